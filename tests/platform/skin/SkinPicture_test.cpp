/*
 * Tests DrawSkinRect, which draws a source rectangle of a skin bitmap into a destination rectangle
 * as a nine-part picture. The corners outside the client points p1..p2, given relative to the
 * source, are copied unchanged, and the middle is stretched. patternedSkin gives every pixel its
 * own colour, so comparing pixel lists shows where each pixel came from. Targets start white, so
 * AllWhite proves nothing was drawn for inconsistent, empty, null or oversized input.
 */
#include "platform/skin/SkinPicture.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "tests/support/PicturePixels.h"

#include <gtest/gtest.h>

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

using testsupport::AllWhite;
using testsupport::RectPixels;

// The client points are relative to this source: the corners are 3 wide on the left, 10-7=3 wide
// on the right, 2 high at the top and 8-6=2 high at the bottom.
const TRect kSource(5, 5, 15, 13); // 10 x 8
const TPoint kP1(3, 2), kP2(7, 6);

TEST(DrawSkinRect, SameSizeDrawsAnExactCopy)
{
    auto skin = patternedSkin(30, 20);
    TBitmap target(40, 40);
    // The destination is the same size as the source, so the result must be a pixel-exact copy,
    // and the pixels just outside stay white.
    DrawSkinRect(skin.get(), &target, TRect(10, 10, 20, 18), kSource, kP1, kP2);
    EXPECT_EQ(RectPixels(target, TRect(10, 10, 20, 18)), RectPixels(*skin, kSource));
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
    // Right corners move 10 in x (20-10) and bottom corners move 8 in y (16-8); for example,
    // source (7,0,10,2) lands at (17,0,20,2).
    const Corner corners[] = {
        {TRect(0, 0, 3, 2), TRect(0, 0, 3, 2)},
        {TRect(7, 0, 10, 2), TRect(17, 0, 20, 2)},
        {TRect(0, 6, 3, 8), TRect(0, 14, 3, 16)},
        {TRect(7, 6, 10, 8), TRect(17, 14, 20, 16)},
    };
    // Turns a rectangle relative to another into absolute coordinates by offsetting it by that
    // rectangle's top-left.
    auto shifted = [](TRect r, const TRect& by) {
        OffsetRect(&r, by.left, by.top);
        return r;
    };
    for (const Corner& c : corners)
        EXPECT_EQ(RectPixels(target, shifted(c.inDest, dest)), RectPixels(*skin, shifted(c.inSource, kSource)));
    // The middle of the destination shows the client area's colours only.
    const TColor middle = target.Canvas()->Pixel(dest.left + 10, dest.top + 8);
    const auto client = RectPixels(*skin, shifted(TRect(kP1, kP2), kSource));
    EXPECT_NE(std::find(client.begin(), client.end(), middle), client.end());
}

TEST(DrawSkinRect, InconsistentGeometryOrEmptyRectanglesDrawNothing)
{
    auto skin = patternedSkin(30, 20);
    struct Case {
        TRect dest, source;
        TPoint p1, p2;
    };
    // Each case breaks one rule: x 11 exceeds the source width of 10, x -1 is negative, y 9
    // exceeds the height of 8, p1 lies right of and below p2, and the last two have zero width.
    const Case cases[] = {
        {TRect(0, 0, 20, 16), kSource, kP1, TPoint(11, 6)}, // point right of the source
        {TRect(0, 0, 20, 16), kSource, TPoint(-1, 2), kP2}, // point left of it
        {TRect(0, 0, 20, 16), kSource, kP1, TPoint(7, 9)},  // point below it
        {TRect(0, 0, 20, 16), kSource, kP2, kP1},           // client turned inside out
        {TRect(0, 0, 0, 16), kSource, kP1, kP2},
        {TRect(0, 0, 20, 16), TRect(5, 5, 5, 13), kP1, kP2},
    };
    for (const Case& c : cases) {
        TBitmap target(40, 40);
        DrawSkinRect(skin.get(), &target, c.dest, c.source, c.p1, c.p2);
        EXPECT_TRUE(AllWhite(target)) << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
    }
    TBitmap target(40, 40);
    // A null source or a null target returns without drawing.
    DrawSkinRect(nullptr, &target, TRect(0, 0, 10, 8), kSource, kP1, kP2);
    DrawSkinRect(skin.get(), nullptr, TRect(0, 0, 10, 8), kSource, kP1, kP2);
    EXPECT_TRUE(AllWhite(target));
}

TEST(DrawSkinRect, HugeDestinationDrawsNothingWithoutFailing)
{
    auto skin = patternedSkin(30, 20);
    TBitmap target(20, 20);
    // A 200000x200000 destination neither draws nor fails.
    DrawSkinRect(skin.get(), &target, TRect(0, 0, 200000, 200000), kSource, kP1, kP2);
    EXPECT_TRUE(AllWhite(target));
}

} // namespace
