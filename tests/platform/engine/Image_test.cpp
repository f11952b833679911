/*
 * Checks picture loading and painting on raw video frames: files written with Qt are loaded back
 * as frames, and rectangles, frames and text are painted onto a target frame through the painter
 * object. pixel() masks off alpha so comparisons use 0x00RRGGBB, while the painter's brush colours
 * are given as 0x00BBGGRR. Painting tests first fill the target with the colour key so any
 * untouched pixel reads as KZM_COLOR_KEY.
 */
#include "platform/engine/FramePainter.h"
#include "platform/engine/ImageFile.h"
#include "platform/engine/ImagePaint.h"
#include "platform/engine/VideoFrame.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

KZMComPtr<IKZMUncompressedVideoFrame> blank(std::int32_t w, std::int32_t h)
{
    return CKZMUncompressedVideoFrame::create(w, h);
}

std::uint32_t pixel(IUnknown* frame, int x, int y) { return KZMViewFrame(frame).row(y)[x] & 0xFFFFFF; }

// Saves a 12 by 8 picture as BMP, JPEG and PNG and loads each back, checking size and the centre
// colour within 8 per channel so the lossy JPEG passes too.
TEST(ImageFile, LoadsBmpJpegAndPngAsFrames)
{
    testsupport::TempDir dir;
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 40));
    picture.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    for (const char* name : {"p.bmp", "p.jpg", "p.png"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(picture.save(QString::fromStdString(dir.file(name))));
        TImageFile3 file;
        VARIANT_BOOL ok = VARIANT_FALSE;
        KZMComPtr<IUnknown> frame;
        ASSERT_EQ(file.LoadImage2(dir.file(name), &ok, frame.put()), S_OK);
        EXPECT_EQ(ok, VARIANT_TRUE);
        const KZMFrameView view = KZMViewFrame(frame.get());
        ASSERT_TRUE(view);
        EXPECT_EQ(view.width, 12);
        EXPECT_EQ(view.height, 8);
        const std::uint32_t p = pixel(frame.get(), 6, 4);
        EXPECT_NEAR(int((p >> 16) & 0xFF), 200, 8);
        EXPECT_NEAR(int((p >> 8) & 0xFF), 30, 8);
        EXPECT_NEAR(int(p & 0xFF), 40, 8);
    }
    TImageFile3 file;
    VARIANT_BOOL ok = VARIANT_FALSE;
    KZMComPtr<IUnknown> frame;
    ASSERT_EQ(file.LoadImage2(dir.file("p.png"), &ok, frame.put()), S_OK);
    // Pixel (0, 0) was saved fully transparent, and on PNG loading it must come back as the colour
    // key.
    EXPECT_EQ(pixel(frame.get(), 0, 0), KZM_COLOR_KEY) << "transparent pixels become the colour key";
}

TEST(ImageFile, RefusesWhatIsNoPicture)
{
    testsupport::TempDir dir;
    dir.write("text.png", "not a picture");
    QImage gif(4, 4, QImage::Format_RGB32);
    gif.fill(Qt::red);
    gif.save(QString::fromStdString(dir.file("p.ppm")));
    // A missing file, a text file named .png, a PPM picture and an empty path must each fail with
    // a negative result, ok false and no frame.
    for (const std::string& path : {dir.file("missing.png"), dir.file("text.png"), dir.file("p.ppm"), std::string()}) {
        TImageFile3 file;
        VARIANT_BOOL ok = VARIANT_TRUE;
        KZMComPtr<IUnknown> frame;
        EXPECT_LT(file.LoadImage2(path, &ok, frame.put()), 0) << path;
        EXPECT_EQ(ok, VARIANT_FALSE);
        EXPECT_FALSE(frame);
    }
}

