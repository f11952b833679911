// The file-name edit: both rule sets as tables, typing, pasting and cutting through the
// edit's messages, the hint and its timer, focus exit, the dialogs of its button.
#include "controls/lists/FileNameEdit.h"

#include "foundation/DriveUtils.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SaveDialog.h"
#include "tests/controls/lists/StoredSkinFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <string>

namespace {

using namespace KZMUTILS;

// C: fixed, D: a CD drive, E: removable, F: a network drive; anything else has no root.
int windowsDrives(const std::string& root)
{
    // Only the drive letter C also matches in lower case, which is why "c:\\data\\clip.flv" passes
    // the Windows rules while any other root, such as "Q:\\", gets DRIVE_NO_ROOT_DIR.
    if (root == "C:\\" || root == "c:\\")
        return DRIVE_FIXED;
    if (root == "D:\\")
        return DRIVE_CDROM;
    if (root == "E:\\")
        return DRIVE_REMOVABLE;
    if (root == "F:\\")
        return DRIVE_REMOTE;
    return DRIVE_NO_ROOT_DIR;
}

// Mounts: /media/cd a CD, /proc virtual, /net remote, /tmp in memory, the rest fixed.
int posixMounts(const std::string& path)
{
    // A plain string prefix test, rfind from position 0, so "/tmpfile" counts as under "/tmp" just
    // as "/tmp/x" does.
    const auto under = [&](const char* mount) { return path.rfind(mount, 0) == 0; };
    // The first matching prefix wins and anything unmatched is fixed; for example "/media/cd/x"
    // gives DRIVE_CDROM and "/home/anna" gives DRIVE_FIXED.
    return under("/media/cd") ? DRIVE_CDROM
           : under("/proc")   ? DRIVE_UNKNOWN
           : under("/net")    ? DRIVE_REMOTE
           : under("/tmp")    ? DRIVE_RAMDISK
                              : DRIVE_FIXED;
}

// Each test starts with the Windows rules and the drive table above. line is the inner line edit
// that the key helpers below send their events to.
class FileNameEdit : public ::testing::Test {
protected:
    FileNameEdit()
    {
        edit.SetDriveTypeResolver(windowsDrives);
        edit.SetRules(fnrWindows);
        edit.HandleNeeded();
        line = edit.Editor();
    }
    // The hint shown, or "" when none is.
    std::string hint() const { return edit.HintWindow()->Showing() ? edit.HintWindow()->Caption() : std::string(); }
    // Sends one KeyPress per character, with key code 0 and the character as its text, so the edit
    // filters on the text it receives. No key release follows.
    void type(const std::string& text)
    {
        for (QChar c : QString::fromStdString(text)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(line, &press);
        }
    }
    // Sends a key code with modifiers and no text. The tests use it for shortcuts such as Ctrl+V,
    // Shift+Insert and Ctrl+X.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(line, &event);
    }
    TKZMFileNameEdit edit{nullptr};
    // These are default messages; expected hints are read from them through the RuleCase member
    // pointers.
    TKZMFileNameMessages texts;
    QLineEdit* line = nullptr;
};

// One row of a rule table: the name to check, the kind of name, whether the check passes, and
// which message the hint must show. allowCd defaults to false.
struct RuleCase {
    const char* name;
    TFileNameType type;
    bool passes;
    std::string TKZMFileNameMessages::*hint; // null: no hint
    bool allowCd = false;
};

