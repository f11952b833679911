#pragma once
// Points, sizes and rectangles with the window system's semantics: a rectangle's
// right and bottom edges are exclusive (a rectangle (0, 0, 2, 2) covers 4 pixels).
#include <cstdint>

struct TPoint {
    int x = 0;
    int y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int px, int py) : x(px), y(py) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int w, int h) : cx(w), cy(h) {}
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TRect(const TPoint& topLeft, const TPoint& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y)
    {
    }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr TPoint TopLeft() const { return {left, top}; }
    constexpr TPoint BottomRight() const { return {right, bottom}; }
    // True when the rectangle covers no pixel.
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// The window system's rectangle calls, with its results.
inline bool SetRect(TRect* r, int left, int top, int right, int bottom)
{
    if (!r)
        return false;
    *r = TRect(left, top, right, bottom);
    return true;
}
inline bool SetRectEmpty(TRect* r) { return SetRect(r, 0, 0, 0, 0); }
inline bool IsRectEmpty(const TRect* r) { return !r || r->IsEmpty(); }
inline bool EqualRect(const TRect* a, const TRect* b) { return a && b && *a == *b; }
inline bool PtInRect(const TRect* r, const TPoint& p) { return r && r->Contains(p); }
inline bool InflateRect(TRect* r, int dx, int dy)
{
    if (!r)
        return false;
    r->left -= dx;
    r->top -= dy;
    r->right += dx;
    r->bottom += dy;
    return true;
}
inline bool OffsetRect(TRect* r, int dx, int dy)
{
    if (!r)
        return false;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return true;
}
// The common part of a and b; an empty (0, 0, 0, 0) result and false when they do not meet.
bool IntersectRect(TRect* result, const TRect* a, const TRect* b);
// The smallest rectangle holding both; an empty operand is ignored.
bool UnionRect(TRect* result, const TRect* a, const TRect* b);

// number * numerator / denominator through 64 bits, rounded half away from zero;
// -1 for a zero denominator or a result outside 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Which part of a list or tree item a display rectangle covers: the whole item, its picture,
// its text, or what the selection paints.
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
