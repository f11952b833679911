/*
 * Tests the node model and the view's state that needs no drawing: adding, inserting, deleting and
 * walking nodes, absolute indexes, expanding and its handlers, three-state checks and how they
 * propagate, selection rules, the embedded control, sorting, column limits and sub-item lists.
 * Further tests let handlers delete nodes while they are being called and run a 10000-level chain.
 * The SmallTree fixture builds its nodes in member declaration order, so a, a1, a2, b and b1 take
 * absolute indexes 0 to 4.
 */
#include "controls/lists/ExtTreeView.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Node = TKZMExtTreeViewNode;

// Texts of first and each following sibling, in sibling order; an empty list for null.
std::vector<std::string> texts(Node* first)
{
    std::vector<std::string> out;
    for (Node* n = first; n; n = n->GetNextSibling())
        out.push_back(n->Text());
    return out;
}

// A tree with two roots: a (a1, a2) and b (b1).
struct SmallTree : ::testing::Test {
    TKZMExtTreeView tree{nullptr};
    TKZMExtTreeViewNodes* nodes = tree.Nodes();
    Node* a = nodes->Add(nullptr, "a");
    Node* a1 = nodes->AddChild(a, "a1");
    Node* a2 = nodes->AddChild(a, "a2");
    Node* b = nodes->Add(nullptr, "b");
    Node* b1 = nodes->AddChild(b, "b1");
};

} // namespace

TEST(ExtTreeViewModel, NewViewDefaults)
{
    TKZMExtTreeView tree(nullptr);
    EXPECT_EQ(tree.Width(), 200);
    EXPECT_EQ(tree.GetSectionsCount(), 1);
    EXPECT_EQ(tree.GetSectionWidth(0), 200);
    EXPECT_EQ(tree.HeaderHeight(), 17);
    EXPECT_EQ(tree.ItemHeight(), 16);
    EXPECT_EQ(tree.Indent(), 19);
    EXPECT_TRUE(tree.ReadOnly());
    EXPECT_EQ(tree.SkinDataName(), "KZMExtTreeView");
    EXPECT_EQ(tree.Nodes()->GetFirstNode(), nullptr);
}

TEST_F(SmallTree, AddersPlaceNodesAndTheFlatListKeepsCreationOrder)
{
    // Later nodes take the next absolute indexes whatever their place: first is 5, "before a2" 6
    // and b0 7, while GetItem(0) is still a.
    Node* first = nodes->AddFirst(nullptr, "first");
    Node* inserted = nodes->Insert(a2, "before a2");
    Node* childFirst = nodes->AddChildFirst(b, "b0");
    EXPECT_EQ(nodes->GetFirstNode(), first);
    EXPECT_EQ(texts(nodes->GetFirstNode()), (std::vector<std::string>{"first", "a", "b"}));
    EXPECT_EQ(texts(a->GetFirstChild()), (std::vector<std::string>{"a1", "before a2", "a2"}));
    EXPECT_EQ(texts(b->GetFirstChild()), (std::vector<std::string>{"b0", "b1"}));
    EXPECT_EQ(inserted->Parent(), a);
    EXPECT_EQ(childFirst->GetAbsoluteIndex(), 7);
    EXPECT_EQ(nodes->GetItem(0), a);
    // Indexes outside the flat list give null.
    EXPECT_EQ(nodes->GetItem(99), nullptr);
    EXPECT_EQ(nodes->GetItem(-1), nullptr);
    EXPECT_EQ(a->GetLastChild(), a2);
    EXPECT_EQ(a2->GetIndex(), 2);
    EXPECT_EQ(a->GetCount(), 3);
    EXPECT_EQ(a->GetChildItem(1), inserted);
    // A child index equal to the count, or a node under another parent, is not found.
    EXPECT_EQ(a->GetChildItem(3), nullptr);
    EXPECT_EQ(a->IndexOf(b1), -1);
    EXPECT_EQ(a->GetNextChild(a1), inserted);
    EXPECT_EQ(a->GetPrevChild(b1), nullptr);
    EXPECT_EQ(b1->GetLevel(), 1);
}

