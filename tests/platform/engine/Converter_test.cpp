// The converter: exact trims, crop and watermark pixels, stopping, errors and its events.
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/MediaReader.h"
#include "tests/platform/engine/ConverterHarness.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/ProcessorMask.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadCount.h"
#include "tests/support/media/DvdAuthoring.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

using namespace testmedia;
using namespace convtest;

namespace {

// A two-second 160x120 clip at 25 fps with a 44.1 kHz stereo tone.
std::string makeSource(const testsupport::TempDir& dir, const std::string& name = "source.mp4",
                       ClipRecipe clip = ClipRecipe{})
{
    if (clip.seconds == 1.0)
        clip.seconds = 2.0;
    const std::string path = dir.file(name);
    EXPECT_EQ(makeClip(path, clip), "");
    return path;
}

struct Converted {
    convtest::Events events;
    std::vector<DecodedFrame> frames;
};

Converted convert(TCKZMSimpleConverter& converter)
{
    Converted result;
    result.events = convtest::runConversion(converter);
    EXPECT_TRUE(result.events.stopped);
    result.frames = decodeVideo(converter.get_DestinationFile());
    return result;
}

Rgb at(const DecodedFrame& f, int x, int y) { return pixelAt(f.rgb.data(), f.width * 3, x, y); }

// ---- trims --------------------------------------------------------------------------

struct TrimCase {
    const char* name;
    double begin, end; // ms
    double fps;        // output frame rate
    int frames;        // frames in the output
    int first;         // source frame shown first
    int last;          // source frame shown last
};

const TrimCase kTrims[] = {
    {"whole", 0, 2000, 25, 50, 0, 49},         {"middle", 400, 1400, 25, 25, 10, 34},
    {"one_frame", 1000, 1040, 25, 1, 25, 25},  {"between_frames", 510, 1010, 25, 13, 12, 24},
    {"to_the_end", 1600, 0, 25, 10, 40, 49},   {"end_beyond_source", 1800, 5000, 25, 5, 45, 49},
    {"lower_rate", 400, 1400, 10, 10, 10, 32},
};

class ConverterTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(ConverterTrim, CutsExactly)
{
    const TrimCase& t = GetParam();
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, t.fps, 800000);
    auto audio = convtest::audioFormat(kFlv, kPcm, 22050, 1);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    converter.set_SourceFileBeginTime(t.begin);
    converter.set_SourceFileEndTime(t.end);
    const Converted out = convert(converter);
    ASSERT_TRUE(out.events.errors.empty());
    ASSERT_EQ(int(out.frames.size()), t.frames);
    EXPECT_EQ(frameNumber(out.frames.front()), t.first);
    EXPECT_EQ(frameNumber(out.frames.back()), t.last);
    EXPECT_NEAR(out.frames.front().time, 0.0, 0.001);
    // PCM keeps every sample: the sound is cut to the sample.
    const double end = t.end > 0 && t.end < 2000 ? t.end : 2000;
    const DecodedAudio sound = decodeAudio(converter.get_DestinationFile());
    EXPECT_EQ(sound.samples.size(), std::size_t(std::llround((end - t.begin) / 1000.0 * 22050)));
}

INSTANTIATE_TEST_SUITE_P(Ranges, ConverterTrim, testing::ValuesIn(kTrims),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- crop -----------------------------------------------------------------------------

struct CropCase {
    const char* name;
    int left, top, right, bottom;
    Rgb upper, lower; // colours at the centres of the output's upper and lower halves
};

const CropCase kCrops[] = {
    {"lower_right", 80, 60, 160, 120, {0, 255, 0}, {255, 255, 0}},
    {"lower_left", 0, 60, 80, 120, {255, 0, 0}, {0, 0, 255}},
    {"partly_outside", 80, 60, 400, 300, {0, 255, 0}, {255, 255, 0}},
};

class ConverterCrop : public testing::TestWithParam<CropCase> {};

TEST_P(ConverterCrop, KeepsTheRectangleScaledToTheOutput)
{
    const CropCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kH264, 160, 120, 25, 1500000);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    converter.set_SourceFileEndTime(200);
    converter.SetAdditionalParam("CropEnable", KZMVariant::fromI2(-1));
    converter.SetAdditionalParam("CropLeft", KZMVariant::fromI4(c.left));
    converter.SetAdditionalParam("CropTop", KZMVariant::fromI4(c.top));
    converter.SetAdditionalParam("CropRight", KZMVariant::fromI4(c.right));
    converter.SetAdditionalParam("CropBottom", KZMVariant::fromI4(c.bottom));
    const Converted out = convert(converter);
    ASSERT_TRUE(out.events.errors.empty());
    ASSERT_FALSE(out.frames.empty());
    const DecodedFrame& f = out.frames.front();
    ASSERT_EQ(f.width, 160);
    EXPECT_TRUE(near(at(f, 80, 30), c.upper));
    EXPECT_TRUE(near(at(f, 80, 90), c.lower));
    EXPECT_TRUE(near(at(f, 10, 10), c.upper));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, ConverterCrop, testing::ValuesIn(kCrops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Converter, CropOffLeavesThePictureWhole)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kH264, 160, 120, 25, 1500000);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), nullptr);
    converter.set_SourceFileEndTime(200);
    converter.SetAdditionalParam("CropEnable", KZMVariant::fromI2(0));
    converter.SetAdditionalParam("CropLeft", KZMVariant::fromI4(80));
    const Converted out = convert(converter);
    ASSERT_FALSE(out.frames.empty());
    EXPECT_TRUE(near(at(out.frames.front(), 40, 75), Rgb{255, 0, 0}));
}

// ---- watermark ------------------------------------------------------------------------

// 40x20: a white picture whose left half is the colour key.
KZMComPtr<IKZMUncompressedVideoFrame> watermarkPicture()
{
    auto frame = CKZMUncompressedVideoFrame::create(40, 20);
    const KZMFrameView view = KZMViewFrame(frame.get());
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            view.row(y)[x] = x < 20 ? 0xFFFF00FFu : 0xFFFFFFFFu;
    return frame;
}

void setWatermark(TCKZMSimpleConverter& converter, IUnknown* picture, bool always)
{
    converter.SetAdditionalParam("TestPicture", KZMVariant::fromI4(0));
    converter.SetAdditionalParam("TestLeft", KZMVariant::fromI4(20));
    converter.SetAdditionalParam("TestTop", KZMVariant::fromI4(64));
    converter.SetAdditionalParam("TestPicture", KZMVariant::fromUnknown(picture));
    converter.SetAdditionalParam("TestColorKey", KZMVariant::fromI4(0xFF00FF));
    converter.SetAdditionalParam("TestAlways", KZMVariant::fromI2(always ? -1 : 0));
}

TEST(Converter, WatermarkIsLaidOverInOutputPixelsWithItsKeyTransparent)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kH264, 320, 240, 25, 3000000);
    auto picture = watermarkPicture();
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), nullptr);
    converter.set_SourceFileEndTime(400);
    setWatermark(converter, picture.get(), true);
    // changes to the picture after it was handed over do not reach the conversion
    KZMViewFrame(picture.get()).row(10)[30] = 0xFF000000u;
    Converted out = convert(converter);
    ASSERT_TRUE(out.events.errors.empty());
    ASSERT_EQ(out.frames.size(), 10u);
    for (const DecodedFrame& f : out.frames) {
        // The picture covers x 20..60, y 64..84 of the output (the grey band with the moving
        // bar); its left half is keyed out. Points keep 5 pixels from every edge.
        EXPECT_TRUE(near(at(f, 50, 74), Rgb{255, 255, 255})) << "opaque part";
        EXPECT_TRUE(near(at(f, 25, 74), patternPixel(frameNumber(f), 25, 74, 320, 240))) << "keyed part";
        EXPECT_TRUE(near(at(f, 105, 74), patternPixel(frameNumber(f), 105, 74, 320, 240))) << "outside";
    }

    // The next conversion starts without the parameters of the last one.
    converter.set_DestinationFile(dir.file("second.flv"));
    out = convert(converter);
    ASSERT_FALSE(out.frames.empty());
    EXPECT_FALSE(near(at(out.frames.front(), 50, 74), Rgb{255, 255, 255}));
}

