/*
 * Implements the time ruler's conversions between ruler units and client pixels, its setters for
 * range, view, cursor, limits, areas and look, the update bracket, the moving cursor and the skin
 * hooks. Changes to the range or view end in the same chain: changeArea reports through
 * OnChangeArea, viewRangeChanged raises OnViewRangeChange with SenderControl, and the control is
 * invalidated or repainted. Timeline queries go through parametr and command; without
 * OnGetParametr, parametr returns its value unchanged and command does nothing, so a ruler alone
 * still works. Skin changes and resizes drop the cached background and static-layer bitmaps so
 * painting rebuilds them.
 */
#include "controls/timeline/ScaleSlider.h"

#include "controls/timeline/TimelineSkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Regions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Two view lengths closer than this are the same length.
constexpr double kLengthTolerance = 0.0001;

// Setters compare ceilings: a change within the same whole unit is no change. A value
// that is not finite is no position and never a change.
bool ceilingDiffers(double next, double current)
{
    // Example: current 10.2 and next 10.9 both have ceiling 11, so there is no change; next 11.1
    // has ceiling 12, which is a change.
    return std::isfinite(next) && std::ceil(next) != std::ceil(current);
}

// NaN maps to INT_MIN. Out-of-range values, infinities included, are clamped before the cast, so
// the conversion never overflows.
int saturated(double v)
{
    if (std::isnan(v))
        return INT_MIN;
    return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

// Truncated, then one further from zero above an exact half (a half rounds toward zero).
int roundHalfTowardZero(double v)
{
    // Examples: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -2. For an infinity, v - n is NaN, so both
    // tests fail and saturated clamps the infinity.
    const double n = std::trunc(v);
    if (v - n > 0.5)
        return saturated(n + 1);
    if (v - n < -0.5)
        return saturated(n - 1);
    return saturated(n);
}

// Halves away from zero, as the window system's MulDiv rounds.
int roundHalfAway(double v) { return saturated(std::round(v)); }

void loadCursors(TCursor hand, TCursor closeHand, TCursor zoom)
{
    // The static initialiser runs once per process, on the first ruler built. Later calls do
    // nothing, even if they pass other cursor numbers.
    static const bool loaded = [=] {
        Screen->SetCursors(hand, LoadCursor(HInstance, "IDC_HAND"));
        Screen->SetCursors(closeHand, LoadCursor(HInstance, "IDC_CLOSEHAND"));
        Screen->SetCursors(zoom, LoadCursor(HInstance, "IDC_ZOOM"));
        return true;
    }();
    (void)loaded;
}

} // namespace

TKZMScaleSlider3::TKZMScaleSlider3(TComponent* owner) : TspSkinCustomControl(owner)
{
    SetParentFont(false);
    // A ruler alone is its own sender until a timeline calls SetSenderControl.
    senderControl_ = this;
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(kEdgeInterval);
    // The timer stays disabled here; it only fires once something enables it.
    timer_->OnTimer = [this](TObject*) { edgeTick(); };
    Markers.SetOnChange([this](TKZMMarker3* marker) { ChangeMarkerEvent(marker); });
    loadCursors(crRulerHand, crCloseHand, crZoom);
    SetControlStyle(TControlStyle() << csCaptureMouse << csDoubleClicks);
    SetTabStop(true);
    SetSkinDataName("KZMScaleSlider3");
    savedHint_ = Hint();
}

TKZMScaleSlider3::~TKZMScaleSlider3()
{
    Destroying();
    // Nothing may reach a timeline that is going away.
    senderControl_ = nullptr;
    // Clearing the links and the timer handler keeps any callback raised during teardown from
    // reaching the timeline or this half-destroyed ruler.
    OnGetParametr = nullptr;
    OnGetColor = nullptr;
    OnChangeArea = nullptr;
    OnChangeFullLine = nullptr;
    timer_->SetEnabled(false);
    timer_->OnTimer = nullptr;
    // The list passes this to every marker, so marker changes made later no longer call
    // ChangeMarkerEvent.
    Markers.SetOnChange(nullptr);
}

// ---- links to the timeline

