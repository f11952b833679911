/*
 * Tests a video player control against a generated 3 s, 25 fps clip, with time driven by a manual
 * clock instead of real time. The suite builds the clip once in a temporary directory. Each test
 * gets a fresh player wired to that clock with sound off, and it records every state change and
 * every play-stop event. Most tests call load(), then move clock_.ms forward and pump until the
 * expected frame shows. Frames are identified by the number drawn into the shown picture, not by
 * the reported position.
 */
#include "platform/engine/PlayerCtrl.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/engine/PlayerHarness.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using playertest::ManualClock;
using playertest::pumpSteps;
using playertest::pumpUntil;
using readertest::patternFrameNumber;

// A 3 s clip at 25 frames per second: frame n starts at 40 n ms.
class Player : public testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one clip file; the directory is held in
    // a static and released by TearDownTestSuite.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        // Only the length is set, so the other recipe fields keep their defaults; the tests below
        // rely on that default picture size of 160 by 120.
        testmedia::ClipRecipe recipe;
        recipe.seconds = 3.0;
        ASSERT_EQ(testmedia::makeClip(path(), recipe), "");
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string path() { return dir_->file("clip.mp4"); }

    void SetUp() override
    {
        // Set before anything loads, so every timing in the tests follows clock_.ms and nothing
        // else.
        player_.SetClock(clock_.clock());
        player_.SetSoundEnabled(false);
        // The state is read inside the callback, so states_ holds the state reached by each
        // change; tests compare it as a whole sequence.
        player_.OnStateChange = [this](TObject*) { states_.push_back(player_.State()); };
        player_.OnPlayStop = [this](TObject*) { ++stops_; };
    }

    // Loads the clip and waits for its first frame.
    void load()
    {
        // Each call opens its own reader, and reader_ keeps the latest one alive for the rest of
        // the test.
        reader_ = readertest::newReader();
        ASSERT_EQ(reader_->OpenFile(path()), S_OK);
        ASSERT_TRUE(player_.SetVideoFileTemplate(reader_.get()));
        // The load completes only while events are pumped; reaching paused is the sign that the
        // first frame is up.
        ASSERT_TRUE(pumpUntil([&] { return player_.State() == kzmPlayerPaused; }));
    }
    int shown() const { return patternFrameNumber(player_.ShownFrame().get()); }
    double shownTime() const
    {
        // Stays -1 when nothing is shown or the shown object is not a decoded video frame; at
        // frame 10 it reads 400.0.
        double t = -1;
        if (auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(player_.ShownFrame()))
            frame->get_Timestamp(&t);
        return t;
    }
    // Waits until the frame with this number shows.
    bool shows(int frame)
    {
        // Returns pumpUntil's result, so a frame that never shows fails the ASSERT that wraps this
        // call.
        return pumpUntil([&] { return shown() == frame; });
    }

    static std::unique_ptr<testsupport::TempDir> dir_;
    ManualClock clock_;
    TCVideoFilePlayerCtrl player_{nullptr};
    KZMComPtr<IVideoFile3> reader_;
    std::vector<std::int32_t> states_;
    int stops_ = 0;
};

std::unique_ptr<testsupport::TempDir> Player::dir_;

TEST_F(Player, OpensPausedOnTheFirstFrame)
{
    load();
    // Opening and then paused, with no other state in between.
    EXPECT_EQ(states_, (std::vector<std::int32_t>{kzmPlayerOpening, kzmPlayerPaused}));
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(player_.GetProperty(kzmPlayerPropState).toInt64(), kzmPlayerPaused);
    EXPECT_EQ(player_.GetProperty(kzmPlayerPropVideoWidth).toInt64(), 160);
    EXPECT_EQ(player_.GetProperty(kzmPlayerPropVideoHeight).toInt64(), 120);
    EXPECT_NEAR(player_.GetProperty(kzmPlayerPropDuration).toDouble(), 3000.0, 50.0);
    EXPECT_EQ(player_.GetProperty(kzmPlayerPropPosition).toDouble(), 0.0);
    // An unknown property id answers an empty value rather than failing.
    EXPECT_TRUE(player_.GetProperty(999).isEmpty());
}

