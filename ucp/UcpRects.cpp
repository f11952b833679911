/*
 * Implements the rectangle helpers: point and containment tests compare coordinates directly,
 * intersection is tested per axis, and UcpStratchRect centres a scaled size in 64-bit arithmetic
 * before clamping back to int.
 */
#include "ucp/UcpRects.h"

#include <algorithm>
#include <cstdint>

bool UcpPointInRect(const TRect& r, const TPoint& p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

bool UcpPointInRectStrict(const TRect& r, const TPoint& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

namespace {

// With a=[0,10] and b=[10,20], the spans meet because 10 <= 10. Swapped, a=[10,20] and b=[0,10]
// test 10 < 10, which is false.
bool spansMeet(int aStart, int aEnd, int bStart, int bEnd) { return bStart > aStart ? bStart <= aEnd : aStart < bEnd; }

// Geometry in 64 bits: sizes near INT_MAX must not overflow on the way.
int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

bool UcpIsRectsIntersect(const TRect& a, const TRect& b)
{
    return spansMeet(a.left, a.right, b.left, b.right) && spansMeet(a.top, a.bottom, b.top, b.bottom);
}

bool UcpIsRectInside(const TRect& inner, const TRect& outer)
{
    const auto within = [](int v, int low, int high) { return low <= v && v <= high; };
    return within(inner.left, outer.left, outer.right) && within(inner.right, outer.left, outer.right) &&
           within(inner.top, outer.top, outer.bottom) && within(inner.bottom, outer.top, outer.bottom);
}

TRect UcpIntersectRects(const TRect& a, const TRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

TRect UcpStratchRect(const TRect& r, const TSize& size, int stratchType)
{
    const std::int64_t width = std::int64_t{r.right} - r.left;
    const std::int64_t height = std::int64_t{r.bottom} - r.top;
    std::int64_t w = size.cx, h = size.cy;
    // Any zero dimension leaves the size as given, so no ratio divides by zero.
    const bool scalable = width != 0 && height != 0 && size.cx != 0 && size.cy != 0;
    if (stratchType == ustFit || stratchType == ustFill) {
        if (scalable) {
            const double rx = static_cast<double>(size.cx) / static_cast<double>(width);
            const double ry = static_cast<double>(size.cy) / static_cast<double>(height);
            // rx and ry say how many times the picture exceeds the rect on each axis. In r 100x100
            // with size 200x100, rx is 2 and ry is 1. Fit lets width lead and yields
            // (0,25,100,75). Fill lets height lead with w = 200 and yields (-50,0,150,100).
            const bool widthLeads = stratchType == ustFit ? rx > ry : !(rx >= ry);
            if (widthLeads) {
                h = static_cast<std::int64_t>(size.cy / rx);
                w = width;
            } else {
                w = static_cast<std::int64_t>(size.cx / ry);
                h = height;
            }
        }
    } else if (stratchType != ustKeep) {
        // An unknown type yields an empty rectangle at the centre: for r (0,0,100,50), that is
        // (50,25,50,25).
        w = h = 0;
    }
    // The leftover is halved with truncation toward zero, so an odd leftover puts the extra pixel
    // on the right or bottom, whether the picture is smaller or larger.
    const std::int64_t left = r.left + (width - w) / 2;
    const std::int64_t top = r.top + (height - h) / 2;
    return {clampToInt(left), clampToInt(top), clampToInt(left + w), clampToInt(top + h)};
}