TEST_F(SmallTree, DeletingLowersLaterAbsoluteIndexes)
{
    // Deleting a removes a1 and a2 with it, so b and b1 move down from 3 and 4 to 0 and 1.
    a->Delete();
    EXPECT_EQ(nodes->GetItemsCount(), 2);
    EXPECT_EQ(b->GetAbsoluteIndex(), 0);
    EXPECT_EQ(b1->GetAbsoluteIndex(), 1);
    EXPECT_EQ(nodes->GetFirstNode(), b);
    b->DeleteChildren();
    EXPECT_FALSE(b->GetHasChildren());
    // Once no node has children, EnableChildrens is false.
    EXPECT_FALSE(tree.EnableChildrens());
    nodes->Clear();
    EXPECT_EQ(nodes->GetItemsCount(), 0);
    EXPECT_EQ(nodes->GetFirstNode(), nullptr);
}

TEST_F(SmallTree, WalksInDisplayAndDepthFirstOrder)
{
    // GetNext walks depth first through collapsed children; GetNextVisible skips them.
    EXPECT_EQ(a->GetNext(), a1);
    EXPECT_EQ(a2->GetNext(), b);
    EXPECT_EQ(a->GetNextVisible(), b); // collapsed
    a->Expand(false);
    EXPECT_EQ(a->GetNextVisible(), a1);
    EXPECT_EQ(b->GetPrevVisible(), a2);
    EXPECT_EQ(b->GetPrev(), a2);
    EXPECT_EQ(a1->GetPrev(), a);
    EXPECT_TRUE(a->IsFirstNode());
    EXPECT_FALSE(b->IsFirstNode());
    EXPECT_TRUE(a1->HasAsParent(a));
    // b is collapsed, so b1 is not visible.
    EXPECT_FALSE(b1->GetVisible());
}

TEST_F(SmallTree, CollapsingRecursivelyLeavesDescendantsCollapsed)
{
    Node* deep = nodes->AddChild(a1, "deep");
    // Expand(true) opens a1 as well and Collapse(true) closes it, so the later plain Expand shows
    // a1 but not deep.
    a->Expand(true);
    EXPECT_TRUE(a1->Expanded());
    a->Collapse(true);
    EXPECT_FALSE(a1->Expanded());
    a->Expand(false);
    EXPECT_TRUE(a1->GetVisible());
    EXPECT_FALSE(deep->GetVisible());
}

TEST_F(SmallTree, ExpandingHandlersCanVetoAndAreTold)
{
    std::vector<std::string> log;
    tree.OnExpanding = [&](TObject*, Node* n, bool& allow) {
        log.push_back("expanding " + n->Text());
        // The handler vetoes b only, and OnExpanded fires only for the expansion that took place.
        allow = n != b;
    };
    tree.OnExpanded = [&](TObject*, Node* n) { log.push_back("expanded " + n->Text()); };
    b->SetExpanded(true);
    a->SetExpanded(true);
    EXPECT_FALSE(b->Expanded());
    EXPECT_EQ(log, (std::vector<std::string>{"expanding b", "expanding a", "expanded a"}));
}

TEST_F(SmallTree, CheckingPropagatesDownAndUp)
{
    std::vector<std::string> notified;
    tree.OnChangeStateNotify = [&](TObject*, Node* n) { notified.push_back(n->Text()); };
    // Checking a passes the state down; only the children changed by propagation are announced,
    // not a itself.
    a->SetChecked(1);
    EXPECT_EQ(a1->Checked(), 1);
    EXPECT_EQ(a2->Checked(), 1);
    EXPECT_EQ(notified, (std::vector<std::string>{"a1", "a2"}));
    notified.clear();
    // One unchecked child makes the parent grayed, state 2, and the parent is announced.
    a1->SetChecked(0);
    EXPECT_EQ(a->Checked(), 2);
    EXPECT_EQ(notified, (std::vector<std::string>{"a"}));
    // A childless node does not take the grayed state; asking for 2 leaves it at 0.
    a1->SetChecked(2);
    EXPECT_EQ(a1->Checked(), 0);
    // A child added under a checked parent is checked.
    b->SetChecked(1);
    EXPECT_EQ(nodes->AddChild(b, "b2")->Checked(), 1);
    // Deleting the unchecked child leaves a fully checked parent.
    a1->Delete();
    EXPECT_EQ(a->Checked(), 1);
}