TEST(Converter, WatermarkWithTestAlwaysOffIsNotDrawn)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kH264, 320, 240, 25, 3000000);
    auto picture = watermarkPicture();
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), nullptr);
    converter.set_SourceFileEndTime(200);
    setWatermark(converter, picture.get(), false);
    const Converted out = convert(converter);
    ASSERT_FALSE(out.frames.empty());
    EXPECT_FALSE(near(at(out.frames.front(), 50, 74), Rgb{255, 255, 255}));
}

// ---- stopping, events -----------------------------------------------------------------

// Upscaling a small clip to 1280x720 H.264 on one thread takes long enough to stop mid-way.
void configureSlow(TCKZMSimpleConverter& converter, const std::string& source, const std::string& out,
                   KZMComPtr<IKZMVideoFormat>& video, KZMComPtr<IKZMAudioFormat>& audio)
{
    video = convtest::videoFormat(kFlv, kH264, 1280, 720, 25, 4000000);
    audio = convtest::audioFormat(kFlv, kMp3);
    convtest::configure(converter, source, out, video.get(), audio.get());
    converter.set_OneThread(true);
}

TEST(Converter, StopEndsMidWayWithACompleteFile)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.seconds = 4;
    const std::string source = makeSource(dir, "source.mp4", clip);
    KZMComPtr<IKZMVideoFormat> video;
    KZMComPtr<IKZMAudioFormat> audio;
    TCKZMSimpleConverter converter(nullptr);
    configureSlow(converter, source, dir.file("out.flv"), video, audio);
    std::int32_t statusAfterStop = -1;
    const convtest::Events events = convtest::runConversion(converter, {}, [&](std::int32_t) {
        if (statusAfterStop < 0) {
            converter.Stop();
            statusAfterStop = converter.get_Status();
        }
    });
    ASSERT_TRUE(events.stopped);
    EXPECT_EQ(statusAfterStop, 2);
    EXPECT_EQ(events.statusAtStop, 0);
    EXPECT_EQ(converter.get_Status(), 0);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_LT(events.progress.back(), 10000);
    const auto frames = decodeVideo(dir.file("out.flv"));
    EXPECT_GT(frames.size(), 0u);
    EXPECT_LT(frames.size(), 100u);
    EXPECT_EQ(converter.Start(), VARIANT_TRUE) << "ready for the next conversion";
    convtest::runConversion(converter);
}

TEST(Converter, EventsArriveOnTheUserInterfaceThreadInOrder)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    EXPECT_EQ(converter.get_FileSaveBegined(), VARIANT_FALSE);
    const convtest::Events events = convtest::runConversion(converter);
    ASSERT_TRUE(events.started);
    ASSERT_TRUE(events.stopped);
    EXPECT_TRUE(events.allOnUiThread);
    EXPECT_EQ(events.fileSaves, 1);
    EXPECT_TRUE(events.fileSaveBegunAtEvent);
    EXPECT_EQ(events.statusAtStop, 0);
    ASSERT_FALSE(events.progress.empty());
    EXPECT_TRUE(std::is_sorted(events.progress.begin(), events.progress.end(), std::less_equal<>()))
        << "progress only rises";
    EXPECT_GE(events.progress.front(), 0);
    EXPECT_EQ(events.progress.back(), 10000);
}

// In one-thread mode the conversion runs on the converter's worker alone, however large the
// source and the output: no decoder, filter or encoder thread besides it.
TEST(Converter, OneThreadModeConvertsOnTheWorkerAlone)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.width = 1920;
    clip.height = 1080;
    const std::string source = makeSource(dir, "source.mp4", clip);
    const struct {
        int video, width, height;
    } cases[] = {{kSorenson, 640, 480}, {kH264, 1280, 720}, {kH264, 1920, 1080}, {kH264, 2560, 1440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto video = convtest::videoFormat(kFlv, c.video, c.width, c.height, 25);
        auto audio = convtest::audioFormat(kFlv, kMp3);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
        converter.set_OneThread(true);
        const int before = testsupport::LiveThreadCount();
        int most = 0;
        const convtest::Events events = convtest::runConversion(
            converter, {}, [&](std::int32_t) { most = std::max(most, testsupport::LiveThreadCount()); });
        ASSERT_TRUE(events.stopped);
        EXPECT_TRUE(events.errors.empty());
        ASSERT_GT(most, 0) << "no progress was seen while converting";
        EXPECT_EQ(most, before + 1) << "threads besides the worker";
    }
}

// H.264 above 720p chooses its threads and look-ahead by the processors the conversion may
// use: on one, on two and on all of them, the whole source converts at the size asked.
TEST(Converter, LargeH264ConvertsWholeOnAnyNumberOfProcessors)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.width = 1920;
    clip.height = 1080;
    const std::string source = dir.file("source.mp4");
    ASSERT_EQ(makeClip(source, clip), "");
    const cpu_set_t all = testsupport::allowedProcessors();
    for (const int processors : {1, 2, CPU_COUNT(&all)}) {
        const testsupport::ProcessorMask mask(testsupport::firstOf(all, processors));
        ASSERT_TRUE(mask.applied());
        for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{2560, 1440}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " on " + std::to_string(processors) +
                         " processors");
            auto video = convtest::videoFormat(kFlv, kH264, width, height, 25);
            auto audio = convtest::audioFormat(kFlv, kMp3);
            TCKZMSimpleConverter converter(nullptr);
            convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
            const convtest::Events events = convtest::runConversion(converter);
            ASSERT_TRUE(events.stopped);
            EXPECT_TRUE(events.errors.empty());
            const MediaInfo out = probeMedia(dir.file("out.flv"));
            EXPECT_EQ(out.videoCodec, "h264");
            EXPECT_EQ(out.width, width);
            EXPECT_EQ(out.height, height);
            EXPECT_EQ(out.videoPackets, frameCount(clip));
        }
    }
}

TEST(Converter, StartWhileConvertingIsRefused)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    KZMComPtr<IKZMVideoFormat> video;
    KZMComPtr<IKZMAudioFormat> audio;
    TCKZMSimpleConverter converter(nullptr);
    configureSlow(converter, source, dir.file("out.flv"), video, audio);
    VARIANT_BOOL second = VARIANT_TRUE;
    convtest::runConversion(converter, [&] {
        second = converter.Start();
        converter.Stop();
    });
    EXPECT_EQ(second, VARIANT_FALSE);
}

TEST(Converter, DestroyingARunningConverterStopsIt)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    KZMComPtr<IKZMVideoFormat> video;
    KZMComPtr<IKZMAudioFormat> audio;
    auto converter = std::make_unique<TCKZMSimpleConverter>(nullptr);
    configureSlow(*converter, source, dir.file("out.flv"), video, audio);
    ASSERT_EQ(converter->Start(), VARIANT_TRUE);
    converter.reset();
    QCoreApplication::processEvents(); // its pending events are dropped
}

TEST(Converter, TemporaryFolderIsKept)
{
    TCKZMSimpleConverter converter(nullptr);
    converter.set_TemporaryFolder("/tmp/OZUTemp123/");
    EXPECT_EQ(converter.get_TemporaryFolder(), "/tmp/OZUTemp123/");
    EXPECT_EQ(converter.SetAdditionalParam("NoSuchName", KZMVariant::fromI4(1)), E_INVALIDARG);
    EXPECT_EQ(converter.SetAdditionalParam("CropLeft", KZMVariant::fromString("10")), E_INVALIDARG);
}

// ---- sources --------------------------------------------------------------------------

TEST(Converter, AudioOnlyAndVideoOnlySourcesConvertWhatTheyHave)
{
    testsupport::TempDir dir;
    ClipRecipe audioOnly;
    audioOnly.video = false;
    ClipRecipe videoOnly;
    videoOnly.audio = false;
    videoOnly.container = Container::Mkv;
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    for (const ClipRecipe& clip : {audioOnly, videoOnly}) {
        const std::string source = makeSource(dir, clip.video ? "v.mkv" : "a.mp4", clip);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
        const convtest::Events events = convtest::runConversion(converter);
        ASSERT_TRUE(events.errors.empty());
        const MediaInfo info = probeMedia(dir.file("out.flv"));
        EXPECT_EQ(info.hasVideo, clip.video);
        EXPECT_EQ(info.hasAudio, clip.audio);
        EXPECT_NEAR(info.duration, 2.0, 0.15);
    }
}

