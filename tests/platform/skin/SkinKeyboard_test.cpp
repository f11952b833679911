// Skinned controls from the keyboard, with key presses as the window system delivers them:
// Space and Enter press the focused control, Enter in a box presses the form's default
// button, the focused control shows a focus mark, and the menu bar opens by its access keys.
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinMenuBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "tests/support/Patience.h"
#include "tests/support/PicturePixels.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

class SkinKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(100, 100, 320, 200);
        ok = place<TspSkinButton>(10, 10, 80, 25);
        ok->SetCaption("OK");
        ok->OnClick = [this](TObject*) { ++clicks; };
        box = place<TspSkinCheckRadioBox>(10, 50, 200, 20);
        box->SetCaption("Loop");
        name = place<TspSkinEdit>(10, 80, 200, 21);
        form.Show();
        QWidget* window = WidgetOf(&form);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::PatienceMs(5000)));
    }
    void TearDown() override { form.Hide(); }

    template <class Control>
    Control* place(int left, int top, int width, int height)
    {
        auto* control = new Control(&form);
        control->SetBounds(left, top, width, height);
        control->SetParent(&form);
        return control;
    }
    // Presses the key on the control that has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    TForm form{nullptr};
    TspSkinButton* ok = nullptr;
    TspSkinCheckRadioBox* box = nullptr;
    TspSkinEdit* name = nullptr;
    int clicks = 0;
};

} // namespace

TEST_F(SkinKeyboard, SpaceAndEnterPressTheFocusedButtonSpaceTogglesACheckBox)
{
    ok->SetFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
    // Alt+Space belongs to the window, not to the button.
    press(Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(clicks, 2);

    box->SetFocus();
    press(Qt::Key_Space);
    EXPECT_TRUE(box->Checked());
    press(Qt::Key_Return);
    EXPECT_TRUE(box->Checked());
    press(Qt::Key_Space);
    EXPECT_FALSE(box->Checked());
}

TEST_F(SkinKeyboard, EnterInABoxPressesTheDefaultButtonWhileItIsEnabled)
{
    name->SetFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(clicks, 0) << "no default button yet";
    ok->SetDefault(true);
    press(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    ok->SetEnabled(false);
    press(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SkinKeyboard, TheFocusedControlShowsAFocusMark)
{
    // Each control is painted while the one before has the focus, then with the focus.
    name->SetFocus();
    for (TspSkinControl* control : std::initializer_list<TspSkinControl*>{ok, box, name}) {
        TBitmap plain;
        control->PaintToBitmap(&plain);
        control->SetFocus();
        ASSERT_TRUE(control->Focused());
        TBitmap focused;
        control->PaintToBitmap(&focused);
        EXPECT_FALSE(testsupport::SamePicture(plain, focused)) << typeid(*control).name();
    }
}

TEST(SkinMenuBarKeys, AltWithTheAccessKeyOrF10OpensAMenuAndTheArrowsGoAlong)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 320, 200);
    auto* bar = new TspSkinMainMenuBar(&form);
    bar->SetParent(&form);
    QMenu view, help;
    view.addAction(QStringLiteral("One"));
    help.addAction(QStringLiteral("Two"));
    bar->AddItem("&View", &view);
    bar->AddItem("&Help", &help);
    bar->AddItem("View", nullptr);
    form.Show();
    QWidget* window = WidgetOf(&form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::PatienceMs(5000)));
    // The "&" marks the key; it is no part of the caption's width.
    EXPECT_EQ(bar->ItemRect(0).Width(), bar->ItemRect(2).Width());

    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(bar->HotItem(), 1);
    help.hide();
    QTest::keyClick(window, Qt::Key_F10);
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.activeAction(), view.actions().front());
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(help.isVisible());
    QTest::keyClick(&help, Qt::Key_Left);
    EXPECT_TRUE(view.isVisible());
    view.hide();
    EXPECT_EQ(bar->HotItem(), -1);
    form.Hide();
}
