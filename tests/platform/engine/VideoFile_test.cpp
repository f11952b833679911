/*
 * Tests the reader against clips made once per suite in a shared temporary folder: MP4, AVI,
 * Matroska, WMV with and without an index, piped WMV, DVD-style program stream, transport stream,
 * a variable rate and turned pictures. Each clip draws its frame number into its picture, so
 * `frameNumber` turns a decoded frame back into the index the seek must have reached. Tests open
 * files with `newReader`, then seek and read, and check formats, durations, timestamps, indexing
 * progress and cancelling, and audio track selection. A reader must be opened before its formats
 * are asked for, and after CloseFile or a cancelled open it answers KZM_E_NOTOPEN.
 */
#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFile3.h"
#include "tests/support/engine/ReaderHarness.h"
#include "platform/engine/VideoFrame.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/DvdAuthoring.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {

using testmedia::ClipRecipe;
using testmedia::Container;

using readertest::newReader;

// A frame the reader gave as an RGB24 picture, turned back by `rotation` degrees.
struct Picture {
    // Size after the turn back: for 90 and 270 degrees the width and height are swapped from the
    // frame's own.
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

Picture pictureOf(IUnknown* frame, int rotation = 0)
{
    Picture picture;
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = readertest::frameRgb(frame, width, height);
    // A frame that gives no RGB picture returns an empty Picture of size 0 × 0, which
    // `frameNumber` turns into -1.
    if (rgb.empty())
        return picture;
    // Undoes the stored turn so that the frame number and pattern pixels read as they were drawn.
    picture.rgb = testmedia::turnBack(rgb.data(), width, height, rotation, picture.width, picture.height);
    return picture;
}

int frameNumber(IUnknown* frame, int rotation = 0)
{
    const Picture p = pictureOf(frame, rotation);
    // The number comes from the pattern and wraps, so several expectations below take their frame
    // index modulo 256.
    return p.rgb.empty() ? -1 : testmedia::frameNumberOf(p.rgb.data(), p.width, p.height, p.width * 3);
}

// Calls a COM-style getter through a member pointer, expects S_OK and returns the value. The value
// stays value-initialised if the call fails, so one line both checks and reads a property.
template <class T, class I>
T get(I* object, HRESULT (I::*getter)(T*))
{
    T value{};
    EXPECT_EQ((object->*getter)(&value), S_OK);
    return value;
}

class VideoFile : public testing::Test {
protected:
    // Runs once for all tests of the fixture, so every test reads the same files. An ASSERT
    // failure here stops making the remaining clips.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        const struct {
            const char* name;
            ClipRecipe recipe;
        } clips[] = {
            {"clip.mp4", recipe(Container::Mp4, 2.0)},
            {"clip.avi", recipe(Container::Avi, 1.0)},
            {"clip.mkv", recipe(Container::Mkv, 1.0)},
            {"clip.wmv", recipe(Container::Wmv, 2.0)},
            {"noindex.wmv", recipe(Container::WmvNoIndex, 2.0)},
            {"piped.wmv", recipe(Container::WmvPiped, 20.0)},
            {"clip.mpg", recipe(Container::MpegPs, 1.0)},
            {"tracks.mkv", twoAudioTracks()},
            {"clip.ts", recipe(Container::MpegTs, 2.0)},
            {"vfr.mp4", variableRate()},
            {"turned90.mp4", turned(90)},
            {"turned180.mp4", turned(180)},
            {"turned270.mp4", turned(270)},
        };
        for (const auto& c : clips)
            ASSERT_EQ(testmedia::makeClip(path(c.name), c.recipe), "") << c.name;
    }
    // Drops the folder, and the clips in it, after the last test of the suite.
    static void TearDownTestSuite() { dir_.reset(); }

    // Two-second or one-second clips with a key frame every 12 pictures. At 25 fps that is one
    // every 480 ms, which the transport-stream test relies on.
    static ClipRecipe recipe(Container container, double seconds)
    {
        ClipRecipe s;
        s.container = container;
        s.seconds = seconds;
        s.gopFrames = 12;
        // A program stream takes the DVD recipe whole, which replaces everything set above. That
        // is why clip.mpg is 720 × 480 at 29.97 fps below.
        if (container == Container::MpegPs) {
            s = ClipRecipe::dvd(false, seconds);
        }
        return s;
    }
    // 44100 Hz stereo, then 22050 Hz mono.
    static ClipRecipe twoAudioTracks()
    {
        ClipRecipe s = recipe(Container::Mkv, 1.0);
        s.audioTracks = 2;
        return s;
    }
    // 25 fps for a second, then 10 fps.
    static ClipRecipe variableRate()
    {
        ClipRecipe s = recipe(Container::Mp4, 2.0);
        s.slowFps = 10;
        s.slowAfterSeconds = 1.0;
        return s;
    }
    // As a phone held upright stores it: a 160x120 picture that players turn `degrees` clockwise.
    static ClipRecipe turned(int degrees)
    {
        ClipRecipe s = recipe(Container::Mp4, 1.0);
        s.rotation = degrees;
        return s;
    }
    // Every name resolves inside the shared folder, so `dir_` must exist, which SetUpTestSuite
    // ensures.
    static std::string path(const std::string& name) { return dir_->file(name); }

    static std::unique_ptr<testsupport::TempDir> dir_;
};
// Static member definition. It stays empty outside the suite's lifetime.
std::unique_ptr<testsupport::TempDir> VideoFile::dir_;

