/*
 * Exercises a container control and the views it hosts through the shared ItemViewHarness fixture.
 * The tests cover painting with and without a view, cached partial repaints, and wheel, arrow,
 * soft and aligned scrolling. They also cover idle and hint timing, mouse selection, gestures and
 * drag, capture loss, group header expand buttons, cursors and the context menu. Each test builds
 * its own harness, so no state carries from one test to the next. Time moves only through explicit
 * Tick calls on h.clock.last. Input arrives either through the harness's Press, Move, Release and
 * Click helpers or as raw window messages sent with Perform.
 */
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpScButton.h"

#include <gtest/gtest.h>

namespace {

// Invalidation info that carries nothing but an area. Clone builds a new AreaInfo from Area(), so
// a copy keeps both the area and the derived type.
class AreaInfo : public UcpInvalidateInfo {
public:
    using UcpInvalidateInfo::UcpInvalidateInfo;
    std::unique_ptr<UcpInvalidateInfo> Clone() const override { return std::make_unique<AreaInfo>(Area()); }
};

} // namespace

TEST(UcpContainer, WithoutAViewItPaintsGreyWithABlackFrame)
{
    ManualClock clock;
    UcpContainer container(nullptr);
    container.SetBounds(0, 0, 60, 40);
    TBitmap picture;
    // The bounds make the picture 60 by 40. So (30, 20) is the centre, and (0, 0) and (59, 39) are
    // opposite corners of the one-pixel frame.
    container.PaintToBitmap(&picture);
    EXPECT_EQ(picture.Canvas()->Pixel(30, 20), static_cast<TColor>(0x7F7F7F));
    EXPECT_EQ(picture.Canvas()->Pixel(0, 0), clBlack);
    EXPECT_EQ(picture.Canvas()->Pixel(59, 39), clBlack);
}

// PartialInvalidate succeeds only after a Paint has left a cached picture and while no other
// partial request is pending. A second request while one is pending returns false, and after it
// the cache is gone. A null info is refused outright.
TEST(UcpContainer, PartialRepaintsNeedACacheAndOnePendingAtATime)
{
    ItemViewHarness h;
    AreaInfo info(TRect(0, 0, 10, 10));
    EXPECT_FALSE(h.container->PartialInvalidate(&info)); // no picture yet
    h.Paint();
    EXPECT_TRUE(h.container->HasCache());
    EXPECT_TRUE(h.container->PartialInvalidate(&info));
    EXPECT_FALSE(h.container->PartialInvalidate(&info));
    EXPECT_FALSE(h.container->HasCache());
    EXPECT_FALSE(h.container->PartialInvalidate(nullptr));
}

TEST(UcpContainer, APartialRepaintRedrawsOnlyItsAreaAndInvalidateCacheMakesTheNextPaintWhole)
{
    ItemViewHarness h;
    h.Paint();
    const TRect row = h.view->GetItemRectGrouped({1, 0});
    // DrawCount is zeroed here so that the partial paint counts its own item draws. A count of
    // exactly one shows that only row 1 of group 0 was redrawn.
    h.itemView->DrawCount = 0;
    auto info = UcpInvalidateInfoItem::Create(1, row);
    ASSERT_TRUE(h.container->PartialInvalidate(info.get()));
    const auto partial = h.Paint();
    EXPECT_EQ(h.itemView->DrawCount, 1);
    // The rest of the picture is the old one, not blank.
    EXPECT_EQ(partial->Canvas()->Pixel(5, h.view->GetItemRectGrouped({3, 0}).top + 5), clWhite);
    // A pixel near the top right, outside any repainted row, also keeps its old non-white content.
    EXPECT_NE(partial->Canvas()->Pixel(h.container->Width() - 2, 2), clWhite);

    ASSERT_TRUE(h.container->PartialInvalidate(info.get()));
    // InvalidateCache also drops the pending partial request. The next Paint therefore redraws
    // every item, and DrawCount rises above one.
    h.container->InvalidateCache();
    EXPECT_FALSE(h.container->PartialRepaintPending());
    h.itemView->DrawCount = 0;
    const auto whole = h.Paint();
    EXPECT_GT(h.itemView->DrawCount, 1);
    // Two whole paints in a row must agree at every sample point, so a whole repaint does not
    // depend on what was cached before.
    const auto again = h.Paint();
    for (const TPoint p : {TPoint(5, 5), TPoint(100, 60), TPoint(150, 140)})
        EXPECT_EQ(whole->Canvas()->Pixel(p.x, p.y), again->Canvas()->Pixel(p.x, p.y));
}