TEST(Converter, ConvertsTheAudioStreamAskedFor)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.container = Container::Mkv;
    clip.audioTracks = 2; // 44100 Hz stereo, then 22050 Hz mono
    const std::string source = makeSource(dir, "tracks.mkv", clip);
    // PCM at the source's rate and channels: the output shows which stream was converted
    KZMAudioFormatValues values = kzm::audioCatalogue(kFlv).at(kPcm)->defaults;
    values.sampleRate = 0;
    values.channels = 0;
    auto audio = KZMNewAudioFormat(values);
    const struct {
        std::int32_t stream, sampleRate, channels;
    } cases[] = {{0, 44100, 2}, {1, 22050, 1}};
    for (const auto& c : cases) {
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, dir.file("out.flv"), nullptr, audio.get());
        converter.set_SourceFileAudioStream(c.stream);
        const convtest::Events events = convtest::runConversion(converter);
        ASSERT_TRUE(events.errors.empty()) << c.stream;
        const MediaInfo info = probeMedia(dir.file("out.flv"));
        EXPECT_EQ(info.sampleRate, c.sampleRate) << c.stream;
        EXPECT_EQ(info.channels, c.channels) << c.stream;
    }
}

TEST(Converter, ConvertsEachSourceContainer)
{
    testsupport::TempDir dir;
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    for (Container container : {Container::Avi, Container::Mkv, Container::Wmv, Container::WmvNoIndex,
                                Container::MpegPs, Container::RawH264}) {
        ClipRecipe clip;
        clip.container = container;
        clip.audio = container != Container::RawH264;
        const std::string source = makeSource(dir, "source" + std::to_string(int(container)), clip);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
        converter.set_SourceFileBeginTime(400);
        converter.set_SourceFileEndTime(1400);
        const Converted out = convert(converter);
        ASSERT_TRUE(out.events.errors.empty()) << int(container);
        ASSERT_EQ(out.frames.size(), 25u) << int(container);
        EXPECT_EQ(frameNumber(out.frames.front()), 10) << int(container);
    }
}

// A Windows Media file written to a pipe tells no length: a conversion to its end stops
// where its last picture does.
TEST(Converter, ConvertsASourceOfUnknownLengthToItsEnd)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.container = Container::WmvPiped;
    const std::string source = makeSource(dir, "piped.wmv", clip);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    const Converted out = convert(converter);
    ASSERT_TRUE(out.events.stopped) << "still converting";
    ASSERT_TRUE(out.events.errors.empty());
    ASSERT_EQ(out.frames.size(), 50u);
    EXPECT_EQ(frameNumber(out.frames.back()), 49);
    const MediaInfo info = probeMedia(dir.file("out.flv"));
    EXPECT_TRUE(info.hasAudio);
    EXPECT_NEAR(info.duration, 2.0, 0.2);
}

TEST(Converter, ConvertsTheMainTitleOfADvdFolder)
{
    testsupport::TempDir dir;
    ASSERT_EQ(authorDvd(dir.file("disc"), 1.5), "");
    auto video = convtest::videoFormat(kFlv, kSorenson, 360, 240, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, dir.file("disc/VIDEO_TS/VIDEO_TS.IFO"), dir.file("out.flv"), video.get(),
                        audio.get());
    converter.set_SourceFileBeginTime(500);
    converter.set_SourceFileEndTime(1000);
    const Converted out = convert(converter);
    ASSERT_TRUE(out.events.errors.empty());
    ASSERT_EQ(out.frames.size(), 13u); // 500 ms at 25 fps
    // the title runs at 29.97 fps: the frame whose time rounds to 500 ms is frame 15 (500.5 ms)
    EXPECT_EQ(frameNumber(out.frames.front()), 15);
    const MediaInfo info = probeMedia(dir.file("out.flv"));
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.width, 360);
}

TEST(Converter, EncryptedDvdTitleIsError2)
{
    testsupport::TempDir dir;
    ASSERT_EQ(authorDvd(dir.file("disc")), "");
    ASSERT_TRUE(scrambleTitle(dir.file("disc")));
    auto video = convtest::videoFormat(kFlv, kSorenson, 360, 240, 25);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, dir.file("disc/VIDEO_TS/VIDEO_TS.IFO"), dir.file("out.flv"), video.get(), nullptr);
    const convtest::Events events = convtest::runConversion(converter);
    EXPECT_EQ(events.errors, std::vector<std::int32_t>{2});
    EXPECT_TRUE(events.stopped);
}

// ---- errors ---------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    std::int32_t code;
    std::function<void(TCKZMSimpleConverter&, const testsupport::TempDir&)> setUp;
};

void setSource(TCKZMSimpleConverter& c, const std::string& path) { c.set_SourceFile(path); }

// An AVI clip whose video FourCC (or audio format tag) names no codec the engine knows.
std::string unknownCodecAvi(const testsupport::TempDir& dir, bool video)
{
    ClipRecipe clip;
    clip.container = Container::Avi;
    const std::string path = dir.file(video ? "unknown_video.avi" : "unknown_audio.avi");
    EXPECT_EQ(makeClip(path, clip), "");
    std::string bytes = testsupport::readFile(path);
    if (video) {
        for (std::size_t at = bytes.find("FMP4"); at != std::string::npos; at = bytes.find("FMP4", at))
            bytes.replace(at, 4, "ZZZZ");
    } else {
        // the format tag opens the audio stream's format chunk
        const std::size_t format = bytes.find("strf", bytes.find("auds"));
        bytes[format + 8] = '\x34';
        bytes[format + 9] = '\x12';
    }
    return dir.write(video ? "unknown_video.avi" : "unknown_audio.avi", bytes);
}

// A catalogue audio format at the source's sample rate (0) with a bitrate its setters would
// never keep: only a format object made with these values reaches the encoder with them.
KZMComPtr<IKZMAudioFormat> audioFormatAtSourceRate(int index, std::int32_t bitrate)
{
    KZMAudioFormatValues values = kzm::audioCatalogue(kFlv).at(index)->defaults;
    values.sampleRate = 0;
    values.bitrate = bitrate;
    return KZMNewAudioFormat(values);
}

const ErrorCase kErrors[] = {
    {"no_source_named", 1, [](auto& c, auto&) { setSource(c, ""); }},
    {"no_formats", 1,
     [](auto& c, auto&) {
         c.set_VideoFormat(nullptr);
         c.set_AudioFormat(nullptr);
     }},
    {"missing_source", 2, [](auto& c, auto& d) { setSource(c, d.file("missing.mp4")); }},
    {"text_as_video", 2, [](auto& c, auto& d) { setSource(c, d.write("text.mp4", std::string(4000, 'x'))); }},
    {"zero_bytes", 2, [](auto& c, auto& d) { setSource(c, d.write("zero.mp4", "")); }},
    {"still_picture", 2,
     [](auto& c, auto& d) { setSource(c, d.write("still.jxl", testmedia::damagedStillPicture())); }},
    {"no_such_audio_stream", 3, [](auto& c, auto&) { c.set_SourceFileAudioStream(3); }},
    {"undecodable_video", 10, [](auto& c, auto& d) { setSource(c, unknownCodecAvi(d, true)); }},
    {"undecodable_audio", 11, [](auto& c, auto& d) { setSource(c, unknownCodecAvi(d, false)); }},
    {"begin_after_end_of_source", 4, [](auto& c, auto&) { c.set_SourceFileBeginTime(5000); }},
    {"end_before_begin", 4,
     [](auto& c, auto&) {
         c.set_SourceFileBeginTime(1000);
         c.set_SourceFileEndTime(500);
     }},
    {"unknown_file_type", 20, [](auto& c, auto&) { c.set_DestinationFileType(3); }},
    {"codec_of_another_container", 20,
     [](auto& c, auto&) {
         c.set_VideoFormat(convtest::videoFormat(kzm::kFileTypeSwf, 1, 160, 120, 25).get()); // Motion JPEG
     }},
    {"absurd_size", 30,
     [](auto& c, auto&) { c.set_VideoFormat(convtest::videoFormat(kFlv, kSorenson, 100000, 100000, 25).get()); }},
    {"bitrate_the_audio_encoder_refuses", 31,
     [](auto& c, auto&) { c.set_AudioFormat(audioFormatAtSourceRate(kAac, 1).get()); }},
    {"watermark_the_filters_cannot_take", 100,
     [](auto& c, auto&) {
         // a picture of a size the engine's frames hold but its filters refuse
         auto picture = CKZMUncompressedVideoFrame::create(2100000, 1);
         c.SetAdditionalParam("TestPicture", KZMVariant::fromUnknown(picture.get()));
         c.SetAdditionalParam("TestAlways", KZMVariant::fromI2(-1));
     }},
    {"folder_missing", 40, [](auto& c, auto& d) { c.set_DestinationFile(d.file("no/such/folder/out.flv")); }},
    {"destination_is_a_folder", 40, [](auto& c, auto& d) { c.set_DestinationFile(d.path()); }},
    {"destination_is_the_source", 40, [](auto& c, auto&) { c.set_DestinationFile(c.get_SourceFile()); }},
};

class ConverterErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ConverterErrors, ReportsTheCodeAndStops)
{
    const ErrorCase& e = GetParam();
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    e.setUp(converter, dir);
    const convtest::Events events = convtest::runConversion(converter);
    ASSERT_TRUE(events.started);
    ASSERT_TRUE(events.stopped);
    EXPECT_EQ(events.errors, std::vector<std::int32_t>{e.code});
    EXPECT_EQ(events.statusAtStop, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.flv")));
    EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
    EXPECT_TRUE(std::filesystem::exists(source) || std::string(e.name) == "missing_source");
}

INSTANTIATE_TEST_SUITE_P(Codes, ConverterErrors, testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Converter, UnwritableFolderIsError40)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes everywhere";
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0555);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, locked + "/out.flv", video.get(), nullptr);
    const convtest::Events events = convtest::runConversion(converter);
    EXPECT_EQ(events.errors, std::vector<std::int32_t>{40});
    EXPECT_TRUE(events.stopped);
}

TEST(Converter, WriteFailureIsError41)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no full device";
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, "/dev/full", video.get(), nullptr);
    const convtest::Events events = convtest::runConversion(converter);
    EXPECT_EQ(events.errors, std::vector<std::int32_t>{41});
    EXPECT_TRUE(events.stopped);
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
}

TEST(Converter, SourceCutShortDuringTheConversionIsError42)
{
    testsupport::TempDir dir;
    ClipRecipe clip;
    clip.seconds = 4;
    const std::string source = makeSource(dir, "source.mp4", clip);
    KZMComPtr<IKZMVideoFormat> video;
    KZMComPtr<IKZMAudioFormat> audio;
    TCKZMSimpleConverter converter(nullptr);
    configureSlow(converter, source, dir.file("out.flv"), video, audio);
    const convtest::Events events = convtest::runConversion(converter, [&] { truncateFile(source, 0.3); });
    ASSERT_TRUE(events.stopped);
    EXPECT_EQ(events.errors, std::vector<std::int32_t>{42});
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.flv")));
}

TEST(Converter, SourceRemovedDuringTheConversionIsStillReadToTheEnd)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    KZMComPtr<IKZMVideoFormat> video;
    KZMComPtr<IKZMAudioFormat> audio;
    TCKZMSimpleConverter converter(nullptr);
    configureSlow(converter, source, dir.file("out.flv"), video, audio);
    converter.set_SourceFileEndTime(1000);
    const convtest::Events events = convtest::runConversion(converter, [&] { std::filesystem::remove(source); });
    ASSERT_TRUE(events.stopped);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(decodeVideo(dir.file("out.flv")).size(), 25u);
}

// ---- sources that end before their stated length ---------------------------------------

// A clip whose index lies ahead of its data, as files made for streaming have it: it still
// opens at its whole length when its end is lost.
std::string makeIndexFirst(const testsupport::TempDir& dir, double seconds)
{
    ClipRecipe clip;
    clip.seconds = seconds;
    clip.indexFirst = true;
    return makeSource(dir, "index_first.mp4", clip);
}

std::string wholeIndexFirst(const testsupport::TempDir& dir) { return makeIndexFirst(dir, 2); }

void cutTo(const std::string& path, std::uintmax_t bytes) { std::filesystem::resize_file(path, bytes); }

// All its 100 pictures whole; the writing stopped in its last sound packet.
std::string indexFirstLess64Bytes(const testsupport::TempDir& dir)
{
    const std::string path = makeIndexFirst(dir, 4);
    cutTo(path, std::filesystem::file_size(path) - 64);
    return path;
}

// Keeps the first `part` of the file's bytes.
std::string cutToPart(const std::string& path, double part)
{
    EXPECT_TRUE(truncateFile(path, part));
    return path;
}

// Three of its thirty seconds lost: far more than the write under way when writing stopped.
std::string indexFirstCutTo90Percent(const testsupport::TempDir& dir)
{
    return cutToPart(makeIndexFirst(dir, 30), 0.9);
}

ClipRecipe recipeOf(Container container, double seconds)
{
    ClipRecipe clip;
    clip.container = container;
    clip.seconds = seconds;
    return clip;
}

// A clip without B-frames, so that the pictures a cut leaves whole are those before it.
std::string makeInOrder(const testsupport::TempDir& dir, const std::string& name, ClipRecipe clip)
{
    clip.preset = "ultrafast";
    return makeSource(dir, name, clip);
}

// Cuts a clip in the packet of picture `picture`, `part` of the way through it: that one (but
// at its very end) and all after it are lost.
std::string cutInPicture(const std::string& path, int picture, double part)
{
    const std::vector<PacketSpan> spans = videoPacketSpans(path);
    EXPECT_GT(int(spans.size()), picture);
    if (int(spans.size()) > picture)
        cutTo(path, std::uintmax_t(spans[picture].pos + std::int64_t(spans[picture].size * part)));
    return path;
}

// The length the media-file reader gives the source, as the window shows it.
double openedLengthMs(const std::string& source)
{
    std::unique_ptr<kzm::MediaReader> reader;
    EXPECT_EQ(kzm::MediaReader::open(source, nullptr, nullptr, reader), S_OK);
    return reader ? reader->videoDurationMs() : 0;
}

// A finished four-second clip, less its last 64 bytes: whole up to its last whole picture.
template <Container kContainer>
std::string less64Bytes(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(kContainer, 4);
    clip.indexFirst = kContainer == Container::Mp4;
    const std::string path = makeInOrder(dir, "whole", clip);
    cutTo(path, std::filesystem::file_size(path) - 64);
    return path;
}

// A finished four-second clip cut in half: the size its header states shows the loss.
template <Container kContainer>
std::string cutInHalf(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(kContainer, 4);
    clip.indexFirst = kContainer == Container::Mp4;
    return cutToPart(makeInOrder(dir, "halved", clip), 0.5);
}

// A recording whose writer was stopped, as by kill, 2.6 seconds into its second fragment
// (of one second, or five), of the sixty seconds it planned.
template <Container kContainer, int kFragmentSeconds = 1>
std::string interrupted(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(kContainer, 60);
    clip.stoppedAfterSeconds = kFragmentSeconds + 2.6;
    clip.fragmented = kContainer == Container::Mp4;
    clip.gopFrames = 25 * kFragmentSeconds;
    return makeInOrder(dir, "recording", clip);
}

// A recording in fragments of one second, cut off in its last one.
std::string fragmentedCutInItsLastFragment(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::Mp4, 4);
    clip.fragmented = true;
    return cutInPicture(makeInOrder(dir, "fragmented.mp4", clip), 90, 0.5);
}

// Its Segment declares eight seconds' worth of bytes; four seconds are there.
std::string matroskaCutInHalf(const testsupport::TempDir& dir)
{
    return cutToPart(makeInOrder(dir, "clip.mkv", recipeOf(Container::Mkv, 8)), 0.5);
}

// A whole eight-second Matroska clip whose Segment states 12 bytes more than it holds.
std::string matroskaSegment12BytesOver(const testsupport::TempDir& dir)
{
    const std::string path = makeInOrder(dir, "clip.mkv", recipeOf(Container::Mkv, 8));
    EXPECT_TRUE(statesMoreBytes(path, 12));
    return path;
}

// Cut in the packet of its 191st picture, ten pictures from its end: more than a torn last write.
std::string matroskaCutNearItsEnd(const testsupport::TempDir& dir)
{
    return cutInPicture(makeInOrder(dir, "clip.mkv", recipeOf(Container::Mkv, 8)), 190, 0.5);
}

