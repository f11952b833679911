/*
 * Checks popup menus of the class library through real Qt events. A context-menu event on a
 * control shows that control's menu. A handled OnContextPopup, AutoPopup off, or a control without
 * a menu shows nothing. Freeing a menu detaches it from its control, and opening a menu or
 * deactivating the form ends the mouse capture a control holds. The fixture builds a shown form
 * for each test with two controls, where only the first owns the menu. Press and ContextMenu send
 * events with client coordinates straight to a control's widget, so results can be checked right
 * after the call.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Windowing.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A form with two controls; the first has a menu of "Cut", a separator, "Paste" (off).
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(150, 150, 200, 100);
        first = new TCustomControl(&form);
        first->SetParent(&form);
        first->SetBounds(10, 10, 60, 60);
        second = new TCustomControl(&form);
        second->SetParent(&form);
        second->SetBounds(100, 10, 60, 60);
        menu = new TPopupMenu(&form);
        // The "-" caption is expected to become a separator. Index 2 is "Paste", disabled below,
        // so the shown menu has three actions with the last one off.
        for (const char* caption : {"Cut", "-", "Paste"}) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(caption);
            // The caption is captured by value on each loop pass, so each item logs its own
            // caption and tests can tell which item fired.
            item->OnClick = [this, caption](TObject*) { clicked.push_back(caption); };
            menu->Items()->Add(item);
        }
        menu->Items()->Items(2)->Enabled = false;
        first->SetPopupMenu(menu);
        form.Show();
    }
    void TearDown() override
    {
        // Closes any menu a test left open before the form hides.
        menu->CloseMenu();
        form.Hide();
    }

    void Press(TWinControl* c, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF local(x, y);
        // Buttons held are the pressed button for a press and none for a release, as Qt reports it
        // once the button is up.
        QMouseEvent e(type, local, WidgetOf(c)->mapToGlobal(local), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(WidgetOf(c), &e);
    }
    void ContextMenu(TWinControl* c, int x, int y)
    {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(x, y), WidgetOf(c)->mapToGlobal(QPoint(x, y)));
        QApplication::sendEvent(WidgetOf(c), &e);
    }

    TForm form{nullptr};
    TCustomControl* first = nullptr;
    TCustomControl* second = nullptr;
    TPopupMenu* menu = nullptr;
    std::vector<std::string> clicked;
};

} // namespace

TEST_F(MenuTest, ContextMenuPopsTheControlsMenuUp)
{
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    ContextMenu(first, 5, 6);
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(menu->Showing());
    EXPECT_EQ(menu->PopupComponent, first);
    // The popup point is the click on screen: client (5, 6) of first, mapped through
    // ClientToScreen.
    EXPECT_EQ(menu->PopupPoint(), first->ClientToScreen(TPoint(5, 6)));

    // A choice in the shown menu clicks its item; the disabled one cannot be chosen.
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    const QList<QAction*> actions = shown->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[0]->trigger();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Cut"}));
    // Calling Click directly on the disabled item is expected to leave clicked at its single entry
    // as well.
    menu->Items()->Items(2)->Click();
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(MenuTest, HandledContextPopupOrNoAutoPopupShowsNothing)
{
    bool handle = true;
    // Setting handled to true stops the popup even with AutoPopup on. The second try has neither
    // handled nor AutoPopup, so nothing shows there either.
    first->OnContextPopup = [&](TObject*, TPoint, bool& handled) { handled = handle; };
    ContextMenu(first, 5, 5);
    EXPECT_FALSE(menu->Showing());
    handle = false;
    menu->AutoPopup = false;
    ContextMenu(first, 5, 5);
    EXPECT_FALSE(menu->Showing());
    ContextMenu(second, 5, 5); // no menu of its own
    EXPECT_FALSE(menu->Showing());
}

TEST_F(MenuTest, FreedMenuLeavesTheControl)
{
    // Deleting the menu must leave the control's PopupMenu null.
    delete menu;
    menu = nullptr;
    EXPECT_EQ(first->PopupMenu(), nullptr);
    menu = new TPopupMenu(&form); // for TearDown
}

TEST_F(MenuTest, OpeningAMenuEndsTheMouseModeOfTheHolder)
{
    std::vector<std::string> log;
    second->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    second->OnClick = [&](TObject*) { log.push_back("click"); };
    Press(second, QEvent::MouseButtonPress, 5, 5);
    EXPECT_TRUE(second->MouseCapture());
    // second holds the capture from its press. Popping the menu must end that capture and give it
    // a mouse-up at (-1, -1) with no OnClick, since no release ever follows.
    menu->Popup(10, 10);
    EXPECT_FALSE(second->MouseCapture());
    EXPECT_EQ(log, (std::vector<std::string>{"up -1,-1"})); // let go where no click lands
}

TEST_F(MenuTest, DeactivatingTheFormEndsTheMouseMode)
{
    Press(second, QEvent::MouseButtonPress, 5, 5);
    ASSERT_TRUE(second->MouseCapture());
    // WM_ACTIVATE with wParam 0 is a deactivation, and it must release the capture both in the
    // control and globally.
    form.SendToWindow(WM_ACTIVATE, 0);
    EXPECT_FALSE(second->MouseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuTest, LeftPressTellsTheFocusedControlWhoEndsItsMode)
{
    std::vector<LPARAM> senders;
    // The old WindowProc is captured by value and still called, so CM_CANCELMODE is recorded and
    // then handled as before.
    first->WindowProc = [&, old = first->WindowProc](TMessage& m) {
        if (m.Msg == CM_CANCELMODE)
            senders.push_back(m.LParam);
        old(m);
    };
    first->SetFocus();
    Press(second, QEvent::MouseButtonPress, 5, 5);
    Press(second, QEvent::MouseButtonRelease, 5, 5);
    ASSERT_EQ(senders.size(), 1u);
    // LParam names the control whose left press ends the mode, here second, while first has the
    // focus.
    EXPECT_EQ(senders[0], reinterpret_cast<LPARAM>(second));
    Press(second, QEvent::MouseButtonPress, 5, 5, Qt::RightButton);
    Press(second, QEvent::MouseButtonRelease, 5, 5, Qt::RightButton);
    EXPECT_EQ(senders.size(), 1u); // only the left button
}
