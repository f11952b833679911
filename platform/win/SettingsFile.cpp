#include "platform/win/SettingsFile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/ParsedSettingsCache.h"
#include "platform/win/PathNames.h"
#include "platform/win/SettingsFormat.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

int retryOnInterrupt(const std::function<int()>& call)
{
    int result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

bool makeFolders(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (folder == "/" || folder == ".")
        return false;
    if (!makeFolders(ContainingFolder(folder)))
        return false;
    return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

// Whether entries of the folder can be made and renamed (moved aside).
bool canChangeEntriesOf(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// The nearest folder on the way up that exists, answering whether it can take new
// entries (so the missing folders below it could be made).
bool canCreateIn(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) && canChangeEntriesOf(folder);
    if (errno != ENOENT || folder == "/" || folder == ".")
        return false;
    return canCreateIn(ContainingFolder(folder));
}

enum class FileState { Missing, Read, Unusable, NotAFile };

struct FileContents {
    FileState state = FileState::Missing;
    std::string text;
    struct stat info {}; // of the file read
};

FileContents readContents(const std::string& path)
{
    FileContents contents;
    // Non-blocking, so that a pipe in place of the file is refused below instead of
    // waiting for a writer; regular files ignore the flag.
    FileDescriptor fd(retryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (!fd.valid()) {
        // A link to a missing file is missing too: the first write creates its target.
        contents.state = errno == ENOENT && files::FollowLinks(path) ? FileState::Missing : FileState::Unusable;
        return contents;
    }
    if (::fstat(fd.get(), &contents.info) != 0 || !S_ISREG(contents.info.st_mode)) {
        contents.state = FileState::NotAFile;
        return contents;
    }
    contents.text.reserve(static_cast<std::size_t>(contents.info.st_size));
    char buffer[65536];
    while (true) {
        const auto count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            contents.state = FileState::Unusable;
            return contents;
        }
        if (count == 0)
            break;
        contents.text.append(buffer, static_cast<std::size_t>(count));
    }
    contents.state = FileState::Read;
    return contents;
}

bool isLink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

bool moveAside(const std::string& path)
{
    const std::string base = path + ".damaged-" + utcStamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0)
            continue;
        return ::rename(path.c_str(), target.c_str()) == 0;
    }
    return false;
}

// Held for the whole read-change-write of one update.
class FileLock {
public:
    // flock needs no write access: a lock file made by another user serves as well.
    explicit FileLock(const std::string& path) : fd_(openLockFile(path + ".lock"))
    {
        locked_ = fd_.valid() && retryOnInterrupt([&] { return ::flock(fd_.get(), LOCK_EX); }) == 0;
    }
    bool locked() const { return locked_; }

private:
    static int openLockFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        return fd >= 0 ? fd : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }

    FileDescriptor fd_;
    bool locked_ = false;
};

} // namespace

std::shared_ptr<const Key> SettingsFile::load() const
{
    ParsedSettingsCache& cache = ParsedSettingsCache::shared();
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0)
        if (auto kept = cache.find(path_, info))
            return kept;
    const FileContents contents = readContents(path_);
    if (contents.state != FileState::Read)
        return std::make_shared<const Key>();
    auto parsed = parseSettings(contents.text);
    auto tree = std::make_shared<const Key>(parsed ? std::move(*parsed) : Key());
    cache.keep(path_, contents.info, tree);
    return tree;
}

bool SettingsFile::writable() const
{
    const auto target = files::FollowLinks(path_);
    if (!target)
        return isLink(path_) && canChangeEntriesOf(ContainingFolder(path_));
    const std::string folder = ContainingFolder(*target);
    struct stat info {};
    if (::lstat(target->c_str(), &info) != 0)
        return errno == ENOENT && canCreateIn(folder);
    if (!S_ISREG(info.st_mode) || !canChangeEntriesOf(folder))
        return false;
    // A file that cannot be read is damaged: it is moved aside and a new one started.
    return ::access(target->c_str(), W_OK) == 0 || ::access(target->c_str(), R_OK) != 0;
}

bool SettingsFile::update(const std::function<bool(Key&)>& change) const
{
    if (!makeFolders(ContainingFolder(path_)))
        return false;
    const FileLock lock(path_);
    if (!lock.locked())
        return false;

    const auto target = files::FollowLinks(path_);
    const FileContents contents = readContents(path_);
    std::optional<Key> current;
    switch (contents.state) {
    case FileState::NotAFile: return false;
    case FileState::Missing: current.emplace(); break;
    case FileState::Unusable: break;
    case FileState::Read: current = parseSettings(contents.text); break;
    }
    const bool damaged = !current;
    if (damaged)
        current.emplace();
    if (!change(*current))
        return true;
    // What is damaged is the file a link leads to, or the link itself when it leads nowhere.
    if (damaged && !moveAside(target.value_or(path_)))
        return false;
    if (target && !makeFolders(ContainingFolder(*target)))
        return false;
    const mode_t mode = contents.state == FileState::Read ? contents.info.st_mode & 07777 : 0644;
    return files::ReplaceFile(path_, formatSettings(*current, contents.text.size()), mode);
}

} // namespace settings
