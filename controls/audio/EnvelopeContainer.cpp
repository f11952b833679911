/*
 * Keeps an editable envelope curve over an audio visualisation, with its points held in the spline
 * object spline_. It converts x and y between spline units, scale values and pixels, draws the
 * curve and its points, and lets the mouse pick, drag, add and delete single points or two-point
 * segments. When envelopeWidth_ is 1 or more, the spline stores x in 0..envelopeWidth_, so reads
 * go through FromEnvelopeValue and writes through ToEnvelopeValue. MouseDown sets mode_ and
 * active_ through HitTest, MouseMove drags while mode_ is nonzero, and MouseUp reports the final
 * point and clears mode_. Changes end in ChangeInternalArea, whose reason code picks any extra
 * work and whether to repaint at once.
 */
#include "controls/audio/EnvelopeContainer.h"
#include "controls/audio/private/AlphaColor.h"

#include "controls/audio/AudioDisplaySkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/Messages.h"

#include <algorithm>
#include <cmath>

namespace {

// The pixel distance within which a point or the curve counts as hit. It is also the overshoot
// past the area that deletes a dragged middle point.
constexpr int kTolerance = 20;

bool near(double a, double b) { return std::abs(a - b) < kTolerance; }

int roundToInt(double value)
{
    // NaN is the only value unequal to itself and maps to 0. Clamping to ±1e9 keeps the later cast
    // inside int range.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9)));
}

int truncToInt(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(value, -1e9, 1e9)));
}

} // namespace

TKZMEnvelopeContainer::TKZMEnvelopeContainer(TComponent* owner) : TBaseAudioVisualization(owner)
{
    // A failed creation leaves spline_ null, and most methods then do nothing.
    if (FAILED(KZMCreateInstance("CKZMSplineBuild", spline_)))
        spline_ = nullptr;
    if (spline_) {
        // The curve starts as a flat line at 0 between two end points at the scale's limits.
        spline_->SetAdditionalParam("LogScale", KZMVariant::fromBool(ScaleXLogarithmic()));
        spline_->AddPoint(MinScaleXValue(), 0.0, envelopeType_, nullptr);
        spline_->AddPoint(MaxScaleXValue(), 0.0, envelopeType_, nullptr);
    }
}

TKZMEnvelopeContainer::~TKZMEnvelopeContainer() = default;

// ---- properties

void TKZMEnvelopeContainer::SetEnvelopeType(std::int32_t type)
{
    // A type is kept only if the spline accepts it; without a spline any type is stored.
    if (spline_ && FAILED(spline_->SetCurveType(type)))
        return;
    envelopeType_ = type;
    ChangeInternalArea(2);
}

void TKZMEnvelopeContainer::SetEnvelopeVisible(bool visible)
{
    if (visible == envelopeVisible_)
        return;
    envelopeVisible_ = visible;
    ChangeInternalArea(2);
}

void TKZMEnvelopeContainer::SetSymmetricEnvelope(bool symmetric)
{
    if (symmetric == symmetricEnvelope_)
        return;
    symmetricEnvelope_ = symmetric;
    Layout();
}

void TKZMEnvelopeContainer::SetEnvelopeValueRange(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    // An inverted range is repaired by moving min just below max, so (5, 2) becomes (1, 2).
    if (min > max)
        min = max - 1;
    minEnvelope_ = min;
    maxEnvelope_ = max;
    // Reason 3 also pins the points into the new range when the width is below 1.
    ChangeInternalArea(3);
}

void TKZMEnvelopeContainer::SetEnvelopeWidth(int width)
{
    if (width == envelopeWidth_)
        return;
    struct P {
        double x, y;
    };
    // Points are read as scale values under the old width and re-added under the new one, so they
    // keep their places on the scale while their stored x changes. For example, on a scale of
    // 0..1000, changing the width from 100 to 10 turns a stored 50 (scale value 500) into 5.
    std::vector<P> points;
    for (int i = 0; i < GetPointCount(); ++i) {
        double x = 0, y = 0;
        if (readPoint(i, x, y))
            points.push_back({FromEnvelopeValue(x), y});
    }
    envelopeWidth_ = width;
    if (spline_) {
        spline_->Reset(0);
        for (const P& p : points)
            spline_->AddPoint(ToEnvelopeValue(p.x), p.y, envelopeType_, nullptr);
    }
    ChangeInternalArea(2);
}

