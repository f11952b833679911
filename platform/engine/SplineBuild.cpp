/*
 * Implements a one-dimensional curve through points kept sorted by x, each with a segment type.
 * Edits insert or erase points and clear prepared_. Calc then calls prepare, which maps every x
 * onto the axis (log10 when LogScale is set) and rebuilds three tables: monotone Hermite slopes,
 * Catmull-Rom slopes and natural-cubic second derivatives. A segment is drawn in the type of its
 * left point, and a Default point takes the curve type. A Bezier curve type instead evaluates all
 * points as one control polygon. Inputs before the first point or after the last give that point's
 * y.
 */
#include "platform/engine/SplineBuild.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a point at x <= 0 lies on the logarithmic axis.
constexpr double kLogFloor = 1e-12;

// Accepts every value from SplineType_Default to SplineType_Bezier inclusive.
bool knownType(std::int32_t type) { return type >= SplineType_Default && type <= SplineType_Bezier; }

double mix(double a, double b, double t) { return a + (b - a) * t; }

// Cubic Hermite segment of width h with end slopes m0 and m1.
double hermite(double y0, double y1, double m0, double m1, double h, double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The Hermite basis gives y0 at t = 0 and y1 at t = 1. Slopes are multiplied by h because t
    // runs over 0..1 rather than the segment's width. With y0 = 0, y1 = 1 and zero slopes, t = 0.5
    // gives 0.5.
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * m0 + (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * h * m1;
}

// The easing of the four fades, from 0 at t = 0 to 1 at t = 1.
double ease(std::int32_t type, double t)
{
    // At t = 0.5 the fades give FadeFast 0.875, FadeSlow 0.125, FadeSmooth 0.5 and FadeSharp 0.5;
    // both halves of FadeSharp meet at that value.
    switch (type) {
    case SplineType_FadeFast: // most of the change early
        return 1 - std::pow(1 - t, 3);
    case SplineType_FadeSlow: // most of the change late
        return t * t * t;
    case SplineType_FadeSmooth: return t * t * (3 - 2 * t);
    default: // SplineType_FadeSharp: flat ends, a steep middle
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3) / 2;
    }
}

double secant(const std::vector<double>& u, const std::vector<CKZMSplineBuild::Point>& p, std::size_t i)
{
    const double h = u[i + 1] - u[i];
    // A zero-width segment between points with equal positions gives slope 0 instead of dividing
    // by zero.
    return h > 0 ? (p[i + 1].y - p[i].y) / h : 0.0;
}

// Fritsch-Butland slopes: the curve never leaves the range of a segment's two end values.
std::vector<double> monotoneSlopes(const std::vector<double>& u, const std::vector<CKZMSplineBuild::Point>& p)
{
    const std::size_t n = p.size();
    std::vector<double> m(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double d0 = secant(u, p, i - 1);
        const double d1 = secant(u, p, i);
        const double h0 = u[i] - u[i - 1];
        const double h1 = u[i + 1] - u[i];
        // A weighted harmonic mean is used only when both neighbouring secants have the same sign.
        // Otherwise the slope stays 0, which flattens local peaks. With h0 = h1 = 1, d0 = 1 and d1
        // = 3, the slope is 6 / (3 + 1) = 1.5.
        if (d0 * d1 > 0)
            m[i] = 3 * (h0 + h1) / ((2 * h1 + h0) / d0 + (h1 + 2 * h0) / d1);
    }
    // Each end takes the secant of its single segment. A lone point keeps slope 0.
    if (n >= 2) {
        m[0] = secant(u, p, 0);
        m[n - 1] = secant(u, p, n - 2);
    }
    return m;
}

std::vector<double> catmullRomSlopes(const std::vector<double>& u, const std::vector<CKZMSplineBuild::Point>& p)
{
    const std::size_t n = p.size();
    std::vector<double> m(n, 0.0);
    for (std::size_t i = 0; i < n && n >= 2; ++i) {
        // Uses a central difference over both neighbours, one-sided at the ends. With positions 0,
        // 1, 3 and values 0, 1, 5, the middle slope is 5 / 3.
        const std::size_t a = i == 0 ? 0 : i - 1;
        const std::size_t b = i + 1 == n ? i : i + 1;
        const double h = u[b] - u[a];
        m[i] = h > 0 ? (p[b].y - p[a].y) / h : 0.0;
    }
    return m;
}

