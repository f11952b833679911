/*
 * File and folder operations built on POSIX calls and std::filesystem. Folder work goes through
 * listFolder, which classifies each entry by the entry itself, so size, count, copy and delete
 * recurse only into real subfolders. A linked folder is recreated as a link when copying and
 * unlinked when deleting. CopyFile streams bytes through copyBytes, which reports progress and
 * watches a cancel flag, and it removes the destination when anything fails. CopyDirectory sums
 * the tree's size first and wraps the caller's routine through treeProgress, so the progress it
 * shows covers the whole tree. Recursion passes folder paths that end in "/", so entry names are
 * simply appended.
 */
#include "foundation/FileUtils.h"

#include "platform/win/AtomicFile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace KZMUTILS {

namespace {

std::string withTrailingSlash(const std::string& folder)
{
    // An empty folder turns into "/", which is why DirectorySize and FileCount reject an empty
    // name before using the result.
    return (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
}

// stat follows links, so a link is judged by what it points to.
bool statPath(const std::string& path, struct stat& info) { return !path.empty() && ::stat(path.c_str(), &info) == 0; }

// How a folder scan treats one entry. A link to a folder is never descended: that
// keeps scans finite and keeps deletion inside the folder it was asked to clear.
enum class EntryKind { File, Folder, LinkedFolder };

struct Entry {
    std::string name;
    EntryKind kind;
};

// The entries of a folder other than "." and ".."; false when it cannot be listed.
bool listFolder(const std::string& folder, std::vector<Entry>& entries)
{
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error)
        return false;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        // symlink_status describes the entry itself; only for a link is the target looked at.
        // Broken links and links to files stay File.
        const fs::file_status own = it->symlink_status(ignored);
        EntryKind kind = EntryKind::File;
        if (fs::is_directory(own))
            kind = EntryKind::Folder;
        else if (fs::is_symlink(own) && fs::is_directory(it->status(ignored)))
            kind = EntryKind::LinkedFolder;
        entries.push_back({it->path().filename().string(), kind});
    }
    // A listing that stops on an error answers false. Entries already read stay in the vector, and
    // deleteTree still works through them.
    return !error;
}

struct TreeCopy {
    // Bytes of the files finished so far; the file in progress is added on top in treeProgress.
    std::uint64_t copied = 0;
    std::uint64_t total = 0;
    // Borrowed from CopyDirectory's arguments, which outlive the copy.
    const TCopyProgressRoutine* progress = nullptr;
    const bool* cancel = nullptr;
    std::uint32_t flags = 0;
};

bool copyTree(const std::string& source, const std::string& destination, TreeCopy& copy);

// Hands the progress of one file on as progress of the whole tree. Stopping is the
// cancel flag's job, so the answer is always to go on.
TCopyProgressRoutine treeProgress(TreeCopy& copy)
{
    // An empty routine gives an empty function, so copyBytes makes no reports at all.
    if (!copy.progress || !*copy.progress)
        return {};
    return [&copy](const TCopyProgress& file) {
        TCopyProgress tree = file;
        tree.TotalFileSize = copy.total;
        // With a total of 10 MB, 4 MB already copied and the current file at 1 MB, the routine
        // sees 5 MB of 10.
        tree.TotalBytesTransferred = copy.copied + file.TotalBytesTransferred;
        (*copy.progress)(tree);
        return PROGRESS_CONTINUE;
    };
}

bool copyEntry(const std::string& source, const std::string& destination, const Entry& entry, TreeCopy& copy)
{
    const std::string from = source + entry.name;
    const std::string to = destination + entry.name;
    std::error_code error;
    switch (entry.kind) {
    case EntryKind::Folder: return copyTree(from + "/", to + "/", copy);
    // The link is recreated with its own target text; nothing behind it is copied.
    case EntryKind::LinkedFolder: fs::copy_symlink(from, to, error); return !error;
    case EntryKind::File:
        // Each file gets the caller's flags, so COPY_FILE_FAIL_IF_EXISTS applies file by file.
        if (!CopyFile(from, to, treeProgress(copy), copy.cancel, copy.flags))
            return false;
        copy.copied += FileSize(from);
        return true;
    }
    return false;
}

bool copyTree(const std::string& source, const std::string& destination, TreeCopy& copy)
{
    std::vector<Entry> entries;
    if (!listFolder(source, entries))
        return false;
    std::error_code error;
    // The error is not examined; success is judged by the folder existing afterwards, so an
    // existing destination is accepted.
    fs::create_directories(destination, error);
    if (!DirectoryExists(destination))
        return false;
    for (const Entry& entry : entries)
        if (!copyEntry(source, destination, entry, copy))
            return false;
    return true;
}

bool isInside(const std::string& inner, const std::string& outer)
{
    std::error_code error;
    const fs::path in = fs::weakly_canonical(inner, error);
    const fs::path out = fs::weakly_canonical(outer, error);
    if (error)
        return false;
    // Walks both canonical paths component by component. For outer "/a/b", inner "/a/b/c" and
    // "/a/b" itself are inside, while "/a/bc" fails at "bc" against "b". An empty component, left
    // by a trailing separator, ends the match.
    auto a = in.begin();
    for (auto b = out.begin(); b != out.end(); ++b, ++a)
        if (b->empty())
            break;
        else if (a == in.end() || *a != *b)
            return false;
    return true;
}

