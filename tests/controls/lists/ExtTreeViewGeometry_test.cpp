/*
 * Checks the view's geometry on small trees: horizontal offsets of a row's parts, row positions
 * and the node under a point, vertical scrolling, column ranges, text alignment, hit tests and the
 * horizontal scroll bar. The expected numbers rest on a new view's metrics: a 200-pixel control, a
 * 17-pixel header, 16-pixel rows and an indent of 19. Each test builds its own tree, so no state
 * passes between tests.
 */
#include "controls/lists/ExtTreeView.h"
#include "platform/skin/SkinScrollBar.h"

#include <gtest/gtest.h>

namespace {

using Node = TKZMExtTreeViewNode;

// Roots r0..r{count-1}; r0 holds c0 and c1, and c0 holds g0.
struct TreeRows : ::testing::Test {
    TKZMExtTreeView tree{nullptr};
    TKZMExtTreeViewNodes* nodes = tree.Nodes();
    std::vector<Node*> roots;
    Node *c0 = nullptr, *c1 = nullptr, *g0 = nullptr;

    // Adds count roots and the fixed children of r0 inside one BeginUpdate/EndUpdate pair; count
    // must be at least 1, since roots[0] is used.
    void build(int count)
    {
        nodes->BeginUpdate();
        for (int i = 0; i < count; ++i)
            roots.push_back(nodes->Add(nullptr, "r" + std::to_string(i)));
        c0 = nodes->AddChild(roots[0], "c0");
        c1 = nodes->AddChild(roots[0], "c1");
        g0 = nodes->AddChild(c0, "g0");
        nodes->EndUpdate();
    }
};

} // namespace

TEST_F(TreeRows, OffsetsOfTheFirstColumnParts)
{
    build(3);
    // Expand(true) opens r0 and c0, so c0 is shown at level 1 and, having a child, keeps its
    // expand column.
    roots[0]->Expand(true);
    // Level 1: base 19 + 3; the expand column is reserved (children exist).
    EXPECT_EQ(tree.GetItemOffSet(c0, 3), 22);
    // Part 2 starts after the expand column: 22 + 9 + 3 = 34.
    EXPECT_EQ(tree.GetItemOffSet(c0, 2), 22 + 9 + 3);
    // With no check boxes and no image, parts 1 and 0 fall on the same offset as part 2.
    EXPECT_EQ(tree.GetItemOffSet(c0, 1), 34);
    EXPECT_EQ(tree.GetItemOffSet(c0, 0), 34);
    tree.SetShowCheckBoxes(true);
    TImageList images(nullptr);
    images.SetSize(12, 12);
    TBitmap picture(12, 12);
    images.Add(&picture, nullptr);
    tree.SetImages(&images);
    c0->SetImageIndex(0);
    // Check boxes add 11 + 3 before part 1, giving 48; c0's image adds 12 + 3 more, so its text
    // starts at 63, while c1 has no image and stays at 48.
    EXPECT_EQ(tree.GetItemOffSet(c0, 1), 34 + 11 + 3);
    EXPECT_EQ(tree.GetItemOffSet(c0, 0), 48 + 12 + 3);
    EXPECT_EQ(tree.GetItemOffSet(c1, 0), 48); // no image
    const TRect label = c0->DisplayRect(drLabel);
    EXPECT_EQ(label.left, 63);
    // The label's top is c0's row, the second shown, at 1 × 16.
    EXPECT_EQ(label.top, 16);
    EXPECT_EQ(c0->DisplayRect(drIcon).right, 48 + 12);
}

TEST_F(TreeRows, RowsPositionsAndTheNodeUnderAPoint)
{
    build(3);
    roots[0]->Expand(false);
    // Shown: r0, c0, c1, r1, r2.
    EXPECT_EQ(tree.GetItemPosition(c1), 32);
    // Five shown rows of 16 make 80, and c1, the third row, starts at 2 × 16.
    EXPECT_EQ(tree.GetHeight(), 80);
    EXPECT_EQ(tree.GetItemAt(10, 33), c1);
    EXPECT_EQ(tree.GetItemAt(10, 79), roots[2]);
    // y 80 is one past the last row, and a negative x is outside the view, so both give no node.
    EXPECT_EQ(tree.GetItemAt(10, 80), nullptr);
    EXPECT_EQ(tree.GetItemAt(-1, 5), nullptr);
    EXPECT_EQ(tree.GetFirstVisibleNode(), roots[0]);
    // The 200-pixel height loses the 17-pixel header, and the item area starts below it.
    EXPECT_EQ(tree.GetClientHeight(), 200 - 17);
    EXPECT_EQ(tree.GetItemsDisplayRect(), TRect(0, 17, 200, 200));
}