double TKZMScaleSlider3::parametr(TKZMTLIntParam3 kind, double value) const
{
    // The callback's result is converted to double. Without the link, snapping and relayout
    // queries return their input unchanged.
    return OnGetParametr ? static_cast<double>(OnGetParametr(kind, value)) : value;
}

void TKZMScaleSlider3::command(int code) const
{
    // The code goes as the value of an ipCommand query, and the answer is ignored.
    if (OnGetParametr)
        OnGetParametr(ipCommand, code);
}

void TKZMScaleSlider3::changeArea(bool lengthChanged) const
{
    if (OnChangeArea)
        OnChangeArea(lengthChanged);
}

void TKZMScaleSlider3::viewRangeChanged()
{
    if (OnViewRangeChange)
        OnViewRangeChange(senderControl_);
}

void TKZMScaleSlider3::Notification(TComponent* component, TOperation operation)
{
    TspSkinCustomControl::Notification(component, operation);
    // If a removed sender was another control, the ruler falls back to itself. If the ruler itself
    // is the one being removed, the sender becomes null.
    if (operation == opRemove && component == senderControl_)
        senderControl_ = component == this ? nullptr : this;
}

void TKZMScaleSlider3::SetSenderControl(TControl* sender)
{
    // The ruler never registers a free notification with itself, so it never removes one from
    // itself either.
    if (senderControl_ && senderControl_ != this)
        senderControl_->RemoveFreeNotification(this);
    senderControl_ = sender;
    if (sender && sender != this)
        sender->FreeNotification(this);
}

// ---- conversions

int TKZMScaleSlider3::PosToPixel(double pos, bool clamp) const
{
    int pixel;
    // When the view is empty, positions are used directly as pixels.
    if (endView_ == startView_)
        pixel = saturated(std::trunc(pos));
    else
        // The real length of the view: a view shorter than one unit is still a view.
        pixel = roundHalfAway(std::trunc(pos - startView_) * Width() / (endView_ - startView_));
    return clamp ? std::clamp(pixel, 0, std::max(Width(), 0)) : pixel;
}

double TKZMScaleSlider3::PixelToPos(int pixel, bool clamp) const
{
    // With a zero width there is no scale, so the pixel value itself is returned.
    if (Width() == 0)
        return pixel;
    double pos = startView_ + pixel * (endView_ - startView_) / Width();
    if (clamp) {
        // MaxPos is tested first, so if MinPos exceeds MaxPos the result is MinPos.
        if (pos > maxPos_)
            pos = maxPos_;
        if (pos < minPos_)
            pos = minPos_;
    }
    return pos;
}

int TKZMScaleSlider3::dPosTodPixel(double length) const
{
    if (std::isnan(length))
        return 0;
    if (endView_ == startView_)
        return saturated(std::trunc(length));
    // Example: Width 900 and view length 9000. A length of 15 gives 1.5, which becomes 1 pixel; a
    // length of 16 gives 1.6, which becomes 2.
    return roundHalfTowardZero(Width() * length / (endView_ - startView_));
}

double TKZMScaleSlider3::dPixelTodPos(int pixels) const
{
    if (Width() == 0 || endView_ == startView_)
        return pixels;
    return pixels * (endView_ - startView_) / Width();
}

void TKZMScaleSlider3::CorrectSelect(double& a, double& b)
{
    if (a > b)
        std::swap(a, b);
}

// ---- range and view

void TKZMScaleSlider3::SetMinPos(double x)
{
    // The negated test also catches NaN.
    if (!(x >= 0) || !std::isfinite(x))
        x = 0;
    if (!ceilingDiffers(x, minPos_))
        return;
    minPos_ = x;
    if (x > startView_)
        startView_ = x;
    if (endView_ < minPos_)
        endView_ = maxPos_;
    changeArea(true);
    viewRangeChanged();
    Invalidate();
}

void TKZMScaleSlider3::SetMaxPos(double x)
{
    if (!(x >= 0) || !std::isfinite(x))
        x = 0;
    if (!ceilingDiffers(x, maxPos_))
        return;
    maxPos_ = x;
    if (x < endView_)
        endView_ = x;
    // A start left above the new maximum goes back to MinPos, so the view covers the range from
    // its lower end.
    if (startView_ > maxPos_)
        startView_ = minPos_;
    changeArea(true);
    viewRangeChanged();
    Invalidate();
}

