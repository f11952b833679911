/*
 * Tests the drawing and colour helpers against real bitmaps: dashed lines, frame rectangles,
 * aligned text, channel arithmetic, readable text colours and rectangle comparison. Most tests
 * draw into a small TBitmap and read pixels back through its canvas, checking either single pixels
 * or, for text, the whole surface against a reference drawn directly with DrawText. The
 * dashed-line tests share inked, which lists the black positions along one row or column. Setting
 * the background colour to black before drawing is what makes the dashes show, so these tests
 * expect dashes painted in the background colour. Table loops stream the case key on failure so a
 * broken case can be identified.
 */
#include "foundation/DrawingHelpers.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "tests/support/PicturePixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using testsupport::AllWhite;
using testsupport::RectPixels;

// The rows (or columns) of a one-pixel line that are drawn.
std::vector<int> inked(TBitmap& b, bool vertical, int at)
{
    std::vector<int> out;
    // n is the length of the scanned line: the bitmap height for a column, its width for a row,
    // with at fixing the other coordinate. Only exact black counts, so untouched white pixels are
    // skipped, and positions come out ascending so they compare directly with a literal vector.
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
    // Dashes start every 2 * dash positions from 0 and are drawn while they start before 10. For
    // dash 3 the period is 6, giving 0-2 and 6-8. For dash 4 the period is 8, and the dash at 8
    // starts before 10 so all of 8-11 is drawn. Zero and negative lengths give a solid run 0-9.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, {0, 1, 4, 5, 8, 9}},
        {3, {0, 1, 2, 6, 7, 8}},
        {4, {0, 1, 2, 3, 8, 9, 10, 11}}, // the last dash reaches past the end
    };
    for (const Case& c : cases) {
        // Both bitmaps run 14 long, past the end at 10, so an overrunning dash is visible; the
        // neighbouring columns and rows catch any spill.
        TBitmap v(3, 14), h(14, 4);
        v.Canvas()->SetBkColor(clBlack);
        h.Canvas()->SetBkColor(clBlack);
        DrawDotVertLineRect(v.Canvas(), 1, 0, 10, c.dash);
        DrawDotHorizontLineRect(h.Canvas(), 1, 0, 10, c.dash);
        EXPECT_EQ(inked(v, true, 1), c.drawn) << c.dash;
        EXPECT_TRUE(inked(v, true, 0).empty());
        EXPECT_TRUE(inked(v, true, 2).empty());
        // The horizontal line is expected on both rows 1 and 2, while the vertical one must cover
        // column 1 only.
        EXPECT_EQ(inked(h, false, 1), c.drawn) << c.dash;
        EXPECT_EQ(inked(h, false, 2), c.drawn) << c.dash;
        EXPECT_TRUE(inked(h, false, 0).empty());
        EXPECT_TRUE(inked(h, false, 3).empty());
    }
    // A null canvas must be accepted without drawing; the test only requires this call to return.
    DrawDotVertLineRect(nullptr, 0, 0, 10, 2);
}

