/*
 * Drives the tree with input as a user would give it: mouse events sent as Qt events to the
 * control's widget, keys performed as CN_KEYDOWN with the key state set around them, and messages
 * to the edit box. The fixture hooks the message clock to a counter it advances by hand, so
 * whether two presses count as quick or slow depends on the test, not on real time. Tests cover
 * selection gestures, check boxes, expanding, header clicks and resizing, in-place editing, hints,
 * the wheel, the context menu, drag scrolling, and handlers that delete nodes or swap the embedded
 * control during an event.
 */
#include "controls/lists/ExtTreeView.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Node = TKZMExtTreeViewNode;

// Roots r0..r9; r0 holds c0 and c1. Input goes in as the window system's events, the
// message clock in the test's hand.
struct TreeInput : ::testing::Test {
    // Installs the test's clock before any event is sent and builds r0..r9, with c0 and c1 under
    // r0, in one update; r0 starts collapsed, so ten rows show.
    TreeInput()
    {
        SetMessageClock([this] { return clock; });
        nodes->BeginUpdate();
        for (int i = 0; i < 10; ++i)
            roots.push_back(nodes->Add(nullptr, "r" + std::to_string(i)));
        c0 = nodes->AddChild(roots[0], "c0");
        c1 = nodes->AddChild(roots[0], "c1");
        nodes->EndUpdate();
    }
    // Removes the clock hook and clears any key state left set, so neither leaks into the next
    // test.
    ~TreeInput() override
    {
        SetMessageClock(nullptr);
        ResetKeyState();
    }

    // Client y of the middle of a node's row.
    int rowY(Node* n) { return tree.HeaderShown() + tree.GetItemPosition(n) + tree.ItemHeight() / 2; }
    // Sends one mouse event straight to the tree's widget: moves carry no changed button and all
    // others the left button, while held gives the buttons down after the event.
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = WidgetOf(&tree);
        QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
        QApplication::sendEvent(w, &e);
    }
    // A press a second after the one before (quick: at the same time).
    void press(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier, bool quick = false)
    {
        // Each normal press lands a second after the last on the message clock, which the tree
        // reads to tell a slow second press from a quick one.
        if (!quick)
            clock += 1000;
        mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, mods);
    }
    void release(int x, int y) { mouse(QEvent::MouseButtonRelease, x, y, Qt::NoButton); }
    void click(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(x, y, mods);
        release(x, y);
    }
    // Follows Qt's order for a double click: press, release, double-click event, release.
    void doubleClick(int x, int y)
    {
        click(x, y);
        mouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton);
        release(x, y);
    }
    void move(int x, int y, Qt::MouseButtons held = Qt::NoButton) { mouse(QEvent::MouseMove, x, y, held); }
    // Keys in held are down only while the key is performed, so the tree reads them as modifiers
    // from its key state.
    void key(WORD vk, std::initializer_list<int> held = {})
    {
        for (int k : held)
            SetKeyDown(k, true);
        tree.Perform(CN_KEYDOWN, vk);
        for (int k : held)
            SetKeyDown(k, false);
    }
    // Names of the selected nodes, in the order GetSelections fills them.
    std::vector<std::string> selected()
    {
        std::vector<Node*> list;
        tree.GetSelections(&list);
        std::vector<std::string> out;
        for (Node* n : list)
            out.push_back(n->Text());
        return out;
    }

    // Read by the message clock hook; press() advances it.
    DWORD clock = 1000;
    TKZMExtTreeView tree{nullptr};
    TKZMExtTreeViewNodes* nodes = tree.Nodes();
    std::vector<Node*> roots;
    Node *c0 = nullptr, *c1 = nullptr;
};

} // namespace

