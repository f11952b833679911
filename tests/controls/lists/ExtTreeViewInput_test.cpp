#include "controls/lists/ExtTreeView.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Node = TKZMExtTreeViewNode;
using namespace std::chrono_literals;

// Roots r0..r9; r0 holds c0 and c1. Input goes in through the control's messages, with
// the press clock in the test's hand.
struct Input : ::testing::Test {
    Input()
    {
        tree.HandleNeeded();
        tree.PressClock = [this] { return clock; };
        nodes->BeginUpdate();
        for (int i = 0; i < 10; ++i)
            roots.push_back(nodes->Add(nullptr, "r" + std::to_string(i)));
        c0 = nodes->AddChild(roots[0], "c0");
        c1 = nodes->AddChild(roots[0], "c1");
        nodes->EndUpdate();
    }
    ~Input() override { ResetKeyState(); }

    // Client y of the middle of a node's row.
    int rowY(Node* n) { return tree.HeaderShown() + tree.GetItemPosition(n) + tree.ItemHeight() / 2; }
    void press(int x, int y, WPARAM keys = MK_LBUTTON)
    {
        clock += 1s;
        tree.Perform(WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
    }
    void release(int x, int y) { tree.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void click(int x, int y, WPARAM keys = MK_LBUTTON)
    {
        press(x, y, keys);
        release(x, y);
    }
    void move(int x, int y, WPARAM keys = 0) { tree.Perform(WM_MOUSEMOVE, keys, MAKELPARAM(x, y)); }
    void key(WORD vk, std::initializer_list<int> held = {})
    {
        for (int k : held)
            SetKeyDown(k, true);
        tree.Perform(CN_KEYDOWN, vk);
        for (int k : held)
            SetKeyDown(k, false);
    }
    std::vector<std::string> selected()
    {
        std::vector<Node*> list;
        tree.GetSelections(&list);
        std::vector<std::string> out;
        for (Node* n : list)
            out.push_back(n->Text());
        return out;
    }

    std::chrono::steady_clock::time_point clock{};
    TKZMExtTreeView tree{nullptr};
    TKZMExtTreeViewNodes* nodes = tree.Nodes();
    std::vector<Node*> roots;
    Node *c0 = nullptr, *c1 = nullptr;
};

} // namespace

TEST_F(Input, PressesSelectToggleAndCheck)
{
    click(40, rowY(roots[2]));
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    click(5, rowY(roots[0])); // the expand button
    EXPECT_TRUE(roots[0]->Expanded());
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    tree.SetShowCheckBoxes(true);
    std::vector<TKZMCheckState> asked;
    bool allow = false;
    tree.OnChangeState = [&](TObject*, Node*, TKZMCheckState state, bool& allowChange) {
        asked.push_back(state);
        allowChange = allow;
    };
    const int checkX = tree.GetItemOffSet(c0, 2) + 2;
    click(checkX, rowY(c0));
    EXPECT_EQ(c0->Checked(), 0); // vetoed
    allow = true;
    click(checkX, rowY(c0));
    EXPECT_EQ(c0->Checked(), 1);
    EXPECT_EQ(roots[0]->Checked(), 2);
    EXPECT_EQ(asked, (std::vector<TKZMCheckState>{1, 1}));
}

TEST_F(Input, AutoExpandTogglesAnywhereAndCollapsingDeselectsTheRowsThatGo)
{
    tree.SetMultiSelect(true);
    roots[0]->Expand(false);
    click(60, rowY(c1));
    tree.AutoExpand = true;
    click(60, rowY(roots[0]));
    EXPECT_FALSE(roots[0]->Expanded());
    EXPECT_FALSE(c1->Selected());
}

TEST_F(Input, ShiftAndCtrlGesturesWithMultiSelect)
{
    tree.SetMultiSelect(true);
    click(40, rowY(roots[2]));
    click(40, rowY(roots[5]), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<std::string>{"r2", "r3", "r4", "r5"}));
    click(40, rowY(roots[1]), MK_LBUTTON | MK_SHIFT); // the anchor stays at r2
    EXPECT_EQ(selected(), (std::vector<std::string>{"r1", "r2"}));
    click(40, rowY(roots[7]), MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<std::string>{"r1", "r2", "r7"}));
    click(40, rowY(roots[4]));
    EXPECT_EQ(selected(), std::vector<std::string>{"r4"});
}

