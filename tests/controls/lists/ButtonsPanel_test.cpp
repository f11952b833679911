/*
 * Tests a panel that lays out one button per item of its collection in rows that wrap at the
 * panel's width. The panel reports clicks by index, can act as a radio-style group over the items'
 * actions, and swaps action and picture between two buttons when one is dropped on the other, even
 * across panels. The fixture owns the actions it attaches, so they outlive the items that point at
 * them. Buttons are driven by messages sent with Perform and by direct DragOver and DragDrop
 * calls.
 */
#include "controls/lists/ButtonsPanel.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct GridFixture : ::testing::Test {
    TKZMButtonsPanel panel{nullptr};
    // Kept here so that every action outlives the item that refers to it.
    std::vector<std::unique_ptr<TAction>> actions;
    std::vector<int> clicks;

    GridFixture()
    {
        panel.SetBounds(0, 0, 250, 200);
        panel.OnButtonClick = [this](TObject*, int index) { clicks.push_back(index); };
    }
    // The default image index of -1 leaves the button without a picture.
    TKZMButtonItem* add(int image = -1)
    {
        actions.push_back(std::make_unique<TAction>());
        TKZMButtonItem* item = panel.Items()->Add();
        item->SetAction(actions.back().get());
        item->SetImageIndex(image);
        return item;
    }
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            add(i);
    }
};

} // namespace

TEST_F(GridFixture, ButtonsFillRowsAndWrapAtTheWidth)
{
    fill(5);
    // With a margin of 4 and a 58 px step between buttons, four fit across 250 px; the fifth wraps
    // to the second row at top 60.
    EXPECT_EQ(panel.CalcButtonsCountInRow(), 4);
    // Worked: 4 + 3 * 58 = 178 for the fourth button.
    EXPECT_EQ(panel.Button(3)->Left(), 4 + 3 * 58);
    EXPECT_EQ(panel.Button(4)->Top(), 60);
    EXPECT_EQ(panel.Button(4)->Left(), 4);

    panel.SetBounds(0, 0, 40, 200); // no room for one button: they stay
    EXPECT_EQ(panel.Button(4)->Top(), 60);

    panel.SetButtonWidth(5);
    panel.SetMargin(-1);
    // After the too-small width and the negative margin, ButtonWidth reads 56 and Margin reads 4.
    EXPECT_EQ(panel.ButtonWidth(), 56);
    EXPECT_EQ(panel.Margin(), 4);
    // Deleting an item also removes its button.
    panel.Items()->Delete(0);
    EXPECT_EQ(panel.ButtonCount(), 4);
}

// A click is reported only when the release lands on the button that was pressed; the second
// release lies 58 px right, over the other button, so only one click is counted.
TEST_F(GridFixture, AClickIsAPressAndAReleaseOnTheSameButton)
{
    fill(2);
    TKZMDragButton* first = panel.Button(0);
    first->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    first->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    first->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    first->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5 + 58, 5)); // over the second button
    EXPECT_EQ(clicks, (std::vector<int>{0}));
}

// The drag starts only past 5 px: a move of 5 (10 to 15) does not start it, and a move of 6 does.
TEST_F(GridFixture, ADragStartsPastFivePixels)
{
    fill(2);
    panel.DragButtons = true;
    TKZMDragButton* first = panel.Button(0);
    first->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    first->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 10));
    EXPECT_FALSE(first->Dragging());
    first->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(16, 10));
    EXPECT_TRUE(first->Dragging());
    // Cancels the drag so none is left running after the test.
    first->EndDrag(false);
}

TEST_F(GridFixture, GroupStyleChecksTheFirstActionAndReportsIt)
{
    fill(3);
    EXPECT_EQ(panel.ItemIndex(), -1);
    // Turning group style on checks the first action and reports it as a click.
    panel.SetGroupStyle(true);
    EXPECT_TRUE(actions[0]->Checked());
    EXPECT_EQ(clicks, (std::vector<int>{0}));
    EXPECT_EQ(panel.ItemIndex(), 0);
    panel.SetItemIndex(9);
    // An index beyond the three items unchecks action 0.
    EXPECT_FALSE(actions[0]->Checked());
    panel.SetGroupStyle(false);
    EXPECT_EQ(panel.ItemIndex(), -1);
}

TEST_F(GridFixture, ADropSwapsActionsAndPicturesAcrossPanels)
{
    fill(2);
    TKZMButtonsPanel other(nullptr);
    other.SetBounds(0, 0, 250, 200);
    other.DragButtons = true;
    panel.DragButtons = true;
    actions.push_back(std::make_unique<TAction>());
    TKZMButtonItem* far = other.Items()->Add();
    far->SetAction(actions.back().get());
    far->SetImageIndex(7);

    // The drag object wraps the button being dragged, which is the source in every DragOver and
    // DragDrop call below.
    TKZMDragObject self(panel.Button(0));
    bool accept = true;
    panel.Button(0)->DragOver(&self, 1, 1, dsDragMove, accept);
    EXPECT_FALSE(accept) << "a button is not dropped on itself";
    other.Button(0)->DragOver(&self, 1, 1, dsDragMove, accept);
    EXPECT_TRUE(accept);

    // The drop swaps action and image index between the source item and the target item, and the
    // target button takes on the action it now holds.
    other.Button(0)->DragDrop(&self, 1, 1);
    EXPECT_EQ(panel.Items()->GetItem(0)->Action(), actions[2].get());
    EXPECT_EQ(panel.Items()->GetItem(0)->ImageIndex(), 7);
    EXPECT_EQ(far->Action(), actions[0].get());
    EXPECT_EQ(far->ImageIndex(), 0);
    EXPECT_EQ(other.Button(0)->Action(), actions[0].get());
}

TEST_F(GridFixture, ActionsRunByADropMayEmptyThePanel)
{
    fill(2);
    panel.SetGroupStyle(true);
    panel.DragButtons = true;
    for (auto& action : actions) // the drop runs the pressed button's action
        action->OnExecute = [this](TObject*) { panel.Items()->Clear(); };
    TKZMDragObject dragged(panel.Button(1));
    // This passes only if the drop still returns after the action it ran has cleared every item,
    // leaving the panel empty.
    panel.Button(0)->DragDrop(&dragged, 1, 1);
    EXPECT_EQ(panel.ButtonCount(), 0);
}
