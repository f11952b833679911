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
    int fpsNum = 30, fpsDen = 1;
    int codec = kH264;   // kSorenson or kH264
    double outFps = 0;   // 0: the source's rate ("Same as source")
    double wanderMs = 0; // each picture's time off the grid by up to this, either way
    int slowFps = 0;     // from two seconds on, pictures come at this rate
    double seconds = 3.0;
    const char* videoCodec = ""; // the container's own when empty
    int gopFrames = 0;           // pictures from one key picture to the next; 0: a second
    const char* audioCodec = "";
};

ClipRecipe recipeOf(const PictureCase& c)
{
    ClipRecipe clip;
    clip.container = c.container;
    clip.fpsNum = c.fpsNum;
    clip.fpsDen = c.fpsDen;
    clip.seconds = c.seconds;
    clip.videoCodec = c.videoCodec;
    clip.gopFrames = c.gopFrames;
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
    {.name = "mp4", .container = Container::Mp4, .extension = "mp4"},
    {.name = "mov", .container = Container::Mov, .extension = "mov"},
    {.name = "mpeg_ts", .container = Container::MpegTs, .extension = "ts"},
    {.name = "matroska", .container = Container::Mkv, .extension = "mkv"},
    {.name = "webm", .container = Container::Webm, .extension = "webm"},
    {.name = "flv", .container = Container::Flv, .extension = "flv"},
    {.name = "wmv", .container = Container::Wmv, .extension = "wmv"},
    {.name = "avi", .container = Container::Avi, .extension = "avi"},
    // and at 29.97, whose pictures fall between a clock's ticks
    {.name = "mp4_29_97", .container = Container::Mp4, .extension = "mp4", .fpsNum = 30000, .fpsDen = 1001},
    {.name = "flv_29_97", .container = Container::Flv, .extension = "flv", .fpsNum = 30000, .fpsDen = 1001},
    {.name = "wmv_29_97", .container = Container::Wmv, .extension = "wmv", .fpsNum = 30000, .fpsDen = 1001},
    // Matroska's whole milliseconds at each common rate
    {.name = "matroska_23_976",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 24000,
     .fpsDen = 1001,
     .codec = kSorenson},
    {.name = "matroska_24", .container = Container::Mkv, .extension = "mkv", .fpsNum = 24, .codec = kSorenson},
    {.name = "matroska_25", .container = Container::Mkv, .extension = "mkv", .fpsNum = 25, .codec = kSorenson},
    {.name = "matroska_29_97",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 30000,
     .fpsDen = 1001,
     .codec = kSorenson},
    {.name = "matroska_30", .container = Container::Mkv, .extension = "mkv", .codec = kSorenson},
    {.name = "matroska_50", .container = Container::Mkv, .extension = "mkv", .fpsNum = 50, .codec = kSorenson},
    {.name = "matroska_59_94",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 60000,
     .fpsDen = 1001,
     .codec = kSorenson},
    {.name = "matroska_60", .container = Container::Mkv, .extension = "mkv", .fpsNum = 60, .codec = kSorenson},
    // a slideshow whose sound goes on for 50 ms after its last picture, and whose pictures
    // AAC's start delay moves 23 ms off whole seconds
    {.name = "matroska_one_picture_a_second",
     .container = Container::Mkv,
     .extension = "mkv",
     .fpsNum = 1,
     .codec = kSorenson,
     .seconds = 10.05},
    // H.264 in FLV, whose clock starts as late as its B-frames delay its first picture, and
    // whose "duration" is where its media ends on that clock
    {.name = "flv_of_h264_starting_late",
     .container = Container::Flv,
     .extension = "flv",
     .fpsNum = 25,
     .videoCodec = "libx264"},
    {.name = "flv_of_h264_one_picture_a_second_starting_late",
     .container = Container::Flv,
     .extension = "flv",
     .fpsNum = 1,
     .codec = kSorenson,
     .seconds = 10.0,
     .videoCodec = "libx264",
     .gopFrames = 10},
    // a phone's clock, each picture up to 2 ms off the grid either way
    {.name = "mp4_wandering_by_2ms", .container = Container::Mp4, .extension = "mp4", .wanderMs = 2.0},
    {.name = "mp4_wandering_by_a_fifth_of_a_ms",
     .container = Container::Mp4,
     .extension = "mp4",
     .codec = kSorenson,
     .wanderMs = 0.2},
    // other output rates: the picture on screen at each output time
    {.name = "matroska_30_to_15", .container = Container::Mkv, .extension = "mkv", .codec = kSorenson, .outFps = 15},
    {.name = "matroska_30_to_25", .container = Container::Mkv, .extension = "mkv", .outFps = 25},
    {.name = "mp4_wandering_30_to_25",
     .container = Container::Mp4,
     .extension = "mp4",
     .codec = kSorenson,
     .outFps = 25,
     .wanderMs = 2.0},
    {.name = "matroska_variable_rate_to_30",
     .container = Container::Mkv,
     .extension = "mkv",
     .outFps = 30,
     .slowFps = 10},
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
    // only as long as the source's sound goes on after it.
    const int64_t pictures = std::llround(clip.seconds * outFps);
    const DecodedAudio sound = decodeAudio(source);
    const double soundAfter =
        sound.streamStart + sound.firstTime + sound.seconds() - (videoStreamStart(source) + clip.seconds);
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
