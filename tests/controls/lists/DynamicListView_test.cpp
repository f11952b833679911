/*
 * Tests a list view whose items hold a Progress value. On each tick of a hover timer, the item
 * under the pointer advances its value, and an item goes back to its default once the pointer is
 * elsewhere or leaves. The subclass exposes the tick so tests can step the timer by hand. The
 * pointer is placed with SetCursorPos at the centre of an item's icon, and the view reads that
 * position on each tick.
 */
#include "controls/lists/DynamicListView.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hover timer's tick, driven by the test.
class TickedListView : public TDynamicListView {
public:
    using TDynamicListView::TDynamicListView;
    // Calls the protected timer handler with the view's own timer as the sender.
    void Tick() { OnTimer(HoverTimer()); }
};

struct DynamicFixture : ::testing::Test {
    TickedListView view{nullptr};

    void SetUp() override
    {
        view.SetBounds(0, 0, 300, 200);
        for (int i = 0; i < 3; ++i)
            view.Items()->Add()->SetCaption("item " + std::to_string(i));
    }
    TDynamicListItem* item(int index) { return dynamic_cast<TDynamicListItem*>(view.Items()->Item(index)); }
    void pointAt(int index)
    {
        // The centre of the icon is converted to screen coordinates, since SetCursorPos takes
        // screen positions.
        const TRect r = item(index)->DisplayRect(drIcon);
        const TPoint p = view.ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        SetCursorPos(p.x, p.y);
    }
    void pointAway()
    {
        // A point inside the 300x200 view where no item is, so no item is hovered.
        const TPoint p = view.ClientToScreen(TPoint(295, 195));
        SetCursorPos(p.x, p.y);
    }
};

} // namespace

TEST_F(DynamicFixture, ProgressRunsInDoubleStepsAndWrapsPastOne)
{
    ASSERT_NE(item(0), nullptr);
    // Items start at 0.4 and each hovered tick adds 0.01.
    EXPECT_DOUBLE_EQ(item(0)->Progress(), 0.4);
    pointAt(0);
    view.Tick();
    EXPECT_EQ(view.HoveredItem(), item(0));
    EXPECT_DOUBLE_EQ(item(0)->Progress(), 0.41);
    for (int tick = 2; tick < 60; ++tick)
        view.Tick();
    // The sixtieth step from 0.4 comes to just above 1.0 in double arithmetic: it wraps.
    EXPECT_NEAR(item(0)->Progress(), 0.99, 1e-9);
    view.Tick();
    // The next tick goes past 1.0 and wraps to exactly 0.0; steps then go on from there.
    EXPECT_EQ(item(0)->Progress(), 0.0);
    view.Tick();
    EXPECT_DOUBLE_EQ(item(0)->Progress(), 0.01);
}

TEST_F(DynamicFixture, MovingToAnotherItemResetsTheFirstInTheSameTick)
{
    pointAt(0);
    view.Tick();
    view.Tick();
    pointAt(1);
    view.Tick();
    EXPECT_EQ(view.HoveredItem(), item(1));
    // In a single tick, item 0 goes back to 0.4 and item 1 takes its first step.
    EXPECT_DOUBLE_EQ(item(0)->Progress(), 0.4);
    EXPECT_DOUBLE_EQ(item(1)->Progress(), 0.41);
    pointAway();
    view.Tick();
    EXPECT_EQ(view.HoveredItem(), nullptr);
    EXPECT_DOUBLE_EQ(item(1)->Progress(), 0.4);
}

TEST_F(DynamicFixture, EnteringAndLeavingStartsAndStopsTheTimer)
{
    EXPECT_FALSE(view.HoverTimer()->Enabled());
    // The timer is off until the pointer enters and ticks every 15 ms.
    EXPECT_EQ(view.HoverTimer()->Interval(), 15u);
    view.Perform(CM_MOUSEENTER);
    EXPECT_TRUE(view.HoverTimer()->Enabled());
    item(2)->SetDefaultProgress(0.7);
    pointAt(2);
    view.Tick();
    // The first hovered step gives 0.41 even though the default is 0.7, so the step does not start
    // from the default.
    EXPECT_DOUBLE_EQ(item(2)->Progress(), 0.41);
    view.Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(view.HoverTimer()->Enabled());
    EXPECT_EQ(view.HoveredItem(), nullptr);
    // The leave puts the item back to its own default of 0.7, not to 0.4.
    EXPECT_DOUBLE_EQ(item(2)->Progress(), 0.7);
}

TEST_F(DynamicFixture, DeletingTheHoveredItemForgetsIt)
{
    pointAt(1);
    view.Tick();
    view.Items()->Delete(1);
    // Deleting the hovered item clears HoveredItem, so a later leave has nothing to reset.
    EXPECT_EQ(view.HoveredItem(), nullptr);
    view.Perform(CM_MOUSELEAVE); // nothing left to reset
}

TEST_F(DynamicFixture, ListViewsDrawTheFirstSmallPictureForEveryItem)
{
    TImageList small(nullptr);
    small.SetSize(16, 16);
    TBitmap picture(16, 16);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
    small.Add(&picture, nullptr);
    view.SetSmallImages(&small);
    view.SetViewStyle(vsList);
    // Index 7 is beyond the one-picture list, yet the check below expects every item, this one
    // included, to draw the first picture.
    item(1)->SetImageIndex(7);
    TBitmap b(300, 200);
    view.PaintTo(b.Canvas(), 0, 0);
    for (int i = 0; i < 3; ++i) {
        const TRect icon = item(i)->DisplayRect(drIcon);
        // The sample is taken 4 px inside the icon's corner.
        EXPECT_EQ(b.Canvas()->Pixel(icon.left + 4, icon.top + 4), clRed) << i;
    }
}
