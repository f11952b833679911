#pragma once
// Areas of the drawing interface: clip areas of a graphics object and the areas that text
// measurement answers. An area is a set of whole pixels; float rectangles are rounded to
// the nearest pixel edges. A new region is infinite (it contains every point).
#include "platform/vcl/GdiplusTypes.h"

#include <memory>

class QRegion;

namespace Gdiplus {

class Graphics;

enum CombineMode {
    CombineModeReplace,
    CombineModeIntersect,
    CombineModeUnion,
    CombineModeXor,
    CombineModeExclude,
    CombineModeComplement
};

class Region {
public:
    Region();
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    Region(const Region& other);
    Region& operator=(const Region& other);
    ~Region();
    Region* Clone() const { return new Region(*this); }

    Status MakeInfinite();
    Status MakeEmpty();
    // The graphics object is not needed: areas are kept in pixels.
    bool IsEmpty(const Graphics* = nullptr) const;
    bool IsInfinite(const Graphics* = nullptr) const;
    bool IsVisible(REAL x, REAL y, const Graphics* = nullptr) const;
    // The smallest rectangle around the area; for an infinite region a very large one.
    Status GetBounds(RectF* bounds, const Graphics* = nullptr) const;
    Status GetBounds(Rect* bounds, const Graphics* = nullptr) const;

    Status Union(const RectF& rect) { return Combine(Region(rect), CombineModeUnion); }
    Status Union(const Rect& rect) { return Combine(Region(rect), CombineModeUnion); }
    Status Union(const Region* region) { return CombineWith(region, CombineModeUnion); }
    Status Intersect(const RectF& rect) { return Combine(Region(rect), CombineModeIntersect); }
    Status Intersect(const Rect& rect) { return Combine(Region(rect), CombineModeIntersect); }
    Status Intersect(const Region* region) { return CombineWith(region, CombineModeIntersect); }
    Status Exclude(const RectF& rect) { return Combine(Region(rect), CombineModeExclude); }
    Status Exclude(const Rect& rect) { return Combine(Region(rect), CombineModeExclude); }
    Status Exclude(const Region* region) { return CombineWith(region, CombineModeExclude); }
    Status Xor(const Region* region) { return CombineWith(region, CombineModeXor); }
    // Moves the area (by whole pixels: the offsets are rounded); an infinite one stays.
    Status Translate(REAL dx, REAL dy);
    Status Translate(INT dx, INT dy) { return Translate(static_cast<REAL>(dx), static_cast<REAL>(dy)); }
    // Makes this region the combination of itself with the other.
    Status Combine(const Region& other, CombineMode mode);

    const QRegion& Area() const { return *area_; }

private:
    Status CombineWith(const Region* other, CombineMode mode);
    std::unique_ptr<QRegion> area_;
};

} // namespace Gdiplus
