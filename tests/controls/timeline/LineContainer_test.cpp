// The line container's rows: index spaces, placing, fixed rows, collapsing, deleting,
// scrolling, and the pointers it must drop when their rows or selections go.
#include "ContainerTestSupport.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/ExtCtrls.h"

#include <gtest/gtest.h>

#include <cmath>

using timeline_test::Rig;

namespace {

// L0, G0 (L1, L2), L3, G1 (L4): lines 60 pixels high, groups 20.
struct FourRows {
    // Adds the rows in display order, so the global indices are L0 0, G0 1, L1 2, L2 3, L3 4, G1 5
    // and L4 6. Passing a group to AddLine places the line under that group, and nullptr keeps it
    // at the top level.
    explicit FourRows(Rig& rig)
    {
        TKZMLineContainer3& c = rig.c();
        l0 = c.AddLine(nullptr);
        g0 = c.AddGroup();
        l1 = c.AddLine(g0);
        l2 = c.AddLine(g0);
        l3 = c.AddLine(nullptr);
        g1 = c.AddGroup();
        l4 = c.AddLine(g1);
    }
    // These are the pointers AddLine and AddGroup returned, kept so the tests can compare them
    // with the container's lookups and follow rows after deletions.
    TKZMLine3 *l0, *l1, *l2, *l3, *l4;
    TKZMLineGroup3 *g0, *g1;
};

// Collects the top of every row's DrawRect in Items() order, so one vector comparison checks the
// whole vertical layout.
std::vector<int> tops(const TKZMLineContainer3& c)
{
    std::vector<int> result;
    for (const TKZMBaseLine3* row : c.Items())
        result.push_back(row->DrawRect().top);
    return result;
}

} // namespace

// Draw indices count only top-level rows. Draw 2 maps to global 4 (L3) because L1 and L2 sit under
// G0, and from draw 4 on the result is 7, the item count. A negative draw index gives 0, while the
// line and group mappings give -1 when out of range.
TEST(LineContainer, IndexSpaces)
{
    Rig rig;
    FourRows r(rig);
    TKZMLineContainer3& c = rig.c();
    EXPECT_EQ(c.GetItemCount(), 7);
    EXPECT_EQ(c.GetLineCount(), 5);
    EXPECT_EQ(c.GetGroupCount(), 2);
    struct Case {
        int index, line, group, draw;
    };
    // Each case maps one index through the three spaces. For example, line index 1 is L1 at global
    // 2, and group index 1 is G1 at global 5.
    const Case cases[] = {
        {-1, -1, -1, 0}, {0, 0, 1, 0},  {1, 2, 5, 1},   {2, 3, -1, 4},
        {3, 4, -1, 5},   {4, 6, -1, 7}, {5, -1, -1, 7}, {9, -1, -1, 7},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.LineIndexToGlobal(k.index), k.line) << k.index;
        EXPECT_EQ(c.GroupIndexToGlobal(k.index), k.group) << k.index;
        EXPECT_EQ(c.DrawIndexToGlobal(k.index), k.draw) << k.index;
    }
    // Counting starts at the group's first line, so G0's index 0 is global 2. With nullptr the
    // count runs over top-level rows, and index 2 is L3 at global 4, the same as draw index 2.
    EXPECT_EQ(c.IndexInGroupToGlobal(r.g0, 0), 2);
    EXPECT_EQ(c.IndexInGroupToGlobal(r.g0, 5), 4) << "just after the group's last line";
    EXPECT_EQ(c.IndexInGroupToGlobal(nullptr, 2), 4);
    EXPECT_EQ(c.GetLine(3), r.l3);
    EXPECT_EQ(c.GetGroup(1), r.g1);
    EXPECT_EQ(c.GetLine(5), nullptr);
    EXPECT_EQ(c.GetGroup(-1), nullptr);
    EXPECT_EQ(r.l2->Group, r.g0);
    EXPECT_EQ(r.l2->GetIndexInGroup(), 1);
    EXPECT_EQ(r.l3->Group, nullptr);
    EXPECT_EQ(r.l4->Index, 4);
    EXPECT_EQ(r.g1->Index, 1);
    // The tops add up the heights: L0 0, G0 60, L1 80 (after the 20-pixel group), L2 140, L3 200,
    // G1 260, L4 280.
    EXPECT_EQ(tops(c), (std::vector<int>{0, 60, 80, 140, 200, 260, 280}));
    // Out-of-range starts are clamped only on the open side: forward from -1 finds L0 and back
    // from 99 finds L4, but nothing lies after 6 or before -3.
    EXPECT_EQ(c.GetNextVisibleItem(-1), r.l0);
    EXPECT_EQ(c.GetNextVisibleItem(6), nullptr);
    EXPECT_EQ(c.GetPreviosVisibleItem(99), r.l4);
    EXPECT_EQ(c.GetPreviosVisibleItem(-3), nullptr);
}

