/*
 * Tests the report view's column model through Report, a stack harness on a 300 × 200 container
 * with a column header and columns 100, 50 and 80 wide by default. The harness's mouse helpers
 * drive divider hits, the cursor, dragging with its track reports, caption clicks and hints. Other
 * tests call the model directly to check hidden columns, the minimum width, sort vetoes, list
 * membership and INT_MAX widths.
 */
#include "tests/ucp/UcpStackFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

namespace {

struct Report : StackHarness {
    explicit Report(std::initializer_list<int> widths = {100, 50, 80}) : StackHarness({2, 3}, 300, 200)
    {
        view->SetUseColumns(true);
        view->SetShowColumnHeader(true);
        AddColumns(widths);
    }
    UcpColumns* Model() { return view->GetColumns(); }
};

} // namespace

TEST(UcpColumns, DividerZonesReachSevenPixelsEachSideAndTheLaterColumnWins)
{
    // Right edges at 100, 110 and 190: the first two zones overlap.
    Report r({100, 10, 80});
    // The zones are 93–107 for column 0, 103–117 for column 1 and 183–197 for column 2. In the
    // overlap at 104 the later column wins, while 92, 118 and 198 hit no divider.
    const std::pair<int, int> cases[] = {{93, 0},  {92, -1},  {100, 0}, {104, 1}, {96, 0},
                                         {117, 1}, {118, -1}, {183, 2}, {197, 2}, {198, -1}};
    for (const auto& [x, divider] : cases) {
        r.Move(x, 5);
        EXPECT_EQ(r.Model()->GetDividerColumn(), divider) << "x " << x;
    }
}

TEST(UcpColumns, CrossingFromOneDividerZoneIntoAnotherKeepsTheCursorToComeBackTo)
{
    Report r({100, 10, 80});
    // The hand cursor is the one that must come back after the pointer passes through two divider
    // zones in a row.
    r.container->SetCursor(crHandPoint);
    r.Move(50, 5);
    r.Move(96, 5); // the first column's zone only
    EXPECT_EQ(r.container->Cursor(), crHSplit);
    r.Move(105, 5); // both zones: the second column takes over
    EXPECT_EQ(r.Model()->GetDividerColumn(), 1);
    EXPECT_EQ(r.container->Cursor(), crHSplit);
    r.Move(150, 5);
    EXPECT_EQ(r.Model()->GetDividerColumn(), -1);
    EXPECT_EQ(r.container->Cursor(), crHandPoint);
}

TEST(UcpColumns, DraggingADividerStopsAtTheMinimumWidthAndReportsEachStep)
{
    Report r;
    std::vector<std::tuple<int, int, TSectionTrackState>> track;
    r.Model()->OnColumnTrack = [&](TObject*, int index, int width, TSectionTrackState state) {
        track.emplace_back(index, width, state);
    };
    // The press lands one pixel right of column 0's edge at 100. Moving to 131 gives 100 + 30 =
    // 130, and -50 stops at the default minimum width of 10.
    r.Press(101, 5);
    r.Move(131, 5, MK_LBUTTON);
    EXPECT_EQ(r.columns[0]->GetWidth(), 130);
    r.Move(-50, 5, MK_LBUTTON);
    EXPECT_EQ(r.columns[0]->GetWidth(), 10);
    r.Release(-50, 5);
    // The begin report carries the width before the drag, and the end report repeats the last
    // width.
    const std::vector<std::tuple<int, int, TSectionTrackState>> expected = {
        {0, 100, tsTrackBegin}, {0, 130, tsTrackMove}, {0, 10, tsTrackMove}, {0, 10, tsTrackEnd}};
    EXPECT_EQ(track, expected);
    EXPECT_FALSE(r.Model()->GetIsColumnTracking());
    EXPECT_EQ(r.view->GetCaptureOwner(), nullptr);
}

TEST(UcpColumns, AClickCountsOnlyWhenReleasedOverThePressedCaption)
{
    Report r;
    std::vector<int> clicks;
    r.Model()->OnClick = [&](TObject*, int index) { clicks.push_back(index); };
    // The first click counts for column 0. The press at 50 with release at 125, over column 1
    // (100–150), does not count. The click at 160 counts for column 2 (150–230).
    r.Click(50, 5);
    r.Press(50, 5);
    r.Move(125, 5, MK_LBUTTON);
    r.Release(125, 5);
    r.Click(160, 5);
    EXPECT_EQ(clicks, (std::vector<int>{0, 2}));
}

