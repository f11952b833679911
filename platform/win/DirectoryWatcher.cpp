/*
 * Wraps one inotify queue that holds a single watch on the folder, plus an eventfd used only to
 * end a blocked Wait. Read drains the whole queue into one buffer, then Decode turns the raw
 * events into FolderChange records: it pairs rename halves by cookie and folds bursts of MODIFY
 * into one Modified at CLOSE_WRITE through written_, which persists across reads. Once the folder
 * goes, watch_ becomes -1 and later events are dropped. Wait, Wake and the injection flag work
 * across threads; Read and Decode stay on the one reading thread.
 */
#include "platform/win/DirectoryWatcher.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace files {

namespace {

// IN_ONLYDIR makes the watch fail on anything but a folder, and IN_EXCL_UNLINK stops events from
// children once they are unlinked.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// IN_UNMOUNT and IN_IGNORED are never requested; the kernel delivers them regardless.
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
constexpr std::size_t kReadSize = 64 * 1024;

// A rename's first half, held until its second half (same cookie) is read.
struct PendingMove {
    bool held = false;
    uint32_t cookie = 0;
    std::string name;
    bool isFolder = false;
};

} // namespace

DirectoryWatcher::DirectoryWatcher(std::string folder) : folder_(std::move(folder))
{
    // Example: "/tmp//" becomes "/tmp", while "/" stays "/" so that Make can still build "/name".
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
    // Both descriptors are non-blocking, so reading an empty queue returns at once instead of
    // waiting.
    wakeup_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    queue_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (queue_ >= 0) {
        watch_ = inotify_add_watch(queue_, folder_.c_str(), kWatchedEvents);
    }
}

DirectoryWatcher::~DirectoryWatcher()
{
    if (queue_ >= 0) {
        close(queue_);
    }
    if (wakeup_ >= 0) {
        close(wakeup_);
    }
}

FolderChange DirectoryWatcher::Make(FolderChangeAction action, std::string name, bool isFolder) const
{
    // Example: folder "/tmp" with name "a" gives "/tmp/a", folder "/" gives "/a", and an empty
    // name gives the folder alone.
    std::string path = name.empty() ? folder_ : (folder_ == "/" ? folder_ : folder_ + "/") + name;
    return FolderChange{action, std::move(name), std::move(path), isFolder};
}

std::vector<FolderChange> DirectoryWatcher::Read()
{
    std::vector<FolderChange> changes;
    // The exchange clears the flag, so an injected overflow is reported exactly once, ahead of the
    // real changes.
    if (overflowInjected_.exchange(false)) {
        changes.push_back(Make(FolderChangeAction::Overflow, {}, false));
    }
    std::vector<char> buffer;
    // The queue is read until it is empty, so both halves of a rename are always seen
    // together even when they straddle two reads.
    while (ReadQueue(buffer)) {
    }
    Decode(buffer, changes);
    return changes;
}

bool DirectoryWatcher::ReadQueue(std::vector<char>& buffer)
{
    if (queue_ < 0) {
        return false;
    }
    std::vector<char> chunk(kReadSize);
    ssize_t got;
    do {
        got = read(queue_, chunk.data(), chunk.size());
    } while (got < 0 && errno == EINTR);
    // An empty non-blocking queue fails with EAGAIN, which ends the drain loop in Read, as do
    // other errors and a missing queue.
    if (got <= 0) {
        return false;
    }
    buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + got);
    return true;
}