// ---- values

double TKZMEnvelopeContainer::ToEnvelopeValue(double x) const
{
    if (envelopeWidth_ < 1)
        return x;
    // A linear map of the scale onto 0..envelopeWidth_. With a scale of 0..2000 and a width of
    // 100, the value 500 maps to 25.
    return envelopeWidth_ * (x - MinScaleXValue()) / (MaxScaleXValue() - MinScaleXValue());
}

double TKZMEnvelopeContainer::FromEnvelopeValue(double x) const
{
    if (envelopeWidth_ < 1)
        return x;
    return MinScaleXValue() + x * (MaxScaleXValue() - MinScaleXValue()) / envelopeWidth_;
}

double TKZMEnvelopeContainer::InternalToExternalYValue(double y)
{
    // In style 2, y is read as a linear gain and answered in decibels: 0.5 gives about −6.02. A y
    // of zero or below falls through to the linear map.
    if (ScaleYStyle() == 2 && y > 0)
        return 20 * std::log10(y);
    // Shifts y by minEnvelope_ and rescales the envelope range to the scale range, without adding
    // MinScaleYValue back.
    return (y - minEnvelope_) * (MaxScaleYValue() - MinScaleYValue()) / (maxEnvelope_ - minEnvelope_);
}

double TKZMEnvelopeContainer::ExternalToInternalYValue(double y)
{
    // The inverse of the decibel branch, 10^(y/20): −6.02 gives about 0.5.
    if (ScaleYStyle() == 2)
        return std::pow(10.0, 0.05 * y);
    return (y - MinScaleYValue()) * (maxEnvelope_ - minEnvelope_) / (MaxScaleYValue() - MinScaleYValue());
}

double TKZMEnvelopeContainer::XPixelToValue(double pixel) const
{
    const TRect area = ValueArea();
    const double w = area.right - area.left;
    const double min = MinScaleXValue(), max = MaxScaleXValue();
    if (w < 1)
        return min;
    // A logarithmic scale interpolates the exponent. With min 10 and max 1000, a pixel halfway
    // across gives 10·100^0.5 = 100. An area narrower than one pixel maps every pixel to min.
    if (ScaleXLogarithmic() && max > min && min > 0 && w > 1)
        return min * std::pow(max / min, (pixel - area.left) / w);
    return min + (max - min) * (pixel - area.left) / w;
}

int TKZMEnvelopeContainer::XValueToPixel(double x) const
{
    const TRect area = ValueArea();
    const double w = area.right - area.left;
    const double min = MinScaleXValue(), max = MaxScaleXValue();
    if (ScaleXLogarithmic()) {
        if (x <= 0 || max <= min || min <= 0 || w <= 1)
            return area.left;
        // The inverse of the logarithmic branch above. Values that cannot go through a log map to
        // the left edge.
        return roundToInt(area.left + w / std::log(max / min) * std::log(x / min));
    }
    // Fractions count: 0.5 of 0..2 lies at the quarter column.
    return roundToInt(area.left + w * (x - min) / (max - min));
}

double TKZMEnvelopeContainer::YPixelToValue(double pixel) const
{
    const double top = ValueArea().top;
    // The bottom is GetMaxMoveY, which is the middle row in symmetric mode, so that the upper half
    // alone spans the value range.
    const double bottom = GetMaxMoveY();
    const double h = bottom - top;
    if (h < 1)
        return pixel - top;
    // share is 0 at the bottom row and 1 at the top row.
    const double share = (bottom - pixel) / h;
    // The exact inverse of YValueToPixel, square root included.
    if (ScaleYStyle() == 2)
        return minEnvelope_ + (share > 0 ? share * share : 0.0);
    return minEnvelope_ + (maxEnvelope_ - minEnvelope_) * share;
}

