/*
 * Keeps drawing areas as sets of whole pixels in a QRegion owned by each Region. Float rectangles
 * are rounded to pixel edges on the way in. Infinity is a fixed huge square, kInfinite, so
 * IsInfinite tests equality with it. Union keeps its result inside that square, and Translate
 * leaves it in place, so an infinite region stays recognisable. Combine is the single path that
 * all Union, Intersect, Exclude and Xor calls take, either directly or through CombineWith's null
 * check.
 */
#include "platform/vcl/GdiplusRegion.h"

#include <QRegion>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// Far larger than any surface, small enough that moving it cannot overflow.
const QRect kInfinite(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);

// Rounds each edge rather than the size, so X 1.4 and Width 2.3 give edges 1 and lround(3.7) = 4,
// which is width 3.
QRect PixelRect(const RectF& r)
{
    // A non-positive or NaN width or height fails this test and gives an empty area.
    if (!(r.Width > 0 && r.Height > 0))
        return QRect();
    const auto edge = [](REAL v) { return static_cast<int>(std::lround(std::clamp<REAL>(v, -(1 << 24), 1 << 24))); };
    const int left = edge(r.X), top = edge(r.Y), right = edge(r.X + r.Width), bottom = edge(r.Y + r.Height);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

// A default region holds the whole kInfinite square.
Region::Region() : area_(std::make_unique<QRegion>(kInfinite)) {}
Region::Region(const RectF& rect) : area_(std::make_unique<QRegion>(PixelRect(rect))) {}
Region::Region(const Rect& rect)
    : area_(std::make_unique<QRegion>(rect.Width > 0 && rect.Height > 0 ? QRect(rect.X, rect.Y, rect.Width, rect.Height)
                                                                        : QRect()))
{
}
// Each copy owns its own QRegion, so changing a copy leaves the source untouched.
Region::Region(const Region& other) : area_(std::make_unique<QRegion>(*other.area_)) {}
Region& Region::operator=(const Region& other)
{
    *area_ = *other.area_;
    return *this;
}
Region::~Region() = default;

Status Region::MakeInfinite()
{
    *area_ = QRegion(kInfinite);
    return Ok;
}

Status Region::MakeEmpty()
{
    *area_ = QRegion();
    return Ok;
}

bool Region::IsEmpty(const Graphics*) const { return area_->isEmpty(); }

// Only an area exactly equal to kInfinite counts, so an infinite region with a hole is finite.
bool Region::IsInfinite(const Graphics*) const { return *area_ == QRegion(kInfinite); }

bool Region::IsVisible(REAL x, REAL y, const Graphics*) const
{
    // Flooring picks the pixel that holds the point, so 2.7 and 2.0 both test pixel 2.
    return area_->contains(QPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))));
}

Status Region::GetBounds(RectF* bounds, const Graphics*) const
{
    if (!bounds)
        return InvalidParameter;
    // An empty area gives a null QRect, so the bounds come back as all zeros.
    const QRect r = area_->boundingRect();
    *bounds = {static_cast<REAL>(r.x()), static_cast<REAL>(r.y()), static_cast<REAL>(r.width()),
               static_cast<REAL>(r.height())};
    return Ok;
}

Status Region::GetBounds(Rect* bounds, const Graphics*) const
{
    if (!bounds)
        return InvalidParameter;
    const QRect r = area_->boundingRect();
    *bounds = {r.x(), r.y(), r.width(), r.height()};
    return Ok;
}

Status Region::Translate(REAL dx, REAL dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return InvalidParameter;
    // An infinite area must keep exactly the kInfinite square, or IsInfinite would stop matching
    // after a move.
    if (!IsInfinite())
        area_->translate(static_cast<int>(std::lround(std::clamp<REAL>(dx, -(1 << 24), 1 << 24))),
                         static_cast<int>(std::lround(std::clamp<REAL>(dy, -(1 << 24), 1 << 24))));
    return Ok;
}

Status Region::Combine(const Region& other, CombineMode mode)
{
    const QRegion& b = *other.area_;
    switch (mode) {
    case CombineModeReplace: *area_ = b; break;
    case CombineModeIntersect: *area_ = area_->intersected(b); break;
    // Cutting back to kInfinite makes a union with an infinite region equal kInfinite again, so
    // IsInfinite still holds.
    case CombineModeUnion: *area_ = area_->united(b).intersected(kInfinite); break;
    case CombineModeXor: *area_ = area_->xored(b); break;
    case CombineModeExclude: *area_ = area_->subtracted(b); break;
    // Complement is the other area minus this one, which is the reverse of Exclude.
    case CombineModeComplement: *area_ = b.subtracted(*area_); break;
    default: return InvalidParameter;
    }
    return Ok;
}

Status Region::CombineWith(const Region* other, CombineMode mode)
{
    if (!other)
        return InvalidParameter;
    return Combine(*other, mode);
}

} // namespace Gdiplus
