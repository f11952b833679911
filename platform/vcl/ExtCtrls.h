#pragma once
// Timers: OnTimer runs on the user-interface thread every Interval milliseconds while
// Enabled (and Interval > 0).
#include "platform/vcl/Component.h"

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
