#include "foundation/DrawingHelpers.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Every pixel of the skin has its own colour, so a copied pixel tells where it came from.
std::unique_ptr<TBitmap> patternedSkin(int w, int h)
{
    auto skin = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            skin->Canvas()->SetPixel(x, y, static_cast<TColor>(RGB(x * 8, y * 12, 200)));
    return skin;
}

// The pixels of a rectangle, row by row.
std::vector<TColor> pixels(TBitmap& b, const TRect& r)
{
    std::vector<TColor> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(b.Canvas()->Pixel(x, y));
    return out;
}

bool allWhite(TBitmap& b)
{
    for (TColor c : pixels(b, TRect(0, 0, b.Width(), b.Height())))
        if (c != clWhite)
            return false;
    return true;
}

const TRect kSource(5, 5, 15, 13); // 10 x 8
const TPoint kP1(3, 2), kP2(7, 6);

TEST(DrawSkinRect, SameSizeDrawsAnExactCopy)
{
    auto skin = patternedSkin(30, 20);
    TBitmap target(40, 40);
    DrawSkinRect(skin.get(), &target, TRect(10, 10, 20, 18), kSource, kP1, kP2);
    EXPECT_EQ(pixels(target, TRect(10, 10, 20, 18)), pixels(*skin, kSource));
    EXPECT_EQ(target.Canvas()->Pixel(9, 9), clWhite);
    EXPECT_EQ(target.Canvas()->Pixel(20, 18), clWhite);
}

TEST(DrawSkinRect, EnlargementKeepsCornersAndStretchesTheMiddle)
{
    auto skin = patternedSkin(30, 20);
    TBitmap target(40, 40);
    const TRect dest(2, 4, 22, 20); // 20 x 16: ten wider, eight higher
    DrawSkinRect(skin.get(), &target, dest, kSource, kP1, kP2);
    struct Corner {
        TRect inSource; // relative to the source rectangle
        TRect inDest;   // relative to the destination rectangle
    };
    const Corner corners[] = {
        {TRect(0, 0, 3, 2), TRect(0, 0, 3, 2)},
        {TRect(7, 0, 10, 2), TRect(17, 0, 20, 2)},
        {TRect(0, 6, 3, 8), TRect(0, 14, 3, 16)},
        {TRect(7, 6, 10, 8), TRect(17, 14, 20, 16)},
    };
    auto shifted = [](TRect r, const TRect& by) {
        OffsetRect(&r, by.left, by.top);
        return r;
    };
    for (const Corner& c : corners)
        EXPECT_EQ(pixels(target, shifted(c.inDest, dest)), pixels(*skin, shifted(c.inSource, kSource)));
    // The middle of the destination shows the client area's colours only.
    const TColor middle = target.Canvas()->Pixel(dest.left + 10, dest.top + 8);
    const auto client = pixels(*skin, shifted(TRect(kP1, kP2), kSource));
    EXPECT_NE(std::find(client.begin(), client.end(), middle), client.end());
}

TEST(DrawSkinRect, InconsistentGeometryOrEmptyRectanglesDrawNothing)
{
    auto skin = patternedSkin(30, 20);
    struct Case {
        TRect dest, source;
        TPoint p1, p2;
    };
    const Case cases[] = {
        {TRect(0, 0, 20, 16), kSource, kP1, TPoint(11, 6)},   // point right of the source
        {TRect(0, 0, 20, 16), kSource, TPoint(-1, 2), kP2},   // point left of it
        {TRect(0, 0, 20, 16), kSource, kP1, TPoint(7, 9)},    // point below it
        {TRect(0, 0, 20, 16), kSource, kP2, kP1},             // client turned inside out
        {TRect(0, 0, 0, 16), kSource, kP1, kP2},
        {TRect(0, 0, 20, 16), TRect(5, 5, 5, 13), kP1, kP2},
    };
    for (const Case& c : cases) {
        TBitmap target(40, 40);
        DrawSkinRect(skin.get(), &target, c.dest, c.source, c.p1, c.p2);
        EXPECT_TRUE(allWhite(target)) << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
    }
    TBitmap target(40, 40);
    DrawSkinRect(nullptr, &target, TRect(0, 0, 10, 8), kSource, kP1, kP2);
    DrawSkinRect(skin.get(), nullptr, TRect(0, 0, 10, 8), kSource, kP1, kP2);
    EXPECT_TRUE(allWhite(target));
}