double TKZMEnvelopeContainer::YValueToPixel(double value) const
{
    const double bottom = GetMaxMoveY();
    const double h = bottom - ValueArea().top;
    const double v = value - minEnvelope_;
    const double row =
        ScaleYStyle() == 2 && v > 0 ? bottom - std::sqrt(v) * h : bottom - v * h / (maxEnvelope_ - minEnvelope_);
    // Rows come back as fractions rounded to 0.01; callers truncate them when they need a whole
    // pixel.
    return std::round(std::clamp(row, -1e9, 1e9) * 100) / 100;
}

int TKZMEnvelopeContainer::GetMaxMoveY() const
{
    const TRect area = ValueArea();
    // In symmetric mode only the upper half holds values; the lower half mirrors it.
    return symmetricEnvelope_ ? area.top + (area.bottom - area.top) / 2 : area.bottom;
}

int TKZMEnvelopeContainer::middleRow() const { return (ValueArea().top + ValueArea().bottom) / 2; }

// Reflects a row about the area's centre: with top 10 and bottom 110, row 30 becomes 90.
int TKZMEnvelopeContainer::mirrored(int row) const { return ValueArea().top + ValueArea().bottom - row; }

// ---- points

bool TKZMEnvelopeContainer::readPoint(int index, double& x, double& y) const
{
    std::int32_t type = 0;
    return spline_ && SUCCEEDED(spline_->GetPointByIndex(index, &x, &y, &type));
}

int TKZMEnvelopeContainer::GetPointCount() const
{
    std::int32_t count = 0;
    // The count stays 0 when there is no spline.
    if (spline_)
        spline_->GetPointsCount(&count);
    return count;
}

double TKZMEnvelopeContainer::GetPointXValue(int index, bool isInternal)
{
    double x = 0, y = 0;
    // A point that cannot be read answers the scale minimum.
    if (!readPoint(index, x, y))
        return MinScaleXValue();
    x = FromEnvelopeValue(x);
    return isInternal ? x : InternalToExternalXValue(x);
}

double TKZMEnvelopeContainer::GetPointYValue(int index, bool isInternal)
{
    double x = 0, y = 0;
    if (!readPoint(index, x, y))
        return minEnvelope_;
    return isInternal ? y : InternalToExternalYValue(y);
}

void TKZMEnvelopeContainer::SetPointXValue(int index, double x, bool isInternal)
{
    // Re-reads y in the same units as the new x, so that SetPoint converts both the same way.
    SetPoint(index, x, GetPointYValue(index, isInternal), isInternal);
}

void TKZMEnvelopeContainer::SetPointYValue(int index, double y, bool isInternal)
{
    SetPoint(index, GetPointXValue(index, isInternal), y, isInternal);
}

void TKZMEnvelopeContainer::SetPoint(int index, double x, double y, bool isInternal)
{
    if (!isInternal) {
        x = ExternalToInternalXValue(x);
        y = ExternalToInternalYValue(y);
    }
    if (spline_ && SUCCEEDED(spline_->ChangePointByIndex(index, ToEnvelopeValue(x), y, envelopeType_)))
        ChangeInternalArea(4);
}

void TKZMEnvelopeContainer::AddPoint(double x, double y, bool isExternal)
{
    if (isExternal) {
        x = ExternalToInternalXValue(x);
        y = ExternalToInternalYValue(y);
    }
    if (spline_ && SUCCEEDED(spline_->AddPoint(ToEnvelopeValue(x), y, envelopeType_, nullptr)))
        ChangeInternalArea(4);
}

void TKZMEnvelopeContainer::AddPixelPoint(int x, int y)
{
    // The pixel x goes to a scale value and then to spline units. The pixel y is already an
    // internal value, so it needs no external conversion.
    if (spline_ &&
        SUCCEEDED(spline_->AddPoint(ToEnvelopeValue(XPixelToValue(x)), YPixelToValue(y), envelopeType_, nullptr)))
        ChangeInternalArea(4);
}

void TKZMEnvelopeContainer::DeletePoint(int index)
{
    if (spline_ && SUCCEEDED(spline_->RemovePointByIndex(index)))
        ChangeInternalArea(4);
}

void TKZMEnvelopeContainer::Clear()
{
    // Without a spline, or when the reset fails, the points are left as they were.
    if (!spline_ || FAILED(spline_->Reset(0)))
        return;
    spline_->SetAdditionalParam("LogScale", KZMVariant::fromBool(ScaleXLogarithmic()));
    // The end points in the spline's own units, as every other point.
    spline_->AddPoint(ToEnvelopeValue(MinScaleXValue()), 0.0, envelopeType_, nullptr);
    spline_->AddPoint(ToEnvelopeValue(MaxScaleXValue()), 0.0, envelopeType_, nullptr);
    ChangeInternalArea(4);
}

// ---- the spline's view of X

double TKZMEnvelopeContainer::splineX(double x, bool drawing) const
{
    if (!ScaleXLogarithmic())
        return x;
    // On a logarithmic scale, x of zero or below becomes a small positive value, smaller for hit
    // testing than for drawing.
    if (x <= 0)
        return drawing ? 0.01 : 0.0001;
    if (x >= 0.9999 && x <= 1.0001)
        return 20.0;
    return x;
}

double TKZMEnvelopeContainer::splineValue(double x, bool drawing) const
{
    double y = minEnvelope_;
    if (spline_)
        spline_->Calc(splineX(x, drawing), &y);
    return y;
}

// ---- hit test and mouse

int TKZMEnvelopeContainer::HitTest(int x, int y, int& pointIndex)
{
    // Answers 1 or −1 for a point or its mirror image, 2 or −2 for the curve or its mirror, and 0
    // for a miss. pointIndex receives the point's index, or the left point of the hit segment.
    pointIndex = -1;
    if (!envelopeVisible_ || !spline_)
        return 0;
    const double xv = XPixelToValue(x);
    const double yv = YPixelToValue(y);
    const int mid = middleRow();
    double px = 0, py = 0;
    std::int32_t index = -1;
    spline_->GetNearestPointIndexByXY(xv, yv, &index);
    // The nearest point counts as hit only if it lies within kTolerance pixels on both axes.
    if (readPoint(index, px, py) && near(XValueToPixel(FromEnvelopeValue(px)), x) &&
        near(truncToInt(YValueToPixel(py)), y)) {
        pointIndex = index;
        return 1;
    }
    if (symmetricEnvelope_) {
        // Symmetric mode searches again with the click reflected about the middle row, so a click
        // on the lower half finds the point whose upper image it mirrors.
        spline_->GetNearestPointIndexByXY(xv, YPixelToValue(2 * mid - y), &index);
        if (readPoint(index, px, py) && near(XValueToPixel(px), x) &&
            near(2 * mid - truncToInt(YValueToPixel(py)), y)) {
            pointIndex = index;
            return -1;
        }
    }
    // The curve only inside the value area, and only between two points.
    const TRect area = ValueArea();
    if (x < area.left || x > area.right)
        return 0;
    // The curve is evaluated at the click's x and compared by row, first directly and then
    // mirrored.
    const double cy = splineValue(xv, false);
    int result = 0;
    if (near(truncToInt(YValueToPixel(cy)), y))
        result = 2;
    else if (symmetricEnvelope_ && near(truncToInt(2 * mid - YValueToPixel(cy)), y))
        result = -2;
    if (result == 0)
        return 0;
    // The segment starts at the nearest point, or at its left neighbour when that point lies right
    // of the click. The start must have a right neighbour, so a click beyond the last point
    // misses.
    int left = index;
    if (px > xv)
        --left;
    if (left < 0 || left >= GetPointCount() - 1)
        return 0;
    pointIndex = left;
    return result;
}

void TKZMEnvelopeContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    mode_ = HitTest(x, y, active_);
    if (std::abs(mode_) == 1) {
        if (button == mbRight) {
            // A right-click deletes only middle points; the end points 0 and count−1 stay.
            if (active_ > 0 && active_ < GetPointCount() - 1) {
                addOrDelete_ = true;
                DeletePoint(active_);
                addOrDelete_ = false;
                active_ = -1;
                mode_ = 0;
            }
        } else if (!CanMovePoint)
            mode_ = 0;
    } else if (std::abs(mode_) == 2) {
        // A hit on the lower half works with the reflected row, so added points and drag starts
        // lie in the upper half.
        const int row = mode_ == -2 ? mirrored(y) : y;
        // Ctrl+click on the curve adds a point there instead of starting a drag, and ends the
        // gesture.
        if (shift.Contains(ssCtrl)) {
            if (CanAddPoint) {
                addOrDelete_ = true;
                AddPixelPoint(x, row);
            }
            active_ = -1;
            mode_ = 0;
        } else if (!CanMovePoint)
            mode_ = 0;
        else {
            // The start of the movement that dragSegment measures its deltas from.
            lastX_ = x;
            lastY_ = row;
        }
    }
    addOrDelete_ = false;
    TBaseAudioVisualization::MouseDown(button, shift, x, y);
}

void TKZMEnvelopeContainer::dragPoint(int& x, int& y)
{
    const int count = GetPointCount();
    // End points and points locked horizontally keep their column. A middle point stays at least
    // one pixel inside its neighbours: with the left neighbour at column 40, a drag to 38 becomes
    // 41.
    const bool endpoint = active_ == 0 || active_ == count - 1;
    double px = 0, py = 0;
    if (endpoint || !CanMovePointHorizontal) {
        if (readPoint(active_, px, py))
            x = XValueToPixel(FromEnvelopeValue(px));
    } else {
        double nx = 0, ny = 0;
        if (readPoint(active_ - 1, nx, ny) && XValueToPixel(FromEnvelopeValue(nx)) >= x)
            x = XValueToPixel(FromEnvelopeValue(nx)) + 1;
        else if (readPoint(active_ + 1, nx, ny) && XValueToPixel(FromEnvelopeValue(nx)) <= x)
            x = XValueToPixel(FromEnvelopeValue(nx)) - 1;
    }
    // A grab on the mirror image works with the reflected row.
    if (mode_ == -1)
        y = mirrored(y);
    const int top = ValueArea().top;
    const int maxMove = GetMaxMoveY();
    bool deleted = false;
    // A middle point dragged more than kTolerance beyond row 0 above, or beyond the limit below
    // (the middle row, or the control's height), is deleted. Otherwise the row is clamped. End
    // points are never deleted.
    if (y < top) {
        if (!endpoint && y < -kTolerance)
            deleted = true;
        else
            y = top;
    } else if (y > maxMove) {
        const int limit = symmetricEnvelope_ ? middleRow() : Height();
        if (!endpoint && y > limit + kTolerance)
            deleted = true;
        else
            y = maxMove;
    }
    if (deleted) {
        DeletePoint(active_);
        active_ = -1;
        mode_ = 0;
    } else {
        bool accept = true;
        const double xv = XPixelToValue(x), yv = YPixelToValue(y);
        // OnChangedPoint receives scale values and may veto the move by clearing accept.
        if (OnChangedPoint)
            OnChangedPoint(this, active_, xv, yv, accept);
        if (accept && spline_)
            spline_->ChangePointByIndex(active_, ToEnvelopeValue(xv), yv, envelopeType_);
    }
    // While dragging, reason 4 repaints at once; after a deletion mode_ is 0, so the area is only
    // invalidated.
    ChangeInternalArea(4);
}