TEST_F(TreeInput, PressesSelectToggleAndCheck)
{
    // x 40 lies past the expand button on the row's text, so the click selects r2 alone.
    click(40, rowY(roots[2]));
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    click(5, rowY(roots[0])); // the expand button
    EXPECT_TRUE(roots[0]->Expanded());
    // A press on the button toggles r0 without moving the selection.
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    tree.SetShowCheckBoxes(true);
    std::vector<TKZMCheckState> asked;
    bool allow = false;
    tree.OnChangeState = [&](TObject*, Node*, TKZMCheckState state, bool& allowChange) {
        asked.push_back(state);
        allowChange = allow;
    };
    // Part 2 of c0 starts its check box column, so two pixels in lands on the box.
    const int checkX = tree.GetItemOffSet(c0, 2) + 2;
    click(checkX, rowY(c0));
    EXPECT_EQ(c0->Checked(), 0); // vetoed
    allow = true;
    click(checkX, rowY(c0));
    EXPECT_EQ(c0->Checked(), 1);
    // With c1 still unchecked, r0 takes the grayed state 2.
    EXPECT_EQ(roots[0]->Checked(), 2);
    // The handler is asked both times with the proposed state 1, whether or not it allows the
    // change.
    EXPECT_EQ(asked, (std::vector<TKZMCheckState>{1, 1}));
}

TEST_F(TreeInput, AutoExpandTogglesAnywhereAndCollapsingDeselectsTheRowsThatGo)
{
    tree.SetMultiSelect(true);
    roots[0]->Expand(false);
    click(60, rowY(c1));
    // With AutoExpand, a click on r0's text toggles it; collapsing hides c1 and drops it from the
    // selection.
    tree.AutoExpand = true;
    click(60, rowY(roots[0]));
    EXPECT_FALSE(roots[0]->Expanded());
    EXPECT_FALSE(c1->Selected());
}

TEST_F(TreeInput, ShiftAndCtrlGesturesWithMultiSelect)
{
    tree.SetMultiSelect(true);
    click(40, rowY(roots[2]));
    // Shift extends from the anchor r2 to r5 in display order.
    click(40, rowY(roots[5]), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"r2", "r3", "r4", "r5"}));
    click(40, rowY(roots[1]), Qt::ShiftModifier); // the anchor stays at r2
    EXPECT_EQ(selected(), (std::vector<std::string>{"r1", "r2"}));
    // Ctrl adds one row without touching the block; a plain click then replaces the whole
    // selection.
    click(40, rowY(roots[7]), Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<std::string>{"r1", "r2", "r7"}));
    click(40, rowY(roots[4]));
    EXPECT_EQ(selected(), std::vector<std::string>{"r4"});
}

TEST_F(TreeInput, KeyboardBlockGrowsAndShrinks)
{
    tree.SetMultiSelect(true);
    click(40, rowY(roots[3]));
    // Each Shift+Down grows the block from r3 by one row.
    key(VK_DOWN, {VK_SHIFT});
    key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(selected(), (std::vector<std::string>{"r3", "r4", "r5"}));
    // Shift+Up shrinks the block from its far end rather than growing it upward.
    key(VK_UP, {VK_SHIFT});
    EXPECT_EQ(selected(), (std::vector<std::string>{"r3", "r4"}));
    // A plain arrow drops the block and leaves one selected row.
    key(VK_UP);
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    // 'A' alone, and 'A' after a Ctrl press already released, leave the selection; only 'A' with
    // Ctrl held in the key state selects all ten shown roots.
    key('A');
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    key(VK_CONTROL);
    key('A');
    EXPECT_EQ(selected(), std::vector<std::string>{"r2"});
    key('A', {VK_CONTROL});
    EXPECT_EQ(tree.GetSelectionCount(), 10);
}