// A two-second Matroska clip whose header says it lasts six, its Segment whole.
std::string matroskaStatedLonger(const testsupport::TempDir& dir)
{
    ClipRecipe clip;
    clip.container = Container::Mkv;
    const std::string path = makeSource(dir, "stated_longer.mkv", clip);
    EXPECT_TRUE(setStatedLength(path, 6.0));
    return path;
}

std::string fourSecondClip(const testsupport::TempDir& dir)
{
    return makeSource(dir, "source.mp4", recipeOf(Container::Mp4, 4));
}

std::string fourSecondTransportStream(const testsupport::TempDir& dir)
{
    return makeSource(dir, "source.ts", recipeOf(Container::MpegTs, 4));
}

// A named pipe that a writer of its own fills with `clip` once the converter opens it. The
// writer blocks the signal of a reader gone, so a conversion that ends early only ends its
// writing.
std::string pipeOf(const testsupport::TempDir& dir, const std::string& clip)
{
    const std::string pipe = dir.file("pipe.mp4");
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread([clip, pipe] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        const std::string bytes = testsupport::readFile(clip);
        const int out = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        for (std::size_t at = 0; out >= 0 && at < bytes.size();) {
            const ssize_t wrote = ::write(out, bytes.data() + at, bytes.size() - at);
            if (wrote <= 0)
                break;
            at += std::size_t(wrote);
        }
        if (out >= 0)
            ::close(out);
    }).detach();
    return pipe;
}

// A whole two-second clip (its index first, as a pipe needs it) through a pipe: a size that
// cannot be known is no cut.
std::string pipeOfAWholeClip(const testsupport::TempDir& dir) { return pipeOf(dir, wholeIndexFirst(dir)); }

// A four-second clip whose second half is lost, through a pipe: nothing tells the cut before
// the data ends.
std::string pipeOfAClipCutInHalf(const testsupport::TempDir& dir)
{
    return pipeOf(dir, cutToPart(makeIndexFirst(dir, 4), 0.5));
}

// A recording in fragments of five seconds (its ten seconds in two), stopped while writing
// its last: the pictures of that fragment are whole, its sound after them is cut half-way.
// Every picture converts, past the sound it lacks; the sound goes as far as it does (7.5 s).
std::string fragmentsOf5sSoundCutInTheLast(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::Mp4, 10);
    clip.fragmented = true;
    clip.gopFrames = 125;
    const std::string path = makeInOrder(dir, "fragments.mp4", clip);
    const std::vector<PacketSpan> spans = videoPacketSpans(path);
    EXPECT_FALSE(spans.empty());
    const std::int64_t picturesEnd = spans.empty() ? 0 : spans.back().end();
    cutTo(path, std::uintmax_t(picturesEnd + (std::int64_t(std::filesystem::file_size(path)) - picturesEnd) / 2));
    return path;
}

// An eight-second clip whose second half is zeros, its size kept: a download that reserved
// its space and stopped.
template <Container kContainer>
std::string zeroFilledFromItsMiddle(const testsupport::TempDir& dir)
{
    const std::string path = makeInOrder(dir, "reserved", recipeOf(kContainer, 8));
    EXPECT_TRUE(zeroFrom(path, 0.5));
    return path;
}

// The same in MP4, its index first: the index places every sample within the file, whose
// second half holds zeros, not pictures; nothing tells it before they are decoded.
std::string indexFirstZeroFilledFromItsMiddle(const testsupport::TempDir& dir)
{
    const std::string path = makeIndexFirst(dir, 8);
    EXPECT_TRUE(zeroFrom(path, 0.5));
    return path;
}

// An AVI recording written as to a pipe (its header's lengths those it planned), whose writer
// stopped 4.8 s into the sixty it planned, in its last picture (the 117th): its end is found only by
// reading it whole, after a seek towards the planned end finds no whole picture.
std::string aviWrittenToAPipeInterrupted(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::Avi, 60);
    clip.unseekable = true;
    clip.stoppedAfterSeconds = 4.8;
    return cutInPicture(makeInOrder(dir, "piped.avi", clip), 116, 0.5);
}

// An eight-second FLV clip written without its "duration" and "filesize", cut in half: nothing
// states what it lacks, and it lasts what it holds.
std::string flvStatingNoLengthCutInHalf(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::Flv, 8);
    clip.muxerOptions = {{"flvflags", "no_duration_filesize"}};
    return cutToPart(makeInOrder(dir, "no_length.flv", clip), 0.5);
}

// Two seconds of pictures whose sound runs on to four: the pictures' length is the clip's.
template <Container kContainer, bool kWrittenToAPipe = false>
std::string soundPastThePicture(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(kContainer, 2);
    clip.soundSeconds = 4;
    clip.unseekable = kWrittenToAPipe;
    return makeInOrder(dir, "sound_past", clip);
}

// Ten seconds of H.264 with B-frames in FLV at two pictures a second, with sound: its clock
// starts late, where the first picture waits for later ones.
ClipRecipe flvStartingLate()
{
    ClipRecipe clip = recipeOf(Container::Flv, 10);
    clip.videoCodec = "libx264";
    clip.fpsNum = 2;
    clip.gopFrames = 10;
    return clip;
}

// The same without sound, through a pipe: nothing is measured, and its "duration" (where its
// media ends on its clock) tells its length.
std::string pipeOfAnFlvStartingLate(const testsupport::TempDir& dir)
{
    ClipRecipe clip = flvStartingLate();
    clip.audio = false;
    return pipeOf(dir, makeSource(dir, "late.flv", clip));
}

// Whole, but its "filesize" states 100 bytes more than it holds.
std::string flvStartingLateStating100BytesMore(const testsupport::TempDir& dir)
{
    const std::string path = makeSource(dir, "late.flv", flvStartingLate());
    EXPECT_TRUE(setFlvMetadata(path, "filesize", double(std::filesystem::file_size(path) + 100)));
    return path;
}

std::string less64BytesOf(const std::string& path)
{
    cutTo(path, std::filesystem::file_size(path) - 64);
    return path;
}

std::string flvStartingLateLess64Bytes(const testsupport::TempDir& dir)
{
    return less64BytesOf(makeSource(dir, "late.flv", flvStartingLate()));
}

// Ten pictures, one a second, with sound, less its last 64 bytes: a torn write takes a whole
// second of pictures.
template <Container kContainer>
std::string slideshowLess64Bytes(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(kContainer, 10);
    clip.fpsNum = 1;
    clip.indexFirst = kContainer == Container::Mp4;
    return less64BytesOf(makeInOrder(dir, "slideshow", clip));
}

// Ten pictures, one a second, with sound, cut in its last picture: a torn write takes a second
// of pictures, and the sound stored after that picture with it. The MP4 file's index first; the
// Matroska file's last picture of fine detail, many times the size of the others, so that the
// torn write also lacks more bytes than twice the largest whole packet, and only its whole
// second of pictures, no more than its last packet, tells it from a cut.
template <Container kContainer>
std::string slideshowCutInItsLastPicture(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(kContainer, 10);
    clip.fpsNum = 1;
    clip.indexFirst = kContainer == Container::Mp4;
    clip.detailedLastPicture = kContainer == Container::Mkv;
    return cutInPicture(makeInOrder(dir, "slideshow", clip), 9, 0.5);
}

// Two seconds at thirty pictures a second and one at ten, cut in its last picture (at 2.9 s):
// a torn write takes a tenth of a second of pictures.
std::string slowTailCutInItsLastPicture(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::Mkv, 3);
    clip.fpsNum = 30;
    clip.slowFps = 10;
    clip.slowAfterSeconds = 2;
    return cutInPicture(makeInOrder(dir, "slow_tail.mkv", clip), 69, 0.5);
}

// 3.5 seconds whose "duration" another writer rounded up to four, less its last 64 bytes:
// its last picture, at 3.48 s, is torn.
std::string flvDurationRoundedUpLess64Bytes(const testsupport::TempDir& dir)
{
    const std::string path = makeInOrder(dir, "rounded.flv", recipeOf(Container::Flv, 3.5));
    EXPECT_TRUE(setFlvMetadata(path, "duration", 4.0));
    return less64BytesOf(path);
}