TEST_F(Player, ShowsEachFrameWhenTheClockReachesIt)
{
    load();
    player_.Play();
    EXPECT_EQ(player_.State(), kzmPlayerPlaying);
    // 400 ms at 40 ms a frame lands exactly on frame 10, whose timestamp is 400.
    clock_.ms += 400;
    ASSERT_TRUE(shows(10));
    EXPECT_EQ(shownTime(), 400.0);
    clock_.ms += 39;
    pumpSteps();
    EXPECT_EQ(shown(), 10) << "frame 11 is not due before 440 ms";
    clock_.ms += 1;
    ASSERT_TRUE(shows(11));

    player_.Pause();
    EXPECT_EQ(player_.State(), kzmPlayerPaused);
    // Position is the start of the shown frame (11 × 40 = 440), and it stays there while 1000 ms
    // pass paused.
    EXPECT_EQ(player_.Position(), 440.0);
    clock_.ms += 1000;
    pumpSteps();
    EXPECT_EQ(shown(), 11);
    EXPECT_EQ(player_.Position(), 440.0);

    // The paused second is not counted: 440 + 200 = 640 ms, which is frame 16.
    player_.Play();
    clock_.ms += 200;
    ASSERT_TRUE(shows(16));
    EXPECT_EQ(player_.Position(), 640.0);
}

TEST_F(Player, ShowsTheFrameOfASeekTargetWhilePaused)
{
    load();
    // A seek shows the frame containing the target (1999 → 1960 = frame 49), yet the position is
    // the target itself; a negative target clamps to 0, and a target past the end shows the last
    // frame, 74, with the position at Duration().
    const struct {
        double target;
        int frame;
        double position;
    } cases[] = {
        {1000, 25, 1000}, {2040, 51, 2040}, {1999, 49, 1999}, {0, 0, 0}, {-500, 0, 0}, {99999, 74, -1}, {1e300, 74, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        player_.Seek(c.target);
        ASSERT_TRUE(shows(c.frame));
        EXPECT_EQ(player_.State(), kzmPlayerPaused);
        // -1 in position marks the cases past the end.
        if (c.position >= 0)
            EXPECT_EQ(player_.Position(), c.position);
        else
            EXPECT_EQ(player_.Position(), player_.Duration()) << "beyond the end: the end";
    }
}

// Frames decoded ahead before a seek are never shown after it: with the clock standing
// still, every frame queued before the seek would be due at once.
TEST_F(Player, ShowsNothingDecodedBeforeASeek)
{
    load();
    player_.Play();
    clock_.ms += 600;
    ASSERT_TRUE(shows(15));
    pumpSteps(); // the worker fills its queue ahead

    std::vector<int> seen;
    // Records each distinct frame number until `until` shows, so any stale frame shown in between
    // would appear in seen.
    auto watch = [&](int until) {
        return pumpUntil([&] {
            const int n = shown();
            if (seen.empty() || seen.back() != n)
                seen.push_back(n);
            return n == until;
        });
    };
    player_.Seek(2000);
    ASSERT_TRUE(watch(50));
    EXPECT_EQ(seen, (std::vector<int>{15, 50}));

    seen.clear();
    player_.Seek(500);
    // Only the last of three quick seeks may show: 1200 / 40 = frame 30, and frames 12 and 62 must
    // never appear.
    player_.Seek(2500);
    player_.Seek(1200);
    ASSERT_TRUE(watch(30));
    EXPECT_EQ(seen, (std::vector<int>{50, 30}));
    // Seeking while playing keeps playing; 80 more ms move from frame 30 to frame 32.
    EXPECT_EQ(player_.State(), kzmPlayerPlaying);
    clock_.ms += 80;
    ASSERT_TRUE(shows(32));
}

TEST_F(Player, StopsAtTheEndAndPlaysAgainFromASeek)
{
    load();
    player_.Seek(2800);
    ASSERT_TRUE(shows(70));
    states_.clear();
    player_.Play();
    // 5000 ms is well past the 3000 ms end, so playback must stop on frame 74.
    clock_.ms += 5000;
    ASSERT_TRUE(pumpUntil([&] { return player_.State() == kzmPlayerStopped; }));
    EXPECT_EQ(stops_, 1);
    EXPECT_EQ(shown(), 74);
    EXPECT_EQ(states_, (std::vector<std::int32_t>{kzmPlayerPlaying, kzmPlayerStopped}));
    pumpSteps();
    EXPECT_EQ(stops_, 1) << "the end is told once";

    // As the preview rewinds: a seek keeps the player stopped, play and pause move on.
    player_.Seek(0);
    ASSERT_TRUE(shows(0));
    EXPECT_EQ(player_.State(), kzmPlayerStopped);
    player_.Play();
    EXPECT_EQ(player_.State(), kzmPlayerPlaying);
    player_.Pause();
    EXPECT_EQ(player_.State(), kzmPlayerPaused);
}

TEST_F(Player, PauseHoldsAStoppedPlayerWhereItStands)
{
    load();
    // 2900 falls inside frame 72 (2880 to 2920 ms).
    player_.Seek(2900);
    ASSERT_TRUE(shows(72));
    player_.Play();
    clock_.ms += 1000;
    ASSERT_TRUE(pumpUntil([&] { return player_.State() == kzmPlayerStopped; }));
    player_.Pause();
    EXPECT_EQ(player_.State(), kzmPlayerPaused);
    EXPECT_EQ(shown(), 74);
}

TEST_F(Player, RefusesWhatItCannotLoadAndUnloads)
{
    KZMComPtr<IVideoFile3> closed = readertest::newReader();
    auto frame = CKZMUncompressedVideoFrame::create(4, 4);
    const struct {
        const char* name;
        IUnknown* object;
    } cases[] = {{"nothing", nullptr}, {"a frame", frame.get()}, {"a reader without a file", closed.get()}};
    // Each case first loads the clip, so a refused object must also unload it; afterwards play,
    // pause and seek all leave the player stopped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        EXPECT_FALSE(player_.SetVideoFileTemplate(c.object));
        EXPECT_EQ(player_.State(), kzmPlayerStopped);
        EXPECT_FALSE(player_.ShownFrame());
        EXPECT_EQ(player_.Duration(), 0.0);
        player_.Play();
        player_.Pause();
        player_.Seek(100);
        EXPECT_EQ(player_.State(), kzmPlayerStopped) << "nothing loaded: nothing moves";
    }
}

