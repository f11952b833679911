/*
 * Two thread-wide hooks pass each message sent to a window, before and after its window procedure,
 * to the observer named in that window's property, which hands it on to the observers in its
 * chain. Initialize sets the hooks when they are first needed and counts their holders, and
 * Deinitialize removes them when the last holder leaves. An observer whose target has no window
 * yet waits on the pending list, and the return hook attaches it once that window's WM_CREATE
 * succeeds. HandleForm and UnhandleForm keep the property and the chains in step, so that one
 * observer at a time is named on each window.
 */
#include "controls/lists/MessageObserver.h"

#include <algorithm>

namespace {

const char* const kObserverProperty = "PROP_OBSERVER_PTR";

// Shared by every observer of the thread.
HHOOK callHook = nullptr;
HHOOK returnHook = nullptr;
int hookedCount = 0;
// Hooked observers whose target has no window yet; made by the first Initialize and deleted when
// the last holder unhooks.
std::vector<TKZMMessageObserver*>* pending = nullptr;

TKZMMessageObserver* NamedObserver(HWND window)
{
    return static_cast<TKZMMessageObserver*>(GetProp(window, kObserverProperty));
}

void Forget(std::vector<TKZMMessageObserver*>& list, TKZMMessageObserver* observer)
{
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

// Runs before the window procedure; only HC_ACTION calls reach an observer, and every call is
// passed down the hook chain.
LRESULT CallHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (TKZMMessageObserver* observer = NamedObserver(message->hwnd))
            observer->ProcessFormMessage(message);
    }
    return CallNextHookEx(callHook, code, wParam, lParam);
}

// Runs after the window procedure: a window without an observer whose WM_CREATE succeeded (result
// 0) takes every pending observer whose target's handle is that window.
LRESULT ReturnHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (TKZMMessageObserver* observer = NamedObserver(message->hwnd)) {
            observer->ProcessFormRetMessage(message);
        } else if (message->message == WM_CREATE && message->lResult == 0 && pending) {
            // A copy: attaching takes the observer off the pending list.
            const std::vector<TKZMMessageObserver*> waiting = *pending;
            for (TKZMMessageObserver* o : waiting)
                if (o->Target() && o->Target()->HandleAllocated() && o->Target()->Handle() == message->hwnd)
                    o->HandleForm();
        }
    }
    return CallNextHookEx(returnHook, code, wParam, lParam);
}

} // namespace

TKZMMessageObserver::TKZMMessageObserver(TComponent* owner) : TComponent(owner) { Initialize(); }

TKZMMessageObserver::~TKZMMessageObserver()
{
    Deinitialize();
    if (target_)
        target_->RemoveFreeNotification(this);
}

int TKZMMessageObserver::HookedCount() { return hookedCount; }

bool TKZMMessageObserver::Initialize()
{
    // Returns false when already hooked, so a second call neither counts the observer twice nor
    // attaches it twice.
    if (ComponentState().Contains(csDesigning) || !enabled_ || !target_ || hooked_)
        return false;
    if (!callHook) {
        callHook = SetWindowsHookEx(WH_CALLWNDPROC, CallHook, nullptr, GetCurrentThreadId());
        if (!callHook)
            return false;
    }
    if (!returnHook) {
        returnHook = SetWindowsHookEx(WH_CALLWNDPROCRET, ReturnHook, nullptr, GetCurrentThreadId());
        // When the return hook cannot be set and no one else holds the hooks, the call hook this
        // call has just set is taken off again.
        if (!returnHook) {
            if (hookedCount == 0) {
                UnhookWindowsHookEx(callHook);
                callHook = nullptr;
            }
            return false;
        }
    }
    if (!pending)
        pending = new std::vector<TKZMMessageObserver*>();
    // Attaches at once if the target's window exists; otherwise it waits for WM_CREATE.
    if (target_->HandleAllocated())
        HandleForm();
    else
        pending->push_back(this);
    hooked_ = true;
    ++hookedCount;
    return true;
}