// Second derivatives of natural cubics, one per run of strictly increasing positions.
std::vector<double> naturalCurvatures(const std::vector<double>& u, const std::vector<CKZMSplineBuild::Point>& p)
{
    const std::size_t n = p.size();
    std::vector<double> c(n, 0.0);
    std::size_t first = 0;
    // Each run of strictly increasing positions is solved on its own, so equal x values split the
    // curve into independent pieces. Each run's ends keep curvature 0.
    while (first < n) {
        std::size_t last = first;
        while (last + 1 < n && u[last + 1] > u[last])
            ++last;
        // Thomas algorithm over the inner points first+1 .. last-1.
        const std::size_t inner = last > first + 1 ? last - first - 1 : 0;
        std::vector<double> diag(inner), upper(inner), rhs(inner);
        for (std::size_t k = 0; k < inner; ++k) {
            const std::size_t i = first + 1 + k;
            const double h0 = u[i] - u[i - 1];
            const double h1 = u[i + 1] - u[i];
            diag[k] = 2 * (h0 + h1);
            upper[k] = h1;
            rhs[k] = 6 * (secant(u, p, i) - secant(u, p, i - 1));
            // Forward elimination removes the sub-diagonal h0 using the previous row, which is
            // already reduced.
            if (k > 0) {
                const double f = h0 / diag[k - 1];
                diag[k] -= f * upper[k - 1];
                rhs[k] -= f * rhs[k - 1];
            }
        }
        for (std::size_t k = inner; k-- > 0;) {
            // Back substitution. Past the last inner point, the run's end has curvature 0.
            const double next = k + 1 < inner ? c[first + 2 + k] : 0.0;
            c[first + 1 + k] = (rhs[k] - upper[k] * next) / diag[k];
        }
        // Points are sorted, so a run can only end at an equal position or at the last point.
        first = last + 1;
    }
    return c;
}

} // namespace

HRESULT CKZMSplineBuild::AddPoint(double x, double y, std::int32_t type, std::int32_t* index)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !knownType(type))
        return E_INVALIDARG;
    // The returned index is where the point landed after sorting. index may be null.
    const std::int32_t at = insert({x, y, type});
    if (index)
        *index = at;
    return S_OK;
}

HRESULT CKZMSplineBuild::ChangePointByIndex(std::int32_t index, double x, double y, std::int32_t type)
{
    if (!validIndex(index) || !std::isfinite(x) || !std::isfinite(y) || !knownType(type))
        return E_INVALIDARG;
    // The point is erased and inserted again so that it moves to its sorted place. insert clears
    // prepared_. The new index is not reported.
    points_.erase(points_.begin() + index);
    insert({x, y, type});
    return S_OK;
}

HRESULT CKZMSplineBuild::RemovePointByIndex(std::int32_t index)
{
    if (!validIndex(index))
        return E_INVALIDARG;
    points_.erase(points_.begin() + index);
    prepared_ = false;
    return S_OK;
}

HRESULT CKZMSplineBuild::GetPointsCount(std::int32_t* count)
{
    return KZMCopyOut(count, static_cast<std::int32_t>(points_.size()));
}

HRESULT CKZMSplineBuild::GetPointByIndex(std::int32_t index, double* x, double* y, std::int32_t* type)
{
    // Null outputs are checked before the index.
    if (!x || !y || !type)
        return E_POINTER;
    if (!validIndex(index))
        return E_INVALIDARG;
    const Point& p = points_[static_cast<std::size_t>(index)];
    *x = p.x;
    *y = p.y;
    *type = p.type;
    return S_OK;
}

