/*
 * Tests TKZMAudioPlayer, which plays the file set by SetFileName through the NullSound output and
 * reports through four callbacks. Log records each callback in order, with its sender. Two WAV
 * clips are made once per suite: two seconds of 440 Hz stereo at 44100 Hz, and one second of 500
 * Hz mono at 22050 Hz. Play, Seek and the rest return HRESULT-style codes. Time moves only when a
 * test calls advance, and pumpUntil delivers pending events.
 */
#include "controls/audio/AudioPlayer.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/AudioFixtures.h"
#include "tests/support/media/NullSound.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testmedia::NullSound;

// What the component told, in order.
struct Log {
    std::vector<std::string> events;
    std::vector<std::int32_t> positions;
    std::vector<TObject*> senders;
    // Each handler also records its sender, so tests can check which object every callback names.
    void attach(TKZMAudioPlayer& p)
    {
        p.OnPlayBegin = [this](TObject* s) {
            events.push_back("begin");
            senders.push_back(s);
        };
        // The position argument is logged apart from the event names; on stop it comes as 0 and
        // then -1.
        p.OnChangePlayPos = [this](TObject* s, std::int32_t mode) {
            events.push_back("pos");
            positions.push_back(mode);
            senders.push_back(s);
        };
        p.OnStopPlay = [this](TObject* s) {
            events.push_back("stop");
            senders.push_back(s);
        };
        p.OnNotLoad = [this](TObject* s, const std::string& name) {
            events.push_back("notload:" + name);
            senders.push_back(s);
        };
    }
};

class AudioPlayer : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        testmedia::ClipRecipe recipe;
        recipe.container = testmedia::Container::Wav;
        recipe.video = false;
        recipe.seconds = 2.0;
        ASSERT_EQ(testmedia::makeClip(dir_->file("tone.wav"), recipe), "");
        recipe.sampleRate = 22050;
        recipe.channels = 1;
        recipe.seconds = 1.0;
        recipe.toneHz = 500.0;
        ASSERT_EQ(testmedia::makeClip(dir_->file("mono.wav"), recipe), "");
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string path(const std::string& name) { return dir_->file(name); }

    void SetUp() override
    {
        player.SetFileName(path("tone.wav"));
        log.attach(player);
    }

    NullSound sound;
    Log log; // outlives the player, which tells of its stop when it goes
    TKZMAudioPlayer player{nullptr};
    static std::unique_ptr<testsupport::TempDir> dir_;
};
std::unique_ptr<testsupport::TempDir> AudioPlayer::dir_;

TEST_F(AudioPlayer, PlaysToTheEndAndTellsItInOrder)
{
    ASSERT_EQ(player.Play(0), S_OK);
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kPlaying);
    // CountMSec is the file length in ms, 2000 for the two-second clip, and is known as soon as
    // Play returns.
    EXPECT_EQ(player.CountMSec(), 2000);
    EXPECT_EQ(player.Tag, -1);
    sound.advance(2400);
    ASSERT_TRUE(NullSound::pumpUntil([&] { return player.Status() == TKZMAudioPlayer::kStopped; }));
    ASSERT_GE(log.events.size(), 5u);
    EXPECT_EQ(log.events.front(), "begin");
    const std::vector<std::string> tail(log.events.end() - 3, log.events.end());
    // The run ends pos, stop, pos: a report at position 0, the stop, then a final report of -1.
    EXPECT_EQ(tail, (std::vector<std::string>{"pos", "stop", "pos"}));
    EXPECT_EQ(log.positions[log.positions.size() - 2], 0);
    EXPECT_EQ(log.positions.back(), -1);
    // Reports rise through the file.
    EXPECT_GT(log.positions[log.positions.size() - 3], 900);
    for (TObject* s : log.senders)
        EXPECT_EQ(s, player.Player());
    // The output took the whole file.
    EXPECT_NEAR(double(sound.received.size()) / 4 / 44100, 2.0, 0.01);
    EXPECT_NEAR(testmedia::toneFrequency(sound.received16(), 2, 44100), 440.0, 3.0);
    // After the end, the position is back at 0.
    EXPECT_EQ(player.CurrentTime(), 0);
}

TEST_F(AudioPlayer, PlayFromAPositionStartsThere)
{
    ASSERT_EQ(player.Play(500), S_OK);
    // Play's position is doubled: 500 starts playback at CurrentTime 1000, and 200 ms later it
    // reads about 1200.
    EXPECT_EQ(player.CurrentTime(), 1000);
    sound.advance(200);
    ASSERT_FALSE(log.positions.empty());
    EXPECT_GE(log.positions.front(), 500);
    EXPECT_NEAR(player.CurrentTime(), 1200, 60);
    // Playing again restarts at the beginning, whatever position is given.
    ASSERT_EQ(player.Play(700), S_OK);
    EXPECT_EQ(player.CurrentTime(), 0);
}

TEST_F(AudioPlayer, PauseHoldsAndASecondPauseResumes)
{
    ASSERT_EQ(player.Play(0), S_OK);
    sound.advance(300);
    // Pause toggles: the first call holds CurrentTime while output advances, and the second
    // resumes play.
    player.Pause();
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kPaused);
    const std::int32_t held = player.CurrentTime();
    sound.advance(300);
    EXPECT_EQ(player.CurrentTime(), held);
    player.Pause();
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kPlaying);
    sound.advance(200);
    EXPECT_GT(player.CurrentTime(), held + 100);
}

