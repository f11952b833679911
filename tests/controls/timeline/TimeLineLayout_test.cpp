// Where the timeline control places ruler, head buttons, container and bars.
#include "controls/timeline/TimeLineLayout.h"

#include <gtest/gtest.h>

namespace {

// Builds a 600 x 400 timeline with a 24-pixel ruler and 17-pixel bars, so the expected rectangles
// below follow from these numbers.
TKZMTimeLineLayoutInput input(bool ruler, bool hbar, bool vbar, int buttons = 3, int head = 81)
{
    TKZMTimeLineLayoutInput in;
    in.Width = 600;
    in.Height = 400;
    in.HeadWidth = head;
    in.HasRuler = ruler;
    in.RulerHeight = 24;
    in.HBarVisible = hbar;
    in.HBarHeight = 17;
    in.VBarVisible = vbar;
    in.VBarWidth = 17;
    in.ButtonCount = buttons;
    return in;
}

} // namespace

TEST(TimeLineLayout, ChildrenByRulerAndBars)
{
    struct Case {
        bool ruler, hbar, vbar;
        TRect container, ruler_, hbarRect, vbarRect;
    };
    // Each bar takes 17 pixels off its side: 400 - 17 = 383 and 600 - 17 = 583. The ruler starts
    // at the head width, 81. The vertical bar starts at -1 and ends above the horizontal bar.
    // Without a ruler the container starts at 81 / 3 = 27.
    const Case cases[] = {
        {true, false, false, {0, 24, 600, 400}, {81, 0, 600, 24}, {}, {}},
        {true, true, false, {0, 24, 600, 383}, {81, 0, 600, 24}, {0, 383, 600, 400}, {}},
        {true, false, true, {0, 24, 583, 400}, {81, 0, 583, 24}, {}, {583, -1, 600, 399}},
        {true, true, true, {0, 24, 583, 383}, {81, 0, 583, 24}, {0, 383, 583, 400}, {583, -1, 600, 382}},
        // Without a ruler the head row is a third of the head column high.
        {false, false, false, {0, 27, 600, 400}, {81, 0, 600, 24}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ruler << c.hbar << c.vbar);
        const TKZMTimeLineLayout l = LayoutTimeLine(input(c.ruler, c.hbar, c.vbar));
        EXPECT_EQ(l.Container, c.container);
        // Rectangles of children that are switched off are not checked.
        if (c.ruler) {
            EXPECT_EQ(l.Ruler, c.ruler_);
        }
        if (c.hbar) {
            EXPECT_EQ(l.HBar, c.hbarRect);
        }
        if (c.vbar) {
            EXPECT_EQ(l.VBar, c.vbarRect);
        }
    }
}

TEST(TimeLineLayout, HeadButtonsShareTheHeadWidth)
{
    struct Case {
        int head, count;
        std::vector<int> widths;
    };
    // With 80 pixels and three buttons each gets 80 / 3 = 26 and the last takes the remaining 28.
    // Zero buttons still give one full-width button, and a negative head width gives zero widths.
    const Case cases[] = {
        {81, 3, {27, 27, 27}}, {80, 3, {26, 26, 28}}, {81, 1, {81}}, {81, 0, {81}}, {2, 3, {0, 0, 2}}, {-5, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.head << " / " << c.count);
        const TKZMTimeLineLayout l = LayoutTimeLine(input(true, false, false, c.count, c.head));
        ASSERT_EQ(l.Buttons.size(), c.widths.size());
        // Buttons must sit side by side from x = 0 and be as tall as the 24-pixel ruler.
        int left = 0;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(l.Buttons[i].left, left);
            EXPECT_EQ(l.Buttons[i].Width(), c.widths[i]);
            EXPECT_EQ(l.Buttons[i].top, 0);
            EXPECT_EQ(l.Buttons[i].bottom, 24);
            left += c.widths[i];
        }
    }
}

TEST(TimeLineLayout, TooSmallGivesEmptyRectangles)
{
    // 10 pixels is narrower than the 81-pixel head column, so widths must clamp at zero and not go
    // negative.
    TKZMTimeLineLayoutInput in = input(true, true, true);
    in.Width = 10;
    in.Height = 20;
    const TKZMTimeLineLayout l = LayoutTimeLine(in);
    EXPECT_TRUE(l.Container.Width() >= 0 && l.Container.Height() >= 0);
    EXPECT_EQ(l.Ruler.Width(), 0);
    EXPECT_GE(l.HBar.Width(), 0);
    EXPECT_GE(l.VBar.Height(), 0);
}