// Ten seconds at two pictures a second with B-frames, its index first, less its last 64
// bytes: the pictures shown last are not those stored last.
std::string indexFirstWithBFramesLess64Bytes(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::Mp4, 10);
    clip.fpsNum = 2;
    clip.gopFrames = 10;
    clip.indexFirst = true;
    return less64BytesOf(makeSource(dir, "b_frames.mp4", clip));
}

// Four seconds at thirty pictures a second ending in a key picture of fine detail, many times
// the size of the others (as a scene change leaves it), cut half-way through it: the torn write
// takes that picture and the sound stored after it. H.264 and AAC in FLV, as the ffmpeg tool
// writes it; the MP4 file's index first.
template <Container kContainer>
std::string tornInItsLargeLastPicture(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(kContainer, 4);
    clip.fpsNum = 30;
    clip.detailedLastPicture = true;
    clip.indexFirst = kContainer == Container::Mp4;
    if (kContainer == Container::Flv) {
        clip.videoCodec = "libx264";
        clip.audioCodec = "aac";
    }
    return cutInPicture(makeInOrder(dir, "torn", clip), 119, 0.5);
}

// Ten pictures, one a second, with sound going on for 50 ms after the last, whose header states
// 10.5 s, through a pipe: nothing measures it, and the header's length stands. The last picture
// is held for the whole output pictures of the sound after it, not to that length.
std::string pipeOfASlideshowStating10_5s(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::Mkv, 10.05);
    clip.fpsNum = 1;
    const std::string path = makeInOrder(dir, "slideshow.mkv", clip);
    EXPECT_TRUE(setStatedLength(path, 10.5));
    return pipeOf(dir, path);
}

// Ten seconds at thirty pictures a second with B-frames, written in fragments of five seconds
// (a key picture each) as recorders write them.
ClipRecipe fragmentsOf5sAt30()
{
    ClipRecipe clip = recipeOf(Container::Mp4, 10);
    clip.fpsNum = 30;
    clip.fragmented = true;
    clip.gopFrames = 150;
    return clip;
}

// Less its last 40,000 bytes: the sound run of its last fragment and some of its pictures.
std::string fragmentsAt30LessTheirLast40000Bytes(const testsupport::TempDir& dir)
{
    const std::string path = makeSource(dir, "fragments.mp4", fragmentsOf5sAt30());
    cutTo(path, std::filesystem::file_size(path) - 40000);
    return path;
}

// Cut in its last fragment just after a picture whose B-frames are stored after it: that
// picture is whole, the pictures shown before it are lost.
std::string fragmentsCutInsideARunOfBFrames(const testsupport::TempDir& dir)
{
    const std::string path = makeSource(dir, "fragments.mp4", fragmentsOf5sAt30());
    const std::vector<PacketSpan> spans = videoPacketSpans(path);
    for (std::size_t i = 200; i + 1 < spans.size(); ++i)
        if (spans[i + 1].pts < spans[i].pts) {
            cutTo(path, std::uintmax_t(spans[i + 1].pos + spans[i + 1].size / 2));
            return path;
        }
    ADD_FAILURE() << "no picture stored before the pictures it follows";
    return path;
}

// An H.264 stream without a container, whole and cut in half: its pictures are counted.
std::string rawH264(const testsupport::TempDir& dir)
{
    ClipRecipe clip = recipeOf(Container::RawH264, 4);
    clip.audio = false;
    return makeSource(dir, "clip.h264", clip);
}
std::string rawH264CutInHalf(const testsupport::TempDir& dir) { return cutToPart(rawH264(dir), 0.5); }

// A DVD-Video folder of a four-second title whose VOB file lost its second half: its IFO
// states the title's length and the sectors its cells lie in.
std::string dvdTitleCutInHalf(const testsupport::TempDir& dir)
{
    EXPECT_EQ(authorDvd(dir.file("disc"), 4), "");
    EXPECT_TRUE(truncateFile(dir.file("disc/VIDEO_TS/VTS_01_1.VOB"), 0.5));
    return dir.file("disc/VIDEO_TS/VIDEO_TS.IFO");
}

void cutTo30Percent(const std::string& source) { EXPECT_TRUE(truncateFile(source, 0.3)); }

// As editors save: a new file written beside it and renamed over its name.
void savedOverByRename(const std::string& source)
{
    const std::string saved = source + ".new";
    std::ofstream(saved) << "a small new file";
    std::filesystem::rename(saved, source);
}

enum class Ends {
    Complete,
    CutShort,           // error 42
    CutShortAtTheStart, // error 42 before anything is converted or written
};

// The pictures of a complete output: as the ffmpeg libraries decode from the source, within
// two (a recording ends where its writer stopped, its last whole picture perhaps held to
// the end of its sound).
constexpr int kAsDecoded = -1;
// As they decode up to the first shown out of its turn (one whose B-frames, stored after it,
// were cut off).
constexpr int kAsDecodedInTurn = -2;

// How many of the source's pictures, decoded, come first in their turn.
int picturesInTurn(const std::vector<DecodedFrame>& frames)
{
    int inTurn = 0;
    while (inTurn < int(frames.size()) && frameNumber(frames[std::size_t(inTurn)]) == inTurn % 256)
        ++inTurn;
    return inTurn;
}

struct EarlyEndCase {
    const char* name;
    std::string (*source)(const testsupport::TempDir&);
    void (*during)(const std::string& source); // once the output is being written; null: nothing
    double end;                                // ms; 0: the source's end
    Ends ends;
    int frames; // the source's pictures a complete output shows, each once; or kAsDecoded
    // Seconds its sound may end before them (a cut file may lose more sound; a source without
    // sound: its length).
    double soundShortBy;
    int outFps = 25;      // the output's rate: the source's, so that each picture shows once
    int lastPicture = -1; // the source picture the output ends with; -1: the last of `frames`
};