TEST_F(VideoFile, OpensEachContainerWithItsFormats)
{
    const struct {
        const char* name;
        std::int32_t type;
        int width, height;
        double seconds;
        const char* videoCodec;
        const char* audioCodec;
    } cases[] = {
        {"clip.mp4", 1, 160, 120, 2.0, "H.264", "AAC"},
        {"clip.avi", 1, 160, 120, 1.0, "MPEG-4", "MP3"},
        {"clip.mkv", 1, 160, 120, 1.0, "H.264", "AAC"},
        {"clip.wmv", 3, 160, 120, 2.0, "Windows Media Video 8", "Windows Media Audio 8"},
        {"clip.mpg", 1, 720, 480, 1.0, "MPEG-2", "AC-3"},
        {"clip.ts", 1, 160, 120, 2.0, "H.264", "AAC"},
    };
    // One reader opens each file in turn, which also proves that CloseFile leaves it ready for the
    // next open.
    auto r = newReader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t probed = -1;
        EXPECT_EQ(r->GetFileType(path(c.name), &probed), S_OK);
        EXPECT_EQ(probed, c.type);
        ASSERT_EQ(r->OpenFile(path(c.name)), S_OK);
        EXPECT_EQ(get(r.get(), &IVideoFile3::get_VideoFileType), c.type);
        KZMComPtr<IUnknown> format;
        ASSERT_EQ(r->get_videoFormat(format.put()), S_OK);
        KZMVideoFormatValues v;
        ASSERT_TRUE(KZMReadVideoFormat(format.get(), v));
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        // clip.mpg follows the DVD recipe's NTSC rate, while every other clip is 25 fps.
        EXPECT_NEAR(v.frameRate, std::string(c.name) == "clip.mpg" ? 29.97 : 25.0, 0.01);
        EXPECT_EQ(v.codecName, c.videoCodec);
        // Durations are in milliseconds, within 120 ms for video and 150 ms for audio, since the
        // streams' ends may be off by a few frames or audio packets.
        EXPECT_NEAR(get(r.get(), &IVideoFile3::get_videoDuration), c.seconds * 1000.0, 120.0);
        EXPECT_EQ(get(r.get(), &IVideoFile3::get_audioTracksCount), 1);
        ASSERT_EQ(r->get_audioFormat(format.put()), S_OK);
        KZMAudioFormatValues a;
        ASSERT_TRUE(KZMReadAudioFormat(format.get(), a));
        EXPECT_EQ(a.codecName, c.audioCodec);
        EXPECT_EQ(a.channels, 2);
        EXPECT_GT(a.sampleRate, 0);
        EXPECT_NEAR(get(r.get(), &IVideoFile3::get_audioDuration), c.seconds * 1000.0, 150.0);
        KZMVariant size;
        ASSERT_EQ(r->GetAdditionalParam("TSSize", &size), S_OK);
        // TSSize is the file's size on disk in bytes.
        EXPECT_EQ(size.toInt64(), static_cast<std::int64_t>(std::filesystem::file_size(path(c.name))));
        EXPECT_EQ(r->CloseFile(), S_OK);
        EXPECT_EQ(r->get_videoFormat(format.put()), KZM_E_NOTOPEN);
    }
}

