#pragma once
// The folder watcher of the file controller: a worker thread that waits for changes in
// the watched folder and hands them to the user-interface thread through a hidden
// window, one batch at a time (the worker waits until the batch has been handled, so
// the kernel's queue bounds what is held and reports what it had to drop).
//
// Switching folders never pauses the worker: each watch has a generation, every batch
// carries the generation it was read under, and batches of an earlier watch are dropped
// when they arrive.
#include "platform/vcl/Messages.h"
#include "platform/vcl/Threads.h"
#include "foundation/ItemIdList.h"
#include "platform/win/DirectoryWatcher.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Actions beyond the file ones (1 added, 2 removed, 3 modified, 4 old name, 5 new name).
enum : int {
    ucpFileActionFolderRemoved = static_cast<int>(files::FolderChangeAction::FolderRemoved),
    // Changes were lost: whoever lists the folder lists it again.
    ucpFileActionOverflow = static_cast<int>(files::FolderChangeAction::Overflow),
};

class UcpThreadFilesUpdating : public TThread {
public:
    using TFileChangeEvent = std::function<void(TObject* sender, int action, const std::string& path)>;

    UcpThreadFilesUpdating();
    // Stops watching, ends the worker and waits for it.
    ~UcpThreadFilesUpdating() override;

    // Watches the folder of the absolute list instead (null: nothing). Changes of the
    // folder watched before are not delivered any more. User-interface thread.
    void SetPidl(LPCITEMIDLIST pidl);
    // The watched folder's path; empty when nothing is watched.
    const std::string& DirectoryPath() const { return directoryPath_; }
    // Whether the folder is being watched (false after it was removed or when it could
    // not be watched).
    bool Watching();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }

    // Called on the user-interface thread for each change, in order.
    TFileChangeEvent OnFileChange;

    // For tests: reports an overflow of the current watch as if the kernel had dropped
    // changes.
    void InjectOverflowForTesting();

protected:
    void Execute() override;
    // Hands the queued batches of the current watch to OnFileChange (user-interface thread).
    virtual void DoOnFileChange();

private:
    struct Batch {
        std::uint64_t generation;
        std::vector<files::FolderChange> changes;
    };
    void Deliver(std::uint64_t generation, std::vector<files::FolderChange> changes);
    void WakeWorker();

    HWND window_ = nullptr;
    std::mutex lock_;
    std::shared_ptr<files::DirectoryWatcher> watcher_;
    std::uint64_t generation_ = 0;
    std::deque<Batch> batches_;
    std::string directoryPath_;
    TEvent wakeup_{false, false};
    TEvent handshake_{false, false};
    bool enabled_ = true;
};
