// The converter's destination: written beside it and put in its place only when complete, so
// that a failure never costs the file that was there; what a stop leaves.
#include "platform/engine/CodecCatalogue.h"
#include "tests/platform/engine/ConverterHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace testmedia;
using namespace convtest;

namespace {

const std::string kOldFile = "the file that was at the destination before";

std::string makeSourceLasting(const testsupport::TempDir& dir, double seconds)
{
    ClipRecipe clip;
    clip.seconds = seconds;
    const std::string path = dir.file("source.mp4");
    EXPECT_EQ(makeClip(path, clip), "");
    return path;
}

struct OutputKind {
    const char* name;
    std::int32_t fileType;
    int video, audio; // catalogue positions
};

const OutputKind kKinds[] = {{"out.flv", kFlv, kSorenson, kMp3}, {"out.swf", kSwf, kSorenson, kMp3}};

TEST(ConverterDestination, AStopRightAfterStartLeavesNoFileAndTheOldOneAsItWas)
{
    testsupport::TempDir dir;
    const std::string source = makeSourceLasting(dir, 2.0);
    for (const OutputKind& kind : kKinds)
        for (bool existed : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (existed ? " over an old file" : ""));
            const std::string destination = dir.file(kind.name);
            std::filesystem::remove(destination);
            if (existed)
                dir.write(kind.name, kOldFile);
            auto video = convtest::videoFormat(kind.fileType, kind.video, 160, 120, 25);
            auto audio = convtest::audioFormat(kind.fileType, kind.audio);
            TCKZMSimpleConverter converter(nullptr);
            convtest::configure(converter, source, destination, video.get(), audio.get(), kind.fileType);
            const convtest::Events events = convtest::runStoppedAtOnce(converter);
            ASSERT_TRUE(events.stopped);
            EXPECT_TRUE(events.errors.empty());
            if (existed) {
                EXPECT_EQ(testsupport::readFile(destination), kOldFile);
            } else {
                EXPECT_FALSE(std::filesystem::exists(destination));
            }
            EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
        }
}

// Stopped once the first pictures are converted: the file plays, and its sound ends with its
// last picture.
TEST(ConverterDestination, AStopMidWayLeavesAFileThatPlaysWithSoundEndingAtItsLastPicture)
{
    testsupport::TempDir dir;
    const std::string source = makeSourceLasting(dir, 4.0);
    // Each way the encoders are set up: H.264 up to 720p with the threads and look-ahead it
    // chooses itself, called from the converter's thread; H.264 above 720p on the frame
    // threads and look-ahead threads set for the processors, fed by an encoding thread of its
    // own; Sorenson H.263, which works on one thread, on an encoding thread of its own.
    const struct {
        OutputKind kind;
        int width, height;
        double tolerance;   // seconds: PCM keeps every sample, MP3 adds its start delay and pads its last frame
        bool tellsDuration; // a Flash movie tells no duration (readers guess it from its size)
    } cases[] = {{{"out.flv", kFlv, kH264, kPcm}, 1280, 720, 0.001, true},
                 {{"out.flv", kFlv, kH264, kPcm}, 1312, 738, 0.001, true},
                 {{"out.swf", kSwf, kSorenson, kMp3}, 1280, 720, 0.06, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string destination = dir.file(c.kind.name);
        // Decoding on several threads holds pictures back while the sound goes on; upscaling
        // is slow enough to stop mid-way.
        auto video = convtest::videoFormat(c.kind.fileType, c.kind.video, c.width, c.height, 25, 4000000);
        auto audio = convtest::audioFormat(c.kind.fileType, c.kind.audio, 22050, 1);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, destination, video.get(), audio.get(), c.kind.fileType);
        const convtest::Events events = convtest::runConversion(converter, {}, [&](std::int32_t progress) {
            if (progress >= 1500)
                converter.Stop();
        });
        ASSERT_TRUE(events.stopped);
        EXPECT_TRUE(events.errors.empty());
        const auto frames = decodeVideo(destination);
        ASSERT_GT(frames.size(), 0u);
        ASSERT_LT(frames.size(), 100u) << "stopped mid-way";
        const double pictureSeconds = double(frames.size()) / 25.0;
        const MediaInfo info = probeMedia(destination);
        ASSERT_TRUE(info.opened);
        EXPECT_TRUE(info.hasVideo);
        if (c.tellsDuration) {
            EXPECT_NEAR(info.duration, pictureSeconds, 0.1);
        }
        const DecodedAudio sound = decodeAudio(destination);
        EXPECT_NEAR(sound.seconds(), pictureSeconds, 0.04 + c.tolerance);
        EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
    }
}

TEST(ConverterDestination, AFinishedConversionReplacesTheOldFile)
{
    testsupport::TempDir dir;
    const std::string source = makeSourceLasting(dir, 1.0);
    const std::string destination = dir.write("out.flv", kOldFile);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, destination, video.get(), nullptr);
    const convtest::Events events = convtest::runConversion(converter);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(decodeVideo(destination).size(), 25u);
    EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
}

// Writes beyond `bytes` fail in this process, as on a full disk, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

TEST(ConverterDestination, AFailedConversionKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const std::string source = makeSourceLasting(dir, 4.0);
    const std::string destination = dir.write("out.flv", kOldFile);

    {
        SCOPED_TRACE("the disk fills up");
        auto video = convtest::videoFormat(kFlv, kSorenson, 320, 240, 25, 2000000);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, destination, video.get(), nullptr);
        convtest::Events events;
        {
            const FileSizeLimit full(64 * 1024);
            events = convtest::runConversion(converter);
        }
        EXPECT_EQ(events.errors, std::vector<std::int32_t>{41});
        EXPECT_EQ(testsupport::readFile(destination), kOldFile);
        EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
    }
    {
        SCOPED_TRACE("the source is cut short");
        auto video = convtest::videoFormat(kFlv, kH264, 1280, 720, 25, 4000000);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, destination, video.get(), nullptr);
        converter.set_OneThread(true);
        const convtest::Events events = convtest::runConversion(converter, [&] { truncateFile(source, 0.3); });
        EXPECT_EQ(events.errors, std::vector<std::int32_t>{42});
        EXPECT_EQ(testsupport::readFile(destination), kOldFile);
        EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
    }
    {
        // Its index lies ahead of its data and survives the cut, promising the four seconds
        // that are gone.
        SCOPED_TRACE("the source was cut short before");
        ClipRecipe clip;
        clip.seconds = 8.0;
        clip.indexFirst = true;
        const std::string cut = dir.file("cut.mp4");
        ASSERT_EQ(makeClip(cut, clip), "");
        ASSERT_TRUE(truncateFile(cut, 0.5));
        auto video = convtest::videoFormat(kFlv, kSorenson, 320, 240, 25);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, cut, destination, video.get(), nullptr);
        const convtest::Events events = convtest::runConversion(converter);
        EXPECT_EQ(events.errors, std::vector<std::int32_t>{42});
        EXPECT_EQ(testsupport::readFile(destination), kOldFile);
        EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
    }
}

} // namespace
