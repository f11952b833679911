/*
 * Tests the level meter by feeding it stereo 16-bit sample arrays and reading back per-channel
 * Levels and Peaks, then painting it into a bitmap and checking single pixel colours.
 * TAudioVisualization3Type2 takes arrays at once through SendAudioArray, while TAudioVisualization
 * only measures what Render gets between Start and Stop. Every check paints after the arrays were
 * sent, so the bitmap shows the latest levels.
 */
#include "platform/engine/AudioVisualization.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/media/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Builds 512 interleaved frames, left then right, each sample stored low byte first; the cast to
// uint16_t keeps a negative value's high bits, so 16384 becomes 0x00, 0x40.
KZMSampleArray stereo(std::int16_t left, std::int16_t right)
{
    KZMSampleArray array;
    array.format = {44100, 2, 16, 3};
    for (int i = 0; i < 512; ++i)
        for (std::int16_t v : {left, right}) {
            array.bytes.push_back(std::uint8_t(v));
            array.bytes.push_back(std::uint8_t(std::uint16_t(v) >> 8));
        }
    return array;
}

KZMSampleArray fullScaleTone()
{
    KZMSampleArray array;
    array.format = {44100, 2, 16, 3};
    for (std::int16_t v : testmedia::toneSamples(44100, 2, 0.05, 441.0)) {
        // The tone is doubled in int arithmetic and clamped to the int16 range, so its loudest
        // samples sit at full scale and the first channel's level passes 0.98.
        const auto loud = std::int16_t(std::clamp(v * 2, -32768, 32767));
        array.bytes.push_back(std::uint8_t(loud));
        array.bytes.push_back(std::uint8_t(std::uint16_t(loud) >> 8));
    }
    return array;
}

// Sizes the bitmap to the meter and paints at the origin, so pixel coordinates match the meter's
// own.
std::unique_ptr<TBitmap> painted(TKZMLevelMeter& meter)
{
    auto b = std::make_unique<TBitmap>(meter.Width(), meter.Height());
    meter.PaintTo(b->Canvas(), 0, 0);
    return b;
}

TEST(LevelMeter, AFullScaleToneFillsEachChannelsBar)
{
    TAudioVisualization3Type2 meter(nullptr);
    meter.SetBounds(0, 0, 100, 20);
    const KZMSampleArray tone = fullScaleTone();
    meter.SendAudioArray(&tone);
    ASSERT_EQ(meter.Levels().size(), 2u);
    EXPECT_GT(meter.Levels()[0], 0.98);
    const auto b = painted(meter);
    // Rows 4 and 15 fall in the two channels' bars: x=2 must be bar colour and x=98 the peak
    // marker at full scale.
    for (int y : {4, 15}) {
        EXPECT_EQ(b->Canvas()->Pixel(2, y), TKZMLevelMeter::kBarColor);
        EXPECT_EQ(b->Canvas()->Pixel(98, y), TKZMLevelMeter::kPeakColor);
    }
    EXPECT_EQ(b->Canvas()->Pixel(50, 9), TKZMLevelMeter::kBackColor); // the gap between rows
}

TEST(LevelMeter, SilenceShowsNoBarAndThePeakFalls)
{
    TAudioVisualization3Type2 meter(nullptr);
    meter.SetBounds(0, 0, 100, 20);
    // The levels are the amplitude over 32768: 16384 gives 0.5 and 8192 gives 0.25.
    const KZMSampleArray half = stereo(16384, 8192);
    meter.SendAudioArray(&half);
    EXPECT_NEAR(meter.Levels()[0], 0.5, 0.01);
    EXPECT_NEAR(meter.Levels()[1], 0.25, 0.01);
    const KZMSampleArray silence = stereo(0, 0);
    meter.SendAudioArray(&silence);
    EXPECT_EQ(meter.Levels()[0], 0.0);
    // After silence the level drops to zero at once, but the held peak falls by one kPeakFall step
    // per array.
    EXPECT_NEAR(meter.Peaks()[0], 0.5 - TKZMLevelMeter::kPeakFall, 1e-9);
    const auto b = painted(meter);
    EXPECT_EQ(b->Canvas()->Pixel(2, 4), TKZMLevelMeter::kBackColor);
    // With no bar left, x=2 is background and x=44 shows the falling peak marker.
    EXPECT_EQ(b->Canvas()->Pixel(44, 4), TKZMLevelMeter::kPeakColor);
}

TEST(LevelMeter, NoArrayClearsAndAStoppedMeterShowsNothing)
{
    TAudioVisualization3Type2 meter(nullptr);
    meter.SetBounds(0, 0, 100, 20);
    const KZMSampleArray tone = fullScaleTone();
    meter.SendAudioArray(&tone);
    // A null array empties the levels, so nothing is painted at any column.
    meter.SendAudioArray(nullptr);
    EXPECT_TRUE(meter.Levels().empty());
    auto b = painted(meter);
    for (int x : {2, 50, 98})
        EXPECT_EQ(b->Canvas()->Pixel(x, 4), TKZMLevelMeter::kBackColor);

    TAudioVisualization started(nullptr);
    started.SetBounds(0, 0, 100, 20);
    // Render does nothing before Start; after Stop the levels are cleared again.
    started.Render(&tone);
    EXPECT_TRUE(started.Levels().empty()); // not started yet
    started.Start();
    EXPECT_TRUE(started.IsStarted());
    started.Render(&tone);
    EXPECT_EQ(started.Levels().size(), 2u);
    b = painted(started);
    EXPECT_EQ(b->Canvas()->Pixel(2, 15), TKZMLevelMeter::kBarColor);
    started.Stop();
    EXPECT_FALSE(started.IsStarted());
    EXPECT_TRUE(started.Levels().empty());
    b = painted(started);
    EXPECT_EQ(b->Canvas()->Pixel(2, 15), TKZMLevelMeter::kBackColor);
}

} // namespace