TEST_F(TreeInput, ArrowsOnAnEmptySelectionAndCtrlScrolls)
{
    // Height 80 leaves 63 pixels under the header, fewer than the 160 the ten rows need, so the
    // vertical bar shows.
    tree.SetHeight(80);
    // Down on an empty selection selects the first row.
    key(VK_DOWN);
    EXPECT_EQ(selected(), std::vector<std::string>{"r0"});
    ASSERT_TRUE(tree.VScrollBar()->Visible());
    // Ctrl+Down scrolls by one row, 16 pixels, and leaves the selection.
    key(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ(tree.VScrollBar()->Position(), 16);
    EXPECT_EQ(selected(), std::vector<std::string>{"r0"});
    key(VK_RIGHT);
    EXPECT_TRUE(roots[0]->Expanded());
    key(VK_LEFT);
    EXPECT_FALSE(roots[0]->Expanded());
    // Six steps from r0 over the collapsed tree reach r6, and the view scrolls so its whole row
    // fits the client area.
    for (int i = 0; i < 6; ++i)
        key(VK_DOWN);
    EXPECT_EQ(selected(), std::vector<std::string>{"r6"});
    EXPECT_GE(tree.GetItemPosition(roots[6]), 0);
    EXPECT_LE(tree.GetItemPosition(roots[6]) + 16, tree.GetClientHeight());
}

TEST_F(TreeInput, SpaceChecksTheSelectionWithoutAskingTheHandler)
{
    tree.SetShowCheckBoxes(true);
    tree.SetMultiSelect(true);
    roots[0]->Expand(false);
    c0->SetChecked(1); // r0 grayed
    roots[0]->SetSelected(true);
    roots[1]->SetSelected(true);
    int asked = 0;
    tree.OnChangeState = [&](TObject*, Node*, TKZMCheckState, bool&) { ++asked; };
    // Space sets the selection's check state directly: grayed r0 becomes checked and passes it to
    // c1, r1 is checked too, and OnChangeState is not called.
    key(VK_SPACE);
    EXPECT_EQ(roots[0]->Checked(), 1);
    EXPECT_EQ(c1->Checked(), 1);
    EXPECT_EQ(roots[1]->Checked(), 1);
    EXPECT_EQ(asked, 0);
}

TEST_F(TreeInput, HeaderClicksResizingAndFitting)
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
    // Columns are 80 and 60 wide, so x 100 is in column 1, and y 8 lies in the 17-pixel header.
    move(100, 8);
    EXPECT_EQ(tree.HotColumn(), 1);
    click(100, 8);
    click(40, rowY(roots[1]));
    // The header click reports only its section; OnClick fires for the row click alone.
    EXPECT_EQ(log, (std::vector<std::string>{"section 1", "click"}));
    log.clear();
    // Drag the border between the columns far to the left: never below the minimum width.
    move(81, 8);
    press(81, 8);
    move(2, 8, Qt::LeftButton);
    release(2, 8);
    EXPECT_EQ(tree.GetSectionWidth(0), tree.MinSectionWidth());
    EXPECT_EQ(log, (std::vector<std::string>{"track 0 80 0", "track 0 10 1", "track 0 10 2"}));
    // A double click on the border fits the column to the widest row in view.
    move(10, 8);
    doubleClick(10, 8);
    EXPECT_GT(tree.GetSectionWidth(0), tree.MinSectionWidth());
}

TEST_F(TreeInput, DoubleClickOnTheTextTogglesTheNode)
{
    tree.SetShowHeader(false);
    // Hiding the header puts rows at client y 0; x is 3 pixels into r0's text.
    const int x = tree.GetItemOffSet(roots[0], 0) + 3;
    doubleClick(x, rowY(roots[0]));
    EXPECT_TRUE(roots[0]->Expanded());
}

TEST_F(TreeInput, ASlowSecondPressOnTheSelectedTextEdits)
{
    tree.SetReadOnly(false);
    const int x = tree.GetItemOffSet(roots[1], 0) + 3;
    // The first click only selects r1; a second press at the same clock time counts as quick and
    // opens no editor.
    click(x, rowY(roots[1]));
    press(x, rowY(roots[1]), Qt::NoModifier, true); // at once: no edit
    release(x, rowY(roots[1]));
    EXPECT_FALSE(tree.Editing());
    // A press one second later on the already selected text opens the editor with the node's text.
    click(x, rowY(roots[1])); // a second later
    ASSERT_TRUE(tree.Editing());
    EXPECT_EQ(tree.EditBox()->Text(), "r1");
    // The box sits one pixel above r1's row, at the header plus its position 16.
    EXPECT_EQ(tree.EditBox()->Top(), tree.HeaderShown() + 16 - 1);
}

