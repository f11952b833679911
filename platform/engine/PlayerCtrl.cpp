/*
 * Implements the player control on top of a playback session, which is created on each load and
 * does the reading and timing. A single-shot precise timer drives the session: its timeout runs
 * Tick through CallFromEventLoop. Each Tick takes one step, shows any frame that step returned,
 * rearms the timer with the step's next delay and only then changes state and raises events. Play,
 * Pause and Seek forward to the session and schedule an immediate tick so the change is acted on
 * at once. The last frame shown is kept in shown_ and drawn by Paint, fitted to the client area.
 */
#include "platform/engine/PlayerCtrl.h"

#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/FramePicture.h"
#include "platform/engine/private/PlaybackSession.h"
#include "platform/vcl/QtInterop.h"

#include <QTimer>

#include <cmath>

// Steps the session on the user-interface thread when it asks to.
struct TCVideoFilePlayerCtrl::TickTimer {
    QTimer timer;
};

TCVideoFilePlayerCtrl::TCVideoFilePlayerCtrl(TComponent* owner)
    : TCustomControl(owner), timer_(std::make_unique<TickTimer>())
{
    SetColor(clBlack);
    SetBounds(0, 0, 320, 240);
    controlStyle_ << csOpaque;
    // Single-shot, because each Tick rearms the timer itself with the session's next delay, so
    // ticks cannot pile up behind a slow step.
    timer_->timer.setSingleShot(true);
    timer_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_->timer, &QTimer::timeout, [this] { CallFromEventLoop(this, [this] { Tick(); }); });
}

TCVideoFilePlayerCtrl::~TCVideoFilePlayerCtrl()
{
    // The timer is stopped before the session is released, so no pending timeout can step a player
    // that is being destroyed.
    timer_->timer.stop();
    session_.reset();
}

bool TCVideoFilePlayerCtrl::SetVideoFileTemplate(IUnknown* videoFile)
{
    // Closing first means a failed open leaves nothing loaded and the state stopped.
    CloseFile();
    // The clock and the sound setting are read only here, which is why SetClock and
    // SetSoundEnabled take effect at the next load.
    session_ = kzm::PlaybackSession::open(videoFile, {clock_, soundEnabled_});
    if (!session_)
        return false;
    SetState(kzmPlayerOpening);
    // A zero-delay tick starts fetching the first frame. Tick turns opening into paused once the
    // session reports the step settled.
    ScheduleTick(0);
    return true;
}

void TCVideoFilePlayerCtrl::CloseFile()
{
    timer_->timer.stop();
    session_.reset();
    shown_ = nullptr;
    Invalidate();
    SetState(kzmPlayerStopped);
}

void TCVideoFilePlayerCtrl::Play()
{
    if (!session_)
        return;
    session_->play();
    // The tick is scheduled before SetState so that a handler of OnStateChange sees the timer
    // already armed.
    ScheduleTick(0);
    SetState(kzmPlayerPlaying);
}

void TCVideoFilePlayerCtrl::Pause()
{
    if (!session_)
        return;
    session_->pause();
    // Stepping goes on while paused, because the session may still deliver the frame for the held
    // position.
    ScheduleTick(0); // a frame may still be awaited
    // An opening player stays opening, and Tick moves it to paused when its first frame settles.
    // This avoids a second state change.
    if (state_ != kzmPlayerOpening)
        SetState(kzmPlayerPaused);
}

void TCVideoFilePlayerCtrl::Seek(double ms)
{
    // A source that cannot seek is only allowed ms <= 0, that is, a return to its start. Clamping
    // to the duration is left to the session.
    if (!session_ || (!session_->canSeek() && ms > 0))
        return;
    session_->seek(ms);
    // The state is kept, and the tick lets the frame at the new time be shown.
    ScheduleTick(0);
}

KZMVariant TCVideoFilePlayerCtrl::GetProperty(std::int32_t dispId) const
{
    switch (dispId) {
    case kzmPlayerPropState: return KZMVariant::fromI4(state_);
    case kzmPlayerPropPosition: return KZMVariant::fromDouble(Position());
    case kzmPlayerPropDuration: return KZMVariant::fromDouble(Duration());
    case kzmPlayerPropVideoWidth: return KZMVariant::fromI4(VideoWidth());
    case kzmPlayerPropVideoHeight: return KZMVariant::fromI4(VideoHeight());
    // An unknown dispatch id gives an empty variant rather than an error.
    default: return KZMVariant();
    }
}

