#pragma once
// How well a text stands out from its ground in a painted picture: the contrast ratio of
// two colours (1 the same .. 21 black on white), and the strongest one any pixel of a
// rectangle has against the ground (a letter's core pixels reach its colour's ratio).
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <algorithm>
#include <cmath>

namespace pixel_contrast {

inline double Luminance(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(rgb)) + 0.7152 * linear(GetGValue(rgb)) + 0.0722 * linear(GetBValue(rgb));
}

inline double Ratio(TColor a, TColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline double Strongest(TBitmap& picture, const TRect& r, TColor ground)
{
    double best = 1.0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, picture.Width()); ++x)
            best = std::max(best, Ratio(picture.Canvas()->Pixel(x, y), ground));
    return best;
}

// A text a person reads without effort stands out at least this much.
constexpr double kReadable = 3.0;

} // namespace pixel_contrast