TEST_F(FileNameEdit, WindowsRules)
{
    using M = TKZMFileNameMessages;
    // Each row sets its own type and CD permission. "D:\\x" fails with ErrorDriveName because the
    // resolver reports a CD drive, and passes once allowCd is true. "x" passes because it is
    // shorter than two characters.
    const RuleCase cases[] = {
        {"C:", fntFullName, true, nullptr},
        {"C:\\Data", fntFullName, true, nullptr},
        {"c:\\data\\clip.flv", fntFullName, true, nullptr},
        {"E:\\x", fntFullName, true, nullptr},
        {"x", fntFullName, true, nullptr}, // shorter than two characters
        {"A:\\x", fntFullName, false, &M::CheckDrive},
        {"1:\\x", fntFullName, false, &M::CheckDrive},
        {"C:x", fntFullName, false, &M::CheckDrive},
        {"Data\\x", fntDirectoryName, false, &M::CheckDrive},
        {"D:\\x", fntFullName, false, &M::ErrorDriveName},
        {"D:\\x", fntFullName, true, nullptr, true},
        {"F:\\x", fntFullName, false, &M::ErrorDriveName},
        {"Q:\\x", fntFullName, false, &M::ErrorDriveName},
        {"\\\\server", fntFullName, false, &M::ErrorNetName},
        {"\\\\server\\", fntFullName, false, &M::ErrorNetName},
        {"\\\\server\\share", fntFullName, true, nullptr},
        {"\\\\\\server\\share", fntFullName, false, &M::ErrorDelimiter},
        {"\\\\server\\\\share", fntFullName, false, &M::ErrorDelimiter},
        {"C:\\my \\file", fntFullName, false, &M::Spacings},
        {"C:\\my\\ file", fntFullName, false, &M::Spacings},
        {"C:\\a\\\\b", fntFullName, true, nullptr}, // only a paste repairs it
        {"C:\\Temp\\con.log", fntFullName, false, &M::ReservedWord},
        {"C:\\NUL\\CONX", fntFullName, false, &M::ReservedWord},
        {"C:\\dir\\LPT1", fntDirectoryName, false, &M::ReservedWord},
        {"C:\\CONFIG\\COM10", fntFullName, true, nullptr},
        {"Clock$.txt", fntFileNameOnly, false, &M::ReservedWord},
        {"my name .txt", fntFileNameOnly, true, nullptr},
    };
    // The hint is compared after every check, so a passing check must leave no hint showing, even
    // when the row before it showed one.
    for (const RuleCase& c : cases) {
        edit.SetFileNameType(c.type);
        edit.SetAllowSelectCd(c.allowCd);
        EXPECT_EQ(edit.CheckFileName(c.name), c.passes) << c.name;
        EXPECT_EQ(hint(), c.hint ? texts.*c.hint : std::string()) << c.name;
    }
    // Turning the notification off suppresses only the hint; the reserved name still fails the
    // check.
    edit.Notifications()->ReservedWordEnabled = false;
    EXPECT_FALSE(edit.CheckFileName("C:\\Temp\\con.log"));
    EXPECT_EQ(hint(), "");
}

TEST_F(FileNameEdit, PosixRules)
{
    using M = TKZMFileNameMessages;
    // Switching to the Posix rules and the mount resolver together makes drive lookups use the
    // mount table for every row.
    edit.SetRules(fnrPosix);
    edit.SetDriveTypeResolver(posixMounts);
    // Unlike Windows, "/con.txt" passes because no device names are reserved. A doubled "/" fails
    // with ErrorDelimiter, whereas "C:\\a\\\\b" passes under the Windows rules. "/proc/x" resolves
    // to DRIVE_UNKNOWN and fails with ErrorDriveName.
    const RuleCase cases[] = {
        {"/home/anna/clip.flv", fntFullName, true, nullptr},
        {"/tmp/x", fntFullName, true, nullptr},
        {"/net/share/x", fntDirectoryName, true, nullptr},
        {"/con.txt", fntFullName, true, nullptr}, // no device names
        {"a:b*?.txt", fntFileNameOnly, true, nullptr},
        {"C:\\Data", fntFullName, false, &M::CheckDrive},
        {"relative/x", fntFullName, false, &M::CheckDrive},
        {"/proc/x", fntFullName, false, &M::ErrorDriveName},
        {"/media/cd/x", fntFullName, false, &M::ErrorDriveName},
        {"/media/cd/x", fntFullName, true, nullptr, true},
        {"/my /file", fntFullName, false, &M::Spacings},
        {"/my/ file", fntDirectoryName, false, &M::Spacings},
        {"/a//b", fntFullName, false, &M::ErrorDelimiter},
    };
    for (const RuleCase& c : cases) {
        edit.SetFileNameType(c.type);
        edit.SetAllowSelectCd(c.allowCd);
        EXPECT_EQ(edit.CheckFileName(c.name), c.passes) << c.name;
        EXPECT_EQ(hint(), c.hint ? texts.*c.hint : std::string()) << c.name;
    }
}

