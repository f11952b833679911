/*
 * Exercises the preview frame: a video panel, a time trackbar carrying one selection range, a play
 * button, a time label, two timers and a conversion overlay. The fixture builds two 3 s clips once
 * per suite in a temporary directory. SetUp creates the frame's panel with a manual clock and
 * sound off, and records every owner notification as a short string in events_, so tests compare
 * the order of events. A source is loaded by opening a KZMVideoFile and passing it to LoadSource.
 * Playback moves only while playUntil advances the clock and messages are pumped, and TearDown
 * closes the source before destroying the panel.
 */
#include "app/preview/PreviewFrame.h"
#include "app/preview/VideoFile.h"
#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Bitmap.h"
#include "tests/app/preview/ShownFrame.h"
#include "tests/support/engine/PlayerHarness.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"
#include "tests/support/ControlMouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using playertest::ManualClock;
using playertest::pumpUntil;

using previewtest::ShownFrameNumber;

// 83500 ms is 1 min 23.5 s, so it shows "01:23", or "01:23.500" with milliseconds. An hour field
// without a leading zero appears from 3600000 ms on, as "1:02:03" for 3723456. 3599999 stays
// "59:59", so the fraction is dropped, not rounded, and a negative time shows as zero.
TEST(PreviewFrameTime, FormatsMinutesHoursAndMilliseconds)
{
    struct Case {
        double ms;
        bool withMs;
        std::string text;
    } cases[] = {
        {83500, false, "01:23"},   {83500, true, "01:23.500"}, {3723456, false, "1:02:03"}, {3600000, false, "1:00:00"},
        {3599999, false, "59:59"}, {1000, true, "00:01.000"},  {4000, true, "00:04.000"},   {7, true, "00:00.007"},
        {0, false, "00:00"},       {-5, true, "00:00.000"},
    };
    // The streamed ms value names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(TSimplePlayerFrame::FormatPlayTime(c.ms, c.withMs), c.text) << c.ms;
}

// A 3 s clip at 25 frames per second, 160 x 120, with a tone, and one without sound. The
// panel waits for its player as long as a test waits for what must come.
class PreviewFrame : public testing::Test {
protected:
    // Runs once for the suite, so both clips are shared by every test; a non-empty string from
    // makeClip fails the assertion and is printed.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        testmedia::ClipRecipe recipe;
        recipe.seconds = 3.0;
        ASSERT_EQ(testmedia::makeClip(dir_->file("clip.mp4"), recipe), "");
        // The same recipe with audio off gives silent.mp4, with the same length and size.
        recipe.audio = false;
        ASSERT_EQ(testmedia::makeClip(dir_->file("silent.mp4"), recipe), "");
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // The labels and captions are set before the panel exists, so the hints and overlay texts
    // compared later are built from these values.
    void SetUp() override
    {
        frame_.StartLabel = "Start: ";
        frame_.StopLabel = "Stop: ";
        frame_.RangeLabel = "Range: ";
        frame_.NoSelectionHint = "Drag the edges";
        frame_.PreviewOnCaption = "Preview on";
        frame_.PreviewOffCaption = "Preview off";
        // The panel is created once here; the first test checks that a second call returns the
        // same panel.
        panel_ = frame_.CreateVideoPanel();
        // The player reads time only from the manual clock, so it moves only when clock_.ms is
        // advanced.
        panel_->Player()->SetClock(clock_.clock());
        panel_->Player()->SetSoundEnabled(false);
        panel_->SetPlayerWaitMs(testsupport::PatienceMs(playertest::kPlayerPatienceMs));
        // Each owner event becomes a string; the crop event carries its kind, for example "crop
        // 2".
        frame_.OnPlayEnded = [this](TObject*) { events_.push_back("ended"); };
        frame_.OnPlayStarted = [this](TObject*) { events_.push_back("started"); };
        frame_.OnPlayPaused = [this](TObject*) { events_.push_back("paused"); };
        frame_.OnCropChanged = [this](TObject*, int kind) { events_.push_back("crop " + std::to_string(kind)); };
        frame_.OnPreviewSwitch = [this](TObject*) { events_.push_back("switch"); };
    }
    void TearDown() override
    {
        frame_.CloseSource();
        frame_.DestroyVideoPanel();
    }

