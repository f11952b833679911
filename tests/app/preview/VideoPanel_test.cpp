/*
 * Drives a video panel through a real clip to check that its still view and its player stay in
 * step through opening, seeking, playing, pausing, stopping, giving up a player that does not
 * answer, watermark drawing, display placement and the crop rectangle. The fixture makes one 3 s,
 * 25 fps, 160 x 120 clip per suite in a temporary folder and opens it through a reader into a
 * panel whose player runs on a manual clock. A test advances playback by adding milliseconds to
 * the clock, then pumps events until the player's shown frame catches up. Which control is in
 * front is read from the panel's control order: the still view last when it is in front, first
 * when the player is. A derived fixture starts each crop test with the default crop shown and
 * records how each drag ended.
 */
#include "app/preview/VideoPanel.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Input.h"
#include "tests/app/preview/ShownFrame.h"
#include "tests/support/engine/PlayerHarness.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/preview/SilentPlayer.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"
#include "tests/support/ControlMouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using playertest::ManualClock;
using playertest::pumpUntil;

using previewtest::ShownFrameNumber;

// A 3 s clip at 25 frames per second, 160 x 120, in a panel of the same size that
// fills itself with the video (as the preview sets it). The panel waits for its player as
// long as a test waits for what must come, so a player that answers is never given up on a
// loaded machine.
class VideoPanel : public testing::Test {
protected:
    // Made once for the whole suite; makeClip returns an empty string on success and a message
    // otherwise, which the assertion prints.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        testmedia::ClipRecipe recipe;
        recipe.seconds = 3.0;
        ASSERT_EQ(testmedia::makeClip(dir_->file("clip.mp4"), recipe), "");
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override
    {
        // Display mode -1 makes the player and the still view fill the panel, so the view's pixels
        // map one to one onto the 160 x 120 clip.
        panel_.SetBounds(0, 0, 160, 120);
        panel_.SetDisplayMode(-1);
        // With the manual clock, playback advances only when a test adds to clock_.ms.
        panel_.Player()->SetClock(clock_.clock());
        panel_.Player()->SetSoundEnabled(false);
        // The tests' patience replaces the program's wait; GivesUpAPlayerThatDoesNotAnswer sets
        // kPlayerWaitMs back where the program's own bound is wanted.
        panel_.SetPlayerWaitMs(testsupport::PatienceMs(playertest::kPlayerPatienceMs));
    }
    // A null rectangle lifts any cursor confinement, so none set during a test outlives it.
    void TearDown() override { ClipCursor(nullptr); }

    // Opens the clip; with a silent player, one that never answers and is given up.
    void open(const std::string& name = "clip.mp4", bool silent = false)
    {
        reader_ = readertest::newReader();
        ASSERT_EQ(reader_->OpenFile(dir_->file(name)), S_OK);
        std::optional<previewtest::SilentPlayer> silence;
        // The silent player exists only around the OpenVideo call and is reset right after, so
        // only the open meets a player that never answers.
        if (silent)
            silence.emplace(panel_);
        panel_.OpenVideo(reader_.get());
        silence.reset();
        // An ASSERT in a helper leaves only the helper; callers that loop wrap open in
        // ASSERT_NO_FATAL_FAILURE so the test stops there too.
        ASSERT_EQ(panel_.IsLoaded(), !silent) << (silent ? "the player given up" : "the player answered");
    }
    // A 20 x 20 watermark at the point: its left half the key colour, its right half blue.
    void setBlueMark(const TPoint& at)
    {
        auto mark = CKZMUncompressedVideoFrame::create(20, 20);
        const KZMFrameView pixels = KZMViewFrame(mark.get());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                pixels.row(y)[x] = x < 10 ? 0xFFFF00FFu : 0xFF0000FFu;
        panel_.SetOverlay(KZMComPtr<IUnknown>(mark.get()).detach(), at);
    }
    TColor shownPixel(int x, int y)
    {
        // Paints only the still view into a bitmap of the panel's size, so the pixel read is what
        // the view draws, not the player's output.
        TBitmap bitmap(160, 120);
        panel_.ImageView()->PaintTo(bitmap.Canvas(), 0, 0);
        return bitmap.Canvas()->Pixel(x, y);
    }
    std::int32_t playerState()
    {
        // The state property comes back as a 64-bit value and is narrowed to compare with the
        // kzmPlayer state constants.
        return static_cast<std::int32_t>(panel_.Player()->GetProperty(kzmPlayerPropState).toInt64());
    }
    // Reads the frame number carried by the test pattern in the player's current frame, apart from
    // the still view.
    int playerFrame() { return readertest::patternFrameNumber(panel_.Player()->ShownFrame().get()); }

