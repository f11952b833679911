// How the time ruler answers the mouse: hit test, thumb and marker drags, zooming by
// dragging on the empty ruler, the edge timer that scrolls while the thumb is held past
// an edge, marker hints, clicks and double clicks.
#include "controls/timeline/ScaleSlider.h"

#include "controls/timeline/TimelineSkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A zoom drag starts once the pointer moved this far from where it was pressed.
constexpr int kZoomThreshold = 5;
// Without a skin a marker is hit this far on either side of its pixel.
constexpr int kPlainMarkerReach = 4;
// Pointer and thumb pixels kept within this distance, so differences stay inside int.
constexpr long long kFarOffset = 1 << 28;
constexpr double kEdgeTolerance = 0.0001;

bool inBox(long long x, long long y, long long left, long long top, long long right, long long bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

int offset(int x, int pixel)
{
    return static_cast<int>(std::clamp<long long>(1LL * x - pixel, -kFarOffset, kFarOffset));
}

} // namespace

bool TKZMScaleSlider3::usable(const TRect& r) const
{
    const TBitmap* picture = EntryPicture();
    return picture && !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= picture->Width() &&
           r.bottom <= picture->Height();
}

int TKZMScaleSlider3::GetThumbWidth() const
{
    const TKZMScaleSliderSkinData3* entry = ScaleEntry();
    return entry && usable(entry->CursorRect) ? entry->CursorRect.Width() : 8;
}

int TKZMScaleSlider3::HitTest(int x, int y)
{
    hitMarker_ = -1;
    const TKZMScaleSliderSkinData3* entry = ScaleEntry();
    const long long b = PosToPixel(selectPos_, false);
    const int hw = GetThumbWidth() / 2;
    if (showThumb_) {
        long long top = 0, bottom = Height();
        if (entry && thumbType_ == ttTop && usable(entry->SmallCursorRect)) {
            const int h = entry->SmallCursorRect.Height();
            top = entry->YForSmallCursor - h / 2;
            bottom = top + h;
        }
        if (inBox(x, y, b - hw, top, b + hw, bottom))
            return htThumb;
    }
    const bool skinned = entry && usable(entry->MarkerRect);
    for (int i = 0; i < Markers.Count(); ++i) {
        const TKZMMarker3* marker = Markers.GetMarker(i);
        if (!marker->Visible())
            continue;
        const long long p = PosToPixel(marker->Value(), false);
        bool hit;
        if (skinned) {
            const int w = entry->MarkerRect.Width(), h = entry->MarkerRect.Height();
            const long long top = entry->YForMarker - h / 2;
            hit = inBox(x, y, p - w / 2, top, p + w / 2, top + h);
        } else {
            hit = p - kPlainMarkerReach < x && x <= p + kPlainMarkerReach;
        }
        if (hit) {
            hitMarker_ = i;
            return marker->Fixed ? htFixedMarker : htMarker;
        }
    }
    return htNothing;
}

void TKZMScaleSlider3::applyCursor(TCursor cursor)
{
    SetCursor(cursor);
    ::SetCursor(Screen->Cursors(cursor));
}

// ---- press

void TKZMScaleSlider3::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (TabStop() && CanFocus())
        SetFocus();
    if (button == mbLeft) {
        stopHintTimer();
        posChanged_ = false;
        SetMouseCapture(true);
        dragMode_ = HitTest(x, y);
        if (dragMode_ == dmThumb) {
            applyCursor(crCloseHand);
            if (x <= GetThumbWidth())
                startEdgeTimer(EdgeDirection::Left);
            else if (x >= Width() - GetThumbWidth())
                startEdgeTimer(EdgeDirection::Right);
            grabOffset_ = offset(x, PosToPixel(selectPos_, false));
        } else if (dragMode_ == dmMarker) {
            applyCursor(crCloseHand);
            grabOffset_ = offset(x, PosToPixel(Markers.GetMarker(hitMarker_)->Value(), false));
        } else if (ZoomByMouse) {
            pixelScale_ = (endView_ - startView_) / Width();
            // The anchor divides the next step's factor: never 0.
            zoomAnchorX_ = std::max(x, 1);
        } else {
            dragMode_ = dmIdle;
        }
        Invalidate();
    }
    TspSkinCustomControl::MouseDown(button, shift, x, y);
}

