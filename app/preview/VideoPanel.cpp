/*
 * Shows a source in two stacked child controls: a player control for playback and an image view
 * for still frames, which are read through the engine file's own reader and not taken from the
 * player. OpenVideo must come first, because it sets loaded_ (the player took the file),
 * hasSource_ (the player took it and the engine file is known) and seekEnabled_, and every later
 * call tests these. Play, pause and stop block in a nested event loop until the player's
 * state-change event reports the wanted state, or until playerWaitMs_ passes. On a timeout the
 * player is unloaded and the stills go on alone. Which child is brought to the front decides
 * whether the playing picture or the still is visible. The image view also tracks a crop rectangle
 * and reports the finished drag through OnCropMoved or OnCropResized.
 */
#include "app/preview/VideoPanel.h"

#include "platform/engine/HRCheck.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

// Debug output of the still frames (off unless QT_LOGGING_RULES turns it on).
Q_LOGGING_CATEGORY(previewLog, "reelform.preview", QtInfoMsg)

namespace {

// The grip boxes around the crop rectangle's top-right and bottom-left corners (pixels).
constexpr double kCornerBox = 5.0;

// A coordinate as the hints write it: truncated toward zero.
long long Whole(double v)
{
    // Clamps to the int range before the cast so that GetCropRect's later cast to int cannot
    // overflow, and NaN or infinity give 0: -3.7 gives -3, 1e12 gives 2147483647.
    constexpr double limit = double(std::numeric_limits<int>::max());
    return std::isfinite(v) ? static_cast<long long>(std::clamp(std::trunc(v), -limit, limit)) : 0;
}

// Example: (12.9, -0.5) gives "12,0", because both values are truncated toward zero.
std::string Pair(double x, double y) { return std::to_string(Whole(x)) + "," + std::to_string(Whole(y)); }

bool InBox(const TPoint& p, double cx, double cy)
{
    // The box runs 5 pixels to each side of the corner, with edges truncated to int: a corner at
    // (100.7, 40.2) gives the box (95, 35)-(105, 45).
    const TRect box(static_cast<int>(cx - kCornerBox), static_cast<int>(cy - kCornerBox),
                    static_cast<int>(cx + kCornerBox), static_cast<int>(cy + kCornerBox));
    return box.Contains(p);
}

} // namespace

// A wait on the player: the loop that runs meanwhile and the state that ends it.
struct CVFPlayerWP::Waiter {
    // Both point into WaitForPlayer's stack frame, so a Waiter is valid only while it sits in
    // waiters_.
    const std::function<bool(std::int32_t)>* reached;
    QEventLoop* loop;
};

CVFPlayerWP::CVFPlayerWP(TComponent* owner) : TPanel(owner)
{
    // The view starts behind the player. The resize handler relays both children out each time the
    // panel changes size.
    SetColor(clBlack);
    SetBevelOuter(bvNone);
    SetCaption("");
    OnResize = [this](TObject*) { UpdateLayout(); };

    player_ = new TCVideoFilePlayerCtrl(this);
    player_->SetParent(this);
    player_->SetAnchors(TAnchors());
    player_->SetTabStop(false);
    player_->OnStateChange = [this](TObject*) { PlayerStateChanged(); };

    view_ = new TImageView3(this);
    view_->SetParent(this);
    view_->SetAnchors(TAnchors());
    view_->set_formatWindowStyle(0);
    view_->set_formatBackColor1(0);
    view_->set_formatBackColor2(0xFFFF);
    view_->set_formatShowBorder(false);
    view_->OnTrackRectangle = [this](TObject* sender, std::int32_t type, double x1, double y1, double x2, double y2) {
        TrackRectangle(sender, type, x1, y1, x2, y2);
    };
    view_->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        ViewMouseUp(sender, button, shift, x, y);
    };
    view_->SendToBack();
}

CVFPlayerWP::~CVFPlayerWP()
{
    // Every handler whose lambda captures this is cleared before the children are deleted, so no
    // event raised during their teardown reaches the panel.
    OnResize = nullptr;
    OnCropResized = nullptr;
    OnCropMoved = nullptr;
    player_->OnLButtonDblClk = nullptr;
    player_->OnLButtonDown = nullptr;
    player_->OnRButtonDown = nullptr;
    player_->OnPlayStop = nullptr;
    player_->OnStateChange = nullptr;
    delete player_;
    view_->OnTrackRectangle = nullptr;
    delete view_;
}

