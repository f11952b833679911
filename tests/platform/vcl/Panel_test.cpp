/*
 * Renders a TPanel into a bitmap through PaintTo and checks pixels. The raised outer bevel paints
 * highlight on the left and top edges and shadow on the right and bottom around the panel colour.
 * With no bevel, the colour reaches the edges, and the caption is drawn centred.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/ExtCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TBitmap> Painted(TPanel& panel)
{
    // The bitmap has the panel's own size, so pixel coordinates are the panel's client
    // coordinates.
    auto b = std::make_unique<TBitmap>(panel.Width(), panel.Height());
    panel.PaintTo(b->Canvas(), 0, 0);
    return b;
}

TEST(PanelTest, PaintsItsColourInsideARaisedEdge)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 40, 30);
    panel.SetColor(clGreen);
    auto b = Painted(panel);
    EXPECT_EQ(b->Canvas()->Pixel(20, 15), clGreen);
    EXPECT_EQ(b->Canvas()->Pixel(0, 10), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(b->Canvas()->Pixel(20, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(b->Canvas()->Pixel(39, 10), ColorToRGB(clBtnShadow));
    EXPECT_EQ(b->Canvas()->Pixel(20, 29), ColorToRGB(clBtnShadow));

    panel.SetBevelOuter(bvNone);
    b = Painted(panel);
    EXPECT_EQ(b->Canvas()->Pixel(0, 10), clGreen);
    EXPECT_EQ(b->Canvas()->Pixel(39, 29), clGreen);
}

TEST(PanelTest, CentresItsCaption)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 120, 40);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clWhite);
    panel.Font()->SetColor(clBlack);
    panel.SetCaption("WWWW");
    auto b = Painted(panel);
    // left and right start past either end, so the first non-white column sets both. The ink's
    // middle must lie within 3 of 60, half of 120.
    int left = 120, right = -1;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 40; ++y)
            if (b->Canvas()->Pixel(x, y) != clWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2.0, 60.0, 3.0);
}

} // namespace