TEST_F(TreeRows, ScrolledRowsAndTheScrollRange)
{
    build(30);
    EXPECT_TRUE(tree.VScrollBar()->Visible());
    // The range is every root row, 30 × 16 = 480, and the large step is a twentieth of that, 24.
    EXPECT_EQ(tree.VScrollBar()->Max(), 30 * 16);
    EXPECT_EQ(tree.VScrollBar()->PageSize(), tree.GetClientHeight());
    EXPECT_EQ(tree.VScrollBar()->LargeChange, 30 * 16 / 20);
    tree.VScrollBar()->SetPosition(40);
    EXPECT_EQ(tree.GetFirstVisibleNode(), roots[2]);
    // Position 40 is 2 full rows plus 8 pixels, so r2 is the first shown row, 8 pixels above the
    // top.
    EXPECT_EQ(tree.GetItemPosition(roots[2]), -8);
    EXPECT_EQ(tree.GetItemAt(5, 0), roots[2]);
    // r3 then starts at -8 + 16 = 8, so y 8 already falls in it.
    EXPECT_EQ(tree.GetItemAt(5, 8), roots[3]);
    // Making a row visible puts it at the top.
    tree.SetVisibleNode(roots[20]);
    EXPECT_EQ(tree.GetItemPosition(roots[20]), 0);
    // g0 sits under c0, so showing it takes r0 and c0 being open.
    tree.SetVisibleNode(g0);
    EXPECT_TRUE(g0->GetVisible());
}

TEST(ExtTreeViewGeometry, ColumnsAndTextOffsets)
{
    TKZMExtTreeView tree(nullptr);
    tree.SetSectionWidth(0, 50);
    tree.AddSection("one");
    tree.SetSectionWidth(1, 30);
    // Column 0 spans x 0..50 and column 1 the next 30, 51..80; a border pixel belongs to the
    // column on its left, and x past the last column gives -1.
    const std::pair<int, int> columns[] = {{0, 0}, {50, 0}, {51, 1}, {80, 1}, {81, -1}};
    for (const auto& [x, column] : columns)
        EXPECT_EQ(tree.GetColumn(x), column) << x;
    // With 10 placed in 31: right justified gives 31 - 10 = 21, centred gives (31 - 10) / 2 = 10
    // with the half pixel dropped, and 40 centred in 31 gives (31 - 40) / 2 = -4.
    EXPECT_EQ(TKZMExtTreeView::GetTextOffSet(10, 31, taRightJustify), 21);
    EXPECT_EQ(TKZMExtTreeView::GetTextOffSet(10, 31, taCenter), 10);
    EXPECT_EQ(TKZMExtTreeView::GetTextOffSet(40, 31, taCenter), -4);
    EXPECT_EQ(TKZMExtTreeView::GetTextOffSet(10, 31, taLeftJustify), 0);
}

TEST_F(TreeRows, HitTestsOfTheRowParts)
{
    build(2);
    tree.SetShowCheckBoxes(true);
    // r0: expand button at 3..12, check box at 15..26, text from 29.
    struct Case {
        int x;
        unsigned char part;
    } const cases[] = {{3, 0}, {12, 0}, {14, 4}, {15, 1}, {26, 1}, {30, 3}, {190, 4}, {-2, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(tree.GetHitTestInfo(c.x, 7, roots[0]), c.part) << c.x;
    EXPECT_EQ(tree.GetHitTestInfo(3, 7, roots[1]), 4); // no children, no button
    // A null node hits nothing even over the text.
    EXPECT_EQ(tree.GetHitTestInfo(30, 7, nullptr), 4);
    // Parts cut by a narrow column 0.
    tree.SetMinSectionWidth(5);
    tree.SetSectionWidth(0, 8);
    EXPECT_EQ(tree.GetExpandRect(roots[0]), TRect(3, 3, 8, 12));
    EXPECT_TRUE(tree.GetCheckRect(roots[0]).IsEmpty());
}

TEST_F(TreeRows, TheHorizontalBarFollowsTheColumns)
{
    build(2);
    tree.AddSection("wide");
    tree.SetSectionWidth(1, 300);
    tree.ChangeScrollSize();
    ASSERT_TRUE(tree.HScrollBar()->Visible());
    // The bar's range is both columns' widths, 200 + 300 = 500, and the shown bar's height is
    // taken from the rows' client area.
    EXPECT_EQ(tree.HScrollBar()->Max(), 500);
    EXPECT_EQ(tree.GetClientHeight(), 200 - 17 - tree.HScrollBar()->Height());
    tree.SetShowHScroll(false);
    EXPECT_FALSE(tree.HScrollBar()->Visible());
}
