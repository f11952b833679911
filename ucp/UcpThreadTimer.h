#pragma once
// The clock of the item-view framework's animations. A tick source calls OnTimer on the
// user-interface thread every Interval milliseconds while Enabled; UcpThreadTimer is
// the real one: a worker thread that sleeps for the interval, posts a registered
// message to a hidden window and waits until the user-interface thread has run the
// tick, so ticks never pile up.
#include "platform/vcl/Messages.h"
#include "platform/vcl/Threads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class UcpTickSource {
public:
    virtual ~UcpTickSource() = default;
    virtual int GetInterval() const = 0;
    // Ignores values below 1.
    virtual void SetInterval(int milliseconds) = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Frees the source, or marks it to be freed as soon as the tick in hand returns.
    virtual void Free() { delete this; }

    TNotifyEvent OnTimer;
};

class UcpThreadTimer : public TThread, public UcpTickSource {
public:
    UcpThreadTimer();
    // Ends the worker before returning.
    ~UcpThreadTimer() override;

    int GetInterval() const override { return interval_; }
    void SetInterval(int milliseconds) override;
    bool GetEnabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    void Free() override;

    // The registered message ("ThreadTimerNotification") that carries a tick.
    static UINT NotificationMessage();
    HWND WindowHandle() const { return window_; }

protected:
    void Execute() override;
    // Runs OnTimer on the user-interface thread and releases the worker.
    virtual void DoTimer();

private:
    void wake();
    TEvent handshake_{false, false};
    std::atomic<int> interval_{1000};
    std::atomic<bool> enabled_{false};
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    bool wakeRequested_ = false;
    bool intervalChanged_ = false;
    HWND window_ = nullptr;
    bool inTimer_ = false;
    bool freeRequested_ = false;
};