std::int32_t CVFPlayerWP::PlayerState() const
{
    // The state property is read as a 64-bit value and narrowed to the int32 that the state
    // constants are compared with.
    return static_cast<std::int32_t>(player_->GetProperty(kzmPlayerPropState).toInt64());
}

bool CVFPlayerWP::WaitForPlayer(const std::function<bool(std::int32_t)>& reached)
{
    // Returns at once when the state is already reached. Otherwise it runs a nested loop that
    // either PlayerStateChanged or the timer quits.
    if (reached(PlayerState()))
        return true;
    QEventLoop loop;
    Waiter waiter{&reached, &loop};
    waiters_.push_back(&waiter);
    // The timer takes the loop as its context object, so it is dropped if the loop is gone first.
    // A timeout also ends the loop, which is why the state is tested again below.
    QTimer::singleShot(playerWaitMs_, &loop, &QEventLoop::quit);
    {
        const TNestedWait wait;
        loop.exec();
    }
    // The entry is removed before the stack Waiter dies, so waiters_ never holds a pointer to an
    // ended wait.
    std::erase(waiters_, &waiter);
    if (reached(PlayerState()))
        return true;
    // After a failed wait loaded_ is false, so callers stop their sequence, and later calls skip
    // the player.
    GiveUpPlayer();
    return false;
}

void CVFPlayerWP::PlayerStateChanged()
{
    const std::int32_t state = PlayerState();
    // Each waiter whose own predicate holds is quit, so several nested waits with different
    // targets can be pending at once.
    for (Waiter* waiter : waiters_)
        if ((*waiter->reached)(state))
            waiter->loop->quit();
}

// The player did not answer in time: unload it; the still frames go on from the reader.
void CVFPlayerWP::GiveUpPlayer()
{
    ClearPlayFlags();
    player_->CloseFile();
    loaded_ = false;
}

void CVFPlayerWP::ClearPlayFlags()
{
    playing_ = false;
    stopped_ = false;
    paused_ = false;
}

void CVFPlayerWP::OpenVideo(IUnknown* file)
{
    // loaded_ records only whether the player took the file. engineFile_ is the separate interface
    // the stills are read from, and a source counts only when both exist.
    loaded_ = player_->SetVideoFileTemplate(file);
    engineFile_ = KZMComPtr<IVideoFile3>::query(file);
    hasSource_ = loaded_ && engineFile_;
    // SeekSenabled accepts any value other than VARIANT_FALSE. For WMV the inner IWMVFile3 must
    // also report IndexingEnabled exactly as VARIANT_TRUE, so an unindexed WMV file stays
    // unseekable.
    seekEnabled_ = engineFile_ && HRCHECK_GET(engineFile_.get(), IVideoFile3, SeekEnabled) != VARIANT_FALSE;
    if (seekEnabled_ && HRCHECK_GET(engineFile_.get(), IVideoFile3, VideoFileType) == kzmFileWmv) {
        KZMComPtr<IUnknown> inner;
        engineFile_->GetInternalInterface(inner.put());
        const auto wmv = KZMComPtr<IWMVFile3>::query(inner);
        seekEnabled_ = wmv && HRCHECK_GET(wmv.get(), IWMVFile3, IndexingEnabled) == VARIANT_TRUE;
    }
    // The picture size is read before the layout below, which centres the children by it.
    ReadPictureSize();
    // A file the player refused never gets to paused: nothing to wait for.
    if (loaded_)
        WaitForPlayer([](std::int32_t state) { return state == kzmPlayerPaused; });
    // displayMode_ is first set to a value other than the target, which defeats SetDisplayMode's
    // early return so the layout is always redone. Every mode other than 1 ends as -1.
    if (displayMode_ == 1) {
        displayMode_ = -1;
        SetDisplayMode(1);
    } else {
        displayMode_ = 1;
        SetDisplayMode(-1);
        view_->EndTrack();
        view_->set_viewAspect(GetViewAspect());
        ReleaseStill();
        ShowStill(true);
        view_->BringToFront();
        // imageRect_ is the picture's area in view pixels, found by mapping the picture corners
        // (0,0) and (width,height); GrabCorner confines the pointer to it.
        double left = 0, top = 0, right = 0, bottom = 0;
        view_->TransformCoordToControl(0, 0, left, top);
        view_->TransformCoordToControl(videoWidth_, videoHeight_, right, bottom);
        imageRect_ =
            TRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
        // A crop that was being tracked starts again as the default inset rectangle on the new
        // picture.
        if (tracking_)
            BeginDefaultCrop();
    }
    // After opening, the panel counts as paused and stopped at the start.
    stopped_ = true;
    paused_ = true;
}

