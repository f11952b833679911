#pragma once
// Skin parts copied by a transparent (key) colour: the copy leaves out the key's pixels only.
// A clear pixel in such a part would show as black, and a pixel blended from the part and the
// key (a smoothed edge drawn on the key) as a fringe of the key's colour.
#include "platform/vcl/Bitmap.h"

#include <QImage>

#include <cstdlib>

namespace testsupport {

// The pixels of the picture's rectangle that are not fully opaque.
inline int ClearPixels(TBitmap& picture, const TRect& r)
{
    int clear = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            clear += qAlpha(picture.Surface()->pixel(x, y)) < 255;
    return clear;
}

// The pixels of a painted picture that have the key's colour or one so near it that the key
// shows through more than the part (each channel within 96 of the key's), and the first of them.
struct NearKey {
    int pixels = 0;
    TPoint first;
};

inline NearKey PixelsNearKey(TBitmap& painted, TColor key)
{
    const TColor rgb = ColorToRGB(key);
    NearKey found;
    for (int y = 0; y < painted.Height(); ++y)
        for (int x = 0; x < painted.Width(); ++x) {
            const TColor c = painted.Canvas()->Pixel(x, y);
            if (std::abs(GetRValue(c) - GetRValue(rgb)) <= 96 && std::abs(GetGValue(c) - GetGValue(rgb)) <= 96 &&
                std::abs(GetBValue(c) - GetBValue(rgb)) <= 96 && found.pixels++ == 0)
                found.first = {x, y};
        }
    return found;
}

} // namespace testsupport
