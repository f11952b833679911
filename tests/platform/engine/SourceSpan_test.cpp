// Where a source's media ends is measured once for a file: the converter takes the figure the
// window's reader took, without reading the file again, while the file is unchanged.
#include "platform/engine/private/SourceSpan.h"
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using kzm::transcode::SourceSpan;

struct Measured {
    std::optional<SourceSpan> span;
    int reports = 0; // progress reports of the reading: none when nothing was read
};

// Opens `path` as the reader does and measures it; `cancel` answers the first report.
Measured measure(const std::string& path, bool cancel = false)
{
    Measured measured;
    AVFormatContext* context = nullptr;
    if (kzm::transcode::openLocalInput(&context, path, nullptr) < 0)
        return measured;
    if (avformat_find_stream_info(context, nullptr) >= 0)
        measured.span = kzm::transcode::measureSpan(context, path, [&](double) {
            ++measured.reports;
            return cancel;
        });
    avformat_close_input(&context);
    return measured;
}

// A Matroska recording whose writer stopped after `seconds` of the sixty it planned: its end
// is found only by reading it.
std::string recording(const testsupport::TempDir& dir, double seconds)
{
    testmedia::ClipRecipe clip;
    clip.container = testmedia::Container::Mkv;
    clip.seconds = 60;
    clip.stoppedAfterSeconds = seconds;
    const std::string path = dir.file("recording.mkv");
    std::filesystem::remove(path);
    EXPECT_EQ(testmedia::makeClip(path, clip), "");
    return path;
}

TEST(SourceSpan, AFileIsReadOnceWhileItIsUnchanged)
{
    testsupport::TempDir dir;
    const std::string path = recording(dir, 2.5);
    const Measured first = measure(path);
    ASSERT_TRUE(first.span);
    EXPECT_GT(first.reports, 0);
    EXPECT_LT(first.span->endOf(0) - first.span->of(0).start, 2.6) << "not the sixty seconds planned";

    const Measured again = measure(path);
    ASSERT_TRUE(again.span);
    EXPECT_EQ(again.reports, 0) << "the kept measure is taken";
    EXPECT_EQ(again.span->endOf(0), first.span->endOf(0));

    // The recording written anew, longer: measured anew.
    const Measured changed = measure(recording(dir, 3.5));
    ASSERT_TRUE(changed.span);
    EXPECT_GT(changed.reports, 0);
    EXPECT_GT(changed.span->endOf(0), first.span->endOf(0) + 0.5);
}

// A byte of the file at `fraction` of its size changed in place: the same file, the same size.
void changeAByteAt(const std::string& path, double fraction)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    const auto at = std::streamoff(double(std::filesystem::file_size(path)) * fraction);
    file.seekg(at);
    const char byte = char(file.get() ^ 0x5A);
    file.seekp(at);
    file.put(byte);
}

// A file rewritten in place at its size is measured anew, told by its first bytes where the
// change leaves its time as it was (written twice within the clock's resolution), and by its
// time where the change lies beyond its first bytes.
struct RewriteCase {
    const char* name;
    double changedAt; // the part of the file where a byte changes
    bool timeMovedOn; // its modification time moved on, else set back as it was
};

const RewriteCase kRewrites[] = {
    {"its_first_bytes_at_the_same_time", 0.2, false},
    {"its_last_bytes_at_another_time", 0.9, true},
};

class RewrittenInPlace : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewrittenInPlace, IsMeasuredAnew)
{
    testsupport::TempDir dir;
    testmedia::ClipRecipe clip;
    clip.container = testmedia::Container::Mkv;
    clip.width = 320;
    clip.height = 240;
    clip.seconds = 8;
    const std::string path = dir.file("clip.mkv");
    ASSERT_EQ(testmedia::makeClip(path, clip), "");
    ASSERT_GT(std::filesystem::file_size(path), 2u * 64 * 1024) << "its first bytes are not all of it";
    ASSERT_GT(measure(path).reports, 0);
    const auto written = std::filesystem::last_write_time(path);
    changeAByteAt(path, GetParam().changedAt);
    std::filesystem::last_write_time(path, GetParam().timeMovedOn ? written + std::chrono::seconds(1) : written);
    const Measured again = measure(path);
    ASSERT_TRUE(again.span);
    EXPECT_GT(again.reports, 0) << "the measure of the file as it was is taken";
}

INSTANTIATE_TEST_SUITE_P(Changes, RewrittenInPlace, testing::ValuesIn(kRewrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceSpan, ACancelledMeasureIsNotKept)
{
    testsupport::TempDir dir;
    const std::string path = recording(dir, 2.5);
    EXPECT_FALSE(measure(path, true).span);
    const Measured after = measure(path);
    ASSERT_TRUE(after.span);
    EXPECT_GT(after.reports, 0) << "read again, to its end";
    EXPECT_LT(after.span->endOf(0) - after.span->of(0).start, 2.6);
}

} // namespace