TEST(UcpContainer, WheelNotchesStepOnceAndSmallDeltasAddUp)
{
    ItemViewHarness h(2, 20);
    h.view->SetAllowSoftScroll(false);
    TspSkinScrollBar* bar = h.container->VerticalScrollBar();
    ASSERT_TRUE(bar->Visible());
    ASSERT_TRUE(bar->Enabled());
    // With a step size of 40, one notch (a delta of -120) scrolls down one step, from 0 to 40.
    h.view->WheelStepSize = 40;
    h.container->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(bar->Position(), 40);
    // A delta of -480 is four notches, yet the position moves only one step, from 40 to 80. A
    // single message never steps more than once.
    h.container->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -480), 0);
    EXPECT_EQ(bar->Position(), 80);
    h.view->WheelStepSize = 0; // the system's three lines of one row each
    // Three deltas of -30 add up to -90, short of a notch, so the bar stays at 80. The fourth
    // makes -120 and scrolls three rows at once.
    for (int i = 0; i < 3; ++i)
        h.container->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -30), 0);
    EXPECT_EQ(bar->Position(), 80);
    h.container->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -30), 0);
    EXPECT_EQ(bar->Position(), 80 + 3 * h.view->RowHeight());
    // With soft scrolling off, the view's offset equals the bar position straight away.
    EXPECT_EQ(h.view->GetScrollOffsetY(), bar->Position());
}

TEST(UcpContainer, DisablingWhileAButtonIsHeldReleasesItInTheView)
{
    ItemViewHarness h;
    h.Press(h.RowPoint(0, 1));
    EXPECT_EQ(h.view->GetCaptureCount(), 1);
    // Disabling the container while the left button is down drops the view's capture. It also
    // resets the press point to (-1, -1), which the tests treat as "no press".
    h.container->SetEnabled(false);
    EXPECT_EQ(h.view->GetCaptureCount(), 0);
    EXPECT_EQ(h.view->GetLeftPressPoint(), TPoint(-1, -1));
    h.container->SetEnabled(true);
}

TEST(UcpView, ScrollBarsFollowTheContent)
{
    // One group of three items fits the client area, so the bar starts hidden and disabled.
    ItemViewHarness h(1, 3);
    TspSkinScrollBar* bar = h.container->VerticalScrollBar();
    EXPECT_FALSE(bar->Visible());
    EXPECT_FALSE(bar->Enabled());
    // Under usmEnable, emptying the group below disables the bar but leaves it visible. The test
    // makes the bar visible itself.
    h.view->SetUpdateScrollMode(usmEnable);
    bar->SetVisible(true);
    // Twenty more items overflow the client area, and the bar becomes enabled.
    for (int i = 0; i < 20; ++i)
        h.groups[0]->Add(h.collection->GetItem(i % 3));
    EXPECT_TRUE(bar->Enabled());
    h.view->SetAllowSoftScroll(false);
    // With soft scroll off the offset follows the bar at once. Clearing the group from the last
    // position must pull the bar back and reset the offset to 0.
    bar->SetPosition(bar->Max());
    const int before = bar->Position();
    h.groups[0]->Clear();
    EXPECT_FALSE(bar->Enabled());
    EXPECT_TRUE(bar->Visible());
    EXPECT_LT(bar->Position(), before);
    EXPECT_EQ(h.view->GetScrollOffsetY(), 0);
    // The same view again keeps its place.
    h.container->SetView(h.view.get());
    EXPECT_EQ(h.container->GetView(), h.view.get());
}

