#pragma once
// Whether two bitmaps show the same picture: the same size and every pixel alike.
#include "platform/vcl/Bitmap.h"

namespace testsupport {

inline bool SamePicture(TBitmap& a, TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y))
                return false;
    return true;
}

} // namespace testsupport