TEST_F(VideoFile, SeekAndReadGiveTheExactFrame)
{
    for (const char* name : {"clip.mp4", "clip.wmv", "clip.mpg", "clip.ts"}) {
        SCOPED_TRACE(name);
        auto r = newReader();
        ASSERT_EQ(r->OpenFile(path(name)), S_OK);
        ASSERT_EQ(get(r.get(), &IVideoFile3::get_SeekEnabled), VARIANT_TRUE);
        // The DVD clip runs at 30000/1001, about 29.97 fps, and every other clip at 25.
        const double fps = std::string(name) == "clip.mpg" ? 30000.0 / 1001.0 : 25.0;
        const double duration = get(r.get(), &IVideoFile3::get_videoDuration);
        std::mt19937 random(7);
        // Fixed targets include 520 ms, exactly frame 13 at 25 fps, and 121 ms, 1 ms past frame
        // 3's start. Six random ones follow from a fixed seed, kept 100 ms short of the end so
        // that a frame always starts after them.
        std::vector<double> times{0.0, 500.0, 40.0 * 13, duration * 0.9, 20.0, 1000.0 / fps * 3 + 1};
        for (int i = 0; i < 6; ++i)
            times.push_back(std::uniform_real_distribution<double>(0.0, duration - 100.0)(random));
        for (double t : times) {
            ASSERT_EQ(r->Seek(t), S_OK);
            KZMComPtr<IUnknown> frame;
            ASSERT_EQ(r->ReadVideo(frame.put()), S_OK) << t;
            // Floor of t · fps / 1000, nudged by 1e-6 so an exact frame start such as 520 × 25 /
            // 1000 = 13 isn't floored to 12 by rounding. At 29.97 fps, 500 ms gives 14.985, so
            // frame 14.
            EXPECT_EQ(frameNumber(frame.get()), static_cast<int>(t * fps / 1000.0 + 1e-6) % 256) << "at " << t << " ms";
            double stamp = 0;
            KZMComPtr<IKZMUncompressedVideoFrame>::query(frame)->get_Timestamp(&stamp);
            // The timestamp must belong to the frame covering t: it starts no later than t, within
            // half a millisecond, and ends after it.
            EXPECT_LE(stamp, t + 0.5);
            EXPECT_GT(stamp + 1000.0 / fps, t);
        }
        // Reading on gives the following frames.
        r->Seek(400.0);
        // After the seek to 400 ms the next read must give the next frame, not the one the seek
        // landed on again.
        KZMComPtr<IUnknown> frame;
        r->ReadVideo(frame.put());
        const int first = frameNumber(frame.get());
        r->ReadVideo(frame.put());
        EXPECT_EQ(frameNumber(frame.get()), first + 1);
    }
}

// A transport stream's first key frame is where its clock starts; every time of the first
// group of pictures is reached.
TEST_F(VideoFile, TransportStreamSeeksReachTheFirstGroupOfPictures)
{
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("clip.ts")), S_OK);
    // Twelve pictures of 40 ms make the first group 0–479 ms, so 479 is its last frame and 480 is
    // frame 12, the first of the next group. The trailing 130 and 0 seek backwards after a forward
    // seek.
    for (double t : {0.0, 10.0, 200.0, 479.0, 480.0, 1000.0, 130.0, 0.0}) {
        ASSERT_EQ(r->Seek(t), S_OK);
        KZMComPtr<IUnknown> frame;
        ASSERT_EQ(r->ReadVideo(frame.put()), S_OK) << t;
        EXPECT_EQ(frameNumber(frame.get()), static_cast<int>(t / 40.0)) << "at " << t << " ms";
    }
}