TEST_F(TreeInput, EnterCommitsEscapeCancels)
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
    // WM_CHAR 27 is Escape, which closes the box and keeps the old text.
    tree.EditBox()->Perform(WM_CHAR, 27);
    EXPECT_FALSE(tree.Editing());
    EXPECT_EQ(roots[2]->Text(), "r2");
    roots[2]->EditText();
    tree.EditBox()->SetText("renamed");
    // Enter commits: OnEdited sees the node's old text and the typed one, and the text it changes
    // by reference is what the node keeps.
    tree.EditBox()->Perform(WM_CHAR, '\r');
    EXPECT_EQ(roots[2]->Text(), "renamed!");
    EXPECT_EQ(edited, std::vector<std::string>{"r2>renamed"});
}

TEST_F(TreeInput, KeysTypedIntoTheEditBoxReachTheTree)
{
    tree.SetReadOnly(false);
    // The maximum length reaches the box before editing starts.
    tree.SetEditMaxLength(4);
    EXPECT_EQ(tree.EditBox()->MaxLength(), 4);
    roots[2]->EditText();
    QLineEdit* line = tree.EditBox()->Editor();
    ASSERT_NE(line, nullptr);
    // Selecting all makes the typed keys replace "r2"; the box takes only four of the six.
    line->selectAll();
    for (QChar c : QString("abcdef")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(line, &enter);
    EXPECT_FALSE(tree.Editing());
    EXPECT_EQ(roots[2]->Text(), "abcd");
}

TEST_F(TreeInput, TheEditGoesToTheNodeBeingEdited)
{
    tree.SetReadOnly(false);
    roots[1]->SetSelected(true);
    roots[4]->EditText();
    roots[6]->SetSelected(true); // the selection moves while the box is open
    tree.EditBox()->SetText("four");
    // The commit goes to r4, the node the box was opened for, not to the current selection.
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

TEST_F(TreeInput, PressingAScrollBarOrSettingReadOnlyCancels)
{
    tree.SetHeight(80);
    tree.SetReadOnly(false);
    roots[0]->EditText();
    // A left press and release on the vertical bar, shown at height 80, close the editor.
    tree.VScrollBar()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 30));
    tree.VScrollBar()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 30));
    EXPECT_FALSE(tree.Editing());
    roots[0]->EditText();
    // Turning read-only on while editing closes the box too.
    tree.SetReadOnly(true);
    EXPECT_FALSE(tree.Editing());
}

TEST_F(TreeInput, HintsArmOnlyForClippedTexts)
{
    tree.SetSectionWidth(0, 60);
    roots[3]->SetText("a text far too long for a column of sixty pixels");
    // Column 0 is 60 wide: r2's text fits and arms no hint, while r3's long text is clipped and
    // becomes the hint.
    move(30, rowY(roots[2]));
    EXPECT_EQ(tree.HintText(), "");
    move(30, rowY(roots[3]));
    EXPECT_EQ(tree.HintText(), roots[3]->Text());
    // The hot node is kept as an absolute index, and leaving the control resets it to -1.
    EXPECT_EQ(tree.HotNode(), roots[3]->GetAbsoluteIndex());
    tree.Perform(CM_MOUSELEAVE);
    EXPECT_EQ(tree.HotNode(), -1);
}

TEST_F(TreeInput, AClippedTextShowsInTheHintWindowAfterThePause)
{
    const int pause = Application->HintPause;
    // A pause of 1 lets the hint timer fire during the bounded wait below.
    Application->HintPause = 1;
    tree.SetSectionWidth(0, 60);
    roots[3]->SetText("a text far too long for a column of sixty pixels");
    move(30, rowY(roots[3]));
    // The timer's pause passes (bounded, not timed).
    for (int i = 0; i < 500 && !tree.HintShowing(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QCoreApplication::processEvents();
    }
    // The pause is restored before the asserts, so a failure does not leave it changed.
    Application->HintPause = pause;
    ASSERT_TRUE(tree.HintShowing());
    EXPECT_TRUE(tree.HintWindow()->Showing());
    EXPECT_GT(tree.HintWindow()->Width(), 60);
    // The window's left edge is 5 pixels before the text's start, in screen coordinates.
    const TPoint corner = tree.ClientToScreen({tree.GetItemOffSet(roots[3], 0) - 5, 0});
    EXPECT_EQ(tree.HintWindow()->Left(), corner.x);
    move(30, rowY(roots[4])); // another cell
    EXPECT_FALSE(tree.HintShowing());
    EXPECT_FALSE(tree.HintWindow()->Showing());
}

TEST_F(TreeInput, TheWheelScrollsByLines)
{
    tree.SetHeight(80);
    // One notch down, -WHEEL_DELTA, scrolls three rows of 16, 48 pixels.
    tree.Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(10, 10));
    EXPECT_EQ(tree.VScrollBar()->Position(), 3 * 16);
}