TEST_F(FileNameEdit, RepairsNamesUnderBothRules)
{
    const struct {
        TFileNameRules rules;
        TFileNameType type;
        const char* before;
        const char* after;
    } cases[] = {
        {fnrWindows, fntFullName, "C:\\a*b?\\c", "C:\\ab\\c"},
        {fnrWindows, fntFullName, "\\\\\\server\\\\share", "\\server\\share"},
        {fnrWindows, fntFullName, "C:\\a:b", "C:\\ab"},
        {fnrWindows, fntFileNameOnly, "C:\\dir\\name.txt", "name.txt"},
        {fnrWindows, fntFullName, "C:\\t\tab\x01", "C:\\tab"},
        {fnrPosix, fntFullName, "/a//b///c", "/a/b/c"},
        {fnrPosix, fntFullName, "/a:b*?", "/a:b*?"},
        {fnrPosix, fntFileNameOnly, "/dir/name.txt", "name.txt"},
    };
    for (const auto& c : cases) {
        edit.SetRules(c.rules);
        edit.SetFileNameType(c.type);
        std::string name = c.before;
        // CorrectingName reports true exactly when it changed the text. "/a:b*?" is left as it is
        // under the Posix rules, so false is expected for that row.
        EXPECT_EQ(edit.CorrectingName(name), std::string(c.before) != c.after) << c.before;
        EXPECT_EQ(name, c.after) << c.before;
    }
    edit.SetFileNameType(fntFullName);
    // The explicit length keeps the embedded NUL; built from the literal alone, the string would
    // stop at it.
    std::string withNul("/a\0b", 4);
    EXPECT_TRUE(edit.CorrectingName(withNul));
    EXPECT_EQ(withNul, "/ab");
}

TEST_F(FileNameEdit, TypingRefusesWhatANameCannotHold)
{
    // beeps counts the refused characters. In "C::x:" the second and last colons are refused,
    // leaving "C:x" after 2 beeps. The Posix full name accepts all of "/a:\\*" with no beep.
    const struct {
        TFileNameRules rules;
        TFileNameType type;
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {
        {fnrWindows, fntFullName, "C:\\a*b", "C:\\ab", 1}, {fnrWindows, fntFullName, "C::x:", "C:x", 2},
        {fnrWindows, fntFullName, ":C", "C", 1},           {fnrWindows, fntFileNameOnly, "a\\b:c", "abc", 2},
        {fnrPosix, fntFullName, "/a:\\*", "/a:\\*", 0},    {fnrPosix, fntFileNameOnly, "a/b", "ab", 1},
    };
    for (const auto& c : cases) {
        edit.SetRules(c.rules);
        edit.SetFileNameType(c.type);
        // Clearing the text and reading the beep counter before typing makes the difference count
        // only this row's beeps.
        edit.SetText("");
        const int before = BeepCount();
        type(c.typed);
        EXPECT_EQ(edit.Text(), c.text) << c.typed;
        EXPECT_EQ(BeepCount() - before, c.beeps) << c.typed;
    }
}

// The timer runs at 1000 ms and is ticked by calling OnTimer directly, with no real waiting. The
// hint survives four ticks and hides on the fifth, which also disables the timer.
TEST_F(FileNameEdit, ARefusedKeyShowsItsHintForFiveTicks)
{
    edit.SetText("C:\\x");
    type("*");
    EXPECT_EQ(edit.Text(), "C:\\x");
    EXPECT_EQ(hint(), texts.FollowingCharacters);
    ASSERT_TRUE(edit.HintTimer()->Enabled());
    EXPECT_EQ(edit.HintTimer()->Interval(), 1000u);
    for (int tick = 0; tick < 4; ++tick)
        edit.HintTimer()->OnTimer(edit.HintTimer());
    EXPECT_EQ(hint(), texts.FollowingCharacters);
    edit.HintTimer()->OnTimer(edit.HintTimer());
    EXPECT_EQ(hint(), "");
    EXPECT_FALSE(edit.HintTimer()->Enabled());
    // The hint hangs under the edit, at the caret.
    edit.Notifications()->ToolTip = false;
    type("*");
    EXPECT_EQ(hint(), "");
}

TEST_F(FileNameEdit, PastingRepairsAndKeepsTheFirstLine)
{
    // As a name only, the pasted path loses its directory, which counts as a repair: one beep, the
    // refusal hint and the running timer.
    edit.SetFileNameType(fntFileNameOnly);
    Clipboard()->SetAsText("C:\\dir\\name.txt");
    int before = BeepCount();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "name.txt");
    EXPECT_EQ(hint(), texts.FollowingCharacters);
    EXPECT_TRUE(edit.HintTimer()->Enabled());
    EXPECT_EQ(BeepCount() - before, 1);

    edit.SetFileNameType(fntFullName);
    edit.SetText("C:\\ab");
    edit.SetSelStart(4); // between a and b
    // Only the first line "12" is inserted, at position 4, leaving the caret at 6. Nothing was
    // repaired, so no beep sounds, and the paste can be undone.
    Clipboard()->SetAsText("12\r\nsecond line");
    before = BeepCount();
    press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.Text(), "C:\\a12b");
    EXPECT_EQ(edit.SelStart(), 6);
    EXPECT_EQ(BeepCount(), before);
    ASSERT_TRUE(edit.CanUndo());
    edit.Undo();
    EXPECT_EQ(edit.Text(), "C:\\ab");

    bool asked = false;
    // OnPaste receives the whole clipboard text, before the first line is kept, and clearing go
    // cancels the paste.
    edit.OnPaste = [&](TObject*, const std::string& text, bool& go) {
        asked = text == "12\r\nsecond line";
        go = false;
    };
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(asked);
    EXPECT_EQ(edit.Text(), "C:\\ab");
}