    static std::unique_ptr<testsupport::TempDir> dir_;
    ManualClock clock_;
    CVFPlayerWP panel_{nullptr};
    KZMComPtr<IVideoFile3> reader_;
};

std::unique_ptr<testsupport::TempDir> VideoPanel::dir_;

TEST_F(VideoPanel, OpensPausedAtTheStartWithTheFirstFrameInFront)
{
    open();
    EXPECT_TRUE(panel_.IsPaused());
    EXPECT_TRUE(panel_.IsStopped());
    EXPECT_FALSE(panel_.IsPlaying());
    EXPECT_TRUE(panel_.IsSeekEnabled());
    EXPECT_EQ(playerState(), kzmPlayerPaused);
    EXPECT_EQ(ShownFrameNumber(panel_), 0);
    // The still view last in the control list means it is in front while paused.
    EXPECT_EQ(panel_.Controls(panel_.ControlCount() - 1), panel_.ImageView());
    EXPECT_EQ(panel_.GetViewAspect(), -1.0);
    // The duration is in milliseconds and may differ from 3000 by up to 50.
    EXPECT_NEAR(panel_.GetPlayerDuration(), 3000.0, 50.0);
}

TEST_F(VideoPanel, SeeksTheStillFrameAndThePlayer)
{
    open();
    const struct {
        double target;
        int frame;
    } cases[] = {{1000, 25}, {2040, 51}, {0, 0}};
    for (const auto& c : cases) {
        panel_.SeekTo(c.target);
        EXPECT_EQ(ShownFrameNumber(panel_), c.frame) << c.target;
        EXPECT_EQ(panel_.GetPlayerPosition(), c.target);
    }
}

TEST_F(VideoPanel, PausesOnTheFrameThePlayerReached)
{
    open();
    panel_.PlayVideo();
    EXPECT_TRUE(panel_.IsPlaying());
    EXPECT_EQ(playerState(), kzmPlayerPlaying);
    EXPECT_EQ(panel_.Controls(0), panel_.ImageView()) << "the player in front";
    // 400 ms on the manual clock is ten 40 ms frames; pumpUntil handles events until the player
    // shows frame 10, and the assertion fails if it never does.
    clock_.ms += 400;
    ASSERT_TRUE(pumpUntil([&] { return playerFrame() == 10; }));
    panel_.PauseVideo(true);
    EXPECT_TRUE(panel_.IsPaused());
    EXPECT_FALSE(panel_.IsPlaying());
    EXPECT_EQ(playerState(), kzmPlayerPaused);
    // Pausing brings the player's frame into the still view, so it shows 10 rather than the 0
    // shown at open.
    EXPECT_EQ(ShownFrameNumber(panel_), 10);
    EXPECT_EQ(panel_.Controls(panel_.ControlCount() - 1), panel_.ImageView());
}

// As the preview handles the end of playback: rewind, hold, show the first frame.
TEST_F(VideoPanel, RewindsAfterPlaybackEnded)
{
    open();
    // Counting calls lets the test check that the end was reported exactly once.
    int ended = 0;
    panel_.SetOnPlayStop([&](TObject*) {
        ++ended;
        panel_.StopVideo();
        panel_.PauseVideo(true);
    });
    // 2900 ms is frame 72 (2900 / 40 = 72.5); waiting for that frame makes sure playback runs
    // before the clock jumps.
    panel_.SeekTo(2900);
    panel_.PlayVideo();
    ASSERT_TRUE(pumpUntil([&] { return playerFrame() == 72; }));
    // One more second carries playback past the 3000 ms end, which must fire the stop handler.
    clock_.ms += 1000;
    ASSERT_TRUE(pumpUntil([&] { return ended == 1; }));
    EXPECT_EQ(playerState(), kzmPlayerPaused);
    EXPECT_EQ(panel_.GetPlayerPosition(), 0.0);
    EXPECT_EQ(ShownFrameNumber(panel_), 0);
    EXPECT_TRUE(panel_.IsPaused());
}