TEST(ImagePaint, DrawsRectanglesAndFramesScaledAndUnscaled)
{
    auto target = blank(20, 10);
    TImagePaint3 painter;
    KZMComPtr<IUnknown> result;
    // StartMedia returns a frame that shares the target's pixel memory, so painting on the painter
    // changes target directly.
    ASSERT_EQ(painter.StartMedia(target.get(), result.put()), S_OK);
    EXPECT_EQ(KZMViewFrame(result.get()).pixels, KZMViewFrame(target.get()).pixels);
    painter.brushColor1 = 0xFF00FF; // colour key
    // The rectangle reaches one pixel past every side; the corners (0, 0) and (19, 9) being filled
    // shows it is clipped to the frame.
    ASSERT_EQ(painter.DrawRectangle(-1, -1, 21, 11, true), S_OK);
    EXPECT_EQ(pixel(target.get(), 0, 0), KZM_COLOR_KEY);
    EXPECT_EQ(pixel(target.get(), 19, 9), KZM_COLOR_KEY);
    painter.brushColor1 = 0x0000FF; // red in 0x00BBGGRR
    // The rectangle 2,2,4,4 fills only pixels 2 and 3 in each direction.
    painter.DrawRectangle(2, 2, 4, 4, true);
    EXPECT_EQ(pixel(target.get(), 3, 3), 0xFF0000u);
    EXPECT_EQ(pixel(target.get(), 4, 4), KZM_COLOR_KEY) << "right and bottom are excluded";

    auto small = blank(2, 2);
    TImagePaint3 fill;
    fill.StartMedia(small.get(), nullptr);
    fill.brushColor1 = 0x00FF00;
    fill.DrawRectangle(0, 0, 2, 2, true);
    // The 2 by 2 green frame drawn at (10, 5) covers 10 to 11 by 5 to 6, so (12, 7) stays the key.
    // Scaled into 14,0,20,6 it covers 6 by 6 pixels, ending at x 19 and y 5.
    ASSERT_EQ(painter.DrawMediaImage(10, 5, small.get()), S_OK);
    EXPECT_EQ(pixel(target.get(), 11, 6), 0x00FF00u);
    EXPECT_EQ(pixel(target.get(), 12, 7), KZM_COLOR_KEY);
    ASSERT_EQ(painter.DrawMediaImageScale(14, 0, 20, 6, small.get()), S_OK);
    EXPECT_EQ(pixel(target.get(), 19, 5), 0x00FF00u);
    EXPECT_EQ(pixel(target.get(), 19, 6), KZM_COLOR_KEY);
    EXPECT_EQ(painter.DrawMediaImage(0, 0, nullptr), E_INVALIDARG);
}

TEST(ImagePaint, DrawsTextCentredOnItsPoint)
{
    // With both alignments set to 1 and smoothing off, the red text must be centred on x 60 within
    // 6 pixels and every pixel must be either pure red or the key.
    auto target = blank(120, 40);
    TImagePaint3 painter;
    painter.StartMedia(target.get(), nullptr);
    painter.brushColor1 = 0xFF00FF;
    painter.DrawRectangle(-1, -1, 121, 41, true);
    painter.fontName = "Arial";
    painter.fontSize = 20;
    painter.fontBold = true;
    painter.settingsSmoothText = false;
    painter.settingsAlignmentHorizontal = 1;
    painter.settingsAlignmentVertical = 1;
    painter.brushColor1 = 0x0000FF;
    ASSERT_EQ(painter.DrawText(60, 20, "WWW"), S_OK);
    int red = 0, left = 120, right = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (pixel(target.get(), x, y) == 0xFF0000u) {
                ++red;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(red, 20);
    EXPECT_NEAR((left + right) / 2.0, 60.0, 6.0);
    int other = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            other += pixel(target.get(), x, y) != 0xFF0000u && pixel(target.get(), x, y) != KZM_COLOR_KEY;
    EXPECT_EQ(other, 0) << "text without smoothing leaves no blended pixels around the key";
}

} // namespace
