/*
 * Checks the stack view's layout arithmetic directly: hit tests, row and group rectangles, group
 * heights, the items bound, row width, scroll stops, MakeVisible offsets, and how it answers
 * out-of-range or huge values. Each test builds a StackHarness from per-group item counts,
 * optionally with a view width and height. It adjusts view settings, then compares returned
 * rectangles and offsets with values worked out from the default sizes. Grouped results are (item,
 * group) pairs.
 */
#include "tests/ucp/UcpStackFixture.h"

#include <gtest/gtest.h>

#include <climits>

// Defaults throughout: item height 20, line spacing 5 (pitch 25), group header 20,
// 10 before a group's rows and 10 after a group.

TEST(UcpStackView, ListHitTestsGiveTheGapBelowARowToNoRow)
{
    StackHarness h({2, 3});
    // Rows start every 25 pixels and are 20 high. A row's bottom edge is still inside it (y = 20
    // and y = 95 hit), while the 5-pixel gap below it hits no row. With five rows the last is row
    // 4 (100..120), so y = 130 finds nothing.
    const std::pair<int, int> cases[] = {{0, 0},  {20, 0},  {21, -1}, {74, -1}, {75, 3},
                                         {95, 3}, {96, -1}, {99, -1}, {100, 4}, {130, -1}};
    for (const auto& [y, row] : cases) {
        UcpItem* item = h.view->GetItemAt(30, y, nullptr);
        EXPECT_EQ(item ? item->GetIndex() : -1, row) << "y " << y;
    }
    // The right edge is inclusive in the same way: x = 300 hits row 0 and x = 301 misses.
    EXPECT_EQ(h.view->GetItemAt(300, 10, nullptr), h.collection->GetItem(0));
    EXPECT_EQ(h.view->GetItemAt(301, 10, nullptr), nullptr);
    TRect rect;
    h.view->GetItemAt(30, 80, &rect);
    EXPECT_EQ(rect, TRect(0, 75, 300, 95));
    EXPECT_EQ(h.view->GetItemRect(3), rect);
}