TEST_F(AudioPlayer, SeekMovesPlaybackAndResumesAPausedPlayer)
{
    EXPECT_EQ(player.Seek(500), S_OK); // stopped: nothing happens
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kStopped);
    EXPECT_TRUE(log.events.empty());
    ASSERT_EQ(player.Play(0), S_OK);
    sound.advance(100);
    player.Pause();
    const std::size_t before = log.events.size();
    // Seeking a paused player resumes it and moves to 750 doubled, 1500, without any callback.
    EXPECT_EQ(player.Seek(750), S_OK);
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kPlaying);
    EXPECT_EQ(player.CurrentTime(), 1500);
    EXPECT_EQ(log.events.size(), before); // Seek tells nothing
}

TEST_F(AudioPlayer, MissingAndUnreadableFilesFail)
{
    player.SetFileName(path("missing.wav"));
    // A missing file fails with KZM_E_NOTFOUND before any event. A file that exists but cannot be
    // decoded also fails, and fires notload with its name, sent by the component itself.
    EXPECT_EQ(player.Play(0), KZM_E_NOTFOUND);
    EXPECT_TRUE(log.events.empty());
    const std::string words = dir_->write("words.mp3", "no sound in here");
    player.SetFileName(words);
    EXPECT_TRUE(FAILED(player.Play(0)));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], "notload:" + words);
    EXPECT_EQ(log.senders[0], &player);
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kStopped);
    player.SetFileName(path("tone.wav"));
    player.SetVoxFrequency(1); // a rate the reader refuses: the file is read as itself
    EXPECT_EQ(player.Play(0), S_OK);
}

TEST_F(AudioPlayer, AnOutputThatCannotStartClosesTheFile)
{
    player.SetAudioSetting(0, -1); // no channels: no output starts, not even the fallback
    EXPECT_EQ(player.Play(0), E_INVALIDARG);
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kStopped);
    player.SetAudioSetting(-1, -1);
    ASSERT_EQ(player.Play(0), S_OK);
    log.events.clear();
    player.SetAudioSetting(0, -1); // while playing: the restart fails and playback ends
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kStopped);
    // Ending this way reports the position and then stop, like the end of a file, but without the
    // trailing -1.
    EXPECT_EQ(log.events, (std::vector<std::string>{"pos", "stop"}));
}

TEST_F(AudioPlayer, TheOutputConvertsBlocksToWhatItStartedWith)
{
    player.SetFileName(path("mono.wav"));
    player.SetAudioSetting(2, 3); // stereo output for a mono 22050 Hz file
    ASSERT_EQ(player.Play(0), S_OK);
    EXPECT_EQ(sound.lastFormat.channels, 2);
    sound.advance(1200);
    // One second of 22050 Hz output as stereo is 22050 frames of 4 bytes. The rate is kept, only
    // the channels are widened, and the tone stays at 500 Hz.
    EXPECT_NEAR(double(sound.received.size()) / 4, 22050, 100);
    EXPECT_NEAR(testmedia::toneFrequency(sound.received16(), 2, 22050), 500.0, 5.0);
}

TEST_F(AudioPlayer, VolumeAndMuteReachTheSound)
{
    player.SetVolume(0);
    ASSERT_EQ(player.Play(0), S_OK);
    sound.advance(200);
    for (std::int16_t s : sound.received16())
        ASSERT_EQ(s, 0);
    player.SetVolume(65535);
    player.SetMute(true);
    EXPECT_EQ(player.Player()->GetAdditionalParam("Mute").toInt64(), 1);
    player.SetMute(false);
    EXPECT_EQ(player.Player()->GetAdditionalParam("Mute").toInt64(), 0);
    // Muting and unmuting leave the volume at the 65535 that was set.
    EXPECT_EQ(player.Player()->get_Volume(), 65535);
}

TEST_F(AudioPlayer, TheSameNameKeepsPlayingAndAnotherStops)
{
    ASSERT_EQ(player.Play(0), S_OK);
    // Setting the same name again keeps playing; a different name stops playback.
    player.SetFileName(path("tone.wav"));
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kPlaying);
    player.SetFileName(path("mono.wav"));
    EXPECT_EQ(player.Status(), TKZMAudioPlayer::kStopped);
}

TEST_F(AudioPlayer, MetersGetWhatPlaysAndAFreedMeterIsForgotten)
{
    auto* meter = new TAudioVisualization3Type2(nullptr);
    auto* starter = new TAudioVisualization(nullptr);
    // SetVisualization takes the level meter and SetVisualization1 the one that gets started. The
    // player owns neither, and deleting them clears its pointers.
    player.SetVisualization(meter);
    player.SetVisualization1(starter);
    ASSERT_EQ(player.Play(0), S_OK);
    sound.advance(200);
    EXPECT_EQ(meter->Levels().size(), 2u);
    EXPECT_TRUE(starter->IsStarted());
    delete meter;
    delete starter;
    EXPECT_EQ(player.Visualization(), nullptr);
    EXPECT_EQ(player.Visualization1(), nullptr);
    sound.advance(200); // the timer goes on without them
    player.Stop();
}

TEST_F(AudioPlayer, SettingsPackTheirPairs)
{
    player.SetCalibratePosition(640, 480);
    EXPECT_EQ(player.Player()->GetAdditionalParam("CalibratePosition").toInt64(), (std::int64_t(640) << 32) | 480);
    player.SetRoomSize(640, 480);
    // Unlike TKZMAudioPlayer4, which packs the height high, this class puts 640 in the high 32
    // bits; CalibratePosition packs the same way in both.
    EXPECT_EQ(player.Player()->GetAdditionalParam("RoomWidthHeight").toInt64(), (std::int64_t(640) << 32) | 480);
    // VolumeVersion reads 2 without any call setting it.
    EXPECT_EQ(player.Player()->GetAdditionalParam("VolumeVersion").toInt64(), 2);
}

} // namespace
