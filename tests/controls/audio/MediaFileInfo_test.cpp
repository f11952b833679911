/*
 * Tests the KZMMediaFileInfo helpers and the TKZMMediaFileInfo class. The helpers cover duration
 * text, splitting a .cda path into a drive and a track number, and choosing audio tracks on a
 * FakeDrive. They also cover polling a busy drive, track length and sectors, and stopping the
 * detector thread. The MediaFileInfo fixture builds one temp directory once per suite, with a 1.5
 * s tagged MP3 and a CD image; all TEST_F cases share it until TearDownTestSuite drops it.
 * Progress reports must arrive on the thread that owns the object, and a callback can cancel an
 * open.
 */
#include "controls/audio/MediaFileInfo.h"
#include "controls/audio/TrackDetector.h"
#include "tests/controls/audio/FakeDrive.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/AudioFixtures.h"
#include "tests/support/media/NullSound.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using audiotest::FakeDrive;
namespace info = KZMMediaFileInfo;

TEST(MediaFileInfoHelpers, DurationsAsText)
{
    // For example, 3725000 ms is 1 h 2 min 5 s, giving "1:02:05". 65999 ms gives "1:05" and 59999
    // gives "0:59", so part seconds are cut off rather than rounded. The hour field appears only
    // from 3600000 ms on.
    const std::pair<double, const char*> cases[] = {
        {3725000, "1:02:05"}, {65999, "1:05"}, {3600000, "1:00:00"}, {0, "0:00"}, {59999, "0:59"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(info::DurationToString(ms), text) << ms;
}

TEST(MediaFileInfoHelpers, CdaPathsNameADriveAndATrack)
{
    // ok says whether GetTrack must accept the path; drive and number are compared only when it
    // does.
    struct Case {
        const char* path;
        bool ok;
        const char* drive;
        int number;
    } cases[] = {
        {"/dev/sr0/Track12.cda", true, "/dev/sr0", 12},
        {"/dev/sr0/TRACK07.CDA", true, "/dev/sr0", 7},
        {"/home/me/disc.cue/Track02.cda", true, "/home/me/disc.cue", 2},
        {"/dev/sr0/Pi\xC3\xA8"
         "ce 05.cda",
         true, "/dev/sr0", 5},
        {"/dev/sr0/Track00.cda", true, "/dev/sr0", 0},
        {"/dev/sr0/Track.cda", false, "", 0},
        {"Track05.cda", false, "", 0},
        {"/dev/sr0/Track05.wav", false, "", 0},
        {"/dev/sr0/Track12345678901234567890.cda", false, "", 0},
    };
    // The accepted cases show that the extension and name match in any case, and the drive part
    // may be any directory, even a .cue file path. They also show that only the digits before
    // ".cda" count ("Pi\xC3\xA8ce 05" gives 5), and that track 0 is allowed. A name without
    // digits, a bare file name, another extension and a digit run too long for an int are all
    // refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string drive;
        // Starts at -2 so a passing case proves GetTrack wrote the number.
        int number = -2;
        EXPECT_EQ(info::GetTrack(c.path, drive, number), c.ok);
        if (c.ok) {
            EXPECT_EQ(drive, c.drive);
            EXPECT_EQ(number, c.number);
        }
    }
}

TEST(MediaFileInfoHelpers, AudioTracksAreCountedAcrossSessions)
{
    // Only the 'A' entries count as audio tracks. Tracks 1 and 2 are the first session's two A
    // entries and the D is skipped, so track 3 lands on session 1, track 0.
    auto drive = kzm::make<FakeDrive>("/dev/sr0", std::vector<std::string>{"AAD", "A"});
    ASSERT_TRUE(info::SetTrack(drive.get(), "/dev/sr0", 3));
    EXPECT_EQ(drive->session(), 1);
    EXPECT_EQ(drive->track(), 0);
    // The drive name matches without regard to case, and track 2 is index 1 of the first session.
    EXPECT_TRUE(info::SetTrack(drive.get(), "/DEV/SR0", 2));
    EXPECT_EQ(drive->index(), 1);
    // Track 4 fails because there are only three audio tracks; a different drive, track 0 and a
    // null drive fail too.
    EXPECT_FALSE(info::SetTrack(drive.get(), "/dev/sr0", 4));
    EXPECT_FALSE(info::SetTrack(drive.get(), "/dev/sr1", 1));
    EXPECT_FALSE(info::SetTrack(drive.get(), "/dev/sr0", 0));
    EXPECT_FALSE(info::SetTrack(nullptr, "/dev/sr0", 1));
}

TEST(MediaFileInfoHelpers, ABusyDriveIsGivenUpAfterTwentyThousandPolls)
{
    auto drive = kzm::make<FakeDrive>("/dev/sr0", std::vector<std::string>{"A"});
    int sleeps = 0;
    // The sleep hook is replaced to count waits; each wait must ask for 1 ms.
    info::SetDriveWaitSleep([&](unsigned ms) {
        EXPECT_EQ(ms, 1u);
        ++sleeps;
    });
    drive->busyPolls = 1000000;
    drive->Refresh();
    // With the drive busy for 1000000 polls, the wait gives up after exactly 20000 polls, sleeping
    // once per poll.
    EXPECT_FALSE(info::CoreDWWait(drive.get()));
    EXPECT_EQ(drive->polls, 20000);
    EXPECT_EQ(sleeps, 20000);
    // SetTrack waits on the drive the same way, so it fails while busy. After the counter is
    // reset, the drive is busy for only 3 polls and SetTrack succeeds.
    EXPECT_FALSE(info::SetTrack(drive.get(), "/dev/sr0", 1));
    drive->busyPolls = 3;
    drive->polls = 0;
    EXPECT_TRUE(info::SetTrack(drive.get(), "/dev/sr0", 1));
    // The hook is global, so it is reset to an empty function to keep the counter out of later
    // tests.
    info::SetDriveWaitSleep({});
}

TEST(MediaFileInfoHelpers, TrackDurationsAndSectors)
{
    auto drive = kzm::make<FakeDrive>("/dev/sr0", std::vector<std::string>{"A"});
    ASSERT_TRUE(info::SetTrack(drive.get(), "/dev/sr0", 1));
    // The fake track is 100 sectors of 2352 bytes. At 176.4 bytes per ms (44100 Hz x 2 channels x
    // 2 bytes), that is about 1333.3 ms. 1000 ms maps to 75 sectors. A null drive gives 0 for
    // both.
    EXPECT_NEAR(info::GetTrackDuration(drive.get()), 100 * 2352 / 176.4, 1e-6);
    EXPECT_NEAR(double(info::GetSectorNummber(drive.get(), 1000.0)), 75.0, 1e-9);
    EXPECT_EQ(info::GetTrackDuration(nullptr), 0.0);
    EXPECT_EQ(double(info::GetSectorNummber(nullptr, 1000.0)), 0.0);
}

TEST(MediaFileInfoHelpers, TheDetectorStopsBetweenDriveSteps)
{
    auto drive = kzm::make<FakeDrive>("/dev/sr0", std::vector<std::string>{"A"});
    // The long search keeps the detector working long enough for Terminate to arrive in the middle
    // of it.
    drive->driveCount = 100000; // a long search
    drive->busyPolls = 1;
    TTrackDetectorThread detector(true, 1, "/dev/none", drive.get());
    detector.Start();
    // The test spins until the thread has made ten drive calls, so Terminate lands while it is
    // searching.
    while (drive->calls < 10)
        std::this_thread::yield();
    detector.Terminate();
    detector.WaitFor();
    EXPECT_FALSE(detector.Result());
    // Far fewer than 100000 calls shows the thread checks for termination between drive steps.
    EXPECT_LT(drive->calls, 100000);
}

class MediaFileInfo : public testing::Test {
protected:
    // Runs once for the whole suite, so every test reads the same files. makeClip must return an
    // empty string for the clip to count as made.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        testmedia::ClipRecipe recipe;
        recipe.container = testmedia::Container::Mp3;
        recipe.video = false;
        recipe.seconds = 1.5;
        // These tags feed the checks below: GetStrParam(4) reads the title, GetStrParam(0) the
        // album and GetLongParam(0) the track.
        recipe.tags = {{"title", "Morning"}, {"album", "Tones"}, {"track", "4"}};
        ASSERT_EQ(testmedia::makeClip(dir_->file("tagged.mp3"), recipe), "");
        image_ = testmedia::makeCdImage(dir_->path());
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::unique_ptr<testsupport::TempDir> dir_;
    static testmedia::CdImage image_;
};
std::unique_ptr<testsupport::TempDir> MediaFileInfo::dir_;
testmedia::CdImage MediaFileInfo::image_;

TEST_F(MediaFileInfo, GivesTheDurationAndTagsOfAFile)
{
    TKZMMediaFileInfo file;
    EXPECT_EQ(file.GetStrParam(4), "");
    EXPECT_EQ(file.GetLongParam(0), 0);
    EXPECT_FALSE(file.GetExtraDataEnabled());
    const std::string path = dir_->file("tagged.mp3");
    ASSERT_TRUE(file.OpenFile(path));
    EXPECT_EQ(file.FileName(), path);
    EXPECT_NEAR(file.Duration(), 1500.0, 60.0);
    EXPECT_TRUE(file.GetExtraDataEnabled());
    EXPECT_EQ(file.GetStrParam(4), "Morning");
    EXPECT_EQ(file.GetStrParam(0), "Tones");
    EXPECT_EQ(file.GetLongParam(0), 4);
    EXPECT_EQ(file.GetStrParam(10), "");
    EXPECT_EQ(file.GetLongParam(2), 0);
    EXPECT_EQ(file.GetPicture(), nullptr);
    // The values written here are read back after a close and reopen, so the setters change the
    // file itself and not just this object.
    EXPECT_TRUE(file.SetStrParam(1, "Quartet"));
    EXPECT_TRUE(file.SetLongParam(1, 2020));
    EXPECT_FALSE(file.SetStrParam(-1, "x"));
    file.CloseFile();
    EXPECT_EQ(file.FileName(), "");
    EXPECT_EQ(file.Duration(), 0.0);
    ASSERT_TRUE(file.OpenFile(path));
    EXPECT_EQ(file.GetStrParam(1), "Quartet");
    EXPECT_EQ(file.GetLongParam(1), 2020);
    // A failed open leaves the object closed: no name and no extra data.
    EXPECT_FALSE(file.OpenFile(dir_->file("missing.mp3")));
    EXPECT_EQ(file.FileName(), "");
    EXPECT_FALSE(file.GetExtraDataEnabled());
}

// Track 2 of the image lasts exactly 2000 ms. Track 3 is a data track and is refused, and so is a
// .cda name without a number.
TEST_F(MediaFileInfo, GivesTheDurationOfACdTrack)
{
    TKZMMediaFileInfo file;
    const std::string track = image_.cue + "/Track02.cda";
    ASSERT_TRUE(file.OpenFile(track));
    EXPECT_EQ(file.FileName(), track);
    EXPECT_NEAR(file.Duration(), 2000.0, 1e-6);
    EXPECT_FALSE(file.OpenFile(image_.cue + "/Track03.cda")); // the third track holds data
    EXPECT_FALSE(file.OpenFile(image_.cue + "/Track.cda"));
}

TEST_F(MediaFileInfo, ProgressRunsOnTheOwnersThreadAndCancels)
{
    TKZMMediaFileInfo file;
    std::vector<std::int32_t> percents;
    const auto owner = std::this_thread::get_id();
    // The callback sets cancel once progress reaches 80, so OpenFile returns false and 80 is the
    // last report.
    file.OnOpenFileProgress = [&](TKZMMediaFileInfo* sender, std::int32_t percent, std::int16_t* cancel) {
        EXPECT_EQ(sender, &file);
        EXPECT_EQ(std::this_thread::get_id(), owner);
        percents.push_back(percent);
        *cancel = percent >= 80 ? 1 : 0;
    };
    EXPECT_FALSE(file.OpenFile(dir_->file("tagged.mp3")));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 80);

    // Opened from another thread while the owner's thread is busy: the open goes on
    // (nothing waits for the owner), and the reports reach the owner's thread later.
    percents.clear();
    file.OnOpenFileProgress = [&](TKZMMediaFileInfo*, std::int32_t percent, std::int16_t*) {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        percents.push_back(percent);
    };
    std::atomic<bool> opened{false};
    // The open runs on a worker thread and finishes without waiting for the owner. The reports are
    // only queued for the owner's thread, which is why the list is still empty after join.
    std::thread worker([&] { opened = file.OpenFile(dir_->file("tagged.mp3")); });
    worker.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(percents.empty());
    // Pumps the owner's thread, with a limit of 5000, until the final 100 report has been
    // delivered.
    testmedia::NullSound::pumpUntil([&] { return !percents.empty() && percents.back() == 100; }, 5000);
    EXPECT_EQ(percents.back(), 100);
}

} // namespace
