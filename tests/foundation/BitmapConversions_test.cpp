/*
 * Checks the conversions between bitmaps and other image forms: a raw byte array, a three-bound
 * image array read back with its size, and JPEG and PNG data. Round trips start from a gradient
 * pattern and are compared pixel by pixel by their largest channel difference, which must be exact
 * for the array and PNG and within 40 for JPEG. The conversions are also fed null, empty, short or
 * oversized input, which must give null.
 */
#include "foundation/BitmapConversions.h"

#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace KZMUTILS;

std::unique_ptr<TBitmap> pattern(int w, int h)
{
    auto b = std::make_unique<TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->Canvas()->SetPixel(x, y, static_cast<TColor>(RGB(20 + x * 6, 40 + y * 7, 90)));
    return b;
}

int channelDistance(TColor a, TColor b)
{
    auto ca = static_cast<COLORREF>(a), cb = static_cast<COLORREF>(b);
    return std::max({std::abs(GetRValue(ca) - GetRValue(cb)), std::abs(GetGValue(ca) - GetGValue(cb)),
                     std::abs(GetBValue(ca) - GetBValue(cb))});
}

// The largest channel difference between two pictures of the same size.
int difference(TBitmap& a, TBitmap& b)
{
    int worst = 0;
    // Only a's size is walked, so b must be at least as large.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            worst = std::max(worst, channelDistance(a.Canvas()->Pixel(x, y), b.Canvas()->Pixel(x, y)));
    return worst;
}

TEST(BitmapConversions, ByteArrayHoldsBottomUpRows)
{
    TBitmap b(2, 2);
    b.Canvas()->SetPixel(0, 0, clRed);
    b.Canvas()->SetPixel(1, 0, clLime);
    b.Canvas()->SetPixel(0, 1, clBlue);
    b.Canvas()->SetPixel(1, 1, clBlack);
    auto bytes = BitmapToByteArray(&b);
    ASSERT_TRUE(bytes);
    const std::uint8_t expected[16] = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255};
    // Every fourth byte, the alpha, is skipped, so the expected values there are never compared.
    for (int i = 0; i < 16; ++i)
        if (i % 4 != 3) {
            EXPECT_EQ(bytes[i], expected[i]) << i;
        }

    // A bitmap with no size gives null, as does no bitmap.
    TBitmap empty;
    EXPECT_FALSE(BitmapToByteArray(&empty));
    EXPECT_FALSE(BitmapToByteArray(nullptr));
}

TEST(BitmapConversions, ImageArraysRoundTripAnySizeFromOnePixelUp)
{
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 6}, std::pair{7, 1}, std::pair{5, 3}}) {
        auto source = pattern(w, h);
        auto array = BitmapToSafeArray(source.get());
        ASSERT_TRUE(array);
        // Bound 0 is 4 bytes per pixel, bound 1 the width, bound 2 the height; the one-pixel sizes
        // tell the two sides apart.
        EXPECT_EQ(array->bounds[0].elements, 4u);
        EXPECT_EQ(array->bounds[1].elements, static_cast<std::uint32_t>(w));
        EXPECT_EQ(array->bounds[2].elements, static_cast<std::uint32_t>(h));
        // Started at 99, so a call that returns true without writing them fails.
        int width = 99, height = 99;
        ASSERT_TRUE(GetImageSize(array.get(), width, height));
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        auto back = SafeArrayToBitmap(array.get());
        ASSERT_TRUE(back) << w << "x" << h;
        ASSERT_EQ(back->Width(), w);
        ASSERT_EQ(back->Height(), h);
        EXPECT_EQ(difference(*source, *back), 0) << w << "x" << h;
    }
}

