/*
 * Implements a skinned timeline bar with a value thumb, trim selections whose start, end, fade-in
 * and fade-out edges can be dragged, markers, and an optional zoom mode in which a lower view band
 * shows the startView_..endView_ part of the range. UpdateLayout caches the bands, track, thumb
 * and marker rows and the zoom area, and property, skin and size changes rerun it. ValueToPixel
 * and PixelToValue map values on the track linearly or along a power curve. Mouse handling runs
 * press (a PartAt hit test stored in dragPart_, whose sign tells the band), then drag or hover on
 * each move, then release, which fires the end events and may jump the thumb.
 */
#include "app/preview/MultyTrim.h"

#include "controls/timeline/TrimBarSkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// How far from a marker or a zoom-area end the pointer still reaches it, in pixels.
constexpr int kMouseTolerance = 10;
// Selection edge widths without a skin entry: inside the selection and outside it.
constexpr int kInnerEdgeWidth = 10;
constexpr int kOuterEdgeWidth = 1;

// The program's cursors in the screen's cursor table.
constexpr TCursor crTrimHand = 15;
// Indices under which loadCursors registers its cursors; crHandPoint and crDefault are the
// framework's own.
constexpr TCursor crMoveRight = 23;
constexpr TCursor crMoveLeft = 24;
constexpr TCursor crCloseHand = 26;
constexpr TCursor crMoveLeftBound = 27;
constexpr TCursor crMoveRightBound = 28;

void loadCursors()
{
    // The function-local static makes the loading run once per process however many controls are
    // made, and C++ runs that initialisation once even across threads.
    static const bool loaded = [] {
        const std::pair<TCursor, const char*> cursors[] = {
            {15, "IDC_HAND"},      {22, "IDC_MOVEV"},  {23, "IDC_MOVER"},  {24, "IDC_MOVEL"}, {25, "IDC_MOVEH"},
            {26, "IDC_CLOSEHAND"}, {27, "IDC_MOVELB"}, {28, "IDC_MOVERB"}, {29, "IDC_MOVE"},  {30, "IDC_MOVE2"}};
        // Each resource cursor goes into the screen's table under its index, where SetCursor finds
        // it.
        for (const auto& [index, name] : cursors)
            Screen->SetCursors(index, LoadCursor(HInstance, name));
        return true;
    }();
    (void)loaded;
}

// A computed pixel or value as an integer: truncated, then one further from zero when the
// fraction is more than one half (exactly one half stays truncated). Results beyond int's
// range saturate; a position that is no number gives 0.
int roundHalfDown(double p)
{
    if (std::isnan(p))
        return 0;
    // Clamped before truncating so the conversion at the end stays defined for huge values.
    p = std::clamp(p, double(INT_MIN), double(INT_MAX));
    double n = std::trunc(p);
    // Examples: 2.5 gives 2, 2.6 gives 3, -2.5 gives -2 and -2.7 gives -3.
    if (p - n > 0.5)
        n += 1;
    else if (p - n < -0.5)
        n -= 1;
    return static_cast<int>(std::clamp(n, double(INT_MIN), double(INT_MAX)));
}

