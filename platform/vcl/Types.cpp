/*
 * Builds the rectangle intersection and union and the rounded MulDiv on the TRect type. A null
 * pointer or a result that covers nothing gives false, and MulDiv gives -1 when it has no answer.
 */
#include "platform/vcl/Types.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

bool IntersectRect(TRect* result, const TRect* a, const TRect* b)
{
    if (!result || !a || !b)
        return false;
    // Overlap is the larger of the near edges and the smaller of the far edges: (0,0,4,4) and
    // (2,2,6,6) give (2,2,4,4), while (0,0,2,2) and (2,0,4,2) give an empty rectangle because
    // edges are exclusive.
    const TRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom));
    if (r.IsEmpty()) {
        *result = TRect();
        return false;
    }
    *result = r;
    return true;
}

bool UnionRect(TRect* result, const TRect* a, const TRect* b)
{
    if (!result || !a || !b)
        return false;
    // Two empty operands leave nothing to hold, so the result is zeroed and false is returned.
    if (a->IsEmpty() && b->IsEmpty()) {
        *result = TRect();
        return false;
    }
    if (a->IsEmpty()) {
        *result = *b;
        return true;
    }
    if (b->IsEmpty()) {
        *result = *a;
        return true;
    }
    *result = TRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom));
    return true;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Two 32-bit ints multiply into at most 62 bits of magnitude, so the 64-bit product cannot
    // overflow before the division.
    const long long product = static_cast<long long>(number) * numerator;
    long long quotient = product / denominator;
    const long long remainder = product % denominator;
    // Division truncates toward zero, so the remainder's size decides rounding: 7*1/2 gives 3 rem
    // 1, and 2 >= 2 moves it to 4; -7*1/2 gives -3 rem -1 and moves it to -4.
    if (std::llabs(remainder) * 2 >= std::llabs(static_cast<long long>(denominator)))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(quotient);
}