void TKZMEnvelopeContainer::dragSegment(int& x, int& y)
{
    const int count = GetPointCount();
    const int i = active_;
    if (mode_ == -2)
        y = mirrored(y);
    // A segment that touches an end point cannot move sideways: resetting x to lastX_ makes dx 0.
    if (i == 0 || i + 1 == count - 1)
        x = lastX_;
    // The deltas are last minus current, so new positions are x1 − dx and y1 − dy, and a positive
    // dx moves the segment left.
    int dx = lastX_ - x;
    int dy = lastY_ - y;
    double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    if (!readPoint(i, p1x, p1y) || !readPoint(i + 1, p2x, p2y))
        return;
    const double x1 = XValueToPixel(FromEnvelopeValue(p1x)), x2 = XValueToPixel(FromEnvelopeValue(p2x));
    const double y1 = YValueToPixel(p1y), y2 = YValueToPixel(p2y);
    lastX_ = x;
    lastY_ = y;
    if (!CanMovePointHorizontal)
        dx = 0;
    double nx = 0, ny = 0;
    // A move left stops one pixel right of point i−1. With x1 = 100, the neighbour at 95 and dx =
    // 10, dx becomes 4 and x1 lands on 96. A move right stops the same way against point i+2.
    if (dx > 0 && i > 0 && readPoint(i - 1, nx, ny) && XValueToPixel(FromEnvelopeValue(nx)) >= x1 - dx)
        dx = truncToInt(x1 - XValueToPixel(FromEnvelopeValue(nx)) - 1);
    else if (dx < 0 && i < count - 2 && readPoint(i + 2, nx, ny) && XValueToPixel(FromEnvelopeValue(nx)) <= x2 - dx)
        dx = truncToInt(x2 - XValueToPixel(FromEnvelopeValue(nx)) + 1);
    const double top = ValueArea().top, maxMove = GetMaxMoveY();
    // Each end row can tighten dy so that neither crosses top or maxMove. With y1 = 30, top = 20
    // and dy = 15, dy becomes 10.
    for (double row : {y1, y2}) {
        if (dy > 0 && row - dy < top)
            dy = truncToInt(row - top);
        else if (dy <= 0 && row - dy > maxMove)
            dy = truncToInt(row - maxMove);
    }
    const double q1x = XPixelToValue(x1 - dx), q1y = YPixelToValue(y1 - dy);
    const double q2x = XPixelToValue(x2 - dx), q2y = YPixelToValue(y2 - dy);
    bool accept = true;
    // The second callback runs only if the first accepted. A veto drops the whole move, although
    // lastX_ and lastY_ have already advanced.
    if (OnChangedPoint) {
        OnChangedPoint(this, i, q1x, q1y, accept);
        if (accept)
            OnChangedPoint(this, i + 1, q2x, q2y, accept);
    }
    if (!accept)
        return;
    // No spline check is needed here, because both readPoint calls above succeeded.
    spline_->ChangePointByIndex(i, ToEnvelopeValue(q1x), q1y, envelopeType_);
    spline_->ChangePointByIndex(i + 1, ToEnvelopeValue(q2x), q2y, envelopeType_);
    ChangeInternalArea(4);
}

void TKZMEnvelopeContainer::MouseMove(TShiftState shift, int x, int y)
{
    const int count = GetPointCount();
    // A drag runs only with an index valid for its mode; a segment also needs a right neighbour.
    if (std::abs(mode_) == 1 && active_ >= 0 && active_ < count)
        dragPoint(x, y);
    else if (std::abs(mode_) == 2 && active_ >= 0 && active_ + 1 < count)
        dragSegment(x, y);
    TBaseAudioVisualization::MouseMove(shift, x, y);
}

void TKZMEnvelopeContainer::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (mode_ != 0) {
        double px = 0, py = 0;
        // The point is reported in spline units, without FromEnvelopeValue. For a segment, only
        // its left point is reported.
        if (readPoint(active_, px, py) && OnChangePoint)
            OnChangePoint(this, active_, px, py);
        mode_ = 0;
        ChangeInternalArea(4);
    }
    TBaseAudioVisualization::MouseUp(button, shift, x, y);
}

void TKZMEnvelopeContainer::Dispatch(TMessage& message)
{
    if (message.Msg == WM_LBUTTONDBLCLK) {
        const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
        int index = -1;
        const int hit = HitTest(x, y, index);
        // A double-click on the curve adds a point without needing Ctrl.
        if (std::abs(hit) == 2 && CanAddPoint)
            AddPixelPoint(x, hit == -2 ? mirrored(y) : y);
    }
    TBaseAudioVisualization::Dispatch(message);
}

// ---- changes

