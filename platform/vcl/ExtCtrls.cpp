/*
 * Runs timers and panels. A timer keeps one lazily created precise QTimer, which every change of
 * Enabled or Interval stops and restarts; its ticks reach OnTimer through CallFromEventLoop. A
 * panel fills its client area with its colour, draws a one-pixel bevel, and centres its caption
 * inside the bevel.
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/Colors.h"
#include "platform/vcl/QtInterop.h"

#include <QCoreApplication>
#include <QTimer>

// Update needs an application object. Without one no QTimer is made, and a later change of Enabled
// or Interval creates it.
TTimer::TTimer(TComponent* owner) : TComponent(owner) { Update(); }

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
    // Stopping before each start is what makes a new interval or re-enabling restart the count. An
    // interval of 0 leaves the timer stopped.
    timer_->stop();
    if (enabled_ && interval_ > 0)
        timer_->start(static_cast<int>(interval_));
}

TPanel::TPanel(TComponent* owner) : TCustomControl(owner)
{
    controlStyle_ << csAcceptsControls << csOpaque;
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    if (bevelOuter_ == bevel)
        return;
    bevelOuter_ = bevel;
    Invalidate();
}

void TPanel::Dispatch(TMessage& message)
{
    if (message.Msg == CM_TEXTCHANGED)
        Invalidate();
    TCustomControl::Dispatch(message);
}

void TPanel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    if (bevelOuter_ == bvRaised || bevelOuter_ == bvLowered) {
        // Raised uses highlight on the top and left edges and shadow on the bottom and right;
        // lowered swaps the two.
        const TColor light = bevelOuter_ == bvRaised ? clBtnHighlight : clBtnShadow;
        const TColor dark = bevelOuter_ == bvRaised ? clBtnShadow : clBtnHighlight;
        canvas->Pen()->SetColor(light);
        canvas->Polyline({{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}});
        canvas->Pen()->SetColor(dark);
        // The bottom line ends at left - 1 so that it reaches past the left column.
        canvas->Polyline({{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}});
    }
    // bvSpace draws nothing but still takes a pixel from each side.
    if (bevelOuter_ != bvNone)
        InflateRect(&r, -1, -1);
    if (Caption().empty())
        return;
    canvas->SetFont(Font());
    // A clear brush keeps the text from painting a background box over the fill.
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