TEST(UcpColumns, HiddenColumnsTakeNoSpaceAndAreNeverHit)
{
    Report r;
    r.columns[1]->SetVisible(false);
    // With column 1 hidden, column 2 runs from 100 to 180, so 181 hits nothing.
    EXPECT_EQ(r.Model()->GetColumnPosition(2), 100);
    EXPECT_EQ(r.Model()->GetColumnAt(120, 5), 2);
    EXPECT_EQ(r.Model()->GetColumnAt(181, 5), -1);
    EXPECT_EQ(r.Model()->GetColumnAt(0, 5), 0);
    EXPECT_EQ(r.Model()->GetColumnAt(50, 25), -1); // below the strip
    EXPECT_EQ(r.view->GetColumnsWidth(), 180);
    EXPECT_EQ(r.Model()->FindNextVisibleColumnIndex(0), 2);
    EXPECT_EQ(r.Model()->FindPrevVisibleColumnIndex(2), 0);
}

TEST(UcpColumns, RaisingTheMinimumWidensNarrowerColumnsOneByOne)
{
    Report r({5, 15, 40});
    // A requested width of 5 is raised to the model's default minimum of 10.
    EXPECT_EQ(r.columns[0]->GetWidth(), 10);
    std::vector<int> widened;
    UcpColumn probe("probe");
    probe.SetWidth(3);
    EXPECT_EQ(probe.GetWidth(), 3); // without a model only widths below 1 are refused
    probe.SetWidth(0);
    EXPECT_EQ(probe.GetWidth(), 3);
    // The 10 and 15 widths rise to 20 and the 40 is untouched. A later minimum of 0 is refused, so
    // 20 stays.
    r.Model()->SetMinColumnWidth(20);
    for (const auto& column : r.columns)
        widened.push_back(column->GetWidth());
    EXPECT_EQ(widened, (std::vector<int>{20, 20, 40}));
    r.Model()->SetMinColumnWidth(0);
    EXPECT_EQ(r.Model()->GetMinColumnWidth(), 20);
}

TEST(UcpColumns, SortHandlersGetTheColumnAndDecideWhatIsStored)
{
    Report r;
    std::vector<int> asked;
    bool answer = false;
    // The handler is asked both for a new sorted column and for a direction change. Setting accept
    // to false leaves the stored value as it was.
    r.view->OnSortColumn = [&](TObject*, int index, bool& accept) {
        asked.push_back(index);
        accept = answer;
    };
    r.Model()->SetSortedColumn(2);
    EXPECT_EQ(r.Model()->GetSortedColumn(), -1);
    answer = true;
    r.Model()->SetSortedColumn(2);
    EXPECT_EQ(r.Model()->GetSortedColumn(), 2);
    answer = false;
    r.Model()->SetForwardSort(false);
    EXPECT_TRUE(r.Model()->GetForwardSort());
    answer = true;
    r.Model()->SetForwardSort(false);
    EXPECT_FALSE(r.Model()->GetForwardSort());
    EXPECT_EQ(asked, (std::vector<int>{2, 2, 2, 2}));

    r.view->OnSortColumn = nullptr;
    // With no handler, index 5 is out of range and ignored. Choosing column 1 resets the direction
    // to forward, and a negative index clears the sort to -1.
    r.Model()->SetSortedColumn(5);
    EXPECT_EQ(r.Model()->GetSortedColumn(), 2);
    r.Model()->SetSortedColumn(1);
    EXPECT_TRUE(r.Model()->GetForwardSort());
    r.Model()->SetSortedColumn(-3);
    EXPECT_EQ(r.Model()->GetSortedColumn(), -1);
    r.Model()->SetForwardSort(false); // nothing sorted: nothing to turn
    EXPECT_TRUE(r.Model()->GetForwardSort());
}

