// The converter's sound against the source's: as clean as the source, sample after sample,
// whatever its coder, its rate or its channels state, however its times were written (counted,
// told from bytes, a frame off, wandering, drifting); moved only where sound is really
// missing. A steady pilot tone under the beeps shows every click, cut or hole.
#include "tests/platform/engine/ConverterHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/DvdAuthoring.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/PilotTone.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

using namespace testmedia;
using namespace convtest;

namespace soundcontinuity {
namespace {

constexpr double kPilotHz = 440;
constexpr double kBeepHz = 1000;
constexpr double kFirstBeepSeconds = 1.0;
// Where a damaged file's bytes are zeroed, and the seconds of media that holds.
constexpr double kZeroedFrom = 0.45, kZeroedTo = 0.55;
constexpr double kDamagedFromSeconds = 3.5, kDamagedToSeconds = 8.0;
// How far around a hole or damage the sound may rise and fall.
constexpr double kEdgeSeconds = 0.05;

struct SoundCase {
    const char* name;
    Container container;
    const char* extension;
    const char* audioCodec = ""; // the container's own when empty
    int sampleRate = 44100;
    int channels = 2;
    int outRate = 44100; // MP3 in the output
    int outChannels = 2;
    double seconds = 10;
    bool video = true;
    bool variableBitrate = false;
    bool timedByBytes = false;
    int statedByteRate = 0;
    double clockScale = 1.0;
    double wanderMs = 0;
    double holeFrom = 0, holeTo = 0;
    bool zeroed = false;
    bool dvdFolder = false;
};

ClipRecipe recipeOf(const SoundCase& c)
{
    ClipRecipe clip =
        c.dvdFolder || c.container == Container::MpegPs ? ClipRecipe::dvd(false, c.seconds) : ClipRecipe{};
    clip.container = c.container;
    clip.video = c.video;
    clip.seconds = c.seconds;
    clip.fpsNum = clip.container == Container::MpegPs ? clip.fpsNum : 25;
    clip.audioCodec = c.audioCodec;
    clip.sampleRate = c.sampleRate;
    clip.channels = c.channels;
    clip.toneHz = kBeepHz;
    clip.toneFromSeconds = kFirstBeepSeconds;
    clip.beepEverySecond = true;
    clip.pilotHz = kPilotHz;
    clip.variableBitrateSound = c.variableBitrate;
    clip.soundTimedByBytes = c.timedByBytes;
    clip.statedSoundByteRate = c.statedByteRate;
    clip.soundClockScale = c.clockScale;
    clip.soundWanderMs = c.wanderMs;
    clip.soundHoleFrom = c.holeFrom;
    clip.soundHoleTo = c.holeTo;
    return clip;
}

std::string makeSource(const SoundCase& c, const testsupport::TempDir& dir)
{
    if (c.dvdFolder) {
        EXPECT_EQ(authorDvd(dir.file("dvd"), recipeOf(c)), "");
        return dir.file("dvd/VIDEO_TS/VIDEO_TS.IFO");
    }
    const std::string path = dir.file(std::string("source.") + c.extension);
    EXPECT_EQ(makeClip(path, recipeOf(c)), "");
    if (c.zeroed)
        EXPECT_TRUE(zeroBetween(path, kZeroedFrom, kZeroedTo));
    return path;
}

// Whether the source itself lacks sound, or holds damage, around `seconds` of it.
bool missingAround(const SoundCase& c, double seconds)
{
    const bool inHole =
        c.holeTo > c.holeFrom && seconds > c.holeFrom - kEdgeSeconds && seconds < c.holeTo + kEdgeSeconds;
    const bool inDamage =
        c.zeroed && seconds > kDamagedFromSeconds - kEdgeSeconds && seconds < kDamagedToSeconds + kEdgeSeconds;
    return inHole || inDamage;
}

// What a listener hears of a file: where its sound's pilot starts against its pictures (from
// the sound's start where it has none), its beeps against the pilot's start, and the pilot's
// own jumps and dips.
struct Heard {
    DecodedAudio sound;
    PilotReading pilot;
    double soundAgainstPictures = 0;
    std::vector<double> beeps; // seconds from the pilot's start
};

Heard hear(const std::string& path, bool video)
{
    Heard heard{decodeAudio(path), {}, 0, {}};
    heard.pilot = readPilot(heard.sound, kPilotHz);
    const double soundStart = heard.sound.streamStart + heard.sound.firstTime;
    if (video)
        heard.soundAgainstPictures = soundStart + heard.pilot.from - videoStreamStart(path);
    // the beeps rise out of the pilot, a tenth as loud
    for (const double onset : soundOnsets(heard.sound, 0.3))
        heard.beeps.push_back(onset - heard.pilot.from);
    return heard;
}

// The file the libraries read the source from: a DVD folder's title is its first VOB file.
std::string readableSource(const SoundCase& c, const std::string& source)
{
    return c.dvdFolder ? source.substr(0, source.rfind('/') + 1) + "VTS_01_1.VOB" : source;
}

std::string listed(const std::vector<double>& seconds)
{
    std::ostringstream text;
    for (const double s : seconds)
        text << std::lround(s * 1000) << " ms, ";
    return text.str();
}

const SoundCase kCases[] = {
    // sound whose layout the libraries leave unstated, resampled and not
    {.name = "wmv_wma_44100_to_22050",
     .container = Container::Wmv,
     .extension = "wmv",
     .outRate = 22050,
     .seconds = 20},
    {.name = "wmv_wma_mono_22050_to_44100",
     .container = Container::Wmv,
     .extension = "wmv",
     .sampleRate = 22050,
     .channels = 1,
     .outChannels = 1,
     .seconds = 20},
    {.name = "avi_pcm_16bit_16000",
     .container = Container::Avi,
     .extension = "avi",
     .audioCodec = "pcm_s16le",
     .sampleRate = 16000,
     .channels = 1},
    {.name = "avi_pcm_16bit_44100", .container = Container::Avi, .extension = "avi", .audioCodec = "pcm_s16le"},
    {.name = "avi_pcm_8bit_11025",
     .container = Container::Avi,
     .extension = "avi",
     .audioCodec = "pcm_u8",
     .sampleRate = 11025,
     .channels = 1},
    {.name = "avi_ms_adpcm_22050",
     .container = Container::Avi,
     .extension = "avi",
     .audioCodec = "adpcm_ms",
     .sampleRate = 22050},
    {.name = "avi_ima_adpcm_8000",
     .container = Container::Avi,
     .extension = "avi",
     .audioCodec = "adpcm_ima_wav",
     .sampleRate = 8000,
     .channels = 1},
    {.name = "matroska_pcm_16bit_48000",
     .container = Container::Mkv,
     .extension = "mkv",
     .audioCodec = "pcm_s16le",
     .sampleRate = 48000},
    {.name = "matroska_pcm_16bit_44100", .container = Container::Mkv, .extension = "mkv", .audioCodec = "pcm_s16le"},
    {.name = "wav_pcm_16bit_48000",
     .container = Container::Wav,
     .extension = "wav",
     .sampleRate = 48000,
     .video = false},
    {.name = "wav_pcm_8bit_22050",
     .container = Container::Wav,
     .extension = "wav",
     .audioCodec = "pcm_u8",
     .sampleRate = 22050,
     .outRate = 22050,
     .video = false},
    {.name = "wav_ms_adpcm_22050",
     .container = Container::Wav,
     .extension = "wav",
     .audioCodec = "adpcm_ms",
     .sampleRate = 22050,
     .video = false},
    // MP3 of a varying bitrate in AVI, timed by its frames, and by its bytes at their average rate
    {.name = "avi_vbr_mp3_timed_by_frames",
     .container = Container::Avi,
     .extension = "avi",
     .seconds = 20,
     .variableBitrate = true},
    {.name = "avi_vbr_mp3_timed_by_bytes",
     .container = Container::Avi,
     .extension = "avi",
     .seconds = 20,
     .variableBitrate = true,
     .timedByBytes = true},
    {.name = "avi_vbr_mp3_timed_by_bytes_at_a_nominal_128_kbit",
     .container = Container::Avi,
     .extension = "avi",
     .seconds = 20,
     .variableBitrate = true,
     .timedByBytes = true,
     .statedByteRate = 16000},
    // AC-3 of a DVD, some of whose frames the program stream stamps a frame late
    {.name = "mpeg_ps_ac3", .container = Container::MpegPs, .extension = "mpg", .sampleRate = 48000, .seconds = 20},
    {.name = "dvd_folder_ac3",
     .container = Container::MpegPs,
     .extension = "mpg",
     .sampleRate = 48000,
     .seconds = 20,
     .dvdFolder = true},
    // AAC whose clock runs 0.1 % fast or slow against the pictures, or wanders by a millisecond
    {.name = "mp4_aac_clock_0_1_percent_fast",
     .container = Container::Mp4,
     .extension = "mp4",
     .seconds = 20,
     .clockScale = 0.999},
    {.name = "mp4_aac_clock_0_1_percent_slow",
     .container = Container::Mp4,
     .extension = "mp4",
     .seconds = 20,
     .clockScale = 1.001},
    {.name = "mp4_aac_wandering_by_1ms", .container = Container::Mp4, .extension = "mp4", .wanderMs = 1.0},
    {.name = "matroska_aac_wandering_by_1ms", .container = Container::Mkv, .extension = "mkv", .wanderMs = 1.0},
    // sound really missing: a recorder that lost it for two seconds, damage in the file
    {.name = "matroska_sound_lacking_4_5_to_6_5s",
     .container = Container::Mkv,
     .extension = "mkv",
     .holeFrom = 4.5,
     .holeTo = 6.5},
    {.name = "mp4_sound_lacking_4_5_to_6_5s",
     .container = Container::Mp4,
     .extension = "mp4",
     .holeFrom = 4.5,
     .holeTo = 6.5},
    {.name = "flv_sound_lacking_4_5_to_6_5s",
     .container = Container::Flv,
     .extension = "flv",
     .holeFrom = 4.5,
     .holeTo = 6.5},
    {.name = "mp4_damaged_in_its_middle", .container = Container::Mp4, .extension = "mp4", .zeroed = true},
    {.name = "matroska_damaged_in_its_middle", .container = Container::Mkv, .extension = "mkv", .zeroed = true},
};

class ConverterSoundContinuity : public testing::TestWithParam<SoundCase> {};

TEST_P(ConverterSoundContinuity, PlaysTheSoundThroughAsTheSourceHoldsIt)
{
    const SoundCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string sourcePath = makeSource(c, dir);
    auto video = c.video ? videoFormat(kFlv, kSorenson, 160, 120, 0, 400000) : nullptr;
    auto audio = audioFormat(kFlv, kMp3, c.outRate, c.outChannels);
    TCKZMSimpleConverter converter(nullptr);
    configure(converter, sourcePath, dir.file("out.flv"), video.get(), audio.get());
    const Events events = runConversion(converter, {}, {}, 180000);
    ASSERT_TRUE(events.stopped);
    ASSERT_TRUE(events.errors.empty()) << "error " << events.errors.front();

    const Heard source = hear(readableSource(c, sourcePath), c.video);
    const Heard out = hear(converter.get_DestinationFile(), c.video);
    ASSERT_FALSE(std::isnan(source.pilot.from));
    ASSERT_FALSE(std::isnan(out.pilot.from));
    // No click, no cut, no hole but where the source has one, or lacks its sound.
    auto newIn = [&](const std::vector<double>& places, const std::vector<double>& sourcePlaces) {
        std::vector<double> added;
        for (const double at : places) {
            const double fromStart = at - out.pilot.from;
            const bool inSource = std::any_of(sourcePlaces.begin(), sourcePlaces.end(), [&](double s) {
                return std::fabs(s - source.pilot.from - fromStart) < kEdgeSeconds;
            });
            if (!inSource && !missingAround(c, fromStart))
                added.push_back(fromStart);
        }
        return added;
    };
    const std::vector<double> jumps = newIn(out.pilot.jumps, source.pilot.jumps);
    const std::vector<double> dips = newIn(out.pilot.dips, source.pilot.dips);
    EXPECT_TRUE(jumps.empty()) << jumps.size() << " jumps of the pilot's phase, at " << listed(jumps);
    EXPECT_TRUE(dips.empty()) << dips.size() << " dips of the pilot's level, at " << listed(dips);
    // With the pictures as in the source, and as long as the source's sound (with what it
    // lacks), within a sound frame.
    const double soundFrame = 1152.0 / c.outRate;
    EXPECT_NEAR(out.soundAgainstPictures, source.soundAgainstPictures, soundFrame);
    const double lacking = c.zeroed ? c.seconds - source.pilot.seconds() : c.holeTo - c.holeFrom;
    EXPECT_NEAR(out.pilot.seconds(), source.pilot.seconds() + lacking, soundFrame);
    // Each beep a whole number of seconds after the first, where the samples put it, however
    // the sound's clock drifted.
    ASSERT_FALSE(source.beeps.empty());
    std::vector<double> heard, beeps;
    for (const double at : out.beeps)
        if (!missingAround(c, at))
            heard.push_back(at);
    for (double at = kFirstBeepSeconds; at < c.seconds - 0.1; at += 1)
        if (!missingAround(c, at))
            beeps.push_back(at - kFirstBeepSeconds + source.beeps.front());
    ASSERT_EQ(heard.size(), beeps.size()) << listed(heard);
    for (std::size_t b = 0; b < beeps.size(); ++b)
        EXPECT_NEAR(heard[b], beeps[b], soundFrame) << "the beep at " << beeps[b] << " s";
}

INSTANTIATE_TEST_SUITE_P(Sources, ConverterSoundContinuity, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace soundcontinuity