TEST_F(VideoPanel, StopRewindsAndHolds)
{
    open();
    panel_.PlayVideo();
    clock_.ms += 800;
    ASSERT_TRUE(pumpUntil([&] { return playerFrame() == 20; }));
    panel_.StopVideo();
    EXPECT_TRUE(panel_.IsStopped());
    EXPECT_EQ(playerState(), kzmPlayerPaused);
    EXPECT_EQ(panel_.GetPlayerPosition(), 0.0);
    // The position is checked at once after StopVideo, while the player's shown frame is awaited
    // with pumpUntil.
    ASSERT_TRUE(pumpUntil([&] { return playerFrame() == 0; }));
}

TEST_F(VideoPanel, AFileThePlayerRefusesLoadsNothingAndWaitsForNothing)
{
    KZMComPtr<IVideoFile3> closed = readertest::newReader();
    // Both a null source and a reader on which no file was opened must be refused.
    for (IUnknown* file : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(closed.get())}) {
        const auto start = std::chrono::steady_clock::now();
        panel_.OpenVideo(file);
        // Refusing must not cost the player wait: the elapsed time stays below PlayerWaitMs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(panel_.PlayerWaitMs()))
            << "no wait for a player that has nothing";
        EXPECT_FALSE(panel_.IsLoaded());
        panel_.PlayVideo();
        panel_.PauseVideo(true);
        panel_.StopVideo();
        EXPECT_FALSE(panel_.IsPlaying());
        EXPECT_EQ(playerState(), kzmPlayerStopped);
    }
}

// A player that never reaches the state waited for is given up after the bound; the
// window keeps handling its messages meanwhile.
TEST_F(VideoPanel, GivesUpAPlayerThatDoesNotAnswer)
{
    open();
    // The player will never answer: the program's own wait.
    panel_.SetPlayerWaitMs(CVFPlayerWP::kPlayerWaitMs);
    // Closing the file through the player itself leaves the panel treating it as loaded, so
    // PauseVideo waits for a pause that never comes.
    panel_.Player()->CloseFile(); // behind the panel's back
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    // The timer fires every 20 ms only if messages keep being handled; a non-zero count after
    // PauseVideo returns shows the wait did not block them.
    timer.OnTimer = [&](TObject*) { ++ticks; };
    panel_.PauseVideo(true);
    EXPECT_FALSE(panel_.IsLoaded());
    EXPECT_FALSE(panel_.IsPaused());
    EXPECT_GT(ticks, 0);
    panel_.SeekTo(1000);
    EXPECT_EQ(ShownFrameNumber(panel_), 0) << "nothing loaded: the still frame stays";
}

TEST_F(VideoPanel, ShowsTheConversionFrameAtATime)
{
    open();
    panel_.ShowFrameAt(1000);
    EXPECT_EQ(ShownFrameNumber(panel_), 25);
    // A negative time empties the view, so a pixel near the top centre reads black.
    panel_.ShowFrameAt(-1);
    TBitmap bitmap(160, 120);
    panel_.ImageView()->PaintTo(bitmap.Canvas(), 0, 0);
    EXPECT_EQ(bitmap.Canvas()->Pixel(80, 10), clBlack) << "an empty view";
}