// ---- moves

void TKZMScaleSlider3::MouseMove(TShiftState shift, int x, int y)
{
    if (!movingCursor_) {
        switch (dragMode_) {
        case dmIdle:
        case dmFixedMarker: hover(x, y); break;
        case dmThumb: dragThumb(x); break;
        case dmMarker: dragMarker(x); break;
        case dmPressed:
        case dmZoom:
            if (ZoomByMouse && std::abs(x - zoomAnchorX_) > kZoomThreshold && x > 0)
                zoomStep(x);
            Invalidate();
            break;
        default: break;
        }
    }
    TspSkinCustomControl::MouseMove(shift, x, y);
}

void TKZMScaleSlider3::hover(int x, int y)
{
    const int old = hitMarker_;
    const int h = HitTest(x, y);
    if (h == htThumb || h == htMarker)
        applyCursor(crRulerHand);
    else if (h == htFixedMarker)
        applyCursor(crHandPoint);
    else
        SetCursor(crDefault);
    if (dragMode_ == dmFixedMarker && h != htFixedMarker)
        dragMode_ = dmIdle;
    if (hitMarker_ == old)
        return;
    Application->CancelHint();
    stopHintTimer();
    const TKZMMarker3* marker = Markers.GetMarker(hitMarker_);
    if ((h == htMarker || h == htFixedMarker) && Markers.HintsEnabled && marker && !marker->Hint.empty()) {
        if (!markerHintShown_)
            savedHint_ = Hint();
        markerHintShown_ = true;
        SetHint(marker->Hint);
        hintPending_ = true;
        timer_->OnTimer = [this](TObject*) { hintTick(); };
        timer_->SetInterval(static_cast<unsigned>(std::max(Application->HintPause, 0)));
        timer_->SetEnabled(true);
    } else if (markerHintShown_) {
        markerHintShown_ = false;
        SetHint(savedHint_);
    }
}

void TKZMScaleSlider3::dragThumb(int x)
{
    const bool inside = x >= 0 && x <= Width();
    const bool atStart = x <= 0 && std::abs(startView_ - minPos_) < kEdgeTolerance;
    const bool atEnd = x >= Width() && std::abs(endView_ - maxPos_) < kEdgeTolerance;
    if (inside || atStart || atEnd) {
        SetSelectPos(PixelToPos(offset(x, grabOffset_), false));
        stopTimer();
    } else {
        startEdgeTimer(x < 0 ? EdgeDirection::Left : EdgeDirection::Right);
    }
    Invalidate();
}

void TKZMScaleSlider3::dragMarker(int x)
{
    double v = PixelToPos(offset(x, grabOffset_), false);
    if (OnMarkerPosChanging)
        OnMarkerPosChanging(senderControl_, hitMarker_, v);
    // The handler may have removed the marker, or answered a value that is no position.
    TKZMMarker3* marker = Markers.GetMarker(hitMarker_);
    if (marker && std::isfinite(v)) {
        marker->SetValue(v);
        markerMoved_ = 1;
        if (marker->FullDraw() && OnChangeFullLine)
            OnChangeFullLine(true);
    }
    Invalidate();
}

// Scales the view on both sides of the cursor by the ratio of the previous pointer x to
// the new one, so the cursor keeps its pixel; what would pass one end of the range moves
// to the other side.
void TKZMScaleSlider3::zoomStep(int x)
{
    dragMode_ = dmZoom;
    if (Cursor() != crZoom)
        applyCursor(crZoom);
    if (!(pixelScale_ > 0) || !std::isfinite(pixelScale_))
        return;
    const double f = zoomAnchorX_ * pixelScale_ / x;
    double s = selectPos_ - (selectPos_ - startView_) * f / pixelScale_;
    double over = 0;
    if (s < minPos_) {
        over = minPos_ - s;
        s = minPos_;
    }
    double e = (endView_ - selectPos_) * f / pixelScale_ + selectPos_ + over;
    if (e > maxPos_) {
        if (over == 0)
            s -= e - maxPos_;
        e = maxPos_;
    }
    if (!std::isfinite(s) || !std::isfinite(e) || !(f > 0))
        return;
    SetViewRange(s, e);
    pixelScale_ = f;
    zoomAnchorX_ = x;
}

