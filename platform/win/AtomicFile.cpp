/*
 * Replaces a file without ever exposing a partial one. The bytes go into a uniquely named
 * temporary file beside the real target, which is found by following symbolic links; the temporary
 * file then gets its mode, is flushed, is renamed over the target, and the folder is flushed.
 * CreateBeside and MoveOver are the two halves that ReplaceFile joins around WriteAll and a close,
 * and a writer that streams its bytes can call them itself. Each CreateBeside first removes the
 * target's leftover temporary files whose writer is gone or that are over a minute old. Once the
 * temporary file exists, any failure unlinks it and leaves the target as it was.
 */
#include "platform/win/AtomicFile.h"

#include "platform/win/PathNames.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTemporaryMark = ".tmp-";
// No save takes this long, so a temporary file this old is left from one that died,
// even when its process id has been given to another process since.
constexpr std::time_t kAbandonedAfterSeconds = 60;

// A new file beside the target; its name is unique within this machine.
int createBeside(const std::string& target, std::string& temporary)
{
    // The process id keeps names apart between processes, and this counter, shared by every thread
    // of the process, keeps them apart inside it.
    static std::atomic<unsigned> counter{0};
    // Only EEXIST, a name already taken, is worth another try, because O_EXCL never opens an
    // existing file; any other error returns -1 at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

template <typename Number>
bool parseDecimal(std::string_view text, Number& number)
{
    // The whole text must be a number: "", "12a" and "12-3" all fail, since end must reach the
    // text's end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The writer's process id when the entry is a temporary file of the target
// ("<target name>.tmp-<process id>-<n>"); nothing for every other name.
std::optional<pid_t> writerOf(std::string_view entry, std::string_view prefix)
{
    // Example: entry "conf.tmp-4711-3" with prefix "conf.tmp-" leaves "4711-3", which splits at
    // the dash into writer 4711 and counter 3.
    if (!entry.starts_with(prefix))
        return std::nullopt;
    entry.remove_prefix(prefix.size());
    const auto dash = entry.find('-');
    pid_t writer = 0;
    unsigned long long counter = 0;
    // writer <= 0 rejects "0" and negative ids, which kill() would read as whole process groups.
    if (dash == std::string_view::npos || !parseDecimal(entry.substr(0, dash), writer) ||
        !parseDecimal(entry.substr(dash + 1), counter) || writer <= 0)
        return std::nullopt;
    return writer;
}

// Signal 0 only checks that the process exists; EPERM means it exists but belongs to another user,
// so it still counts as running.
bool processRuns(pid_t process) { return ::kill(process, 0) == 0 || errno == EPERM; }

void removeStaleTemporaries(const std::string& target)
{
    DIR* folder = ::opendir(ContainingFolder(target).c_str());
    if (!folder)
        return;
    const std::string prefix = NameOf(target) + std::string(kTemporaryMark);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        const auto writer = writerOf(entry->d_name, prefix);
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW means that a link or folder carrying a temporary-looking name is
        // skipped, never removed.
        if (!writer || ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        // A file whose writer still runs is kept for 60 seconds, so concurrent saves of the same
        // target, including this process's own, do not lose their temporary files.
        if (!processRuns(*writer) || now - info.st_mtime > kAbandonedAfterSeconds)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

std::optional<mode_t> modeOfRegularFile(const std::string& path)
{
    struct stat existing {};
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits; stat follows links.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return std::nullopt;
}

// The rename itself is only durable once the folder's entry is on the disk too.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::optional<std::string> FollowLinks(const std::string& path)
{
    std::string current = path;
    // There are 41 passes, and each follows at most one link, so a chain of 40 links ending in a
    // file resolves; a 41st link, or a loop, falls out of the loop as nothing.
    for (int link = 0; link <= kMaxLinks; ++link) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0)
            return errno == ENOENT ? std::optional(current) : std::nullopt;
        if (!S_ISLNK(info.st_mode))
            return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        // A length that fills the whole buffer may be truncated, so it is refused.
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        // A relative target is relative to the folder holding the link.
        current = target.starts_with('/') ? target : ContainingFolder(current) + "/" + target;
    }
    return std::nullopt;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t count = ::write(fd, data, size);
        if (count < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as failure; retrying it could loop forever.
        if (count <= 0)
            return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

int CreateBeside(const std::string& path, std::string& target, std::string& temporary)
{
    // When the link chain cannot be followed, the link entry itself is replaced.
    target = FollowLinks(path).value_or(path);
    removeStaleTemporaries(target);
    return createBeside(target, temporary);
}

bool MoveOver(const std::string& temporary, const std::string& target, std::optional<mode_t> mode)
{
    if (!mode)
        mode = modeOfRegularFile(target);
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    // The mode is set before the rename, so the target never appears with the wrong mode, and
    // fsync puts the contents on the disk before the name points to them. With no mode and no
    // regular file to copy one from, the mode stays the one given at creation (0666 less the
    // umask).
    bool ok = fd >= 0 && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    // The temporary file sits in the target's own folder, which keeps the rename on one file
    // system, where it replaces the target in one step.
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A failed folder sync does not undo the save; the result stays true.
    syncFolder(ContainingFolder(target));
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::optional<mode_t> mode)
{
    std::string target;
    std::string temporary;
    const int fd = CreateBeside(path, target, temporary);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    // The close is checked too, because close can report a write error left over from earlier
    // writes.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return false;
    }
    return MoveOver(temporary, target, mode);
}

} // namespace files