bool isFilesystemRoot(const std::string& folder)
{
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    // Only an existing folder can qualify, e.g. "/" or "/tmp/..", both resolving to "/".
    return !error && canonical == canonical.root_path();
}

bool deleteTree(const std::string& folder, bool contentsOnly)
{
    std::vector<Entry> entries;
    bool result = listFolder(folder, entries);
    for (const Entry& entry : entries) {
        const std::string path = folder + entry.name;
        // The deletion is done before it is combined with the result, so one failure does not stop
        // the rest from being deleted. Links, linked folders included, are removed by unlink and
        // never followed.
        const bool deleted =
            entry.kind == EntryKind::Folder ? deleteTree(path + "/", false) : ::unlink(path.c_str()) == 0;
        result = result && deleted;
    }
    if (!contentsOnly) {
        // rmdir succeeds only once everything inside is gone.
        const bool removed = ::rmdir(folder.c_str()) == 0;
        result = result && removed;
    }
    return result;
}

struct OpenFile {
    int fd = -1;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Clears fd first, so the destructor does not close the descriptor a second time. The answer
    // of close is returned because a write error can first show up there.
    bool close()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }
};

// Copies the bytes, reporting after each chunk; false on an error, a set cancel
// flag or a routine that asks to stop.
bool copyBytes(int from, int to, const struct stat& info, const TCopyProgressRoutine& progress, const bool* cancel)
{
    TCopyProgress state;
    state.TotalFileSize = state.StreamSize = static_cast<std::uint64_t>(info.st_size);
    state.SourceFile = from;
    state.DestinationFile = to;
    // A routine that answers PROGRESS_QUIET switches reporting off but lets the copy go on;
    // PROGRESS_CANCEL and PROGRESS_STOP end it with false.
    bool reporting = static_cast<bool>(progress);
    auto report = [&]() {
        if (!reporting)
            return true;
        const std::uint32_t answer = progress(state);
        reporting = answer != PROGRESS_QUIET;
        return answer == PROGRESS_CONTINUE || answer == PROGRESS_QUIET;
    };
    // The first report, with CALLBACK_STREAM_SWITCH, comes before any byte is read; later ones
    // come after each chunk.
    if (!report())
        return false;
    std::vector<char> chunk(1 << 20);
    state.CallbackReason = CALLBACK_CHUNK_FINISHED;
    for (;;) {
        if (cancel && *cancel)
            return false;
        const ssize_t count = ::read(from, chunk.data(), chunk.size());
        // A read interrupted by a signal is simply retried.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (!files::WriteAll(to, chunk.data(), static_cast<size_t>(count)))
            return false;
        state.TotalBytesTransferred += static_cast<std::uint64_t>(count);
        // There is one stream only, so the stream counts equal the totals.
        state.StreamBytesTransferred = state.TotalBytesTransferred;
        if (!report())
            return false;
    }
}

} // namespace

std::int16_t FileExists(const std::string& path)
{
    std::string name = path;
    // "dir/" and "dir" answer alike; a lone "/" is kept.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    struct stat info {};
    if (!statPath(name, info))
        return feNone;
    // stat follows links, so a link to a folder answers feFolder.
    return S_ISDIR(info.st_mode) ? feFolder : feFile;
}

