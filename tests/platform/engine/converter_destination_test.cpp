// The converter's destination: written beside it and put in its place only when complete, so
// that a failure never costs the file that was there.
#include "platform/engine/CodecCatalogue.h"
#include "tests/platform/engine/converter_harness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace testmedia;

namespace {

constexpr std::int32_t kFlv = kzm::kFileTypeFlv;
// Catalogue positions: video 0 Sorenson, 1 H.264.
constexpr int kSorenson = 0;
constexpr int kH264 = 1;

// Text written into the destination before each conversion; comparing the destination with it
// afterwards shows whether the old file was replaced or left untouched.
const std::string kOldFile = "the file that was at the destination before";

// Writes a clip of the given length as source.mp4 and returns its path; makeClip reports failure
// as a non-empty message, and EXPECT is used because gtest's ASSERT macros need a void function.
std::string makeSource(const testsupport::TempDir& dir, double seconds)
{
    ClipRecipe clip;
    clip.seconds = seconds;
    const std::string path = dir.file("source.mp4");
    EXPECT_EQ(makeClip(path, clip), "");
    return path;
}

TEST(ConverterDestination, AFinishedConversionReplacesTheOldFile)
{
    testsupport::TempDir dir;
    const std::string source = makeSource(dir, 1.0);
    const std::string destination = dir.write("out.flv", kOldFile);
    auto video = convtest::videoFormat(kFlv, kSorenson, 160, 120, 25);
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, destination, video.get(), nullptr);
    const convtest::Events events = convtest::runConversion(converter);
    EXPECT_TRUE(events.errors.empty());
    // A one-second source at 25 frames per second must decode to exactly 25 frames, so the old
    // text has given way to a whole new file, and no temporary file may be left in the directory.
    EXPECT_EQ(decodeVideo(destination).size(), 25u);
    EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
}

// Writes beyond `bytes` fail in this process, as on a full disk, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        // The current limits are saved first so the destructor can restore them; only the soft
        // limit is lowered, which needs no privilege and leaves the hard limit as it was.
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
    // A four-second source is used so that the conversion's output has to pass the 64 KiB limit
    // set below.
    const std::string source = makeSource(dir, 4.0);
    const std::string destination = dir.write("out.flv", kOldFile);

    {
        SCOPED_TRACE("the disk fills up");
        auto video = convtest::videoFormat(kFlv, kSorenson, 320, 240, 25, 2000000);
        TCKZMSimpleConverter converter(nullptr);
        convtest::configure(converter, source, destination, video.get(), nullptr);
        convtest::Events events;
        {
            // The limit, 64 * 1024 = 65536 bytes, holds only for the run; leaving this block
            // restores it before the checks read the destination and list the directory.
            const FileSizeLimit full(64 * 1024);
            events = convtest::runConversion(converter);
        }
        // Exactly one error event is expected, with code 41 for this failure, and the old text
        // must still be at the destination.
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
        // The callback given to runConversion cuts the source short with truncateFile, so this run
        // must end in the single error 42 rather than 41, and again the old file must remain with
        // no temporary file beside it.
        const convtest::Events events = convtest::runConversion(converter, [&] { truncateFile(source, 0.3); });
        EXPECT_EQ(events.errors, std::vector<std::int32_t>{42});
        EXPECT_EQ(testsupport::readFile(destination), kOldFile);
        EXPECT_TRUE(convtest::temporaryFilesIn(dir.path()).empty());
    }
}

} // namespace
