/*
 * Drives a stack view through keyboard and mouse input using StackHarness, then checks the focus,
 * selection, anchor, scroll position and events that result. Each harness is built from per-group
 * item counts, optionally followed by a view width and height. Key, Click and Press/Move/Release
 * calls run in order, so each check depends on the state the earlier calls left behind. Flat tests
 * compare flat indexes as sets. Grouped tests compare (item, group) pairs as ordered vectors
 * through SelectedPairs.
 */
#include "tests/ucp/UcpStackFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Collects the flat index of every selected item into a set, so comparisons ignore the order of
// the selection list.
std::set<int> selectedIndexes(UcpSelectedItems* selection)
{
    std::set<int> indexes;
    for (int i = 0; i < selection->GetCount(); ++i)
        indexes.insert(selection->GetItemIndex(i));
    return indexes;
}

} // namespace

// With a 25-pixel pitch, the 100-pixel view holds four rows, so a page key moves the focus by four
// rows.
TEST(UcpStackViewInput, ListKeysMoveTheFocusAndTheSelection)
{
    // 20 rows in a 100-pixel view: four rows to a page.
    StackHarness h({10, 10}, 300, 100);
    UcpSelectedItems* selection = h.view->GetSelectedItems();
    selection->SetMultiSelect(true);
    struct Step {
        WORD key;
        bool shift, ctrl;
        int focus;
        bool handled;
        std::set<int> selected;
    };
    // The steps run in order, and each starts from the focus and selection the previous one left.
    // The Shift steps extend from row 2, where the last plain move stopped, and Shift+Up shrinks
    // that range again. Left and Right are not handled, so they leave the state alone. Down on the
    // last row (19) and Up on row 0 are still reported as handled, although nothing moves.
    const Step steps[] = {
        {VK_DOWN, false, false, 0, false, {0}}, // nothing focused yet: row 0, not handled
        {VK_DOWN, false, false, 1, true, {1}},         {VK_DOWN, false, false, 2, true, {2}},
        {VK_DOWN, true, false, 3, true, {2, 3}},       {VK_DOWN, true, false, 4, true, {2, 3, 4}},
        {VK_DOWN, true, false, 5, true, {2, 3, 4, 5}}, {VK_UP, true, false, 4, true, {2, 3, 4}},
        {VK_DOWN, true, true, 5, true, {5}}, // Shift+Ctrl moves and selects only the new row
        {VK_LEFT, false, false, 5, false, {5}},        {VK_RIGHT, false, false, 5, false, {5}},
        {VK_END, false, false, 19, true, {19}},        {VK_DOWN, false, false, 19, true, {19}},
        {VK_HOME, false, false, 0, true, {0}},         {VK_UP, false, false, 0, true, {0}},
        {VK_NEXT, false, false, 4, true, {4}},         {VK_PRIOR, false, false, 0, true, {0}},
    };
    for (const Step& s : steps) {
        // Checks the handled flag first, so a key that is wrongly unhandled shows up even if the
        // focus happens to be right.
        EXPECT_EQ(h.Key(s.key, s.shift, s.ctrl), s.handled) << "key " << s.key << " to " << s.focus;
        EXPECT_EQ(selection->GetFocusedItemIndex(), s.focus) << "key " << s.key;
        EXPECT_EQ(selectedIndexes(selection), s.selected) << "key " << s.key << " to " << s.focus;
    }
}

// Row 4's top is 4 × 25 = 100, so the scroll bar position and the view's own offset must both
// equal 100.
TEST(UcpStackViewInput, PageDownMovesFourRowsAndScrollsAPage)
{
    StackHarness h({10, 10}, 300, 100);
    h.Key(VK_HOME);
    h.Key(VK_NEXT);
    EXPECT_EQ(h.view->GetSelectedItems()->GetFocusedItemIndex(), 4);
    EXPECT_EQ(h.container->VerticalScrollBar()->Position(), 100);
    EXPECT_EQ(h.view->GetScrollOffsetY(), 100);
}