TEST(DashedLines, RunsFarOutsideTheCanvasKeepTheirPhaseAndEndQuickly)
{
    struct Case {
        int from, to, dash;
    };
    // Starts a million rows above the canvas, or at INT32_MIN with the end at INT32_MAX, would
    // take far too long if each position were stepped through, and to - from overflows int. The
    // dash phase must still be counted from from.
    const Case cases[] = {{-1000001, 12, 2}, {-7, 9, 3}, {INT32_MIN, INT32_MAX, 1}, {INT32_MIN + 5, INT32_MAX, 4}};
    for (const Case& c : cases) {
        TBitmap v(3, 14);
        v.Canvas()->SetBkColor(clBlack);
        DrawDotVertLineRect(v.Canvas(), 1, c.from, c.to, c.dash);
        TBitmap h(14, 4);
        h.Canvas()->SetBkColor(clBlack);
        DrawDotHorizontLineRect(h.Canvas(), 1, c.from, c.to, c.dash);
        std::vector<int> expected;
        // The expectation is computed in long long because i - c.from for INT32_MIN does not fit
        // in int.
        for (long long i = 0; i < 14; ++i) {
            // For from -7 and dash 3, row 0 is 7 into the run and 7 % 6 = 1, inside a dash, so it
            // is drawn; row 2 gives 9 % 6 = 3, a gap.
            const long long intoPeriod = (i - c.from) % (2LL * c.dash);
            // The dash holding the row must start before the end; it may reach past it.
            if (i >= c.from && intoPeriod < c.dash && i - intoPeriod < c.to)
                expected.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(inked(v, true, 1), expected) << c.from;
        EXPECT_EQ(inked(h, false, 1), expected) << c.from;
    }
}

TEST(DrawFrameRect, FlatAndRaisedFrames)
{
    struct Case {
        bool flat;
        TColor light, dark;
    };
    // The system button colours are resolved to RGB so they compare equal with the pixels read
    // back.
    const TColor highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    for (const Case& c : {Case{true, clRed, clRed}, Case{false, highlight, shadow}}) {
        TBitmap b(8, 6);
        b.Canvas()->SetBkColor(clLime);
        // The rectangle covers columns 1-6 and rows 1-4. The flat case expects every edge in the
        // given red; the raised case expects highlight on the top and left and shadow on the
        // bottom and right.
        DrawFrameRect(b.Canvas(), clRed, c.flat, TRect(1, 1, 7, 5));
        TCanvas* cv = b.Canvas();
        EXPECT_EQ(cv->Pixel(1, 1), c.light);
        EXPECT_EQ(cv->Pixel(6, 1), c.light); // top edge runs to the right end
        EXPECT_EQ(cv->Pixel(1, 3), c.light);
        EXPECT_EQ(cv->Pixel(6, 2), c.dark);
        EXPECT_EQ(cv->Pixel(1, 4), c.dark); // bottom edge starts at the left end
        EXPECT_EQ(cv->Pixel(6, 4), c.dark);
        // The interior and the pixels just outside stay white, so only a one-pixel outline is
        // drawn.
        EXPECT_EQ(cv->Pixel(3, 2), clWhite);
        EXPECT_EQ(cv->Pixel(0, 0), clWhite);
        EXPECT_EQ(cv->Pixel(7, 5), clWhite);
        // The canvas background colour set before the call must be left as it was.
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
    // alsNone is expected to place the text like alsLeftTop. Each style is checked by rebuilding
    // it from a top shift plus the DT_CENTER or DT_RIGHT flag.
    const Case cases[] = {
        {alsNone, 0, 0},
        {alsLeftTop, 0, 0},
        {alsCenterTop, 0, DT_CENTER},
        {alsRightTop, 0, DT_RIGHT},
        {alsLeftCenter, 2, 0},
        {alsCenterCenter, 2, DT_CENTER},
        {alsRightCenter, 2, DT_RIGHT},
        {alsLeftBottom, 6, 0},
        {alsCenterBottom, 6, DT_CENTER},
        {alsRightBottom, 6, DT_RIGHT},
    };
    for (const Case& c : cases) {
        // The reference bitmap is drawn with the same font, a clear brush and DT_SINGLELINE, so
        // any difference in placement shows up as differing pixels.
        TBitmap drawn(100, 30), expected(100, 30);
        DrawAlignText(drawn.Canvas(), "Tg", rect, &font, c.align);
        TRect r = rect;
        r.top += c.topShift;
        expected.Canvas()->SetFont(&font);
        expected.Canvas()->Brush()->SetStyle(bsClear);
        expected.Canvas()->DrawText("Tg", r, DT_SINGLELINE | c.flags);
        // Both images being blank would also match, so this check first requires that something
        // was drawn.
        EXPECT_FALSE(AllWhite(drawn)) << c.align;
        EXPECT_EQ(RectPixels(drawn, TRect(0, 0, 100, 30)), RectPixels(expected, TRect(0, 0, 100, 30))) << c.align;
        // The call must leave the canvas brush clear.
        EXPECT_EQ(drawn.Canvas()->Brush()->Style(), bsClear);
    }
    TBitmap untouched(100, 30);
    // A null font or a null canvas draws nothing and must not crash; the untouched bitmap stays
    // white.
    DrawAlignText(untouched.Canvas(), "Tg", rect, nullptr, alsLeftTop);
    DrawAlignText(nullptr, "Tg", rect, &font, alsLeftTop);
    EXPECT_TRUE(AllWhite(untouched));
}

TEST(ColourArithmetic, ChannelsClampAndCombine)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Case {
        TColor color;
        int delta;
        TColor expected;
    };
    // Each channel is clamped to 0-255 separately. For example 10, 20, 30 with -15 gives 0, 5, 15.
    // The system colour clBtnFace must be resolved through GetSysColor before the channels change.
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
        // The global and the KZMUTILS versions must give the same results.
        EXPECT_EQ(::ColorChannelsChange(c.color, c.delta), c.expected) << std::hex << c.color;
        EXPECT_EQ(KZMUTILS::ColorChannelsChange(c.color, c.delta), c.expected) << std::hex << c.color;
    }
    // The overload takes one delta per channel: 100 + 200 clamps to 255, 100 - 200 clamps to 0,
    // and 100 + 5 gives 105.
    EXPECT_EQ(KZMUTILS::ColorChannelsChange(static_cast<TColor>(RGB(100, 100, 100)), 200, -200, 5),
              static_cast<TColor>(RGB(255, 0, 105)));
    // Combining averages each channel and rounds down: (0 + 255) / 2 = 127, and for red with blue
    // the green stays 0.
    EXPECT_EQ(KZMUTILS::ColorChannelsCombine(clBlack, clWhite), static_cast<TColor>(RGB(127, 127, 127)));
    EXPECT_EQ(KZMUTILS::ColorChannelsCombine(clRed, clBlue), static_cast<TColor>(RGB(127, 0, 127)));
}