TEST_F(Player, CloseFileUnloads)
{
    load();
    player_.Play();
    player_.CloseFile();
    EXPECT_EQ(player_.State(), kzmPlayerStopped);
    EXPECT_FALSE(player_.ShownFrame());
    EXPECT_EQ(player_.Position(), 0.0);
    EXPECT_EQ(player_.VideoWidth(), 0);
}

TEST_F(Player, PaintsTheFrameFittedWithItsAspect)
{
    load();
    // The 160 × 120 picture fits a 320 × 120 area at full height and is centred, so x 80 to 239
    // shows it and 0 to 79 and 240 to 319 stay black.
    player_.SetBounds(0, 0, 320, 120);
    TBitmap bitmap(320, 120);
    player_.PaintTo(bitmap.Canvas(), 0, 0);
    EXPECT_EQ(bitmap.Canvas()->Pixel(40, 60), clBlack) << "left of the 160 x 120 picture";
    EXPECT_EQ(bitmap.Canvas()->Pixel(279, 60), clBlack);
    const TColor red = bitmap.Canvas()->Pixel(100, 75); // the pattern's red quarter
    EXPECT_TRUE(testmedia::near(
        testmedia::Rgb{std::uint8_t(GetRValue(red)), std::uint8_t(GetGValue(red)), std::uint8_t(GetBValue(red))},
        testmedia::Rgb{255, 0, 0}));
}

TEST_F(Player, TellsItsMouseButtons)
{
    // down adds x + y, so a total of 3 + 4 = 7 proves exactly one left press with its coordinates;
    // the button-up adds nothing.
    int down = 0, right = 0, twice = 0;
    player_.OnLButtonDown = [&](TObject*, int x, int y) { down += x + y; };
    player_.OnRButtonDown = [&](TObject*, int, int) { ++right; };
    player_.OnLButtonDblClk = [&](TObject*, int, int) { ++twice; };
    player_.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    player_.Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    player_.Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    player_.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(down, 7);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(twice, 1);
}

} // namespace
