#pragma once
// Changes to the direct children of one folder, read from the kernel's inotify queue.
// Each watcher owns its own queue, so two watchers never take each other's changes.
// Subfolders are not followed: a file written inside a subfolder reports nothing.
//
// A watcher is read by one thread at a time. The user-interface thread hands handle()
// to a socket notifier (or polls it) and calls Read() when it becomes readable; a worker
// blocks in Wait(), which another thread can end early with Wake().
#include <atomic>
#include <string>
#include <unordered_set>
#include <vector>

namespace files {

// The first five codes are those the file lists have always used for their actions.
enum class FolderChangeAction {
    Added = 1,
    Removed = 2,
    Modified = 3,
    RenamedOldName = 4,
    RenamedNewName = 5,
    // The watched folder itself was deleted, moved away or unmounted; nothing more follows.
    FolderRemoved = 6,
    // The kernel dropped changes: whatever the reader knows of the folder may be stale
    // and should be listed again.
    Overflow = 7,
};

struct FolderChange {
    FolderChangeAction action;
    // The entry's name as the file system holds it (any bytes but '/' and NUL; not
    // necessarily UTF-8), empty for FolderRemoved and Overflow.
    std::string name;
    // The watched folder, '/', the name; the folder alone for FolderRemoved and Overflow.
    std::string path;
    bool isFolder = false;
};

class DirectoryWatcher {
public:
    // Starts watching the folder at once; IsWatching() tells whether that worked.
    explicit DirectoryWatcher(std::string folder);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    const std::string& Folder() const { return folder_; }
    // False when the folder could not be watched (missing, not a folder, unreadable, no
    // queue left) or after FolderRemoved was read.
    bool IsWatching() const { return watch_ >= 0; }

    // A descriptor that becomes readable when changes are waiting (-1 when the queue
    // could not be made). Read() is what empties it.
    int handle() const { return queue_; }

    // Every change waiting now, in the order they happened; never blocks. Writes to one
    // file come as one Modified, reported when the writer closes it. A rename inside the
    // folder is RenamedOldName followed by RenamedNewName; an entry moved in from
    // elsewhere is Added, one moved out is Removed.
    std::vector<FolderChange> Read();

    // Blocks until changes are waiting, Wake() was called or the time (milliseconds,
    // negative for no limit) has passed. True when Read() has something to return.
    bool Wait(int timeoutMs);
    // Ends a Wait() in another thread (or the next one, when none is waiting). Any thread.
    void Wake();

    // For tests: the next Read() reports Overflow first, as if the kernel had dropped
    // changes. Any thread; wakes a waiting reader.
    void InjectOverflowForTesting();

private:
    bool ReadQueue(std::vector<char>& buffer);
    void Decode(const std::vector<char>& buffer, std::vector<FolderChange>& changes);
    FolderChange Make(FolderChangeAction action, std::string name, bool isFolder) const;
    void Drain(int fd);

    std::string folder_;
    int queue_ = -1;
    // Read by other threads through IsWatching(); the reader clears it when the folder goes.
    std::atomic<int> watch_{-1};
    int wakeup_ = -1;
    std::atomic<bool> overflowInjected_{false};
    // Files written since they were last reported (reported when closed).
    std::unordered_set<std::string> written_;
};

} // namespace files