void TKZMScaleSlider3::SetViewRange(double s, double e)
{
    if (std::isnan(s) || std::isnan(e))
        return;
    const double oldLength = endView_ - startView_;
    startView_ = s;
    endView_ = e;
    if (startView_ < minPos_)
        startView_ = minPos_;
    if (endView_ < minPos_)
        endView_ = minPos_;
    if (startView_ > maxPos_)
        startView_ = maxPos_;
    if (endView_ > maxPos_)
        endView_ = maxPos_;
    // This swap only runs once both ends are inside the range.
    if (startView_ > endView_)
        std::swap(startView_, endView_);
    // At least one unit long, even when that starts the view below MinPos.
    if (endView_ - 1 < startView_)
        startView_ = endView_ - 1;
    // The ruler repaints at once, before the timeline is told.
    Repaint();
    // A scroll keeps the length, so it reports false; the timeline can then skip work that depends
    // on the length.
    changeArea(std::abs(endView_ - startView_ - oldLength) > kLengthTolerance);
    // This is raised on every accepted call, even when the clamped view is unchanged.
    viewRangeChanged();
}

void TKZMScaleSlider3::SetStartView(double x)
{
    // A move within the same whole unit is ignored. Example: from 100.3 to 100.8 does nothing.
    if (ceilingDiffers(x, startView_))
        SetViewRange(x, endView_);
}

void TKZMScaleSlider3::SetEndView(double x)
{
    if (ceilingDiffers(x, endView_))
        SetViewRange(startView_, x);
}

void TKZMScaleSlider3::Scrolling(double delta)
{
    // The shift is cut to whole units and limited at both range ends, so the view length stays the
    // same. Example: view 8000..8900, MaxPos 9000, delta 250 gives a shift of 100 and a view of
    // 8100..9000.
    double a = std::trunc(delta);
    if (endView_ + a > maxPos_)
        a = std::trunc(maxPos_ - endView_);
    if (startView_ + a < minPos_)
        a = std::trunc(minPos_ - startView_);
    SetViewRange(startView_ + a, endView_ + a);
}

void TKZMScaleSlider3::Zoomed(int type)
{
    const double length = endView_ - startView_;
    switch (type) {
    case 0: {
        // Example: length 9000 with the cursor at 3000 gives q = 2250 and a view of 750..5250.
        // Views shorter than 4 units give q = 0.
        const double q = std::abs(std::trunc(0.25 * length));
        if (q != 0)
            SetViewRange(selectPos_ - q, selectPos_ + q);
        else
            SetViewRange(selectPos_, selectPos_ + 1);
        break;
    }
    case 1: {
        // Example: view 1000..2000 becomes 500..2500, then SetViewRange clamps it to the range.
        const double h = std::max(std::trunc(0.5 * length), 1.0);
        SetViewRange(startView_ - h, endView_ + h);
        break;
    }
    case 2: SetViewRange(minPos_, maxPos_); break;
    default: break;
    }
}

// ---- cursor

void TKZMScaleSlider3::SetSelectPos(double v)
{
    if (!ceilingDiffers(v, selectPos_) || v < minPos_ || v > maxPos_)
        return;
    bool accept = true;
    // A limit is active only when it is 0 or more; the lower limit is applied last, so it wins.
    if (maxCursorPos_ >= 0 && v > maxCursorPos_)
        v = maxCursorPos_;
    if (minCursorPos_ >= 0 && v < minCursorPos_)
        v = minCursorPos_;
    // Only the user's own moves snap; positions set by code stay as given.
    if (OnGetParametr && (dragMode_ == dmThumb || dragMode_ == dmRelease))
        v = parametr(ipSnap, v);
    // The test is repeated because clamping or snapping may bring the value back into the current
    // whole unit.
    if (!ceilingDiffers(v, selectPos_))
        return;
    // The handler may change v or refuse the move, and it is only asked while the thumb is
    // dragged.
    if (dragMode_ == dmThumb && OnPosChanging)
        OnPosChanging(this, v, accept);
    // A handler's answer that is no number is a refusal.
    if (!accept || !std::isfinite(v))
        return;
    posChanged_ = true;
    selectPos_ = v;
    // The line update is requested only when the ruler is attached to a timeline, which has both
    // links set.
    if (OnChangeFullLine && OnGetParametr)
        OnChangeFullLine(true);
    Invalidate();
}