void TKZMEnvelopeContainer::ChangeInternalArea(int reason)
{
    // Reason 1 resyncs the spline's log flag. Reason 3 fits the points to the range when the width
    // is below 1. Reason 4 repaints at once while dragging; every other case invalidates.
    if (reason == 1 && spline_)
        spline_->SetAdditionalParam("LogScale", KZMVariant::fromBool(ScaleXLogarithmic()));
    if (reason == 3 && envelopeWidth_ < 1)
        fitPointsToRange();
    if (reason == 4 && mode_ != 0)
        Repaint();
    else
        Invalidate();
}

void TKZMEnvelopeContainer::fitPointsToRange()
{
    if (!spline_ || GetPointCount() == 0)
        return;
    double x = 0, y = 0;
    // Middle points outside the range go first: the spline keeps its points in x order, so
    // an end moved past them would change places with them.
    for (int i = 1; i < GetPointCount() - 1;) {
        // After a removal i does not advance, because the next point has shifted into slot i.
        if (readPoint(i, x, y) && (x < MinScaleXValue() || x > MaxScaleXValue()))
            spline_->RemovePointByIndex(i);
        else
            ++i;
    }
    // The end points snap to the scale limits and keep their y. Then every y is clamped into the
    // envelope range.
    if (readPoint(0, x, y))
        spline_->ChangePointByIndex(0, MinScaleXValue(), y, envelopeType_);
    if (readPoint(GetPointCount() - 1, x, y))
        spline_->ChangePointByIndex(GetPointCount() - 1, MaxScaleXValue(), y, envelopeType_);
    for (int i = 0; i < GetPointCount(); ++i)
        if (readPoint(i, x, y) && (y < minEnvelope_ || y > maxEnvelope_))
            spline_->ChangePointByIndex(i, x, std::clamp(y, minEnvelope_, maxEnvelope_), envelopeType_);
}

int TKZMEnvelopeContainer::ValueToCaptionValue(int value) { return truncToInt(XPixelToValue(value)); }

std::string TKZMEnvelopeContainer::XPixelToCaption(double pixel) { return XValueToCaption(XPixelToValue(pixel)); }

TXScaleDrawParams TKZMEnvelopeContainer::GetXScaleDrawParametr()
{
    TXScaleDrawParams p;
    const double min = MinScaleXValue(), max = MaxScaleXValue();
    const double range = max - min;
    const int w = InternalArea().Width();
    if (w <= 0 || !(range > 0) || !std::isfinite(range))
        return p;
    // g is the power of ten one decade below the range. A range of 5000 gives trunc(2.7) = 2, so g
    // = 100. A range of 0.5 gives −1, so g = 0.1 with one decimal.
    const int power = static_cast<int>(std::trunc(std::log10(range) - 1));
    const double g = std::pow(10.0, power);
    xDecimals_ = power < 0 ? -power : 0;
    const int tw = std::max(Canvas()->TextWidth(XValueToCaption(max)), Canvas()->TextWidth(XValueToCaption(min)));
    p.labelWidth = 2 * tw;
    // A label step in values, widened until a label fits between two labels; then in pixels.
    double unit = g;
    if (range > 100) {
        if (w <= tw)
            return TXScaleDrawParams{};
        // Worked through with range 5000, w = 600 and tw = 40. The unit is 100; span = 80·5000/600
        // ≈ 667, so valueStep = 700. labelStep is 84 pixels and minorStep is 12. With min 0,
        // firstValue is 700, because wide ranges start one step past min.
        unit = std::max(g, std::ceil(range * 2 / (w - tw) / g) * g);
    }
    const double span = p.labelWidth * range / w;
    p.valueStep = std::max(unit, std::ceil(span / unit) * unit);
    p.firstValue = range > 100 ? p.valueStep * (std::trunc(min / p.valueStep) + 1)
                               : std::ceil(min / p.valueStep - 1e-9) * p.valueStep;
    const double labelStep = p.valueStep * w / range;
    if (!(labelStep >= 1) || !std::isfinite(labelStep))
        return TXScaleDrawParams{};
    p.labelStep = roundToInt(labelStep);
    p.firstOffset = roundToInt((p.firstValue - min) * w / range);
    p.minorStep = std::max(2, roundToInt(labelStep / std::max(1.0, std::round(p.valueStep / unit))));
    return p;
}

