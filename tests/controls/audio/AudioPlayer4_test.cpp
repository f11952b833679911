/*
 * Tests TKZMAudioPlayer4 against a NullSound output that plays only when a test calls advance, so
 * the test drives all timing. OpenFile returns at once and detects the file in the background. The
 * outcome comes later as the initialized or notload event, delivered when NullSound pumps events;
 * waitFor pumps until the named event is logged. A one-and-a-half-second FLAC tone and a CD image,
 * whose cue path takes TrackNN.cda names, are built once and shared by the suite. A second fixture
 * installs a scripted drive through the CoreDWDrive class factory to test a two-session disc and
 * read failures.
 */
#include "controls/audio/AudioPlayer4.h"
#include "controls/audio/MediaFileInfo.h"
#include "tests/controls/audio/FakeDrive.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/AudioFixtures.h"
#include "tests/support/media/NullSound.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testmedia::NullSound;
using State = TKZMAudioPlayer4;

class AudioPlayer4 : public testing::Test {
protected:
    // The clip and image are shared by every test in the suite, which is why the test that deletes
    // an image makes its own.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        testmedia::ClipRecipe recipe;
        recipe.container = testmedia::Container::Flac;
        recipe.video = false;
        recipe.seconds = 1.5;
        // An empty result means the clip was made; anything else fails the suite's setup.
        ASSERT_EQ(testmedia::makeClip(dir_->file("tone.flac"), recipe), "");
        image_ = testmedia::makeCdImage(dir_->path());
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override
    {
        // note builds a handler that logs its fixed name, so events is the order in which the
        // callbacks fired.
        auto note = [this](const char* name) { return [this, name](TObject*) { events.push_back(name); }; };
        // Seek changes are only counted, because they fire many times during playback.
        player.OnSeekChange = [this](TObject*) { ++seekChanges; };
        player.OnEndPlay = note("end");
        player.OnPlayerInitialized = note("initialized");
        player.OnNotLoad = note("notload");
        player.OnVolumeChange = note("volume");
        player.OnError = note("error");
    }

    bool waitFor(const char* event)
    {
        // A false return means the event never arrived, and callers stop the test at their ASSERT.
        return NullSound::pumpUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); });
    }
    bool openTrack(int number)
    {
        char name[32];
        // Track numbers have two digits with a leading zero, so 5 gives /Track05.cda; 32 bytes
        // hold that for any int.
        std::snprintf(name, sizeof name, "/Track%02d.cda", number);
        return player.OpenFile(image_.cue + name);
    }

    NullSound sound;
    std::vector<std::string> events;
    int seekChanges = 0;
    // Declared after sound and events, so it is destroyed before them and any last callbacks still
    // find the log.
    TKZMAudioPlayer4 player{nullptr};
    static std::unique_ptr<testsupport::TempDir> dir_;
    static testmedia::CdImage image_;
};
std::unique_ptr<testsupport::TempDir> AudioPlayer4::dir_;
testmedia::CdImage AudioPlayer4::image_;

TEST_F(AudioPlayer4, AFileOpensAtOnceAndTellsItLater)
{
    ASSERT_TRUE(player.OpenFile(dir_->file("tone.flac")));
    // Until detection finishes, the state is kOpening, no event has fired and the length reads 0.
    EXPECT_EQ(player.PlayState(), State::kOpening);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(player.GetSeek(1), 0.0); // opening
    ASSERT_TRUE(waitFor("initialized"));
    EXPECT_EQ(player.PlayState(), State::kReady);
    // GetSeek(1) reads the length in milliseconds, about 1500 for the 1.5 s clip.
    EXPECT_NEAR(player.GetSeek(1), 1500.0, 30.0);
    EXPECT_EQ(player.GetSeek(0), 0.0);
    AudioPlayerFileInfo info;
    player.GetCurrentFileInfo(info);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_EQ(info.Channels, 2);
    EXPECT_EQ(info.CodecName, "FLAC");
    // A plain file counts as one track, numbered 0.
    EXPECT_EQ(player.GetTrackCount(), 1);
    EXPECT_EQ(player.GetTrackNumber(), 0);
}