const EarlyEndCase kEarlyEnds[] = {
    {"index_first_less_64_bytes", indexFirstLess64Bytes, nullptr, 0, Ends::Complete, 100, 0.1},
    {"matroska_less_64_bytes", less64Bytes<Container::Mkv>, nullptr, 0, Ends::Complete, kAsDecoded, 0.1},
    {"avi_less_64_bytes", less64Bytes<Container::Avi>, nullptr, 0, Ends::Complete, kAsDecoded, 0.1},
    {"flv_less_64_bytes", less64Bytes<Container::Flv>, nullptr, 0, Ends::Complete, kAsDecoded, 0.1},
    {"wmv_less_64_bytes", less64Bytes<Container::Wmv>, nullptr, 0, Ends::Complete, kAsDecoded, 0.1},
    {"index_first_cut_in_half", cutInHalf<Container::Mp4>, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"matroska_cut_in_half", cutInHalf<Container::Mkv>, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"avi_cut_in_half", cutInHalf<Container::Avi>, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"flv_cut_in_half", cutInHalf<Container::Flv>, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"wmv_cut_in_half", cutInHalf<Container::Wmv>, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"index_first_cut_to_90_percent", indexFirstCutTo90Percent, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"dvd_title_cut_in_half", dvdTitleCutInHalf, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"eight_seconds_of_matroska_cut_in_half", matroskaCutInHalf, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"fragments_of_1s_interrupted", interrupted<Container::Mp4, 1>, nullptr, 0, Ends::Complete, kAsDecoded, 1.1},
    {"fragments_of_5s_interrupted", interrupted<Container::Mp4, 5>, nullptr, 0, Ends::Complete, kAsDecoded, 2.7},
    {"matroska_interrupted", interrupted<Container::Mkv>, nullptr, 0, Ends::Complete, kAsDecoded, 1.1},
    {"avi_interrupted", interrupted<Container::Avi>, nullptr, 0, Ends::Complete, kAsDecoded, 1.1},
    {"flv_interrupted", interrupted<Container::Flv>, nullptr, 0, Ends::Complete, kAsDecoded, 1.1},
    {"transport_stream_interrupted", interrupted<Container::MpegTs>, nullptr, 0, Ends::Complete, kAsDecoded, 1.1},
    {"wmv_interrupted", interrupted<Container::Wmv>, nullptr, 0, Ends::Complete, kAsDecoded, 1.1},
    {"fragmented_cut_in_its_last_fragment", fragmentedCutInItsLastFragment, nullptr, 0, Ends::Complete, 90, 1.1},
    {"range_ending_before_the_cut", indexFirstCutTo90Percent, nullptr, 400, Ends::Complete, 10, 0.1},
    {"matroska_cut_near_its_end", matroskaCutNearItsEnd, nullptr, 0, Ends::CutShortAtTheStart, 0, 0},
    {"matroska_segment_12_bytes_over", matroskaSegment12BytesOver, nullptr, 0, Ends::Complete, 200, 0.1},
    {"matroska_stated_longer_than_its_streams", matroskaStatedLonger, nullptr, 0, Ends::Complete, 50, 0.1},
    {"whole", wholeIndexFirst, nullptr, 0, Ends::Complete, 50, 0.1},
    {"transport_stream_cut_while_converted", fourSecondTransportStream, cutTo30Percent, 0, Ends::CutShort, 0, 0},
    {"saved_over_by_rename_while_converted", fourSecondClip, savedOverByRename, 0, Ends::Complete, 100, 0.1},
    {"named_pipe_of_a_whole_clip", pipeOfAWholeClip, nullptr, 0, Ends::Complete, 50, 0.1},
    {"named_pipe_of_a_clip_cut_in_half", pipeOfAClipCutInHalf, nullptr, 0, Ends::CutShort, 0, 0},
    {"fragments_of_5s_sound_cut_in_the_last", fragmentsOf5sSoundCutInTheLast, nullptr, 0, Ends::Complete, kAsDecoded,
     2.6},
    {"flv_zero_filled_from_its_middle", zeroFilledFromItsMiddle<Container::Flv>, nullptr, 0, Ends::CutShortAtTheStart,
     0, 0},
    {"matroska_zero_filled_from_its_middle", zeroFilledFromItsMiddle<Container::Mkv>, nullptr, 0,
     Ends::CutShortAtTheStart, 0, 0},
    {"index_first_zero_filled_from_its_middle", indexFirstZeroFilledFromItsMiddle, nullptr, 0, Ends::CutShort, 0, 0},
    {"avi_written_to_a_pipe_interrupted", aviWrittenToAPipeInterrupted, nullptr, 0, Ends::Complete, 116, 0.1},
    {"flv_stating_no_length_cut_in_half", flvStatingNoLengthCutInHalf, nullptr, 0, Ends::Complete, kAsDecoded, 0.1},
    {"sound_past_the_picture_mp4", soundPastThePicture<Container::Mp4>, nullptr, 0, Ends::Complete, 50, 0.1},
    {"sound_past_the_picture_matroska", soundPastThePicture<Container::Mkv>, nullptr, 0, Ends::Complete, 50, 0.1},
    {"sound_past_the_picture_matroska_written_to_a_pipe", soundPastThePicture<Container::Mkv, true>, nullptr, 0,
     Ends::Complete, 50, 0.1},
    {"sound_past_the_picture_flv", soundPastThePicture<Container::Flv>, nullptr, 0, Ends::Complete, 50, 0.1},
    {"sound_past_the_picture_avi", soundPastThePicture<Container::Avi>, nullptr, 0, Ends::Complete, 50, 0.1},
    {"sound_past_the_picture_transport_stream", soundPastThePicture<Container::MpegTs>, nullptr, 0, Ends::Complete, 50,
     0.1},
    {"flv_starting_late_stating_100_bytes_more", flvStartingLateStating100BytesMore, nullptr, 0, Ends::Complete,
     kAsDecoded, 0.1, 2},
    {"named_pipe_of_an_flv_starting_late", pipeOfAnFlvStartingLate, nullptr, 0, Ends::Complete, 20, 10, 2},
    {"flv_starting_late_less_64_bytes", flvStartingLateLess64Bytes, nullptr, 0, Ends::Complete, kAsDecoded, 0.6, 2},
    {"slideshow_mp4_less_64_bytes", slideshowLess64Bytes<Container::Mp4>, nullptr, 0, Ends::Complete, kAsDecoded, 0.1,
     1},
    {"slideshow_matroska_less_64_bytes", slideshowLess64Bytes<Container::Mkv>, nullptr, 0, Ends::Complete, kAsDecoded,
     0.1, 1},
    {"slideshow_flv_less_64_bytes", slideshowLess64Bytes<Container::Flv>, nullptr, 0, Ends::Complete, kAsDecoded, 0.1,
     1},
    {"slideshow_mp4_cut_in_its_last_picture", slideshowCutInItsLastPicture<Container::Mp4>, nullptr, 0, Ends::Complete,
     9, 1.1, 1},
    {"slow_tail_cut_in_its_last_picture", slowTailCutInItsLastPicture, nullptr, 0, Ends::Complete, 29, 0.1, 10, 68},
    {"flv_duration_rounded_up_less_64_bytes", flvDurationRoundedUpLess64Bytes, nullptr, 0, Ends::Complete, 87, 0.1},
    {"index_first_with_b_frames_less_64_bytes", indexFirstWithBFramesLess64Bytes, nullptr, 0, Ends::Complete,
     kAsDecoded, 0.6, 2},
    {"index_first_torn_in_its_large_last_picture", tornInItsLargeLastPicture<Container::Mp4>, nullptr, 0,
     Ends::Complete, 119, 0.1, 30},
    {"flv_torn_in_its_large_last_picture", tornInItsLargeLastPicture<Container::Flv>, nullptr, 0, Ends::Complete, 119,
     0.1, 30},
    {"matroska_torn_in_its_large_last_picture", tornInItsLargeLastPicture<Container::Mkv>, nullptr, 0, Ends::Complete,
     119, 0.1, 30},
    {"fragments_at_30_less_their_last_40000_bytes", fragmentsAt30LessTheirLast40000Bytes, nullptr, 0, Ends::Complete,
     kAsDecoded, 5.1, 30},
    {"fragments_cut_inside_a_run_of_b_frames", fragmentsCutInsideARunOfBFrames, nullptr, 0, Ends::Complete,
     kAsDecodedInTurn, 5.1, 30},
    {"slideshow_matroska_torn_in_its_large_last_picture", slideshowCutInItsLastPicture<Container::Mkv>, nullptr, 0,
     Ends::Complete, 9, 1.1, 1},
    {"named_pipe_of_a_slideshow_stating_10_5s", pipeOfASlideshowStating10_5s, nullptr, 0, Ends::Complete, 251, 0.1, 25,
     9},
    {"raw_h264", rawH264, nullptr, 0, Ends::Complete, 100, 4, 25},
    {"raw_h264_cut_in_half", rawH264CutInHalf, nullptr, 0, Ends::Complete, kAsDecoded, 4, 25},
};

class ConverterEarlyEnd : public testing::TestWithParam<EarlyEndCase> {};

