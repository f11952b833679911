/*
 * Tests the skinned edit through its embedded QLineEdit. Keys and context-menu actions sent to
 * that line edit have to come back to the edit as CN_CHAR, WM_CUT and WM_PASTE messages, which a
 * subclass can refuse or take over. The fixture builds a RefusingEdit with no owner, forces its
 * handle and keeps the line edit to send Qt events to. Further tests check byte-based selection
 * with undo, the caret position, and the side button, whose clicks arrive as non-client releases.
 */
#include "platform/skin/SkinEditControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/QtInterop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An edit that refuses 'x' as its CN_CHAR and records the clipboard messages it gets.
class RefusingEdit : public TspSkinEdit {
public:
    using TspSkinEdit::TspSkinEdit;
    // Filled in the order the WM_CUT and WM_PASTE messages arrive, whether or not they are then
    // passed on.
    std::vector<UINT> clipboardMessages;
    // When true, WM_PASTE is still recorded but is not handed to the base class, so no paste
    // happens.
    bool takePaste = false;

protected:
    void Dispatch(TMessage& m) override
    {
        // Refuses 'x' by setting Result to 1 and skipping the base Dispatch; the first test
        // expects no 'x' in either text afterwards.
        if (m.Msg == CN_CHAR && m.WParam == 'x') {
            m.Result = 1;
            return;
        }
        if (m.Msg == WM_CUT || m.Msg == WM_PASTE) {
            clipboardMessages.push_back(m.Msg);
            if (takePaste && m.Msg == WM_PASTE)
                return;
        }
        TspSkinEdit::Dispatch(m);
    }
};

