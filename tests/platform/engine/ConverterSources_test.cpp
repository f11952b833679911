// The converter on sources as other tools make them: pictures stored on their side,
// transport streams, variable frame rates.
#include "platform/engine/CodecCatalogue.h"
#include "tests/platform/engine/ConverterHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace testmedia;
using namespace convtest;

namespace {

// Runs the conversion to its stop event and decodes every picture of the destination; a missing
// stop or any error fails the calling test, but the frames that decode are still returned.
std::vector<DecodedFrame> convertedFrames(TCKZMSimpleConverter& converter)
{
    const convtest::Events events = convtest::runConversion(converter);
    EXPECT_TRUE(events.stopped);
    EXPECT_TRUE(events.errors.empty());
    return decodeVideo(converter.get_DestinationFile());
}

// ---- pictures stored on their side ---------------------------------------------------------

// The colour of frame 0 of the 160x120 pattern at (x, y) of the picture shown turned
// `rotation` degrees clockwise; none outside the picture.
std::optional<Rgb> turnedPattern(int rotation, double x, double y)
{
    // Maps a point of the shown picture back to the stored 160x120 pattern. For 90 degrees the
    // shown picture is 120x160, and the shown point (0, 0) reads the stored pixel (0, 119).
    constexpr int w = 160, h = 120;
    double sx = x, sy = y;
    switch (rotation) {
    case 90:
        sx = y;
        sy = h - 1 - x;
        break;
    case 180:
        sx = w - 1 - x;
        sy = h - 1 - y;
        break;
    case 270:
        sx = w - 1 - y;
        sy = x;
        break;
    // Rotation 0 and any other value read the pattern where it stands.
    default: break;
    }
    // Coordinates are rounded before the bounds test, so -0.4 still counts as column 0, while -0.6
    // falls outside.
    const int px = int(std::lround(sx)), py = int(std::lround(sy));
    if (px < 0 || px >= w || py < 0 || py >= h)
        return std::nullopt;
    return patternPixel(0, px, py, w, h);
}

TEST(ConverterSources, TurnedPicturesConvertUprightWithCropInUprightPixels)
{
    testsupport::TempDir dir;
    for (int rotation : {90, 180, 270})
        for (bool cropped : {false, true}) {
            SCOPED_TRACE(std::to_string(rotation) + (cropped ? " cropped" : ""));
            ClipRecipe clip;
            clip.rotation = rotation;
            const std::string source = dir.file("turned" + std::to_string(rotation) + ".mp4");
            ASSERT_EQ(makeClip(source, clip), "");
            // Only 90 and 270 swap the sides, so their upright output is 120 wide and 160 tall.
            const bool across = rotation != 180;
            const int width = across ? 120 : 160, height = across ? 160 : 120;
            // 0 x 0: the source's size, which is the upright one
            auto video = convtest::videoFormat(kFlv, kH264, 0, 0, 25, 2000000);
            TCKZMSimpleConverter converter(nullptr);
            convtest::configure(converter, source, dir.file("out.flv"), video.get(), nullptr);
            // 200 ms at 25 fps is the 5 frames that the size check below expects.
            converter.set_SourceFileEndTime(200);
            // the middle of the upright picture, a quarter in from each side
            const int left = width / 4, top = height / 4, right = width * 3 / 4, bottom = height * 3 / 4;
            if (cropped) {
                // -1 switches cropping on. The rectangle is given in upright pixels, not in the
                // stored picture's pixels.
                converter.SetAdditionalParam("CropEnable", KZMVariant::fromI2(-1));
                converter.SetAdditionalParam("CropLeft", KZMVariant::fromI4(left));
                converter.SetAdditionalParam("CropTop", KZMVariant::fromI4(top));
                converter.SetAdditionalParam("CropRight", KZMVariant::fromI4(right));
                converter.SetAdditionalParam("CropBottom", KZMVariant::fromI4(bottom));
            }
            const auto frames = convertedFrames(converter);
            ASSERT_EQ(frames.size(), 5u);
            const DecodedFrame& f = frames.front();
            ASSERT_EQ(f.width, width);
            ASSERT_EQ(f.height, height);
            int checked = 0;
            // Samples a grid every 9 pixels, starting 4 in from the top-left corner.
            for (int oy = 4; oy < height; oy += 9)
                for (int ox = 4; ox < width; ox += 9) {
                    // Maps the centre of an output pixel into the crop rectangle, scaled by (hi -
                    // lo) / size. With width 120, left 30, right 90 and ox 4, this gives 30 + 4.5
                    // * 60 / 120 - 0.5 = 31.75. Without a crop, the point is the output pixel
                    // itself.
                    auto upright = [&](double o, int lo, int hi, int size) {
                        return cropped ? lo + (o + 0.5) * (hi - lo) / size - 0.5 : o;
                    };
                    const double x = upright(ox, left, right, width), y = upright(oy, top, bottom, height);
                    const std::optional<Rgb> expected = turnedPattern(rotation, x, y);
                    // only where the pattern is even around the point (edges blur)
                    bool even = expected.has_value();
                    for (int d : {-4, 4})
                        even = even && turnedPattern(rotation, x + d, y) == expected &&
                               turnedPattern(rotation, x, y + d) == expected;
                    if (!even)
                        continue;
                    ++checked;
                    EXPECT_TRUE(near(pixelAt(f.rgb.data(), f.width * 3, ox, oy), *expected)) << ox << "," << oy;
                }
            // Requires enough sampled points, so that a picture made mostly of skipped points
            // cannot pass.
            EXPECT_GT(checked, 40);
        }
}

// ---- transport streams --------------------------------------------------------------------

TEST(ConverterSources, TransportStreamTrimsStartInItsFirstGroupOfPictures)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.container = Container::MpegTs;
    clip.seconds = 2.0;
    clip.gopFrames = 12;
    ASSERT_EQ(makeClip(dir.file("clip.ts"), clip), "");
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25, 800000);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    // Each range is 400 ms, which is 10 output frames. Begin 200 expects source frame 5 and begin
    // 600 expects frame 15, so pictures decoded only to reach the start must not be output.
    for (double begin : {0.0, 200.0, 600.0}) {
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, dir.file("clip.ts"), dir.file("out.flv"), video.get(), audio.get());
        converter.set_SourceFileBeginTime(begin);
        converter.set_SourceFileEndTime(begin + 400);
        const auto frames = convertedFrames(converter);
        ASSERT_EQ(frames.size(), 10u) << begin;
        EXPECT_EQ(frameNumber(frames.front()), int(begin / 40)) << begin;
        EXPECT_EQ(frameNumber(frames.back()), int(begin / 40) + 9) << begin;
    }
}

