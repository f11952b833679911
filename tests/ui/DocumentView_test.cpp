/*
 * Drives a document view that loads an RTF file and scrolls it on timer ticks, and checks its
 * scroll offset, speed, running state and what it paints. The View helper writes the RTF into a
 * temporary directory, points the view at it before Execute, stands in for the timer by calling
 * TimerEvent directly, and looks for ink by painting into a bitmap and scanning for non-white
 * pixels. The tests show that the offset starts at minus the view height while the text is still
 * below the bottom edge, rises as it scrolls up, and wraps between that start and the document
 * height.
 */
#include "platform/vcl/Bitmap.h"
#include "tests/support/TempDir.h"
#include "ui/DocumentView.h"

#include <gtest/gtest.h>

namespace {

// An RTF document of that many short lines.
std::string lines(int count)
{
    // A one-font table, then each line ends with \par, so 20 lines give 20 paragraphs.
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}";
    for (int i = 0; i < count; ++i)
        rtf += "Line " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

struct View {
    // The directory is declared before the view, so the file it holds outlives the view.
    testsupport::TempDir dir;
    TKZMDocumentView view{nullptr};
    // The default height of 100 is why the tests expect a starting offset of -100.
    View(int width = 200, int height = 100) { view.SetBounds(0, 0, width, height); }
    void load(const std::string& rtf)
    {
        // FileName has to be set before Execute, which loads the file and starts the timer.
        view.FileName = dir.write("doc.rtf", rtf);
        view.Execute();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            view.TimerEvent(nullptr);
    }
    // Whether any pixel of the rows differs from white.
    bool inked(int top, int bottom)
    {
        TBitmap shot(view.Width(), view.Height());
        view.PaintTo(shot.Canvas(), 0, 0);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < shot.Width(); ++x)
                if (shot.Canvas()->Pixel(x, y) != clWhite)
                    return true;
        return false;
    }
};

} // namespace

TEST(DocumentView, FiveBySecondMovesAnEighthOfAPixelPerTick)
{
    View v;
    v.load(lines(20));
    ASSERT_TRUE(v.view.Running());
    // The start offset is minus the view height, 100.
    EXPECT_EQ(v.view.ScrollOffset(), -100); // the text starts below the bottom edge
    v.ticks(7);
    // At the default speed of 5 each tick moves 0.125 pixels: 7 ticks give -99.125, and one more
    // gives -99.
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), -100 + 7 * 0.125);
    v.ticks(1);
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), -99);
    v.view.SetScrollSpeed(-5);
    v.ticks(8);
    // Eight ticks at -5 bring the offset back to -100, which wraps it to the document height.
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), v.view.DocumentHeight()); // at or below -100: re-enters from the top
}

TEST(DocumentView, SpeedSteps)
{
    struct Case {
        int maxStep, speed;
        std::vector<int> steps, speeds;
    };
    // A step that crosses zero stops first and stays stopped for one more step, and maxStep caps
    // the speed in both directions, as {2, 1} staying at 2 shows.
    const Case cases[] = {
        {30, 1, {-1, -1, -1}, {0, 0, -1}}, // through zero: stop, stay, then run
        {30, -1, {1, 1, 1}, {0, 0, 1}},
        {30, 30, {1}, {30}},
        {30, -30, {-1}, {-30}},
        {30, 3, {1, 1}, {4, 5}},
        {1, 0, {1}, {1}}, // a step up from a standstill runs upward
        {1, 0, {-1}, {-1}},
        {2, 1, {1, 1}, {2, 2}},
    };
    for (const Case& c : cases) {
        TKZMDocumentView view(nullptr);
        view.SetMaxStep(c.maxStep);
        view.SetScrollSpeed(c.speed);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            view.UpdateScrollSpeed(c.steps[i]);
            EXPECT_EQ(view.ScrollSpeed(), c.speeds[i]) << c.maxStep << " " << c.speed << " step " << i;
        }
    }
}

TEST(DocumentView, WheelChangesTheSpeedOnlyWhileScrolling)
{
    View v;
    v.view.SetMaxStep(0); // ignored
    EXPECT_EQ(v.view.MaxStep(), 30);
    // With no document loaded the wheel does nothing, so the speed stays at its default of 5.
    v.view.UpdateScrollSpeedOnMouseWheel(120);
    EXPECT_EQ(v.view.ScrollSpeed(), 5);
    v.load(lines(3));
    v.view.UpdateScrollSpeedOnMouseWheel(120);
    EXPECT_EQ(v.view.ScrollSpeed(), 6);
    // A delta of -360 moves the speed by one step, not three, and a delta of 0 leaves it as it is.
    v.view.UpdateScrollSpeedOnMouseWheel(-360);
    EXPECT_EQ(v.view.ScrollSpeed(), 5);
    v.view.UpdateScrollSpeedOnMouseWheel(0);
    EXPECT_EQ(v.view.ScrollSpeed(), 5);
}