// Sends one press per character with key code 0 and the character as the event text, so only the
// text says what is typed.
void typeText(QLineEdit* line, const std::string& text)
{
    for (QChar c : QString::fromStdString(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
    }
}

// Sends a press with a key code and modifiers but no text, as for shortcuts such as Ctrl+X or
// Shift+Insert.
void pressKey(QLineEdit* line, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(line, &press);
}

class CustomEdit : public ::testing::Test {
protected:
    CustomEdit()
    {
        // The handle is forced before Editor() is read, so line refers to the editor of a created
        // control.
        edit.HandleNeeded();
        line = edit.Editor();
    }
    RefusingEdit edit{nullptr};
    QLineEdit* line = nullptr;
};

TEST_F(CustomEdit, ACharacterRefusedAsCnCharNeverReachesTheText)
{
    // Of the four presses only the two 'x' characters are refused, leaving "ab" in both the edit
    // and the line edit.
    typeText(line, "axbx");
    EXPECT_EQ(edit.Text(), "ab");
    EXPECT_EQ(line->text().toStdString(), "ab");
}

TEST_F(CustomEdit, KeysCutAndPasteAsMessages)
{
    Clipboard()->SetAsText("clip");
    edit.SetText("hello");
    edit.SelectAll();
    // Ctrl+X with everything selected moves "hello" to the clipboard, replacing "clip".
    pressKey(line, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(Clipboard()->AsText(), "hello");
    pressKey(line, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V and Shift+Insert each paste "hello" once, giving "hellohello" and two WM_PASTE
    // messages.
    pressKey(line, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.Text(), "hellohello");
    edit.takePaste = true; // a class that takes WM_PASTE decides what happens
    // This third paste is recorded but swallowed, so the text stays the same and the log ends with
    // three WM_PASTE after the one WM_CUT.
    pressKey(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "hellohello");
    EXPECT_EQ(edit.clipboardMessages, (std::vector<UINT>{WM_CUT, WM_PASTE, WM_PASTE, WM_PASTE}));
}

TEST_F(CustomEdit, TheContextMenuCutsAndPastesAsMessages)
{
    Clipboard()->SetAsText("menu");
    edit.SetText("word");
    edit.SelectAll();
    // Each pass opens the line edit's context menu, finds the action by its object name, triggers
    // it and closes the menu: first cut, then paste.
    for (const char* name : {"edit-cut", "edit-paste"}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), line->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(line, &event);
        // The menu the event opened is looked up as the active popup widget.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const auto actions = menu->actions();
        auto found = std::find_if(actions.begin(), actions.end(),
                                  [&](QAction* a) { return a->objectName() == QLatin1String(name); });
        ASSERT_NE(found, actions.end()) << name;
        (*found)->trigger();
        menu->close();
    }
    EXPECT_EQ(edit.clipboardMessages, (std::vector<UINT>{WM_CUT, WM_PASTE}));
    // Cutting "word" and pasting it back restores the text, and both actions arrived as messages.
    EXPECT_EQ(edit.Text(), "word");
}

TEST_F(CustomEdit, SelectionCountsBytesAndItsReplacementCanBeUndone)
{
    // Four bytes: 'a', the two-byte UTF-8 'ñ', then 'b'; selection positions count these bytes.
    edit.SetText("a\xc3\xb1"
                 "b");   // "añb"
    edit.SetSelStart(2); // inside "ñ": its start
    // A start of 2 falls between the two bytes of 'ñ' and is moved back to 1, the character's
    // first byte.
    EXPECT_EQ(edit.SelStart(), 1);
    edit.SetSelLength(2);
    EXPECT_EQ(edit.SelText(), "\xc3\xb1");
    EXPECT_EQ(edit.SelLength(), 2);
    int changes = 0;
    edit.OnChange = [&](TObject*) { ++changes; };
    // Replacing the two selected bytes with "XY" leaves the caret after them at byte 3 with an
    // empty selection, and fires OnChange at least once.
    edit.SetSelText("XY");
    EXPECT_EQ(edit.Text(), "aXYb");
    EXPECT_EQ(edit.SelStart(), 3);
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_GE(changes, 1);
    ASSERT_TRUE(edit.CanUndo());
    edit.Undo();
    EXPECT_EQ(edit.Text(), "a\xc3\xb1"
                           "b");
    edit.SetSelLength(1000); // past the end: up to the end
    // The expected "ñb" shows that after Undo the selection starts at byte 1 again, and that 1000
    // is cut down to the three bytes left.
    EXPECT_EQ(edit.SelText(), "\xc3\xb1"
                              "b");
}

TEST_F(CustomEdit, CaretPosFollowsTheCaret)
{
    edit.SetText("wide text");
    edit.SetSelStart(0);
    const TPoint start = edit.CaretPos();
    edit.SetSelStart(9);
    const TPoint end = edit.CaretPos();
    // Nine characters later the caret has to be more than 20 pixels further right on the same
    // line, and its start sits at least 2 pixels in from the left.
    EXPECT_GT(end.x, start.x + 20);
    EXPECT_EQ(end.y, start.y);
    EXPECT_GE(start.x, 2);
}

TEST_F(CustomEdit, ItsButtonArrivesAsANonClientRelease)
{
    edit.SetBounds(0, 0, 120, 21);
    // Without button mode the button rectangle is empty.
    EXPECT_TRUE(edit.ButtonRect().IsEmpty());
    edit.SetButtonMode(true);
    const TRect button = edit.ButtonRect();
    // For a 120 x 21 edit the button is 17 x 17 at (101, 2), and the line edit ends exactly where
    // the button begins.
    EXPECT_EQ(button, TRect(101, 2, 118, 19));
    EXPECT_EQ(line->geometry().right() + 1, button.left);
    std::vector<WPARAM> released;
    // The watcher sees the messages the edit handles; only WM_NCLBUTTONUP releases are kept, with
    // their WParam.
    const int watcher = edit.AddMessageWatcher(
        [&](TMessage& m) {
            if (m.Msg == WM_NCLBUTTONUP)
                released.push_back(m.WParam);
        },
        nullptr);
    int clicks = 0;
    edit.OnButtonClick = [&](TObject*) { ++clicks; };
    const auto click = [&](int downX, int upX) {
        // Down and up are sent in client coordinates at y = 10; x = 110 lies inside the button's
        // 101..118.
        edit.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(downX, 10));
        edit.Perform(WM_LBUTTONUP, 0, MAKELPARAM(upX, 10));
    };
    click(110, 110);
    click(110, 60); // released outside the button: no click
    // Only the release over the button becomes a non-client release, with HTBORDER, and only that
    // click fires OnButtonClick.
    EXPECT_EQ(released, std::vector<WPARAM>{HTBORDER});
    EXPECT_EQ(clicks, 1);
    edit.RemoveMessageWatcher(watcher);

    TBitmap plain;
    edit.PaintToBitmap(&plain);
    // Two pixels in and three down, the button shows clBtnFace, while its centre is drawn in
    // clBtnText.
    EXPECT_EQ(plain.Canvas()->Pixel(button.left + 2, button.top + 3), ColorToRGB(clBtnFace));
    EXPECT_EQ(plain.Canvas()->Pixel((button.left + button.right) / 2, (button.top + button.bottom) / 2),
              ColorToRGB(clBtnText));
}

} // namespace
