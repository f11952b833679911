/*
 * Checks DrawParentImage, which paints into a canvas what the control's parent shows behind it,
 * the parent's graphic children included, offset so the canvas's (0, 0) is the control's top-left.
 * A gradient parent makes each pixel reveal its source. The canvas origin and brush must come back
 * unchanged, and a control without a parent gives false and leaves the canvas as it was.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ParentImage.h"

#include <gtest/gtest.h>

namespace {

// A parent whose picture differs in every pixel.
class TGradientPanel : public TCustomControl {
public:
    explicit TGradientPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 100, 50); }
    // Each pixel of the 100 x 50 panel gets its own colour, so a copied pixel shows exactly where
    // it came from.
    static TColor At(int x, int y) { return RGB(x * 2, y * 4, 0x40); }

protected:
    void Paint() override
    {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                Canvas()->SetPixel(x, y, At(x, y));
    }
};

class TRedMark : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect({0, 0, Width(), Height()});
    }
};

} // namespace

TEST(ParentImage, ShowsWhatTheParentPaintsBehindTheControl)
{
    TGradientPanel panel(nullptr);
    TRedMark mark(nullptr);
    mark.SetParent(&panel);
    mark.SetBounds(30, 10, 5, 5);
    TCustomControl control(nullptr);
    control.SetParent(&panel);
    control.SetBounds(20, 5, 30, 20);

    TBitmap image(30, 20);
    image.Canvas()->Brush()->SetColor(clBlue);
    EXPECT_TRUE(DrawParentImage(&control, image.Canvas()));
    EXPECT_EQ(image.Canvas()->Pixel(0, 0), TGradientPanel::At(20, 5));
    // Image (29, 19) maps to parent (20 + 29, 5 + 19), the control's far corner.
    EXPECT_EQ(image.Canvas()->Pixel(29, 19), TGradientPanel::At(49, 24));
    // Image (12, 7) is parent (32, 12), inside the mark at (30, 10) of size 5.
    EXPECT_EQ(image.Canvas()->Pixel(12, 7), clRed); // a graphic child of the parent
    // The canvas is as it was.
    EXPECT_EQ(image.Canvas()->Origin(), TPoint(0, 0));
    EXPECT_EQ(image.Canvas()->Brush()->Color(), clBlue);

    TBitmap alone(10, 10);
    alone.Canvas()->Brush()->SetColor(clBlue);
    alone.Canvas()->FillRect({0, 0, 10, 10});
    EXPECT_FALSE(DrawParentImage(&panel, alone.Canvas()));
    EXPECT_EQ(alone.Canvas()->Pixel(5, 5), clBlue);
}