void TKZMMessageObserver::Deinitialize()
{
    if (!hooked_ || hookedCount <= 0)
        return;
    // Detached whenever it is registered on a window, so that no window property or
    // chain keeps naming an observer that is gone.
    if (attached_)
        UnhandleForm();
    if (pending)
        Forget(*pending, this);
    // The last holder removes both hooks and the pending list; the count then drops to 0.
    if (hookedCount == 1) {
        UnhookWindowsHookEx(callHook);
        UnhookWindowsHookEx(returnHook);
        callHook = returnHook = nullptr;
        delete pending;
        pending = nullptr;
    }
    hooked_ = false;
    --hookedCount;
}

void TKZMMessageObserver::HandleForm()
{
    if (!target_ || !target_->HandleAllocated() || attached_)
        return;
    window_ = target_->Handle();
    // A later observer of the same window joins the first one's chain, since the property names
    // only one.
    if (TKZMMessageObserver* first = NamedObserver(window_))
        first->chain_.push_back(this);
    else
        SetProp(window_, kObserverProperty, this);
    if (pending)
        Forget(*pending, this);
    attached_ = true;
}

void TKZMMessageObserver::UnhandleForm()
{
    if (!attached_)
        return;
    TKZMMessageObserver* first = NamedObserver(window_);
    // When the named observer leaves, the first of its chain inherits the property and the rest of
    // the chain: A with chain [B, C] leaving leaves B named with chain [C].
    if (first == this) {
        if (chain_.empty()) {
            RemoveProp(window_, kObserverProperty);
        } else {
            TKZMMessageObserver* next = chain_.front();
            next->chain_.assign(chain_.begin() + 1, chain_.end());
            SetProp(window_, kObserverProperty, next);
        }
        chain_.clear();
    } else if (first) {
        Forget(first->chain_, this);
    }
    window_ = nullptr;
    attached_ = false;
    // Still hooked, so it waits again and reattaches if the target's window is made anew.
    if (pending && hooked_)
        pending->push_back(this);
}

bool TKZMMessageObserver::IsOwnWindow(HWND window) const { return hooked_ && attached_ && window && window == window_; }

bool TKZMMessageObserver::ProcessFormMessage(const CWPSTRUCT* message)
{
    if (!message || !IsOwnWindow(message->hwnd))
        return false;
    if (OnWndProcEnter)
        OnWndProcEnter(this, *message);
    // A copy: a handler may attach or detach observers of this window.
    const std::vector<TKZMMessageObserver*> chained = chain_;
    // Each chained observer checks its own window against the message before calling its handler.
    for (TKZMMessageObserver* o : chained)
        o->ProcessFormMessage(message);
    return true;
}

void TKZMMessageObserver::ProcessFormRetMessage(const CWPRETSTRUCT* message)
{
    if (!message || !IsOwnWindow(message->hwnd))
        return;
    if (OnWndProcExit)
        OnWndProcExit(this, *message);
    const std::vector<TKZMMessageObserver*> chained = chain_;
    for (TKZMMessageObserver* o : chained)
        o->ProcessFormRetMessage(message);
    // After WM_DESTROY has been handled the handle is about to go, so the observer detaches and
    // goes back to waiting.
    if (message->message == WM_DESTROY)
        UnhandleForm();
}

void TKZMMessageObserver::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    if (value)
        Initialize();
    else
        Deinitialize();
}

void TKZMMessageObserver::SetTarget(TWinControl* value)
{
    if (value == target_)
        return;
    // The old window is detached and its free notification dropped before the target changes, so
    // nothing stays registered on the old target.
    Deinitialize();
    if (target_)
        target_->RemoveFreeNotification(this);
    target_ = value;
    if (target_) {
        target_->FreeNotification(this);
        Initialize();
    }
}

void TKZMMessageObserver::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The target is being freed: unhook and forget it, so no later call reaches it.
    if (operation == opRemove && component == target_) {
        Deinitialize();
        target_ = nullptr;
    }
}