TEST_F(AudioPlayer4, PlaysAFileToItsEnd)
{
    ASSERT_TRUE(player.OpenFile(dir_->file("tone.flac")));
    ASSERT_TRUE(waitFor("initialized"));
    ASSERT_TRUE(player.Play());
    // A second Play while playing returns false and changes nothing.
    EXPECT_FALSE(player.Play()); // already playing
    EXPECT_EQ(player.PlayState(), State::kPlaying);
    sound.advance(500);
    EXPECT_NEAR(player.GetSeekValue(), 500.0, 25.0);
    EXPECT_GT(seekChanges, 0);
    // 500 + 1300 ms passes the 1500 ms end, so the end event can fire.
    sound.advance(1300);
    ASSERT_TRUE(waitFor("end"));
    EXPECT_EQ(player.PlayState(), State::kReady);
    // Bytes divided by 4 (16-bit stereo frames) and by 44100 give seconds: 264600 bytes is 1.5 s,
    // so the whole file was output.
    EXPECT_NEAR(double(sound.received.size()) / 4 / 44100, 1.5, 0.01);
    EXPECT_NEAR(testmedia::toneFrequency(sound.received16(), 2, 44100), 440.0, 3.0);
    // Stop keeps what is known of the file.
    EXPECT_NEAR(player.GetSeek(1), 1500.0, 30.0);
    AudioPlayerFileInfo info;
    player.GetCurrentFileInfo(info);
    EXPECT_EQ(info.SampleRate, 44100);
}

// Waiting for a player that goes on playing holds the window a moment, not ten seconds;
// the player plays on and its events keep coming.
TEST_F(AudioPlayer4, WaitingForAPlayingPlayerHoldsTheWindowOnlyAMoment)
{
    ASSERT_TRUE(player.OpenFile(dir_->file("tone.flac")));
    ASSERT_TRUE(waitFor("initialized"));
    ASSERT_TRUE(player.Play());
    const auto start = std::chrono::steady_clock::now();
    // WaitPlayerStop must return within two seconds even though playback goes on, and seek changes
    // keep arriving afterwards.
    player.WaitPlayerStop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(player.PlayState(), State::kPlaying);
    const int before = seekChanges;
    sound.advance(200);
    EXPECT_GT(seekChanges, before);
    // Stop returns to kReady at once with no stop left pending, so Play works again.
    player.Stop();
    EXPECT_EQ(player.PlayState(), State::kReady);
    EXPECT_FALSE(player.Stopping());
    EXPECT_TRUE(player.Play());
}

TEST_F(AudioPlayer4, SeeksWhilePlayingAndPausesOnlyWhilePlaying)
{
    ASSERT_TRUE(player.OpenFile(dir_->file("tone.flac")));
    ASSERT_TRUE(waitFor("initialized"));
    player.Pause(); // ready: nothing
    EXPECT_EQ(player.PlayState(), State::kReady);
    ASSERT_TRUE(player.Play());
    sound.advance(200);
    // Seeking while playing keeps playing and moves the position without changing the length.
    player.SetSeekValue(1000.0);
    EXPECT_EQ(player.PlayState(), State::kPlaying);
    EXPECT_NEAR(player.GetSeekValue(), 1000.0, 25.0);
    EXPECT_NEAR(player.GetSeek(1), 1500.0, 30.0);
    sound.advance(100);
    player.Pause();
    EXPECT_EQ(player.PlayState(), State::kPaused);
    // 1000 plus the 100 ms advanced gives about 1100. Pause holds that position and Play resumes
    // from it.
    EXPECT_NEAR(player.GetSeekValue(), 1100.0, 25.0);
    player.Pause(); // paused: nothing
    EXPECT_EQ(player.PlayState(), State::kPaused);
    ASSERT_TRUE(player.Play());
    EXPECT_NEAR(player.GetSeekValue(), 1100.0, 25.0);
}