TEST(UcpStackView, GroupedHitTestsGiveTheLineGapToTheRowAbove)
{
    StackHarness h({2, 3});
    h.view->SetShowInGroups(true);
    struct Case {
        int y;
        UcpGroupedItemInfo item;
        int headerGroup;
        int bodyGroup;
    };
    // Group 0 has its header at 0..20, a 10-pixel gap, then item 0 at 30..50 and item 1 at 55..75.
    // The line gap 50..55 counts as item 0. From 76 to 84 (the space after the group) nothing is
    // hit. Group 1 has its header at 85..105, then items from 115, so its item 2 is 165..185.
    const Case cases[] = {{0, {}, 0, 0},       {20, {}, 0, 0},      {21, {}, -1, 0},      {30, {0, 0}, -1, 0},
                          {52, {0, 0}, -1, 0}, {55, {1, 0}, -1, 0}, {75, {1, 0}, -1, 0},  {76, {}, -1, -1},
                          {85, {}, 1, 1},      {105, {}, 1, 1},     {115, {0, 1}, -1, 1}, {185, {2, 1}, -1, 1},
                          {186, {}, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(h.view->GetItemAtGrouped(30, c.y, nullptr), c.item) << "y " << c.y;
        TRect rect;
        UcpGroup* header = h.view->GetGroupAt(30, c.y, true, rect);
        EXPECT_EQ(header ? header->GetIndex() : -1, c.headerGroup) << "y " << c.y;
        UcpGroup* body = h.view->GetGroupAt(30, c.y, false, rect);
        EXPECT_EQ(body ? body->GetIndex() : -1, c.bodyGroup) << "y " << c.y;
    }
    TRect rect;
    h.view->GetGroupAt(30, 90, true, rect);
    EXPECT_EQ(rect, TRect(0, 85, 300, 105));
    h.view->GetGroupAt(30, 150, false, rect);
    EXPECT_EQ(rect, TRect(0, 85, 300, 185));
    // A flat hit test in grouped mode still returns the item under the point, here item 1 of group
    // 1 at 140..160.
    EXPECT_EQ(h.view->GetItemAt(30, 140, nullptr), h.groups[1]->GetItem(1));
    EXPECT_TRUE(h.view->GetItemRect(0).IsEmpty()); // flat rectangles mean nothing in groups
    EXPECT_EQ(h.view->GetItemRectGrouped({1, 1}), TRect(0, 140, 300, 160));
}

TEST(UcpStackView, GroupHeightsAndTheItemsBound)
{
    StackHarness h({2, 3, 0, 4});
    h.view->SetShowInGroups(true);
    h.view->GetItemsOffsets()->Top = 3;
    h.view->GetItemsOffsets()->Bottom = 4;
    h.groups[3]->SetExpanded(false);
    // Group 0 is 20 + 10 + (20 + 5 + 20) = 75. Group 1 is 20 + 10 + 70 = 100.
    EXPECT_EQ(h.view->ComputeGroupHeight(0), 75);
    EXPECT_EQ(h.view->ComputeGroupHeight(1), 100);
    EXPECT_EQ(h.view->ComputeGroupHeight(2), 20); // empty: the header alone
    EXPECT_EQ(h.view->ComputeGroupHeight(3), 20); // collapsed
    // The 10-pixel after-group spacing is counted after each group but the last; the top and
    // bottom offsets of 3 and 4 wrap the total.
    EXPECT_EQ(h.view->GetItemsBound().cy, 3 + 75 + 10 + 100 + 10 + 20 + 10 + 20 + 4);
    h.groups[1]->SetVisible(false);
    EXPECT_EQ(h.view->ComputeGroupHeight(1), 0);
    // 85 is 75 + 10 and does not include the top offset of 3. Hiding group 1 removes its height
    // and its spacing.
    EXPECT_EQ(h.view->GetGroupOffset(2), 85); // a hidden group takes no after-spacing either
    EXPECT_EQ(h.view->GetItemsBound().cy, 3 + 75 + 10 + 20 + 10 + 20 + 4);
    for (const auto& group : h.groups)
        group->SetVisible(false);
    // With every group hidden the bound is zero, so the top and bottom offsets are not counted
    // either.
    EXPECT_EQ(h.view->GetItemsBound(), TSize(0, 0));
}

TEST(UcpStackView, SettersIgnoreRefusedValues)
{
    StackHarness h;
    // A header height of 0 is refused and the default 20 is kept.
    h.view->SetColumnHeaderHeight(0);
    EXPECT_EQ(h.view->GetColumnHeaderHeight(), 20);
    // A line spacing of 0 is accepted, but negative values and a zero item height are refused.
    h.view->SetLineSpacing(0);
    EXPECT_EQ(h.view->GetLineSpacing(), 0);
    h.view->SetLineSpacing(-1);
    h.view->SetItemHeight(0);
    h.view->SetGroupHeaderHeight(-1);
    EXPECT_EQ(h.view->GetLineSpacing(), 0);
    EXPECT_EQ(h.view->GetItemHeight(), 20);
    EXPECT_EQ(h.view->GetGroupHeaderHeight(), 20);
    // The bound reflects the accepted spacing of 0 together with the 20-pixel item height that was
    // kept.
    EXPECT_EQ(h.view->GetItemsBound().cy, 100);
}

TEST(UcpStackView, RowsTakeTheColumnsWidthOrTheViewsWhenWider)
{
    StackHarness h({2, 3}, 300, 200);
    h.view->SetUseColumns(true);
    h.view->SetAutoItemWidthByColumns(false);
    h.AddColumns({120, 80});
    // The columns total 200, less than the 300-pixel view, so rows take the view's width and no
    // horizontal scroll bar is needed.
    EXPECT_EQ(h.view->GetItemWidth(), 300);
    EXPECT_FALSE(h.container->HorizontalScrollBar()->Visible());
    h.columns[1]->SetWidth(280);
    // The columns now total 120 + 280 = 400, which is wider than the view, so the rows take 400
    // and the horizontal bar appears.
    EXPECT_EQ(h.view->GetItemWidth(), 400);
    EXPECT_TRUE(h.container->HorizontalScrollBar()->Visible());
    h.view->SetUseColumns(false);
    h.view->SetAutoItemWidth(false);
    h.view->SetItemWidth(150);
    EXPECT_EQ(h.view->GetItemWidth(), 150);
}

TEST(UcpStackView, HitRectanglesFollowTheHorizontalScrollLikeDrawing)
{
    StackHarness h({2, 3}, 300, 200);
    h.view->SetUseColumns(true);
    h.view->SetShowInGroups(true);
    h.AddColumns({250, 250});
    h.ScrollXTo(100);
    ASSERT_EQ(h.view->GetScrollOffsetX(), 100);
    // Column 1 starts at 250 and the view is scrolled 100 to the right, so its offset is 150.
    EXPECT_EQ(h.view->GetColumnOffset(1), 150);
    TRect rect;
    h.view->GetItemAtGrouped(30, 40, &rect);
    // Rows span the 500 column pixels shifted left by the scroll: -100 to 400. Hit rectangles,
    // grouped item rectangles and group header rectangles all use that same shift.
    EXPECT_EQ(rect.left, -100);
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect, h.view->GetItemRectGrouped({0, 0}));
    h.view->GetGroupAt(30, 5, true, rect);
    EXPECT_EQ(rect, TRect(-100, 0, 400, 20));
    // Scrolled right, a point left of the view's first pixel column still hits the rows.
    EXPECT_EQ(h.view->GetItemAtGrouped(0, 40, nullptr), (UcpGroupedItemInfo{0, 0}));
}