HRESULT CKZMSplineBuild::GetNearestPointIndexByXY(double x, double y, std::int32_t* index)
{
    if (!index)
        return E_POINTER;
    *index = -1;
    if (std::isnan(x) || std::isnan(y))
        return E_INVALIDARG;
    if (points_.empty())
        return S_FALSE;
    // Distance is measured along the axis first. y only breaks ties between points at equal axis
    // distance.
    const double u = axis(x);
    const auto after =
        std::upper_bound(points_.begin(), points_.end(), u, [this](double v, const Point& p) { return v < axis(p.x); });
    // The candidates: the points of the nearest x on either side, every point of that x.
    auto better = [&](std::size_t a, std::size_t b) {
        const double da = std::abs(axis(points_[a].x) - u);
        const double db = std::abs(axis(points_[b].x) - u);
        if (da != db)
            return da < db;
        return std::abs(points_[a].y - y) < std::abs(points_[b].y - y);
    };
    const std::size_t right = static_cast<std::size_t>(after - points_.begin());
    std::size_t best = right < points_.size() ? right : points_.size() - 1;
    // Scans left from the first point past u. It stops once it meets a point left of best that is
    // no closer, while points sharing best's position are still compared. For points at x = 1 and
    // 3 with u = 1.5, the point at 1 wins.
    for (std::size_t i = best; i-- > 0;) {
        if (better(i, best))
            best = i;
        else if (axis(points_[i].x) < axis(points_[best].x))
            break;
    }
    // Points after best that share its position are compared too, for duplicates to its right.
    for (std::size_t i = best + 1; i < points_.size() && axis(points_[i].x) == axis(points_[best].x); ++i)
        if (better(i, best))
            best = i;
    *index = static_cast<std::int32_t>(best);
    return S_OK;
}

HRESULT CKZMSplineBuild::SetCurveType(std::int32_t type)
{
    if (!knownType(type))
        return E_INVALIDARG;
    // No re-preparation is needed, because none of the tables depend on the curve type.
    curveType_ = type;
    return S_OK;
}

HRESULT CKZMSplineBuild::Calc(double x, double* y)
{
    if (!y)
        return E_POINTER;
    *y = 0.0;
    if (std::isnan(x))
        return E_INVALIDARG;
    if (points_.empty())
        return S_FALSE;
    prepare();
    const double u = axis(x);
    // Positions outside the points' span clamp to the end values. With a single point every input
    // lands here, so later code always has two or more points.
    if (u <= u_.front()) {
        *y = points_.front().y;
        return S_OK;
    }
    if (u >= u_.back()) {
        *y = points_.back().y;
        return S_OK;
    }
    // The Bezier curve type ignores the points' own types.
    if (curveType_ == SplineType_Bezier) {
        *y = bezierValue(u);
        return S_OK;
    }
    // upper_bound finds the first position greater than u. left is then the last point at or below
    // u, and its segment has nonzero width even when positions repeat.
    const std::size_t right = static_cast<std::size_t>(std::upper_bound(u_.begin(), u_.end(), u) - u_.begin());
    *y = segmentValue(right - 1, u);
    return S_OK;
}

HRESULT CKZMSplineBuild::Reset(std::int32_t mode)
{
    // Only mode 0 is accepted. It clears the points but keeps the curve type and LogScale.
    if (mode != 0)
        return E_INVALIDARG;
    points_.clear();
    prepared_ = false;
    return S_OK;
}

HRESULT CKZMSplineBuild::SetAdditionalParam(const std::string& name, const KZMVariant& value)
{
    if (name != "LogScale")
        return E_INVALIDARG;
    logScale_ = value.toBool();
    // The tables are rebuilt because every axis position changes.
    prepared_ = false;
    return S_OK;
}

std::int32_t CKZMSplineBuild::insert(Point point)
{
    const auto at =
        std::upper_bound(points_.begin(), points_.end(), point.x, [](double x, const Point& p) { return x < p.x; });
    const auto placed = points_.insert(at, point);
    prepared_ = false;
    return static_cast<std::int32_t>(placed - points_.begin());
}

bool CKZMSplineBuild::validIndex(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < points_.size();
}

// Every x at or below 1e-12 maps to -12 on the log axis, so 0 and -5 share a position.
double CKZMSplineBuild::axis(double x) const { return logScale_ ? std::log10(std::max(x, kLogFloor)) : x; }