void TKZMEnvelopeContainer::DrawVerticalCaption(TBitmap* bitmap, bool right, bool noText, int style, bool)
{
    // The caller's last argument is replaced by symmetricEnvelope_.
    TBaseAudioVisualization::DrawVerticalCaption(bitmap, right, noText, style, symmetricEnvelope_);
}

void TKZMEnvelopeContainer::DrawInternalArea(TBitmap* bitmap)
{
    TBaseAudioVisualization::DrawInternalArea(bitmap);
    const TRect area = ValueArea();
    if (!spline_ || !envelopeVisible_ || area.Width() < 1 || area.Height() < 1)
        return;
    const TKZMAudioTransformDisplaySkinData* entry = UseSkinsDraw() ? DisplayEntry() : nullptr;
    Gdiplus::Graphics graphics(bitmap->Canvas()->Handle());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const float lineWidth = entry ? static_cast<float>(entry->EnvelopeLineSize) : 1.0f;
    const float diameter = entry ? static_cast<float>(entry->EnvelopePointSize) : 4.0f;
    Gdiplus::Pen pen(entry ? AlphaColor(entry->EnvelopeLineColor, 255) : Gdiplus::Color(255, 0, 128, 0), lineWidth);
    const int bottom = area.bottom;
    double previous = 0;
    // The curve is sampled once per column: pixel to scale value to spline units to spline value
    // to row, with each row joined to the previous one. The mirror copy reflects rows as top +
    // bottom − row.
    for (int c = area.left; c <= area.right; ++c) {
        const double row = truncToInt(YValueToPixel(splineValue(ToEnvelopeValue(XPixelToValue(c)), true)));
        if (c > area.left) {
            graphics.DrawLine(&pen, float(c - 1), float(previous), float(c), float(row));
            if (symmetricEnvelope_)
                graphics.DrawLine(&pen, float(c - 1), float(bottom - (previous - area.top)), float(c),
                                  float(bottom - (row - area.top)));
        }
        previous = row;
    }
    Gdiplus::SolidBrush pointBrush(entry ? AlphaColor(entry->EnvelopePointColor, 255) : Gdiplus::Color(255, 0, 128, 0));
    Gdiplus::SolidBrush activeBrush(entry ? AlphaColor(entry->EnvelopeActivePointColor, 255)
                                          : Gdiplus::Color(255, 255, 0, 0));
    Gdiplus::Pen bezier(entry ? AlphaColor(entry->BezierLineColor, 127) : Gdiplus::Color(127, 255, 0, 0), lineWidth / 2);
    const Gdiplus::REAL dashes[] = {5.0f, 3.0f};
    bezier.SetDashPattern(dashes, 2);
    float px = 0, py = 0;
    for (int i = 0; i < GetPointCount(); ++i) {
        double x = 0, y = 0;
        if (!readPoint(i, x, y))
            continue;
        const float cx = float(XValueToPixel(FromEnvelopeValue(x)));
        const float cy = float(truncToInt(YValueToPixel(y)));
        // Highlighting needs mode_ exactly 1 or 2, so grabs on a mirror image highlight nothing.
        // Mirror points always use pointBrush.
        const bool isActive = (mode_ == 1 && i == active_) || (mode_ == 2 && (i == active_ || i == active_ + 1));
        graphics.FillPie(isActive ? &activeBrush : &pointBrush, cx - diameter / 2, cy - diameter / 2, diameter,
                         diameter, 0, 360);
        const float my = float(bottom - (cy - area.top));
        if (symmetricEnvelope_)
            graphics.FillPie(&pointBrush, cx - diameter / 2, my - diameter / 2, diameter, diameter, 0, 360);
        // In Bezier mode, consecutive points are also joined by a dashed line at half alpha and
        // half width.
        if (envelopeType_ == SplineType_Bezier && i > 0) {
            graphics.DrawLine(&bezier, px, py, cx, cy);
            if (symmetricEnvelope_)
                graphics.DrawLine(&bezier, px, float(bottom - (py - area.top)), cx, my);
        }
        px = cx;
        py = cy;
    }
}
