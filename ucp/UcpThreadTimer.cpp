/*
 * Ticks come from a worker thread: Execute sleeps on a condition variable for the interval, posts
 * the registered message with this object as WParam to a hidden window, then blocks on handshake_
 * until DoTimer has run OnTimer on the window's thread. The setters wake the worker through
 * wake(). Free and DoTimer together put off deletion while a tick is running.
 */
#include "ucp/UcpThreadTimer.h"

#include <chrono>

UINT UcpThreadTimer::NotificationMessage()
{
    static const UINT message = RegisterWindowMessage("ThreadTimerNotification");
    return message;
}

UcpThreadTimer::UcpThreadTimer() : TThread(true)
{
    // A message with zero WParam is answered but runs no tick; Execute posts this object's address
    // as WParam.
    window_ = AllocateHWnd([this](TMessage& m) {
        if (m.Msg == NotificationMessage()) {
            if (m.WParam)
                DoTimer();
            m.Result = 0;
        }
    });
    Start();
}

UcpThreadTimer::~UcpThreadTimer()
{
    // Terminate, wake and SetEvent release the worker from either wait, the interval sleep or the
    // handshake, before WaitFor. The window is freed only after the worker can post no more.
    Terminate();
    wake();
    handshake_.SetEvent();
    WaitFor();
    DeallocateHWnd(window_);
}

void UcpThreadTimer::Free()
{
    if (inTimer_)
        freeRequested_ = true;
    else
        delete this;
}

void UcpThreadTimer::wake()
{
    {
        std::lock_guard lock(mutex_);
        wakeRequested_ = true;
    }
    wakeUp_.notify_all();
}

void UcpThreadTimer::SetInterval(int milliseconds)
{
    if (milliseconds < 1 || milliseconds == interval_)
        return;
    interval_ = milliseconds;
    {
        std::lock_guard lock(mutex_);
        intervalChanged_ = true;
    }
    wake();
}

void UcpThreadTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled)
        wake();
}

void UcpThreadTimer::Execute()
{
    std::unique_lock lock(mutex_);
    while (!Terminated()) {
        intervalChanged_ = false;
        if (enabled_) {
            const auto woken = wakeUp_.wait_for(lock, std::chrono::milliseconds(interval_.load()),
                                                [this] { return wakeRequested_ || Terminated(); });
            wakeRequested_ = false;
            if (Terminated())
                break;
            // A wake from SetInterval restarts the wait at the new interval without ticking: at
            // 1000 ms, SetInterval(200) after 300 ms puts the next tick near 500 ms.
            if (woken && intervalChanged_ && enabled_)
                continue;
        }
        if (enabled_) {
            lock.unlock();
            if (PostMessage(window_, NotificationMessage(), reinterpret_cast<WPARAM>(this), 0))
                handshake_.WaitFor(INFINITE);
            lock.lock();
        } else {
            wakeUp_.wait(lock, [this] { return wakeRequested_ || Terminated(); });
            wakeRequested_ = false;
        }
    }
}

void UcpThreadTimer::DoTimer()
{
    inTimer_ = true;
    try {
        if (OnTimer)
            OnTimer(this);
    } catch (...) {
        // A failing tick must not stop the clock: the worker is released below.
    }
    handshake_.SetEvent();
    inTimer_ = false;
    if (freeRequested_)
        delete this;
}