TEST_F(SmallTree, SelectionFollowsTheVisibleRules)
{
    std::vector<std::string> log;
    tree.OnChangeSelected = [&](TObject*, Node* n) { log.push_back(n->Text() + (n->Selected() ? "+" : "-")); };
    a1->SetSelected(true); // hidden: nothing
    EXPECT_FALSE(a1->Selected());
    a->SetSelected(true);
    b->SetSelected(true);
    // In single selection, selecting b first deselects a, and each change is announced with the
    // new state.
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));
    EXPECT_EQ(tree.GetSelected(), b);
    EXPECT_EQ(tree.GetSelectionCount(), 1);
    // Only one node is selected, so index 1 gives null.
    EXPECT_EQ(tree.GetSelectedNodes(1), nullptr);
}

TEST_F(SmallTree, ClearingTheSelectionClearsHiddenNodesToo)
{
    a->Expand(false);
    a1->SetSelected(true);
    a->Collapse(false);
    // Collapsing keeps a1's flag, but the count leaves hidden nodes out.
    EXPECT_TRUE(a1->Selected());
    EXPECT_EQ(tree.GetSelectionCount(), 0);
    a1->SetSelected(false); // the node's own rule: hidden nodes keep their state
    EXPECT_TRUE(a1->Selected());
    // Clearing through the view reaches hidden nodes too, as a1 shows once re-expanded.
    tree.SetSelected(nullptr);
    a->Expand(false);
    EXPECT_FALSE(a1->Selected());
    EXPECT_EQ(tree.GetSelectionCount(), 0);
}

TEST_F(SmallTree, MultiSelectAndTheEmbeddedControl)
{
    tree.SetMultiSelect(true);
    a->SetSelected(true);
    b->SetSelected(true);
    EXPECT_EQ(tree.GetSelectionCount(), 2);
    std::vector<Node*> list;
    // GetSelections fills the list and returns the first selected node.
    EXPECT_EQ(tree.GetSelections(&list), a);
    EXPECT_EQ(list.size(), 2u);
    TCustomControl editor(nullptr);
    editor.SetHeight(40);
    // Setting a control turns multi-select off, keeps one selected node and refuses to turn
    // multi-select back on while the control is set.
    tree.SetControl(&editor);
    EXPECT_FALSE(tree.MultiSelect());
    EXPECT_EQ(tree.GetSelectionCount(), 1);
    tree.SetMultiSelect(true);
    EXPECT_FALSE(tree.MultiSelect());
    // Row a measures the control's 40 plus 1, and with b's 16 the rows total 57.
    EXPECT_EQ(tree.RowHeight(a), 41);
    EXPECT_EQ(tree.GetHeight(), 41 + 16);
    // The control is detached before the local editor is destroyed.
    tree.SetControl(nullptr);
}

