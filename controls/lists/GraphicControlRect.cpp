/*
 * Every setter here ends in SetBounds. SetBounds builds a TRect proposal, lets OnCanChange adjust
 * or refuse it, stores its edges with no negatives, then fires OnChange. SetSize changes one edge
 * and keeps the other three. Assign makes four separate SetSize calls, so it can fire up to four
 * changes and pass through in-between rectangles. AssignTo and the two assignment operators each
 * make a single SetBounds call.
 */
#include "controls/lists/GraphicControlRect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Edges far out of range stay at the largest or smallest integer instead of wrapping.
int edge(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// NaN gives 0. Any other value is cut toward zero and held inside int: 3.9f gives 3, -2.5f gives
// -2, and 1e12f gives INT_MAX.
int truncated(float value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp<double>(std::trunc(value), INT_MIN, INT_MAX));
}

} // namespace

void TKZMGraphicControlRect::SetBounds(int left, int top, int width, int height)
{
    // An unchanged rectangle returns before OnCanChange and OnChange, so setting the same bounds
    // again notifies no one.
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    // The right and bottom edges are summed in 64 bits and then clamped. For example, left
    // INT_MAX-5 with width 10 gives right INT_MAX instead of a wrapped negative value.
    TRect proposal(left, top, edge(std::int64_t{left} + width), edge(std::int64_t{top} + height));
    bool allow = true;
    if (OnCanChange)
        OnCanChange(this, proposal, allow);
    if (!allow)
        return;
    // The stored values come from the proposal, so an OnCanChange handler may move or resize the
    // rectangle. Left and top below zero become 0.
    top_ = std::max(0, proposal.top);
    left_ = std::max(0, proposal.left);
    // A proposal whose bottom is above its top gives height 0, not a negative height.
    height_ = edge(std::max<std::int64_t>(0, std::int64_t{proposal.bottom} - proposal.top));
    width_ = edge(std::max<std::int64_t>(0, std::int64_t{proposal.right} - proposal.left));
    if (OnChange)
        OnChange(this);
}

void TKZMGraphicControlRect::SetSize(int index, int value)
{
    int left = left_, top = top_, width = width_, height = height_;
    switch (index) {
    case 0: left = value; break;
    case 1: top = value; break;
    // A negative width or height becomes 0 before SetBounds sees it.
    case 2: width = std::max(0, value); break;
    case 3: height = std::max(0, value); break;
    // An index other than 0 to 3 changes nothing and fires no event.
    default: return;
    }
    SetBounds(left, top, width, height);
}

void TKZMGraphicControlRect::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TKZMGraphicControlRect*>(source)) {
        // Each SetSize call is its own change, so OnCanChange and OnChange may run once per edge.
        SetSize(0, other->left_);
        SetSize(1, other->top_);
        SetSize(2, other->width_);
        SetSize(3, other->height_);
        return;
    }
    TPersistent::Assign(source);
}

void TKZMGraphicControlRect::AssignTo(TPersistent* dest) const
{
    if (auto* other = dynamic_cast<TKZMGraphicControlRect*>(dest)) {
        other->SetBounds(left_, top_, width_, height_);
        return;
    }
    // A destination that is not a rectangle raises EConvertError instead of copying.
    throw EConvertError("Cannot assign a rectangle to that object");
}

TKZMGraphicControlRect& TKZMGraphicControlRect::operator=(const TRect& r)
{
    // The right and bottom edges are turned into width and height in 64 bits, clamped the same way
    // as in SetBounds.
    SetBounds(r.left, r.top, edge(std::int64_t{r.right} - r.left), edge(std::int64_t{r.bottom} - r.top));
    return *this;
}

TKZMGraphicControlRect& TKZMGraphicControlRect::operator=(const Gdiplus::RectF& r)
{
    // Each float member is truncated on its own, so (1.7, 2.2, 10.9, 5.5) becomes (1, 2, 10, 5).
    SetBounds(truncated(r.X), truncated(r.Y), truncated(r.Width), truncated(r.Height));
    return *this;
}

Gdiplus::RectF TKZMGraphicControlRect::RectF() const
{
    return {static_cast<float>(left_), static_cast<float>(top_), static_cast<float>(width_),
            static_cast<float>(height_)};
}
