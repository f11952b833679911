// Tab and Shift+Tab move the focus in reading order, whatever order the controls were
// made in; Enter that no control takes reaches the form's controls as a dialog key.
#include "platform/vcl/Forms.h"
#include "tests/support/Patience.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// A windowed tab stop that can claim Enter when Enter is offered as a dialog key, counting each
// Enter it claims.
class TFocusable : public TCustomControl {
public:
    explicit TFocusable(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    // Answers Enter offered to the form's controls.
    bool takesDialogKey = false;
    int dialogKeys = 0;

protected:
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_DIALOGKEY && takesDialogKey && m.WParam == VK_RETURN) {
            ++dialogKeys;
            // A nonzero Result marks the key as taken, and returning without the base Dispatch
            // stops it there. Every other message goes on as usual.
            m.Result = 1;
            return;
        }
        TCustomControl::Dispatch(m);
    }
};

// Makes a 60 by 20 control at the given place, owned by owner and shown inside parent. The two may
// differ, as they do for d.
template <class Control>
Control* place(TWinControl* parent, TComponent* owner, const char* name, int left, int top)
{
    auto* control = new Control(owner);
    control->Name = name;
    control->SetBounds(left, top, 60, 20);
    control->SetParent(parent);
    return control;
}

// Searches depth first through the windowed children for the focused one and returns its Name.
// Returns an empty string when nothing under root has the focus.
std::string focusedName(TWinControl* root)
{
    for (int i = 0; i < root->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(root->Controls(i))) {
            if (child->Focused())
                return child->Name;
            if (std::string inside = focusedName(child); !inside.empty())
                return inside;
        }
    return "";
}

} // namespace

TEST(TabOrder, TabFollowsReadingOrderAndSkipsWhatCannotTakeTheFocus)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 300);
    // Made bottom first, the panel's child last; reading order is a, b, c, panel's d, e.
    place<TFocusable>(&form, &form, "e", 10, 250);
    auto* panel = place<TCustomControl>(&form, &form, "panel", 10, 100);
    panel->SetBounds(10, 100, 300, 100);
    place<TFocusable>(&form, &form, "c", 10, 50);
    place<TFocusable>(&form, &form, "b", 200, 10);
    auto* a = place<TFocusable>(&form, &form, "a", 10, 10);
    place<TFocusable>(&form, &form, "hidden", 100, 10)->SetVisible(false);
    place<TFocusable>(&form, &form, "disabled", 150, 50)->SetEnabled(false);
    place<TFocusable>(panel, &form, "d", 10, 10);
    form.Show();
    QWidget* window = WidgetOf(&form);
    window->activateWindow();
    // Focus moves only within the active window, so the test waits for activation before setting
    // the focus and pressing Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::PatienceMs(5000)));
    a->SetFocus();
    ASSERT_EQ(focusedName(&form), "a");

    std::string walked;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked += focusedName(&form);
    }
    // Tab visits b, c, then d inside the panel, then e, and wraps back to a. hidden and disabled
    // are skipped, and the panel itself is not a stop.
    EXPECT_EQ(walked, "bcdea");
    // Shift+Tab from a wraps backwards to e.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusedName(&form), "e");
    form.Hide();
}

TEST(TabOrder, EnterNoControlTakesIsOfferedToTheFormsControls)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 300);
    auto* box = place<TFocusable>(&form, &form, "box", 10, 10);
    auto* button = place<TFocusable>(&form, &form, "button", 10, 50);
    form.Show();
    QWidget* window = WidgetOf(&form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, testsupport::PatienceMs(5000)));
    box->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // No control claims Enter here, so nothing is counted.
    EXPECT_EQ(button->dialogKeys, 0);
    button->takesDialogKey = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Only the Enter is counted; Escape is not, since only VK_RETURN is claimed.
    EXPECT_EQ(button->dialogKeys, 1);
    // A control that takes Enter itself keeps it.
    box->OnKeyDown = [](TObject*, WORD& key, TShiftState) { key = 0; };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(button->dialogKeys, 1);
    form.Hide();
}