void TKZMScaleSlider3::SetMaxCursorPos(double x)
{
    if (!ceilingDiffers(x, maxCursorPos_))
        return;
    maxCursorPos_ = x;
    // A limit of 0 or less does not move the cursor here.
    if (x > 0 && x < selectPos_)
        SetSelectPos(x);
    // The timeline is told on every new limit, even if the cursor stays where it is.
    changeArea(true);
    Invalidate();
}

void TKZMScaleSlider3::SetMinCursorPos(double x)
{
    if (!ceilingDiffers(x, minCursorPos_))
        return;
    minCursorPos_ = x;
    if (x > 0 && x > selectPos_)
        SetSelectPos(x);
    changeArea(true);
    Invalidate();
}

// ---- areas and look

void TKZMScaleSlider3::SetCriticalPos(double x)
{
    if (!ceilingDiffers(x, criticalPos_))
        return;
    criticalPos_ = x;
    Invalidate();
}

void TKZMScaleSlider3::SetSmallAreaSize(double x)
{
    // An area larger than the critical position is refused; a value of -1 on either side skips
    // this check.
    if (x != -1 && criticalPos_ != -1 && x > criticalPos_)
        return;
    if (!ceilingDiffers(x, smallAreaSize_))
        return;
    smallAreaSize_ = x;
    Invalidate();
}

void TKZMScaleSlider3::SetBigAreaSize(double x)
{
    if (!ceilingDiffers(x, bigAreaSize_))
        return;
    bigAreaSize_ = x;
    Invalidate();
}

void TKZMScaleSlider3::SetShowThumb(bool show)
{
    if (show == showThumb_)
        return;
    showThumb_ = show;
    Invalidate();
}

void TKZMScaleSlider3::SetMainScaleTicks(bool top)
{
    if (top == mainScaleTicks_)
        return;
    mainScaleTicks_ = top;
    Invalidate();
}

void TKZMScaleSlider3::SetThumbType(TKZMMTThumbType type)
{
    if (type == thumbType_)
        return;
    thumbType_ = type;
    Invalidate();
}

void TKZMScaleSlider3::SetStringAddition(const std::string& text)
{
    if (text == stringAddition_)
        return;
    stringAddition_ = text;
    Invalidate();
}

void TKZMScaleSlider3::SetScaleType(int type)
{
    type = std::max(type, 0);
    if (type == scaleType_)
        return;
    scaleType_ = type;
    Invalidate();
}

void TKZMScaleSlider3::SetCursorStyle(int style)
{
    if (style == cursorStyle_)
        return;
    cursorStyle_ = style;
    // The timeline is told, so the cursor lines it draws can change their look too.
    command(ccCursorLook);
    Invalidate();
}

void TKZMScaleSlider3::SetEnabled(bool enabled)
{
    if (enabled == Enabled())
        return;
    TspSkinCustomControl::SetEnabled(enabled);
    Invalidate();
    command(ccCursorLook);
}

void TKZMScaleSlider3::SetFont(const TFont* font)
{
    TspSkinCustomControl::SetFont(font);
    // The answer to the relayout query is ignored.
    parametr(ipRelayout, 0);
}

void TKZMScaleSlider3::SetStyle(TKZMBorderStyle style)
{
    if (style == style_)
        return;
    style_ = style;
    applyRegion();
    Invalidate();
}

// The rounded window of sFlatRoundRect, set only when the window exists; a resize keeps
// the region it had.
void TKZMScaleSlider3::applyRegion()
{
    if (!HandleAllocated())
        return;
    // Width + 1 and Height + 1 cover the last pixel column and row. A null region removes any
    // earlier rounding from the window.
    HRGN region = style_ == sFlatRoundRect ? CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5) : nullptr;
    SetWindowRgn(Handle(), region, true);
}

