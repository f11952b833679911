#pragma once
// How well a text stands out from its ground in a painted picture: the contrast ratio of
// two colours (1 the same .. 21 black on white), the strongest one any pixel of a rectangle
// has against the ground (a letter's core pixels reach its colour's ratio), and whether a
// text is drawn at all and reads on the ground under it.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <gtest/gtest.h>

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

// How a text shows on the ground it is written on, from the same picture painted with the
// text and without it, compared in a rectangle. The text's ink is the pixels the text changed;
// its colour is the most inked of them (the one standing out most from the ground under it).
// The contrast is that colour's weakest against any ground pixel within the ink's extent. A
// text that left no ink (not drawn, or drawn in its ground's very colour) does not read: its
// contrast is 1, the same as its ground.
struct TextReading {
    int inkPixels = 0;
    double contrast = 1.0;
};

inline TextReading TextOnGround(TBitmap& withText, TBitmap& ground, const TRect& r)
{
    TextReading reading;
    TRect extent(r.right, r.bottom, r.left, r.top);
    TColor ink = clNone;
    double inked = 1.0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, withText.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, withText.Width()); ++x) {
            const TColor a = withText.Canvas()->Pixel(x, y), b = ground.Canvas()->Pixel(x, y);
            if (a == b)
                continue;
            ++reading.inkPixels;
            extent = TRect(std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x + 1),
                           std::max(extent.bottom, y + 1));
            if (Ratio(a, b) > inked) {
                inked = Ratio(a, b);
                ink = a;
            }
        }
    if (ink == clNone)
        return reading;
    reading.contrast = 21.0;
    for (int y = extent.top; y < extent.bottom; ++y)
        for (int x = extent.left; x < extent.right; ++x)
            reading.contrast = std::min(reading.contrast, Ratio(ink, ground.Canvas()->Pixel(x, y)));
    return reading;
}

// What a failed look check says about the text it checked: which text, on which control, in
// which look (the plain look or a stored skin's name).
inline std::string TextAt(const std::string& caption, const std::string& control, const std::string& look)
{
    return "'" + caption + "' on the " + control + " in the " + (look.empty() ? std::string("plain") : look) + " look";
}

// The check every caption that should show passes: it is drawn (leaves ink) and reads on its
// ground at `minimum` or better.
inline ::testing::AssertionResult ReadsOnGround(const TextReading& reading, const std::string& caption,
                                                const std::string& control, const std::string& look,
                                                double minimum = kTextReadable)
{
    if (reading.inkPixels == 0)
        return ::testing::AssertionFailure()
               << TextAt(caption, control, look) << " is not drawn: the picture with it and without it are the same";
    if (reading.contrast < minimum)
        return ::testing::AssertionFailure()
               << TextAt(caption, control, look) << " reads at " << reading.contrast << ":1 on its ground, under "
               << minimum << ":1 (" << reading.inkPixels << " ink pixels)";
    return ::testing::AssertionSuccess();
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