TEST(UcpStackView, ListScrollStops)
{
    StackHarness h({10, 10}, 300, 100);
    // Stops fall on row tops every 25 pixels. Forward goes to the next stop past the position (24
    // → 50). Backward goes to the stop below it (30 → 25, 25 → 0), and at 0 it stays at 0.
    const std::tuple<bool, int, int> cases[] = {{true, 0, 25},   {true, 24, 50}, {false, 25, 0},
                                                {false, 30, 25}, {false, 0, 0},  {true, 50, 75}};
    for (const auto& [forward, from, to] : cases)
        EXPECT_EQ(from + h.view->GetScrollIncrementSizeY(forward, from), to) << forward << " from " << from;
}

TEST(UcpStackView, GroupedScrollStopsShowEachGroupWithItsHeader)
{
    // Stops: group 0 at 0 (its header with row 0), its row 1 at 55; group 1 at 85, its
    // rows 1 and 2 at 140 and 165. The collapsed and empty groups between hold none.
    StackHarness h({2, 0, 1, 3}, 300, 100);
    h.view->SetShowInGroups(true);
    h.groups[2]->SetExpanded(false);
    // Group 0 ends at 75; the empty one spans 85-105, the collapsed 115-135; group 3 at 145.
    const std::tuple<bool, int, int> cases[] = {
        {true, 0, 55},    {true, 55, 145},   {true, 60, 145},   {true, 80, 145},   {true, 145, 200},
        {true, 200, 225}, {false, 225, 200}, {false, 200, 145}, {false, 160, 145}, {false, 145, 55},
        {false, 55, 0},   {false, 30, 0},    {false, 0, 0}};
    for (const auto& [forward, from, to] : cases)
        EXPECT_EQ(from + h.view->GetScrollIncrementSizeY(forward, from), to) << forward << " from " << from;
}

TEST(UcpStackView, MakeVisibleBringsARowJustIntoView)
{
    StackHarness h({3, 3}, 300, 60);
    ASSERT_TRUE(h.container->VerticalScrollBar()->Visible());
    h.view->MakeVisible(4, false);
    // Row 4 spans 100..120 in a 60-pixel view, so the smallest scroll that shows it is 120 − 60 =
    // 60.
    EXPECT_EQ(h.view->GetScrollOffsetY(), 60);
    EXPECT_EQ(h.view->GetItemRect(4).bottom, h.view->GetVisibleItemsRect().bottom);
    h.view->MakeVisible(1, false);
    // Row 1 starts at 25, above the current offset of 60, so the view scrolls up until row 1's top
    // meets the view's top.
    EXPECT_EQ(h.view->GetScrollOffsetY(), 25);
    h.view->SetShowInGroups(true);
    h.view->MakeVisibleGrouped({0, 1}, false); // row 0 comes with its header
    // Just far enough that the row's bottom meets the view's: its top - 60 + 20.
    EXPECT_EQ(h.view->GetScrollOffsetY(), h.view->GetItemPositionGrouped({0, 1}) - 40);
    h.ScrollTo(200);
    h.view->MakeVisibleGrouped({0, 1}, false);
    // Scrolled past the row, the view comes back up to group 1's offset (75 + 10 = 85), so the
    // header is shown above the row.
    EXPECT_EQ(h.view->GetScrollOffsetY(), h.view->GetGroupOffset(1));
    h.groups[0]->SetExpanded(false);
    // With true as its second argument, MakeVisibleGrouped expands the collapsed group 0 before
    // showing its row 2.
    h.view->MakeVisibleGrouped({2, 0}, true);
    EXPECT_TRUE(h.groups[0]->GetExpanded());
}