void DirectoryWatcher::Decode(const std::vector<char>& buffer, std::vector<FolderChange>& changes)
{
    PendingMove move;
    auto flushMove = [&] {
        if (move.held) {
            changes.push_back(Make(FolderChangeAction::Removed, move.name, move.isFolder));
            move.held = false;
        }
    };
    std::size_t offset = 0;
    // Each record is a fixed header followed by len bytes of NUL-padded name. memcpy avoids
    // reading the header unaligned, and a record cut short stops the decoding.
    while (offset + sizeof(inotify_event) <= buffer.size()) {
        inotify_event event;
        std::memcpy(&event, buffer.data() + offset, sizeof event);
        const char* rawName = buffer.data() + offset + sizeof event;
        const std::size_t end = offset + sizeof event + event.len;
        if (end > buffer.size()) {
            break;
        }
        offset = end;
        std::string name(rawName, strnlen(rawName, event.len));
        const bool isFolder = (event.mask & IN_ISDIR) != 0;

        // An overflow event carries no watch descriptor of ours, so it is checked before the watch
        // filter.
        if (event.mask & IN_Q_OVERFLOW) {
            flushMove();
            changes.push_back(Make(FolderChangeAction::Overflow, {}, false));
            continue;
        }
        if (watch_ < 0 || event.wd != watch_) {
            continue;
        }
        if (event.mask & kFolderGone) {
            flushMove();
            // IN_IGNORED means the kernel has already dropped the watch. written_ is cleared
            // because no CLOSE_WRITE will follow.
            if (!(event.mask & IN_IGNORED)) {
                inotify_rm_watch(queue_, watch_);
            }
            watch_ = -1;
            written_.clear();
            changes.push_back(Make(FolderChangeAction::FolderRemoved, {}, true));
            continue;
        }
        if (event.mask & IN_MOVED_TO) {
            if (move.held && move.cookie == event.cookie) {
                move.held = false;
                // The written mark moves with the file, so a file renamed while open still reports
                // Modified under its new name when it is closed.
                if (written_.erase(move.name)) {
                    written_.insert(name);
                }
                changes.push_back(Make(FolderChangeAction::RenamedOldName, move.name, move.isFolder));
                changes.push_back(Make(FolderChangeAction::RenamedNewName, std::move(name), isFolder));
            } else {
                // A MOVED_TO without a held half came from outside the folder, so it is reported
                // as Added.
                flushMove();
                changes.push_back(Make(FolderChangeAction::Added, std::move(name), isFolder));
            }
            continue;
        }
        // Any other event ends a held move: a MOVED_FROM that is not immediately followed by its
        // MOVED_TO is reported as Removed, that is, moved out.
        flushMove();
        if (event.mask & IN_MOVED_FROM) {
            move = PendingMove{true, event.cookie, std::move(name), isFolder};
        } else if (event.mask & IN_CREATE) {
            changes.push_back(Make(FolderChangeAction::Added, std::move(name), isFolder));
        } else if (event.mask & IN_DELETE) {
            written_.erase(name);
            changes.push_back(Make(FolderChangeAction::Removed, std::move(name), isFolder));
        } else if (event.mask & IN_MODIFY) {
            // Example: three writes and a close give one Modified. A file opened for writing but
            // never written reports nothing at close, because its name is not in written_.
            written_.insert(std::move(name));
        } else if ((event.mask & IN_CLOSE_WRITE) && written_.erase(name)) {
            changes.push_back(Make(FolderChangeAction::Modified, std::move(name), isFolder));
        }
    }
    // A half still held at the end of the buffer has no mate in this read, so it is reported as
    // Removed and its written mark is dropped.
    if (move.held) {
        written_.erase(move.name);
    }
    flushMove();
}

bool DirectoryWatcher::Wait(int timeoutMs)
{
    if (overflowInjected_) {
        return true;
    }
    // With no queue, only the eventfd is polled. A negative wakeup_ is ignored by poll.
    pollfd fds[2] = {{wakeup_, POLLIN, 0}, {queue_, POLLIN, 0}};
    int ready;
    do {
        ready = poll(fds, queue_ >= 0 ? 2 : 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // Reading the eventfd resets its counter; without that, every later Wait would return at once.
    if (ready > 0 && (fds[0].revents & POLLIN)) {
        Drain(wakeup_);
    }
    // A Wake alone, or a timeout, returns false: Read would have nothing to return.
    return overflowInjected_ || (ready > 0 && (fds[1].revents & POLLIN));
}

void DirectoryWatcher::Drain(int fd)
{
    uint64_t count;
    while (read(fd, &count, sizeof count) > 0) {
    }
}

void DirectoryWatcher::Wake()
{
    const uint64_t one = 1;
    // Each write adds 1 to the eventfd counter, so several Wakes before one Wait end just that one
    // wait.
    [[maybe_unused]] ssize_t written = write(wakeup_, &one, sizeof one);
}

void DirectoryWatcher::InjectOverflowForTesting()
{
    // The flag is set before the wake, so a woken Wait already sees it.
    overflowInjected_ = true;
    Wake();
}

} // namespace files