// ---- variable frame rate ------------------------------------------------------------------

TEST(ConverterSources, VariableFrameRateOutputShowsTheFrameOnScreen)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.seconds = 2.0;
    clip.slowFps = 10;
    clip.slowAfterSeconds = 1.0;
    ASSERT_EQ(makeClip(dir.file("vfr.mp4"), clip), "");
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25, 800000);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, dir.file("vfr.mp4"), dir.file("out.flv"), video.get(), nullptr);
    // 900 to 1700 ms is 800 ms, which at 25 fps is the 20 frames checked below.
    converter.set_SourceFileBeginTime(900);
    converter.set_SourceFileEndTime(1700);
    const auto frames = convertedFrames(converter);
    ASSERT_EQ(frames.size(), 20u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double ms = 900 + 40.0 * double(i);
        // The expected picture is the last source frame whose time is at or before the output
        // frame's time. For i = 4, at 1060 ms, this is the last frame at or before 1.060 s. The
        // 1e-6 lets a frame exactly at that time count despite rounding.
        int shown = 0;
        while (shown + 1 < frameCount(clip) && frameTime(clip, shown + 1) * 1000.0 <= ms + 1e-6)
            ++shown;
        EXPECT_EQ(frameNumber(frames[i]), shown) << "at " << ms << " ms";
    }
}

} // namespace
