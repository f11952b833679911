#pragma once
// How well a text stands out from its ground in a painted picture: the contrast ratio of
// two colours (1 the same .. 21 black on white), the strongest one any pixel of a rectangle
// has against the ground (a letter's core pixels reach its colour's ratio), and whether a
// text is drawn at all and reads on the ground under it.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"
#include "tests/support/Looks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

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

// What a mark a user must find or drag (a thumb, a line, a border, a sign) must reach against
// what is around it. A text is no mark: it needs kTextReadable.
constexpr double kMarkVisible = 3.0;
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
    return "'" + caption + "' on the " + control + " in the " + testsupport::LookName(look) + " look";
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

// The colour counted most often.
inline TColor MostFrequent(const std::map<TColor, int>& counts)
{
    if (counts.empty())
        return clNone;
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The colour most pixels of the rectangle have: the ground of a few words written on it.
inline TColor MostCommon(TBitmap& picture, const TRect& r)
{
    std::map<TColor, int> counts;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, picture.Width()); ++x)
            ++counts[picture.Canvas()->Pixel(x, y)];
    return MostFrequent(counts);
}

// How a text shows on a ground that changes from row to row only (a flat face, a vertical
// gradient, a bevel's top and bottom lines), where no picture without the text can be had:
// TextOnGround against the same picture with each row of the rectangle laid in the colour most
// of its pixels have. The rectangle holds the text and more ground than ink on every row.
inline TextReading TextOnRowGrounds(TBitmap& picture, const TRect& r)
{
    TBitmap ground;
    ground.Assign(&picture);
    TCanvas* canvas = ground.Canvas();
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.Height()); ++y) {
        const TRect row(r.left, y, r.right, y + 1);
        canvas->Brush()->SetColor(MostCommon(picture, row));
        canvas->FillRect(row);
    }
    return TextOnGround(picture, ground, r);
}

// How well the text in a rectangle that holds only text on one ground stands out from that
// ground (its most common colour): 1 when no text shows.
inline double TextOnCommonGround(TBitmap& picture, const TRect& r)
{
    return Strongest(picture, r, MostCommon(picture, r));
}

// How the weakest of a row (or column) of labels on one ground reads: the rectangle's ink
// (pixels standing out 2:1 from its most common colour) split into labels where four or more
// clear columns (rows, for labels stacked one above another) lie between, more than between
// the letters of a label ("55:42" keeps its colon), and each label's strongest pixel against
// the ground; the weakest of these, and how many labels there are.
struct LabelsReading {
    int labels = 0;
    double weakest = 1.0;
};

inline LabelsReading EveryLabelOnCommonGround(TBitmap& picture, const TRect& r, bool stacked = false)
{
    const TColor ground = MostCommon(picture, r);
    const int first = stacked ? r.top : r.left, last = stacked ? r.bottom : r.right;
    const auto band = [&](int from, int to) {
        return stacked ? TRect(r.left, from, r.right, to) : TRect(from, r.top, to, r.bottom);
    };
    const auto inked = [&](int at) { return Strongest(picture, band(at, at + 1), ground) >= 2.0; };
    LabelsReading reading;
    reading.weakest = 21.0;
    for (int at = first; at < last;) {
        if (!inked(at)) {
            ++at;
            continue;
        }
        int end = at + 1;
        for (int clear = 0; end < last && clear < 4; ++end)
            clear = inked(end) ? 0 : clear + 1;
        ++reading.labels;
        reading.weakest = std::min(reading.weakest, Strongest(picture, band(at, end), ground));
        at = end;
    }
    if (reading.labels == 0)
        reading.weakest = 1.0;
    return reading;
}

// How a mark a user must find (a thumb, a line) shows on what is around it, from the same
// picture painted with the mark and without it, compared in a rectangle. The mark's pixels are
// those it changed, and its colour the one most of them have (a thumb's face, or its outline
// where the face is the ground's own colour). It stands out by the median of that colour's
// contrasts against the ground under each of its pixels: what most of the ground it covers
// (on a gradient, each shade) gives it, a frame line or a tick under a few pixels aside.
struct MarkShowing {
    int markPixels = 0;
    TColor mark = clNone;
    double contrast = 1.0;
    // Drawn, and standing out from its ground by the ratio.
    bool StandsOut(double ratio = kMarkVisible) const { return markPixels > 0 && contrast >= ratio; }
};

inline MarkShowing MarkOnGround(TBitmap& withMark, TBitmap& ground, const TRect& r)
{
    MarkShowing showing;
    std::map<TColor, int> markColours;
    std::vector<TColor> covered;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, withMark.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, withMark.Width()); ++x)
            if (const TColor c = withMark.Canvas()->Pixel(x, y), g = ground.Canvas()->Pixel(x, y); c != g) {
                ++markColours[c];
                covered.push_back(g);
            }
    showing.markPixels = static_cast<int>(covered.size());
    if (covered.empty())
        return showing;
    showing.mark = MostFrequent(markColours);
    std::vector<double> contrasts;
    for (const TColor g : covered)
        contrasts.push_back(Ratio(showing.mark, g));
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
    showing.contrast = contrasts[contrasts.size() / 2];
    return showing;
}

} // namespace pixel_contrast