// Where the frame rate drops, a seek gives the frame on screen: the last one that starts at or
// before the target, not the next one.
TEST_F(VideoFile, VariableFrameRateSeeksGiveTheFrameOnScreen)
{
    const ClipRecipe clip = variableRate();
    // Walks forward while the next frame starts at or before ms, with 1e-6 against rounding, so it
    // returns the last frame already started.
    auto onScreen = [&](double ms) {
        int shown = 0;
        while (shown + 1 < testmedia::frameCount(clip) && testmedia::frameTime(clip, shown + 1) * 1000.0 <= ms + 1e-6)
            ++shown;
        return shown;
    };
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("vfr.mp4")), S_OK);
    // The targets cluster just after the drop to 10 fps, where pictures last 100 ms. Pairs such as
    // 1099 and 1100 probe a picture's start, and the list runs out of order to mix backward and
    // forward seeks.
    for (double t : {1050.0, 1099.0, 1100.0, 1180.0, 1510.0, 970.0, 1999.0, 400.0, 1360.0}) {
        ASSERT_EQ(r->Seek(t), S_OK);
        KZMComPtr<IUnknown> frame;
        ASSERT_EQ(r->ReadVideo(frame.put()), S_OK) << t;
        EXPECT_EQ(frameNumber(frame.get()), onScreen(t)) << "at " << t << " ms";
        double stamp = 0;
        KZMComPtr<IKZMUncompressedVideoFrame>::query(frame)->get_Timestamp(&stamp);
        EXPECT_NEAR(stamp, testmedia::frameTime(clip, onScreen(t)) * 1000.0, 0.5) << t;
    }
    // Reading on gives the following frames.
    ASSERT_EQ(r->Seek(1250.0), S_OK);
    // A seek to 1250 ms lands on frame 27, and the reads after it must give 28 and 29.
    for (int expected : {27, 28, 29}) {
        KZMComPtr<IUnknown> frame;
        ASSERT_EQ(r->ReadVideo(frame.put()), S_OK);
        EXPECT_EQ(frameNumber(frame.get()), expected);
    }
}

// A picture stored on its side (as phones store what they film held upright) reads upright:
// the format tells the upright size and the turn, the frames show the picture turned.
TEST_F(VideoFile, TurnedPicturesReadUpright)
{
    for (int degrees : {90, 180, 270}) {
        SCOPED_TRACE(degrees);
        auto r = newReader();
        ASSERT_EQ(r->OpenFile(path("turned" + std::to_string(degrees) + ".mp4")), S_OK);
        KZMComPtr<IUnknown> format;
        ASSERT_EQ(r->get_videoFormat(format.put()), S_OK);
        KZMVideoFormatValues v;
        ASSERT_TRUE(KZMReadVideoFormat(format.get(), v));
        // A quarter turn either way swaps the sides, so the 160 × 120 stored picture reads as 120
        // × 160 with a 3:4 aspect. Half a turn keeps 160 × 120 at 4:3.
        const bool across = degrees != 180;
        EXPECT_EQ(v.width, across ? 120 : 160);
        EXPECT_EQ(v.height, across ? 160 : 120);
        // Compares the aspect by cross-multiplying, so any pair in the same ratio passes, 3:4 as
        // well as 120:160.
        EXPECT_EQ(v.aspectX * (across ? 4 : 3), v.aspectY * (across ? 3 : 4)) << v.aspectX << ":" << v.aspectY;
        EXPECT_EQ(v.rotation, degrees);
        for (double t : {0.0, 520.0}) {
            ASSERT_EQ(r->Seek(t), S_OK);
            KZMComPtr<IUnknown> frame;
            ASSERT_EQ(r->ReadVideo(frame.put()), S_OK);
            const KZMFrameView view = KZMViewFrame(frame.get());
            EXPECT_EQ(view.width, v.width);
            EXPECT_EQ(view.height, v.height);
            // 520 ms at 40 ms a frame is frame 13.
            const int number = static_cast<int>(t / 40.0);
            const Picture p = pictureOf(frame.get(), degrees);
            EXPECT_EQ(testmedia::frameNumberOf(p.rgb.data(), p.width, p.height, p.width * 3), number);
            // The four points are checked against the pattern as drawn on the unturned 160 × 120
            // picture, which catches a picture turned the wrong way even when its number reads.
            for (int y : {75, 105})
                for (int x : {40, 120})
                    EXPECT_TRUE(testmedia::near(testmedia::pixelAt(p.rgb.data(), p.width * 3, x, y),
                                                testmedia::patternPixel(number, x, y, 160, 120)))
                        << x << "," << y;
        }
    }
}

