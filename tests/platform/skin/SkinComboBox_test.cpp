/*
 * Tests of the skinned combo box. The fixture fills it with three items and records each OnClick
 * and OnChange as a "click n" or "change n" string, so each test compares the whole order of
 * events with one vector. The drop-down list is a QMenu whose actions are the rows: tests pick
 * items by triggering an action, or by sending mouse events to a row widget. Other tests check
 * owner drawing of the closed box and the rows, and that a list too big for the room around its
 * box still opens fully on the screen.
 */
#include "platform/skin/SkinComboBox.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWidgetAction>

#include <string>
#include <vector>

namespace {

class ComboBox : public ::testing::Test {
protected:
    ComboBox()
    {
        for (const char* text : {"one", "two", "three"})
            combo.Items()->Add(text);
        // Both handlers read ItemIndex when the event fires, so each recorded string shows the
        // index the combo already holds at that moment.
        combo.OnClick = [this](TObject*) { events.push_back("click " + std::to_string(combo.ItemIndex())); };
        combo.OnChange = [this](TObject*) { events.push_back("change " + std::to_string(combo.ItemIndex())); };
    }
    TspSkinComboBox combo{nullptr};
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Setting the index by code fires OnClick even when the index does not change, and never fires
// OnChange; the out-of-range values 3 and -2 change neither the index nor the events.
TEST_F(ComboBox, ItemIndexSetByCodeClicksEveryTime)
{
    combo.SetItemIndex(1);
    combo.SetItemIndex(1);
    combo.SetItemIndex(-1);
    combo.SetItemIndex(3);  // beyond the items: ignored
    combo.SetItemIndex(-2); // likewise
    EXPECT_EQ(events, (Events{"click 1", "click 1", "click -1"}));
    EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST_F(ComboBox, UserPickClicksThenChangesOnlyWhenTheItemChanged)
{
    combo.HandleNeeded();
    // The first pick of item 2 gives a click and a change; the second pick of the same item gives
    // only a click, because the index stays 2.
    for (int pickIndex : {2, 2}) {
        combo.DropDown();
        ASSERT_NE(combo.DropDownMenu(), nullptr);
        combo.DropDownMenu()->actions().at(pickIndex)->trigger();
        combo.CloseUp();
    }
    WORD up = VK_UP;
    // VK_UP moves from 2 to 1 and reports it like a user pick: a click, then a change.
    combo.Perform(WM_KEYDOWN, up);
    EXPECT_EQ(events, (Events{"click 2", "change 2", "click 2", "click 1", "change 1"}));
}

TEST_F(ComboBox, ClickOnTheBoxOpensTheListWithoutAClick)
{
    int dropped = 0, closed = 0;
    combo.OnDropDown = [&](TObject*) { ++dropped; };
    combo.OnCloseUp = [&](TObject*) { ++closed; };
    combo.HandleNeeded();
    // A press and release on the box's face opens the list and fires OnDropDown once, but records
    // no click or change; closing through SetDroppedDown(false) fires OnCloseUp once.
    combo.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    combo.Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(combo.DroppedDown());
    EXPECT_EQ(dropped, 1);
    combo.SetDroppedDown(false);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(ComboBox, OwnerDrawingPaintsTheClosedBoxAndTheListRows)
{
    std::vector<TOwnerDrawState> states;
    // The handler paints a 6-pixel strip at the left edge of the rectangle it gets, red for item 1
    // and blue for any other, so one pixel inside the strip shows which item was drawn where.
    combo.OnDrawItem = [&](TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) {
        states.push_back(state);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(index == 1 ? clRed : clBlue);
        canvas->FillRect({rect.left, rect.top, rect.left + 6, rect.bottom});
    };
    combo.SetItemIndex(1);
    TBitmap box;
    // Painting the closed box calls OnDrawItem once, with odComboBoxEdit set; pixel (5, 10) lies
    // inside the red strip of the selected item 1.
    combo.PaintToBitmap(&box);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].Contains(odComboBoxEdit));
    EXPECT_EQ(box.Canvas()->Pixel(5, 10), clRed);

    combo.SetItemHeight(24);
    combo.HandleNeeded();
    combo.DropDown();
    ASSERT_NE(combo.DropDownMenu(), nullptr);
    // Each list row is a QWidgetAction; its widget, sized to 100 by ItemHeight and grabbed, draws
    // row 0, so (2, 12) lies in the blue strip halfway down the 24-pixel row.
    auto* row = qobject_cast<QWidgetAction*>(combo.DropDownMenu()->actions().at(0));
    ASSERT_NE(row, nullptr);
    QWidget* widget = row->defaultWidget();
    widget->resize(100, combo.ItemHeight());
    const QImage picture = widget->grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 12), QColor(Qt::blue));
    EXPECT_FALSE(states.back().Contains(odComboBoxEdit));
    // A click on a row picks its item and closes the list.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 5), widget->mapToGlobal(QPointF(10, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // A release alone picks the row. The events are "click 1" from SetItemIndex, then "click 0"
    // and "change 0" from the pick.
    QApplication::sendEvent(widget, &release);
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(events, (Events{"click 1", "click 0", "change 0"}));
}

