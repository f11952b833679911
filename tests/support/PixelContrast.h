#pragma once
// How well a text stands out from its ground in a painted picture: the contrast ratio of
// two colours (1 the same .. 21 black on white), and the strongest one any pixel of a
// rectangle has against the ground (a letter's core pixels reach its colour's ratio).
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <algorithm>
#include <cmath>
#include <string>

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
// What normal-sized text must reach against its ground to read for everyone.
constexpr double kTextReadable = 4.5;

// How well a text reads on the ground it is written on: the same picture painted with the
// text and without it, compared in the rectangle. The text's colour is its most inked pixel
// (the one standing out most from the ground under it); the answer is that colour's weakest
// contrast against any ground pixel within the text's extent, 21 when no text shows.
inline double TextOnGround(TBitmap& withText, TBitmap& ground, const TRect& r)
{
    TRect extent(r.right, r.bottom, r.left, r.top);
    TColor ink = clNone;
    double inked = 1.0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, withText.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, withText.Width()); ++x) {
            const TColor a = withText.Canvas()->Pixel(x, y), b = ground.Canvas()->Pixel(x, y);
            if (a == b)
                continue;
            extent = TRect(std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x + 1),
                           std::max(extent.bottom, y + 1));
            if (Ratio(a, b) > inked) {
                inked = Ratio(a, b);
                ink = a;
            }
        }
    double weakest = 21.0;
    for (int y = extent.top; y < extent.bottom; ++y)
        for (int x = extent.left; x < extent.right; ++x)
            weakest = std::min(weakest, Ratio(ink, ground.Canvas()->Pixel(x, y)));
    return ink == clNone ? 21.0 : weakest;
}

// The widest run, over the rectangle's rows, from the first to the last pixel that stands out
// from the ground: about a one-line text's width where the rectangle holds only that text.
inline int WidestInk(TBitmap& picture, const TRect& r, TColor ground)
{
    int widest = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.Height()); ++y) {
        int first = -1, last = -1;
        for (int x = std::max(r.left, 0); x < std::min(r.right, picture.Width()); ++x)
            if (Ratio(picture.Canvas()->Pixel(x, y), ground) >= 2.0) {
                first = first < 0 ? x : first;
                last = x;
            }
        widest = std::max(widest, first < 0 ? 0 : last - first + 1);
    }
    return widest;
}

// WidestInk of the text written alone in the font, black on white.
inline int InkWidth(const std::string& text, const TFont* font)
{
    TBitmap alone(200, 40);
    TCanvas* canvas = alone.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 200, 40));
    canvas->SetFont(font);
    canvas->Font()->SetColor(clBlack);
    canvas->SetBkMode(TRANSPARENT);
    canvas->TextOut(20, 5, text);
    return WidestInk(alone, {0, 0, 200, 40}, clWhite);
}

} // namespace pixel_contrast