// FFmpeg turns decoded rows into BGRA 8 or 16 pixels at a time: a width between those steps
// must still keep its last pixels (third quarter green, bottom quarter yellow on the right).
TEST_F(VideoFile, PicturesOfAnyWidthKeepTheirRightmostPixels)
{
    // Each width is 2 pixels past a multiple of 8, so the last pixels fall beyond a whole 8- or
    // 16-pixel step.
    for (const int width : {18, 26, 34}) {
        SCOPED_TRACE(width);
        ClipRecipe s = recipe(Container::Mp4, 0.2);
        s.width = width;
        s.height = 32;
        const std::string name = path("wide" + std::to_string(width) + ".mp4");
        ASSERT_EQ(testmedia::makeClip(name, s), "");
        auto r = newReader();
        ASSERT_EQ(r->OpenFile(name), S_OK);
        KZMComPtr<IUnknown> frame;
        ASSERT_EQ(r->ReadVideo(frame.put()), S_OK);
        const Picture p = pictureOf(frame.get());
        ASSERT_EQ(p.width, width);
        // In a 32-row picture, row 21 lies in the third quarter (16–23) and row 29 in the bottom
        // quarter (24–31), each checked at its rightmost column.
        for (const int y : {21, 29})
            EXPECT_TRUE(testmedia::near(testmedia::pixelAt(p.rgb.data(), p.width * 3, width - 1, y),
                                        testmedia::patternPixel(0, width - 1, y, width, 32)))
                << "row " << y;
    }
}

// An FLV file's "duration" is where its media ends on its clock, which starts as late as the
// B-frames delay the first picture: two seconds at one picture a second.
TEST_F(VideoFile, AnFlvWhoseClockStartsLateShowsItsLength)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.container = Container::Flv;
    clip.videoCodec = "libx264";
    clip.audio = false;
    // One picture a second for 10 seconds, with a key frame every 10. The reported length must
    // still be about 10 000 ms, not shorter by the delay at the clock's start.
    clip.fpsNum = 1;
    clip.gopFrames = 10;
    clip.seconds = 10;
    ASSERT_EQ(testmedia::makeClip(dir.file("late.flv"), clip), "");
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(dir.file("late.flv")), S_OK);
    EXPECT_NEAR(get(r.get(), &IVideoFile3::get_videoDuration), 10000.0, 100.0);
}

TEST_F(VideoFile, SeekingBeyondTheEndGivesTheLastFrame)
{
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("clip.mp4")), S_OK);
    ASSERT_EQ(r->Seek(10000.0), S_OK);
    KZMComPtr<IUnknown> frame;
    ASSERT_EQ(r->ReadVideo(frame.put()), S_OK);
    // 2 s at 25 fps is frames 0 to 49, so any target past the end gives 49.
    EXPECT_EQ(frameNumber(frame.get()), 49);
}