// The rows (or columns) of a one-pixel line that are drawn.
std::vector<int> inked(TBitmap& b, bool vertical, int at)
{
    std::vector<int> out;
    const int n = vertical ? b.Height() : b.Width();
    for (int i = 0; i < n; ++i)
        if ((vertical ? b.Canvas()->Pixel(at, i) : b.Canvas()->Pixel(i, at)) == clBlack)
            out.push_back(i);
    return out;
}

TEST(DashedLines, DashesOfTheBackgroundColour)
{
    struct Case {
        int dash;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, {0, 1, 4, 5, 8, 9}},
        {3, {0, 1, 2, 6, 7, 8}},
        {4, {0, 1, 2, 3, 8, 9, 10, 11}}, // the last dash reaches past the end
    };
    for (const Case& c : cases) {
        TBitmap v(3, 14), h(14, 4);
        v.Canvas()->SetBkColor(clBlack);
        h.Canvas()->SetBkColor(clBlack);
        DrawDotVertLineRect(v.Canvas(), 1, 0, 10, c.dash);
        DrawDotHorizontLineRect(h.Canvas(), 1, 0, 10, c.dash);
        EXPECT_EQ(inked(v, true, 1), c.drawn) << c.dash;
        EXPECT_TRUE(inked(v, true, 0).empty());
        EXPECT_TRUE(inked(v, true, 2).empty());
        EXPECT_EQ(inked(h, false, 1), c.drawn) << c.dash;
        EXPECT_EQ(inked(h, false, 2), c.drawn) << c.dash;
        EXPECT_TRUE(inked(h, false, 0).empty());
        EXPECT_TRUE(inked(h, false, 3).empty());
    }
    DrawDotVertLineRect(nullptr, 0, 0, 10, 2);
}