TEST(UcpView, SoftScrollEasesTowardTheBarAndStopsWithinAPixel)
{
    ItemViewHarness h(2, 20);
    ManualTickSource* clock = h.clock.last;
    TspSkinScrollBar* bar = h.container->VerticalScrollBar();
    bar->SetPosition(100);
    // Moving the bar does not move the view at once. The offset eases toward 100 over clock ticks
    // and is partway there after four.
    EXPECT_EQ(h.view->GetScrollOffsetY(), 0);
    clock->Tick();
    clock->Tick();
    clock->Tick();
    clock->Tick();
    EXPECT_GT(h.view->GetScrollOffsetY(), 0);
    EXPECT_LT(h.view->GetScrollOffsetY(), 100);
    // The loop is bounded to 200 ticks, so an ease that never converges fails the test instead of
    // hanging.
    for (int i = 0; i < 200 && h.view->GetScrollOffsetY() != 100; ++i)
        clock->Tick();
    EXPECT_EQ(h.view->GetScrollOffsetY(), 100);
    EXPECT_NE(h.view->GetSoftScrollAnimation()->GetState(), uasPlaying);

    // Inertion values of 0 and -3 do not take; the value reads 5 afterwards.
    for (int bad : {0, -3})
        h.view->SetSoftScrollInertion(bad);
    EXPECT_EQ(h.view->GetSoftScrollInertion(), 5);
    // With an inertion of 1, the next bar move reaches 20 with no ticks at all.
    h.view->SetSoftScrollInertion(1);
    bar->SetPosition(20);
    EXPECT_EQ(h.view->GetScrollOffsetY(), 20);
    // An idle interval of -1 is not kept and reads back as 500. A blank skin prefix likewise reads
    // back as "Default".
    h.view->SetIdleInterval(-1);
    EXPECT_EQ(h.view->GetIdleInterval(), 500);
    h.view->SetSkinPrefix("   ");
    EXPECT_EQ(h.view->GetSkinPrefix(), "Default");
}

TEST(UcpView, IdleIsReportedAfterTheIntervalOfQuiet)
{
    ItemViewHarness h;
    int idle = 0;
    h.view->OnIdle = [&](TObject*) { ++idle; };
    h.view->ResetIdle();
    ManualTickSource* clock = h.clock.last;
    // After ResetIdle, six ticks pass without OnIdle. The seventh fires it once and leaves the
    // view idle.
    for (int i = 0; i < 6; ++i)
        clock->Tick();
    EXPECT_EQ(idle, 0);
    clock->Tick();
    EXPECT_EQ(idle, 1);
    EXPECT_TRUE(h.view->IsIdle());
    // With an interval of 0, a single tick after ResetIdle reports idle again.
    h.view->SetIdleInterval(0);
    h.view->ResetIdle();
    clock->Tick();
    EXPECT_EQ(idle, 2);
}

TEST(UcpView, ClicksSelectAndClearTheSelection)
{
    ItemViewHarness h;
    h.Selection()->SetMultiSelect(true);
    h.Click(h.RowPoint(0, 1));
    EXPECT_TRUE(h.Selection()->IsSelected(UcpGroupedItemInfo{1, 0}));
    // Ctrl-click toggles: the first Ctrl-click adds row 3 (count 2) and the second removes it
    // (count 1).
    h.Click(h.RowPoint(0, 3), MK_CONTROL);
    EXPECT_EQ(h.Selection()->GetCountGrouped(), 2);
    h.Click(h.RowPoint(0, 3), MK_CONTROL);
    EXPECT_EQ(h.Selection()->GetCountGrouped(), 1);
    // Row 3 is added back so that the plain click below acts on a selection of two.
    h.Click(h.RowPoint(0, 3), MK_CONTROL);
    // A plain click on one of several reduces the selection to it.
    h.Click(h.RowPoint(0, 1));
    EXPECT_EQ(h.Selection()->GetCountGrouped(), 1);
    EXPECT_EQ(h.Selection()->GetFocusedItemIndexGrouped(), (UcpGroupedItemInfo{1, 0}));
    // A right click on a selected item keeps the selection.
    h.Click(h.RowPoint(0, 3), MK_CONTROL);
    h.Press(h.RowPoint(0, 3), mbRight);
    h.Release(h.RowPoint(0, 3), mbRight);
    EXPECT_EQ(h.Selection()->GetCountGrouped(), 2);
    // Without a header view a click on a header is a click on empty space.
    h.Click({30, h.view->GetHeaderRect(1).top + 3});
    EXPECT_EQ(h.Selection()->GetCountGrouped(), 0);
    // The click on the header left no capture behind.
    EXPECT_EQ(h.view->GetCaptureCount(), 0);
}