TEST_F(AudioPlayer4, PlaysACdTrackByteForByte)
{
    ASSERT_TRUE(openTrack(1));
    EXPECT_TRUE(player.IsCD());
    EXPECT_EQ(player.PlayState(), State::kOpening);
    ASSERT_TRUE(waitFor("initialized"));
    EXPECT_EQ(player.PlayState(), State::kReady);
    // The CD length is exact: 150 sectors of 2352 bytes at 176.4 bytes per ms is 2000 ms.
    EXPECT_NEAR(player.GetSeek(1), 2000.0, 1e-6);
    AudioPlayerFileInfo info;
    player.GetCurrentFileInfo(info);
    // 1411200 is 44100 × 2 channels × 16 bits, the bit rate of CD audio.
    EXPECT_EQ(info, (AudioPlayerFileInfo{1411200, 44100, 2, "CD"}));
    ASSERT_TRUE(player.Play());
    // 2300 ms covers the 2000 ms track with room to spare.
    sound.advance(2300);
    ASSERT_TRUE(waitFor("end"));
    // The end sector is not read.
    EXPECT_EQ(sound.received, image_.sectorBytes(0, 149));
    EXPECT_EQ(std::count(events.begin(), events.end(), "error"), 0);
}

TEST_F(AudioPlayer4, ACdTrackResumesAtThePausedSector)
{
    ASSERT_TRUE(openTrack(2));
    ASSERT_TRUE(waitFor("initialized"));
    ASSERT_TRUE(player.Play());
    sound.advance(1000);
    player.Pause();
    // 1000 ms at 75 sectors a second puts the pause at sector offset 75 within the track.
    EXPECT_EQ(player.SectorOffset(), 75);
    sound.received.clear();
    ASSERT_TRUE(player.Play());
    sound.advance(100);
    // Track 2 starts at sector 150, so resuming at offset 75 must begin with sector 225.
    const auto expected = image_.sectorBytes(150 + 75, 150 + 76);
    ASSERT_GE(sound.received.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sound.received.begin()));
    // A seek on a CD moves to the sector of that time.
    player.SetSeekValue(500.0);
    EXPECT_EQ(player.PlayState(), State::kPlaying);
    EXPECT_NEAR(player.GetSeekValue(), 500.0, 25.0);
    player.Stop();
    // While stopped, a seek only moves the sector offset: 1000 ms maps to sector 75, and the
    // position reads back exactly.
    player.SetSeekValue(1000.0);
    EXPECT_EQ(player.SectorOffset(), 75);
    EXPECT_NEAR(player.GetSeekValue(), 1000.0, 1e-6);
}

TEST_F(AudioPlayer4, BadCdPathsAndFailedDetections)
{
    ASSERT_TRUE(player.OpenFile(dir_->file("tone.flac")));
    ASSERT_TRUE(waitFor("initialized"));
    events.clear();
    // No digits, no folder: false at once, no event, the open file stays.
    EXPECT_FALSE(player.OpenFile(image_.cue + "/Track.cda"));
    EXPECT_FALSE(player.OpenFile("Track05.cda"));
    EXPECT_FALSE(player.OpenFile(dir_->file("missing.flac")));
    NullSound::pump();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(player.PlayState(), State::kReady);
    EXPECT_FALSE(player.IsCD());
    // A track the disc does not have: the detection fails.
    ASSERT_TRUE(openTrack(5));
    ASSERT_TRUE(waitFor("notload"));
    EXPECT_EQ(player.PlayState(), State::kClosed);
    EXPECT_FALSE(player.Play());
}