// The hint of a refused key or a repaired paste names what the rules in force refuse.
TEST_F(FileNameEdit, TheRefusalHintNamesTheCharactersOfTheRules)
{
    // The expected hints are compared as whole strings, one per rule set.
    const std::string windowsSet = "A file name cannot contain any of the following characters: \\/:*?\"<>|";
    const std::string posixSet = "A file name cannot contain the character /.";
    const struct {
        TFileNameRules rules;
        TFileNameType type;
        const char* typed;   // typed into an empty edit, or
        const char* pasted;  // pasted into it
        // A reference to the local strings above, which stay alive for the whole loop.
        const std::string& hint;
    } cases[] = {
        {fnrWindows, fntFileNameOnly, "\\", nullptr, windowsSet},
        {fnrWindows, fntFullName, "*", nullptr, windowsSet},
        {fnrPosix, fntFileNameOnly, "/", nullptr, posixSet},
        {fnrPosix, fntFileNameOnly, nullptr, "/home/anna/clip.flv", posixSet},
        {fnrPosix, fntFullName, nullptr, "/home//anna", posixSet},
    };
    // Set once for every row, so that pasted absolute Posix paths resolve through the mount table.
    edit.SetDriveTypeResolver(posixMounts);
    for (const auto& c : cases) {
        edit.SetRules(c.rules);
        edit.SetFileNameType(c.type);
        edit.SetText("");
        if (c.typed) {
            type(c.typed);
        } else {
            Clipboard()->SetAsText(c.pasted);
            press(Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(hint(), c.hint) << (c.typed ? c.typed : c.pasted);
    }
}

// Control characters and the tab are dropped, and each of the bytes 0xff and 0xfe becomes U+FFFD,
// written in UTF-8 as EF BF BD. A 3 MiB paste is cut to 32767 characters, or to MaxLength once
// that is 10: "/" plus nine x's.
TEST_F(FileNameEdit, BadPastesGiveADefinedName)
{
    edit.SetRules(fnrPosix);
    edit.SetDriveTypeResolver(posixMounts);
    Clipboard()->SetAsText(std::string("/a\x01\x02\tb\xff\xfe/c"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "/ab\xef\xbf\xbd\xef\xbf\xbd/c");
    edit.SetText("");
    Clipboard()->SetAsText("/" + std::string(3 * 1024 * 1024, 'x'));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text().size(), 32767u);
    edit.SetText("");
    edit.SetMaxLength(10);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "/xxxxxxxxx");
}

TEST_F(FileNameEdit, CuttingPutsTheSelectionOnTheClipboard)
{
    // Start 3 with length 2 selects "ab" of "C:\\abc"; after the cut the caret stays at 3.
    edit.SetText("C:\\abc");
    edit.SetSelStart(3);
    edit.SetSelLength(2);
    std::string offered;
    edit.OnCut = [&](TObject*, const std::string& text, bool&) { offered = text; };
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(offered, "ab");
    EXPECT_EQ(Clipboard()->AsText(), "ab");
    EXPECT_EQ(edit.Text(), "C:\\c");
    EXPECT_EQ(edit.SelStart(), 3);
    edit.SelectAll();
    // Clearing go cancels the cut, so both the text and the clipboard keep what they held before.
    edit.OnCut = [](TObject*, const std::string&, bool& go) { go = false; };
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "C:\\c");
    EXPECT_EQ(Clipboard()->AsText(), "ab");
}