// Group 2 is empty and group 3 is collapsed with one row, so plain Down from item 1 of group 1
// lands on item 0 of group 4. End goes to the last item of group 4, which is item 2.
TEST(UcpStackViewInput, GroupedKeysStepOverEmptyAndCollapsedGroups)
{
    StackHarness h({0, 2, 0, 1, 3}, 300, 400);
    h.view->SetShowInGroups(true);
    h.groups[3]->SetExpanded(false);
    h.Selection()->SetMultiSelect(true);
    struct Step {
        WORD key;
        bool shift;
        UcpGroupedItemInfo focus;
        std::vector<UcpGroupedItemInfo> selected;
    };
    const Step steps[] = {
        {VK_DOWN, false, {0, 1}, {{0, 1}}}, // the first row shown, not a position of the empty group 0
        {VK_DOWN, false, {1, 1}, {{1, 1}}},
        {VK_DOWN, false, {0, 4}, {{0, 4}}},
        {VK_UP, false, {1, 1}, {{1, 1}}},
        // The Shift walk passes the collapsed group's row but no position of an empty one.
        {VK_DOWN, true, {0, 4}, {{1, 1}, {0, 3}, {0, 4}}},
        {VK_END, false, {2, 4}, {{2, 4}}},
        {VK_HOME, false, {0, 1}, {{0, 1}}},
        {VK_UP, false, {0, 1}, {{0, 1}}},
    };
    for (const Step& s : steps) {
        // The return value is ignored here; only the resulting focus and the ordered selection
        // pairs are checked.
        h.Key(s.key, s.shift);
        EXPECT_EQ(h.Selection()->GetFocusedItemIndexGrouped(), s.focus) << "key " << s.key;
        EXPECT_EQ(h.SelectedPairs(), s.selected) << "key " << s.key;
    }
}

// In the flat layout, y = 30 falls in row 1 (25..45), y = 105 in row 4 (100..120) and y = 5 in row
// 0.
TEST(UcpStackViewInput, ShiftClicksExtendFromTheAnchor)
{
    StackHarness h({3, 0, 3}, 300, 400);
    h.view->GetSelectedItems()->SetMultiSelect(true);
    h.Click(30, 30);            // row 1
    h.Click(30, 105, MK_SHIFT); // row 4
    EXPECT_EQ(selectedIndexes(h.view->GetSelectedItems()), (std::set<int>{1, 2, 3, 4}));
    h.Click(30, 5, MK_SHIFT); // back past the anchor
    EXPECT_EQ(selectedIndexes(h.view->GetSelectedItems()), (std::set<int>{0, 1}));
    // A Shift-click before the anchor reselects from row 1 down to row 0, and the anchor itself
    // stays on row 1.
    EXPECT_EQ(h.view->GetAnchorIndex(), 1);

    h.view->SetShowInGroups(true);
    // Switching to groups clears the flat anchor, so the grouped Shift-click needs a plain click
    // first to set its own anchor.
    EXPECT_EQ(h.view->GetAnchorIndex(), -1);
    const TRect first = h.view->GetItemRectGrouped({2, 0}), last = h.view->GetItemRectGrouped({1, 2});
    h.Click(30, first.top + 5);
    h.Click(30, last.top + 5, MK_SHIFT);
    // The range goes from the last item of group 0 to item 1 of group 2. It skips the empty group
    // 1 and follows row order, and the focus moves to the clicked end.
    EXPECT_EQ(h.SelectedPairs(), (std::vector<UcpGroupedItemInfo>{{2, 0}, {0, 2}, {1, 2}}));
    EXPECT_EQ(h.Selection()->GetFocusedItemIndexGrouped(), (UcpGroupedItemInfo{1, 2}));
}

TEST(UcpStackViewInput, AShiftRangeIsSelectedAndReportedAtOnce)
{
    StackHarness h({}, 300, 400);
    for (int i = 0; i < 40; ++i)
        h.collection->Add(new UcpStandardListItem("Row " + std::to_string(i)));
    UcpSelectedItems* selection = h.view->GetSelectedItems();
    selection->SetMultiSelect(true);
    h.Click(30, 30); // row 1
    std::vector<std::string> records;
    // The handler is attached after the first click, so only the Shift-click's events are
    // recorded. It records select events that carry a flat range.
    h.view->OnSelectionChange = [&](TObject*, UcpEventDescription* d) {
        if (auto* flat = dynamic_cast<UcpSelectionChangeEventDesc*>(d); flat && flat->Kind == sckSelect)
            records.push_back(std::to_string(flat->Index) + ".." + std::to_string(flat->Last));
    };
    // y = 205 is row 8 (200..220); a single record 1..8 shows that the range came in one event
    // rather than one event per row.
    h.Click(30, 205, MK_SHIFT); // row 8
    EXPECT_EQ(records, std::vector<std::string>{"1..8"});
    EXPECT_EQ(selectedIndexes(selection), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The selection list is in ascending row order: its first entry is row 1 and its eighth is row
    // 8.
    EXPECT_EQ(selection->GetItemIndex(0), 1);
    EXPECT_EQ(selection->GetItemIndex(7), 8);
}

TEST(UcpStackViewInput, OnlyCtrlAIsTheViewsAndKeysOnNothingDoNothing)
{
    StackHarness h({2, 3});
    h.view->GetSelectedItems()->SetMultiSelect(true);
    // Without Ctrl this key is not handled and selects nothing. With Ctrl it selects all five rows
    // across both groups.
    EXPECT_FALSE(h.Key(0x41));
    EXPECT_EQ(h.view->GetSelectedItems()->GetCount(), 0);
    EXPECT_TRUE(h.Key(0x41, false, true));
    EXPECT_EQ(h.view->GetSelectedItems()->GetCount(), 5);

    // With no items, every navigation key is unhandled and the focus stays at -1.
    StackHarness empty({});
    for (const WORD key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_END}) {
        EXPECT_FALSE(empty.Key(key));
        EXPECT_EQ(empty.view->GetSelectedItems()->GetFocusedItemIndex(), -1);
    }
    empty.view->SetShowInGroups(true);
    // Two empty groups offer no row to focus, so the grouped focus stays at its default value. The
    // empty harness only has to survive the same keys.
    StackHarness hollow({0, 0});
    hollow.view->SetShowInGroups(true);
    for (const WORD key : {VK_DOWN, VK_HOME, VK_NEXT}) {
        empty.Key(key);
        hollow.Key(key);
        EXPECT_EQ(hollow.Selection()->GetFocusedItemIndexGrouped(), UcpGroupedItemInfo{});
    }
}

