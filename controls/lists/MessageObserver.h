#pragma once
// Watches the messages another window receives without replacing its window procedure:
// OnWndProcEnter before and OnWndProcExit after the window handles each message. All
// observers share two thread-wide window hooks; the first observer attached to a window
// is named by the window's "PROP_OBSERVER_PTR" property and carries the others of that
// window in its chain. User-interface thread only.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Windowing.h"

#include <functional>
#include <vector>

using TWndProcEnterEvent = std::function<void(TObject* Sender, const CWPSTRUCT& Message)>;
using TWndProcExitEvent = std::function<void(TObject* Sender, const CWPRETSTRUCT& Message)>;

class TKZMMessageObserver : public TComponent {
public:
    explicit TKZMMessageObserver(TComponent* owner);
    ~TKZMMessageObserver() override;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);
    // The control whose window is observed (not owned).
    TWinControl* Target() const { return target_; }
    virtual void SetTarget(TWinControl* value);

    TWndProcEnterEvent OnWndProcEnter;
    TWndProcExitEvent OnWndProcExit;

    // Hooks in: false while disabled, without a target, or when a hook cannot be set.
    // The observer attaches at once when the target's window exists, else when it is made.
    virtual bool Initialize();
    virtual void Deinitialize();
    virtual void HandleForm();
    virtual void UnhandleForm();
    // Called by the hooks for a message of the window: true when it was this observer's.
    virtual bool ProcessFormMessage(const CWPSTRUCT* message);
    virtual void ProcessFormRetMessage(const CWPRETSTRUCT* message);

    bool Hooked() const { return hooked_; }
    bool Attached() const { return attached_; }
    // How many observers hold the shared hooks (0: no hook is set).
    static int HookedCount();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool IsOwnWindow(HWND window) const;
    bool enabled_ = true;
    TWinControl* target_ = nullptr;
    bool hooked_ = false;
    bool attached_ = false;
    // The window attached to (kept, so that detaching still finds it once it is gone).
    HWND window_ = nullptr;
    std::vector<TKZMMessageObserver*> chain_;
};
