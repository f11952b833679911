/*
 * Checks the test-media helpers: makeClip writes a clip from a ClipRecipe and returns an empty
 * string on success or a message on refusal, and probeMedia, decodeVideo and decodeAudio read it
 * back. A table of containers drives one parametrized test that compares the probed format,
 * durations, streams, codecs, sizes and each decoded frame's number and time with the recipe.
 * Separate tests cover the WMV index object, the damage helpers, rotation, a clip that slows down,
 * an MP3 cover picture and recipes that must be refused.
 */
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testmedia;

namespace {

// One table row: the file name in the temporary directory, the recipe and the names the probe must
// report; codec names are compared only when the recipe has that stream, so an empty one is never
// checked.
struct FixtureCase {
    const char* name;
    const char* file;
    ClipRecipe recipe;
    const char* demuxer; // prefix of the probed format name
    const char* videoCodec;
    const char* audioCodec;
};

// Fills only the listed fields of a default ClipRecipe; fpsDen, audioTracks and the codecs keep
// their defaults.
ClipRecipe recipe(Container c, int w, int h, int fps, double seconds, int rate, int channels, bool video = true,
                  bool audio = true)
{
    ClipRecipe s;
    s.container = c;
    s.width = w;
    s.height = h;
    s.fpsNum = fps;
    s.seconds = seconds;
    s.sampleRate = rate;
    s.channels = channels;
    s.video = video;
    s.audio = audio;
    return s;
}

// The only row with more than one audio track; the parametrized test expects the probe to count
// both.
ClipRecipe twoAudioTracks()
{
    ClipRecipe s = recipe(Container::Mkv, 160, 120, 25, 1.0, 44100, 2);
    s.audioTracks = 2;
    return s;
}

const FixtureCase kCases[] = {
    {"mp4", "a.mp4", recipe(Container::Mp4, 160, 120, 25, 1.0, 44100, 2), "mov", "h264", "aac"},
    {"avi", "a.avi", recipe(Container::Avi, 176, 144, 15, 1.0, 22050, 1), "avi", "mpeg4", "mp3"},
    {"mkv", "a.mkv", recipe(Container::Mkv, 128, 96, 30, 2.0, 48000, 2), "matroska", "h264", "aac"},
    {"wmv", "a.wmv", recipe(Container::Wmv, 160, 120, 25, 1.0, 44100, 2), "asf", "wmv2", "wmav2"},
    {"wmv_no_index", "b.wmv", recipe(Container::WmvNoIndex, 160, 120, 25, 1.0, 44100, 2), "asf", "wmv2", "wmav2"},
    {"dvd_ps", "a.mpg", ClipRecipe::dvd(false, 1.0), "mpeg", "mpeg2video", "ac3"},
    {"audio_only", "c.mp4", recipe(Container::Mp4, 160, 120, 25, 1.0, 32000, 1, false, true), "mov", "", "aac"},
    {"video_only", "d.mkv", recipe(Container::Mkv, 96, 64, 10, 1.5, 44100, 2, true, false), "matroska", "h264", ""},
    {"two_audio_tracks", "e.mkv", twoAudioTracks(), "matroska", "h264", "aac"},
    {"transport_stream", "f.ts", recipe(Container::MpegTs, 160, 120, 25, 1.0, 48000, 2), "mpegts", "h264", "aac"},
    {"mp3", "g.mp3", recipe(Container::Mp3, 160, 120, 25, 1.0, 44100, 2, false, true), "mp3", "", "mp3"},
};

class MediaFixtures : public testing::TestWithParam<FixtureCase> {};

TEST_P(MediaFixtures, ClipHasTheAskedProperties)
{
    const FixtureCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file(c.file);
    ASSERT_EQ(makeClip(path, c.recipe), "");

    const MediaInfo info = probeMedia(path);
    ASSERT_TRUE(info.opened);
    // rfind with position 0 can only match at the start, so this is a prefix check on the probed
    // format name.
    EXPECT_EQ(info.formatName.rfind(c.demuxer, 0), 0u) << info.formatName;
    EXPECT_NEAR(info.duration, c.recipe.seconds, 0.15);
    EXPECT_EQ(info.hasVideo, c.recipe.video);
    EXPECT_EQ(info.hasAudio, c.recipe.audio);
    // A recipe without audio must yield zero audio streams whatever audioTracks holds.
    EXPECT_EQ(info.audioStreams, c.recipe.audio ? c.recipe.audioTracks : 0);
    if (c.recipe.video) {
        EXPECT_EQ(info.videoCodec, c.videoCodec);
        EXPECT_EQ(info.width, c.recipe.width);
        EXPECT_EQ(info.height, c.recipe.height);
        EXPECT_NEAR(info.fps, double(c.recipe.fpsNum) / c.recipe.fpsDen, 0.01);
        const auto frames = decodeVideo(path);
        // The frame count is seconds times the frame rate, rounded: with fpsDen of 1, a 2.0 s clip
        // at 30 fps must give 60 frames.
        ASSERT_EQ(int(frames.size()), int(std::lround(c.recipe.seconds * c.recipe.fpsNum / c.recipe.fpsDen)));
        for (size_t i = 0; i < frames.size(); ++i) {
            const DecodedFrame& f = frames[i];
            // Each picture carries its own number modulo 256 in the pattern; the stride is width
            // times 3 for packed RGB.
            ASSERT_EQ(frameNumberOf(f.rgb.data(), f.width, f.height, f.width * 3), int(i % 256)) << i;
            // Frame i must start at i × fpsDen / fpsNum seconds, within 2 ms.
            EXPECT_NEAR(f.time, double(i) * c.recipe.fpsDen / c.recipe.fpsNum, 0.002);
        }
        // the quadrant colours survive the coding
        const DecodedFrame& f = frames.front();
        // Samples four points in the lower half at the quarter columns of frame 0, using the near
        // tolerance because lossy coding shifts colours slightly.
        for (int y : {f.height * 5 / 8, f.height * 7 / 8})
            for (int x : {f.width / 4, f.width * 3 / 4})
                EXPECT_TRUE(near(pixelAt(f.rgb.data(), f.width * 3, x, y), patternPixel(0, x, y, f.width, f.height)))
                    << x << "," << y;
    }
    if (c.recipe.audio) {
        EXPECT_EQ(info.audioCodec, c.audioCodec);
        EXPECT_EQ(info.sampleRate, c.recipe.sampleRate);
        EXPECT_EQ(info.channels, c.recipe.channels);
        const DecodedAudio audio = decodeAudio(path);
        EXPECT_NEAR(audio.seconds(), c.recipe.seconds, 0.1);
    }
}

// Names each instance after its row, so a failure reads as, for example,
// Containers/MediaFixtures.ClipHasTheAskedProperties/mp4.
INSTANTIATE_TEST_SUITE_P(Containers, MediaFixtures, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

bool hasAsfIndexObject(const std::string& bytes)
{
    // simple index object GUID 33000890-E5B1-11CF-89F4-00A0C90349CB as stored
    static const char guid[16] = {'\x90', '\x08', '\x00', '\x33', '\xB1', '\xE5', '\xCF', '\x11',
                                  '\x89', '\xF4', '\x00', '\xA0', '\xC9', '\x03', '\x49', '\xCB'};
    // A plain substring search over the whole file, so the identifier found anywhere counts as an
    // index object.
    return bytes.find(std::string(guid, 16)) != std::string::npos;
}

// Only the container differs between the two clips, so the index object is the one thing the test
// tells apart.
TEST(MediaFixtures, WmvIndexIsPresentOrRemovedAsAsked)
{
    testsupport::TempDir dir;
    ClipRecipe s;
    s.container = Container::Wmv;
    ASSERT_EQ(makeClip(dir.file("i.wmv"), s), "");
    s.container = Container::WmvNoIndex;
    ASSERT_EQ(makeClip(dir.file("n.wmv"), s), "");
    EXPECT_TRUE(hasAsfIndexObject(testsupport::readFile(dir.file("i.wmv"))));
    EXPECT_FALSE(hasAsfIndexObject(testsupport::readFile(dir.file("n.wmv"))));
}

TEST(MediaFixtures, DamageHelpersChangeTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a.mp4");
    ASSERT_EQ(makeClip(path, ClipRecipe{}), "");
    const std::string before = testsupport::readFile(path);
    // Damage must keep the size but change content; truncateFile with 0.5 then leaves half the
    // bytes, rounded down.
    ASSERT_TRUE(corruptBytes(path, 0.5, 64));
    const std::string after = testsupport::readFile(path);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_NE(before, after);
    ASSERT_TRUE(truncateFile(path, 0.5));
    EXPECT_EQ(testsupport::readFile(path).size(), before.size() / 2);
}

// Rotation is stored as metadata: the probe reports the angle while the stored width stays that of
// the default recipe.
TEST(MediaFixtures, RotationIsStoredInTheDisplayMatrix)
{
    testsupport::TempDir dir;
    for (int degrees : {90, 180, 270}) {
        ClipRecipe s;
        s.rotation = degrees;
        const std::string path = dir.file("r" + std::to_string(degrees) + ".mp4");
        ASSERT_EQ(makeClip(path, s), "");
        const MediaInfo info = probeMedia(path);
        EXPECT_EQ(info.rotation, degrees);
        EXPECT_EQ(info.width, 160) << "the stored picture is not turned";
    }
}

TEST(MediaFixtures, VariableRateClipSlowsDownWhereAsked)
{
    testsupport::TempDir dir;
    ClipRecipe s;
    s.seconds = 2.0;
    s.slowFps = 10;
    s.slowAfterSeconds = 1.0;
    // 35 frames are 25 in the first second plus 10 after the slowdown to 10 fps, so frames 25 and
    // 26 lie 0.1 s apart.
    ASSERT_EQ(frameCount(s), 35);
    ASSERT_EQ(makeClip(dir.file("vfr.mp4"), s), "");
    const auto frames = decodeVideo(dir.file("vfr.mp4"));
    ASSERT_EQ(frames.size(), 35u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].time, frameTime(s, std::int64_t(i)), 0.002) << i;
        EXPECT_EQ(frameNumberOf(frames[i].rgb.data(), frames[i].width, frames[i].height, frames[i].width * 3), int(i));
    }
    EXPECT_NEAR(frames[26].time - frames[25].time, 0.1, 0.002);
}