TEST_F(VideoFile, WmvWithoutIndexIsIndexedOnRequest)
{
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("noindex.wmv")), S_OK);
    // The file is typed as WMV, but without an index seeking stays off until indexing is asked
    // for.
    EXPECT_EQ(get(r.get(), &IVideoFile3::get_VideoFileType), 3);
    EXPECT_EQ(get(r.get(), &IVideoFile3::get_SeekEnabled), VARIANT_FALSE);
    KZMComPtr<IUnknown> inner;
    // The inner object gives the WMV-specific interface. The negative check on the DVD interface
    // shows the inner object's type follows the file.
    ASSERT_EQ(r->GetInternalInterface(inner.put()), S_OK);
    auto wmv = KZMComPtr<IWMVFile3>::query(inner);
    ASSERT_TRUE(wmv);
    EXPECT_FALSE(KZMComPtr<IDVDFile3>::query(inner));
    EXPECT_EQ(get(wmv.get(), &IWMVFile3::get_IndexingEnabled), VARIANT_FALSE);

    // A cancel stops the indexing and leaves the file unindexed.
    std::vector<std::int32_t> percents;
    r->SetProgressHandler([&](std::int32_t id, std::int32_t percent, std::int16_t& cancel) {
        EXPECT_EQ(id, kzmProgressIndexing);
        percents.push_back(percent);
        // Asks to cancel from the first report at 10 percent or more. Indexing must then return
        // KZM_E_CANCELLED and leave both the index and seeking off.
        cancel = percent >= 10 ? 1 : 0;
    });
    EXPECT_EQ(wmv->set_IndexingEnabled(VARIANT_TRUE), KZM_E_CANCELLED);
    EXPECT_EQ(get(wmv.get(), &IWMVFile3::get_IndexingEnabled), VARIANT_FALSE);
    EXPECT_EQ(get(r.get(), &IVideoFile3::get_SeekEnabled), VARIANT_FALSE);

    percents.clear();
    // This handler never cancels, so this time the same request runs to its end.
    r->SetProgressHandler([&](std::int32_t, std::int32_t percent, std::int16_t&) { percents.push_back(percent); });
    ASSERT_EQ(wmv->set_IndexingEnabled(VARIANT_TRUE), S_OK);
    ASSERT_FALSE(percents.empty());
    // Reports must never go backwards and must end at 100.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(get(wmv.get(), &IWMVFile3::get_IndexingEnabled), VARIANT_TRUE);
    EXPECT_EQ(get(r.get(), &IVideoFile3::get_SeekEnabled), VARIANT_TRUE);
    for (double t : {1500.0, 300.0, 1000.0}) {
        ASSERT_EQ(r->Seek(t), S_OK);
        KZMComPtr<IUnknown> frame;
        ASSERT_EQ(r->ReadVideo(frame.put()), S_OK);
        // At 40 ms a frame: 1500 → 37, 300 → 7, 1000 → 25, seeking backwards as well as forwards
        // once indexed.
        EXPECT_EQ(frameNumber(frame.get()), static_cast<int>(t / 40.0)) << t;
    }
}

// Written to a pipe, the file's header tells neither its length nor its video bitrate: the
// index pass, which reads every packet, learns them.
TEST_F(VideoFile, PipedWmvLearnsItsLengthWhenIndexed)
{
    constexpr double kSeconds = 20.0;
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("piped.wmv")), S_OK);
    KZMComPtr<IUnknown> inner;
    ASSERT_EQ(r->GetInternalInterface(inner.put()), S_OK);
    auto wmv = KZMComPtr<IWMVFile3>::query(inner);
    ASSERT_TRUE(wmv);
    EXPECT_EQ(get(wmv.get(), &IWMVFile3::get_IndexingEnabled), VARIANT_FALSE);
    // The length and bitrates below are known only after this pass.
    ASSERT_EQ(wmv->set_IndexingEnabled(VARIANT_TRUE), S_OK);

    EXPECT_NEAR(get(r.get(), &IVideoFile3::get_videoDuration), kSeconds * 1000.0, 100.0);
    EXPECT_NEAR(get(r.get(), &IVideoFile3::get_audioDuration), kSeconds * 1000.0, 200.0);
    KZMComPtr<IUnknown> video, audio;
    ASSERT_EQ(r->get_videoFormat(video.put()), S_OK);
    ASSERT_EQ(r->get_audioFormat(audio.put()), S_OK);
    const std::int32_t videoBits = get(KZMComPtr<IKZMVideoFormat>::query(video).get(), &IKZMVideoFormat::get_Bitrate);
    const std::int32_t audioBits = get(KZMComPtr<IKZMAudioFormat>::query(audio).get(), &IKZMAudioFormat::get_Bitrate);
    EXPECT_GT(audioBits, 0);
    // Together the streams fill the file, less its packets' own framing.
    const double fileBits = double(std::filesystem::file_size(path("piped.wmv"))) * 8.0 / kSeconds;
    EXPECT_GT(videoBits, 0);
    // The two bitrates together must come to between 70 and 100 percent of that average, the rest
    // being the packets' framing.
    EXPECT_LT(videoBits + audioBits, fileBits);
    EXPECT_GT(videoBits + audioBits, 0.7 * fileBits);
    for (double t : {19000.0, 10000.0}) {
        ASSERT_EQ(r->Seek(t), S_OK);
        KZMComPtr<IUnknown> frame;
        ASSERT_EQ(r->ReadVideo(frame.put()), S_OK);
        // 19000 ms is frame 475, whose drawn number wraps to 475 % 256 = 219. 10000 ms is frame
        // 250.
        EXPECT_EQ(frameNumber(frame.get()), static_cast<int>(t / 40.0) % 256) << t;
    }
}