TEST_F(Input, KeyboardBlockGrowsAndShrinks)
{
    tree.SetMultiSelect(true);
    click(40, rowY(roots[3]));
    key(VK_DOWN, {VK_SHIFT});
    key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(selected(), (std::vector<std::string>{"r3", "r4", "r5"}));
    key(VK_UP, {VK_SHIFT});
    EXPECT_EQ(selected(), (std::vector<std::string>{"r3", "r4"}));
    key(VK_UP);
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    key('A');
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    key(VK_CONTROL);
    key('A');
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    key('A', {VK_CONTROL});
    EXPECT_EQ(tree.GetSelectionCount(), 10);
}

TEST_F(Input, ArrowsOnAnEmptySelectionAndCtrlScrolls)
{
    tree.SetHeight(80);
    key(VK_DOWN);
    EXPECT_EQ(selected(), std::vector<std::string>{"r0"});
    ASSERT_TRUE(tree.VScrollBar()->Visible());
    key(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ(tree.VScrollBar()->Position(), 16);
    EXPECT_EQ(selected(), std::vector<std::string>{"r0"});
    key(VK_RIGHT);
    EXPECT_TRUE(roots[0]->Expanded());
    key(VK_LEFT);
    EXPECT_FALSE(roots[0]->Expanded());
    for (int i = 0; i < 6; ++i)
        key(VK_DOWN);
    EXPECT_EQ(selected(), std::vector<std::string>{"r6"});
    EXPECT_GE(tree.GetItemPosition(roots[6]), 0);
    EXPECT_LE(tree.GetItemPosition(roots[6]) + 16, tree.GetClientHeight());
}

TEST_F(Input, SpaceChecksTheSelectionWithoutAskingTheHandler)
{
    tree.SetShowCheckBoxes(true);
    tree.SetMultiSelect(true);
    roots[0]->Expand(false);
    c0->SetChecked(1); // r0 grayed
    roots[0]->SetSelected(true);
    roots[1]->SetSelected(true);
    int asked = 0;
    tree.OnChangeState = [&](TObject*, Node*, TKZMCheckState, bool&) { ++asked; };
    key(VK_SPACE);
    EXPECT_EQ(roots[0]->Checked(), 1);
    EXPECT_EQ(c1->Checked(), 1);
    EXPECT_EQ(roots[1]->Checked(), 1);
    EXPECT_EQ(asked, 0);
}

TEST_F(Input, HeaderClicksResizingAndFitting)
{
    tree.AddSection("second");
    tree.SetSectionWidth(0, 80);
    tree.SetSectionWidth(1, 60);
    std::vector<std::string> log;
    tree.OnClick = [&](TObject*) { log.push_back("click"); };
    tree.OnSectionClick = [&](TObject*, int s) { log.push_back("section " + std::to_string(s)); };
    tree.OnSectionTrack = [&](TObject*, int s, int w, TSectionTrackState state) {
        log.push_back("track " + std::to_string(s) + " " + std::to_string(w) + " " + std::to_string(state));
    };
    move(100, 8);
    EXPECT_EQ(tree.HotColumn(), 1);
    click(100, 8);
    click(40, rowY(roots[1]));
    EXPECT_EQ(log, (std::vector<std::string>{"section 1", "click"}));
    log.clear();
    // Drag the border between the columns far to the left: never below the minimum width.
    move(81, 8);
    press(81, 8);
    move(2, 8, MK_LBUTTON);
    release(2, 8);
    EXPECT_EQ(tree.GetSectionWidth(0), tree.MinSectionWidth());
    EXPECT_EQ(log, (std::vector<std::string>{"track 0 80 0", "track 0 10 1", "track 0 10 2"}));
    // A double click on the border fits the column to the widest row in view.
    move(10, 8);
    press(10, 8);
    release(10, 8);
    tree.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 8));
    release(10, 8);
    EXPECT_GT(tree.GetSectionWidth(0), tree.MinSectionWidth());
}

TEST_F(Input, DoubleClickOnTheTextTogglesTheNode)
{
    tree.SetShowHeader(false);
    const int x = tree.GetItemOffSet(roots[0], 0) + 3;
    click(x, rowY(roots[0]));
    tree.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, rowY(roots[0])));
    release(x, rowY(roots[0]));
    EXPECT_TRUE(roots[0]->Expanded());
}

