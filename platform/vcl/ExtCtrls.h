#pragma once
// Timers: OnTimer runs on the user-interface thread every Interval milliseconds while
// Enabled (and Interval > 0). Panels: a coloured area with a bevel and a centred caption
// that holds other controls.
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"

#include <memory>

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    // A new interval restarts the count.
    void SetInterval(unsigned milliseconds);

    TNotifyEvent OnTimer;

private:
    void Update();
    bool enabled_ = true;
    unsigned interval_ = 1000;
    QTimer* timer_ = nullptr;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);

    // The one-pixel edge around the panel (raised at creation).
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;

private:
    TBevelCut bevelOuter_ = bvRaised;
};