TEST(UcpView, OnlyAMoveBeyondFivePixelsWithTheButtonHeldIsAGesture)
{
    ItemViewHarness h;
    h.Selection()->SetMultiSelect(true);
    const TPoint start = h.RowPoint(0, 1, 60);
    h.Press(start);
    // A move of 5 pixels on both axes is no gesture, though its straight-line length is about 7. A
    // move of 6 on x alone is one, so the limit is checked per axis.
    h.Move({start.x + 5, start.y + 5}, MK_LBUTTON);
    EXPECT_FALSE(h.view->IsAreaSelectionActive());
    h.Move({start.x + 6, start.y}, MK_LBUTTON);
    // The press selected its item, so the gesture drags it; without drag and drop a
    // gesture in a multi-select view is an area selection.
    h.Release({start.x + 6, start.y});
    h.view->SetAllowDragDrop(false);
    h.Press(h.RowPoint(0, 0, 60));
    h.Move(h.RowPoint(0, 3, 80), MK_LBUTTON);
    EXPECT_TRUE(h.view->IsAreaSelectionActive());
    h.Release(h.RowPoint(0, 3, 80));
    EXPECT_FALSE(h.view->IsAreaSelectionActive());
    // The area from row 0 to row 3 selects four items.
    EXPECT_EQ(h.Selection()->GetCountGrouped(), 4);
}

TEST(UcpView, ALostCaptureForgetsThePressSoLaterGesturesNeedANewOne)
{
    ItemViewHarness h;
    h.Selection()->SetMultiSelect(true);
    h.view->SetAllowDragDrop(false);
    h.Press(h.RowPoint(0, 0));
    EXPECT_EQ(h.view->GetCaptureCount(), 1);
    // WM_CANCELMODE plays the part of a lost capture: the capture count drops to 0 and the press
    // point resets.
    h.container->Perform(WM_CANCELMODE);
    EXPECT_EQ(h.view->GetCaptureCount(), 0);
    EXPECT_EQ(h.view->GetLeftPressPoint(), TPoint(-1, -1));
    // A move without the button starts nothing, and the next press is taken.
    h.Move(h.RowPoint(0, 3));
    EXPECT_FALSE(h.view->IsAreaSelectionActive());
    // After the cancelled press, a fresh press captures again and its release selects row 2.
    h.Press(h.RowPoint(0, 2));
    EXPECT_EQ(h.view->GetCaptureCount(), 1);
    h.Release(h.RowPoint(0, 2));
    EXPECT_TRUE(h.Selection()->IsSelected(UcpGroupedItemInfo{2, 0}));
}

TEST(UcpView, TheExpandButtonTogglesItsGroup)
{
    ItemViewHarness h;
    // The header view attaches through SetView, and the view then reports it as its group header
    // view.
    UcpStandardGroupHeaderView header(nullptr);
    header.SetView(h.view.get());
    EXPECT_EQ(h.view->GetGroupHeaderView(), &header);
    const TRect headerRect = h.view->GetHeaderRect(0);
    const TRect button = header.GetExpandButton()->GetControlRect(headerRect);
    const TPoint p(button.left + 5, button.top + 5);
    // A click inside the expand button collapses group 0.
    h.Click(p);
    EXPECT_FALSE(h.groups[0]->GetExpanded());
    // Drawing the header updates the button's IconName to the collapsed icon.
    TBitmap bitmap(200, 30);
    UcpDrawDescriptor descriptor(&bitmap, TRect(0, 0, 200, 24), nullptr);
    header.DrawGroupHeader(h.groups[0].get(), &descriptor);
    EXPECT_EQ(header.GetExpandButton()->IconName, "IconCollapsed");
    // Collapsed, the content fits: the scroll bar went and the header grew wider.
    const TRect wider = header.GetExpandButton()->GetControlRect(h.view->GetHeaderRect(0));
    EXPECT_GT(wider.left, button.left);
    h.Click({wider.left + 5, wider.top + 5});
    EXPECT_TRUE(h.groups[0]->GetExpanded());
    // The caption ends 3 pixels left of the button, or starts 3 right of it.
    EXPECT_EQ(header.CaptionRect(headerRect).right, button.left - 3);
    header.SetExpandButtonAtLeft(true);
    const TRect left = header.GetExpandButton()->GetControlRect(headerRect);
    // Placed at the left, the button sits 5 pixels in from the header's left edge.
    EXPECT_EQ(left.left, headerRect.left + 5);
    EXPECT_EQ(header.CaptionRect(headerRect).left, left.right + 3);
    // The header is detached here because it is declared after h and so is destroyed before the
    // harness's view.
    header.SetView(nullptr);
}