TEST(DocumentView, ShortDocumentEntersLeavesAndEntersAgain)
{
    View v;
    v.load(lines(2));
    const int height = v.view.DocumentHeight();
    ASSERT_GT(height, 0);
    ASSERT_LT(height, 100);
    // Speed 40 is 8 times the 5 that moves 0.125 pixels, so the text moves one pixel a tick.
    v.view.SetScrollSpeed(40); // one pixel a tick
    EXPECT_FALSE(v.inked(0, 100));
    // After 10 ticks the offset is -90, so the text fills only rows 90 to 100.
    v.ticks(10);
    EXPECT_TRUE(v.inked(90, 100)); // coming in at the bottom
    EXPECT_FALSE(v.inked(0, 90));
    // Another 90 + height ticks bring the offset to the document height, with the whole text above
    // the top edge.
    v.ticks(90 + height);
    EXPECT_FALSE(v.inked(0, 100)); // gone at the top
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), height);
    v.ticks(1);
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), -100); // back below the bottom
}

TEST(DocumentView, ResizeKeepsTheShareOfTheDocument)
{
    View v(300, 80);
    v.load(lines(60));
    const int wide = v.view.DocumentHeight();
    // The offset is set halfway down the document, so after the resize it should again be half of
    // the new height.
    v.view.SetScrollOffset(wide / 2.0);
    v.view.SetBounds(0, 0, 40, 80); // narrower: the lines wrap, the document grows
    const int narrow = v.view.DocumentHeight();
    EXPECT_GT(narrow, wide);
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), narrow / 2.0);
}

TEST(DocumentView, MissingOrDamagedDocumentsLeaveTheViewEmpty)
{
    View v;
    v.view.FileName = v.dir.file("missing.rtf");
    v.view.Execute();
    // Execute starts the timer even though the file is missing; the first tick then stops it.
    EXPECT_TRUE(v.view.Running());
    v.ticks(1); // nothing was ever loaded: the timer stops
    EXPECT_FALSE(v.view.Running());
    EXPECT_FALSE(v.inked(0, 100));

    // These cover an unclosed group, stray closing braces, a bad hex escape and 100000 nested
    // opening braces.
    for (const std::string& damaged : {std::string("{\\rtf1 never closed \\par "), std::string("}}}"),
                                       std::string("{\\rtf1 \\'zz}"), std::string(100000, '{')}) {
        View d;
        d.load(damaged);
        EXPECT_EQ(d.view.DocumentHeight(), 0);
        d.view.SetScrollOffset(-40);
        d.view.SetBounds(0, 0, 150, 90); // resizing an empty document divides by nothing
        d.ticks(200);
        EXPECT_FALSE(d.inked(0, 90));
    }
}

TEST(DocumentView, ExecuteWhileRunningKeepsThePlace)
{
    View v;
    v.load(lines(10));
    // 16 ticks at 0.125 pixels move 2 pixels, giving -98, which a second Execute while running
    // keeps.
    v.ticks(16);
    v.view.Execute();
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), -98);
    v.view.Pause();
    EXPECT_FALSE(v.view.Running());
    v.view.Execute(); // after a pause it starts again from the bottom
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), -100);
    v.view.Stop();
    v.view.Stop();
    EXPECT_FALSE(v.view.Running());
}

TEST(DocumentView, DraggingMovesTheTextAndSetsTheDirection)
{
    View v;
    v.load(lines(30));
    v.view.SetScrollOffset(10);
    // Pressing the button stops the scrolling for the length of the drag.
    v.view.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 50));
    EXPECT_FALSE(v.view.Running());
    // Moving 20 pixels up from the press point moves the offset from 10 to 30 and sets the speed
    // to +5, the upward direction.
    v.view.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 30)); // text dragged up
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), 30);
    EXPECT_EQ(v.view.ScrollSpeed(), 5);
    // At 20 pixels below the press point the offset is 10 - 20 = -10 and the speed turns to -5.
    v.view.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 70)); // and down
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), -10);
    EXPECT_EQ(v.view.ScrollSpeed(), -5);
    v.view.Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 70));
    EXPECT_TRUE(v.view.Running());
    // Without the button flag the move is not a drag, so the offset stays.
    v.view.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(20, 10)); // no longer dragging
    EXPECT_DOUBLE_EQ(v.view.ScrollOffset(), -10);
}

TEST(DocumentView, StopEndsADrag)
{
    View v;
    v.load(lines(30));
    v.view.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 50));
    // Stop while the button is still down ends the drag, so the later release does not start the
    // scrolling again.
    v.view.Stop();
    v.view.Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 50)); // the release of a drag that was cut short
    EXPECT_FALSE(v.view.Running());
}
