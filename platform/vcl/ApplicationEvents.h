#pragma once
// A component that hears the application's events. Any number of them may live at once,
// each made and freed when its owner likes; every one hears every event after the
// application's own handler, in the order they were made, with the application as the
// sender. One freed while the events are raised is not called any more.
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner);
    ~TApplicationEvents() override;

    // The program became the active one of the desktop, or stopped being it.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // Application->Minimize and Application->Restore ran.
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
};