void CVFPlayerWP::PlayVideo()
{
    // The flags are cleared first, so a Play that throws leaves all three false.
    ClearPlayFlags();
    if (loaded_) {
        try {
            player_->Play();
            playing_ = true;
        } catch (const std::exception&) {
            // Playback that cannot start leaves the panel holding its still frame.
        }
    }
    // The view goes behind the player even when nothing was loaded.
    view_->SendToBack();
}

void CVFPlayerWP::PauseVideo(bool showStill)
{
    ClearPlayFlags();
    if (!loaded_)
        return;
    // An already paused player gets no Pause call and no wait. On a timeout paused_ stays false
    // and no still is shown.
    if (PlayerState() != kzmPlayerPaused) {
        player_->Pause();
        if (!WaitForPlayer([](std::int32_t state) { return state == kzmPlayerPaused; }))
            return;
    }
    if (showStill) {
        // Releasing the cached still makes ShowStill read a new one at the player's current
        // position.
        ReleaseStill();
        ShowStill(true);
        view_->BringToFront();
    }
    paused_ = true;
}

void CVFPlayerWP::StopVideo()
{
    ClearPlayFlags();
    if (!loaded_)
        return;
    // The player is paused and then set to the start. A player that reports stopped after that
    // gets a brief play, a message pump and a pause, so it too ends paused at the start. stopped_
    // is set only when every wait succeeds.
    player_->Pause();
    if (!WaitForPlayer([](std::int32_t state) { return state == kzmPlayerPaused || state == kzmPlayerStopped; }))
        return;
    player_->Seek(0);
    if (PlayerState() == kzmPlayerStopped) {
        player_->Play();
        {
            const TNestedWait wait;
            Application->ProcessMessages();
        }
        player_->Pause();
        if (!WaitForPlayer([](std::int32_t state) { return state == kzmPlayerPaused; }))
            return;
        player_->Seek(0);
    }
    stopped_ = true;
}

void CVFPlayerWP::CloseVideo()
{
    ClearPlayFlags();
    if (loaded_)
        player_->CloseFile();
    // The cached still goes too, so a later source never shows a frame from this one.
    ReleaseStill();
    // The closed source's picture goes with it, as it goes from the player.
    view_->SetMediaData(nullptr);
    loaded_ = false;
    hasSource_ = false;
}

// The player reads a copy of the file, so its seek does not move the reader the still
// frames come from: the still frame is always read at the new position.
void CVFPlayerWP::SeekTo(double ms)
{
    // Without seeking the player keeps its place, and ShowStill then reads the reader's next frame
    // without seeking.
    if (seekEnabled_)
        player_->Seek(ms);
    ReleaseStill();
    ShowStill(true);
}

void CVFPlayerWP::ShowStill(bool withSeek)
{
    if (!hasSource_)
        return;
    // still_ is a cache that is read only when empty; callers that need a fresh frame call
    // ReleaseStill first.
    if (!still_) {
        if (withSeek && seekEnabled_) {
            qCDebug(previewLog) << "with seek";
            const double t = GetPlayerPosition();
            // The reader is sent to the player's position, or to 0 when that position lies outside
            // [0, duration]: -1 or duration + 5 both give 0.
            const double duration = HRCHECK_GET(engineFile_.get(), IVideoFile3, videoDuration);
            engineFile_->Seek(t >= 0 && t <= duration ? t : 0);
        } else {
            qCDebug(previewLog) << "without seek";
        }
        engineFile_->ReadVideo(still_.put());
    }
    // The overlay is painted on a deep copy, so the cached still stays unmarked and turning the
    // overlay off shows it clean. If the copy fails, the plain still is shown.
    KZMComPtr<IUnknown> shown = still_;
    const auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(still_);
    if (overlayOn_ && overlay_ && frame) {
        KZMComPtr<IUnknown> copy;
        if (frame->CreateDuplicate(KZM_DUPLICATE_DEEP, copy.put()) == S_OK) {
            if (!painter_)
                painter_ = std::make_unique<TCKZMVideoFramePainter>();
            painter_->DrawMasked(copy.get(), overlayPosition_.x, overlayPosition_.y, overlay_.get(), nullptr);
            shown = copy;
        }
    }
    // When the read gave no frame, the view keeps the picture it had.
    if (shown) {
        view_->SetMediaData(shown.get());
        view_->ZoomToFit();
    }
}