TEST_F(ComboBox, AnOwnerDrawnListOpensWithItsCurrentRowHighlighted)
{
    std::vector<bool> selected(3, false);
    // Only row draws, not the closed-box draw, record whether odSelected was set. Grabbing each
    // row widget below triggers those draws.
    combo.OnDrawItem = [&](TCanvas*, int index, const TRect&, TOwnerDrawState state) {
        if (!state.Contains(odComboBoxEdit))
            selected.at(static_cast<std::size_t>(index)) = state.Contains(odSelected);
    };
    combo.SetItemIndex(1);
    combo.HandleNeeded();
    combo.DropDown();
    ASSERT_NE(combo.DropDownMenu(), nullptr);
    for (int index = 0; index < 3; ++index) {
        auto* row = qobject_cast<QWidgetAction*>(combo.DropDownMenu()->actions().at(index));
        ASSERT_NE(row, nullptr);
        row->defaultWidget()->resize(100, combo.ItemHeight());
        row->defaultWidget()->grab();
    }
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false}));
    combo.CloseUp();
}

// A list taller than the room above and below its box and wider than the room on either side
// of it opens all on the screen, wherever the box stands: near the screen's left edge, in the
// middle, near its right edge; it leaves the arrow at the box's right end clear where the
// screen has the room.
TEST(ComboBoxPlace, AListThatFitsOnNeitherSideOfItsBoxStaysOnTheScreen)
{
    // The box is three fifths of the screen's width and its list has 25 items. The three places
    // put it near the left edge, centred and near the right edge; near the left edge the test does
    // not expect the arrow to stay uncovered.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int boxWidth = screen.width() * 3 / 5;
    const struct {
        int left;
        bool arrowClear;
    } places[] = {{screen.left() + 10, false},
                  {screen.left() + (screen.width() - boxWidth) / 2, true},
                  {screen.right() - boxWidth - 10, true}};
    for (const auto& [left, arrowClear] : places) {
        TForm form(nullptr);
        form.SetBorderStyle(bsNone);
        // The borderless form is 40 pixels high and centred vertically on the screen; the box sits
        // 10 pixels down inside it and is 21 pixels high.
        form.SetBounds(left, screen.top() + screen.height() / 2 - 20, boxWidth, 40);
        auto* box = new TspSkinComboBox(&form);
        box->SetParent(&form);
        box->SetBounds(0, 10, boxWidth, 21);
        for (int i = 0; i < 25; ++i)
            box->Items()->Add("item " + std::to_string(i));
        form.Show();
        box->DropDown();
        ASSERT_NE(box->DropDownMenu(), nullptr);
        const QRect shown = box->DropDownMenu()->geometry();
        // place is the box's own rectangle in screen coordinates, taken from its widget.
        const QRect place(WidgetOf(box)->mapToGlobal(QPoint(0, 0)), WidgetOf(box)->size());
        // The two checks confirm the case really overflows: the list must be taller than the
        // larger room above or below the box, and wider than the larger room beside it. Without
        // that, the containment check below would prove nothing.
        EXPECT_GT(shown.height(), std::max(place.top() - screen.top(), screen.bottom() - place.bottom()))
            << "the list fits above or below the box at " << left;
        EXPECT_GT(shown.width(), std::max(place.left() - screen.left(), screen.right() - place.right()))
            << "the list fits beside the box at " << left;
        EXPECT_TRUE(screen.contains(shown))
            << "the list at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
            << " leaves the screen " << screen.width() << "x" << screen.height() << " (box at " << left << ")";
        if (arrowClear) {
            // The point 3 pixels inside the box's right edge, at its vertical centre, stands for
            // the arrow.
            EXPECT_FALSE(shown.contains(QPoint(place.right() - 3, place.center().y())))
                << "the list covers the box's arrow (box at " << left << ")";
        }
        box->CloseUp();
        form.Hide();
    }
}

} // namespace
