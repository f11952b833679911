// The converter's pictures against the source's: every source picture once, in order, at its
// own time, whatever the container's clock; an even choice where the rates differ; the sound
// where it was against them.
#include "tests/platform/engine/ConverterHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

using namespace testmedia;
using namespace convtest;

namespace {

constexpr double kBeepSeconds = 1.0; // the tone starts with the picture shown then

struct PictureCase {
    const char* name;
    Container container;
    const char* extension;
    int fpsNum, fpsDen;
    int codec;         // kSorenson or kH264
    double outFps = 0; // 0: the source's rate ("Same as source")
    double wanderMs = 0;
    int slowFps = 0; // from two seconds on, pictures come at this rate
    double seconds = 3.0;
    const char* audioCodec = ""; // the container's own when empty
};

ClipRecipe recipeOf(const PictureCase& c)
{
    ClipRecipe clip;
    clip.container = c.container;
    clip.fpsNum = c.fpsNum;
    clip.fpsDen = c.fpsDen;
    clip.seconds = c.seconds;
    clip.audioCodec = c.audioCodec;
    clip.wanderMs = c.wanderMs;
    clip.slowFps = c.slowFps;
    clip.slowAfterSeconds = c.slowFps ? 2.0 : 0;
    clip.toneFromSeconds = kBeepSeconds;
    return clip;
}

// The source picture on screen at `seconds`: the last whose time on its even grid (where a
// recorder meant it) is not after it.
int64_t pictureOnScreenAt(ClipRecipe clip, double seconds)
{
    clip.wanderMs = 0;
    int64_t shown = 0;
    for (int64_t i = 1; i < frameCount(clip) && frameTime(clip, i) <= seconds + 1e-6; ++i)
        shown = i;
    return shown;
}

// Where the sound first rises above a whisper, on the file's clock.
double beepOnset(const DecodedAudio& sound)
{
    for (std::size_t i = 0; i < sound.samples.size(); ++i)
        if (std::fabs(sound.samples[i]) > 0.1)
            return sound.streamStart + sound.firstTime + double(i / sound.channels) / sound.sampleRate;
    return std::nan("");
}

// The sound's beep less the time the picture shown with it appears, in seconds.
double beepAgainstItsPicture(const std::string& path, int64_t beepPicture)
{
    const std::vector<DecodedFrame> frames = decodeVideo(path);
    const double videoStart = videoStreamStart(path);
    for (const DecodedFrame& f : frames)
        if (frameNumber(f) == int(beepPicture % 256))
            return beepOnset(decodeAudio(path)) - (videoStart + f.time);
    return std::nan("");
}

const PictureCase kCases[] = {
    // each container at 30 pictures a second, on its own clock
    {"mp4", Container::Mp4, "mp4", 30, 1, kH264},
    {"mov", Container::Mov, "mov", 30, 1, kH264},
    {"mpeg_ts", Container::MpegTs, "ts", 30, 1, kH264},
    {"matroska", Container::Mkv, "mkv", 30, 1, kH264},
    {"webm", Container::Webm, "webm", 30, 1, kH264},
    {"flv", Container::Flv, "flv", 30, 1, kH264},
    {"wmv", Container::Wmv, "wmv", 30, 1, kH264},
    {"avi", Container::Avi, "avi", 30, 1, kH264},
    // Matroska's whole milliseconds at each common rate
    {"matroska_23_976", Container::Mkv, "mkv", 24000, 1001, kSorenson},
    {"matroska_24", Container::Mkv, "mkv", 24, 1, kSorenson},
    {"matroska_25", Container::Mkv, "mkv", 25, 1, kSorenson},
    {"matroska_29_97", Container::Mkv, "mkv", 30000, 1001, kSorenson},
    {"matroska_30", Container::Mkv, "mkv", 30, 1, kSorenson},
    {"matroska_50", Container::Mkv, "mkv", 50, 1, kSorenson},
    {"matroska_59_94", Container::Mkv, "mkv", 60000, 1001, kSorenson},
    {"matroska_60", Container::Mkv, "mkv", 60, 1, kSorenson},
    // a slideshow, whose sound goes on a little after its last picture (sound that needs no
    // priming, which would move the pictures off whole seconds)
    {"matroska_one_picture_a_second", Container::Mkv, "mkv", 1, 1, kSorenson, 0, 0, 0, 10.0, "pcm_s16le"},
    // a phone's clock, each picture up to 2 ms off the grid either way
    {"mp4_wandering_by_2ms", Container::Mp4, "mp4", 30, 1, kH264, 0, 2.0},
    {"mp4_wandering_by_a_fifth_of_a_ms", Container::Mp4, "mp4", 30, 1, kSorenson, 0, 0.2},
    // other output rates: the picture on screen at each output time
    {"matroska_30_to_15", Container::Mkv, "mkv", 30, 1, kSorenson, 15},
    {"matroska_30_to_25", Container::Mkv, "mkv", 30, 1, kH264, 25},
    {"mp4_wandering_30_to_25", Container::Mp4, "mp4", 30, 1, kSorenson, 25, 2.0},
    {"matroska_variable_rate_to_30", Container::Mkv, "mkv", 30, 1, kH264, 30, 0, 10},
};

class ConverterPictureTimes : public testing::TestWithParam<PictureCase> {};

TEST_P(ConverterPictureTimes, ShowsEachPictureOnScreenAtItsTimeWithItsSound)
{
    const PictureCase& c = GetParam();
    const ClipRecipe clip = recipeOf(c);
    testsupport::TempDir dir;
    const std::string source = dir.file(std::string("source.") + c.extension);
    ASSERT_EQ(makeClip(source, clip), "");
    const bool h264 = c.codec == kH264;
    auto video = videoFormat(kFlv, c.codec, 160, 120, c.outFps, 800000);
    auto audio = audioFormat(kFlv, h264 ? kAac : kMp3, 44100, 2);
    TCKZMSimpleConverter converter(nullptr);
    configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    const Events events = runConversion(converter);
    ASSERT_TRUE(events.stopped);
    ASSERT_TRUE(events.errors.empty());

    const std::string out = converter.get_DestinationFile();
    const std::vector<DecodedFrame> frames = decodeVideo(out);
    const double outFps = c.outFps > 0 ? c.outFps : double(c.fpsNum) / c.fpsDen;
    // The pictures end where the source's last picture does, the last held for whole pictures
    // only as long as the sound goes on after it.
    const int64_t pictures = std::llround(clip.seconds * outFps);
    const DecodedAudio sound = decodeAudio(out);
    const double soundAfter = sound.streamStart + sound.firstTime + sound.seconds() - clip.seconds;
    EXPECT_GE(int64_t(frames.size()), pictures);
    EXPECT_LE(int64_t(frames.size()), pictures + std::max<int64_t>(0, int64_t(std::floor(soundAfter * outFps + 0.1))))
        << "the sound goes on for " << soundAfter << " s after the pictures";
    std::ostringstream shown, expected;
    int wrong = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const int64_t want = pictureOnScreenAt(clip, double(k) / outFps);
        const int got = frameNumber(frames[k]);
        EXPECT_NEAR(frames[k].time, double(k) / outFps, 0.5 / outFps) << "picture " << k;
        wrong += got != int(want % 256);
        shown << got << ' ';
        expected << want % 256 << ' ';
    }
    EXPECT_EQ(wrong, 0) << "shown:    " << shown.str() << "\nexpected: " << expected.str();

    const int64_t beepPicture = pictureOnScreenAt(clip, kBeepSeconds);
    const double before = beepAgainstItsPicture(source, beepPicture);
    const double after = beepAgainstItsPicture(out, beepPicture);
    std::printf("%s: the beep against its picture: %+.1f ms in the source, %+.1f ms converted\n", c.name, before * 1000,
                after * 1000);
    EXPECT_NEAR(after, before, 1.0 / outFps);
}

INSTANTIATE_TEST_SUITE_P(Sources, ConverterPictureTimes, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