TEST(ReadableTextColor, KeepsAReadableColourAndElseTakesBlackOrWhite)
{
    struct Case {
        TColor wanted, ground, expected;
    } cases[] = {
        {clBlack, clWhite, clBlack},                                                        // readable: kept
        {static_cast<TColor>(RGB(226, 232, 242)), static_cast<TColor>(RGB(44, 50, 60)),     // pale on dark: kept
         static_cast<TColor>(RGB(226, 232, 242))},
        {clBlack, clBlack, clWhite},                                                        // black on black
        {clWhite, static_cast<TColor>(RGB(160, 220, 238)), clBlack},                        // white on pale
        {clBlack, static_cast<TColor>(RGB(40, 41, 44)), clWhite},                           // black on dark grey
        {static_cast<TColor>(RGB(214, 244, 240)), static_cast<TColor>(RGB(30, 128, 120)),   // 4.1:1 is too little
         clWhite},
        {clWindowText, clWindow, clWindowText},                                             // system colours resolved
    };
    // The wanted colour is kept when it reads against the ground; otherwise the result is black or
    // white. System colours are resolved before comparing.
    for (const Case& c : cases)
        EXPECT_EQ(KZMUTILS::ReadableTextColor(c.wanted, c.ground), c.expected)
            << std::hex << c.wanted << " on " << c.ground;
}

// Over a painted ground the colour must read at 4.5:1 against every pixel the text covers,
// not just against one of them.
TEST(ReadableTextColorOver, ReadsAgainstEveryPixelOfTheGround)
{
    // These are plain RGB values, so the fills and the expected results need no resolving.
    const TColor purple = static_cast<TColor>(RGB(101, 64, 139)), pale = static_cast<TColor>(RGB(244, 232, 255));
    const TColor teal = static_cast<TColor>(RGB(28, 74, 78));
    struct Case {
        const char* what;
        TColor top, bottom, wanted;
        std::vector<TColor> others;
        TColor expected;
    } cases[] = {
        {"readable: kept", clWhite, clWhite, clBlack, {pale}, clBlack},
        {"black on purple: the skin's pale text", purple, purple, clBlack, {clBlack, pale}, pale},
        {"no skin colour reads: white", teal, teal, clBlack, {teal}, clWhite},
        {"dark above, pale below: the one reading best on both", teal, pale, clWhite, {}, clBlack},
        {"system colours resolved", clWindow, clWindow, clWindowText, {}, clWindowText},
    };
    for (const Case& c : cases) {
        // The top and bottom halves are filled separately, so a choice that reads against only one
        // half is caught. The passed rectangle covers the whole 40 by 20 surface.
        TBitmap ground(40, 20);
        ground.Canvas()->Brush()->SetColor(c.top);
        ground.Canvas()->FillRect(TRect(0, 0, 40, 10));
        ground.Canvas()->Brush()->SetColor(c.bottom);
        ground.Canvas()->FillRect(TRect(0, 10, 40, 20));
        // The others list holds extra candidate colours to try when the wanted one fails; for
        // example, over purple the pale entry is chosen over black.
        EXPECT_EQ(KZMUTILS::ReadableTextColorOver(ground.Canvas(), TRect(0, 0, 40, 20), c.wanted, c.others), c.expected)
            << c.what;
    }
    // Off the surface nothing is known of the ground: the wanted colour.
    TBitmap small(4, 4);
    // This call leaves out the others list, and the rectangle lies wholly outside the 4 by 4
    // surface.
    EXPECT_EQ(KZMUTILS::ReadableTextColorOver(small.Canvas(), TRect(10, 10, 20, 20), clRed), clRed);
}

TEST(CompareRect, AllFourSidesMustMatch)
{
    EXPECT_TRUE(CompareRect(TRect(1, 2, 3, 4), TRect(1, 2, 3, 4)));
    // Each rectangle differs from the first in exactly one side, so each side must be compared.
    for (const TRect& other : {TRect(0, 2, 3, 4), TRect(1, 0, 3, 4), TRect(1, 2, 0, 4), TRect(1, 2, 3, 0)})
        EXPECT_FALSE(CompareRect(TRect(1, 2, 3, 4), other));
}

} // namespace