    // The KZMVideoFile is kept in source_ so it outlives LoadSource. An ASSERT in this void helper
    // only returns from the helper, so the calling test continues after a failure.
    void load(const std::string& name = "clip.mp4")
    {
        source_ = std::make_unique<KZMVideoFile>(nullptr);
        ASSERT_TRUE(source_->Open(dir_->file(name)));
        frame_.LoadSource(source_.get());
        ASSERT_TRUE(panel_->IsLoaded());
    }
    // Moves the player's clock on while the messages are handled, until the condition holds.
    bool playUntil(const std::function<bool()>& condition)
    {
        // Each check advances the clock by 5 ms, so 1000 ms of playback needs at least 200 checks.
        return pumpUntil([&] {
            clock_.ms += 5;
            return condition();
        });
    }
    // Lets the notice timer run out.
    bool noticed(const std::string& event)
    {
        // Waits up to 2000 ms for the most recent event to match; earlier events are not checked.
        return pumpUntil([&] { return !events_.empty() && events_.back() == event; }, 2000);
    }

    static std::unique_ptr<testsupport::TempDir> dir_;
    ManualClock clock_;
    // The frame has no parent. panel_ is its panel, valid from SetUp until DestroyVideoPanel runs
    // in TearDown.
    TSimplePlayerFrame frame_{nullptr};
    CVFPlayerWP* panel_ = nullptr;
    std::unique_ptr<KZMVideoFile> source_;
    std::vector<std::string> events_;
};

// Null until SetUpTestSuite runs.
std::unique_ptr<testsupport::TempDir> PreviewFrame::dir_;

TEST_F(PreviewFrame, CreatesItsPanelOnceAndShowsZeroTimes)
{
    EXPECT_EQ(frame_.CreateVideoPanel(), panel_);
    // The panel spans (2,2) to (290,218), which is 288 by 216. The play timer ticks every 100 ms
    // and Timer1 every 10 ms.
    EXPECT_EQ(panel_->BoundsRect(), TRect(2, 2, 290, 218));
    EXPECT_EQ(frame_.lblPlayTime->Caption(), "00:00 / 00:00");
    EXPECT_FALSE(frame_.tbPlayTime->JumpWhenClick);
    EXPECT_FALSE(frame_.PlayTimer->Enabled());
    EXPECT_EQ(frame_.PlayTimer->Interval(), 100u);
    EXPECT_EQ(frame_.Timer1->Interval(), 10u);
}

TEST_F(PreviewFrame, LoadingASourceSelectsItWhole)
{
    load();
    // The trackbar maximum is the duration in ms, within 50 ms of 3000.
    const int duration = frame_.tbPlayTime->MaxValue();
    EXPECT_NEAR(duration, 3000, 50);
    EXPECT_TRUE(frame_.tbPlayTime->Enabled());
    ASSERT_EQ(frame_.tbPlayTime->Selections.GetCount(), 1);
    EXPECT_EQ(frame_.GetSelectionStart(), 0.0);
    EXPECT_EQ(frame_.GetSelectionEnd(), duration);
    EXPECT_EQ(frame_.lblPlayTime->Caption(), "00:00 / 00:03");
    EXPECT_EQ(frame_.tbPlayTime->Hint(), "Drag the edges");
    EXPECT_EQ(frame_.PlayImageIndex(), TSimplePlayerFrame::kPlayImage);
}

TEST_F(PreviewFrame, PlayAndPauseMoveTheLabelAndTheThumb)
{
    load();
    frame_.TogglePlay();
    EXPECT_TRUE(frame_.IsPlaying());
    EXPECT_TRUE(frame_.PlayTimer->Enabled());
    EXPECT_EQ(frame_.PlayImageIndex(), TSimplePlayerFrame::kPauseImage);
    // The clock is advanced until the thumb passes 1000 ms; then the first five characters of the
    // label give the current time.
    ASSERT_TRUE(playUntil([&] { return frame_.tbPlayTime->Value() >= 1000; }));
    EXPECT_EQ(frame_.lblPlayTime->Caption().substr(0, 5), "00:01");
    frame_.TogglePlay();
    EXPECT_FALSE(frame_.IsPlaying());
    EXPECT_FALSE(frame_.PlayTimer->Enabled());
    EXPECT_EQ(frame_.PlayImageIndex(), TSimplePlayerFrame::kPlayImage);
    EXPECT_EQ(events_, (std::vector<std::string>{"started", "paused"}));
}