TEST_F(TreeInput, HandlersThatDeleteNodesOrSwapTheControl)
{
    TCustomControl editor(nullptr);
    // Each time a node becomes selected the handler swaps the embedded control in or out, and a
    // section click clears the tree.
    tree.OnChangeSelected = [&](TObject*, Node* n) {
        if (n->Selected())
            tree.SetControl(tree.Control() ? nullptr : &editor);
    };
    tree.OnSectionClick = [&](TObject*, int) { nodes->Clear(); };
    click(40, rowY(roots[1]));
    click(40, rowY(roots[2]));
    // y 5 is in the header, so this click clears every node from inside a handler.
    click(40, 5);
    EXPECT_EQ(nodes->GetItemsCount(), 0);
    tree.SetReadOnly(false);
    Node* n = nodes->Add(nullptr, "x");
    // The edit handler deletes the node it is given; the later keys then run on an empty tree.
    tree.OnEdited = [&](TObject*, Node* edited, std::string&) { edited->Delete(); };
    n->EditText();
    tree.EditBox()->Perform(WM_CHAR, '\r');
    EXPECT_EQ(nodes->GetItemsCount(), 0);
    key(VK_DOWN);
    key(VK_SPACE);
    // The control is detached before the local editor is destroyed.
    tree.SetControl(nullptr);
}

TEST_F(TreeInput, TheMenuShowsOnlyForRequestsOverTheRows)
{
    TPopupMenu menu(nullptr);
    menu.Items()->Add(new TMenuItem(nullptr));
    tree.SetPopupMenu(&menu);
    int shown = 0;
    menu.OnPopup = [&](TObject*) { ++shown; };
    const auto request = [&](TPoint client) {
        // (-1, -1), as sent for the menu key, is passed unconverted; other points go to screen
        // coordinates.
        const TPoint screen = client == TPoint(-1, -1) ? client : tree.ClientToScreen(client);
        tree.Perform(WM_CONTEXTMENU, 0, MAKELPARAM(screen.x, screen.y));
        menu.CloseMenu();
    };
    request({30, 5});  // the header
    request({-1, -1}); // the menu key
    EXPECT_EQ(shown, 0);
    request({30, rowY(roots[1])});
    EXPECT_EQ(shown, 1);
    // The menu is detached before the local menu is destroyed.
    tree.SetPopupMenu(nullptr);
}

TEST_F(TreeInput, DraggingNearTheEdgeScrollsAlsoAfterAHint)
{
    tree.SetHeight(80);
    const int pause = Application->HintPause;
    Application->HintPause = 1;
    tree.SetSectionWidth(0, 60);
    roots[0]->SetText("a text far too long for a column of sixty pixels");
    // First a clipped text's hint is brought up, as in the hint test.
    move(30, rowY(roots[0]));
    for (int i = 0; i < 500 && !tree.HintShowing(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QCoreApplication::processEvents();
    }
    Application->HintPause = pause;
    ASSERT_TRUE(tree.HintShowing());
    // A drag held below the tree: the one timer turns to scrolling.
    const TPoint below = tree.ClientToScreen({30, tree.Height() + 25});
    // The cursor sits 25 pixels below the tree while DragOver reports a point near its bottom
    // edge.
    SetCursorPos(below.x, below.y);
    bool accept = false;
    static_cast<TControl&>(tree).DragOver(&tree, 30, tree.Height() - 5, dsDragMove, accept);
    for (int i = 0; i < 500 && tree.VScrollBar()->Position() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QCoreApplication::processEvents();
    }
    // For a cursor 25 pixels below the edge, the test expects 25 / 10 + 3 = 5.
    EXPECT_EQ(tree.VScrollBar()->Position(), 25 / 10 + 3);
    static_cast<TControl&>(tree).DoEndDrag(nullptr, 0, 0);
}