// A source that lacks more of what it states than a torn last write (the last packet of each
// stream, in time and in bytes) is cut short: error 42 before anything is converted, and the
// destination as it was. One whose pictures end before the length it showed (zeros where the
// rest was to come, a cut nothing told of) is cut short when its data ends. Any other shows the
// length of its pictures and converts exactly that, to its last whole picture and the sound
// with it, whatever its header planned, rounded or overstated. A source that shrinks while it
// is read is cut short; one saved over by another file taking its name is read to its end.
TEST_P(ConverterEarlyEnd, EndsWithTheLastWholePictureAndItsSound)
{
    const EarlyEndCase& e = GetParam();
    testsupport::TempDir dir;
    const std::string source = e.source(dir);
    const std::string destination = dir.write("out.flv", "the old output");
    TCKZMSimpleConverter converter(nullptr);
    KZMComPtr<IKZMVideoFormat> video;
    KZMComPtr<IKZMAudioFormat> audio;
    // The length the window shows, as it opens the source before the conversion does.
    const bool shown = std::filesystem::is_regular_file(source) && e.ends == Ends::Complete && e.end == 0;
    const double shownMs = shown ? openedLengthMs(source) : 0;
    if (e.during) {
        configureSlow(converter, source, destination, video, audio);
    } else {
        video = convtest::videoFormat(kFlv, kSorenson, 160, 120, e.outFps, 800000);
        audio = convtest::audioFormat(kFlv, kPcm, 22050, 1);
        convtest::configure(converter, source, destination, video.get(), audio.get());
    }
    converter.set_SourceFileEndTime(e.end);
    const convtest::Events events =
        convtest::runConversion(converter, e.during ? [&] { e.during(source); } : std::function<void()>{});
    ASSERT_TRUE(events.stopped);
    if (e.ends != Ends::Complete) {
        EXPECT_EQ(events.errors, std::vector<std::int32_t>{42});
        EXPECT_TRUE(testsupport::readFile(destination) == "the old output") << "the old output was replaced";
        EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
        if (e.ends == Ends::CutShortAtTheStart) {
            EXPECT_TRUE(events.progress.empty()) << events.progress.back();
            EXPECT_EQ(events.fileSaves, 0);
        }
        return;
    }
    EXPECT_TRUE(events.errors.empty());
    ASSERT_FALSE(events.progress.empty());
    EXPECT_EQ(events.progress.back(), 10000);
    const std::vector<DecodedFrame> frames = decodeVideo(destination);
    ASSERT_FALSE(frames.empty());
    const int held = e.frames == kAsDecoded         ? int(decodeVideo(source).size())
                     : e.frames == kAsDecodedInTurn ? picturesInTurn(decodeVideo(source))
                                                    : e.frames;
    if (e.frames == kAsDecoded || e.frames == kAsDecodedInTurn) {
        EXPECT_GE(int(frames.size()), held);
        EXPECT_LE(int(frames.size()), held + 2);
    } else {
        ASSERT_EQ(int(frames.size()), e.frames);
    }
    // Each source picture is shown once, the last whole one too.
    EXPECT_EQ(frameNumber(frames.back()), (e.lastPicture >= 0 ? e.lastPicture : held - 1) % 256);
    const double seconds = double(frames.size()) / e.outFps;
    // The length shown is the length delivered.
    if (shown)
        EXPECT_NEAR(shownMs, seconds * 1000.0, 500.0 / e.outFps + 1);
    EXPECT_NEAR(probeMedia(destination).duration, seconds, 0.1);
    const double sound = decodeAudio(destination).seconds();
    EXPECT_LE(sound, seconds + 0.1);
    EXPECT_GE(sound, seconds - e.soundShortBy);
}

INSTANTIATE_TEST_SUITE_P(Sources, ConverterEarlyEnd, testing::ValuesIn(kEarlyEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// Sound without pictures, in packets of a second, less its last 64 bytes: the torn write takes
// a whole second of sound, which is no cut. The length shown is the sound delivered: its whole
// packets (the ffmpeg libraries also decode what the torn one holds).
TEST(Converter, ASoundOnlyFlvInPacketsOfASecondLessItsLast64BytesConvertsItsWholePackets)
{
    testsupport::TempDir dir;
    ClipRecipe clip = recipeOf(Container::Flv, 8);
    clip.video = false;
    clip.audioCodec = "pcm_s16le";
    clip.soundPacketSeconds = 1;
    const std::string source = less64BytesOf(makeSource(dir, "sound.flv", clip));
    std::unique_ptr<kzm::MediaReader> reader;
    ASSERT_EQ(kzm::MediaReader::open(source, nullptr, nullptr, reader, kzm::kOpenSoundOnly), S_OK);
    const double shownSeconds = reader->audioTracks().at(0).durationMs / 1000.0;
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kPcm, 22050, 1);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    const convtest::Events events = convtest::runConversion(converter);
    ASSERT_TRUE(events.stopped);
    EXPECT_TRUE(events.errors.empty());
    ASSERT_FALSE(events.progress.empty());
    EXPECT_EQ(events.progress.back(), 10000);
    const double delivered = decodeAudio(dir.file("out.flv")).seconds();
    EXPECT_NEAR(delivered, 7.0, 0.05);
    EXPECT_NEAR(shownSeconds, delivered, 0.05);
}

// Sound without pictures in two tracks of six seconds and of another length, or starting later:
// each track shows and converts its own length, from its own start. One choice of the stream a
// length is of serves the window, the measure and the conversion's end.
struct SoundTrackCase {
    const char* name;
    Container container;
    const char* extension;
    double secondSeconds; // the second track's length
    double secondDelay;   // how late it starts
    int track;            // the track converted
};

const SoundTrackCase kSoundTracks[] = {
    {"matroska_the_shorter_of_two", Container::Mkv, "mka", 7, 0, 0},
    {"matroska_the_longer_of_two", Container::Mkv, "mka", 7, 0, 1},
    {"matroska_the_first_of_two_the_second_starting_late", Container::Mkv, "mka", 6, 0.8, 0},
    {"matroska_the_second_starting_late", Container::Mkv, "mka", 6, 0.8, 1},
    {"m4a_the_shorter_of_two", Container::M4a, "m4a", 7, 0, 0},
    {"m4a_the_second_starting_late", Container::M4a, "m4a", 6, 0.8, 1},
};

class ConverterSoundTracks : public testing::TestWithParam<SoundTrackCase> {};

TEST_P(ConverterSoundTracks, EachConvertsTheLengthTheWindowShowsForIt)
{
    const SoundTrackCase& t = GetParam();
    testsupport::TempDir dir;
    ClipRecipe clip = recipeOf(t.container, 6);
    clip.video = false;
    clip.audioTracks = 2;
    clip.furtherTrackSeconds = t.secondSeconds;
    clip.furtherTrackDelaySeconds = t.secondDelay;
    const std::string source = makeSource(dir, std::string("sound.") + t.extension, clip);
    std::unique_ptr<kzm::MediaReader> reader;
    ASSERT_EQ(kzm::MediaReader::open(source, nullptr, nullptr, reader, kzm::kOpenSoundOnly), S_OK);
    ASSERT_EQ(reader->audioTracks().size(), 2u);
    const double shownSeconds = reader->audioTracks()[std::size_t(t.track)].durationMs / 1000.0;
    // (Within two of the second track's packets of 46 ms: its coder pads its last one.)
    EXPECT_NEAR(shownSeconds, t.track == 0 ? 6.0 : t.secondSeconds, 0.1);
    auto audio = convtest::audioFormat(kFlv, kPcm, 22050, 1);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), nullptr, audio.get());
    converter.set_SourceFileAudioStream(t.track);
    const convtest::Events events = convtest::runConversion(converter);
    ASSERT_TRUE(events.stopped);
    EXPECT_TRUE(events.errors.empty());
    ASSERT_FALSE(events.progress.empty());
    EXPECT_EQ(events.progress.back(), 10000);
    EXPECT_NEAR(decodeAudio(dir.file("out.flv")).seconds(), shownSeconds, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Tracks, ConverterSoundTracks, testing::ValuesIn(kSoundTracks),
                         [](const auto& info) { return std::string(info.param.name); });

// A source whose end the converter must read itself (no window measured it): a clip whose
// bytes after it are zeros, far more of them than a test could read through, stopped at once.
// The stop ends the reading, and the conversion ends stopped with nothing written.
TEST(Converter, AStopEndsTheReadingOfTheSourcesEnd)
{
    testsupport::TempDir dir;
    const std::string source = makeInOrder(dir, "reserved.mkv", recipeOf(Container::Mkv, 2));
    std::filesystem::resize_file(source, std::uintmax_t(256) << 30); // zeros, as a hole in the file
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    const convtest::Events events = convtest::runStoppedAtOnce(converter);
    ASSERT_TRUE(events.stopped) << "the reading went on after the stop";
    EXPECT_TRUE(events.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.flv")));
}

TEST(Converter, CorruptPacketsAreSkipped)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir);
    for (double at : {0.3, 0.5, 0.7})
        ASSERT_TRUE(corruptBytes(source, at, 200, unsigned(at * 10)));
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, dir.file("out.flv"), video.get(), audio.get());
    const Converted out = convert(converter);
    EXPECT_TRUE(out.events.errors.empty());
    EXPECT_EQ(out.frames.size(), 50u);
}

} // namespace

// A source is a local file: a web address given as the source is refused without a connection.
TEST(Converter, AWebAddressAsSourceReachesNoServer)
{
    testsupport::TempDir dir;
    testsupport::LoopbackListener server;
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    auto audio = convtest::audioFormat(kFlv, kMp3);
    TCKZMSimpleConverter converter(nullptr);
    const std::string address = "http://127.0.0.1:" + std::to_string(server.port()) + "/clip.mp4";
    convtest::configure(converter, address, dir.file("out.flv"), video.get(), audio.get());
    const convtest::Events events = convtest::runConversion(converter);
    EXPECT_FALSE(events.errors.empty());
    EXPECT_EQ(server.connections(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.flv")));
}