TEST_F(PreviewFrame, PlaybackToTheEndRewindsAndTellsTheOwner)
{
    load("silent.mp4");
    // Seeking to 2800 ms leaves about 200 ms of clock, about 40 steps of 5 ms, before the end.
    panel_->SeekTo(2800);
    frame_.TogglePlay();
    ASSERT_TRUE(playUntil([&] { return !events_.empty() && events_.back() == "ended"; }));
    EXPECT_FALSE(frame_.IsPlaying());
    // At the end the frame rewinds the thumb and the player to 0, stops the timer and restores the
    // play image.
    EXPECT_EQ(frame_.tbPlayTime->Value(), 0);
    EXPECT_EQ(panel_->GetPlayerPosition(), 0.0);
    EXPECT_EQ(frame_.lblPlayTime->Caption(), "00:00 / 00:03");
    EXPECT_EQ(frame_.PlayImageIndex(), TSimplePlayerFrame::kPlayImage);
    EXPECT_FALSE(frame_.PlayTimer->Enabled());
}

TEST_F(PreviewFrame, AThumbDragSeeksAndResumesPlayback)
{
    load();
    frame_.TogglePlay();
    // Starting a thumb drag pauses playback. While the drag lasts, SetValue seeks the player; the
    // mouse-up resumes play and clears the trackbar Tag.
    frame_.tbPlayTimeStartDragButton(frame_.tbPlayTime);
    EXPECT_FALSE(frame_.IsPlaying());
    frame_.tbPlayTime->SetValue(2000);
    EXPECT_EQ(panel_->GetPlayerPosition(), 2000.0);
    EXPECT_EQ(frame_.lblPlayTime->Caption(), "00:02 / 00:03");
    frame_.tbPlayTimeMouseUp(frame_.tbPlayTime, mbLeft, TShiftState(), 0, 0);
    EXPECT_TRUE(frame_.IsPlaying());
    EXPECT_EQ(frame_.tbPlayTime->Tag, 0);
    // Outside a drag the thumb does not seek.
    frame_.TogglePlay();
    // With the drag over and playback paused, setting the value does not move the player.
    frame_.tbPlayTime->SetValue(500);
    EXPECT_NE(panel_->GetPlayerPosition(), 500.0);
}

TEST_F(PreviewFrame, SelectionEdgesSeekAndReachTheRangeGetters)
{
    load();
    TKZMMTSelection* range = frame_.tbPlayTime->Selections.GetSelection(0);
    bool accept = true;
    // The end is 5000 only if the clip is that long; with the 3 s clip it is 2500.
    range->SetRange(1000, 5000 > frame_.tbPlayTime->MaxValue() ? 2500 : 5000);
    // The changing handler is called directly with kind 2 and the range 1000 to 2500. With this
    // kind the player seeks to the 2500 end, and the hint shows start, stop and a 1500 ms length.
    frame_.tbPlayTimeChangingSelection(frame_.tbPlayTime, 0, static_cast<TKZMTLSelChanging>(2), 1000, 2500, 1000, 2500,
                                       accept);
    EXPECT_EQ(panel_->GetPlayerPosition(), 2500.0);
    EXPECT_EQ(frame_.tbPlayTime->Hint(), "Start: 00:01.000\nStop: 00:02.500\nRange: 00:01.500");
    // Ending the change puts the thumb on 2500, and the getters report the new range.
    frame_.tbPlayTimeChangeSelection(frame_.tbPlayTime, 0);
    EXPECT_EQ(frame_.tbPlayTime->Value(), 2500);
    EXPECT_EQ(frame_.GetSelectionStart(), 1000.0);
    EXPECT_EQ(frame_.GetSelectionEnd(), 2500.0);
}