TEST(LineContainer, FixedLinesCountTheLinesOfGroups)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    TKZMLineGroup3* g = c.AddGroup();
    for (int i = 0; i < 3; ++i)
        c.AddLine(g);
    c.AddLine(nullptr);
    // The one fixed row is the group, which brings its three lines along, so FixedCount is 1 + 3 =
    // 4 while GetFixedLines still reports the 1 that was set.
    c.SetFixedLines(1);
    EXPECT_EQ(c.FixedCount(), 4);
    EXPECT_EQ(c.GetFixedLines(), 1);
    c.SetFixedLines(-2);
    EXPECT_EQ(c.FixedCount(), 4) << "negative counts are ignored";
    c.AddLine(nullptr);
    EXPECT_EQ(c.GetFixedLines(), 1) << "kept over inserts";
}

TEST(LineContainer, CollapsingStacksTheLinesUnderTheGroup)
{
    Rig rig;
    FourRows r(rig);
    TKZMLineContainer3& c = rig.c();
    std::vector<std::string> events;
    c.OnGroupExpanding = [&](TObject*, TKZMLineGroup3*, bool expand, bool&) {
        events.push_back(expand ? "expanding" : "collapsing");
    };
    c.OnGroupExpand = [&](TObject*, TKZMLineGroup3*, bool expand) {
        events.push_back(expand ? "expanded" : "collapsed");
    };
    // Global index 1 is G0. The expanding event fires before the change and the expanded event
    // after it, as the recorded order shows.
    c.CollapseExpand(1, false);
    EXPECT_EQ(events, (std::vector<std::string>{"collapsing", "collapsed"}));
    EXPECT_FALSE(r.g0->Expanded());
    // Collapsed lines take the group's rectangle instead of leaving the list, and L3 moves up from
    // 200 to 60 + 20 = 80.
    EXPECT_EQ(r.l1->DrawRect(), r.g0->DrawRect());
    EXPECT_EQ(r.l2->DrawRect(), r.g0->DrawRect());
    EXPECT_EQ(r.l3->DrawRect().top, 80);
    EXPECT_FALSE(c.ItemIsVisible(r.l1));
    c.CollapseExpand(1, true);
    EXPECT_EQ(tops(c), (std::vector<int>{0, 60, 80, 140, 200, 260, 280}));
    // A handler that clears accept vetoes the change, and the group stays expanded.
    c.OnGroupExpanding = [](TObject*, TKZMLineGroup3*, bool, bool& accept) { accept = false; };
    c.CollapseExpand(1, false);
    EXPECT_TRUE(r.g0->Expanded()) << "refused";
    // Index 0 is a line and 99 is past the end; both calls are only required to return.
    c.CollapseExpand(0, false);
    c.CollapseExpand(99, false);
}

TEST(LineContainer, DeletingAGroupWithAndWithoutItsLines)
{
    {
        Rig rig;
        FourRows r(rig);
        // Group index 0 is G0. Deleting it with its lines leaves 7 - 3 = 4 items, and L3 moves
        // from 200 to 200 - 20 - 60 - 60 = 60 and becomes line index 1.
        rig.c().DeleteGroup(0, true);
        EXPECT_EQ(rig.c().GetItemCount(), 4);
        EXPECT_EQ(rig.c().GetLineCount(), 3);
        EXPECT_EQ(r.l3->DrawRect().top, 60) << "up by the group and both lines";
        EXPECT_EQ(r.l3->Index, 1);
    }
    {
        Rig rig;
        FourRows r(rig);
        rig.c().CollapseExpand(1, false);
        // Deleting only the group frees its collapsed lines. They leave the group, show again and
        // take their own 60-pixel rows, so L1 sits at 60, where G0 was.
        rig.c().DeleteGroup(0, false);
        EXPECT_EQ(rig.c().GetLineCount(), 5);
        EXPECT_EQ(r.l1->Group, nullptr);
        EXPECT_TRUE(rig.c().ItemIsVisible(r.l1));
        EXPECT_EQ(tops(rig.c()), (std::vector<int>{0, 60, 120, 180, 240, 260}));
    }
    Rig rig;
    FourRows r(rig);
    // Line index 1 is L1. G0 keeps L2 alone, which moves up to 80, directly under G0.
    rig.c().DeleteLine(1);
    EXPECT_EQ(r.g0->LineCount(), 1);
    EXPECT_EQ(r.l2->DrawRect().top, 80);
    // Out-of-range line and group indices are ignored, so the count stays at 7 - 1 = 6.
    rig.c().DeleteLine(-1);
    rig.c().DeleteLine(40);
    rig.c().DeleteGroup(7, true);
    EXPECT_EQ(rig.c().GetItemCount(), 6);
}

