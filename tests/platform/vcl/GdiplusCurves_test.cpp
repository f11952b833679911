// Closed cardinal splines and a font taken from a canvas.
#include "platform/vcl/GdiPlus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Gdiplus {

namespace {

// A bitmap cleared to white, so any red pixel was drawn by the test.
std::unique_ptr<Bitmap> White(int w, int h)
{
    auto b = std::make_unique<Bitmap>(w, h);
    Graphics(b.get()).Clear(Color(255, 255, 255));
    return b;
}

// The loose bounds also accept smoothed edge pixels that are not pure red.
bool Red(const Bitmap& b, int x, int y)
{
    Color c;
    b.GetPixel(x, y, &c);
    return c.GetR() > 200 && c.GetG() < 60;
}

// A square's corners: the curve through them bulges past the edges' middles.
const PointF kSquare[] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};

} // namespace

// With the default tension the curve bulges past the edges. (50, 16) lies 4 above the top edge and
// is filled, while (50, 8) and the corner's outside (17, 17) are not.
TEST(GdiplusCurveTest, AFilledClosedCurveRoundsThePolygonThroughItsPoints)
{
    auto b = White(100, 100);
    const SolidBrush red(Color(255, 0, 0));
    ASSERT_EQ(Graphics(b.get()).FillClosedCurve(&red, kSquare, 4), Ok);
    EXPECT_TRUE(Red(*b, 50, 50));
    EXPECT_TRUE(Red(*b, 50, 16)) << "the top bulges above the edge between two corners";
    EXPECT_FALSE(Red(*b, 50, 8));
    EXPECT_FALSE(Red(*b, 17, 17)) << "the corner itself is passed through, not filled around";
}

TEST(GdiplusCurveTest, TensionZeroIsThePolygonAndTheOutlineFollowsTheFill)
{
    auto b = White(100, 100);
    const SolidBrush red(Color(255, 0, 0));
    // Tension 0 draws straight edges: (21, 21) just inside the corner is filled, and (50, 17) just
    // above the top edge is not.
    ASSERT_EQ(Graphics(b.get()).FillClosedCurve(&red, kSquare, 4, FillModeAlternate, 0), Ok);
    EXPECT_TRUE(Red(*b, 21, 21));
    EXPECT_FALSE(Red(*b, 50, 17));

    auto outline = White(100, 100);
    const Pen pen(Color(255, 0, 0), 1);
    ASSERT_EQ(Graphics(outline.get()).DrawClosedCurve(&pen, kSquare, 4), Ok);
    EXPECT_FALSE(Red(*outline, 50, 50)) << "only the outline";
    bool topEdge = false;
    // Somewhere on x = 50 between y 10 and 19 the outline is red, so the drawn outline bulges
    // above the edge just like the fill.
    for (int y = 10; y < 20; ++y)
        topEdge = topEdge || Red(*outline, 50, y);
    EXPECT_TRUE(topEdge);
}

TEST(GdiplusCurveTest, TooFewOrBadPointsDrawNothing)
{
    auto b = White(40, 40);
    Graphics g(b.get());
    const SolidBrush red(Color(255, 0, 0));
    const Pen pen(Color(255, 0, 0));
    const PointF two[] = {{1, 1}, {30, 30}};
    const PointF nan[] = {{1, 1}, {30, 1}, {std::nanf(""), 30}};
    // Fewer than three points, a NaN coordinate, a null pen and a null array each fail with
    // InvalidParameter. The integer point overload succeeds.
    EXPECT_EQ(g.FillClosedCurve(&red, two, 2), InvalidParameter);
    EXPECT_EQ(g.FillClosedCurve(&red, nan, 3), InvalidParameter);
    EXPECT_EQ(g.DrawClosedCurve(nullptr, kSquare, 4), InvalidParameter);
    EXPECT_EQ(g.FillClosedCurve(&red, static_cast<const PointF*>(nullptr), 5), InvalidParameter);
    const Point ints[] = {{5, 5}, {35, 5}, {35, 35}, {5, 35}};
    EXPECT_EQ(g.DrawClosedCurve(&pen, ints, 4), Ok);
}

TEST(GdiplusFontTest, AFontFromACanvasTakesItsFamilySizeAndStyle)
{
    TBitmap canvasOwner(10, 10);
    TCanvas* canvas = canvasOwner.Canvas();
    canvas->Font()->SetName("Arial");
    // A height of −20 gives a pixel size of 20. Bold and underline map to the matching font style
    // flags, and a null canvas gives InvalidParameter.
    canvas->Font()->SetHeight(-20);
    canvas->Font()->SetStyle(TFontStyles() << fsBold << fsUnderline);
    const Font font(canvas);
    ASSERT_EQ(font.GetLastStatus(), Ok);
    FontFamily family;
    font.GetFamily(&family);
    EXPECT_EQ(family.Name(), "Arial");
    EXPECT_FLOAT_EQ(font.PixelSize(), 20);
    EXPECT_EQ(font.GetStyle(), FontStyleBold | FontStyleUnderline);
    EXPECT_EQ(Font(static_cast<TCanvas*>(nullptr)).GetLastStatus(), InvalidParameter);
}

} // namespace Gdiplus