TEST_F(Input, ASlowSecondPressOnTheSelectedTextEdits)
{
    tree.SetReadOnly(false);
    const int x = tree.GetItemOffSet(roots[1], 0) + 3;
    click(x, rowY(roots[1]));
    tree.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, rowY(roots[1]))); // at once: no edit
    release(x, rowY(roots[1]));
    EXPECT_FALSE(tree.Editing());
    click(x, rowY(roots[1])); // a second later
    ASSERT_TRUE(tree.Editing());
    EXPECT_EQ(tree.EditBox()->Text(), "r1");
    EXPECT_EQ(tree.EditBox()->Top(), tree.HeaderShown() + 16 - 1);
}

TEST_F(Input, EnterCommitsEscapeCancels)
{
    tree.SetReadOnly(false);
    std::vector<std::string> edited;
    tree.OnEdited = [&](TObject*, Node* n, std::string& text) {
        edited.push_back(n->Text() + ">" + text);
        text += "!";
    };
    roots[2]->EditText();
    ASSERT_TRUE(tree.Editing());
    tree.EditBox()->SetText("renamed");
    tree.EditBox()->Perform(WM_CHAR, 27);
    EXPECT_FALSE(tree.Editing());
    EXPECT_EQ(roots[2]->Text(), "r2");
    roots[2]->EditText();
    tree.EditBox()->SetText("renamed");
    tree.EditBox()->Perform(WM_CHAR, '\r');
    EXPECT_EQ(roots[2]->Text(), "renamed!");
    EXPECT_EQ(edited, std::vector<std::string>{"r2>renamed"});
}

TEST_F(Input, TheEditGoesToTheNodeBeingEdited)
{
    tree.SetReadOnly(false);
    roots[1]->SetSelected(true);
    roots[4]->EditText();
    roots[6]->SetSelected(true); // the selection moves while the box is open
    tree.EditBox()->SetText("four");
    tree.EndEditing();
    EXPECT_EQ(roots[4]->Text(), "four");
    EXPECT_EQ(roots[6]->Text(), "r6");
    // A node deleted while edited takes nothing and leaves nothing to commit.
    roots[5]->EditText();
    tree.EditBox()->SetText("gone");
    roots[5]->Delete();
    EXPECT_FALSE(tree.Editing());
    tree.EndEditing();
    EXPECT_EQ(roots[6]->Text(), "r6");
}

TEST_F(Input, PressingAScrollBarOrSettingReadOnlyCancels)
{
    tree.SetHeight(80);
    tree.SetReadOnly(false);
    roots[0]->EditText();
    tree.VScrollBar()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 30));
    tree.VScrollBar()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 30));
    EXPECT_FALSE(tree.Editing());
    roots[0]->EditText();
    tree.SetReadOnly(true);
    EXPECT_FALSE(tree.Editing());
}

TEST_F(Input, HintsArmOnlyForClippedTexts)
{
    tree.SetSectionWidth(0, 60);
    roots[3]->SetText("a text far too long for a column of sixty pixels");
    move(30, rowY(roots[2]));
    EXPECT_EQ(tree.HintText(), "");
    move(30, rowY(roots[3]));
    EXPECT_EQ(tree.HintText(), roots[3]->Text());
    EXPECT_EQ(tree.HotNode(), roots[3]->GetAbsoluteIndex());
    tree.Perform(CM_MOUSELEAVE);
    EXPECT_EQ(tree.HotNode(), -1);
}

TEST_F(Input, TheWheelScrollsByLines)
{
    tree.SetHeight(80);
    tree.Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(10, 10));
    EXPECT_EQ(tree.VScrollBar()->Position(), 3 * 16);
}

TEST_F(Input, HandlersThatDeleteNodesOrSwapTheControl)
{
    TCustomControl editor(nullptr);
    tree.OnChangeSelected = [&](TObject*, Node* n) {
        if (n->Selected())
            tree.SetControl(tree.Control() ? nullptr : &editor);
    };
    tree.OnSectionClick = [&](TObject*, int) { nodes->Clear(); };
    click(40, rowY(roots[1]));
    click(40, rowY(roots[2]));
    click(40, 5);
    EXPECT_EQ(nodes->GetItemsCount(), 0);
    tree.SetReadOnly(false);
    Node* n = nodes->Add(nullptr, "x");
    tree.OnEdited = [&](TObject*, Node* edited, std::string&) { edited->Delete(); };
    n->EditText();
    tree.EditBox()->Perform(WM_CHAR, '\r');
    EXPECT_EQ(nodes->GetItemsCount(), 0);
    key(VK_DOWN);
    key(VK_SPACE);
    tree.SetControl(nullptr);
}