// Above hi gives hi, then below lo gives lo (so lo wins for a reversed range).
int limitTo(int v, int lo, int hi)
{
    // Example: lo 10, hi 5, v 7 gives 5 here, then 10 below.
    if (v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    return v;
}

// Pixels of values far off the track are kept this far out at most, so that sums and
// differences of pixels stay inside int.
constexpr int kFarPixel = 1 << 28;

int saturatedStep(int v, int step)
{
    // The sum is formed in long long, so INT_MAX plus one stays INT_MAX.
    return static_cast<int>(
        std::clamp(static_cast<long long>(v) + step, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

} // namespace

TKZMMultyTrim::TKZMMultyTrim(TComponent* owner) : TspSkinCustomControl(owner)
{
    // Every change to the selections or markers repaints; insertions and deletions reach the
    // control's events with their index.
    Selections.OnChange = [this] { Invalidate(); };
    Selections.OnInserted = [this](int index) {
        if (OnInsertSelection)
            OnInsertSelection(this, index);
    };
    Selections.OnDeleted = [this](int index) {
        if (OnDeleteSelection)
            OnDeleteSelection(this, index);
    };
    Markers.OnChange = [this] { Invalidate(); };
    loadCursors();
    SetSkinDataName("KZMMultyTrim");
}

TKZMMultyTrim::~TKZMMultyTrim() = default;

// ---- properties

void TKZMMultyTrim::SetMinValue(int value)
{
    // The minimum is stored before SetValue runs, so SetValue limits against the new range and
    // fires OnChange if the value moved; the layout is rebuilt because the zoom area's pixels
    // depend on the range.
    minValue_ = value;
    if (value_ < value)
        SetValue(value);
    hoverValue_.reset();
    UpdateLayout();
}

void TKZMMultyTrim::SetMaxValue(int value)
{
    // SetValue clamps against the new maximum; the view ends are not re-clamped here.
    maxValue_ = value;
    if (value_ > value)
        SetValue(value);
    UpdateLayout();
}

void TKZMMultyTrim::SetValue(int value)
{
    // Example: range 0..100, SetValue(150) stores 100; a repeated value neither repaints nor fires
    // OnChange.
    value = limitTo(value, minValue_, maxValue_);
    if (value == value_)
        return;
    value_ = value;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TKZMMultyTrim::SetStartView(int value)
{
    // Setting the same value skips the layout pass.
    if (value != startView_)
        SetView(value, endView_);
}

void TKZMMultyTrim::SetEndView(int value)
{
    if (value != endView_)
        SetView(startView_, value);
}

void TKZMMultyTrim::SetView(int startView, int endView)
{
    // Each end is held within [minValue_, maxValue_] and a reversed pair is swapped. Example:
    // range 0..100, SetView(150, 20) gives 100 and 20, then startView_ 20 and endView_ 100.
    const auto inside = [this](int v) {
        if (v < minValue_)
            v = minValue_;
        return v > maxValue_ ? maxValue_ : v;
    };
    startView_ = inside(startView);
    endView_ = inside(endView);
    if (endView_ < startView_)
        std::swap(startView_, endView_);
    UpdateLayout();
}

void TKZMMultyTrim::SetShowZoom(bool showZoom)
{
    // ChangeSkinData recomputes the height, which grows by a track and a gap in zoom mode, before
    // the owner hears that the line count changed.
    showZoom_ = showZoom;
    ChangeSkinData();
    if (OnChangeLinesCount)
        OnChangeLinesCount(this);
}

void TKZMMultyTrim::SetLogariphmic(bool logariphmic)
{
    // Resize drops the cached background and rebuilds the layout, since pixel positions change
    // with the curve.
    if (logariphmic == logariphmic_)
        return;
    logariphmic_ = logariphmic;
    Resize();
}

void TKZMMultyTrim::SetPower(int power)
{
    power_ = power;
    UpdateLayout();
}

void TKZMMultyTrim::SetThumbType(TKZMMTThumbType thumbType)
{
    thumbType_ = thumbType;
    UpdateLayout();
}

void TKZMMultyTrim::SetSizeSelectBar(unsigned size)
{
    sizeSelectBar_ = size;
    UpdateLayout();
}

void TKZMMultyTrim::SetUseFade(bool useFade)
{
    useFade_ = useFade;
    Selections.SetUseFade(useFade);
    Invalidate();
}

void TKZMMultyTrim::SetShowThumb(bool showThumb)
{
    showThumb_ = showThumb;
    Invalidate();
}

void TKZMMultyTrim::SetShowBoundaryThumb(bool show)
{
    showBoundaryThumb_ = show;
    Invalidate();
}

void TKZMMultyTrim::SetAlphaBlend(bool alphaBlend)
{
    alphaBlend_ = alphaBlend;
    Invalidate();
}

void TKZMMultyTrim::SetAlphaBlendValue(int value)
{
    alphaBlendValue_ = std::clamp(value, 0, 255);
    Invalidate();
}

void TKZMMultyTrim::SetCanFocused(bool canFocused)
{
    canFocused_ = canFocused;
    SetTabStop(canFocused);
}

// ---- skin entry and layout

bool TKZMMultyTrim::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // Only entries of the trim's own skin type are taken, which TrimEntry's static_cast relies on.
    return dynamic_cast<const TKZMMultyTrimSkinData*>(entry) != nullptr;
}

const TKZMMultyTrimSkinData* TKZMMultyTrim::TrimEntry() const
{
    return static_cast<const TKZMMultyTrimSkinData*>(SkinEntry());
}

void TKZMMultyTrim::ChangeSkinData()
{
    // The base class takes up the new skin first; the cached background is dropped so the next
    // paint rebuilds it.
    TspSkinCustomControl::ChangeSkinData();
    dropBackground();
    if (const TKZMMultyTrimSkinData* entry = TrimEntry()) {
        // A horizontal bar is as high as its skin picture; in zoom mode the view band's
        // track is added below.
        const int height = showZoom_ ? entry->SkinRect.Height() + entry->TrackArea.Height() + entry->YBetweenScale
                                     : entry->SkinRect.Height();
        if (height > 0)
            SetHeight(height);
    }
    UpdateLayout();
}

void TKZMMultyTrim::Resize()
{
    dropBackground();
    UpdateLayout();
    TspSkinCustomControl::Resize();
}

void TKZMMultyTrim::dropBackground() { background_.reset(); }

bool TKZMMultyTrim::skinGeometry() const
{
    const TKZMMultyTrimSkinData* entry = TrimEntry();
    // Skin rows are used only at run time, with a non-empty skin whose entry has a small thumb
    // picture; otherwise UpdateLayout uses its plain thumb rows.
    return SkinData() && !SkinData()->Empty() && !ComponentState().Contains(csDesigning) && entry &&
           !entry->SmallButtonRect.IsEmpty();
}

int TKZMMultyTrim::ThumbWidth() const
{
    // ttCenter takes the large thumb picture and other types the small one; without a skin the
    // width follows the height, a sixth in zoom mode and a half otherwise.
    if (const TKZMMultyTrimSkinData* entry = TrimEntry())
        return (thumbType_ == ttCenter ? entry->ButtonRect : entry->SmallButtonRect).Width();
    return showZoom_ ? Height() / 6 : Height() / 2;
}

// An unsigned size above 65535 is held there so the result fits int.
int TKZMMultyTrim::selectBarHeight() const { return static_cast<int>(std::min(sizeSelectBar_, 0xFFFFu)); }

void TKZMMultyTrim::UpdateLayout()
{
    const TKZMMultyTrimSkinData* entry = TrimEntry();
    const int width = Width(), height = Height();
    // Without zoom the full band fills the control; in zoom mode it takes the top and the view
    // band the bottom (skin rows, or the top and bottom thirds).
    if (!showZoom_) {
        fullBand_ = {0, 0, width, height};
        viewBand_ = {};
    } else if (entry) {
        fullBand_ = {0, 0, width, entry->TrackArea.bottom};
        viewBand_ = {0, height - entry->SkinRect.Height() + entry->TrackArea.top, width, height};
    } else {
        fullBand_ = {0, 0, width, height / 3};
        viewBand_ = {0, height * 2 / 3, width, height};
    }

    if (entry) {
        const TRect& area = entry->TrackArea;
        // The track starts at the skin's track area and stretches with the control, leaving on the
        // right half of the skin picture's width that lies outside the track area.
        track_ = {area.left, area.top, width - (entry->SkinRect.Width() - area.Width()) / 2, area.bottom};
    } else {
        const int thumb = ThumbWidth(), bar = selectBarHeight();
        // The plain track is inset by half a thumb plus 2 pixels and centred vertically in the
        // full band. Example: width 400, full band 30 high, thumb 15, bar 6: track (9, 12, 391,
        // 18).
        track_ = {thumb / 2 + 2, (fullBand_.Height() - bar) / 2, width - thumb / 2 - 2, (fullBand_.Height() + bar) / 2};
    }

    const bool skinned = skinGeometry();
    // A top thumb is centred on the skin's YForThumb and a centre thumb on the track's middle row;
    // without skin geometry both span fixed rows of the full band.
    if (thumbType_ == ttTop) {
        thumbTop_ = skinned ? entry->YForThumb - entry->SmallButtonRect.Height() / 2 : 2;
        thumbBottom_ = skinned ? thumbTop_ + entry->SmallButtonRect.Height() : fullBand_.Height() / 2;
    } else {
        thumbBottom_ =
            skinned ? track_.top + track_.Height() / 2 + entry->ButtonRect.Height() / 2 : fullBand_.Height() - 2;
        thumbTop_ = skinned ? thumbBottom_ - entry->ButtonRect.Height() : 2;
    }

    if (entry && !entry->MarkerRect.IsEmpty()) {
        markerTop_ = entry->YForMarker - entry->MarkerRect.Height() / 2;
        markerBottom_ = markerTop_ + entry->MarkerRect.Height();
    } else {
        markerTop_ = track_.top;
        markerBottom_ = track_.bottom;
    }

    zoomArea_ = {};
    if (showZoom_) {
        const int bottom = entry ? fullBand_.bottom + entry->ZoomMoveRect.Height() : fullBand_.Height() * 4 / 3;
        // The zoom area spans the view's ends as absolute, unclamped full-band pixels, just below
        // the full band.
        zoomArea_ = {ValueToPixel(startView_, mtbFull, false, true), fullBand_.bottom,
                     ValueToPixel(endView_, mtbFull, false, true), bottom};
    }
    Invalidate();
}

// ---- mapping

void TKZMMultyTrim::bandRange(TKZMMTBand band, int& lo, int& hi) const
{
    lo = minValue_;
    hi = maxValue_;
    // An empty view falls back to the full range, so the view band maps like the full band until a
    // view is set.
    if (band == mtbView && startView_ != endView_) {
        lo = std::min(startView_, endView_);
        hi = std::max(startView_, endView_);
    }
}

int TKZMMultyTrim::ValueToPixel(int value, TKZMMTBand band, bool clamp, bool absolute) const
{
    int lo = 0, hi = 0;
    bandRange(band, lo, hi);
    // A range without extent, or one that ends at 0, has nothing to spread over the track.
    if (maxValue_ == 0 || lo == hi)
        return 0;
    if (clamp)
        value = limitTo(value, lo, hi);
    const double width = trackWidth();
    const double span = double(hi) - lo;
    double p = 0;
    // Power curve for positive values: f is the value's share of the range, and the pixel is
    // 1-(1-f)^power of the width when hi > 0, else f^power. Example: power 2, f 0.5 gives 0.75 of
    // the width.
    if (logariphmic_ && value > 0 && width > 1) {
        const double f = (double(value) - lo) / span;
        p = (hi > 0 ? 1 - std::pow(1 - f, power_) : std::pow(f, power_)) * width;
    } else {
        // Absolute gives the offset from lo, plus track_.left below; relative treats value as a
        // length. Example: range 0..1000, track 500 wide, value 250 lands 125 pixels from the
        // track start.
        p = (absolute ? double(value) - lo : double(value)) / span * width;
    }
    // Held to kFarPixel either way before track_.left is added.
    const int pixel = std::clamp(roundHalfDown(p), -kFarPixel, kFarPixel);
    return absolute ? pixel + track_.left : pixel;
}

int TKZMMultyTrim::PixelToValue(int x, int y, bool absolute) const
{
    // In zoom mode the lower half of the control belongs to the view band.
    const TKZMMTBand band = showZoom_ && y >= Height() / 2 ? mtbView : mtbFull;
    int lo = 0, hi = 0;
    bandRange(band, lo, hi);
    const double column = absolute ? double(x) - track_.left : double(x);
    if (Width() == 0)
        return roundHalfDown(column);
    if (maxValue_ == minValue_)
        return 0;
    // With the thumb as wide as the control the track has no room, and the middle of 0..maxValue_
    // is answered.
    if (ThumbWidth() == Width())
        return maxValue_ / 2;
    const int width = trackWidth();
    const double span = double(hi) - lo;
    double offset = 0;
    if (logariphmic_ && width > 1) {
        // The inverse of ValueToPixel's curve, with exponent 1/power; columns past the end give
        // the whole span and columns before the start 0. Example: power 2, hi > 0, a column three
        // quarters along: 1 - 0.25^0.5 = 0.5 of the span.
        if (column > width) {
            offset = span;
        } else if (column >= 0) {
            const double f = column / width;
            offset = (hi > 0 ? 1 - std::pow(1 - f, 1.0 / power_) : std::pow(f, 1.0 / power_)) * span;
        }
    } else if (width > 0) {
        // A track without width (a bar narrower than its thumb) has only its start.
        offset = column * span / width;
    }
    // Relative mode answers the offset alone, a length in values.
    return roundHalfDown(absolute ? lo + offset : offset);
}

// ---- hit test

int TKZMMultyTrim::PartAt(int x, int& y) const
{
    // y comes in as the row and, for a selection edge or marker, goes out as its index. Rows no
    // lower than the full band's or the markers' bottom count as the full band; other rows are
    // moved into full-band coordinates so the same rows test both bands, and the answer is negated
    // for the view band.
    const bool full = !showZoom_ || y <= fullBand_.bottom || y <= markerBottom_;
    const int row = full ? y : y - viewBand_.top + track_.top;
    const int sign = full ? 1 : -1;

    // The order of the tests settles overlaps: thumb, selection edges, markers, zoom handles, zoom
    // area.
    if (showThumb_ && thumbTop_ <= row && row <= thumbBottom_ &&
        std::abs(thumbPixel(full ? mtbFull : mtbView) - x) <= ThumbWidth() / 2)
        return sign * mtpThumb;

    if (track_.top <= row && row <= track_.bottom) {
        int index = 0;
        if (const int part = selectionPartAt(x, full, index)) {
            y = index;
            return sign * part;
        }
    }

    if (markerTop_ <= row && row <= markerBottom_) {
        for (int i = 0; i < Markers.GetCount(); ++i) {
            const TKZMMTMarker* marker = Markers.GetMarker(i);
            // The first marker within kMouseTolerance pixels is taken.
            if (std::abs(selectionPixel(marker->Value(), full) - x) <= kMouseTolerance) {
                y = i;
                return sign * (marker->Fixed() ? mtpFixedMarker : mtpMarker);
            }
        }
    }

    // Zoom handles are looked for only on the full band, and their answers stay positive.
    if (full && showZoom_)
        if (const int part = zoomHandleAt(x, y))
            return part;

    if (showZoom_ && MouseSupport && MoveZoomAreaByMouse && zoomArea_.Contains({x, y}))
        return mtpZoomArea;
    return mtpNone;
}

int TKZMMultyTrim::selectionPartAt(int x, bool full, int& index) const
{
    const TKZMMultyTrimSkinData* entry = TrimEntry();
    const int innerWidth = entry ? entry->InternalSelectionMouseInterval : kInnerEdgeWidth;
    const int outer = entry ? entry->ExternalSelectionMouseInterval : kOuterEdgeWidth;
    // Inside a narrow range the two edges share it.
    const auto inner = [innerWidth](int from, int to) {
        const long long width = static_cast<long long>(to) - from;
        // Example: inner width 10, edges at 100 and 114: 14 < 20, so each edge reaches 14/2 - 1 =
        // 6 pixels inward, leaving 107 to neither.
        return width < 2LL * innerWidth ? static_cast<int>(width / 2 - 1) : innerWidth;
    };
    // A selection's fade edges are tested before its start and end, and earlier selections before
    // later ones; locked edges are passed over.
    for (int i = 0; i < Selections.GetCount(); ++i) {
        const TKZMMTSelection* s = Selections.GetSelection(i);
        index = i;
        if (useFade_) {
            const int a = selectionPixel(s->FIN(), full), b = selectionPixel(s->FOUT(), full);
            const int in = inner(a, b);
            if (!s->LockFIN && a - outer <= x && x <= a + in)
                return mtpFadeIn;
            if (!s->LockFOUT && b - in <= x && x <= b + outer)
                return mtpFadeOut;
        }
        const int start = selectionPixel(s->SPos(), full), end = selectionPixel(s->EPos(), full);
        const int in = inner(start, end);
        if (!s->LockSPos && start - outer <= x && x <= start + in)
            return mtpStart;
        if (!s->LockEPos && end - in <= x && x <= end + outer)
            return mtpEnd;
    }
    return mtpNone;
}

int TKZMMultyTrim::zoomHandleAt(int x, int y) const
{
    // The pointer's value is held one step inside the range, and the values a tolerance to either
    // side are kept at least one apart from it, so a view end within (left, right] counts as near
    // even on a short track.
    int at = PixelToValue(x, y, true);
    if (at > maxValue_)
        at = saturatedStep(maxValue_, -1);
    else if (at < minValue_)
        at = saturatedStep(minValue_, 1);
    int left = PixelToValue(x - kMouseTolerance, y, true);
    if (left >= at)
        left = saturatedStep(at, -1);
    int right = PixelToValue(x + kMouseTolerance, y, true);
    if (right <= at)
        right = saturatedStep(at, 1);
    const auto near = [&](int v) { return v <= right && v > left; };

    bool startRow = false, endRow = false;
    if (const TKZMMultyTrimSkinData* entry = TrimEntry()) {
        // With a skin both handles sit on the row YForChangeZoomArea, each as tall as its picture.
        startRow = std::abs(y - entry->YForChangeZoomArea) <= entry->ZoomRectLeft.Height() / 2;
        endRow = std::abs(y - entry->YForChangeZoomArea) <= entry->ZoomRectRight.Height() / 2;
    } else {
        // The plain handles share the full band: the start takes its upper half.
        startRow = y <= fullBand_.Height() / 2;
        endRow = !startRow;
    }
    // The start handle is tested first, and only while the pointer's value lies below the view's
    // end.
    if (near(startView_) && at < endView_ && startRow)
        return mtpViewStart;
    if (near(endView_) && endRow)
        return mtpViewEnd;
    return mtpNone;
}

// ---- mouse

void TKZMMultyTrim::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only the left button with mouse support starts a gesture; pressValue_ is taken afterwards
    // and compared in MouseUp.
    if (MouseSupport && button == mbLeft)
        press(x, y);
    TspSkinCustomControl::MouseDown(button, shift, x, y);
    Invalidate();
    pressValue_ = value_;
}

void TKZMMultyTrim::press(int x, int y)
{
    int index = y;
    const int part = PartAt(x, index);
    // The sign of part goes into dragPart_, so drag knows which band the gesture began on.
    switch (std::abs(part)) {
    case mtpStart:
    case mtpEnd:
    case mtpFadeIn:
    case mtpFadeOut:
        dragPart_ = part;
        dragIndex_ = index;
        break;
    case mtpMarker:
        selectMarker(index);
        if (MoveMarkerByMouse) {
            dragPart_ = part;
            SetCursor(crCloseHand);
        } else {
            SetCursor(crHandPoint);
        }
        break;
    case mtpThumb:
        dragPart_ = part;
        // Distance of the pointer from the thumb, so dragging keeps the thumb under the grab point
        // instead of jumping it to the pointer.
        grabOffset_ = x - thumbPixel(part > 0 ? mtbFull : mtbView);
        thumbDrag_ = true;
        SetCursor(crCloseHand);
        if (OnStartDragButton)
            OnStartDragButton(this);
        break;
    case mtpZoomArea:
        if (MoveZoomAreaByMouse) {
            dragPart_ = part;
            grabOffset_ = x - zoomArea_.left;
            SetCursor(crCloseHand);
        }
        break;
    case mtpViewStart:
    case mtpViewEnd:
        if (MoveZoomAreaByMouse)
            dragPart_ = part;
        break;
    // A fixed marker is not dragged; recording it lets release jump to it.
    case mtpFixedMarker: dragPart_ = part; break;
    default: break;
    }
    if (canFocused_)
        SetFocus();
}

void TKZMMultyTrim::selectMarker(int index)
{
    if (index == selectedMarker_)
        return;
    selectedMarker_ = index;
    Invalidate();
    if (OnSelectMarker)
        OnSelectMarker(this, index);
}

void TKZMMultyTrim::MouseMove(TShiftState shift, int x, int y)
{
    hoverValue_.reset();
    // The hover readout is cleared on every move and set again only by hover over a selection
    // edge.
    if (dragPart_ != mtpNone && dragPart_ != mtpFixedMarker)
        drag(x);
    else if (MouseSupport)
        hover(x, y);
    Invalidate();
    TspSkinCustomControl::MouseMove(shift, x, y);
}

void TKZMMultyTrim::drag(int x)
{
    // The drag stays on the band where it began, and within that band's range.
    const bool full = dragPart_ > 0;
    // Row 1 or the last row steers PixelToValue to the full or the view band.
    const int row = full ? 1 : Height() - 1;
    const int lo = full ? minValue_ : startView_, hi = full ? maxValue_ : endView_;
    const int v = limitTo(PixelToValue(x, row, true), lo, hi);
    switch (std::abs(dragPart_)) {
    // The thumb follows the pointer less the grab offset; the other parts follow the pointer
    // itself.
    case mtpThumb: SetValue(limitTo(PixelToValue(x - grabOffset_, row, true), lo, hi)); break;
    case mtpStart:
    case mtpEnd:
    case mtpFadeIn:
    case mtpFadeOut: dragSelection(std::abs(dragPart_), v); break;
    case mtpMarker:
        if (MoveMarkerByMouse)
            dragMarker(v);
        break;
    case mtpViewStart:
    case mtpViewEnd:
        if (MoveZoomAreaByMouse) {
            if (dragPart_ == mtpViewStart)
                SetStartView(v);
            else
                SetEndView(v);
            moved_ = true;
        }
        break;
    case mtpZoomArea:
        if (MoveZoomAreaByMouse)
            dragZoomArea(x);
        break;
    default: break;
    }
}

bool TKZMMultyTrim::changingSelection(TKZMTLSelChanging type, int spos, int epos, int fin, int fout)
{
    // The handler may set accept to false to veto; without a handler every change goes through.
    bool accept = true;
    if (OnChangingSelection)
        OnChangingSelection(this, dragIndex_, type, spos, epos, fin, fout, accept);
    return accept;
}

void TKZMMultyTrim::dragSelection(int part, int v)
{
    TKZMMTSelection* s = Selections.GetSelection(dragIndex_);
    if (!s)
        return;
    // Neighbours bound the drag: the previous selection's end, the next one's start.
    const TKZMMTSelection* previous = Selections.GetSelection(dragIndex_ - 1);
    const TKZMMTSelection* next = Selections.GetSelection(dragIndex_ + 1);
    // The bounds take selections as ordered along the range: the previous one's end and the next
    // one's start.
    const int floor = previous ? previous->EPos() : minValue_;
    const int ceiling = next ? next->SPos() : maxValue_;
    bool accepted = false;
    switch (part) {
    case mtpFadeIn:
        v = std::max(v, floor);
        if (CheckSelectionLength)
            v = std::max(std::min(v, s->FOUT()), s->SPos());
        if (v == s->FIN())
            return;
        // moved_ is set before the range test and the veto, so even a rejected drag stops release
        // from jumping.
        moved_ = true;
        if (v < minValue_)
            return;
        accepted = changingSelection(tlscFadeIn, s->SPos(), s->EPos(), v, s->FOUT());
        if (accepted)
            s->SetFadeIn(v);
        break;
    case mtpFadeOut:
        v = std::min(v, ceiling);
        if (CheckSelectionLength)
            v = std::min(std::max(v, s->FIN()), s->EPos());
        if (v == s->FOUT())
            return;
        moved_ = true;
        if (v < minValue_)
            return;
        accepted = changingSelection(tlscFadeOut, s->SPos(), s->EPos(), s->FIN(), v);
        if (accepted)
            s->SetFadeOut(v);
        break;
    case mtpStart: {
        v = std::max(v, floor);
        if (CheckSelectionLength)
            v = std::min(v, useFade_ ? s->FOUT() : saturatedStep(s->EPos(), -1));
        if (v == s->SPos())
            return;
        moved_ = true;
        if (v < minValue_)
            return;
        // The fade-in part keeps its length.
        const int fade = s->FIN() - s->SPos();
        if (useFade_ && v + fade > s->FOUT())
            v = s->FOUT() - fade;
        accepted = changingSelection(tlscStart, v, s->EPos(), v + fade, s->FOUT());
        if (accepted) {
            s->SetFadeIn(v + fade);
            s->SetStart(v);
        }
        break;
    }
    case mtpEnd: {
        v = std::min(v, ceiling);
        if (CheckSelectionLength)
            v = std::max(v, useFade_ ? s->FIN() : saturatedStep(s->SPos(), 1));
        if (v == s->EPos())
            return;
        moved_ = true;
        if (v < minValue_)
            return;
        // The fade-out part keeps its length (fade <= 0).
        const int fade = s->FOUT() - s->EPos();
        if (useFade_ && v + fade < s->FIN())
            v = s->FIN() - fade;
        accepted = changingSelection(tlscEnd, s->SPos(), v, s->FIN(), v + fade);
        if (accepted) {
            s->SetFadeOut(v + fade);
            s->SetEnd(v);
        }
        break;
    }
    default: return;
    }
    // The thumb follows the dragged edge only once the handler accepted.
    if (accepted && MoveThumbIfMoveSelection)
        SetValue(v);
}

void TKZMMultyTrim::dragMarker(int v)
{
    TKZMMTMarker* marker = Markers.GetMarker(selectedMarker_);
    if (!marker)
        return;
    if (OnChangingMarker)
        OnChangingMarker(this, selectedMarker_, v);
    // markerMoved_ makes release fire OnChangeMarker.
    markerMoved_ = true;
    marker->SetValue(v);
    if (MoveThumbIfMoveMarker)
        SetValue(v);
    moved_ = true;
}

void TKZMMultyTrim::dragZoomArea(int x)
{
    const int width = zoomArea_.Width();
    const int left = x - grabOffset_;
    // When the area would leave the track it stays put and the grab offset is taken again, so it
    // resumes from the pointer without a jump once the pointer turns back.
    if (left < track_.left || left + width > track_.right) {
        // Held at the track's end: the grab point follows the pointer.
        grabOffset_ = x - zoomArea_.left;
        return;
    }
    zoomArea_.left = left;
    zoomArea_.right = left + width;
    // The ends are set straight from the new pixels on the full band, skipping SetView and
    // UpdateLayout, so zoomArea_ keeps the dragged pixels.
    startView_ = PixelToValue(zoomArea_.left, 1, true);
    endView_ = PixelToValue(zoomArea_.right, 1, true);
    moved_ = true;
    Invalidate();
}

void TKZMMultyTrim::hover(int x, int y)
{
    int index = y;
    const int part = PartAt(x, index);
    const int kind = std::abs(part);
    // The grab cursor marks what a press would drag.
    if (kind == mtpThumb || (kind == mtpZoomArea && MoveZoomAreaByMouse) || (kind == mtpMarker && MoveMarkerByMouse)) {
        SetCursor(crTrimHand);
        return;
    }
    if (kind == mtpMarker || kind == mtpFixedMarker) {
        SetCursor(crHandPoint);
        // A release here jumps to the fixed marker.
        if (kind == mtpFixedMarker)
            dragPart_ = mtpFixedMarker;
        return;
    }
    // Over a selection edge hoverValue_ takes that edge's value and the cursor shows the edge's
    // kind.
    if (const TKZMMTSelection* s = kind >= mtpStart && kind <= mtpFadeOut ? Selections.GetSelection(index) : nullptr) {
        switch (kind) {
        case mtpStart:
            hoverValue_ = s->SPos();
            SetCursor(crMoveLeftBound);
            return;
        case mtpEnd:
            hoverValue_ = s->EPos();
            SetCursor(crMoveRightBound);
            return;
        case mtpFadeIn:
            hoverValue_ = s->FIN();
            SetCursor(crMoveRight);
            return;
        default:
            hoverValue_ = s->FOUT();
            SetCursor(crMoveLeft);
            return;
        }
    }
    // Compares the signed part; zoom handles are only answered positive.
    if ((part == mtpViewStart || part == mtpViewEnd) && MoveZoomAreaByMouse) {
        SetCursor(part == mtpViewStart ? crMoveLeftBound : crMoveRightBound);
        return;
    }
    SetCursor(crDefault);
    // Leaving a fixed marker drops the pending jump.
    if (dragPart_ == mtpFixedMarker)
        dragPart_ = mtpNone;
}

void TKZMMultyTrim::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        release(x, y);
    TspSkinCustomControl::MouseUp(button, shift, x, y);
    Invalidate();
    // Fires once per gesture, only when the value ended up different from the one at the press.
    if (value_ != pressValue_ && OnEndChangingValue)
        OnEndChangingValue(this);
}

void TKZMMultyTrim::release(int x, int y)
{
    const int kind = std::abs(dragPart_);
    // dragPart_, thumbDrag_ and grabOffset_ are cleared before any handler below runs.
    dragPart_ = mtpNone;
    thumbDrag_ = false;
    grabOffset_ = 0;
    // Ending a thumb drag reports OnLastChange; every other release goes through the jump and end
    // events.
    if (kind == mtpThumb && MouseSupport) {
        if (OnLastChange)
            OnLastChange(this);
    } else {
        // A click without a drag moves the thumb to what was clicked.
        if (MouseSupport && JumpWhenClick && kind != mtpZoomArea && !moved_)
            jump(kind, x, y);
        if (kind >= mtpStart && kind <= mtpFadeOut && OnChangeSelection)
            OnChangeSelection(this, dragIndex_);
        if (kind == mtpMarker && markerMoved_ && OnChangeMarker)
            OnChangeMarker(this, selectedMarker_);
        // dragIndex_ is reset only here, after OnChangeSelection has read it.
        dragIndex_ = 0;
        markerMoved_ = false;
    }
    moved_ = false;
}

void TKZMMultyTrim::jump(int kind, int x, int y)
{
    const bool edge = kind >= mtpStart && kind <= mtpFadeOut;
    if (const TKZMMTSelection* s = edge ? Selections.GetSelection(dragIndex_) : nullptr) {
        // Indexed by kind - mtpStart, which needs the edge kinds in the order start, end, fade-in,
        // fade-out.
        const int targets[] = {s->SPos(), s->EPos(), s->FIN(), s->FOUT()};
        SetValue(targets[kind - mtpStart]);
        return;
    }
    if (kind == mtpMarker && MoveMarkerByMouse) {
        if (const TKZMMTMarker* marker = Markers.GetMarker(selectedMarker_)) {
            SetValue(marker->Value());
            return;
        }
    } else if (kind == mtpMarker || kind == mtpFixedMarker) {
        // Without marker moving, the release point is hit-tested again, and a marker under it,
        // fixed or not, gives the value.
        int index = y;
        const int part = std::abs(PartAt(x, index));
        const TKZMMTMarker* marker = part == mtpMarker || part == mtpFixedMarker ? Markers.GetMarker(index) : nullptr;
        if (marker) {
            SetValue(marker->Value());
            return;
        }
    }
    // Otherwise the thumb goes to the value under the release point.
    SetValue(PixelToValue(x, y, true));
}

bool TKZMMultyTrim::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The wheel belongs to the control only while it can take focus and has it; otherwise the base
    // class handles it.
    if (!canFocused_ || !Focused())
        return TspSkinCustomControl::DoMouseWheel(shift, wheelDelta, mousePos);
    // A positive delta steps the value down by one and a negative one up by one, saturating at
    // int's limits.
    SetValue(saturatedStep(value_, wheelDelta > 0 ? -1 : 1));
    if (OnLastChange)
        OnLastChange(this);
    return true;
}

void TKZMMultyTrim::DoExit()
{
    Invalidate();
    TspSkinCustomControl::DoExit();
}

void TKZMMultyTrim::Dispatch(TMessage& message)
{
    // When the pointer leaves, the hover readout and the cursor are reset.
    if (message.Msg == CM_MOUSELEAVE) {
        hoverValue_.reset();
        SetCursor(crDefault);
        Invalidate();
    }
    TspSkinCustomControl::Dispatch(message);
}