TEST(BitmapConversions, UnreadableImageArraysGiveNull)
{
    int width = 0, height = 0;
    EXPECT_FALSE(GetImageSize(nullptr, width, height));
    EXPECT_FALSE(SafeArrayToBitmap(nullptr));
    // A zero side gives no array, and so does 100000 x 100000, which is 4 x 10^10 bytes at 4 a
    // pixel.
    EXPECT_FALSE(CreateImageSafeArray(0, 5));
    EXPECT_FALSE(CreateImageSafeArray(100000, 100000));

    auto shortData = CreateImageSafeArray(4, 4);
    // Three bytes a pixel, 48 in all, where the bounds ask for 64.
    shortData->data.resize(4 * 4 * 3);
    EXPECT_FALSE(SafeArrayToBitmap(shortData.get()));

    auto noWidth = CreateImageSafeArray(4, 4);
    // A zero width is refused both when the size is read and when the array is converted.
    noWidth->bounds[1].elements = 0;
    EXPECT_FALSE(GetImageSize(noWidth.get(), width, height));
    EXPECT_FALSE(SafeArrayToBitmap(noWidth.get()));

    auto huge = CreateImageSafeArray(2, 2);
    // Bounds of 2^30 each, far beyond the 16 bytes of data; 2^30 x 2^30 x 4 does not fit 32 bits.
    huge->bounds[1].elements = 1u << 30;
    huge->bounds[2].elements = 1u << 30;
    EXPECT_FALSE(SafeArrayToBitmap(huge.get()));
}

TEST(BitmapConversions, JpegAndPngRoundTrip)
{
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 5}, std::pair{6, 1}, std::pair{24, 16}}) {
        auto source = pattern(w, h);
        int size = 0;
        auto jpeg = BitmapToJpeg(source.get(), size);
        ASSERT_TRUE(jpeg);
        ASSERT_GT(size, 0);
        auto fromJpeg = JpegToBitmap(jpeg.get(), size);
        ASSERT_TRUE(fromJpeg);
        ASSERT_EQ(fromJpeg->Width(), w);
        ASSERT_EQ(fromJpeg->Height(), h);
        // JPEG is lossy, so up to 40 per channel is allowed.
        EXPECT_LE(difference(*source, *fromJpeg), 40) << w << "x" << h;

        // size is overwritten with the PNG's length before it is decoded.
        auto png = BitmapToPNG(source.get(), size);
        ASSERT_TRUE(png);
        auto fromPng = PNGToBitmap(png.get(), size);
        ASSERT_TRUE(fromPng);
        // PNG is lossless, so every pixel must match.
        EXPECT_EQ(difference(*source, *fromPng), 0) << w << "x" << h;
    }
}

TEST(BitmapConversions, PngKeepsAlphaOfThirtyTwoBitBitmaps)
{
    TBitmap b(2, 1);
    b.SetPixelFormat(pf32bit);
    std::uint8_t* row = b.ScanLine(0);
    // The bytes go straight into the 32-bit scan line, and each may differ by 1 after the round
    // trip.
    const std::uint8_t premultiplied[8] = {0, 0, 128, 128, 10, 20, 30, 255};
    std::memcpy(row, premultiplied, 8);
    int size = 0;
    auto png = BitmapToPNG(&b, size);
    auto back = PNGToBitmap(png.get(), size);
    ASSERT_TRUE(back);
    const std::uint8_t* out = back->ScanLine(0);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(out[i], premultiplied[i], 1) << i;
}

TEST(BitmapConversions, CorruptOrMissingDataGivesNull)
{
    // Bytes neither decoder accepts, passed with their true length.
    const std::uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x89, 'P', 'N', 'G'};
    EXPECT_FALSE(JpegToBitmap(garbage, sizeof garbage));
    EXPECT_FALSE(PNGToBitmap(garbage, sizeof garbage));
    EXPECT_FALSE(JpegToBitmap(nullptr, 10));
    // Zero and negative lengths give null as well.
    EXPECT_FALSE(PNGToBitmap(garbage, 0));
    EXPECT_FALSE(PNGToBitmap(garbage, -4));
    TBitmap empty;
    // Preset to 7 so the check sees a failed encode reset the size to 0.
    int size = 7;
    EXPECT_FALSE(BitmapToJpeg(&empty, size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(BitmapToPNG(nullptr, size));
}

} // namespace