int TKZMScaleSlider3::CalcMinHeight()
{
    // The absolute value is used because a font height may be given as a negative number; the
    // height is never below 24.
    minHeight_ = std::max(std::abs(Font()->Height()), 24);
    return minHeight_;
}

// ---- update bracket and moving cursor

void TKZMScaleSlider3::BeginUpdate()
{
    // Only the outermost call takes the snapshot, and only when none is held; nested calls only
    // count and send the command.
    if (updateCount_++ == 0 && !snapshot_) {
        auto picture = std::make_unique<TBitmap>();
        PaintToBitmap(picture.get());
        snapshot_ = std::move(picture);
    }
    command(ccBeginUpdate);
}

void TKZMScaleSlider3::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (updateCount_ < 1)
        return;
    if (updateCount_-- == 1 && snapshot_) {
        snapshot_.reset();
        // Dropping the frozen picture needs a new paint to show the live state.
        Invalidate();
    }
    command(ccEndUpdate);
}

void TKZMScaleSlider3::BeginMoveCursor()
{
    movingCursor_ = true;
    // The ruler's own drag cursors are not kept while playback runs.
    if (Cursor() != crDefault)
        SetCursor(crDefault);
    command(ccBeginMoveCursor);
}

void TKZMScaleSlider3::EndMoveCursor()
{
    movingCursor_ = false;
    // The last moving-cursor line is painted away before the timeline is told.
    Repaint();
    command(ccEndMoveCursor);
}

void TKZMScaleSlider3::DrawMoveCursor(double x)
{
    if (!std::isfinite(x))
        return;
    if (x > endView_) {
        // One page forward, or the last page of the range.
        const double n = std::trunc(endView_ - startView_);
        // This pages at most one view per call, and only forward. Example: view 1000..2000 with x
        // = 2050 gives 2000..3000. When the view already ends at MaxPos, it stays where it is.
        if (startView_ + n >= maxPos_)
            SetViewRange(maxPos_ - n, maxPos_);
        else
            SetViewRange(endView_, endView_ + n);
    }
    moveCursorPos_ = x;
    command(ccMoveCursor);
    if (Visible())
        Repaint();
}

// ---- markers

void TKZMScaleSlider3::ChangeMarkerEvent(TKZMMarker3* marker)
{
    // A null marker means the whole list changed. A full-draw marker also crosses the rows, so
    // they must redraw their lines.
    if ((!marker || marker->FullDraw()) && OnChangeFullLine)
        OnChangeFullLine(true);
    Invalidate();
}

void TKZMScaleSlider3::MarkerChange()
{
    if (OnChangeFullLine)
        OnChangeFullLine(true);
    // Unlike ChangeMarkerEvent, this always asks for the lines and paints at once.
    Repaint();
}

// ---- skin

const TKZMScaleSliderSkinData3* TKZMScaleSlider3::ScaleEntry() const
{
    const auto* entry = dynamic_cast<const TKZMScaleSliderSkinData3*>(SkinEntry());
    const TBitmap* picture = EntryPicture();
    if (!entry || !picture)
        return nullptr;
    const TRect& r = entry->SkinRect;
    // A skin rectangle that leaves the picture gives the plain look.
    if (r.IsEmpty() || r.left < 0 || r.top < 0 || r.right > picture->Width() || r.bottom > picture->Height())
        return nullptr;
    return entry;
}

bool TKZMScaleSlider3::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // Only this ruler's own skin data type can be attached.
    return dynamic_cast<const TKZMScaleSliderSkinData3*>(entry) != nullptr;
}

void TKZMScaleSlider3::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // The cached bitmaps hold pictures from the old skin, so they are thrown away.
    skinBackground_.reset();
    staticLayers_.reset();
}

void TKZMScaleSlider3::Resize()
{
    skinBackground_.reset();
    staticLayers_.reset();
    CalcMinHeight();
    // A new width changes the mapping of units to pixels, so the timeline must lay out its area
    // again.
    changeArea(true);
    TspSkinCustomControl::Resize();
}