TEST_F(PreviewFrame, ACropDragReachesTheOwnerAfterTheNoticeTimer)
{
    load();
    frame_.ShowCropRectangle();
    TImageView3* view = panel_->ImageView();
    // Move, press, a drag of 10 px right and 10 px up, then release. No event is recorded straight
    // away because the notice waits for Timer1.
    testsupport::SendMouse(view, QEvent::MouseMove, 144, 108);
    testsupport::SendMouse(view, QEvent::MouseButtonPress, 144, 108);
    testsupport::SendMouse(view, QEvent::MouseMove, 154, 98);
    testsupport::SendMouse(view, QEvent::MouseButtonRelease, 154, 98);
    EXPECT_TRUE(events_.empty()) << "deferred until the view's event returned";
    EXPECT_TRUE(noticed("crop 2"));
    // Calling the panel's resize handler directly gives kind 1. After both notices Timer1 is off
    // and its Tag is back at 0.
    panel_->OnCropResized(panel_);
    EXPECT_TRUE(noticed("crop 1"));
    EXPECT_EQ(frame_.Timer1->Tag, 0);
    EXPECT_FALSE(frame_.Timer1->Enabled());
}

TEST_F(PreviewFrame, TheConversionOverlayShowsFramesOfTheRangeAndSwitchesThePreview)
{
    load();
    frame_.tbPlayTime->Selections.GetSelection(0)->SetRange(1000, 2000);
    // At 160 by 120, the clip's own size, the frame is drawn unscaled.
    panel_->SetBounds(2, 2, 160, 120); // the video unscaled, so its pattern can be read
    frame_.ShowConversionOverlay();
    ASSERT_TRUE(frame_.OverlayShown());
    ASSERT_NE(frame_.PreviewTextPanel(), nullptr);
    EXPECT_EQ(frame_.PreviewTextPanel()->Caption(), "Preview off");
    EXPECT_EQ(frame_.ElapsedLabel()->Caption(), "Elapsed: 0:00:00");
    frame_.SetConversionPreview(true);
    EXPECT_EQ(frame_.PreviewTextPanel()->Caption(), "Preview on");
    // 50 percent of the 1000 to 2000 range is 1500 ms. At 25 frames per second each frame lasts 40
    // ms, so that is frame 37, which starts at 1480 ms.
    frame_.ShowConversionFrame(50.0);
    EXPECT_EQ(ShownFrameNumber(*panel_), 37) << "1500 ms at 25 frames per second";
    // The remaining text passed in is empty, yet the label reads "Remaining: 0:00:00".
    frame_.SetConversionProgress(40, "40%", "Elapsed: 0:00:02", "");
    EXPECT_EQ(frame_.ProgressGauge()->Value(), 40);
    EXPECT_EQ(frame_.ElapsedLabel()->Caption(), "Elapsed: 0:00:02");
    EXPECT_EQ(frame_.RemainingLabel()->Caption(), "Remaining: 0:00:00");

    TImageView3* view = panel_->ImageView();
    // A click on the view while the overlay is shown raises the preview switch after the notice
    // timer.
    testsupport::SendMouse(view, QEvent::MouseButtonPress, 50, 50);
    testsupport::SendMouse(view, QEvent::MouseButtonRelease, 50, 50);
    EXPECT_TRUE(noticed("switch"));

    // Hiding removes the text and progress panels and clears the view hint; a later progress call
    // must then do nothing.
    frame_.HideConversionOverlay();
    EXPECT_FALSE(frame_.OverlayShown());
    EXPECT_EQ(frame_.pnlVideoPlayer->FindComponent("pnlText"), nullptr);
    EXPECT_EQ(frame_.pnlVideoPlayer->FindComponent("pnlProgress"), nullptr);
    EXPECT_EQ(frame_.PreviewTextPanel(), nullptr);
    EXPECT_EQ(view->Hint(), "");
    frame_.SetConversionProgress(90, "90%", "x", "y"); // ignored once hidden
}