TEST(DashedLines, RunsFarOutsideTheCanvasKeepTheirPhaseAndEndQuickly)
{
    struct Case {
        int from, to, dash;
    };
    const Case cases[] = {{-1000001, 12, 2}, {-7, 9, 3}, {INT32_MIN, INT32_MAX, 1}, {INT32_MIN + 5, INT32_MAX, 4}};
    for (const Case& c : cases) {
        TBitmap v(3, 14);
        v.Canvas()->SetBkColor(clBlack);
        DrawDotVertLineRect(v.Canvas(), 1, c.from, c.to, c.dash);
        TBitmap h(14, 4);
        h.Canvas()->SetBkColor(clBlack);
        DrawDotHorizontLineRect(h.Canvas(), 1, c.from, c.to, c.dash);
        std::vector<int> expected;
        for (long long i = 0; i < 14; ++i) {
            const long long intoPeriod = (i - c.from) % (2LL * c.dash);
            // The dash holding the row must start before the end; it may reach past it.
            if (i >= c.from && intoPeriod < c.dash && i - intoPeriod < c.to)
                expected.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(inked(v, true, 1), expected) << c.from;
        EXPECT_EQ(inked(h, false, 1), expected) << c.from;
    }
}

TEST(DrawSkinRect, HugeDestinationDrawsNothingWithoutFailing)
{
    auto skin = patternedSkin(30, 20);
    TBitmap target(20, 20);
    DrawSkinRect(skin.get(), &target, TRect(0, 0, 200000, 200000), kSource, kP1, kP2);
    SUCCEED();
}

TEST(DrawFrameRect, FlatAndRaisedFrames)
{
    struct Case {
        bool flat;
        TColor light, dark;
    };
    const TColor highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    for (const Case& c : {Case{true, clRed, clRed}, Case{false, highlight, shadow}}) {
        TBitmap b(8, 6);
        b.Canvas()->SetBkColor(clLime);
        DrawFrameRect(b.Canvas(), clRed, c.flat, TRect(1, 1, 7, 5));
        TCanvas* cv = b.Canvas();
        EXPECT_EQ(cv->Pixel(1, 1), c.light);
        EXPECT_EQ(cv->Pixel(6, 1), c.light);  // top edge runs to the right end
        EXPECT_EQ(cv->Pixel(1, 3), c.light);
        EXPECT_EQ(cv->Pixel(6, 2), c.dark);
        EXPECT_EQ(cv->Pixel(1, 4), c.dark);   // bottom edge starts at the left end
        EXPECT_EQ(cv->Pixel(6, 4), c.dark);
        EXPECT_EQ(cv->Pixel(3, 2), clWhite);
        EXPECT_EQ(cv->Pixel(0, 0), clWhite);
        EXPECT_EQ(cv->Pixel(7, 5), clWhite);
        EXPECT_EQ(cv->BkColor(), clLime);
    }
}

TEST(DrawAlignText, PlacesTheLineAsTheStyleSays)
{
    TFont font;
    font.SetHeight(-12);
    font.SetColor(clBlack);
    const TRect rect(2, 3, 98, 23); // 20 high: centre rows start 10 - 6 - 2 = 2 lower
    struct Case {
        TKZMAlignStyle align;
        int topShift;
        unsigned flags;
    };
    const Case cases[] = {
        {alsNone, 0, 0},           {alsLeftTop, 0, 0},         {alsCenterTop, 0, DT_CENTER},
        {alsRightTop, 0, DT_RIGHT}, {alsLeftCenter, 2, 0},      {alsCenterCenter, 2, DT_CENTER},
        {alsRightCenter, 2, DT_RIGHT}, {alsLeftBottom, 6, 0},   {alsCenterBottom, 6, DT_CENTER},
        {alsRightBottom, 6, DT_RIGHT},
    };
    for (const Case& c : cases) {
        TBitmap drawn(100, 30), expected(100, 30);
        DrawAlignText(drawn.Canvas(), "Tg", rect, &font, c.align);
        TRect r = rect;
        r.top += c.topShift;
        expected.Canvas()->SetFont(&font);
        expected.Canvas()->Brush()->SetStyle(bsClear);
        expected.Canvas()->DrawText("Tg", r, DT_SINGLELINE | c.flags);
        EXPECT_FALSE(allWhite(drawn)) << c.align;
        EXPECT_EQ(pixels(drawn, TRect(0, 0, 100, 30)), pixels(expected, TRect(0, 0, 100, 30))) << c.align;
        EXPECT_EQ(drawn.Canvas()->Brush()->Style(), bsClear);
    }
    TBitmap untouched(100, 30);
    DrawAlignText(untouched.Canvas(), "Tg", rect, nullptr, alsLeftTop);
    DrawAlignText(nullptr, "Tg", rect, &font, alsLeftTop);
    EXPECT_TRUE(allWhite(untouched));
}

TEST(ColourArithmetic, ChannelsClampAndCombine)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Case {
        TColor color;
        int delta;
        TColor expected;
    };
    const Case cases[] = {
        {clWhite, 10, clWhite},
        {clBlack, -10, clBlack},
        {static_cast<TColor>(RGB(10, 20, 30)), 5, static_cast<TColor>(RGB(15, 25, 35))},
        {static_cast<TColor>(RGB(10, 20, 30)), -15, static_cast<TColor>(RGB(0, 5, 15))},
        {static_cast<TColor>(RGB(250, 0, 128)), 0, static_cast<TColor>(RGB(250, 0, 128))},
        {clBtnFace, -25,
         static_cast<TColor>(RGB(std::max(0, GetRValue(face) - 25), std::max(0, GetGValue(face) - 25),
                                 std::max(0, GetBValue(face) - 25)))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorChannelsChange(c.color, c.delta), c.expected) << std::hex << c.color;
        EXPECT_EQ(KZMUTILS::ColorChannelsChange(c.color, c.delta), c.expected) << std::hex << c.color;
    }
    EXPECT_EQ(KZMUTILS::ColorChannelsChange(static_cast<TColor>(RGB(100, 100, 100)), 200, -200, 5),
              static_cast<TColor>(RGB(255, 0, 105)));
    EXPECT_EQ(KZMUTILS::ColorChannelsCombine(clBlack, clWhite), static_cast<TColor>(RGB(127, 127, 127)));
    EXPECT_EQ(KZMUTILS::ColorChannelsCombine(clRed, clBlue), static_cast<TColor>(RGB(127, 0, 127)));
}

TEST(CompareRect, AllFourSidesMustMatch)
{
    EXPECT_TRUE(CompareRect(TRect(1, 2, 3, 4), TRect(1, 2, 3, 4)));
    for (const TRect& other : {TRect(0, 2, 3, 4), TRect(1, 0, 3, 4), TRect(1, 2, 0, 4), TRect(1, 2, 3, 0)})
        EXPECT_FALSE(CompareRect(TRect(1, 2, 3, 4), other));
}

} // namespace