TEST_F(AudioPlayer4, ClosingDuringADetectionCancelsIt)
{
    auto drive = kzm::make<audiotest::FakeDrive>("/dev/sr0", std::vector<std::string>{"A"});
    // The drive count is set high, and the test waits until the drive has seen 100 calls, so
    // CloseFile lands while detection is still running.
    drive->driveCount = 1000000;
    KZMSetClassFactory("CoreDWDrive", [&] { return KZMComPtr<IUnknown>::query(drive); });
    {
        TKZMAudioPlayer4 local(nullptr);
        // Clearing the factory right after construction means this player keeps the drive it got
        // when it was built.
        KZMSetClassFactory("CoreDWDrive", {});
        bool told = false;
        local.OnNotLoad = local.OnPlayerInitialized = [&](TObject*) { told = true; };
        ASSERT_TRUE(local.OpenFile("/dev/none/Track01.cda"));
        // Busy-wait, yielding, until the background detection has called the drive 100 times.
        while (drive->calls < 100)
            std::this_thread::yield();
        // Closing cancels the detection: the state is kClosed, neither initialized nor notload
        // fires even after pumping, and the drive has been released.
        local.CloseFile();
        EXPECT_EQ(local.PlayState(), State::kClosed);
        NullSound::pump();
        EXPECT_FALSE(told);
        EXPECT_GT(drive->released, 0);
    }
}

TEST_F(AudioPlayer4, AnImageRemovedWhilePlayingEndsWithAnError)
{
    // Three blocks: Play reads the first and starts reading the second ahead, which may
    // still finish before the removal; the third is read only once the second is queued,
    // after the removal, so it is the one that fails.
    testsupport::TempDir own;
    const testmedia::CdImage image = testmedia::makeCdImage(own.path(), 3.0);
    ASSERT_TRUE(player.OpenFile(image.cue + "/Track01.cda"));
    ASSERT_TRUE(waitFor("initialized"));
    ASSERT_TRUE(player.Play());
    // Deleting the bin file makes later reads fail. After the error the player is ready again, not
    // closed.
    std::filesystem::remove(image.bin);
    sound.advance(2300);
    ASSERT_TRUE(waitFor("error"));
    EXPECT_EQ(player.PlayState(), State::kReady);
}

TEST_F(AudioPlayer4, VolumeMuteAndSettings)
{
    // Volume starts at 100. A change fires one volume event, while the same value or an
    // out-of-range 500 fires none.
    EXPECT_EQ(player.GetVolumeValue(), 100);
    player.SetVolumeValue(40);
    EXPECT_EQ(player.GetVolumeValue(), 40);
    EXPECT_EQ(events, (std::vector<std::string>{"volume"}));
    player.SetVolumeValue(40);
    player.SetVolumeValue(500); // out of range: kept
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(player.GetVolumeValue(), 40);
    player.SetMute(true);
    EXPECT_EQ(player.Player()->GetAdditionalParam("Mute").toInt64(), 1);
    player.SetRoomSize(640, 480);
    // RoomWidthHeight packs the height into the high 32 bits and the width into the low.
    // CalibratePosition packs its first argument high: 480<<32|640 against 640<<32|480.
    EXPECT_EQ(player.Player()->GetAdditionalParam("RoomWidthHeight").toInt64(), (std::int64_t(480) << 32) | 640);
    player.SetCalibratePosition(640, 480);
    EXPECT_EQ(player.Player()->GetAdditionalParam("CalibratePosition").toInt64(), (std::int64_t(640) << 32) | 480);
    player.SetAudioSetting(2, 3);
    // SetAudioSetting(2, 3) turns SetCalibrateEnabled on, and (-1, 0) turns it off.
    EXPECT_TRUE(player.Player()->GetAdditionalParam("SetCalibrateEnabled").toBool());
    player.SetAudioSetting(-1, 0);
    EXPECT_FALSE(player.Player()->GetAdditionalParam("SetCalibrateEnabled").toBool());
}