TEST(LineContainer, GroupHeightChangesOnlyGroupsOfTheOldHeight)
{
    Rig rig;
    FourRows r(rig);
    r.g1->SetHeight(30);
    // Only groups still at the old group height follow the new one. G0 goes from 20 to 25 and
    // pushes L1 to 60 + 25 = 85, while G1, set to 30 before, keeps its height.
    rig.c().SetGroupHeight(25);
    EXPECT_EQ(r.g0->DrawRect().Height(), 25);
    EXPECT_EQ(r.g1->DrawRect().Height(), 30);
    EXPECT_EQ(r.l1->DrawRect().Height(), 60);
    EXPECT_EQ(r.l1->DrawRect().top, 85);
    // A negative line height is ignored and the 60 stays.
    rig.c().SetLineHeight(-5);
    EXPECT_EQ(rig.c().LineHeight(), 60);
}

TEST(LineContainer, ScrollingKeepsTheFixedRows)
{
    Rig rig(150);
    FourRows r(rig);
    TKZMLineContainer3& c = rig.c();
    TspSkinScrollBar bar(nullptr);
    bar.SetKind(sbVertical);
    bar.SetParams(0, 0, 300);
    // The bar's change event is routed into ScrollChange, so setting its position moves the rows.
    bar.OnChange = [&](TObject*) { c.ScrollChange(); };
    c.SetVScrollBar(&bar);
    // L0 becomes the fixed row at 0..60 and stays at 0 while the rest scrolls. G0, unscrolled at
    // 60, is drawn at 60 - 30 = 30, behind the fixed row, and FixedHeight reports the 60 pixels
    // the fixed rows cover.
    c.SetFixedLines(1);
    bar.SetPosition(30);
    EXPECT_EQ(c.ScrollPos(), 30);
    EXPECT_EQ(r.l0->DrawRect().top, 0);
    EXPECT_EQ(r.g0->DrawRect().top, 30);
    EXPECT_EQ(r.l1->FixedHeight(), 60);
    // L4 spans 280..340 unscrolled, so its bottom at 150 means a scroll of 190. Bringing back L1,
    // unscrolled at 80, puts it right under the fixed row at 60, which is a scroll of 20.
    c.MakeVisible(r.l4);
    EXPECT_EQ(r.l4->DrawRect().bottom, 150) << "scrolled up to the bottom edge";
    c.MakeVisible(r.l1);
    EXPECT_EQ(r.l1->DrawRect().top, 60) << "back under the fixed row";
    // Detaches the bar, which was declared after the rig and so is destroyed before it.
    c.SetVScrollBar(nullptr);
}

TEST(LineContainer, ALineJoiningTheFixedGroupAboveItLeavesTheScrolledRows)
{
    Rig rig(150);
    FourRows r(rig);
    TKZMLineContainer3& c = rig.c();
    TspSkinScrollBar bar(nullptr);
    bar.SetKind(sbVertical);
    bar.SetParams(0, 0, 300);
    bar.OnChange = [&](TObject*) { c.ScrollChange(); };
    c.SetVScrollBar(&bar);
    // The two fixed rows are L0 and G0, and G0 brings L1 and L2, so four rows are fixed.
    c.SetFixedLines(2);
    bar.SetPosition(100);
    ASSERT_EQ(c.FixedCount(), 4) << "L3 is the first scrolled row";
    // Position 2 in G0 puts L3 after L2. The fixed block grows to five rows while GetFixedLines
    // stays 2, and the bar drops from 100 to 100 - 60 = 40, the moved line's height.
    c.MoveLine(r.l3, r.g0, 2);
    EXPECT_EQ(r.l3->Group, r.g0);
    EXPECT_EQ(r.g0->LineCount(), 3);
    EXPECT_EQ(c.GetFixedLines(), 2);
    EXPECT_EQ(c.FixedCount(), 5);
    EXPECT_EQ(r.l3->DrawRect().top, r.l2->DrawRect().bottom) << "below the group's last line";
    EXPECT_EQ(bar.Position(), 40) << "the bar moved up by the line's height";
    EXPECT_EQ(c.ScrollPos(), 40);
    // L4 comes out of G1, below the fixed block, so the scroll position stays at 40.
    c.MoveLine(r.l4, r.g0, 3);
    EXPECT_EQ(r.l4->Group, r.g0);
    EXPECT_EQ(bar.Position(), 40) << "a line from further down leaves the bar alone";
    // Detaches the bar before it is destroyed ahead of the rig.
    c.SetVScrollBar(nullptr);
}