TEST(UcpStackView, AlignedMakeVisibleInAViewLowerThanARowShowsThatRow)
{
    // The view is only 15 pixels high, less than a 20-pixel row. With scroll alignment on,
    // MakeVisible(3) puts row 3's top, at 75, at the view's top.
    StackHarness h({3, 3}, 300, 15);
    h.view->SetAllowScrollAlignment(true);
    ASSERT_TRUE(h.container->VerticalScrollBar()->Visible());
    ASSERT_LT(h.view->GetVisibleItemsRect().Height(), 25);
    h.view->MakeVisible(3, false);
    EXPECT_EQ(h.view->GetScrollOffsetY(), 75);
    EXPECT_EQ(h.view->GetItemRect(3).top, h.view->GetVisibleItemsRect().top);
}

TEST(UcpStackView, OutOfRangeIndexesGiveNeutralAnswers)
{
    StackHarness h({2, 3});
    h.view->SetUseColumns(true);
    h.AddColumns({50});
    // Each bad index gives an empty rectangle, a zero offset or no column. Delete, Move and
    // MakeVisible with such indexes are called only to check that they return without effect.
    for (const int index : {-1, 5, INT_MAX, INT_MIN}) {
        EXPECT_TRUE(h.view->GetItemRect(index).IsEmpty());
        EXPECT_EQ(h.view->GetColumnOffset(index), 0);
        EXPECT_EQ(h.view->GetColumns()->GetColumnPosition(index), 0);
        EXPECT_EQ(h.view->GetColumns()->GetItem(index), nullptr);
        h.view->GetColumns()->Delete(index);
        h.view->GetColumns()->Move(0, index);
        h.view->MakeVisible(index, true);
    }
    h.view->SetShowInGroups(true);
    const UcpGroupedItemInfo pairs[] = {{-1, -1}, {2, 0}, {0, 2}, {INT_MAX, 1}, {0, INT_MIN}};
    for (const UcpGroupedItemInfo& info : pairs) {
        EXPECT_TRUE(h.view->GetItemRectGrouped(info).IsEmpty());
        h.view->MakeVisibleGrouped(info, false);
        h.view->ItemShiftSelectionGrouped(info);
        // Only groups 0 and 1 exist; any other group index, including INT_MAX and INT_MIN, reports
        // a height of 0.
        EXPECT_EQ(h.view->ComputeGroupHeight(info.GroupIndex), info.GroupIndex == 0   ? 75
                                                               : info.GroupIndex == 1 ? 100
                                                                                      : 0);
    }
    // Past the last group the offset is the sum of both groups and a 10-pixel gap after each: 75 +
    // 10 + 100 + 10 = 195.
    EXPECT_EQ(h.view->GetGroupOffset(INT_MAX), 75 + 10 + 100 + 10);
    EXPECT_EQ(h.Selection()->GetCountGrouped(), 0);
    // Neither grouped nor flat Shift-selection to a bad index selects anything.
    h.view->ItemShiftSelectionSimple(INT_MAX);
    EXPECT_EQ(h.Selection()->GetCount(), 0);
}

TEST(UcpStackView, HugeSizesSaturate)
{
    StackHarness h({2, 3});
    h.view->SetItemHeight(INT_MAX);
    h.view->SetLineSpacing(INT_MAX);
    // Sizes that would overflow an int clamp to INT_MAX instead of wrapping. This holds for the
    // items bound and for row 4's position.
    EXPECT_EQ(h.view->GetItemsBound().cy, INT_MAX);
    EXPECT_EQ(h.view->GetItemPosition(4), INT_MAX);
    h.view->SetShowInGroups(true);
    h.view->SetGroupHeaderHeight(INT_MAX);
    EXPECT_EQ(h.view->GetItemsBound().cy, INT_MAX);
    // With INT_MAX-high headers and rows, y = 30 lands in no row.
    EXPECT_EQ(h.view->GetItemAt(30, 30, nullptr), nullptr);
    // Painting, MakeVisible, scrolling to INT_MAX and asking for scroll steps near INT_MAX have
    // their results unchecked; they only have to complete at these sizes.
    h.Paint();
    h.view->MakeVisible(4, true);
    h.ScrollTo(INT_MAX);
    h.Paint();
    h.view->GetScrollIncrementSizeY(true, INT_MAX - 5);
    h.view->GetScrollIncrementSizeY(false, INT_MAX - 5);
}
