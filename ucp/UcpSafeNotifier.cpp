/*
 * Carries notifications from any thread to the receiver through a hidden window's message queue.
 * Post and Notify add an entry to pending_ under lock_ and post its id. WindowProc turns the id
 * back into the entry, and Dispatch calls the receiver and then removes the entry. A synchronous
 * entry blocks its sender on the entry's Done event until Dispatch finishes or SetStopped(true)
 * answers it with false.
 */
#include "ucp/UcpSafeNotifier.h"

#include "ucp/private/UcpLocked.h"

#include <algorithm>

namespace {

UINT NotifierMessage()
{
    // Registered once and kept, so every post and every check uses the same message number.
    static const UINT message = RegisterWindowMessage("NotifierMessage");
    return message;
}

} // namespace

UcpNotificationInfo::UcpNotificationInfo(std::uint64_t id, bool async, int code, UcpTask* task)
    : Id(id), Code(code), Task(task), Async(async)
{
}

UcpSafeNotifier::UcpSafeNotifier(INotifyReceiver* receiver) : receiver_(receiver)
{
    window_ = AllocateHWnd([this](TMessage& message) { WindowProc(message); });
}

UcpSafeNotifier::~UcpSafeNotifier()
{
    // Stopping first releases any sender still waiting, before the window and the list go away.
    SetStopped(true);
    DeallocateHWnd(window_);
    UcpLocked guard(lock_);
    pending_.clear();
}

std::shared_ptr<UcpNotificationInfo> UcpSafeNotifier::Queue(bool async, int code, UcpTask* task)
{
    // Callers hold lock_, which also guards nextId_, so ids are unique and rising. The shared
    // pointer keeps the entry alive for a waiting sender after Dispatch erases it.
    auto info = std::make_shared<UcpNotificationInfo>(nextId_++, async, code, task);
    pending_.push_back(info);
    return info;
}

void UcpSafeNotifier::Complete(UcpNotificationInfo& info, bool result)
{
    info.Result = result;
    info.Async = true; // answered: nobody waits for it any more
    info.Done.SetEvent();
}

void UcpSafeNotifier::Post(int code, UcpTask* task)
{
    std::uint64_t id;
    {
        UcpLocked guard(lock_);
        id = Queue(true, code, task)->Id;
    }
    PostMessage(window_, NotifierMessage(), 0, static_cast<LPARAM>(id));
}

bool UcpSafeNotifier::Send(int code, UcpTask* task) { return Notify(code, task, false); }

bool UcpSafeNotifier::Notify(int code, UcpTask* task, bool postWhenStopped)
{
    std::shared_ptr<UcpNotificationInfo> info;
    bool posted;
    {
        UcpLocked guard(lock_);
        // Once stopped, a send is refused unless postWhenStopped is set. In that case it is queued
        // as fire-and-forget and answers false at once.
        if (stopped_ && !postWhenStopped)
            return false;
        posted = stopped_;
        info = Queue(posted, code, task);
    }
    PostMessage(window_, NotifierMessage(), 0, static_cast<LPARAM>(info->Id));
    if (posted)
        return false;
    // Waits until Dispatch finishes or a stop answers the entry.
    info->Done.WaitFor(INFINITE);
    UcpLocked guard(lock_);
    // Complete writes Result under lock_, so it is read under the lock too.
    return info->Result;
}

void UcpSafeNotifier::SetStopped(bool value)
{
    UcpLocked guard(lock_);
    stopped_ = value;
    if (!value)
        return;
    // Only waiting entries are answered; posted ones stay queued and are still delivered if their
    // message arrives.
    for (auto& info : pending_)
        if (!info->Async)
            Complete(*info, false);
}

bool UcpSafeNotifier::Stopped()
{
    UcpLocked guard(lock_);
    return stopped_;
}

int UcpSafeNotifier::PendingCount()
{
    UcpLocked guard(lock_);
    return static_cast<int>(pending_.size());
}

void UcpSafeNotifier::Dispatch(std::uint64_t id)
{
    std::shared_ptr<UcpNotificationInfo> info;
    {
        UcpLocked guard(lock_);
        // An entry already being delivered is skipped, so one id reaches the receiver only once.
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [id](const auto& queued) { return queued->Id == id && !queued->Delivering; });
        if (it == pending_.end())
            return;
        info = *it;
        info->Delivering = true;
    }
    // Whatever the receiver does (throwing included), the notification leaves the list
    // and a waiting sender gets its answer.
    struct Finish {
        UcpSafeNotifier& notifier;
        std::shared_ptr<UcpNotificationInfo>& info;
        ~Finish()
        {
            UcpLocked guard(notifier.lock_);
            notifier.pending_.erase(std::find(notifier.pending_.begin(), notifier.pending_.end(), info));
            // An entry that a stop already answered has Async set, so it is not completed twice.
            if (!info->Async)
                notifier.Complete(*info, true);
        }
    } finish{*this, info};
    // The receiver runs with lock_ released, so it can post to or query the notifier.
    if (receiver_)
        receiver_->OnNotify(info->Code, info->Task);
}

void UcpSafeNotifier::WindowProc(TMessage& message)
{
    // Every message gets result 0; only the notifier's own message is acted on.
    if (message.Msg == NotifierMessage())
        Dispatch(static_cast<std::uint64_t>(message.LParam));
    message.Result = 0;
}
