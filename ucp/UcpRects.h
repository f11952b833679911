#pragma once
// Rectangle questions and placements of the item-view framework.
#include "platform/vcl/Types.h"

#include <algorithm>
#include <climits>

// Edges included.
bool UcpPointInRect(const TRect& r, const TPoint& p);
// Right and bottom edges excluded.
bool UcpPointInRectStrict(const TRect& r, const TPoint& p);
// Per axis: when b starts after a, touching counts; otherwise it does not. So two
// rectangles that only touch meet in one order and not in the other.
bool UcpIsRectsIntersect(const TRect& a, const TRect& b);
// Every edge of inner within outer's span, ends included.
bool UcpIsRectInside(const TRect& inner, const TRect& outer);
// (max left, max top, min right, min bottom), inverted for disjoint rectangles.
TRect UcpIntersectRects(const TRect& a, const TRect& b);

enum UcpStratchType { ustKeep = 0, ustFit = 1, ustFill = 2 };
// A picture of the size placed centred in r: kept, scaled to fit inside, or scaled to
// fill it. An empty rectangle or size cannot be scaled: the size is kept, centred.
TRect UcpStratchRect(const TRect& r, const TSize& size, int stratchType);

// A coordinate or size worked out in 64 bits, brought back into int range.
inline int UcpSaturated(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }
