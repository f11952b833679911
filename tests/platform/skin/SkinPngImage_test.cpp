/*
 * Tests TspPngImage and TspPngImageList. An image with alpha is saved as PNG bytes, reloaded with
 * its alpha intact, and drawn blended over the target; a failed load keeps the previous picture.
 * The list cuts a strip into pictures of its set size and gives each one back as PNG. The last
 * test feeds small headers announcing huge pictures and expects the load to refuse them.
 */
#include "platform/skin/SkinPngImage.h"
#include "tests/support/PictureBytes.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// 4 x 2: the left half opaque red, the right half half-transparent blue.
QImage Picture()
{
    // ARGB32 carries an alpha channel; columns 2 and 3 are blue at alpha 128.
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 2; ++y) {
        image.setPixelColor(2, y, QColor(0, 0, 255, 128));
        image.setPixelColor(3, y, QColor(0, 0, 255, 128));
    }
    return image;
}

} // namespace

TEST(SkinPngImage, KeepsAlphaThroughPngBytes)
{
    TspPngImage image;
    image.SetPicture(Picture());
    TMemoryStream png;
    ASSERT_TRUE(image.SaveToStream(png));
    // A PNG signature has "PNG" at bytes 1 to 3, after one leading byte.
    EXPECT_EQ(png.Bytes().substr(1, 3), "PNG");
    png.SetPosition(0);
    TspPngImage loaded;
    ASSERT_TRUE(loaded.LoadFromStream(png));
    EXPECT_EQ(loaded.Width(), 4);
    EXPECT_EQ(qAlpha(loaded.Picture().pixel(3, 1)), 128);

    // Drawn over white, the translucent half blends.
    TBitmap target(4, 2);
    loaded.Draw(target.Canvas(), {0, 0, 4, 2});
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), clRed);
    const TColor blended = target.Canvas()->Pixel(3, 0);
    // Blue at alpha 128 over white gives red of about 255*(1-128/255), roughly 127, while blue
    // stays 255.
    EXPECT_NEAR(GetRValue(blended), 127, 2);
    EXPECT_EQ(GetBValue(blended), 255);

    TMemoryStream junk;
    junk.Write("nope", 4);
    junk.SetPosition(0);
    EXPECT_FALSE(loaded.LoadFromStream(junk));
    EXPECT_EQ(loaded.Width(), 4); // a failed load keeps the picture
    loaded.Assign(nullptr);
    EXPECT_TRUE(loaded.Empty());
}

TEST(SkinPngImage, ListGivesEachPictureBackAsPng)
{
    TspPngImageList list(nullptr);
    // With a size of 2x2, the 4x2 strip is cut into two 2x2 pictures, and AddPngImage returns the
    // index of the first.
    list.SetSize(2, 2);
    TspPngImage strip;
    strip.SetPicture(Picture());
    EXPECT_EQ(list.AddPngImage(&strip), 0); // cut into two pictures
    EXPECT_EQ(list.Count(), 2);
    TMemoryStream png;
    ASSERT_TRUE(list.SavePngToStream(1, png));
    png.SetPosition(0);
    TspPngImage second;
    ASSERT_TRUE(second.LoadFromStream(png));
    EXPECT_EQ(second.Width(), 2);
    EXPECT_EQ(qAlpha(second.Picture().pixel(0, 0)), 128);
    // Pictures are kept premultiplied: blue 255 at alpha 128 comes back as 128.
    EXPECT_EQ(qBlue(second.Picture().pixel(0, 0)), 128); // premultiplied
    TspPngImage first;
    ASSERT_TRUE(list.GetPngImage(0, &first));
    EXPECT_EQ(qRed(first.Picture().pixel(1, 1)), 255);
    // Index 2 is out of range with two pictures, as is -1, and a null image is refused with -1.
    EXPECT_FALSE(list.SavePngToStream(2, png));
    EXPECT_FALSE(list.GetPngImage(-1, &first));
    EXPECT_EQ(list.AddPngImage(nullptr), -1);
}

TEST(SkinPngImage, AHeaderIsBelievedOnlyAsFarAsItsBytesGo)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A few bytes announcing 48 MB and 0.9 GB of pixels.
    const Case cases[] = {
        {"bitmap, 4000 x 3000", testsupport::CoreBitmap(4000, 3000, std::string(1, '\0'), 54)},
        {"bitmap, 16000 x 15000", testsupport::CoreBitmap(16000, 15000, std::string(1, '\0'), 54)},
        {"PNG, 16000 x 15000", testsupport::PngHeaderOnly(16000, 15000)},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        TspPngImage image;
        // Each load fails and leaves the image empty (width 0).
        EXPECT_FALSE(image.LoadFromStream(stream)) << c.what;
        EXPECT_EQ(image.Width(), 0) << c.what;
    }
}