bool DirectoryExists(const std::string& path)
{
    struct stat info {};
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

std::uint64_t FileSize(const std::string& path)
{
    struct stat info {};
    if (!statPath(path, info) || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::int64_t DirectorySize(const std::string& folder)
{
    const std::string base = withTrailingSlash(folder);
    std::vector<Entry> entries;
    // Rejecting an empty name here keeps it from becoming "/" and scanning the root. Linked
    // folders add nothing to the size, and a link to a file counts with its target's size.
    if (folder.empty() || !listFolder(base, entries))
        return 0;
    std::int64_t total = 0;
    for (const Entry& entry : entries) {
        if (entry.kind == EntryKind::Folder)
            total += DirectorySize(base + entry.name);
        else if (entry.kind == EntryKind::File)
            total += static_cast<std::int64_t>(FileSize(base + entry.name));
    }
    return total;
}

bool IsDirectoryEmpty(const std::string& folder)
{
    // Any path that is not a folder, a file included, counts as empty.
    if (!DirectoryExists(folder))
        return true;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    // A folder that cannot be opened counts as not empty.
    return !error && it == fs::directory_iterator();
}

int FileCount(const std::string& folder, bool recursive)
{
    const std::string base = withTrailingSlash(folder);
    std::vector<Entry> entries;
    if (folder.empty() || !listFolder(base, entries))
        return 0;
    int count = 0;
    for (const Entry& entry : entries) {
        if (entry.kind == EntryKind::File)
            ++count;
        else if (entry.kind == EntryKind::Folder && recursive)
            count += FileCount(base + entry.name, true);
    }
    return count;
}

bool CopyFile(const std::string& source, const std::string& destination, const TCopyProgressRoutine& progress,
              const bool* cancel, std::uint32_t flags)
{
    if (source.empty() || destination.empty())
        return false;
    OpenFile from;
    // Non-blocking, so that a pipe or device in place of a file is refused below
    // instead of waiting for a writer; regular files ignore the flag.
    from.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    // fstat on the opened descriptor checks the very file that will be read.
    if (from.fd < 0 || ::fstat(from.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    struct stat target {};
    // Copying a file onto itself would truncate it before reading it.
    if (::stat(destination.c_str(), &target) == 0 && target.st_dev == info.st_dev && target.st_ino == info.st_ino)
        return false;
    int mode = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (flags & COPY_FILE_FAIL_IF_EXISTS)
        mode |= O_EXCL;
    OpenFile to;
    // The 0666 mode is cut by the umask. After a successful copy the source's permission bits
    // replace it.
    to.fd = ::open(destination.c_str(), mode, 0666);
    if (to.fd < 0)
        return false;
    bool ok = copyBytes(from.fd, to.fd, info, progress, cancel);
    if (ok) {
        ::fchmod(to.fd, info.st_mode & 0777);
        // futimens takes the access time first and the modification time second.
        const std::array<timespec, 2> times{info.st_atim, info.st_mtim};
        ::futimens(to.fd, times.data());
    }
    // close is called before ok is tested, so the descriptor is always closed and a failed close
    // fails the copy.
    ok = to.close() && ok;
    if (!ok)
        ::unlink(destination.c_str());
    return ok;
}

bool CopyDirectory(const std::string& source, const std::string& destination, const TCopyProgressRoutine& progress,
                   const bool* cancel, std::uint32_t flags)
{
    if (source.empty() || destination.empty() || !DirectoryExists(source))
        return false;
    // A destination inside the source would be copied into itself without end.
    if (isInside(destination, source))
        return false;
    TreeCopy copy;
    // The total is taken before anything is copied.
    copy.total = static_cast<std::uint64_t>(DirectorySize(source));
    copy.progress = &progress;
    copy.cancel = cancel;
    copy.flags = flags;
    return copyTree(withTrailingSlash(source), withTrailingSlash(destination), copy);
}

bool DeleteDirectory(const std::string& folder, bool contentsOnly)
{
    // An empty name would otherwise become "/" once the separator is added.
    if (folder.empty() || isFilesystemRoot(folder))
        return false;
    struct stat info {};
    // lstat keeps a link from being followed: a link to a folder is refused by the next check. A
    // missing folder counts as already deleted.
    if (::lstat(folder.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return false;
    return deleteTree(withTrailingSlash(folder), contentsOnly);
}

std::string GenerateFileName(const std::string& folder, const std::string& baseName, const std::string& extension)
{
    // For folder "/tmp", base "log" and extension ".txt" the first candidate is
    // "/tmp/log_001.txt". The extension must bring its own dot.
    const std::string base = withTrailingSlash(folder) + baseName + "_";
    for (int number = 1; number <= 99; ++number) {
        std::array<char, 8> digits{};
        std::snprintf(digits.data(), digits.size(), "%03d", number);
        const std::string name = base + digits.data() + extension;
        if (FileExists(name) == feNone)
            return name;
    }
    return {};
}

// Only characters are checked, so an empty name passes.
bool CheckFileName(const std::string& name) { return name.find_first_of("\\/:*?\"<>|") == std::string::npos; }

bool ValidFileTime(std::uint64_t fileTime) { return fileTime != 0; }

std::string MinimizeFileSize(std::int64_t size)
{
    constexpr std::int64_t KiB = 1024;
    constexpr std::int64_t MiB = KiB * 1024;
    constexpr std::int64_t GiB = MiB * 1024;
    if (size < KiB)
        return std::to_string(size) + " bytes";
    if (size < MiB)
        return std::to_string(size / KiB) + " kb";
    const std::int64_t unit = size >= GiB ? GiB : MiB;
    // The fraction is truncated: 5316000 bytes are 5 MiB and 73120 bytes, and 7312000 / 1048576
    // gives 6, so the text is "5.06 Mb".
    const std::int64_t hundredths = (size % unit) * 100 / unit;
    std::array<char, 8> fraction{};
    std::snprintf(fraction.data(), fraction.size(), "%02d", static_cast<int>(hundredths));
    return std::to_string(size / unit) + "." + fraction.data() + (unit == GiB ? " Gb" : " Mb");
}

bool GetTempPath(std::string& path)
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error || folder.empty())
        return false;
    path = withTrailingSlash(folder.string());
    return true;
}

bool GetTempFileName(std::string& path)
{
    std::string folder;
    if (!GetTempPath(folder))
        return false;
    std::string name = folder + "KZMXXXXXX.tmp";
    // mkstemps replaces the six X's and keeps the four-character suffix ".tmp". It creates the
    // file exclusively, so the name cannot clash. The file stays on disk for the caller.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return false;
    ::close(fd);
    path = name;
    return true;
}

} // namespace KZMUTILS
