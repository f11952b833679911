#pragma once
// Carries notifications from a worker thread to the user-interface thread through a
// hidden message-only window. A notification is posted (the worker goes on) or sent
// (the worker waits for the user-interface thread's answer). Stopping the notifier
// releases every waiting sender at once; what was already on its way is still delivered.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Threads.h"

#include <cstdint>
#include <memory>
#include <vector>

class UcpTask;

// Notification codes. A task that needs the user-interface thread in the middle of its
// work sends ucpNotifyTaskSynchronize and waits while its Synchronize runs there.
enum : int {
    ucpNotifyRunStarted = 0,
    ucpNotifyTaskCompleted = 1,
    ucpNotifyRunFinished = 2,
    ucpNotifyTaskSynchronize = 3,
};

class INotifyReceiver {
public:
    virtual ~INotifyReceiver() = default;
    // Called on the user-interface thread.
    virtual void OnNotify(int code, UcpTask* task) = 0;
};

// One notification on its way. The message names it by its id, so a notification that
// is gone when the message arrives is simply not found.
class UcpNotificationInfo {
public:
    UcpNotificationInfo(std::uint64_t id, bool async, int code, UcpTask* task);

    const std::uint64_t Id;
    int Code;
    UcpTask* Task;
    // Guarded by the notifier's lock.
    bool Async;
    bool Result = false;
    // Being delivered right now (not to be delivered again).
    bool Delivering = false;
    // Signalled when a synchronous notification is answered or released.
    TEvent Done{false, false};
};

class UcpSafeNotifier : public TObject {
public:
    explicit UcpSafeNotifier(INotifyReceiver* receiver);
    // Stops, ends the window, releases waiting senders and drops undelivered notifications.
    ~UcpSafeNotifier() override;
    UcpSafeNotifier(const UcpSafeNotifier&) = delete;
    UcpSafeNotifier& operator=(const UcpSafeNotifier&) = delete;

    // Queues the notification and goes on. Any thread.
    void Post(int code, UcpTask* task);
    // Queues the notification and waits until the receiver has handled it: true then;
    // false at once while stopped, or when Stop releases the wait. The stopped check and
    // the queuing are one step under the lock SetStopped takes, so no sender can slip in
    // after a stop and wait forever. Any thread but the user-interface thread.
    bool Send(int code, UcpTask* task);
    // Send, or while stopped Post (postWhenStopped) or nothing: the choice is made under
    // the same lock as the stopped flag.
    bool Notify(int code, UcpTask* task, bool postWhenStopped);

    // While stopped, no sender waits. Stopping releases every waiting sender with false;
    // their notifications become posted ones and are still delivered.
    void SetStopped(bool value);
    bool Stopped();
    // Notifications queued and not yet delivered.
    int PendingCount();

    HWND Handle() const { return window_; }
    // Delivers a queued notification (user-interface thread).
    virtual void Dispatch(std::uint64_t id);

private:
    std::shared_ptr<UcpNotificationInfo> Queue(bool async, int code, UcpTask* task);
    void Complete(UcpNotificationInfo& info, bool result);
    void WindowProc(TMessage& message);

    INotifyReceiver* receiver_;
    HWND window_ = nullptr;
    TCriticalSection lock_;
    bool stopped_ = false;
    std::uint64_t nextId_ = 1;
    std::vector<std::shared_ptr<UcpNotificationInfo>> pending_;
};