TEST(UcpView, CursorsComeFromItemsAndTheViewWithoutAHeaderView)
{
    ItemViewHarness h;
    h.itemView->SetCursor(crHandPoint);
    h.view->SetCursor(crCross);
    bool handled = false;
    const TPoint item = h.RowPoint(0, 1);
    // Over an item the item view's cursor is returned and handled is set. Over a header with no
    // header view, the view's own cursor is returned.
    EXPECT_EQ(h.view->GetCursorAt(item.x, item.y, handled), crHandPoint);
    EXPECT_TRUE(handled);
    const TPoint header(30, h.view->GetHeaderRect(0).top + 2);
    EXPECT_EQ(h.view->GetCursorAt(header.x, header.y, handled), crCross);
    h.Move(item);
    // A mouse move applies the cursor found at that point to the container.
    EXPECT_EQ(h.container->Cursor(), crHandPoint);
}

TEST(UcpView, DraggingSelectedItemsShowsTheDragWindowAndForgetsThePressAfterwards)
{
    // Item view with an 80 by 20 drag window that records the index it draws drag info for. drawn
    // starts at -2 so that any real index shows up.
    struct DragItemView : UcpExampleItemView {
        using UcpExampleItemView::UcpExampleItemView;
        TSize GetDraggedItemsWindowSize(int) override { return {80, 20}; }
        void DrawDragInfo(UcpDrawDescriptor* d, bool, int index, const TRect&, int& alpha) override
        {
            drawn = index;
            alpha = 200;
            d->GetBitmap()->Canvas()->Brush()->SetColor(clWhite);
            d->GetBitmap()->Canvas()->FillRect(d->GetDrawRect());
        }
        int drawn = -2;
    };
    ItemViewHarness h;
    DragItemView dragView(nullptr);
    h.container->SetItemView(&dragView);
    h.view->SetAllowShowDragInfo(true);
    bool started = false, ended = false;
    h.container->OnStartDrag = [&](TObject*, TDragObject*&) { started = true; };
    h.container->OnEndDrag = [&](TObject*, TObject*, int, int) { ended = true; };
    const TPoint start = h.RowPoint(0, 2);
    // The click selects row 2 first, so the following press falls on a selected item and the
    // 10-pixel move drags it.
    h.Click(start);
    h.Press(start);
    h.Move({start.x + 10, start.y + 10}, MK_LBUTTON);
    EXPECT_TRUE(started);
    EXPECT_NE(h.view->GetDragWindow(), nullptr);
    EXPECT_EQ(dragView.drawn, 2);
    // The capture is cancelled mid-drag, then the button is released and the drag ended.
    // Afterwards the view holds no drag window, capture or press.
    h.container->Perform(WM_CANCELMODE);
    h.Release({start.x + 10, start.y + 10});
    h.container->EndDrag(false);
    EXPECT_TRUE(ended);
    EXPECT_EQ(h.view->GetDragWindow(), nullptr);
    EXPECT_EQ(h.view->GetCaptureCount(), 0);
    EXPECT_EQ(h.view->GetLeftPressPoint(), TPoint(-1, -1));
    // The next press is taken again.
    h.Click(h.RowPoint(0, 4));
    EXPECT_TRUE(h.Selection()->IsSelected(UcpGroupedItemInfo{4, 0}));
    // The harness's item view is restored because dragView is declared after h and is destroyed
    // first.
    h.container->SetItemView(h.itemView.get());
}