TEST_F(VideoPanel, DrawsTheWatermarkOverTheStillFrame)
{
    open();
    setBlueMark(TPoint(100, 70));
    const TColor before = shownPixel(115, 75);
    EXPECT_NE(before, clBlue) << "the overlay is off until enabled";
    panel_.SetOverlayEnabled(true);
    EXPECT_EQ(shownPixel(115, 75), clBlue);
    EXPECT_EQ(shownPixel(105, 75), before) << "the key colour stays unpainted";
    panel_.SetOverlayEnabled(false);
    EXPECT_EQ(shownPixel(115, 75), before);
}

// Whether the player shows its first frame in time or is given up, the still frames come
// from the source: the first frame, the watermark over it and the default crop rectangle on
// the picture's size.
TEST_F(VideoPanel, ShowsStillFramesWhetherThePlayerAnswersOrIsGivenUp)
{
    // Each pass opens with the player answering, then silent, and closes at the end so the next
    // pass starts with nothing loaded.
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "the player silent" : "the player answering");
        ASSERT_NO_FATAL_FAILURE(open("clip.mp4", silent));
        // Point (40, 75) lies in the pattern's red quarter; the loose bounds only require a
        // clearly red pixel.
        const TColor red = shownPixel(40, 75); // the pattern's red quarter
        EXPECT_TRUE(GetRValue(red) > 150 && GetGValue(red) < 100) << "the source's picture, not " << red;
        EXPECT_EQ(ShownFrameNumber(panel_), 0);
        setBlueMark(TPoint(100, 70));
        panel_.SetOverlayEnabled(true);
        EXPECT_EQ(shownPixel(115, 75), clBlue) << "the watermark";
        panel_.BeginDefaultCrop();
        EXPECT_EQ(panel_.GetCropRect(), TRect(16, 12, 144, 108));
        panel_.EndCrop();
        panel_.SetOverlayEnabled(false);
        panel_.CloseVideo();
    }
}

// Also when the player is given up: the aspect is the source's.
TEST_F(VideoPanel, TellsTheDisplayAspectOfAnAnamorphicSource)
{
    ASSERT_EQ(testmedia::makeClip(dir_->file("dvd.mpg"), testmedia::ClipRecipe::dvd(false, 0.5)), "");
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "the player silent" : "the player answering");
        ASSERT_NO_FATAL_FAILURE(open("dvd.mpg", silent));
        EXPECT_NEAR(panel_.GetViewAspect(), 4.0 / 3.0, 1e-9);
        EXPECT_NEAR(panel_.ImageView()->get_viewAspect(), 4.0 / 3.0, 1e-9);
        panel_.CloseVideo();
    }
}

TEST_F(VideoPanel, PlacesTheVideoAtItsOwnSizeInDisplayModeOne)
{
    open();
    panel_.SetBounds(0, 0, 320, 240);
    // Mode 1 shows the 160 x 120 video at its own size, centred in the 320 x 240 panel: (320 -
    // 160) / 2 = 80 and (240 - 120) / 2 = 60.
    panel_.SetDisplayMode(1);
    EXPECT_EQ(panel_.Player()->BoundsRect(), TRect(80, 60, 240, 180));
    EXPECT_EQ(panel_.ImageView()->BoundsRect(), TRect(80, 60, 240, 180));
    panel_.SetBounds(0, 0, 100, 100); // smaller than the video: both fill the panel
    EXPECT_EQ(panel_.Player()->BoundsRect(), TRect(0, 0, 100, 100));
    panel_.SetBounds(0, 0, 320, 240); // larger again: centred, the view a pixel around
    EXPECT_EQ(panel_.Player()->BoundsRect(), TRect(80, 60, 240, 180));
    // After growing back, the still view reaches one pixel above, below and to the right of the
    // player's rectangle.
    EXPECT_EQ(panel_.ImageView()->BoundsRect(), TRect(80, 59, 241, 181));
    panel_.SetDisplayMode(-1);
    EXPECT_EQ(panel_.Player()->BoundsRect(), TRect(0, 0, 320, 240));
    EXPECT_EQ(panel_.ImageView()->BoundsRect(), TRect(0, 0, 320, 240));
}

class VideoPanelCrop : public VideoPanel {
protected:
    void SetUp() override
    {
        VideoPanel::SetUp();
        open();
        // Each handler pushes its own name, so a test can check that one drag raised exactly one
        // of them.
        panel_.OnCropMoved = [this](TObject*) { ends_.push_back("moved"); };
        panel_.OnCropResized = [this](TObject*) { ends_.push_back("resized"); };
        panel_.BeginDefaultCrop();
    }
    // Presses at `from`, moves to `to` and returns the view's hint there, then releases.
    std::string drag(TPoint from, TPoint to)
    {
        TImageView3* view = panel_.ImageView();
        // A move to the press point before the press lets the view see the pointer there first.
        testsupport::SendMouse(view, QEvent::MouseMove, from.x, from.y);
        testsupport::SendMouse(view, QEvent::MouseButtonPress, from.x, from.y);
        testsupport::SendMouse(view, QEvent::MouseMove, to.x, to.y);
        // The hint is read while the button is still down; after the release it is cleared.
        const std::string hint = view->Hint();
        testsupport::SendMouse(view, QEvent::MouseButtonRelease, to.x, to.y);
        return hint;
    }
    TRect crop() const { return panel_.GetCropRect(); }

    std::vector<std::string> ends_;
};

TEST_F(VideoPanelCrop, StartsAtATenthInFromEachEdge)
{
    // 160 / 10 = 16 and 120 / 10 = 12 give the near corner; 160 - 16 = 144 and 120 - 12 = 108 give
    // the far one.
    EXPECT_EQ(crop(), TRect(16, 12, 144, 108));
    EXPECT_TRUE(panel_.IsCropShown());
    // While the crop is shown, the view's first format back colour is 0x808080; after EndCrop it
    // is 0.
    EXPECT_EQ(panel_.ImageView()->get_formatBackColor1(), TColor(0x808080));
    panel_.EndCrop();
    EXPECT_FALSE(panel_.IsCropShown());
    EXPECT_EQ(panel_.ImageView()->get_formatBackColor1(), TColor(0));
}

TEST_F(VideoPanelCrop, AMoveOfTheWholeRectangleEndsAsMoved)
{
    // Pressing at (80, 60), inside the rectangle, and moving by (+10, -10) shifts (16, 12, 144,
    // 108) to (26, 2, 154, 98); the hint names both corners.
    EXPECT_EQ(drag({80, 60}, {90, 50}), "(26,2) ; (154,98)");
    EXPECT_EQ(crop(), TRect(26, 2, 154, 98));
    EXPECT_EQ(ends_, std::vector<std::string>{"moved"});
    EXPECT_EQ(panel_.ImageView()->Hint(), "");
    EXPECT_FALSE(panel_.ImageView()->ShowHint());
}

TEST_F(VideoPanelCrop, AResizeEndsAsResizedAndNamesTheCornerDragged)
{
    const struct {
        const char* name;
        TPoint from, to;
        const char* hint;
        TRect crop;
    } cases[] = {
        {"top-right corner", {144, 12}, {150, 20}, "150,20", {16, 20, 150, 108}},
        {"bottom-left corner", {16, 108}, {10, 100}, "10,100", {10, 20, 150, 100}},
        {"top edge", {80, 20}, {80, 30}, "10,30", {10, 30, 150, 100}},
        {"right edge", {150, 60}, {140, 60}, "140,100", {10, 30, 140, 100}},
    };
    // The cases share one crop without a reset, each starting from the rectangle the last one
    // left. For a corner the hint is its new position; for an edge it is a corner on that edge:
    // the top edge moved to 30 gives 10,30, and the right edge moved to 140 gives 140,100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ends_.clear();
        EXPECT_EQ(drag(c.from, c.to), c.hint);
        EXPECT_EQ(crop(), c.crop);
        EXPECT_EQ(ends_, std::vector<std::string>{"resized"});
    }
}

TEST_F(VideoPanelCrop, AReopenedSourceGetsTheDefaultCropAgain)
{
    drag({80, 60}, {90, 50});
    // Reopening replaces the source and puts the crop back a tenth in from each edge.
    open();
    EXPECT_EQ(crop(), TRect(16, 12, 144, 108));
}

} // namespace