void CVFPlayerWP::ShowFrameAt(double ms)
{
    if (!hasSource_)
        return;
    // Reads into a local frame and not into still_, so the cached still is unchanged. A negative
    // time clears the picture.
    view_->EndTrack();
    if (ms < 0) {
        view_->SetMediaData(nullptr);
        view_->ZoomToFit();
    } else {
        // Without seeking, the frame is simply the reader's next one.
        if (seekEnabled_)
            engineFile_->Seek(ms);
        KZMComPtr<IUnknown> frame;
        engineFile_->ReadVideo(frame.put());
        if (frame) {
            view_->SetMediaData(frame.get());
            view_->ZoomToFit();
        }
    }
    view_->BringToFront();
}

double CVFPlayerWP::GetPlayerPosition() { return player_->GetProperty(kzmPlayerPropPosition).toDouble(); }

double CVFPlayerWP::GetPlayerDuration() { return player_->GetProperty(kzmPlayerPropDuration).toDouble(); }

void CVFPlayerWP::SetOnPlayStop(TNotifyEvent handler) { player_->OnPlayStop = std::move(handler); }

void CVFPlayerWP::SetDisplayMode(std::int16_t mode)
{
    if (mode == displayMode_)
        return;
    displayMode_ = mode;
    // Mode 1 centres each axis on which the panel is larger than the picture, and fills the other
    // axis from 0. A panel of 800x600 with a 640x480 picture gives (80,60,640,480); a panel of
    // 600x600 gives (0,60,600,480).
    if (mode == 1) {
        if (player_->Align() != alNone) {
            for (TControl* c : {static_cast<TControl*>(player_), static_cast<TControl*>(view_)}) {
                c->SetAlign(alNone);
                c->SetAnchors(TAnchors());
            }
        }
        const int dx = std::max(0, Width() - videoWidth_);
        const int dy = std::max(0, Height() - videoHeight_);
        const int x = dx > 0 ? static_cast<int>(Width() * 0.5 - videoWidth_ * 0.5) : 0;
        const int w = dx > 0 ? videoWidth_ : Width();
        const int y = dy > 0 ? static_cast<int>(Height() * 0.5 - videoHeight_ * 0.5) : 0;
        const int h = dy > 0 ? videoHeight_ : Height();
        player_->SetBounds(x, y, w, h);
        player_->Show();
        view_->SetBounds(x, y, w, h);
    } else {
        // Any other mode keeps each child's position and gives it the panel's size.
        player_->SetBounds(player_->Left(), player_->Top(), Width(), Height());
        view_->SetBounds(view_->Left(), view_->Top(), Width(), Height());
    }
    UpdateLayout();
}

void CVFPlayerWP::UpdateLayout()
{
    // Centring happens only in mode 1, when the picture is smaller on both axes and a child is
    // still aligned. The view gets one extra pixel of width and one pixel more above and below. In
    // every other case both children fill the panel, overriding SetDisplayMode's bounds.
    if (displayMode_ == 1 && videoWidth_ < Width() && videoHeight_ < Height()) {
        if (player_->Align() != alNone || view_->Align() != alNone) {
            for (TControl* c : {static_cast<TControl*>(player_), static_cast<TControl*>(view_)}) {
                c->SetAlign(alNone);
                c->SetAnchors(TAnchors());
            }
            const int x = static_cast<int>(Width() * 0.5 - videoWidth_ * 0.5);
            const int y = static_cast<int>(Height() * 0.5 - videoHeight_ * 0.5);
            player_->SetBounds(x, y, videoWidth_, videoHeight_);
            player_->Show();
            view_->SetBounds(x, y - 1, videoWidth_ + 1, videoHeight_ + 2);
        }
    } else {
        player_->SetAlign(alClient);
        view_->SetAlign(alClient);
    }
    // While playing, the view must stay behind the player or it would hide the playback.
    if (playing_)
        view_->SendToBack();
}

