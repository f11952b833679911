/*
 * Keeps an envelope for one timeline item: a list of points sorted by x, with x as a length in the
 * item's units and y as a value between minY_ and maxY_, drawn inside a rectangle cut from the
 * item's drawing area. The kind decides how the points join: a constant or a line holds at most
 * two points, and a bezier kind is sampled into bezierX_/bezierY_ in pixels relative to
 * rect_.left, rebuilt whenever RedrawMe has set curveStale_. Mouse editing runs HitTest, then
 * SetPointValueByCoordinate or StartMoveLine and MoveLine, then SendMouseEvent to report the
 * changed points. An edge change of the item runs BeginExternChange, then SetDrawRect calls that
 * carry one point with the edge, then EndExternChange to remove the points it passed. Application
 * handlers are called through tell, and a method stops touching its members once tell reports the
 * envelope gone.
 */
#include "controls/timeline/Envelope.h"

#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/TimelineSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/GdiPlus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Two x values this close count as the same place, both in near and in the sample search of
// BezierValueBetweenPoint.
constexpr double kSame = 0.0001;
// How far beyond the rectangle a dragged point may go before it is taken away.
constexpr int kDragMargin = 10;

bool near(double a, double b) { return std::fabs(a - b) <= kSame; }

// How far a curve point may lie from the straight line drawn in its place: below the
// rasteriser's own precision, so the stroke covers the same pixels.
constexpr double kFlatTolerance = 1.0 / 64;

// Runs of this many polyline points share a bounding box: a run whose box lies nearer the
// chord than the farthest point found so far cannot hold the farthest one and is skipped.
constexpr std::size_t kFlatRun = 16;

// Bounding box of one run of kFlatRun consecutive polyline points, kept in the points' own float
// coordinates.
struct FlatRunBox {
    float left, top, right, bottom;
};