TEST(UcpColumns, ARemovedColumnForgetsItsModelAndTheListReportsEveryChange)
{
    Report r;
    UcpColumns model(nullptr);
    UcpColumn a("a"), b("b"), c("c");
    EXPECT_EQ(model.Add(&a), 0);
    // A null column is refused with -1, and an insert past the end is ignored, so only a and b end
    // up listed.
    EXPECT_EQ(model.Add(nullptr), -1);
    model.Insert(0, &b);
    model.Insert(5, &c);
    EXPECT_EQ(model.GetCount(), 2);
    // b, a becomes a, b, so b is at index 1 before it is deleted.
    model.Move(0, 1);
    EXPECT_EQ(model.GetItem(1), &b);
    model.Delete(1);
    EXPECT_EQ(b.GetOwner(), nullptr);
    EXPECT_EQ(b.GetIndex(), -1);
    b.SetWidth(70); // no model to tell
    model.Clear();
    EXPECT_EQ(a.GetOwner(), nullptr);
    EXPECT_EQ(model.GetCount(), 0);

    // A column freed while listed leaves the list; a model freed first lets its columns go.
    {
        auto extra = std::make_unique<UcpColumn>("extra");
        r.Model()->Add(extra.get());
        EXPECT_EQ(r.Model()->GetCount(), 4);
    }
    EXPECT_EQ(r.Model()->GetCount(), 3);
    r.view.reset();
    EXPECT_EQ(r.columns[0]->GetOwner(), nullptr);
}

TEST(UcpColumns, DestroyingRemovalFreesTheColumn)
{
    Report r;
    r.Model()->AllowColumnsDestroying = true;
    r.Model()->Add(new UcpColumn("owned"));
    r.Model()->Delete(3);
    EXPECT_EQ(r.Model()->GetCount(), 3);
}

TEST(UcpColumns, WidthsOfIntMaxGiveSaturatedPositionsAndAPaintableView)
{
    Report r;
    // Column 1's position is INT_MAX, and column 2's would be INT_MAX + INT_MAX. Both saturate at
    // INT_MAX.
    r.columns[0]->SetWidth(INT_MAX);
    r.columns[1]->SetWidth(INT_MAX);
    EXPECT_EQ(r.Model()->GetColumnPosition(2), INT_MAX);
    EXPECT_EQ(r.view->GetColumnsWidth(), INT_MAX);
    EXPECT_EQ(r.view->GetItemsBound().cx, INT_MAX);
    EXPECT_EQ(r.Model()->GetColumnAt(50, 5), 0);
    r.Paint();
    r.ScrollXTo(INT_MAX - 1000);
    EXPECT_GT(r.view->GetScrollOffsetX(), 0);
    // The offset is INT_MAX − (INT_MAX − 1000) = 1000, taken without overflowing.
    EXPECT_EQ(r.view->GetColumnOffset(1), 1000); // column 1 starts at INT_MAX
    r.Paint();
    r.Move(10, 5);
    r.Click(10, 60);
}

TEST(UcpColumns, ADoubleClickOnADividerAsksForTheFitSize)
{
    Report r;
    int asked = -1, answer = 0;
    r.view->OnColumnFitSizeRequest = [&](TObject*, int index, int& width) {
        asked = index;
        EXPECT_EQ(width, r.columns[static_cast<std::size_t>(index)]->GetWidth());
        width = answer;
    };
    const auto doubleClick = [&](int x) {
        r.Move(x, 5);
        r.container->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, 5));
    };
    // Column 1's right edge is at 150. A fit size of 0 or below is refused, so it stays at 50.
    for (const int refused : {0, -5}) {
        answer = refused;
        doubleClick(150);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(r.columns[1]->GetWidth(), 50);
    }
    answer = 75;
    doubleClick(150);
    EXPECT_EQ(r.columns[1]->GetWidth(), 75);
    // The edge is now at 175, whose zone of 168–182 no longer holds x = 150.
    EXPECT_EQ(r.Model()->GetDividerColumn(), -1); // the divider moved to 175
    answer = INT_MAX;
    // x = 100 is column 0's edge, and a fit size of INT_MAX is accepted.
    doubleClick(100);
    EXPECT_EQ(r.columns[0]->GetWidth(), INT_MAX);
    r.Paint();
}

TEST(UcpColumns, TheHeaderHintIsTheCaptionUnderThePointer)
{
    Report r;
    // x = 120 lies in column 1 (100–150). At y = 40, below the header strip, there is no hint.
    EXPECT_EQ(r.Model()->GetHintText(120, 5), "C1");
    EXPECT_EQ(r.Model()->GetHintText(120, 40), "");
    r.Move(120, 5);
    EXPECT_TRUE(r.view->GetMouseInHeader());
    r.view->DispatchShowHint(120, 5);
    EXPECT_EQ(r.view->GetShownHint(), "C1");
    r.Move(120, 60);
    EXPECT_FALSE(r.view->GetMouseInHeader());
    EXPECT_EQ(r.Model()->GetHotColumn(), -1);
}