TEST(UcpStackViewInput, AnAreaDraggedWithCtrlTogglesTheRowsItCrosses)
{
    StackHarness h({3, 3});
    // Drag and drop is turned off so that pressing and moving starts an area selection.
    h.view->SetAllowDragDrop(false);
    h.view->GetSelectedItems()->SetMultiSelect(true);
    h.view->GetSelectedItems()->Select(2);
    // From the gap below row 0 to row 3.
    h.Press(30, 22, MK_CONTROL);
    h.Move(60, 85, MK_LBUTTON | MK_CONTROL);
    ASSERT_TRUE(h.view->IsAreaSelectionActive());
    h.Release(60, 85, MK_CONTROL);
    EXPECT_EQ(selectedIndexes(h.view->GetSelectedItems()), (std::set<int>{1, 3}));

    // Without Ctrl the selection starts afresh.
    h.Press(30, 47);
    // The press at y = 47 is in the gap under row 1, and y = 130 is in row 5 (125..145). Rows 2 to
    // 5 replace the earlier selection.
    h.Move(60, 130, MK_LBUTTON);
    h.Release(60, 130);
    EXPECT_EQ(selectedIndexes(h.view->GetSelectedItems()), (std::set<int>{2, 3, 4, 5}));
}

TEST(UcpStackViewInput, AGroupedAreaSelectsTheRowsOfEachGroupItCrosses)
{
    // The two 250-pixel columns make the rows 500 wide in a 300-pixel view, so the view can scroll
    // 100 pixels sideways.
    StackHarness h({2, 3}, 300, 200);
    h.view->SetUseColumns(true);
    h.view->SetShowInGroups(true);
    h.view->SetAllowDragDrop(false);
    h.AddColumns({250, 250});
    h.Selection()->SetMultiSelect(true);
    h.ScrollXTo(100);
    ASSERT_EQ(h.view->GetScrollOffsetX(), 100);
    // From group 0's header down to group 1's second row.
    h.Press(250, 5);
    h.Move(280, 145, MK_LBUTTON);
    h.Release(280, 145);
    EXPECT_EQ(h.SelectedPairs(), (std::vector<UcpGroupedItemInfo>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(UcpStackViewInput, HeaderPressesStayInTheHeaderAndRowsStillTakeClicks)
{
    StackHarness h({2, 3});
    h.view->SetUseColumns(true);
    h.view->SetShowColumnHeader(true);
    h.AddColumns({100, 100});
    int headerClicks = 0, viewClicks = 0;
    h.view->GetColumns()->OnClick = [&](TObject*, int) { ++headerClicks; };
    h.view->OnClick = [&](TObject*, TMouseButton, TShiftState, int, int) { ++viewClicks; };
    // y = 10 is inside the 20-pixel header strip, so only the column header's click handler fires,
    // and no row is selected.
    h.Click(50, 10);
    EXPECT_EQ(headerClicks, 1);
    EXPECT_EQ(viewClicks, 0);
    EXPECT_EQ(h.view->GetSelectedItems()->GetCount(), 0);
    // Rows start below the strip.
    EXPECT_EQ(h.view->GetItemRect(0).top, 20);
    // With rows starting at 20, row 1 spans 45..65, so y = 50 selects it. The capture owner is
    // cleared once the click is over.
    h.Click(50, 50);
    EXPECT_EQ(viewClicks, 1);
    EXPECT_EQ(selectedIndexes(h.view->GetSelectedItems()), (std::set<int>{1}));
    EXPECT_EQ(h.view->GetCaptureOwner(), nullptr);
}