TEST(UcpView, HintsComeAfterThePauseAndGoAfterTheHidePause)
{
    ItemViewHarness h;
    auto* item = dynamic_cast<UcpStandardListItem*>(h.collection->GetItem(1));
    // The hint carries leading and trailing spaces, and the shown hint is the trimmed text.
    item->SetHint("  The second item  ");
    const TPoint p = h.RowPoint(0, 1);
    const TPoint screen = h.container->ClientToScreen(p);
    // The cursor is placed on screen at the row's point, and the hint window is expected 20 pixels
    // below that screen point.
    SetCursorPos(screen.x, screen.y);
    h.Move(p);
    ManualTickSource* clock = h.clock.last;
    // Six ticks after the move show no hint; the seventh shows it.
    for (int i = 0; i < 6; ++i)
        clock->Tick();
    EXPECT_EQ(h.view->GetShownHint(), "");
    clock->Tick();
    EXPECT_EQ(h.view->GetShownHint(), "The second item");
    ASSERT_TRUE(h.view->GetHintWindow()->Showing());
    EXPECT_EQ(h.view->GetHintWindow()->BoundsRect().TopLeft(), TPoint(screen.x, screen.y + 20));
    // Moving on hides it and starts the pause again.
    h.Move({p.x + 1, p.y});
    EXPECT_EQ(h.view->GetShownHint(), "");
    EXPECT_FALSE(h.view->GetHintWindow()->Showing());
    // No hint for an item without one.
    const TPoint other = h.RowPoint(0, 2);
    SetCursorPos(h.container->ClientToScreen(other).x, h.container->ClientToScreen(other).y);
    h.Move(other);
    // Ten ticks, more than the seven that showed a hint, still show none over an item without a
    // hint.
    for (int i = 0; i < 10; ++i)
        clock->Tick();
    EXPECT_EQ(h.view->GetShownHint(), "");
}

TEST(UcpView, AlignedScrollingLandsOnRowBoundaries)
{
    ItemViewHarness h(1, 40);
    h.view->SetAllowScrollAlignment(true);
    TspSkinScrollBar* bar = h.container->VerticalScrollBar();
    // With alignment on, the offset snaps to a row boundary: 50 lands on 40 and 15 lands on 0.
    bar->SetPosition(50);
    EXPECT_EQ(h.view->GetScrollOffsetY(), 40);
    bar->SetPosition(15);
    EXPECT_EQ(h.view->GetScrollOffsetY(), 0);
    // At the end the offset goes one row past the target, so the last row shows whole.
    const int last = bar->Max() - bar->PageSize() + 1;
    bar->SetPosition(last);
    EXPECT_EQ(h.view->GetScrollOffsetY(), last + h.view->RowHeight());
}

TEST(UcpContainer, ScrollBarArrowsStepByTheViewsIncrement)
{
    ItemViewHarness h(2, 20);
    h.view->SetAllowSoftScroll(false);
    TspSkinScrollBar* bar = h.container->VerticalScrollBar();
    ASSERT_TRUE(bar->OnDownButtonClick);
    bar->SetPosition(100);
    // Here the up button handler adds one RowHeight (100 becomes 100 + RowHeight). Two downs then
    // give 100 - RowHeight.
    bar->OnUpButtonClick(bar);
    EXPECT_EQ(bar->Position(), 100 + h.view->RowHeight());
    bar->OnDownButtonClick(bar);
    bar->OnDownButtonClick(bar);
    EXPECT_EQ(bar->Position(), 100 - h.view->RowHeight());
}

TEST(UcpContainer, ARightClickPopsTheMenuUpForTheContainer)
{
    ItemViewHarness h;
    TPopupMenu menu(nullptr);
    h.container->SetPopupMenu(&menu);
    int popups = 0;
    h.container->OnContextPopup = [&](TObject*, TPoint, bool&) { ++popups; };
    // A menu asked for by the mouse is the view's to show, at the release.
    h.container->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(popups, 0);
    EXPECT_FALSE(menu.Showing());
    const TPoint p = h.RowPoint(0, 1);
    // A right press and release on row 1 raises OnContextPopup once and selects the row. It also
    // shows the menu for the container at the press point in screen coordinates.
    h.Press(p, mbRight);
    h.Release(p, mbRight);
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(menu.Showing());
    EXPECT_EQ(menu.PopupComponent, h.container.get());
    EXPECT_EQ(menu.PopupPoint(), h.container->ClientToScreen(p));
    EXPECT_TRUE(h.Selection()->IsSelected(UcpGroupedItemInfo{1, 0}));
    menu.CloseMenu();
    // From the keyboard the class library's own handling runs.
    h.container->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_EQ(popups, 2);
    menu.CloseMenu();
    // The menu is unhooked because it is declared after h and is destroyed before the container.
    h.container->SetPopupMenu(nullptr);
}