// Box k covers points k*kFlatRun up to the next multiple, so the last box may cover fewer; for
// example, 40 points give three boxes covering 0-15, 16-31 and 32-39.
std::vector<FlatRunBox> flatRunBoxes(const std::vector<Gdiplus::PointF>& line)
{
    std::vector<FlatRunBox> boxes;
    boxes.reserve(line.size() / kFlatRun + 1);
    for (std::size_t first = 0; first < line.size(); first += kFlatRun) {
        FlatRunBox box{line[first].X, line[first].Y, line[first].X, line[first].Y};
        for (std::size_t i = first + 1; i < std::min(line.size(), first + kFlatRun); ++i) {
            box.left = std::min(box.left, line[i].X);
            box.right = std::max(box.right, line[i].X);
            box.top = std::min(box.top, line[i].Y);
            box.bottom = std::max(box.bottom, line[i].Y);
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Leaves out the points of a polyline that lie on the line between their neighbours
// kept (Douglas-Peucker): a Bezier curve sampled finely has many points per pixel, and
// stroking each of them costs far more than the pixels they add.
void dropFlatPoints(std::vector<Gdiplus::PointF>& line)
{
    // With fewer than three points there is nothing between the ends to drop.
    if (line.size() < 3)
        return;
    const std::vector<FlatRunBox> boxes = flatRunBoxes(line);
    // One flag per point, set once a point is found to lie beyond tolerance; both ends are always
    // kept.
    std::vector<char> kept(line.size(), 0);
    kept.front() = kept.back() = 1;
    // Stack of index spans still to be examined; each span's two ends are already kept.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, line.size() - 1}};
    while (!spans.empty()) {
        const std::size_t from = spans.back().first, to = spans.back().second;
        spans.pop_back();
        // Squared distances from the chord, times its squared length (from its first
        // end when both ends meet).
        const Gdiplus::PointF a = line[from], b = line[to];
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double chord = dx * dx + dy * dy;
        // The threshold is scaled the same way as the distances, so only a point lying farther
        // than kFlatTolerance from the chord can replace it: cross squared > tolerance squared
        // times chord length squared, with no division or square root.
        double farthest = kFlatTolerance * kFlatTolerance * (chord == 0 ? 1 : chord);
        // Zero means that nothing passed the threshold; it cannot be an interior index, because
        // the scan starts at from + 1.
        std::size_t at = 0;
        // boxBound: no point in the box lies farther than it, its rounding included.
        const auto farthestBy = [&](auto distance, auto boxBound) {
            std::size_t i = from + 1;
            while (i < to) {
                // The end of the run holding i, capped at the span's end: with kFlatRun 16, i = 5
                // gives 16 and i = 16 gives 32 when to is larger.
                const std::size_t runEnd = std::min(to, (i / kFlatRun + 1) * kFlatRun);
                // Only a whole run, starting on a run boundary and ending before to, matches its
                // box exactly; partial runs at a span's ends are scanned point by point.
                if (runEnd - i == kFlatRun && boxBound(boxes[i / kFlatRun]) < farthest) {
                    i = runEnd;
                    continue;
                }
                for (; i < runEnd; ++i) {
                    const double d = distance(line[i].X - a.X, line[i].Y - a.Y);
                    // Strictly greater, so among equally far points the first one found is kept.
                    if (d > farthest) {
                        farthest = d;
                        at = i;
                    }
                }
            }
        };
        // A distance grows away from the first end or the chord, so a box's largest is at
        // a corner. The corners are taken as the points are, from the first end in floats.
        const auto corners = [&a](const FlatRunBox& box, auto&& each) {
            // Corners are measured from the first end in double, after the same float coordinates
            // the points use, so the bound and the point distances start from equal inputs.
            const double left = box.left - a.X, right = box.right - a.X;
            const double top = box.top - a.Y, bottom = box.bottom - a.Y;
            return std::max({each(left, top), each(left, bottom), each(right, top), each(right, bottom)});
        };
        // The loop is written for each case: the test outside it leaves a tight loop.
        if (chord == 0) {
            // Both ends meet: the squared distance from that end stands for the distance from the
            // chord.
            const auto distance = [](double px, double py) { return px * px + py * py; };
            farthestBy(distance, [&](const FlatRunBox& box) { return corners(box, distance); });
        } else {
            farthestBy(
                [dx, dy](double px, double py) {
                    // The cross product of the point's offset and the chord, squared, equals the
                    // squared distance times the chord's squared length, matching the scale of
                    // farthest.
                    const double cross = px * dy - py * dx;
                    return cross * cross;
                },
                [&](const FlatRunBox& box) {
                    // The cross products of the points may round away from the corners' by
                    // a few units in the last place of their terms.
                    const double terms = corners(box, [dx, dy](double px, double py) {
                        // The sizes of the two products bound how far rounding can move their
                        // difference.
                        return std::fabs(px * dy) + std::fabs(py * dx);
                    });
                    const double cross = corners(box, [dx, dy](double px, double py) {
                        return std::fabs(px * dy - py * dx);
                    }) + terms * 1e-15;
                    return cross * cross * (1 + 1e-12);
                });
        }
        // No interior point lies beyond tolerance: the whole inside of the span stays dropped.
        if (at == 0)
            continue;
        kept[at] = 1;
        // The farthest point is kept and splits the span; both halves are examined in turn.
        spans.push_back({from, at});
        spans.push_back({at, to});
    }
    // Kept points are packed to the front in their original order, then the tail is cut.
    std::size_t out = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (kept[i])
            line[out++] = line[i];
    line.resize(out);
}

// ColorToRGB resolves the colour to plain RGB first; the GDI+ colour built from its three channels
// is opaque.
unsigned argbOf(TColor colour)
{
    const TColor rgb = ColorToRGB(colour);
    return Gdiplus::Color(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)).GetValue();
}

} // namespace

// Only the kind is set here; every other member keeps its declared default.
TKZMEnvelope3::TKZMEnvelope3(TKZMTLEnvelopeType type) : type_(type) {}

// ---- conversions

double TKZMEnvelope3::toUnits(double pixels) const { return timeline::Param(param_, ipPixelsToLength, pixels); }

// Lengths (toUnits, toPixels) and positions (position, pixel) are converted by asking
// timeline::Param with param_ and a query code, so each result follows the timeline's current
// scale.
double TKZMEnvelope3::toPixels(double length) const { return timeline::Param(param_, ipLengthToPixels, length); }

double TKZMEnvelope3::position(int pixel) const { return timeline::Param(param_, ipPixelToPos, pixel); }

double TKZMEnvelope3::pixel(double position) const { return timeline::Param(param_, ipPosToPixel, position); }

// A constant or a line holds at most two points: adding refuses a third, and dragging changes only
// y.
bool TKZMEnvelope3::twoPointKind() const { return type_ == etConstant || type_ == etLine; }

// Linear map with minY_ at rect_.bottom and maxY_ at rect_.top; for min 0, max 100, top 10, bottom
// 110, value 25 gives 110 + (0 - 25) * 100 / 100 = 85. A zero span or a non-finite value gives the
// bottom.
double TKZMEnvelope3::EnvelopeToPoint(double value) const
{
    const double span = maxY_ - minY_;
    const double height = rect_.bottom - rect_.top;
    if (span == 0 || !std::isfinite(value))
        return rect_.bottom;
    return rect_.bottom + (minY_ - value) * height / span;
}

// Inverse of EnvelopeToPoint: with the same numbers, y 85 gives 0 + (110 - 85) * 100 / 100 = 25. A
// zero height or a non-finite y gives minY_.
double TKZMEnvelope3::PointToEnvelope(double y) const
{
    const double height = rect_.bottom - rect_.top;
    if (height == 0 || !std::isfinite(y))
        return minY_;
    return minY_ + (rect_.bottom - y) * (maxY_ - minY_) / height;
}

// Scales a value difference to a pixel height, rounded to whole pixels; a zero span gives 0.
int TKZMEnvelope3::EnvelopeLenToPointLen(double valueLength) const
{
    const double span = maxY_ - minY_;
    if (span == 0)
        return 0;
    return timeline::RoundedPixels(valueLength * (rect_.bottom - rect_.top) / span);
}

// Inverse of EnvelopeLenToPointLen, left unrounded; a zero height gives 0.
double TKZMEnvelope3::PointLenToEnvelopeLen(int pixels) const
{
    const double height = rect_.bottom - rect_.top;
    return height == 0 ? 0 : pixels * (maxY_ - minY_) / height;
}

// ---- points

double TKZMEnvelope3::GetValueX(int index) const { return GetValue(index).x; }

double TKZMEnvelope3::GetValueY(int index) const { return GetValue(index).y; }

// An index out of range yields a default-constructed point rather than failing.
TKZMPoint TKZMEnvelope3::GetValue(int index) const
{
    if (index < 0 || index >= GetCountNew())
        return {};
    return points_[static_cast<std::size_t>(index)];
}

// Returns the insertion index, the first point whose x is at or right of x: with points at 0, 10
// and 20, x 15 gives 2, x 25 gives 3 (the count), and x at or left of the first point gives 0.
// Finding a point at x also clears skipDirection_.
int TKZMEnvelope3::FindIndex(double x, bool inUnits)
{
    if (!inUnits)
        x = toUnits(x);
    if (points_.empty() || x <= points_.front().x)
        return 0;
    // The first point at or right of x: its left neighbour lies left of x.
    const auto it =
        std::lower_bound(points_.begin(), points_.end(), x, [](const TKZMPoint& p, double v) { return p.x < v; });
    const int index = static_cast<int>(it - points_.begin());
    if (it != points_.end() && near(it->x, x))
        skipDirection_ = 0;
    return index;
}

// An insertion at or before the moving point shifts movingIndex_, so it keeps naming the same
// point.
void TKZMEnvelope3::insertPoint(int index, const TKZMPoint& point)
{
    points_.insert(points_.begin() + index, point);
    if (movingIndex_ >= index)
        ++movingIndex_;
}

// Keeps points_ sorted by x. When the new x crosses a neighbour, the point is taken out and put
// back at its sorted place, and lastIndex_ records where it ended up, so callers set y at
// lastIndex_ afterwards. An x equal to the left neighbour's is pushed one unit right.
void TKZMEnvelope3::SetValueX(int index, double x)
{
    if (index < 0 || index >= GetCountNew() || !std::isfinite(x))
        return;
    bool mustMove = false;
    if (index > 0) {
        const double left = points_[static_cast<std::size_t>(index - 1)].x;
        mustMove = left > x;
        if (left == x)
            x += 1;
    }
    if (index + 1 < GetCountNew() && x > points_[static_cast<std::size_t>(index + 1)].x)
        mustMove = true;
    if (mustMove) {
        // The target is found while the point is still in the list, so a target right of it is one
        // too high once the point is erased: with points 0, 10, 20, 30 and index 1 set to 25,
        // FindIndex gives 3, the target becomes 2, and the list ends as 0, 20, 25, 30.
        int target = FindIndex(x, true);
        if (target != index) {
            if (target > index)
                --target;
            const TKZMPoint moved = points_[static_cast<std::size_t>(index)];
            // Saved first, because the erase and the insert below each adjust movingIndex_ on
            // their own.
            const bool wasMoving = movingIndex_ == index;
            points_.erase(points_.begin() + index);
            if (movingIndex_ > index)
                --movingIndex_;
            insertPoint(target, moved);
            if (wasMoving)
                movingIndex_ = target;
            index = target;
        }
    }
    points_[static_cast<std::size_t>(index)].x = x;
    lastIndex_ = index;
    RedrawMe(true);
}

void TKZMEnvelope3::SetValueY(int index, double y)
{
    if (index < 0 || index >= GetCountNew() || !std::isfinite(y))
        return;
    points_[static_cast<std::size_t>(index)].y = y;
    RedrawMe(true);
}

// y goes to lastIndex_, because SetValueX may have moved the point to another index.
void TKZMEnvelope3::SetValue(int index, const TKZMPoint& point)
{
    if (index < 0 || index >= GetCountNew())
        return;
    SetValueX(index, point.x);
    SetValueY(lastIndex_, point.y);
}

// Returns the new point's index, or -1 for a full two-point kind or a non-finite coordinate.
// SetValueX after the insert applies the equal-x nudge and may move the point.
int TKZMEnvelope3::AddPoint(double x, double y)
{
    if ((GetCountNew() >= 2 && twoPointKind()) || !std::isfinite(x) || !std::isfinite(y))
        return -1;
    const int index = FindIndex(x, true);
    insertPoint(index, TKZMPoint(x, y));
    SetValueX(index, x);
    SetValueY(lastIndex_, y);
    RedrawMe(true);
    return lastIndex_;
}

// A token made before the call tells afterwards whether the envelope survived the handler. False
// means it is gone, and the caller must return without touching members. No handler counts as
// alive.
bool TKZMEnvelope3::tell(const TKZMEnvelopePointEvent& event, int index)
{
    if (!event)
        return true;
    const TLifeToken token = lifeGuard_.MakeToken();
    event(this, index);
    return token.Alive();
}

void TKZMEnvelope3::DeletePoint(int index) { deletePoint(index); }

// Returns false only when a handler destroyed the envelope. The handler hears the index before the
// point is erased; an index out of range does nothing and returns true.
bool TKZMEnvelope3::deletePoint(int index)
{
    if (index < 0 || index >= GetCountNew())
        return true;
    if (!tell(OnDeletePoint, index))
        return false;
    // The handler may have changed the list.
    if (index >= GetCountNew())
        return true;
    // Points after the erased one move down by one, and movingIndex_ follows them.
    if (movingIndex_ > index)
        --movingIndex_;
    points_.erase(points_.begin() + index);
    RedrawMe(true);
    return true;
}

// Keeps only the first and last points and sets every y to the middle of the range; with min 0 and
// max 100, each becomes 50.
void TKZMEnvelope3::Clear()
{
    if (points_.size() > 2)
        points_.erase(points_.begin() + 1, points_.end() - 1);
    const double middle = minY_ + (maxY_ - minY_) * 0.5;
    for (TKZMPoint& p : points_)
        p.y = middle;
    RedrawMe(true);
}

// ---- evaluation

double TKZMEnvelope3::LineValueBetweenPoint(int first, int second, double x, bool inUnits) const
{
    // Interpolates between two points by their indexes, in either order. Indexes out of range
    // clamp to the first or last point's y, and the result is a value, or a pixel y when inUnits
    // is false.
    if (second < first)
        std::swap(first, second);
    if (points_.empty())
        return 0;
    const auto result = [&](double value) { return inUnits ? value : EnvelopeToPoint(value); };
    if (first < 0)
        return result(points_.front().y);
    if (second >= GetCountNew())
        return result(points_.back().y);
    if (!inUnits)
        x = toUnits(x);
    TKZMPoint a = points_[static_cast<std::size_t>(first)];
    TKZMPoint b = points_[static_cast<std::size_t>(second)];
    // During an edge change of a line, the second point is replaced by the end saved in
    // BeginExternChange.
    if (type_ == etLine && edgeDirection_ != 0)
        b = TKZMPoint(savedX_, savedY_);
    if (near(x, a.x))
        return result(a.y);
    // Two points at the same x give the first point's y rather than dividing by zero.
    if (near(x, b.x) || a.x == b.x)
        return result(b.x == a.x ? a.y : b.y);
    // The two-point line form: for a (0, 10), b (20, 30) and x 5, (20 * 5 + 10 * 20 - 0 * 30) / 20
    // = 15.
    return result(((b.y - a.y) * x + a.y * b.x - a.x * b.y) / (b.x - a.x));
}

// Unlike valueAt, this moves lastIndex_ and may clear skipDirection_ through FindIndex.
double TKZMEnvelope3::GetCurrentValue(double x, bool inUnits)
{
    if (points_.empty())
        return 0;
    switch (type_) {
    case etLine: return LineValueBetweenPoint(0, 1, x, inUnits);
    case etConstant: return inUnits ? points_.front().y : EnvelopeToPoint(points_.front().y);
    default: break;
    }
    if (type_ == etBezier && GetCountNew() > 2 && !bezierX_.empty())
        return BezierValueBetweenPoint(x, inUnits);
    const int index = FindIndex(x, inUnits);
    // A nonzero skipDirection_ leaves the point at lastIndex_ out of the line: with index 3,
    // direction 1 interpolates between points 1 and 3, and direction -1 between points 2 and 4.
    lastIndex_ = skipDirection_ == 1 ? index - 1 : index;
    if (skipDirection_ != 0)
        return LineValueBetweenPoint(lastIndex_ - 1, lastIndex_ + 1, x, inUnits);
    return LineValueBetweenPoint(lastIndex_ - 1, lastIndex_, x, inUnits);
}

// Reads the sampled curve at x in pixels relative to rect_.left. A sample within kSame gives its
// own y, otherwise the two samples around x are joined linearly, and an x past every sample gives
// 0.
double TKZMEnvelope3::BezierValueBetweenPoint(double x, bool inUnits)
{
    if (inUnits)
        x = toPixels(x);
    const int count = SampleCount();
    // In read mode the search resumes at the last sample used, so between StartReadEnv and
    // EndReadEnv the x values must not decrease: an x left of the cursor finds no sample.
    int i = readMode_ ? std::clamp(readCursor_, 0, count) : 0;
    if (!readMode_ && count > 0)
        i = static_cast<int>(std::lower_bound(bezierX_.begin(), bezierX_.end(), x - kSame) - bezierX_.begin());
    for (; i < count; ++i) {
        const double sx = bezierX_[static_cast<std::size_t>(i)];
        double y;
        if (near(sx, x)) {
            y = bezierY_[static_cast<std::size_t>(i)];
        } else if (i > 0 && bezierX_[static_cast<std::size_t>(i - 1)] < x && x < sx) {
            const double x0 = bezierX_[static_cast<std::size_t>(i - 1)];
            const double y0 = bezierY_[static_cast<std::size_t>(i - 1)];
            y = y0 + (bezierY_[static_cast<std::size_t>(i)] - y0) * (x - x0) / (sx - x0);
        } else {
            continue;
        }
        if (readMode_)
            readCursor_ = i;
        return inUnits ? PointToEnvelope(timeline::Pixels(y)) : y;
    }
    return 0;
}

void TKZMEnvelope3::StartReadEnv()
{
    readMode_ = true;
    readCursor_ = 0;
}

void TKZMEnvelope3::EndReadEnv()
{
    readMode_ = false;
    readCursor_ = 0;
}

// Const and free of side effects: the value interpolated linearly between the stored points,
// ignoring any bezier samples.
double TKZMEnvelope3::valueAt(double x) const
{
    if (points_.empty())
        return 0;
    if (type_ == etConstant)
        return points_.front().y;
    if (type_ == etLine)
        return LineValueBetweenPoint(0, 1, x, true);
    const auto it =
        std::lower_bound(points_.begin(), points_.end(), x, [](const TKZMPoint& p, double v) { return p.x < v; });
    const int index = static_cast<int>(it - points_.begin());
    return LineValueBetweenPoint(index - 1, index, x, true);
}

// The value at x as if point skip were absent. With points at x 0, 10, 20, y 0, 50, 100, skip 1
// and x 10, the neighbours become points 0 and 2, giving 50. Past either end the end point's y is
// used, and no neighbour at all gives 0.
double TKZMEnvelope3::valueWithout(double x, int skip) const
{
    const int count = GetCountNew();
    int hi = static_cast<int>(
        std::lower_bound(points_.begin(), points_.end(), x, [](const TKZMPoint& p, double v) { return p.x < v; }) -
        points_.begin());
    if (hi == skip)
        ++hi;
    int lo = hi - 1;
    if (lo == skip)
        --lo;
    if (lo < 0 && hi >= count)
        return 0;
    if (lo < 0)
        return points_[static_cast<std::size_t>(hi)].y;
    if (hi >= count)
        return points_[static_cast<std::size_t>(lo)].y;
    const TKZMPoint& a = points_[static_cast<std::size_t>(lo)];
    const TKZMPoint& b = points_[static_cast<std::size_t>(hi)];
    return b.x == a.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

// Pixel y of the drawn curve at an absolute pixel x. Bezier samples are joined linearly and
// clamped to the first and last samples, and other kinds go through the stored points.
double TKZMEnvelope3::curvePixelY(double pixelX) const
{
    const double x = pixelX - rect_.left;
    if (type_ == etBezier && GetCountNew() > 2 && !bezierX_.empty()) {
        const auto it = std::lower_bound(bezierX_.begin(), bezierX_.end(), x);
        const std::size_t i = static_cast<std::size_t>(it - bezierX_.begin());
        if (i == 0)
            return bezierY_.front();
        if (i >= bezierX_.size())
            return bezierY_.back();
        const double x0 = bezierX_[i - 1], x1 = bezierX_[i];
        return x1 == x0 ? bezierY_[i] : bezierY_[i - 1] + (bezierY_[i] - bezierY_[i - 1]) * (x - x0) / (x1 - x0);
    }
    return EnvelopeToPoint(valueAt(toUnits(x)));
}

// Converts each point to pixels, x rounded to whole pixels, then for each interior point p1
// samples a curve from the midpoint a of p0 and p1 to the midpoint d of p1 and p2. Neighbouring
// segments meet at the shared midpoints, so the samples hold repeated x values.
void TKZMEnvelope3::createBezierArray()
{
    bezierX_.clear();
    bezierY_.clear();
    const int count = GetCountNew();
    // Two or fewer points need no curve, and one step per segment would divide by zero when t is
    // computed.
    if (count <= 2 || StepsPerSegment <= 1)
        return;
    const auto pixelOf = [this](const TKZMPoint& p) {
        return TKZMPoint(timeline::RoundedPixels(toPixels(p.x)), EnvelopeToPoint(p.y));
    };
    const auto mid = [](const TKZMPoint& a, const TKZMPoint& b) { return TKZMPoint((a.x + b.x) / 2, (a.y + b.y) / 2); };
    const auto lerp = [](const TKZMPoint& a, const TKZMPoint& b, double t) {
        return TKZMPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    };
    // The first point, StepsPerSegment samples per interior point, and the last point: 4 points
    // with 10 steps give 22 samples.
    const std::size_t size = static_cast<std::size_t>(count - 2) * static_cast<std::size_t>(StepsPerSegment) + 2;
    bezierX_.resize(size);
    bezierY_.resize(size);
    std::size_t next = 0;
    const auto add = [this, &next](const TKZMPoint& p) {
        bezierX_[next] = p.x;
        bezierY_[next] = p.y;
        ++next;
    };
    // Each point's pixel once: a conversion asks the ruler.
    std::vector<TKZMPoint> pixels;
    pixels.reserve(points_.size());
    for (const TKZMPoint& p : points_)
        pixels.push_back(pixelOf(p));
    add(pixels.front());
    for (std::size_t i = 1; i + 1 < pixels.size(); ++i) {
        const TKZMPoint p0 = pixels[i - 1], p1 = pixels[i], p2 = pixels[i + 1];
        const TKZMPoint a = mid(p0, p1), d = mid(p1, p2);
        for (int k = 0; k < StepsPerSegment; ++k) {
            // t runs from 0 to 1 inclusive: 5 steps give 0, 0.25, 0.5, 0.75 and 1.
            const double t = static_cast<double>(k) / (StepsPerSegment - 1);
            const TKZMPoint ab = lerp(a, p1, t), bc = p1, cd = lerp(p1, d, t);
            // Nested linear interpolations at t give a at t = 0 and d at t = 1, pulled towards p1
            // in between.
            add(lerp(lerp(ab, bc, t), lerp(bc, cd, t), t));
        }
    }
    add(pixels.back());
}

// ---- the mouse

int TKZMEnvelope3::HitTest(const TPoint& point)
{
    // Returns kEnvelopeHitPoint with hitPoint_ set, kEnvelopeHitCurve, or -1; the tolerances are
    // at least 3 pixels.
    if (!visible_ || points_.empty())
        return -1;
    const int lw = std::max(lineWidth_, 3), pr = std::max(pointRadius_, 3);
    const int xr = point.x - rect_.left;
    const double xpos = toUnits(xr);
    const double rx = toUnits(pointRadius_);
    const auto onPoint = [&](int index) {
        return std::fabs(point.y - EnvelopeToPoint(points_[static_cast<std::size_t>(index)].y)) <= pr;
    };
    double value = points_.front().y;
    if (type_ == etLine && GetCountNew() >= 2) {
        // Near either edge of a line, only the end point on that side can be hit; nothing else
        // there counts.
        if (xr <= pr || xr >= rect_.Width() - pr) {
            const int end = xr <= pr ? 0 : 1;
            if (!onPoint(end))
                return -1;
            hitPoint_ = end;
            return kEnvelopeHitPoint;
        }
        value = LineValueBetweenPoint(0, 1, xpos, true);
    } else if (type_ != etConstant) {
        value = points_.back().y;
        for (int i = 0; i < GetCountNew(); ++i) {
            const TKZMPoint& p = points_[static_cast<std::size_t>(i)];
            if (std::fabs(p.x - xpos) <= rx) {
                if (onPoint(i)) {
                    hitPoint_ = i;
                    return kEnvelopeHitPoint;
                }
                // Two points at the same x form a vertical step, hit anywhere between their y
                // values.
                if (i > 0 && near(points_[static_cast<std::size_t>(i - 1)].x, p.x)) {
                    const double y1 = EnvelopeToPoint(points_[static_cast<std::size_t>(i - 1)].y);
                    const double y2 = EnvelopeToPoint(p.y);
                    if (point.y >= std::min(y1, y2) - pr && point.y <= std::max(y1, y2) + pr)
                        return kEnvelopeHitCurve;
                }
                continue;
            }
            // The first point right of the mouse closes the segment under it; before the first
            // such point, the value stays the last point's y.
            if (p.x > xpos) {
                if (type_ == etBezier && !bezierX_.empty() && GetCountNew() > 2)
                    value = BezierValueBetweenPoint(xpos, true);
                else
                    value = LineValueBetweenPoint(i - 1, i, xpos, true);
                break;
            }
        }
    }
    return std::fabs(point.y - EnvelopeToPoint(value)) <= lw ? kEnvelopeHitCurve : -1;
}

// Moves a point to a mouse position and returns its index afterwards, or -1 once it is deleted or
// the index is invalid. The first point stays at x 0 and the last at the full width; an interior
// point keeps at least one unit from its neighbours.
int TKZMEnvelope3::SetPointValueByCoordinate(int index, int x, int y)
{
    const int count = GetCountNew();
    if (index < 0 || index >= count)
        return -1;
    lastIndex_ = index;
    const bool first = index == 0, last = index == count - 1;
    const int xr = x - rect_.left;
    double newX;
    if (first) {
        newX = 0;
    } else if (last) {
        newX = toUnits(rect_.Width());
    } else {
        // Dragged more than kDragMargin outside the rectangle, an interior point is deleted.
        if (xr < -kDragMargin || xr > rect_.Width() + kDragMargin) {
            DeletePoint(index);
            return -1;
        }
        newX = toUnits(xr);
        newX = std::min(newX, points_[static_cast<std::size_t>(index + 1)].x - 1);
        newX = std::max(newX, points_[static_cast<std::size_t>(index - 1)].x + 1);
    }
    if (first || last) {
        // The upper bound is raised to top when the rectangle is inverted, so std::clamp never
        // gets a lower bound above its upper bound.
        y = std::clamp(y, static_cast<int>(rect_.top), static_cast<int>(std::max(rect_.top, rect_.bottom)));
    } else {
        const int limit = std::min(DragTopLimit, static_cast<int>(rect_.top));
        // With top 10, bottom 110 and DragTopLimit above 10: y 125 deletes the point, and y 115
        // clamps to 110.
        if (y < limit - kDragMargin || y > rect_.bottom + kDragMargin) {
            DeletePoint(index);
            return -1;
        }
        if (y <= rect_.top)
            y = rect_.top;
        else if (y >= rect_.bottom)
            y = rect_.bottom;
    }
    if (!twoPointKind())
        SetValueX(index, newX);
    SetValueY(lastIndex_, PointToEnvelope(y));
    // Up to two changed indexes are kept for SendMouseEvent to report.
    if (changedA_ < 0)
        changedA_ = lastIndex_;
    else if (lastIndex_ != changedA_)
        changedB_ = lastIndex_;
    RedrawMe(true);
    return lastIndex_;
}

int TKZMEnvelope3::AddPointByCoordinate(int x, int y)
{
    // Takes coordinates relative to the rectangle's corner.
    return InternalAddPointByCoordinate(x + rect_.left, y + rect_.top);
}

int TKZMEnvelope3::InternalAddPointByCoordinate(int x, int y)
{
    const int lw = std::max(lineWidth_, 3);
    // Refuses a full two-point kind and positions outside the rectangle, with a vertical tolerance
    // of the line width.
    if ((GetCountNew() >= 2 && twoPointKind()) || y <= rect_.top - lw || y >= rect_.bottom + lw || x < rect_.left ||
        x > rect_.right)
        return -1;
    // Appended with x 0, then SetValueX moves it to its sorted place.
    points_.emplace_back(0, 0);
    SetValueX(GetCountNew() - 1, toUnits(x - rect_.left));
    hitPoint_ = lastIndex_;
    SetValueY(hitPoint_, PointToEnvelope(y));
    RedrawMe(true);
    const int added = hitPoint_;
    // If the handler destroyed the envelope, members are left untouched.
    if (!tell(OnAddPoint, added))
        return added;
    changedA_ = changedB_ = -1;
    lineMoveState_ = 0;
    return added;
}

void TKZMEnvelope3::StartMoveLine(int x, int y)
{
    const int count = GetCountNew();
    if (count < 2)
        return;
    // The segment under the mouse, ending at the first point at or right of x and clamped so that
    // both of its ends exist.
    const int index = std::clamp(FindIndex(x - rect_.left, false), 1, count - 1);
    segmentY1_ = timeline::Pixels(EnvelopeToPoint(points_[static_cast<std::size_t>(index - 1)].y));
    segmentY2_ = timeline::Pixels(EnvelopeToPoint(points_[static_cast<std::size_t>(index)].y));
    segmentMouseY_ = y;
    changedA_ = index - 1;
    changedB_ = index;
    // State 1 means pressed but not yet moved, and state 2 means moved; SendMouseEvent reports
    // nothing in state 1.
    lineMoveState_ = 1;
}

void TKZMEnvelope3::MoveLine(int, int y)
{
    if (changedA_ < 0 || changedB_ >= GetCountNew() || changedB_ < 0)
        return;
    int dy = y - segmentMouseY_;
    // Both ends shift by the same dy, limited so neither leaves the rectangle: with y 30 and 50,
    // top 10 and dy -40, dy becomes -20, putting the ends at 10 and 30.
    dy = std::max(dy, static_cast<int>(rect_.top) - std::min(segmentY1_, segmentY2_));
    dy = std::min(dy, static_cast<int>(rect_.bottom) - std::max(segmentY1_, segmentY2_));
    points_[static_cast<std::size_t>(changedA_)].y = PointToEnvelope(segmentY1_ + dy);
    points_[static_cast<std::size_t>(changedB_)].y = PointToEnvelope(segmentY2_ + dy);
    lineMoveState_ = 2;
    RedrawMe(true);
}

void TKZMEnvelope3::SendMouseEvent()
{
    if (lineMoveState_ != 1) {
        // A handler may delete points: read both indexes first.
        const int a = changedA_, b = changedB_;
        if (a >= 0 && a < GetCountNew() && !tell(OnChangePoint, a))
            return;
        if (b >= 0 && b < GetCountNew() && !tell(OnChangePoint, b))
            return;
    }
    changedA_ = changedB_ = -1;
    lineMoveState_ = 0;
}

// ---- edge changes of the selection

void TKZMEnvelope3::BeginExternChange(bool endMoves)
{
    // Starts moving one edge of the item: the right end when endMoves is true. A copy of that end
    // is inserted next to it and becomes the moving point that SetDrawRect carries with the edge.
    if (points_.empty())
        return;
    edgeDirection_ = endMoves ? 1 : -1;
    const TKZMPoint saved = endMoves ? points_.back() : points_.front();
    savedX_ = timeline::Pixels(saved.x);
    savedY_ = saved.y;
    // Cleared before the insert, so insertPoint does not shift it.
    movingIndex_ = -1;
    if (endMoves) {
        const int index = GetCountNew() - 1;
        insertPoint(index, saved);
        movingIndex_ = index;
    } else {
        insertPoint(1, TKZMPoint(savedX_, savedY_));
        movingIndex_ = 1;
    }
    tell(OnAddPoint, movingIndex_);
}

// Returns false as soon as a handler destroys the envelope.
bool TKZMEnvelope3::removePointsFrom(int first, int last)
{
    // From the back, so that every index the application hears is the point's own.
    for (int i = std::min(last, GetCountNew() - 1); i >= first; --i) {
        if (!deletePoint(i))
            return false;
    }
    return true;
}

// Removes the points the moving point passed: those right of it for an end change, and those left
// of it for a start change, after which the first point is put back at x 0.
void TKZMEnvelope3::EndExternChange()
{
    if (edgeDirection_ == 0)
        return;
    const int direction = edgeDirection_;
    edgeDirection_ = 0;
    int moving = std::clamp(movingIndex_, 0, std::max(0, GetCountNew() - 1));
    if (direction == 1) {
        if (!removePointsFrom(moving + 1, GetCountNew() - 1))
            return;
    } else {
        if (!removePointsFrom(0, moving - 1))
            return;
        moving = 0;
        if (!points_.empty())
            points_.front().x = 0;
    }
    movingIndex_ = -1;
    curveStale_ = true;
    if (moving < GetCountNew() && !tell(OnChangePoint, moving))
        return;
    RedrawMe(true);
}

// ---- rectangle

void TKZMEnvelope3::RecalculateRect(TRect& rect) const
{
    // Only top and bottom are set, measured up from rawRect_.bottom in pixels or in percent of the
    // height: with height 200 and borders 90 and 10, top is bottom - 180 and bottom is bottom -
    // 20.
    const int height = rawRect_.bottom - rawRect_.top;
    if (borderInPixel_) {
        rect.top = rawRect_.bottom - topBorder_;
        rect.bottom = rawRect_.bottom - bottomBorder_;
    } else {
        rect.top = rawRect_.bottom - MulDiv(topBorder_, height, 100);
        rect.bottom = rawRect_.bottom - MulDiv(bottomBorder_, height, 100);
    }
}

// Also keeps visLeft_ and visRight_ as the visible pixel range, clipped to the timeline's scale
// range when a query exists.
void TKZMEnvelope3::SetDrawRect(const TRect& rect)
{
    rawRect_ = rect;
    TRect r = rect;
    RecalculateRect(r);
    if (timeline::HasQuery(param_)) {
        visLeft_ = pixel(std::max(position(r.left), timeline::Scale(param_, 0, 0)));
        visRight_ = pixel(std::min(position(r.right), timeline::Scale(param_, 1, 0)));
    } else {
        visLeft_ = r.left;
        visRight_ = r.right;
    }
    const int oldWidth = rect_.Width(), oldHeight = rect_.Height();
    rect_ = r;
    if (oldWidth == r.Width() && oldHeight == r.Height())
        return;
    // A width change during a zoom leaves the points alone and only marks the curve for
    // rebuilding.
    if (oldWidth != r.Width() && !zoomPending_ && !points_.empty())
        resize(oldWidth);
    else
        curveStale_ = true;
}

// During an edge change the moving point follows that edge; otherwise the envelope is
// straightened. A destroyed envelope returns before the flag is touched.
void TKZMEnvelope3::resize(int oldWidth)
{
    if (edgeDirection_ == 1 && movingIndex_ >= 0)
        followEndEdge(oldWidth);
    else if (edgeDirection_ == -1 && movingIndex_ >= 0)
        followStartEdge(oldWidth);
    else if (!straighten())
        return;
    curveStale_ = true;
}

void TKZMEnvelope3::followEndEdge(int oldWidth)
{
    const double nx = toUnits(rect_.Width());
    // Growing sets direction 1 and shrinking -1, for the curve reads made while the point moves.
    skipDirection_ = rect_.Width() > oldWidth ? 1 : -1;
    const int count = GetCountNew();
    const int moving = std::min(movingIndex_, count - 1);
    // The moving point takes the curve's value at the new edge, computed without the point itself.
    points_[static_cast<std::size_t>(moving)].y = twoPointKind() ? GetCurrentValue(nx, true) : valueWithout(nx, moving);
    placeMovingPoint(moving, nx, true);
    skipDirection_ = 0;
}

void TKZMEnvelope3::followStartEdge(int oldWidth)
{
    // d is the width lost, in units. The moving point goes to d, then every x is shifted by
    // trunc(d) so the new start sits at 0: shrinking 200 pixels to 150, on a scale of one unit per
    // pixel, moves it to 50, then to 0.
    const double d = toUnits(oldWidth - rect_.Width());
    const int count = GetCountNew();
    const int moving = std::min(movingIndex_, count - 1);
    points_[static_cast<std::size_t>(moving)].y = twoPointKind() ? GetCurrentValue(d, true) : valueWithout(d, moving);
    placeMovingPoint(moving, d, false);
    const double shift = std::trunc(d);
    for (TKZMPoint& p : points_)
        p.x -= shift;
    movingIndex_ = lastIndex_;
}

void TKZMEnvelope3::placeMovingPoint(int moving, double x, bool endMoves)
{
    // The point passes every point it reaches (an end passes those at or right of x, a
    // start those at or left of it), so that the end of the change removes them all and
    // a move back restores the curve.
    TKZMPoint point = points_[static_cast<std::size_t>(moving)];
    point.x = x;
    points_.erase(points_.begin() + moving);
    const auto before = [](const TKZMPoint& p, double v) { return p.x < v; };
    const auto after = [](double v, const TKZMPoint& p) { return v < p.x; };
    const auto at = endMoves ? std::lower_bound(points_.begin(), points_.end(), x, before)
                             : std::upper_bound(points_.begin(), points_.end(), x, after);
    const int index = static_cast<int>(at - points_.begin());
    points_.insert(at, point);
    // Both indexes name the point at its new place.
    movingIndex_ = lastIndex_ = index;
    RedrawMe(true);
}

// Keeps the points when the last one already lies within 2 pixels of the new width; otherwise
// drops every interior point and moves the last one to the new width. Returns false only when a
// handler destroyed the envelope.
bool TKZMEnvelope3::straighten()
{
    const double newWidth = rect_.Width();
    if (std::fabs(toPixels(points_.back().x) - newWidth) < 2)
        return true;
    // Removed points are told to the application like any other deletion.
    if (!removePointsFrom(1, GetCountNew() - 2))
        return false;
    if (!points_.empty())
        points_.back().x = toUnits(newWidth);
    curveStale_ = true;
    return true;
}

// ---- appearance

void TKZMEnvelope3::SetType(TKZMTLEnvelopeType type)
{
    if (type == type_)
        return;
    // Samples are dropped when leaving the bezier kind; the redraw rebuilds them when bezier is
    // chosen.
    if (type != etBezier) {
        bezierX_.clear();
        bezierY_.clear();
    }
    type_ = type;
    RedrawMe(true);
}

void TKZMEnvelope3::SetVisible(bool visible)
{
    visible_ = visible;
    RedrawMe(true);
}

void TKZMEnvelope3::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    // Passing the current flag keeps a pending rebuild without asking for a new one; the same
    // holds in the setters below.
    RedrawMe(curveStale_);
}

void TKZMEnvelope3::SetSelected(bool selected)
{
    selected_ = selected;
    RedrawMe(curveStale_);
}

void TKZMEnvelope3::SetLineWidth(int width)
{
    lineWidth_ = std::max(0, width);
    RedrawMe(curveStale_);
}

void TKZMEnvelope3::SetPointRadius(int radius)
{
    if (radius <= 0)
        return;
    pointRadius_ = radius;
    RedrawMe(curveStale_);
}

void TKZMEnvelope3::SetMinY(double value)
{
    if (!std::isfinite(value))
        return;
    minY_ = value;
    RedrawMe(true);
}

void TKZMEnvelope3::SetMaxY(double value)
{
    if (!std::isfinite(value))
        return;
    maxY_ = value;
    RedrawMe(true);
}

void TKZMEnvelope3::SetBounds(bool inPixel, int top, int bottom)
{
    if (inPixel == borderInPixel_ && top == topBorder_ && bottom == bottomBorder_)
        return;
    borderInPixel_ = inPixel;
    // The top border is kept above the bottom: a top below the bottom becomes bottom + 1.
    topBorder_ = top < bottom ? bottom + 1 : top;
    bottomBorder_ = bottom;
    RecalculateRect(rect_);
    RedrawMe(true);
}

void TKZMEnvelope3::SetSkinName(const std::string& name) { skinName_ = name; }

void TKZMEnvelope3::GetSkinData()
{
    const TspSkinData* skin = timeline::ContainerSkin(param_);
    // No skin, or no entry for skinName_, leaves nullptr, and Draw then uses fixed colours.
    skinData_ = skin && !skin->Empty() ? skin->FindControl<TKZMEnvelopeSkinData>(skinName_) : nullptr;
}

void TKZMEnvelope3::Zoom()
{
    // Set until the next Draw, so width changes in between do not rewrite the points.
    zoomPending_ = true;
    curveStale_ = true;
}

void TKZMEnvelope3::RedrawMe(bool rebuildCurve)
{
    // Also clears the flag when passed false.
    curveStale_ = rebuildCurve;
    if (OnRedraw)
        OnRedraw(this);
}

// ---- drawing

void TKZMEnvelope3::Draw(Gdiplus::Graphics* graphics, int)
{
    // Each call ends any pending zoom, so the next width change rewrites the points again.
    if (!visible_ || !graphics || GetCountNew() < 2)
        return;
    zoomPending_ = false;
    TColor line, point;
    if (!enabled_) {
        line = skinData_ ? skinData_->DisabledLineColor : clBtnFace;
        point = skinData_ ? skinData_->DisabledPointColor : clBtnFace;
    } else if (selected_) {
        line = skinData_ ? skinData_->SelectedLineColor : TColor(255);
        point = skinData_ ? skinData_->SelectedPointColor : TColor(255);
    } else {
        line = skinData_ ? skinData_->LineColor : TColor(32768);
        point = skinData_ ? skinData_->PointColor : TColor(32768);
    }
    // During a start change, points before the moving one are not drawn.
    const int first = edgeDirection_ == -1 && movingIndex_ >= 0 ? std::min(movingIndex_, GetCountNew() - 1) : 0;
    drawCurve(graphics, first, argbOf(line));
    if (selected_)
        drawPoints(graphics, first, argbOf(point));
}

void TKZMEnvelope3::drawCurve(Gdiplus::Graphics* graphics, int first, unsigned colour)
{
    Gdiplus::Pen pen{Gdiplus::Color(colour), static_cast<Gdiplus::REAL>(lineWidth_)};
    std::vector<Gdiplus::PointF> line;
    const auto add = [&line](double x, double y) {
        line.push_back({static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y)});
    };
    // During an end change, points right of the moving one wait to be removed, and the straight
    // polyline is drawn instead of the curve.
    const bool midEndChange = edgeDirection_ == 1 && movingIndex_ != GetCountNew() - 1;
    if (type_ == etBezier && GetCountNew() > 2 && !midEndChange) {
        if (curveStale_ || bezierX_.empty())
            createBezierArray();
        if (!bezierX_.empty()) {
            const std::size_t n = bezierX_.size();
            line.reserve(n + 2);
            std::size_t i = 0;
            // Skips samples left of the visible range but keeps the last one before it, so the
            // stroke starts exactly at visLeft_.
            while (i + 1 < n && rect_.left + bezierX_[i + 1] < visLeft_)
                ++i;
            if (rect_.left + bezierX_[i] < visLeft_)
                add(visLeft_, curvePixelY(visLeft_));
            for (; i < n; ++i) {
                const double x = rect_.left + bezierX_[i];
                if (x < visLeft_)
                    continue;
                if (x > visRight_) {
                    add(visRight_, curvePixelY(visRight_));
                    break;
                }
                add(x, bezierY_[i]);
            }
            curveStale_ = false;
            // Fine sampling leaves many points per pixel; the flat ones are dropped before
            // stroking.
            dropFlatPoints(line);
            if (line.size() >= 2)
                graphics->DrawLines(&pen, line.data(), static_cast<Gdiplus::INT>(line.size()));
            return;
        }
    }
    for (int i = first; i < GetCountNew(); ++i) {
        const TKZMPoint& p = points_[static_cast<std::size_t>(i)];
        double x = rect_.left + timeline::RoundedPixels(toPixels(p.x));
        const double y = EnvelopeToPoint(p.y);
        // Each point left of the range restarts the line at visLeft_, so only the last such point
        // matters.
        if (x < visLeft_) {
            line.clear();
            add(visLeft_, curvePixelY(visLeft_));
            continue;
        }
        // Points within a radius beyond the right edge are still drawn, clamped to visRight_; the
        // first point farther out ends the line at visRight_.
        if (x > visRight_ + pointRadius_) {
            add(visRight_, curvePixelY(visRight_));
            break;
        }
        x = std::min(x, visRight_);
        add(x, y);
    }
    if (line.size() >= 2)
        graphics->DrawLines(&pen, line.data(), static_cast<Gdiplus::INT>(line.size()));
}

void TKZMEnvelope3::drawPoints(Gdiplus::Graphics* graphics, int first, unsigned colour) const
{
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    const double r = pointRadius_;
    const int last = GetCountNew() - 1;
    for (int i = first; i <= last; ++i) {
        const TKZMPoint& p = points_[static_cast<std::size_t>(i)];
        double x = rect_.left + timeline::RoundedPixels(toPixels(p.x));
        if (x < visLeft_ || x > visRight_ + pointRadius_)
            continue;
        x = std::min(x, visRight_);
        const auto left = static_cast<Gdiplus::REAL>(x - r), top = static_cast<Gdiplus::REAL>(EnvelopeToPoint(p.y) - r);
        const auto size = static_cast<Gdiplus::REAL>(2 * r);
        // GDI+ angles turn clockwise from the x axis: the first point shows only its right half
        // and the last only its left half, both facing inward.
        if (i == first)
            graphics->FillPie(&brush, left, top, size, size, 90, -180);
        else if (i == last)
            graphics->FillPie(&brush, left, top, size, size, 90, 180);
        else
            graphics->FillEllipse(&brush, left, top, size, size);
    }
}