TEST_F(SmallTree, SortingByTextAndSubItems)
{
    nodes->Add(nullptr, "C");
    // Text order ignores case here: "C" sorts after "b".
    tree.Sort(true, nullptr);
    EXPECT_EQ(texts(nodes->GetFirstNode()), (std::vector<std::string>{"a", "b", "C"}));
    // Descending order is applied to the children too.
    tree.Sort(false, nullptr);
    EXPECT_EQ(texts(nodes->GetFirstNode()), (std::vector<std::string>{"C", "b", "a"}));
    EXPECT_EQ(texts(a->GetFirstChild()), (std::vector<std::string>{"a2", "a1"}));
    // Column 1 compares the first sub-items as they are; two empty ones fall back to the text.
    tree.Sort(true, nullptr);
    tree.AddSection("one");
    tree.SetSortedColumn(1);
    a1->SubItems()->Add("b");
    a2->SubItems()->Add("B");
    tree.SortChildrens(a, true, nullptr);
    EXPECT_EQ(texts(a->GetFirstChild()), (std::vector<std::string>{"a2", "a1"}));
    // A column past the last is not taken, so the sorted column stays 1.
    tree.SetSortedColumn(5);
    EXPECT_EQ(tree.SortedColumn(), 1);
}

TEST_F(SmallTree, ACallersComparisonOrdersEveryLevel)
{
    // Positive when y is longer, so longer texts sort first; the unary + turns the capture-free
    // lambda into a function pointer.
    static const auto byLength = [](Node* x, Node* y) {
        return static_cast<int>(y->Text().size()) - static_cast<int>(x->Text().size());
    };
    Node* longChild = nodes->AddChild(a, "a-long");
    tree.Sort(true, +byLength);
    EXPECT_EQ(a->GetFirstChild(), longChild);
}

TEST(ExtTreeViewColumns, AddDeleteClearAndRanges)
{
    TKZMExtTreeView tree(nullptr);
    // Deleting or clearing the only column still leaves one column.
    tree.DeleteSection();
    tree.ClearSections();
    EXPECT_EQ(tree.GetSectionsCount(), 1);
    tree.AddSection("two");
    tree.AddSection("three");
    // A new column starts 10 wide, the same width a width of 2 is raised to below.
    EXPECT_EQ(tree.GetSectionWidth(2), 10);
    tree.SetSortedColumn(2);
    // Deleting the last column while it is sorted moves the sorted column to the new last one.
    tree.DeleteSection();
    EXPECT_EQ(tree.SortedColumn(), 1);
    tree.SetSectionWidth(1, 2);
    EXPECT_EQ(tree.GetSectionWidth(1), 10);
    // Out-of-range indexes are ignored by setters and give defaults from getters.
    tree.SetSectionText(7, "x");
    EXPECT_EQ(tree.GetSectionText(7), "");
    EXPECT_EQ(tree.GetSectionTextAlign(-1), taLeftJustify);
    EXPECT_EQ(tree.GetSectionImageIndex(9), -1);
    // Raising the minimum widens column 1 to 30; a lower minimum of 4 is not taken.
    tree.SetMinSectionWidth(30);
    EXPECT_EQ(tree.GetSectionWidth(1), 30);
    tree.SetMinSectionWidth(4);
    EXPECT_EQ(tree.MinSectionWidth(), 30);
    // Clearing resets to one column as wide as the control.
    tree.ClearSections();
    EXPECT_EQ(tree.GetSectionsCount(), 1);
    EXPECT_EQ(tree.GetSectionWidth(0), 200);
    // An indent of 0 and a negative item height are refused.
    tree.SetIndent(0);
    tree.SetItemHeight(-3);
    EXPECT_EQ(tree.Indent(), 19);
    EXPECT_EQ(tree.ItemHeight(), 16);
}

// ---- handlers that change the tree under the view's feet

TEST_F(SmallTree, HandlersMayDeleteNodesWhileTheyAreAnnounced)
{
    // The handler clears every node while a's deselection is announced, so b's selection then
    // finishes on an emptied tree.
    tree.OnChangeSelected = [&](TObject*, Node* n) {
        if (n == a && !n->Selected())
            nodes->Clear();
    };
    a->SetSelected(true);
    b->SetSelected(true); // deselecting a clears everything, b included
    EXPECT_EQ(nodes->GetItemsCount(), 0);
}