// From the reader the still frames come from, so that it stays known when the player is
// given up; none without a source.
void CVFPlayerWP::ReadPictureSize()
{
    // Both stay 0 when there is no source or the format does not give the video interface.
    videoWidth_ = 0;
    videoHeight_ = 0;
    if (!hasSource_)
        return;
    KZMComPtr<IUnknown> format;
    engineFile_->get_videoFormat(format.put());
    if (const auto video = KZMComPtr<IKZMVideoFormat>::query(format)) {
        videoWidth_ = HRCHECK_GET(video.get(), IKZMVideoFormat, Width);
        videoHeight_ = HRCHECK_GET(video.get(), IKZMVideoFormat, Height);
    }
}

double CVFPlayerWP::GetViewAspect()
{
    if (!hasSource_)
        return -1.0;
    KZMComPtr<IUnknown> format;
    engineFile_->get_videoFormat(format.put());
    const auto video = KZMComPtr<IKZMVideoFormat>::query(format);
    if (!video)
        return -1.0;
    const std::int32_t aspectX = HRCHECK_GET(video.get(), IKZMVideoFormat, AspectRatioX);
    const std::int32_t aspectY = HRCHECK_GET(video.get(), IKZMVideoFormat, AspectRatioY);
    // An aspect is returned only when both its parts differ from the pixel size and Y is nonzero:
    // 720x576 with 16:9 gives about 1.78, while 720x576 with 720:576 gives -1.
    if (HRCHECK_GET(video.get(), IKZMVideoFormat, Width) != aspectX &&
        HRCHECK_GET(video.get(), IKZMVideoFormat, Height) != aspectY && aspectY != 0)
        return double(aspectX) / aspectY;
    return -1.0;
}

void CVFPlayerWP::BeginDefaultCrop()
{
    // Each side is inset by 10%: 640x480 gives (64,48)-(576,432). Without a source the rectangle
    // is all zeros.
    const double width = hasSource_ ? videoWidth_ : 0;
    const double height = hasSource_ ? videoHeight_ : 0;
    BeginCrop(0.1 * width, 0.1 * height, 0.9 * width, 0.9 * height);
}

void CVFPlayerWP::BeginCrop(double x1, double y1, double x2, double y2)
{
    view_->set_formatBackColor1(0x808080);
    tracking_ = true;
    view_->BeginTrackRectangle(x1, y1, x2, y2);
    // The handler is called directly with type -1, so the crop fields hold the starting rectangle
    // before any drag.
    if (view_->OnTrackRectangle)
        view_->OnTrackRectangle(view_, -1, x1, y1, x2, y2);
}

void CVFPlayerWP::EndCrop()
{
    view_->set_formatBackColor1(0);
    tracking_ = false;
    view_->EndTrack();
}

TRect CVFPlayerWP::GetCropRect() const
{
    // The stored coordinates are truncated toward zero: 63.9 gives 63.
    return TRect(static_cast<int>(Whole(cropX1_)), static_cast<int>(Whole(cropY1_)), static_cast<int>(Whole(cropX2_)),
                 static_cast<int>(Whole(cropY2_)));
}

void CVFPlayerWP::GetCropCoords(double& x1, double& y1, double& x2, double& y2) const
{
    x1 = cropX1_;
    y1 = cropY1_;
    x2 = cropX2_;
    y2 = cropY2_;
}

void CVFPlayerWP::SetOverlayFrame(IUnknown* frame)
{
    if (!painter_)
        painter_ = std::make_unique<TCKZMVideoFramePainter>();
    // The painter is made ready before the still is drawn again with the new overlay from the
    // cached frame.
    overlay_ = KZMComPtr<IUnknown>::adopt(frame);
    ShowStill(true);
}

void CVFPlayerWP::SetOverlayPosition(const TPoint& position)
{
    overlayPosition_ = position;
    ShowStill(true);
}

void CVFPlayerWP::SetOverlay(IUnknown* frame, const TPoint& position)
{
    if (!painter_)
        painter_ = std::make_unique<TCKZMVideoFramePainter>();
    overlay_ = KZMComPtr<IUnknown>::adopt(frame);
    overlayPosition_ = position;
    ShowStill(true);
}

void CVFPlayerWP::SetOverlayEnabled(bool on)
{
    overlayOn_ = on;
    // Only the cached still is drawn again; the reader does not seek.
    ShowStill(true);
}

