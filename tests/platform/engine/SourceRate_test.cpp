// The rate a source's pictures come at, as the window shows it and "Same as source" converts
// it: a rate the source holds, its full rate wherever in the source that comes, above 240 a
// second too.
#include "platform/engine/private/MediaReader.h"
#include "platform/engine/private/SourceRate.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testmedia::Container;

// The rate the stream states, its average and the fastest rate over a second its pictures were
// measured at over the whole source, and the rate they come at.
struct RateCase {
    const char* name;
    AVRational stated;
    double average;
    double measured;
    double want;
};

const RateCase kRates[] = {
    // a recorder's 90 kHz clock stated, pictures wandering by 2 ms: an average and a measure a
    // hair over 240 are 240
    {"average_a_hair_over_240", {90000, 1}, 240.29, 0, 240},
    {"measured_a_hair_over_240", {90000, 1}, 0, 240.9, 240},
    // a Matroska file's millisecond clock stated: the pictures' own rate, however fast
    {"average_of_300", {1000, 1}, 300, 0, 300},
    {"measured_at_480", {1000, 1}, 0, 480, 480},
    // the demuxer's guess of a rate that holds every time of a phone's 24 and 30 on a 90 kHz
    // clock, which none of its pictures come at
    {"stated_120_of_24_and_30", {120, 1}, 24.6, 30.02, 30},
    // a program stream's reference pictures tell no time of their own: measured without them
    {"measured_below_the_average", {25, 1}, 25, 20.45, 25},
};

class SourceRateRule : public testing::TestWithParam<RateCase> {};

TEST_P(SourceRateRule, IsARateThePicturesCome)
{
    const RateCase& c = GetParam();
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context(avformat_alloc_context(),
                                                                         avformat_free_context);
    ASSERT_TRUE(context);
    AVStream* stream = avformat_new_stream(context.get(), nullptr);
    ASSERT_NE(stream, nullptr);
    stream->r_frame_rate = c.stated;
    stream->avg_frame_rate = c.average > 0 ? av_d2q(c.average, 100000) : AVRational{0, 1};
    EXPECT_NEAR(av_q2d(kzm::transcode::sourceFrameRate(stream, c.measured)), c.want, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, SourceRateRule, testing::ValuesIn(kRates),
                         [](const auto& info) { return std::string(info.param.name); });

// A clip of pictures alone whose rate changes once, from `from` to `until` seconds, and the
// rate the window shows for it (the rate "Same as source" converts it at).
struct ClipRateCase {
    const char* name;
    Container container;
    const char* extension;
    int fps;
    int stretchFps;
    double from, until, seconds;
    double wanderMs;
    double want;
    double lastPictureMs = 0; // 0: as long as the others
};

const ClipRateCase kClips[] = {
    // a phone's full rate far from the end (an MP4 file is read from 2 s before it, any other
    // from 30 s before)
    {"phone_mp4_at_24_with_4s_at_30", Container::Mp4, "mp4", 24, 30, 2, 6, 40, 1.0, 30},
    {"phone_matroska_at_24_with_4s_at_30", Container::Mkv, "mkv", 24, 30, 2, 6, 40, 1.0, 30},
    // a screen recording on a millisecond clock that bursts
    {"screen_matroska_at_5_with_3s_at_30", Container::Mkv, "mkv", 5, 30, 2, 5, 40, 0, 30},
    // a burst past the 21 s a source's streams are studied over, where its rate is guessed
    {"mp4_at_25_with_1_5s_at_50_after_25s", Container::Mp4, "mp4", 25, 50, 25, 26.5, 40, 1.0, 50},
    // a recorder's 90 kHz clock, its pictures wandering by 2 ms and its last cut short: an
    // average a hair over 240
    {"mp4_at_240_a_hair_over_on_average", Container::Mp4, "mp4", 240, 0, 0, 0, 3, 2.0, 240, 1},
};

class SourceRateOfAClip : public testing::TestWithParam<ClipRateCase> {};

TEST_P(SourceRateOfAClip, IsItsFullRate)
{
    const ClipRateCase& c = GetParam();
    testmedia::ClipRecipe clip;
    clip.container = c.container;
    clip.audio = false;
    clip.fpsNum = c.fps;
    clip.slowFps = c.stretchFps;
    clip.slowAfterSeconds = c.from;
    clip.slowUntilSeconds = c.until;
    clip.seconds = c.seconds;
    clip.wanderMs = c.wanderMs;
    clip.lastPictureMs = c.lastPictureMs;
    testsupport::TempDir dir;
    const std::string path = dir.file(std::string("source.") + c.extension);
    ASSERT_EQ(testmedia::makeClip(path, clip), "");
    std::unique_ptr<kzm::MediaReader> reader;
    ASSERT_EQ(kzm::MediaReader::open(path, nullptr, nullptr, reader), S_OK);
    EXPECT_NEAR(reader->videoFormat().frameRate, c.want, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Clips, SourceRateOfAClip, testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
