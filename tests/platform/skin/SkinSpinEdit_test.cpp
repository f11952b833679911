// The spin edit: its value, its buttons and keys, leaving it, and its look.
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Fixture: a spin edit with range 0..100 whose handlers count changes and exits and record the
// keys passed to OnEditKeyDown.
struct Spin {
    Spin()
    {
        spin.SetRange(0, 100);
        // Creates the underlying widgets, so editor() returns the QLineEdit the events are sent
        // to.
        spin.HandleNeeded();
        spin.OnChange = [this](TObject*) { ++changes; };
        spin.OnEditExit = [this](TObject*) { ++exits; };
        spin.OnEditKeyDown = [this](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    }
    QLineEdit* editor() { return spin.Editor(); }
    void type(const QString& text)
    {
        for (QChar c : text) {
            // A key code of 0 with text carries just the character, as typed input does.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor(), &press);
        }
    }
    void key(int qtKey)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(editor(), &press);
    }
    // The default Tab reason counts as leaving; a later test shows window activation and popups do
    // not.
    void leave(Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(editor(), &out);
    }
    void click(const TRect& r)
    {
        const TPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        spin.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        spin.Perform(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }

    TspSkinSpinEdit spin{nullptr};
    int changes = 0;
    int exits = 0;
    std::vector<WORD> keys;
};

} // namespace

TEST(SkinSpinEdit, TheValueStaysInsideTheRange)
{
    Spin s;
    EXPECT_EQ(s.spin.Text(), "0");
    const struct {
        int set;
        const char* text;
    } cases[] = {{42, "42"}, {150, "100"}, {-5, "0"}, {100, "100"}};
    for (const auto& c : cases) {
        s.spin.SetValue(c.set);
        EXPECT_EQ(s.spin.Text(), c.text) << c.set;
        EXPECT_EQ(s.spin.Value(), std::stoi(c.text));
    }
    // Empty text reads as 0, and an overlong number clamps to the maximum, 100.
    s.spin.SetText("");
    EXPECT_EQ(s.spin.Value(), 0);
    s.spin.SetText("99999999999999999999");
    EXPECT_EQ(s.spin.Value(), 100);
    // Narrowing the range clamps the current 100 to the new maximum, 20.
    s.spin.SetRange(10, 20);
    EXPECT_EQ(s.spin.Text(), "20");
    // An inverted range (minimum above maximum) is ignored, so the minimum stays 10.
    s.spin.SetRange(30, 20);
    EXPECT_EQ(s.spin.MinValue(), 10);
}

TEST(SkinSpinEdit, OnlyNumbersCanBeTyped)
{
    Spin s;
    s.editor()->selectAll();
    // With all text selected, typing replaces it; 'x' is rejected, so only 4 and 2 change the
    // text, giving two changes.
    s.type("4x2");
    EXPECT_EQ(s.spin.Text(), "42");
    EXPECT_EQ(s.spin.Value(), 42);
    EXPECT_EQ(s.changes, 2);
    s.type("0");
    EXPECT_EQ(s.spin.Text(), "420");
    // The text may read 420 while Value clamps to 100; the text is corrected only on leaving.
    EXPECT_EQ(s.spin.Value(), 100);
}

TEST(SkinSpinEdit, ButtonsAndArrowKeysStepTheValue)
{
    Spin s;
    s.spin.Increment = 5;
    s.spin.SetValue(50);
    s.click(s.spin.UpButtonRect());
    EXPECT_EQ(s.spin.Value(), 55);
    s.click(s.spin.DownButtonRect());
    s.click(s.spin.DownButtonRect());
    EXPECT_EQ(s.spin.Value(), 45);
    s.key(Qt::Key_Up);
    EXPECT_EQ(s.spin.Value(), 50);
    s.key(Qt::Key_Down);
    EXPECT_EQ(s.spin.Value(), 45);
    s.spin.SetValue(98);
    s.click(s.spin.UpButtonRect());
    // 98 plus 5 clamps to 100.
    EXPECT_EQ(s.spin.Value(), 100);
    // Arrow keys also reach OnEditKeyDown; button clicks add no keys.
    EXPECT_EQ(s.keys, (std::vector<WORD>{VK_UP, VK_DOWN}));
    // A disabled spin edit ignores clicks.
    s.spin.SetEnabled(false);
    s.click(s.spin.DownButtonRect());
    EXPECT_EQ(s.spin.Value(), 100);
}

