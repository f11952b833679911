#pragma once
// Reading a painted bitmap back in tests: the pixels of a rectangle, whether a
// bitmap is untouched white, and whether two bitmaps show the same picture.
#include "platform/vcl/Bitmap.h"

#include <vector>

namespace testsupport {

// The pixels of a rectangle, row by row.
inline std::vector<TColor> RectPixels(TBitmap& b, const TRect& r)
{
    std::vector<TColor> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(b.Canvas()->Pixel(x, y));
    return out;
}

inline bool AllWhite(TBitmap& b)
{
    for (TColor c : RectPixels(b, TRect(0, 0, b.Width(), b.Height())))
        if (c != clWhite)
            return false;
    return true;
}

// The same size and every pixel alike.
inline bool SamePicture(TBitmap& a, TBitmap& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           RectPixels(a, TRect(0, 0, a.Width(), a.Height())) == RectPixels(b, TRect(0, 0, b.Width(), b.Height()));
}

} // namespace testsupport