TEST_F(PreviewFrame, SeeksPastTheEndDoNotHang)
{
    load();
    frame_.tbPlayTimeStartDragButton(frame_.tbPlayTime);
    // A seek to 60000 ms during a drag, then a frame at 250 percent of the range, must both return
    // and leave the thumb within the maximum.
    panel_->SeekTo(60000);
    frame_.tbPlayTimeMouseUp(frame_.tbPlayTime, mbLeft, TShiftState(), 0, 0);
    frame_.ShowConversionFrame(250.0);
    frame_.UpdatePositionDisplay();
    EXPECT_LE(frame_.tbPlayTime->Value(), frame_.tbPlayTime->MaxValue());
}

TEST_F(PreviewFrame, WithoutASourceOrARefusedFileTheControlsDoNothing)
{
    // With no source, play, a drag start and a timer tick change nothing and raise no event.
    frame_.TogglePlay();
    frame_.tbPlayTimeStartDragButton(frame_.tbPlayTime);
    EXPECT_EQ(frame_.tbPlayTime->Tag, 0) << "a drag on an unloaded panel does not seek";
    frame_.PlayTimerTimer(frame_.PlayTimer);
    EXPECT_TRUE(events_.empty());

    KZMVideoFile refused(nullptr);
    EXPECT_FALSE(refused.Open(dir_->file("missing.mp4")));
    // A file that failed to open leaves the panel unloaded, the trackbar disabled and no
    // selection.
    frame_.LoadSource(&refused);
    EXPECT_FALSE(panel_->IsLoaded());
    EXPECT_FALSE(frame_.tbPlayTime->Enabled());
    EXPECT_EQ(frame_.tbPlayTime->Selections.GetCount(), 0);
    frame_.TogglePlay();
    EXPECT_FALSE(frame_.IsPlaying());
    // With no source and no selection, the start getter gives 0 and the end getter gives the
    // trackbar maximum.
    frame_.LoadSource(nullptr);
    EXPECT_EQ(frame_.lblPlayTime->Caption(), "00:00 / 00:00");
    EXPECT_EQ(frame_.tbPlayTime->Selections.GetCount(), 0);
    EXPECT_EQ(frame_.GetSelectionStart(), 0.0);
    EXPECT_EQ(frame_.GetSelectionEnd(), frame_.tbPlayTime->MaxValue());
    frame_.TogglePlay();
    EXPECT_FALSE(frame_.IsPlaying());
}

} // namespace

namespace {

TEST_F(PreviewFrame, APlayerSkinDressesTheButtonByPlaybackState)
{
    load();
    // The skin file does not exist, yet the frame reports itself skinned. The trackbar moves to
    // (45,226), the image index becomes -1, and the button skin name follows the play state.
    frame_.LoadPlayerSkin(dir_->file("missing.skn"), true);
    EXPECT_TRUE(frame_.Skinned());
    EXPECT_EQ(frame_.tbPlayTime->BoundsRect().TopLeft(), TPoint(45, 226));
    EXPECT_EQ(frame_.PlayImageIndex(), -1);
    EXPECT_EQ(frame_.btnPlay->SkinDataName(), "button");
    frame_.TogglePlay();
    EXPECT_EQ(frame_.btnPlay->SkinDataName(), "button_pause");
    frame_.TogglePlay();

    TspCompressedStoredSkin global;
    // Passing a separate stored skin drops the player skin, which puts the trackbar back at
    // (55,220) and restores the play image index.
    frame_.SetPlayerSkin(&global);
    EXPECT_FALSE(frame_.Skinned());
    EXPECT_EQ(frame_.tbPlayTime->BoundsRect().TopLeft(), TPoint(55, 220));
    EXPECT_EQ(frame_.PlayImageIndex(), TSimplePlayerFrame::kPlayImage);
    EXPECT_EQ(frame_.btnPlay->SkinDataName(), "button");
    // Clears the stored skin on the frame's skin data before the local skin goes out of scope.
    frame_.FrameSkinData.SetCompressedStoredSkin(nullptr);
}

} // namespace