TEST_F(AudioPlayer4, AFreedMeterIsForgotten)
{
    // The meters are heap objects the player does not own, and deleting them must clear the
    // player's pointers to them.
    auto* meter = new TAudioVisualization(nullptr);
    auto* levels = new TAudioVisualization3Type2(nullptr);
    player.SetAudioVisualization(meter);
    player.SetAudioVisualization3Type2(levels);
    ASSERT_TRUE(player.OpenFile(dir_->file("tone.flac")));
    ASSERT_TRUE(waitFor("initialized"));
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(meter->IsStarted());
    sound.advance(200);
    EXPECT_EQ(levels->Levels().size(), 2u);
    delete meter;
    delete levels;
    EXPECT_EQ(player.AudioVisualization(), nullptr);
    EXPECT_EQ(player.AudioVisualization3Type2(), nullptr);
    // Playing on after the deletes must not touch the freed meters.
    sound.advance(200);
}

} // namespace

namespace {

// A player whose drive is the scripted one.
class ScriptedDrivePlayer : public testing::Test {
protected:
    void SetUp() override
    {
        // The factory is installed only while the player is constructed, so this player gets the
        // scripted drive and later players get the default.
        KZMSetClassFactory("CoreDWDrive", [this] { return KZMComPtr<IUnknown>::query(drive); });
        player = std::make_unique<TKZMAudioPlayer4>(nullptr);
        KZMSetClassFactory("CoreDWDrive", {});
        player->OnPlayerInitialized = [this](TObject*) { events.push_back("initialized"); };
        player->OnEndPlay = [this](TObject*) { events.push_back("end"); };
        player->OnError = [this](TObject*) { events.push_back("error"); };
    }
    bool waitFor(const char* event)
    {
        return NullSound::pumpUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); });
    }

    NullSound sound;
    KZMComPtr<audiotest::FakeDrive> drive =
        kzm::make<audiotest::FakeDrive>("/dev/sr0", std::vector<std::string>{"AD", "A"});
    std::vector<std::string> events;
    std::unique_ptr<TKZMAudioPlayer4> player;
};

TEST_F(ScriptedDrivePlayer, PlaysTheTrackOfTheSecondSession)
{
    ASSERT_TRUE(player->OpenFile("/dev/sr0/Track02.cda"));
    ASSERT_TRUE(waitFor("initialized"));
    // Track 2 is 100 sectors long: 100 × 2352 bytes at 176.4 bytes per ms is about 1333.3 ms.
    EXPECT_NEAR(player->GetSeek(1), 100 * 2352 / 176.4, 1e-6);
    ASSERT_TRUE(player->Play());
    sound.advance(1600);
    ASSERT_TRUE(waitFor("end"));
    // Sectors 200 .. 298 of the scripted disc (each filled with its number's low byte).
    ASSERT_EQ(sound.received.size(), 99u * 2352);
    for (int s = 0; s < 99; ++s)
        ASSERT_EQ(sound.received[std::size_t(s) * 2352], std::uint8_t(200 + s)) << s;
}

TEST_F(ScriptedDrivePlayer, ReadFailuresStopPlayback)
{
    ASSERT_TRUE(player->OpenFile("/dev/sr0/Track01.cda"));
    ASSERT_TRUE(waitFor("initialized"));
    // When the first read fails, Play returns false and the player stays kReady.
    drive->failReads = true;
    EXPECT_FALSE(player->Play());
    EXPECT_EQ(player->PlayState(), TKZMAudioPlayer4::kReady);
    drive->failReads = false;
    // The disc goes bad while playing: the second block, which Play starts reading ahead
    // at once, fails.
    drive->failReadsFrom = 75;
    ASSERT_TRUE(player->Play());
    sound.advance(1500);
    ASSERT_TRUE(waitFor("error"));
    // A read error ends playback with the error event only, never end, and leaves the player
    // ready.
    EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 0);
    EXPECT_EQ(player->PlayState(), TKZMAudioPlayer4::kReady);
}

} // namespace