TEST(MediaFixtures, Mp3CarriesACoverPictureWhenAsked)
{
    testsupport::TempDir dir;
    ClipRecipe s;
    s.container = Container::Mp3;
    s.video = false;
    // The cover picture shows up as a single decodable PNG frame in a file with audio.
    s.coverPicture = true;
    ASSERT_EQ(makeClip(dir.file("cover.mp3"), s), "");
    const MediaInfo info = probeMedia(dir.file("cover.mp3"));
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.videoCodec, "png");
    EXPECT_EQ(decodeVideo(dir.file("cover.mp3")).size(), 1u);
}

// Each case resets the recipe so that only one fault is present: a zero width, an unknown encoder,
// or an MP3 left with its default video stream.
TEST(MediaFixtures, InvalidRecipeIsRefused)
{
    testsupport::TempDir dir;
    ClipRecipe s;
    s.width = 0;
    EXPECT_NE(makeClip(dir.file("x.mp4"), s), "");
    s = ClipRecipe{};
    s.videoCodec = "no-such-encoder";
    EXPECT_NE(makeClip(dir.file("y.mp4"), s), "");
    s = ClipRecipe{};
    s.container = Container::Mp3;
    EXPECT_NE(makeClip(dir.file("z.mp3"), s), "") << "an MP3 file holds no picture";
}

} // namespace
