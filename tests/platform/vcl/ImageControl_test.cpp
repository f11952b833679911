// TImage: where the picture is drawn in the control, and transparency.
#include "platform/vcl/ImageControl.h"
#include "tests/platform/vcl/ExampleControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 10 x 10 red picture with a white 4 x 4 square at its top-left corner.
std::unique_ptr<TBitmap> RedPicture()
{
    // The white square marks the picture's top-left corner, so the pixel at dest.left + 1,
    // dest.top + 1 is white wherever the picture is placed.
    auto b = std::make_unique<TBitmap>(10, 10);
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(TRect(0, 0, 10, 10));
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, 4, 4));
    return b;
}

// A 40 x 30 swatch fully covered by a 40 x 30 image. Wherever no picture is drawn, the swatch's
// green shows in the painted bitmap.
struct Shown {
    TColorSwatch parent{nullptr};
    TImage* image = nullptr;
    Shown()
    {
        parent.SetBounds(0, 0, 40, 30);
        image = new TImage(&parent);
        image->SetParent(&parent);
        image->SetBounds(0, 0, 40, 30);
        image->Picture()->SetGraphic(RedPicture().get());
    }
    std::unique_ptr<TBitmap> Paint()
    {
        auto b = std::make_unique<TBitmap>(40, 30);
        parent.PaintTo(b->Canvas(), 0, 0);
        return b;
    }
};

} // namespace

TEST(ImageControlTest, PlacesThePictureAsItsSettingsSay)
{
    struct Case {
        bool stretch, center;
        TRect dest;
        TPoint red, green;
    };
    // Traced: centred, the 10 x 10 picture sits at ((40-10)/2, (30-10)/2) = (15, 10). Stretched,
    // with or without centring, it fills all 40 x 30, so no green point exists and green is set to
    // -1 to skip the check.
    const Case cases[] = {
        {false, false, {0, 0, 10, 10}, {8, 8}, {12, 12}},
        {false, true, {15, 10, 25, 20}, {23, 18}, {5, 5}},
        {true, false, {0, 0, 40, 30}, {38, 28}, {-1, -1}},
        {true, true, {0, 0, 40, 30}, {38, 28}, {-1, -1}},
    };
    for (const Case& c : cases) {
        Shown s;
        s.image->SetStretch(c.stretch);
        s.image->SetCenter(c.center);
        EXPECT_EQ(s.image->DestRect(), c.dest);
        auto b = s.Paint();
        EXPECT_EQ(b->Canvas()->Pixel(c.red.x, c.red.y), clRed);
        EXPECT_EQ(b->Canvas()->Pixel(c.dest.left + 1, c.dest.top + 1), clWhite);
        if (c.green.x >= 0) {
            EXPECT_EQ(b->Canvas()->Pixel(c.green.x, c.green.y), clGreen) << "the parent beside the picture";
        }
    }
}

TEST(ImageControlTest, TransparentLetsTheParentShowThroughTheTransparentColour)
{
    Shown s;
    // A fixed transparent colour alone changes nothing; only after SetTransparent(true) do the
    // white pixels show the green parent, while red pixels stay.
    s.image->Picture()->Bitmap()->SetTransparentColor(clWhite);
    s.image->Picture()->Bitmap()->SetTransparentMode(tmFixed);
    EXPECT_EQ(s.Paint()->Canvas()->Pixel(1, 1), clWhite);
    s.image->SetTransparent(true);
    EXPECT_EQ(s.Paint()->Canvas()->Pixel(1, 1), clGreen);
    EXPECT_EQ(s.Paint()->Canvas()->Pixel(6, 6), clRed);
}

TEST(ImageControlTest, WithoutAPictureNothingIsDrawn)
{
    Shown s;
    // With no graphic, DestRect is empty and the parent is painted untouched.
    s.image->Picture()->SetGraphic(nullptr);
    EXPECT_TRUE(s.image->DestRect().IsEmpty());
    EXPECT_EQ(s.Paint()->Canvas()->Pixel(1, 1), clGreen);
}
