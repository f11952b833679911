#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/QtInterop.h"

#include <QCoreApplication>
#include <QTimer>

TTimer::TTimer(TComponent* owner) : TComponent(owner)
{
    Update();
}

TTimer::~TTimer()
{
    Destroying();
    delete timer_;
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(unsigned milliseconds)
{
    if (interval_ == milliseconds)
        return;
    interval_ = milliseconds;
    Update();
}

void TTimer::Update()
{
    if (!timer_) {
        if (!QCoreApplication::instance())
            return;
        timer_ = new QTimer;
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, [this] {
            CallFromEventLoop(this, [this] {
                if (OnTimer)
                    OnTimer(this);
            });
        });
    }
    timer_->stop();
    if (enabled_ && interval_ > 0)
        timer_->start(static_cast<int>(interval_));
}