// CM_ENTER records the last valid text and starts watching the form's moves, which hide the hint.
// CM_EXIT trims the spaces and the tab, and then warns about the reserved "con".
TEST_F(FileNameEdit, LeavingTrimsAndMayRestoreTheLastValidName)
{
    TForm form(nullptr);
    edit.SetParent(&form);
    edit.SetText("C:\\good");
    edit.Perform(CM_ENTER);
    EXPECT_EQ(edit.LastValidText(), "C:\\good");
    // The form's moves hide the hint while the edit has the focus.
    edit.ShowHintWindow(0, "shown", false);
    form.SendToWindow(WM_MOVE);
    EXPECT_EQ(hint(), "");
    edit.SetText("  C:\\bad\\con \t");
    std::string warned;
    edit.OnWarning = [&](TObject*, const std::string& name, bool& keep) {
        warned = name;
        // keep = false makes the exit restore the last valid name "C:\\good" instead of keeping
        // the bad one.
        keep = false;
    };
    edit.Perform(CM_EXIT);
    EXPECT_EQ(warned, "C:\\bad\\con");
    EXPECT_EQ(edit.Text(), "C:\\good");
    EXPECT_EQ(hint(), "");
    edit.ShowHintWindow(0, "stays", false);
    form.SendToWindow(WM_MOVE); // no longer watched
    EXPECT_EQ(hint(), "stays");
    edit.SetParent(nullptr);
}

TEST_F(FileNameEdit, ItsButtonOpensTheDialogOfItsType)
{
    // A save dialog runner stands in for the dialog. It sees the caption, the directory with its
    // trailing "/" and the bare file name, and the file it returns becomes the text.
    testsupport::TempDir dir;
    edit.SetRules(fnrPosix);
    edit.SetButtonMode(true);
    edit.DialogCaption = "Pick";
    const auto clickButton = [&] {
        const TRect b = edit.ButtonRect();
        // Presses and releases 2 px inside the button's corner, so both messages land on the
        // button.
        edit.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.left + 2, b.top + 2));
        edit.Perform(WM_LBUTTONUP, 0, MAKELPARAM(b.left + 2, b.top + 2));
    };
    edit.SetText("/old/place/clip.flv");
    std::string seen;
    SetSaveDialogRunner([&](TSaveDialog& dialog) {
        seen = dialog.Title + "|" + dialog.InitialDir + "|" + dialog.FileName;
        dialog.FileName = dir.file("new.flv");
        return true;
    });
    clickButton();
    SetSaveDialogRunner(nullptr);
    EXPECT_EQ(seen, "Pick|/old/place/|clip.flv");
    EXPECT_EQ(edit.Text(), dir.file("new.flv"));

    edit.SetFileNameType(fntDirectoryName);
    edit.SetButtonMode(true);
    // The single-shot runs only once the directory dialog's modal loop is turning, since
    // clickButton blocks until then. It sets the directory and accepts the dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(dir.path()));
        static_cast<QDialog*>(dialog)->accept();
    });
    clickButton();
    EXPECT_EQ(edit.Text(), dir.path());

    // A name-only edit has no dialog to open, so setting that type switches the button mode off.
    edit.SetFileNameType(fntFileNameOnly);
    EXPECT_FALSE(edit.ButtonMode());
}

TEST_F(FileNameEdit, TheEditAndItsButtonInAStoredSkinAndPlain)
{
    TspSkinData skinData;
    ASSERT_TRUE(LoadFirstStoredSkin(skinData));
    // The same check runs plain and in the first stored skin. The middle of the button shows the
    // dots in the button text colour, and 2 px to the right shows the face in another colour.
    for (TspSkinData* skin : {static_cast<TspSkinData*>(nullptr), &skinData}) {
        TKZMFileNameEdit shown(nullptr);
        shown.SetSkinData(skin);
        shown.SetBounds(0, 0, 150, 24);
        shown.SetButtonMode(true);
        TBitmap image;
        shown.PaintToBitmap(&image);
        const TRect b = shown.ButtonRect();
        ASSERT_FALSE(b.IsEmpty());
        // The dots in the middle of the button, on the button's face.
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        EXPECT_EQ(image.Canvas()->Pixel(cx, cy), ColorToRGB(skin ? skin->SkinColors().Get("cBtnText") : clBtnText))
            << (skin ? "skinned" : "plain");
        EXPECT_NE(image.Canvas()->Pixel(cx + 2, cy), image.Canvas()->Pixel(cx, cy));
    }
}

} // namespace