// Each of the four getters below reads zero while nothing is loaded.
double TCVideoFilePlayerCtrl::Position() const { return session_ ? session_->position() : 0.0; }

double TCVideoFilePlayerCtrl::Duration() const { return session_ ? session_->durationMs() : 0.0; }

std::int32_t TCVideoFilePlayerCtrl::VideoWidth() const { return session_ ? session_->width() : 0; }

std::int32_t TCVideoFilePlayerCtrl::VideoHeight() const { return session_ ? session_->height() : 0; }

void TCVideoFilePlayerCtrl::SetClock(KZMPlayerClock clock) { clock_ = std::move(clock); }

void TCVideoFilePlayerCtrl::SetState(KZMPlayerState state)
{
    // A repeated state is ignored, so OnStateChange fires only on a real change.
    if (state_ == state)
        return;
    state_ = state;
    if (OnStateChange)
        OnStateChange(this);
}

// The session's work first, the events last: a handler may call back into the player
// (or pump messages, which may step it again).
void TCVideoFilePlayerCtrl::Tick()
{
    if (!session_)
        return;
    const kzm::PlaybackSession::Step step = session_->step();
    if (step.frame)
        ShowFrame(step.frame);
    // The timer is rearmed before any event runs. A handler that calls CloseFile or loads another
    // file stops or replaces the timer afterwards, and this old delay cannot overwrite its
    // setting.
    ScheduleTick(step.nextMs);
    if (step.ended) {
        // The state becomes stopped before OnPlayStop runs, so that handler already sees the
        // player stopped.
        SetState(kzmPlayerStopped);
        if (OnPlayStop)
            OnPlayStop(this);
    } else if (step.settled && state_ == kzmPlayerOpening) {
        SetState(kzmPlayerPaused);
    }
}

void TCVideoFilePlayerCtrl::ScheduleTick(double delayMs)
{
    // A negative delay means the session needs no further step until a command schedules one.
    if (!session_ || delayMs < 0) {
        timer_->timer.stop();
        return;
    }
    // The delay is rounded up so the timer never fires before the frame is due. For example, 12.3
    // ms becomes 13 ms.
    timer_->timer.start(static_cast<int>(std::ceil(delayMs)));
}

void TCVideoFilePlayerCtrl::ShowFrame(KZMComPtr<IUnknown> frame)
{
    shown_ = std::move(frame);
    Repaint();
}

void TCVideoFilePlayerCtrl::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    // The whole client area is filled with Color first (black from the constructor), so the bars
    // around the fitted picture, or an empty control, show that color.
    canvas->FillRect(ClientRect());
    const KZMFrameView view = KZMViewFrame(shown_.get());
    if (!view)
        return;
    // With a session, its aspect is used. Without one, the frame's own pixel ratio is used, so a
    // 640x480 frame gives 1.333.
    const double aspect = session_ ? session_->aspect() : double(view.width) / view.height;
    const kzm::PictureArea client{0.0, 0.0, double(ClientWidth()), double(ClientHeight())};
    kzm::drawFrame(*canvas, shown_.get(), kzm::fitPicture(client, aspect));
}

void TCVideoFilePlayerCtrl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    // Returns before the base Dispatch, so the background is never erased separately.
    case WM_ERASEBKGND: message.Result = 1; return; // Paint covers every pixel
    // The user's handler runs first, and the message then still reaches the base class.
    case WM_LBUTTONDOWN: RaiseMouse(OnLButtonDown, message); break;
    case WM_RBUTTONDOWN: RaiseMouse(OnRButtonDown, message); break;
    case WM_LBUTTONDBLCLK: RaiseMouse(OnLButtonDblClk, message); break;
    }
    TCustomControl::Dispatch(message);
}

void TCVideoFilePlayerCtrl::RaiseMouse(const TPlayerMouseEvent& event, const TMessage& message)
{
    if (event)
        event(this, GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
}