void CVFPlayerWP::TrackRectangle(TObject*, std::int32_t type, double x1, double y1, double x2, double y2)
{
    if (type == kzmTrackChange) {
        // A drag counts as a move once the view shows the move cursor during a change. The flag
        // stays set until the drag ends.
        if (!moving_ && view_->Cursor() == crSizeAll)
            moving_ = true;
        // The hint is built before the crop fields are updated, because TrackHint finds the
        // changed edge by comparing the new values with the stored ones.
        const std::string hint = TrackHint(x1, y1, x2, y2);
        if (!hint.empty()) {
            view_->SetHint(hint);
            TPoint cursor;
            GetCursorPos(&cursor);
            Application->ActivateHint(cursor);
        }
    }
    if (type == kzmTrackBegin)
        GrabCorner(x1, y1, x2, y2);
    cropX1_ = x1;
    cropY1_ = y1;
    cropX2_ = x2;
    cropY2_ = y2;
    if (type == kzmTrackEnd) {
        // The handler is chosen by whether this drag moved the rectangle or resized it, and the
        // drag state is then reset.
        const TNotifyEvent& ended = moving_ ? OnCropMoved : OnCropResized;
        if (ended)
            ended(this);
        EndCropDrag();
    }
}

// The corner or corners the drag changes, as "x,y" (the whole rectangle while moving).
std::string CVFPlayerWP::TrackHint(double x1, double y1, double x2, double y2) const
{
    // Example: the stored crop (10,10)-(100,80) and the new crop (10,10)-(120,80) keep x1, change
    // x2 and give "120,80". A move shows both corners, as "(10,10) ; (100,80)". A grabbed corner
    // takes precedence over the edge tests, and no change gives an empty hint, so no hint is
    // shown.
    if (moving_)
        return "(" + Pair(x1, y1) + ") ; (" + Pair(x2, y2) + ")";
    if (bottomLeftGrabbed_)
        return Pair(x1, y2);
    if (topRightGrabbed_)
        return Pair(x2, y1);
    if (x1 != cropX1_)
        return Pair(x1, y1);
    if (x2 != cropX2_)
        return Pair(x2, y2);
    if (y1 != cropY1_)
        return Pair(x1, y1);
    if (y2 != cropY2_)
        return Pair(x2, y2);
    return {};
}

// A drag begins: the pointer is kept over the picture where the window system allows it,
// and a press near the top-right or bottom-left corner names that corner in the hints.
void CVFPlayerWP::GrabCorner(double x1, double y1, double x2, double y2)
{
    view_->SetHint("");
    view_->SetShowHint(true);
    TPoint cursor;
    GetCursorPos(&cursor);
    cursor = view_->ScreenToClient(cursor);
    // The pointer is clipped only when the picture area is not empty and the press lies inside the
    // view. imageRect_ is shifted by the view's screen origin because ClipCursor takes screen
    // coordinates.
    if (imageRect_.Width() > 0 && imageRect_.Height() > 0 && view_->ClientRect().Contains(cursor)) {
        TRect clip = imageRect_;
        const TPoint origin = view_->ClientOrigin();
        OffsetRect(&clip, origin.x, origin.y);
        ClipCursor(&clip);
    }
    double left = 0, top = 0, right = 0, bottom = 0;
    view_->TransformCoordToControl(x1, y1, left, top);
    view_->TransformCoordToControl(x2, y2, right, bottom);
    // The crop corners are mapped to view pixels before the test. When neither box is hit, the
    // corner flags keep the values EndCropDrag left, which are false.
    if (InBox(cursor, right, top)) {
        topRightGrabbed_ = true;
        bottomLeftGrabbed_ = false;
    } else if (InBox(cursor, left, bottom)) {
        bottomLeftGrabbed_ = true;
        topRightGrabbed_ = false;
    }
    moving_ = false;
}

void CVFPlayerWP::ViewMouseUp(TObject*, TMouseButton, TShiftState, int, int) { EndCropDrag(); }

void CVFPlayerWP::EndCropDrag()
{
    // Runs at the end of each track and also on every mouse-up in the view. It releases the
    // pointer clip, hides the hint and clears all drag flags.
    ClipCursor(nullptr);
    moving_ = false;
    view_->SetShowHint(false);
    view_->SetHint("");
    bottomLeftGrabbed_ = false;
    topRightGrabbed_ = false;
}
