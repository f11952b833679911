/*
 * Tests how the watermark manager fits, places and builds a loaded picture, and how the text
 * watermark renders. Each test loads a one-colour picture written by `picture`, sets `Alignment`
 * and `ImageEnabled`, then compares `GetImagePosition`, `BuildPreviewImage` and
 * `BuildConverterImage` against positions and sizes worked out by hand. Preview results are in
 * source pixels and converter results in output pixels, so one test checks that the two agree when
 * the source and the output have the same rectangle. The last test hands a built frame and its
 * position to a real conversion and reads the first decoded frame back, checking that the colour
 * lands only at the expected one of nine places.
 */
#include "app/preview/ImageManager.h"
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/Converter.h"
#include "platform/engine/MediaFormat.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>

namespace {

using testmedia::Rgb;

// The same colour twice: as a `TColor` for frames and bitmaps, and as `Rgb` for decoded video.
constexpr TColor kOrange = RGB(255, 128, 0);
const Rgb kOrangeRgb{255, 128, 0};

// A picture file of one colour.
std::string picture(const testsupport::TempDir& dir, const std::string& name, int width, int height,
                    TColor color = kOrange)
{
    // Every pixel is filled, so the middle pixel of any scaled copy should still be this colour.
    TBitmap bitmap(width, height);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect({0, 0, width, height});
    const std::string path = dir.file(name);
    EXPECT_TRUE(bitmap.SaveToFile(path));
    return path;
}

// An empty pointer is passed as is; the "0 x 0 when none comes out" cases rely on it reading as 0
// x 0.
TSize sizeOf(const KZMFramePtr& frame) { return {KZMFrameWidth(frame.get()), KZMFrameHeight(frame.get())}; }

// The colour of a frame's pixel as 0x00BBGGRR.
TColor pixelOf(const KZMFramePtr& frame, int x, int y)
{
    const KZMFrameView view = KZMViewFrame(frame.get());
    const std::uint32_t p = view.row(y)[x];
    // Bits 16 to 23 of the frame's pixel word become `RGB`'s first argument, and the lowest byte
    // its last.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Each test gets its own temporary directory and a fresh manager with nothing loaded.
class WatermarkImage : public testing::Test {
protected:
    testsupport::TempDir dir_;
    CImageManager manager_;
};

} // namespace

TEST_F(WatermarkImage, PlacesAndFitsTheImage)
{
    // The output picture is the source picture (or its cropped part) scaled to the output
    // size; the preview shows the watermark in source pixels where the output has it.
    struct Case {
        const char* name;
        TSize image;
        TRect picture; // in source pixels
        TRect output;
        std::uint8_t alignment;
        TSize shown; // the preview frame's size; 0 x 0 when none comes out
        TPoint position;
    };
    const TRect vga{0, 0, 640, 480};
    // Right-bottom in a 640 x 480 video gives 640 - 200 = 440 and 480 - 100 = 380. In the too-wide
    // case, 800 x 400 is kept to half the width, 320 x 160, so it sits at 320, 320. In "both too
    // large", the limits are 100 x 50; the height is over by 2.4 against 2 for the width, so the
    // height decides: 50 high, 200 * 50 / 120 = 83 wide, at 117, 50.
    const Case cases[] = {
        {"fits: right-bottom", {200, 100}, vga, vga, 12, {200, 100}, {440, 380}},
        {"fits: centre", {200, 100}, vga, vga, 16, {200, 100}, {220, 190}},
        {"fits: left-top", {200, 100}, vga, vga, 3, {200, 100}, {0, 0}},
        {"top-centre", {200, 100}, vga, vga, 18, {200, 100}, {220, 0}},
        {"right-centre", {200, 100}, vga, vga, 20, {200, 100}, {440, 190}},
        {"inside a cropped part", {200, 100}, {100, 50, 500, 450}, {0, 0, 400, 400}, 12, {200, 100}, {300, 350}},
        {"too wide: the width decides", {800, 400}, vga, vga, 12, {320, 160}, {320, 320}},
        {"too high: the height decides", {300, 600}, vga, vga, 12, {120, 240}, {520, 240}},
        // Both too large: the side that is too large by the greater share decides, so the
        // picture keeps within a quarter of the video.
        {"both too large", {200, 120}, {0, 0, 200, 100}, {0, 0, 200, 100}, 12, {83, 50}, {117, 50}},
        {"larger than a flat video", {2000, 500}, {0, 0, 1000, 100}, {0, 0, 1000, 100}, 12, {200, 50}, {800, 50}},
        {"one pixel", {1, 1}, vga, vga, 12, {1, 1}, {639, 479}},
        {"scaled to nothing", {10000, 1}, vga, vga, 12, {0, 0}, {0, 0}},
        {"a video of one pixel", {2, 2}, {0, 0, 1, 1}, {0, 0, 1, 1}, 12, {0, 0}, {0, 0}},
        // 64 x 48 in a 480 x 360 output: 64 x 48 output pixels, whatever the source's size.
        {"a larger source", {64, 48}, {0, 0, 1280, 720}, {0, 0, 480, 360}, 12, {171, 96}, {1109, 624}},
        {"a smaller source", {64, 48}, {0, 0, 320, 180}, {0, 0, 480, 360}, 3, {43, 24}, {0, 0}},
        {"a cropped part of another aspect", {32, 24}, {160, 0, 320, 240}, {0, 0, 176, 144}, 3, {29, 40}, {160, 0}},
        {"a quarter of the output", {400, 300}, {0, 0, 1280, 720}, {0, 0, 160, 120}, 12, {640, 360}, {640, 360}},
    };
    // A new manager per case, so no image or alignment carries over from the case before.
    for (const Case& c : cases) {
        CImageManager manager;
        ASSERT_TRUE(manager.LoadImage(picture(dir_, "p.bmp", c.image.cx, c.image.cy))) << c.name;
        manager.Alignment = c.alignment;
        // Starting at -1, -1 shows whether `GetImagePosition` wrote the position at all.
        TPoint position{-1, -1};
        manager.GetImagePosition(position, c.picture, c.output);
        EXPECT_EQ(position, c.position) << c.name;
        KZMFramePtr frame;
        TPoint shownAt{-1, -1};
        const bool built = manager.BuildPreviewImage(c.picture, c.output, frame, shownAt);
        // A frame is expected exactly when the case gives a non-zero width; the zero-sized cases
        // expect false.
        EXPECT_EQ(built, c.shown.cx > 0) << c.name;
        EXPECT_EQ(sizeOf(frame), c.shown) << c.name;
        if (built) {
            EXPECT_EQ(shownAt, c.position) << c.name;
            // Only the middle pixel is checked, so rounding at the edges of the scaled copy does
            // not matter.
            EXPECT_EQ(pixelOf(frame, c.shown.cx / 2, c.shown.cy / 2), kOrange) << c.name;
        }
    }
}

// The converter lays the image where the preview shows it, as large, or leaves it out as
// the preview does; with the output picture the source's own, the two are the same.
TEST_F(WatermarkImage, TheConverterHasTheImageWhereThePreviewShowsIt)
{
    const struct {
        const char* name;
        TSize image;
        TRect output;
        std::uint8_t alignment;
    } cases[] = {
        {"fits", {200, 100}, {0, 0, 640, 480}, 12},
        {"larger than the frame", {1000, 800}, {0, 0, 320, 240}, 12},
        {"larger than the frame, centred", {900, 900}, {0, 0, 320, 180}, 16},
        {"wider than the frame, scaled to nothing", {10000, 1}, {0, 0, 640, 480}, 12},
        {"higher than the frame, scaled to nothing", {1, 5000}, {0, 0, 320, 240}, 3},
        {"a frame of one pixel", {2, 2}, {0, 0, 1, 1}, 12},
    };
    for (const auto& c : cases) {
        CImageManager manager;
        ASSERT_TRUE(manager.LoadImage(picture(dir_, "p.bmp", c.image.cx, c.image.cy))) << c.name;
        manager.Alignment = c.alignment;
        manager.ImageEnabled = true;
        KZMFramePtr shown;
        TPoint shownAt{-1, -1};
        // Passing the output rectangle as the source picture too makes source pixels equal output
        // pixels, so the two builds can be compared directly.
        const bool inPreview = manager.BuildPreviewImage(c.output, c.output, shown, shownAt);
        CImageManager::sImageInfo out;
        const bool inOutput = manager.BuildConverterImage(c.output, out);
        // Both must agree on leaving the image out, as in the cases scaled to nothing.
        ASSERT_EQ(inOutput, inPreview) << c.name;
        if (!inOutput)
            continue;
        EXPECT_EQ(TPoint(out.x, out.y), shownAt) << c.name;
        EXPECT_EQ(sizeOf(out.frame), sizeOf(shown)) << c.name;
        // Scaling must never push the image past the frame's right edge or its left edge.
        EXPECT_LE(out.x + sizeOf(out.frame).cx, c.output.right) << c.name << ": inside the frame";
        EXPECT_GE(out.x, 0) << c.name;
    }
}

TEST_F(WatermarkImage, WithoutAnImage)
{
    TPoint position;
    // With nothing loaded, the expected place is the video's own corner, 640, 480.
    manager_.GetImagePosition(position, {0, 0, 640, 480}, {0, 0, 640, 480});
    EXPECT_EQ(position, TPoint(640, 480)) << "an empty image counts as 0 x 0";
    KZMFramePtr frame;
    EXPECT_FALSE(manager_.BuildPreviewImage({0, 0, 640, 480}, {0, 0, 640, 480}, frame, position));
    CImageManager::sImageInfo out;
    // Turning the switch on means the false result below comes from the missing image and not from
    // the switch.
    manager_.ImageEnabled = true;
    EXPECT_FALSE(manager_.BuildConverterImage({0, 0, 640, 480}, out));
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(WatermarkImage, AFailedLoadKeepsTheImageBefore)
{
    // Files whose contents do not load as pictures, next to a directory given a picture's name;
    // each must fail without touching the loaded image.
    std::ofstream(dir_.file("damaged.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n garbage", 17);
    std::ofstream(dir_.file("cut.bmp"), std::ios::binary) << std::string("BM\x36\x10", 4);
    std::filesystem::create_directory(dir_.file("folder.bmp"));
    ASSERT_TRUE(manager_.LoadImage(picture(dir_, "good.bmp", 40, 30)));
    // Covers an empty path, a missing file, bad contents and a directory.
    for (const std::string& bad : {std::string(), dir_.file("missing.bmp"), dir_.file("damaged.png"),
                                   dir_.file("cut.bmp"), dir_.file("folder.bmp")}) {
        EXPECT_FALSE(manager_.LoadImage(bad)) << bad;
        EXPECT_EQ(manager_.Image().GetWidth(), 40) << bad;
    }
    // The converter still gets the watermark the preview shows.
    manager_.ImageEnabled = true;
    CImageManager::sImageInfo out;
    ASSERT_TRUE(manager_.BuildConverterImage({0, 0, 160, 120}, out));
    EXPECT_EQ(sizeOf(out.frame), TSize(40, 30));
    // 40 x 30 fits within half of 160 x 120, so it keeps its size and sits at 160 - 40 = 120 and
    // 120 - 30 = 90.
    EXPECT_EQ(TPoint(out.x, out.y), TPoint(120, 90));
    // A new picture replaces it.
    ASSERT_TRUE(manager_.LoadImage(picture(dir_, "other.bmp", 20, 10)));
    EXPECT_EQ(manager_.Image().GetWidth(), 20);
}

TEST_F(WatermarkImage, ConverterImageFollowsTheOutputAndTheSwitch)
{
    ASSERT_TRUE(manager_.LoadImage(picture(dir_, "big.bmp", 400, 300)));
    CImageManager::sImageInfo out;
    // With the image loaded but the switch off, the converter gets nothing.
    EXPECT_FALSE(manager_.BuildConverterImage({0, 0, 160, 120}, out)) << "image not enabled";
    manager_.ImageEnabled = true;
    ASSERT_TRUE(manager_.BuildConverterImage({0, 0, 160, 120}, out));
    // The build records the output rectangle it was given.
    EXPECT_EQ(manager_.VideoRect(), TRect(0, 0, 160, 120));
    // 400 x 300 is kept to half of each side, 80 x 60, and placed at 160 - 80 = 80 and 120 - 60 =
    // 60.
    EXPECT_EQ(sizeOf(out.frame), TSize(80, 60)) << "scaled into a quarter of the output";
    EXPECT_EQ(TPoint(out.x, out.y), TPoint(80, 60));
    EXPECT_EQ(pixelOf(out.frame, 40, 30), kOrange);
    // Each build hands out a new frame; the manager's image stays as loaded.
    CImageManager::sImageInfo again;
    ASSERT_TRUE(manager_.BuildConverterImage({0, 0, 160, 120}, again));
    // Different frame pointers show that the second build did not reuse the first frame.
    EXPECT_NE(again.frame.get(), out.frame.get());
    EXPECT_EQ(manager_.Image().GetWidth(), 400);
}

TEST_F(WatermarkImage, TextAndImageAreComposedOnTheColourKey)
{
    ASSERT_TRUE(manager_.LoadImage(picture(dir_, "p.bmp", 40, 30)));
    manager_.ImageEnabled = true;
    manager_.Watermark.SetText("Reelform");
    // Text renders for the same 320 x 240 picture that the converter build below uses.
    manager_.Watermark.SetVideoRect({0, 0, 320, 240});
    manager_.Watermark.Render();
    const int textWidth = manager_.Watermark.GetWidth(), textHeight = manager_.Watermark.GetHeight();
    ASSERT_GT(textWidth, 0);
    ASSERT_GT(textHeight, 0);
    CImageManager::sImageInfo out;
    ASSERT_TRUE(manager_.BuildConverterImage({0, 0, 320, 240}, out));
    // The text is centred, the image at the right bottom (280, 210).
    const TPoint text{160 - textWidth / 2, 120 - textHeight / 2};
    // The combined frame starts at the centred text's top-left corner and runs to the output's
    // right-bottom corner, so it covers the image at 320 - 40 = 280 and 240 - 30 = 210.
    EXPECT_EQ(TPoint(out.x, out.y), text);
    EXPECT_EQ(sizeOf(out.frame), TSize(320 - text.x, 240 - text.y));
    // The image's middle, 300, 225 in output pixels, moved into the frame's own coordinates.
    EXPECT_EQ(pixelOf(out.frame, 280 - text.x + 20, 210 - text.y + 15), kOrange);
    // The frame's bottom-left pixel lies below the text and left of the image, so it keeps the key
    // colour given to the converter as `TestColorKey`.
    EXPECT_EQ(pixelOf(out.frame, 0, 240 - text.y - 1), TColor(0xFF00FF)) << "neither text nor image";
    bool red = false;
    // The text starts at the frame's origin, so its box is searched for at least one red pixel.
    for (int y = 0; y < textHeight; ++y)
        for (int x = 0; x < textWidth; ++x)
            red = red || pixelOf(out.frame, x, y) == clRed;
    EXPECT_TRUE(red) << "the text in red";
}

TEST(Watermark, RendersAgainOnlyForAClearlyDifferentPicture)
{
    CWatermark watermark;
    // A new watermark has no text, so `Render` gives width 0.
    EXPECT_TRUE(watermark.IsEmpty());
    watermark.Render();
    EXPECT_EQ(watermark.GetWidth(), 0) << "no text, nothing rendered";
    watermark.SetText("A\nlonger line");
    watermark.Render();
    const int width = watermark.GetWidth();
    ASSERT_GT(width, 0);
    watermark.SetVideoRect({0, 0, 320, 260}); // within a fifth of 240
    // The video rect starts at 320 x 240. A change of 20 rows is under a fifth of 240, which is
    // 48, so the old rect stays. 640 x 480 differs by more and replaces it.
    EXPECT_EQ(watermark.VideoRect(), TRect(0, 0, 320, 240));
    watermark.SetVideoRect({0, 0, 640, 480});
    EXPECT_EQ(watermark.VideoRect(), TRect(0, 0, 640, 480));
    watermark.Render();
    EXPECT_GT(watermark.GetWidth(), width) << "a larger picture, a larger text";
    // A text wider than the picture is cut to it.
    watermark.SetText("A watermark text much wider than the little picture");
    watermark.SetVideoRect({0, 0, 40, 40});
    watermark.Render();
    // The text's width is limited to the 40-pixel picture.
    EXPECT_LE(watermark.GetWidth(), 40);
    watermark.Clear();
    EXPECT_TRUE(watermark.IsEmpty());
    // `Clear` empties both the text and the rendered width.
    EXPECT_EQ(watermark.GetWidth(), 0);
}

// Converts a generated clip with the watermark for each of the nine positions and reads
// the first frame back.
TEST(WatermarkConversion, NineAlignmentsInOutputPixels)
{
    testsupport::TempDir dir;
    testmedia::ClipRecipe clip;
    clip.audio = false;
    clip.seconds = 0.4;
    const std::string source = dir.file("source.mp4");
    // `makeClip` returns an empty string on success and otherwise the error, which the assertion
    // then prints.
    ASSERT_EQ(testmedia::makeClip(source, clip), "");
    CImageManager manager;
    ASSERT_TRUE(manager.LoadImage(picture(dir, "wm.bmp", 40, 30)));
    manager.ImageEnabled = true;

    // The output is 160 x 120; the picture fits and keeps its 40 x 30.
    struct Position {
        std::uint8_t alignment;
        TPoint at;
    };
    // A 40 x 30 picture in a 160 x 120 output gives columns at 0, (160 - 40) / 2 = 60 and 120, and
    // rows at 0, (120 - 30) / 2 = 45 and 90.
    const Position positions[] = {{3, {0, 0}},     {18, {60, 0}}, {6, {120, 0}},  {17, {0, 45}},  {16, {60, 45}},
                                  {20, {120, 45}}, {9, {0, 90}},  {24, {60, 90}}, {12, {120, 90}}};
    // Starts from the format's defaults and then sets the output size to match the rectangle
    // passed to `BuildConverterImage`.
    KZMVideoFormatValues values = kzm::videoDefaults(*kzm::videoCatalogue(kzm::kFileTypeFlv).at(1)); // H.264
    values.width = values.aspectX = 160;
    values.height = values.aspectY = 120;
    values.frameRate = 25;
    values.bitrate = 1500000;
    const auto video = KZMNewVideoFormat(values);
    for (const Position& p : positions) {
        manager.Alignment = p.alignment;
        CImageManager::sImageInfo watermark;
        // Built for the same 160 x 120 as the output format, so the positions are in output
        // pixels.
        ASSERT_TRUE(manager.BuildConverterImage({0, 0, 160, 120}, watermark));
        EXPECT_EQ(TPoint(watermark.x, watermark.y), p.at) << int(p.alignment);

        // A fresh converter per alignment, each writing its own output file.
        TCKZMSimpleConverter converter(nullptr);
        converter.set_SourceFile(source);
        const std::string output = dir.file("out" + std::to_string(p.alignment) + ".flv");
        converter.set_DestinationFile(output);
        converter.set_DestinationFileType(kzm::kFileTypeFlv);
        converter.set_VideoFormat(video.get());
        converter.set_SourceFileEndTime(120);
        converter.SetAdditionalParam("TestPicture", KZMVariant::fromI4(0));
        converter.SetAdditionalParam("TestLeft", KZMVariant::fromI4(watermark.x));
        converter.SetAdditionalParam("TestTop", KZMVariant::fromI4(watermark.y));
        converter.SetAdditionalParam("TestPicture", KZMVariant::fromUnknown(watermark.frame.get()));
        // The same key colour the combined watermark frame uses wherever there is neither text nor
        // image.
        converter.SetAdditionalParam("TestColorKey", KZMVariant::fromI4(0xFF00FF));
        converter.SetAdditionalParam("TestAlways", KZMVariant::fromI2(-1));
        bool stopped = false;
        std::vector<std::int32_t> errors;
        // The callbacks capture the locals by reference and stay with the converter, which is
        // destroyed at the end of the same loop pass.
        converter.OnStop = [&](TObject*, std::int32_t) { stopped = true; };
        converter.OnError = [&](TObject*, std::int32_t code) { errors.push_back(code); };
        ASSERT_EQ(converter.Start(), VARIANT_TRUE);
        QElapsedTimer clock;
        clock.start();
        // Qt events are processed in 20 ms slices until the stop callback has run, for at most 60
        // s; the assertion below then fails the test if it never ran.
        while (!stopped && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(stopped);
        ASSERT_TRUE(errors.empty()) << errors.front();

        const std::vector<testmedia::DecodedFrame> frames = testmedia::decodeVideo(output, 1);
        ASSERT_EQ(frames.size(), 1u);
        const testmedia::DecodedFrame& f = frames.front();
        ASSERT_EQ(f.width, 160);
        for (const Position& other : positions) {
            // The middle of each of the nine places, 20 and 15 pixels in from its top-left corner.
            const Rgb centre = testmedia::pixelAt(f.rgb.data(), f.width * 3, other.at.x + 20, other.at.y + 15);
            // Only the place matching this pass's alignment should show orange; the other eight
            // show that nothing was drawn anywhere else.
            EXPECT_EQ(testmedia::near(centre, kOrangeRgb), other.alignment == p.alignment)
                << "watermark at " << int(p.alignment) << ", looking at " << int(other.alignment);
        }
    }
}