// ---- release

void TKZMScaleSlider3::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        release(x);
    dragMode_ = dmIdle;
    if (posChanged_ && OnPosChange)
        OnPosChange(senderControl_);
    posChanged_ = false;
    stopTimer();
    TspSkinCustomControl::MouseUp(button, shift, x, y);
}

void TKZMScaleSlider3::release(int x)
{
    const int e = dragMode_;
    dragMode_ = dmRelease;
    const bool edgeScrolling = timer_->Enabled() && !hintPending_;
    switch (e) {
    case dmThumb:
        SetCursor(crDefault);
        if (!edgeScrolling)
            SetSelectPos(PixelToPos(offset(x, grabOffset_), false));
        break;
    case dmMarker:
    case dmZoom: break;
    case dmFixedMarker:
        // A click on a fixed marker moves the cursor to it.
        if (const TKZMMarker3* marker = Markers.GetMarker(hitMarker_))
            SetSelectPos(marker->Value());
        break;
    default:
        if (!edgeScrolling)
            SetSelectPos(PixelToPos(x, false));
        break;
    }
    if (markerMoved_ >= 0 && OnMarkerPosChange)
        OnMarkerPosChange(senderControl_, hitMarker_);
    markerMoved_ = -1;
    SetMouseCapture(false);
    Invalidate();
}

// ---- timer

void TKZMScaleSlider3::startEdgeTimer(EdgeDirection direction)
{
    edgeDirection_ = direction;
    hintPending_ = false;
    timer_->OnTimer = [this](TObject*) { edgeTick(); };
    // Each call starts the period anew.
    timer_->SetEnabled(false);
    timer_->SetInterval(kEdgeInterval);
    timer_->SetEnabled(true);
}

void TKZMScaleSlider3::stopTimer()
{
    timer_->SetEnabled(false);
    hintPending_ = false;
}

void TKZMScaleSlider3::stopHintTimer()
{
    if (hintPending_)
        stopTimer();
}

// Beyond the edge the view moves by 4 % of its length for every 3 pixels of distance
// and the cursor follows the view's edge.
void TKZMScaleSlider3::edgeTick()
{
    const double a = std::max(std::trunc(0.04 * (endView_ - startView_)), 1.0);
    BeginUpdate();
    const long long b = ScreenToClient(Mouse->CursorPos()).x;
    if (edgeDirection_ == EdgeDirection::Left) {
        // A pointer still inside the ruler is no distance past the edge.
        const double d = b == 0 ? a : a * (std::max(-b, 0LL) / 3);
        Scrolling(-d);
        SetSelectPos(startView_);
    } else {
        const double d = b == Width() ? a : a * (std::max(b - Width(), 0LL) / 3);
        Scrolling(d);
        SetSelectPos(endView_);
    }
    EndUpdate();
}

void TKZMScaleSlider3::hintTick()
{
    stopTimer();
    Application->ActivateHint(Mouse->CursorPos());
}

// ---- clicks and messages

void TKZMScaleSlider3::Click()
{
    if (OnClick && Enabled())
        OnClick(senderControl_);
}

void TKZMScaleSlider3::doubleClick()
{
    if (OnDblClick && Enabled())
        OnDblClick(senderControl_);
}

void TKZMScaleSlider3::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND: {
        const TComponent* owner = Owner();
        const TComponentState state = owner ? owner->ComponentState() : TComponentState();
        if (!(state.Contains(csDesigning) || state.Contains(csLoading) || state.Contains(csUpdating) ||
              state.Contains(csInline))) {
            message.Result = 1;
            return;
        }
        break;
    }
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is no press for the ruler.
        doubleClick();
        return;
    case CM_MOUSELEAVE:
        // A marker's hint still waiting would show for whatever lies under the pointer.
        stopHintTimer();
        break;
    case CM_HINTSHOW:
        // The hint of a marker carries the marker for the hint window to draw.
        if (auto* info = reinterpret_cast<THintInfo*>(message.LParam); info && Markers.HintsEnabled) {
            TKZMMarker3* marker = Markers.GetMarker(hitMarker_);
            if (marker && !marker->Hint.empty())
                info->HintData = marker;
        }
        break;
    default: break;
    }
    TspSkinCustomControl::Dispatch(message);
}