TEST(SkinSpinEdit, KeysTheTextEntryLeavesReachOnEditKeyDown)
{
    Spin s;
    // Return and Escape reach OnEditKeyDown as VK codes.
    s.key(Qt::Key_Return);
    s.key(Qt::Key_Escape);
    EXPECT_EQ(s.keys, (std::vector<WORD>{VK_RETURN, VK_ESCAPE}));
}

TEST(SkinSpinEdit, LeavingTheTextWritesTheValueBack)
{
    Spin s;
    s.editor()->selectAll();
    // Typed "0070" is written back as "70" on leaving, and OnEditExit fires on leaving, not while
    // typing.
    s.type("0070");
    EXPECT_EQ(s.exits, 0);
    s.leave();
    EXPECT_EQ(s.spin.Text(), "70");
    EXPECT_EQ(s.exits, 1);
    s.editor()->selectAll();
    s.type("555");
    // Focus lost to window deactivation or a popup is not leaving: the text stays 555 and no exit
    // is counted.
    s.leave(Qt::ActiveWindowFocusReason);
    s.leave(Qt::PopupFocusReason);
    EXPECT_EQ(s.exits, 1);
    EXPECT_EQ(s.spin.Text(), "555");
    // Leaving by mouse writes back the clamped 100.
    s.leave(Qt::MouseFocusReason);
    EXPECT_EQ(s.spin.Text(), "100");
    EXPECT_EQ(s.exits, 2);
}

TEST(SkinSpinEdit, TheTextEntryLeavesRoomForTheButtons)
{
    Spin s;
    EXPECT_LT(s.editor()->geometry().right(), s.spin.UpButtonRect().left);
    EXPECT_EQ(s.spin.UpButtonRect().bottom, s.spin.DownButtonRect().top);
    // The editor ends left of the buttons, the buttons stack with no gap, and the down button ends
    // 2 pixels in from the control's right edge.
    EXPECT_EQ(s.spin.DownButtonRect().right, s.spin.Width() - 2);
}

TEST(SkinSpinEdit, ButtonsAreDrawnPlainOrFromTheUpDownEntry)
{
    Spin s;
    TBitmap plain;
    s.spin.PaintToBitmap(&plain);
    const TRect up = s.spin.UpButtonRect();
    EXPECT_EQ(plain.Canvas()->Pixel(up.left + 2, up.top + 2), ColorToRGB(clBtnFace));
    // The centre pixel, (left+right-1)/2, shows the arrow in the button text colour; near the
    // corner is the button face colour.
    EXPECT_EQ(plain.Canvas()->Pixel((up.left + up.right - 1) / 2, (up.top + up.bottom - 1) / 2), ColorToRGB(clBtnText));

    testsupport::TempDir dir;
    // The left cell is the normal look (skinrect) and the right cell the pressed look
    // (downskinrect).
    TBitmap picture(20, 10);
    picture.Canvas()->Brush()->SetColor(0x0000C0);
    picture.Canvas()->FillRect({0, 0, 10, 10});
    picture.Canvas()->Brush()->SetColor(0xC00000);
    picture.Canvas()->FillRect({10, 0, 20, 10});
    picture.SaveToFile(dir.file("p.bmp"));
    const std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=1\n0=vupdown:updown\n[vupdown]\n"
                            "pictureindex=0\nskinrect=0,0,10,10\ndownskinrect=10,0,20,10\nclientrect=2,2,8,8\n"
                            "lefttoppoint=2,2\nrighttoppoint=8,2\nleftbottompoint=2,8\nrightbottompoint=8,8\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", testsupport::readFile(dir.file("p.bmp"))}}));
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(stored));
    s.spin.SetSkinData(&skinData);
    const TRect down = s.spin.DownButtonRect();
    // The mouse is held down on the down button while painting, so it draws its pressed cell while
    // the up button draws the normal cell.
    s.spin.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.left + 2, down.top + 2));
    TBitmap skinned;
    s.spin.PaintToBitmap(&skinned);
    EXPECT_EQ(skinned.Canvas()->Pixel(up.left + 1, up.top + 1), 0x0000C0);
    EXPECT_EQ(skinned.Canvas()->Pixel(down.left + 1, down.bottom - 2), 0xC00000);
    s.spin.Perform(WM_LBUTTONUP, 0, MAKELPARAM(down.left + 2, down.top + 2));
    // Detaches the skin data, because skinData was declared after s and is destroyed before it.
    s.spin.SetSkinData(nullptr);
}