TEST_F(VideoFile, IndexedWmvReportsItsIndex)
{
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("clip.wmv")), S_OK);
    KZMComPtr<IUnknown> inner;
    r->GetInternalInterface(inner.put());
    auto wmv = KZMComPtr<IWMVFile3>::query(inner);
    ASSERT_TRUE(wmv);
    // A WMV written with its index reports indexing on as soon as it is opened, with no pass
    // needed.
    EXPECT_EQ(get(wmv.get(), &IWMVFile3::get_IndexingEnabled), VARIANT_TRUE);
}

TEST_F(VideoFile, OpeningReportsProgressAndCanBeCancelled)
{
    auto r = newReader();
    std::vector<std::int32_t> percents;
    r->SetProgressHandler([&](std::int32_t id, std::int32_t percent, std::int16_t& cancel) {
        EXPECT_EQ(id, kzmProgressOpening);
        percents.push_back(percent);
        // Cancels from the first report at 50 percent or more, so the open itself must fail with
        // KZM_E_CANCELLED.
        cancel = percent >= 50 ? 1 : 0;
    });
    EXPECT_EQ(r->OpenFile(path("clip.mp4")), KZM_E_CANCELLED);
    EXPECT_FALSE(percents.empty());
    KZMComPtr<IUnknown> format;
    EXPECT_EQ(r->get_videoFormat(format.put()), KZM_E_NOTOPEN);
    // With no handler nothing can cancel, and the same reader must open the file as if the
    // cancelled open had not happened.
    r->SetProgressHandler(nullptr);
    EXPECT_EQ(r->OpenFile(path("clip.mp4")), S_OK) << "a cancelled open leaves nothing behind";
}

TEST_F(VideoFile, AudioTracksAreSelectedByNumber)
{
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("clip.mkv")), S_OK);
    EXPECT_EQ(get(r.get(), &IVideoFile3::get_audioTrackNumber), 0);
    // clip.mkv has a single audio track, so only 0 is accepted, and -1 and 1 are both refused.
    EXPECT_EQ(r->set_audioTrackNumber(1), E_INVALIDARG);
    EXPECT_EQ(r->set_audioTrackNumber(-1), E_INVALIDARG);
    EXPECT_EQ(r->set_audioTrackNumber(0), S_OK);
    // While a file is open the output type can't change, whatever the value.
    EXPECT_EQ(r->set_VideoFileType(10), E_FAIL) << "the output type is chosen only while no file is open";
}

TEST_F(VideoFile, TheSelectedAudioTrackGivesItsFormat)
{
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(path("tracks.mkv")), S_OK);
    EXPECT_EQ(get(r.get(), &IVideoFile3::get_audioTracksCount), 2);
    const struct {
        std::int32_t track, sampleRate, channels;
    } cases[] = {{0, 44100, 2}, {1, 22050, 1}, {0, 44100, 2}};
    for (const auto& c : cases) {
        ASSERT_EQ(r->set_audioTrackNumber(c.track), S_OK);
        EXPECT_EQ(get(r.get(), &IVideoFile3::get_audioTrackNumber), c.track);
        KZMComPtr<IUnknown> format;
        ASSERT_EQ(r->get_audioFormat(format.put()), S_OK);
        KZMAudioFormatValues values;
        ASSERT_TRUE(KZMReadAudioFormat(format.get(), values));
        EXPECT_EQ(values.sampleRate, c.sampleRate) << c.track;
        EXPECT_EQ(values.channels, c.channels) << c.track;
        EXPECT_NEAR(get(r.get(), &IVideoFile3::get_audioDuration), 1000.0, 100.0) << c.track;
    }
    // Track numbers start at 0, so 2 is one past the two tracks the file holds.
    EXPECT_EQ(r->set_audioTrackNumber(2), E_INVALIDARG);
}

} // namespace
