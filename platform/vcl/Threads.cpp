/*
 * Threads, events and locked lists on the standard library, using Qt to run code on the
 * user-interface thread. Start creates the std::thread once. Run calls Execute, keeps any
 * exception, calls OnTerminate through Synchronize, sets the finished flag and may delete the
 * object. WaitFor and the destructor wait on that flag. TEvent is a flag guarded by a mutex, with
 * automatic or manual reset. TThreadList guards a vector of pointers with one mutex.
 */
#include "platform/vcl/Threads.h"

#include "platform/vcl/QtInterop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <stdexcept>

void Sleep(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    // The count is cut to 32 bits, so it wraps around about every 49.7 days.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TThread::TThread(bool) {}

TThread::~TThread()
{
    if (!thread_.joinable())
        return;
    // A std::thread cannot join itself, so a thread deleting itself from Run has to detach.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach(); // freed by its own thread (FreeOnTerminate)
        return;
    }
    // The destructor asks Execute to stop and waits for Run to finish before joining.
    Terminate();
    WaitFor();
    thread_.join();
}

void TThread::Start()
{
    // The exchange makes every later Start a no-op, even one from another thread.
    if (started_.exchange(true))
        return;
    std::lock_guard lock(startMutex_);
    thread_ = std::thread([this] { Run(); });
}

void TThread::Run()
{
    // A thread that frees itself reads thread_ in the destructor: wait until Start stored it.
    {
        std::lock_guard lock(startMutex_);
    }
    try {
        Execute();
    } catch (...) {
        // The exception is kept in fatal_, because letting it leave the thread function would end
        // the program.
        fatal_ = std::current_exception();
    }
    // OnTerminate runs before finished_ is set, so WaitFor returns only after the handler has run.
    if (OnTerminate)
        Synchronize([this] { OnTerminate(this); });
    {
        std::lock_guard lock(doneMutex_);
        finished_ = true;
    }
    done_.notify_all();
    if (FreeOnTerminate)
        delete this;
}

int TThread::WaitFor()
{
    // A thread that was never started, or one waiting for itself, would never see finished_, so
    // the call returns at once.
    if (!started_ || std::this_thread::get_id() == thread_.get_id())
        return ReturnValue;
    const bool ui = OnUiThread();
    std::unique_lock lock(doneMutex_);
    while (!finished_) {
        // A worker blocked in Synchronize needs the user-interface thread to run its queued call.
        // While waiting, that thread therefore delivers posted meta-calls about once a
        // millisecond.
        if (ui) {
            lock.unlock();
            QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
            lock.lock();
            done_.wait_for(lock, std::chrono::milliseconds(1));
        } else {
            done_.wait(lock);
        }
    }
    return ReturnValue;
}

void TThread::Synchronize(TThread* thread, const std::function<void()>& method)
{
    if (!method)
        return;
    // A blocking queued call to one's own thread would never return, so such calls, and calls made
    // with no application, run directly.
    if (OnUiThread() || !QCoreApplication::instance()) {
        method();
        return;
    }
    // An exception is handled on the user-interface thread; the waiting thread goes on.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [thread, &method] { CallFromEventLoop(thread, method); },
        Qt::BlockingQueuedConnection);
}

void TEvent::SetEvent()
{
    {
        std::lock_guard lock(mutex_);
        signaled_ = true;
    }
    // Waiters are notified after the lock is released, so they do not wake only to block on it.
    changed_.notify_all();
}

void TEvent::ResetEvent()
{
    std::lock_guard lock(mutex_);
    signaled_ = false;
}

TWaitResult TEvent::WaitFor(unsigned milliseconds)
{
    std::unique_lock lock(mutex_);
    auto ready = [this] { return signaled_; };
    // The predicate makes a spurious wake-up wait again. INFINITE waits with no timeout.
    if (milliseconds == INFINITE)
        changed_.wait(lock, ready);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
        return wrTimeout;
    // An automatic-reset event consumes the signal, so one waiter gets through per SetEvent and
    // the rest, seeing false, keep waiting.
    if (!manualReset_)
        signaled_ = false;
    return wrSignaled;
}

std::vector<void*>* TThreadList::LockList()
{
    // The mutex stays locked when this returns. Add, Remove and Clear wait on it until UnlockList
    // is called.
    mutex_.lock();
    return &list_;
}

void TThreadList::UnlockList() { mutex_.unlock(); }

void TThreadList::Add(void* item)
{
    std::lock_guard lock(mutex_);
    // The list is scanned for duplicates only when duplicates are not accepted.
    if (Duplicates != dupAccept && std::find(list_.begin(), list_.end(), item) != list_.end()) {
        if (Duplicates == dupError)
            throw std::invalid_argument("Thread list does not allow duplicates");
        return;
    }
    list_.push_back(item);
}

void TThreadList::Remove(void* item)
{
    std::lock_guard lock(mutex_);
    // Only the first occurrence is removed.
    if (auto it = std::find(list_.begin(), list_.end(), item); it != list_.end())
        list_.erase(it);
}

void TThreadList::Clear()
{
    std::lock_guard lock(mutex_);
    list_.clear();
}