void CKZMSplineBuild::prepare()
{
    if (prepared_)
        return;
    u_.resize(points_.size());
    // u_ holds each point's position on the current axis, in point order.
    std::transform(points_.begin(), points_.end(), u_.begin(), [this](const Point& p) { return axis(p.x); });
    monotone_ = monotoneSlopes(u_, points_);
    catmull_ = catmullRomSlopes(u_, points_);
    natural_ = naturalCurvatures(u_, points_);
    prepared_ = true;
}

double CKZMSplineBuild::segmentValue(std::size_t left, double u) const
{
    const Point& a = points_[left];
    const Point& b = points_[left + 1];
    const double h = u_[left + 1] - u_[left];
    const double t = (u - u_[left]) / h;
    // A Default point uses the curve type. If that is Bezier, which Calc only reaches when a point
    // has its own type, or Default, the switch falls through to the monotone Hermite branch.
    const std::int32_t type = a.type == SplineType_Default ? curveType_ : a.type;
    switch (type) {
    case SplineType_Linear: return mix(a.y, b.y, t);
    case SplineType_Custom: return hermite(a.y, b.y, catmull_[left], catmull_[left + 1], h, t);
    case SplineType_Cubic: {
        const double s = 1 - t;
        // A natural cubic: the linear blend of the end values plus the correction from the end
        // curvatures.
        return s * a.y + t * b.y +
               h * h / 6 * ((s * s * s - s) * natural_[left] + (t * t * t - t) * natural_[left + 1]);
    }
    case SplineType_FadeFast:
    case SplineType_FadeSlow:
    case SplineType_FadeSmooth:
    case SplineType_FadeSharp: return mix(a.y, b.y, ease(type, t));
    default: // Default, and Bezier inside a curve of another type
        return hermite(a.y, b.y, monotone_[left], monotone_[left + 1], h, t);
    }
}

// The points as control polygon: quadratic Bezier pieces joined at the midpoints of the
// polygon's inner edges, from the first point to the last.
double CKZMSplineBuild::bezierValue(double u) const
{
    const std::size_t n = points_.size();
    // Two points form a single straight segment.
    if (n == 2)
        return mix(points_[0].y, points_[1].y, (u - u_[0]) / (u_[1] - u_[0]));
    struct Pt {
        double u, y;
    };
    auto start = [&](std::size_t i) {
        // Piece i runs from the midpoint of edge i-1..i (from the first point when i is 1) to the
        // midpoint of edge i..i+1 (to the last point at n-2), with point i as its control. For
        // positions 0, 2, 4, 6, piece 1 spans 0..3 and piece 2 spans 3..6.
        return i == 1 ? Pt{u_[0], points_[0].y} : Pt{(u_[i - 1] + u_[i]) / 2, (points_[i - 1].y + points_[i].y) / 2};
    };
    auto end = [&](std::size_t i) {
        return i + 2 == n ? Pt{u_[n - 1], points_[n - 1].y}
                          : Pt{(u_[i] + u_[i + 1]) / 2, (points_[i].y + points_[i + 1].y) / 2};
    };
    // The piece whose span holds u: the first inner point whose piece ends at or after u.
    std::size_t lo = 1, hi = n - 2;
    // Binary search over pieces 1 .. n-2. With u = 3.5 in the example above, piece 1 ends at 3 <
    // 3.5, so piece 2 is chosen.
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (end(mid).u < u)
            lo = mid + 1;
        else
            hi = mid;
    }
    const Pt s = start(lo), e = end(lo);
    const Pt c{u_[lo], points_[lo].y};
    auto at = [](double p0, double p1, double p2, double t) {
        const double r = 1 - t;
        return r * r * p0 + 2 * r * t * p1 + t * t * p2;
    };
    // The x of a piece rises with t (its control points are in ascending x): bisect.
    double t0 = 0.0, t1 = 1.0;
    // 60 halvings narrow t to below 1e-18.
    for (int step = 0; step < 60; ++step) {
        const double t = (t0 + t1) / 2;
        (at(s.u, c.u, e.u, t) < u ? t0 : t1) = t;
    }
    // y is evaluated at the midpoint of the final bracket of t.
    return at(s.y, c.y, e.y, (t0 + t1) / 2);
}