TEST_F(SmallTree, AnExpandedHandlerDeletingTheTreeDuringFullExpand)
{
    // Deleting b during FullExpand leaves a, a1 and a2, with a still expanded.
    tree.OnExpanded = [&](TObject*, Node* n) {
        if (n == a)
            b->Delete();
    };
    tree.FullExpand();
    EXPECT_EQ(nodes->GetItemsCount(), 3);
    EXPECT_TRUE(a1->GetVisible());
}

TEST_F(SmallTree, AStateHandlerDeletingNodesDuringPropagation)
{
    // a2 is deleted while a1's new state is announced, and propagation ends with a holding one
    // child.
    tree.OnChangeStateNotify = [&](TObject*, Node* n) {
        if (n == a1)
            a2->Delete();
    };
    a->SetChecked(1);
    EXPECT_EQ(a->GetCount(), 1);
}

TEST_F(SmallTree, AComparisonHandlerDeletingNodesStopsTheSort)
{
    // std::exchange makes only the first comparison delete b1; every call sets 1.
    tree.OnCompare = [&](TObject*, Node*, Node*, int& compare) {
        compare = 1;
        if (b1)
            nodes->Delete(std::exchange(b1, nullptr));
    };
    tree.Sort(true, nullptr);
    EXPECT_EQ(nodes->GetItemsCount(), 4);
}

TEST(ExtTreeViewDeep, TenThousandLevelsWithoutRecursion)
{
    TKZMExtTreeView tree(nullptr);
    TKZMExtTreeViewNodes* nodes = tree.Nodes();
    nodes->BeginUpdate();
    Node* root = nodes->Add(nullptr, "root");
    Node* n = root;
    // Builds a chain 10000 levels deep under root, then adds a leaf beside the deepest node.
    for (int i = 0; i < 10000; ++i)
        n = nodes->AddChild(n, "level " + std::to_string(i));
    nodes->AddChild(n->Parent(), "leaf");
    nodes->EndUpdate();
    // Each step below runs over the full depth: expanding, checking down and up, sorting,
    // scrolling near the end, drawing, collapsing, revealing and deleting.
    root->Expand(true);
    EXPECT_TRUE(n->GetVisible());
    root->SetChecked(1);
    EXPECT_EQ(n->Checked(), 1);
    n->SetChecked(0);
    // Unchecking the deepest node turns root grayed, state 2, through every level.
    EXPECT_EQ(root->Checked(), 2);
    EXPECT_EQ(root->GetState(), 2);
    tree.Sort(false, nullptr);
    tree.VScrollBar()->SetPosition(tree.VScrollBar()->Max() - 50);
    TBitmap image(tree.Width(), tree.Height());
    tree.DrawItems(&image);
    tree.FullCollapse();
    tree.SetVisibleNode(n);
    EXPECT_TRUE(n->GetVisible());
    // Deleting level 0 removes the whole chain and the leaf, leaving only root.
    root->GetFirstChild()->Delete();
    EXPECT_EQ(nodes->GetItemsCount(), 1);
}

TEST(ExtTreeViewSubItems, IndexesOutsideTheListDoNothing)
{
    TKZMExtTreeSubItems items;
    int changes = 0;
    items.OnChange = [&] { ++changes; };
    items.Add("one");
    // Insert at Count or below 0, and Delete outside 0..Count-1, change nothing.
    items.Insert(1, "past the end");
    items.Insert(-1, "before the start");
    items.Delete(5);
    items.Delete(-1);
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.GetSubItem(1), nullptr);
    EXPECT_EQ(items.GetSubItem(-1), nullptr);
    items.Insert(0, "zero");
    EXPECT_EQ(items.GetSubItem(0)->Text(), "zero");
    items.GetSubItem(1)->SetText("changed"); // the item tells through the list's callback
    items.GetSubItem(1)->SetText("changed");
    // Add, Insert(0) and the first SetText each count; the second SetText to the same text does
    // not.
    EXPECT_EQ(changes, 3);
    items.ClearSubItems();
    EXPECT_EQ(items.Count(), 0);
}