TEST(LineContainer, PointersGoWithTheirRows)
{
    Rig rig;
    FourRows r(rig);
    TKZMLineContainer3& c = rig.c();
    rig.press(40, 100); // L1's head
    EXPECT_EQ(c.ActiveRow(), r.l1);
    EXPECT_EQ(c.PressedRow(), r.l1);
    // Deleting G0 with its lines frees L1, so the container drops it as both active and pressed
    // row. The moves and release that follow must finish the gesture without it and leave the mode
    // at omNone.
    c.DeleteGroup(0, true);
    EXPECT_EQ(c.ActiveRow(), nullptr);
    EXPECT_EQ(c.PressedRow(), nullptr);
    rig.move(45, 150);
    rig.move(45, 20);
    rig.release(45, 20);
    EXPECT_EQ(c.OperationMode(), omNone);

    r.l3->Hint = "third";
    r.l3->SetShowHint(true);
    rig.move(40, 90); // L3 is now at 60
    EXPECT_EQ(c.HintItem(), r.l3);
    EXPECT_TRUE(c.Timer()->Enabled());
    // Line index 1 is now L3. Deleting it must forget the hint item and stop the timer that would
    // show its hint.
    c.DeleteLine(1);
    EXPECT_EQ(c.HintItem(), nullptr);
    EXPECT_FALSE(c.Timer()->Enabled()) << "the pending hint is cancelled";

    TKZMSelection3* s = r.l0->AddSelection();
    s->SetPos(100, 200);
    s->Hint = "clip";
    s->SetShowHint(true);
    s->SetSelected(true);
    EXPECT_EQ(c.GetSelectSelection(), s);
    // x 230 falls on the selection, so it becomes the hint item. Deleting it from the line must
    // clear both the container's selected selection and its hint item.
    rig.move(230, 30);
    EXPECT_EQ(c.HintItem(), s);
    r.l0->DeleteSelection(0);
    EXPECT_EQ(c.GetSelectSelection(), nullptr);
    EXPECT_EQ(c.HintItem(), nullptr);

    // Clear runs while a press on L0 is still held. The pointers must go with the rows, and the
    // later move and release must run on an empty container.
    rig.press(40, 30);
    c.Clear();
    EXPECT_EQ(c.ActiveRow(), nullptr);
    EXPECT_EQ(c.PressedRow(), nullptr);
    rig.move(50, 50);
    rig.release(50, 50);
    EXPECT_EQ(c.GetItemCount(), 0);
}

TEST(LineContainer, BadArgumentsAreIgnored)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    // Each bad call returns nullptr or -1 or changes nothing visible; afterwards no object is
    // found at 10,10.
    EXPECT_EQ(c.InsertLine(nullptr, 0, nullptr), nullptr);
    // A group that was never added to this container cannot take lines.
    TKZMLineGroup3 stranger;
    EXPECT_EQ(c.AddLine(&stranger), nullptr);
    EXPECT_EQ(c.AddLineToGroup(0, 0), -1);
    c.MoveLine(nullptr, nullptr, 3);
    c.MoveGroup(nullptr, 1);
    c.MoveSelection(nullptr, nullptr, 0);
    c.SetVisibleItem(nullptr);
    c.MakeVisible(nullptr);
    c.ChangePosY(-1, 5, 10, true);
    c.SetTransparent(std::nan(""));
    EXPECT_EQ(c.GetObjectByCoordinate(10, 10), nullptr);
    TKZMLine3* line = c.AddLine(nullptr);
    // The -3 reaches the existing line as 1.0, its size capped at 1.
    c.SetTransparent(-3);
    EXPECT_EQ(line->Transparency(), 1.0);
    EXPECT_EQ(c.InsertLine(nullptr, 0, line), nullptr) << "a line already held";
}
