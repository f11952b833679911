/*
 * A worker thread waits on the current directory watcher, queues each read as a batch stamped with
 * the watch's generation, posts a registered message to a hidden window and blocks on handshake_
 * until DoOnFileChange has run on the window's thread. SetPidl swaps the watcher and bumps the
 * generation under lock_, so batches of a replaced watch are dropped wherever they are found.
 */
#include "ucp/UcpThreadFilesUpdating.h"

namespace {

UINT FilesUpdatingMessage()
{
    static const UINT message = RegisterWindowMessage("ThreadFilesUpdatingNotification");
    return message;
}

} // namespace

UcpThreadFilesUpdating::UcpThreadFilesUpdating() : TThread(true)
{
    // The thread is created suspended and started only after the window exists, so the worker
    // always has a window to post to.
    window_ = AllocateHWnd([this](TMessage& message) {
        if (message.Msg == FilesUpdatingMessage())
            DoOnFileChange();
        message.Result = 0;
    });
    Start();
}

UcpThreadFilesUpdating::~UcpThreadFilesUpdating()
{
    // Dropping the watch and setting Terminated before waking lets the waits in Execute return to
    // a loop test that sees Terminated.
    SetPidl(nullptr);
    Terminate();
    WakeWorker();
    handshake_.SetEvent(); // frees a worker waiting for a delivery that will not come
    WaitFor();
    DeallocateHWnd(window_);
}

void UcpThreadFilesUpdating::WakeWorker()
{
    {
        std::lock_guard guard(lock_);
        if (watcher_)
            watcher_->Wake();
    }
    wakeup_.SetEvent();
}

void UcpThreadFilesUpdating::SetPidl(LPCITEMIDLIST pidl)
{
    std::shared_ptr<files::DirectoryWatcher> old;
    {
        std::lock_guard guard(lock_);
        ++generation_;
        // The old watcher is woken after the lock is left; the worker's own shared copy keeps it
        // alive until its Wait returns.
        old = std::move(watcher_);
        batches_.clear();
        directoryPath_ = pidl ? KZMUTILS::PIDLToPath(pidl) : std::string();
        if (!directoryPath_.empty())
            watcher_ = std::make_shared<files::DirectoryWatcher>(directoryPath_);
    }
    if (old)
        old->Wake();
    wakeup_.SetEvent();
}

bool UcpThreadFilesUpdating::Watching()
{
    std::lock_guard guard(lock_);
    return watcher_ && watcher_->IsWatching();
}

void UcpThreadFilesUpdating::InjectOverflowForTesting()
{
    std::lock_guard guard(lock_);
    if (watcher_)
        watcher_->InjectOverflowForTesting();
}

void UcpThreadFilesUpdating::Execute()
{
    while (!Terminated()) {
        std::shared_ptr<files::DirectoryWatcher> watcher;
        std::uint64_t generation;
        {
            std::lock_guard guard(lock_);
            watcher = watcher_;
            generation = generation_;
        }
        if (!watcher) {
            wakeup_.WaitFor(INFINITE);
            continue;
        }
        // Woken without changes: the watch was switched or the thread is ending.
        if (!watcher->Wait(-1))
            continue;
        std::vector<files::FolderChange> changes = watcher->Read();
        if (!changes.empty())
            Deliver(generation, std::move(changes));
    }
}

void UcpThreadFilesUpdating::Deliver(std::uint64_t generation, std::vector<files::FolderChange> changes)
{
    {
        std::lock_guard guard(lock_);
        // A batch read under a replaced watch is discarded without posting or waiting.
        if (generation != generation_)
            return;
        batches_.push_back(Batch{generation, std::move(changes)});
    }
    // The worker waits only when the message was posted; otherwise it goes back to watching and
    // the batch stays queued.
    if (PostMessage(window_, FilesUpdatingMessage()))
        handshake_.WaitFor(INFINITE);
}

void UcpThreadFilesUpdating::DoOnFileChange()
{
    std::deque<Batch> batches;
    std::uint64_t generation;
    {
        std::lock_guard guard(lock_);
        batches.swap(batches_);
        generation = generation_;
    }
    struct Answer {
        TEvent& handshake;
        // The destructor releases the worker even when a handler throws.
        ~Answer() { handshake.SetEvent(); }
    } answer{handshake_};
    for (const Batch& batch : batches) {
        for (const files::FolderChange& change : batch.changes) {
            // A handler may switch the watch: what remains of the old one is dropped.
            if (batch.generation != generation || !OnFileChange)
                break;
            OnFileChange(this, static_cast<int>(change.action), change.path);
            std::lock_guard guard(lock_);
            generation = generation_;
        }
    }
}
