#pragma once
// Threads, locks, events and time.
//
// A TThread runs Execute on its own thread once started. C++ cannot start a derived
// class's Execute from the base constructor, so a thread is started with Start()
// (Resume() is the same) after it is made, whatever createSuspended says.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Strings.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Waits the milliseconds on the calling thread (no message is handled meanwhile).
void Sleep(unsigned milliseconds);
// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t GetTickCount();

class TThread : public TObject {
public:
    explicit TThread(bool createSuspended = true);
    // Terminates and waits for a running thread.
    ~TThread() override;

    void Start();
    void Resume() { Start(); }
    // Asks Execute to stop (it polls Terminated()).
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Finished() const { return finished_; }
    bool Started() const { return started_; }
    // Waits until Execute has returned; ReturnValue is the result. On the user-interface
    // thread the Synchronize calls of the thread are served meanwhile.
    int WaitFor();
    int ReturnValue = 0;
    // Frees the object once Execute has returned and OnTerminate has run.
    bool FreeOnTerminate = false;
    // Runs on the user-interface thread after Execute.
    TNotifyEvent OnTerminate;
    // An exception that left Execute, or null.
    std::exception_ptr FatalException() const { return fatal_; }

    // Runs the method on the user-interface thread and waits for it.
    static void Synchronize(TThread* thread, const std::function<void()>& method);

protected:
    virtual void Execute() = 0;
    void Synchronize(const std::function<void()>& method) { Synchronize(this, method); }

private:
    void Run();
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> started_{false};
    std::exception_ptr fatal_;
    std::mutex startMutex_;
    std::mutex doneMutex_;
    std::condition_variable done_;
};

// A lock that the same thread may take again (recursive).
class TCriticalSection : public TObject {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }
    bool TryEnter() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };
constexpr unsigned INFINITE = 0xFFFFFFFF;

// An event: manual-reset events stay signalled until ResetEvent; auto-reset events let
// one waiter through and reset themselves.
class TEvent : public TObject {
public:
    explicit TEvent(bool manualReset = true, bool initialState = false)
        : manualReset_(manualReset), signaled_(initialState)
    {
    }
    void SetEvent();
    void ResetEvent();
    TWaitResult WaitFor(unsigned milliseconds = INFINITE);

private:
    const bool manualReset_;
    bool signaled_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// A list of pointers shared between threads: LockList gives the list under the lock
// (the same thread may take it again) until UnlockList. Add keeps one entry per item
// unless Duplicates is dupAccept; dupError refuses a second one with an exception.
class TThreadList : public TObject {
public:
    std::vector<void*>* LockList();
    void UnlockList();
    void Add(void* item);
    // Removes the item's first entry.
    void Remove(void* item);
    void Clear();
    TDuplicates Duplicates = dupIgnore;

private:
    std::recursive_mutex mutex_;
    std::vector<void*> list_;
};
