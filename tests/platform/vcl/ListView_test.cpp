/*
 * Tests TCustomListView through RecordingListView, which overrides the owner-data fetch, delete
 * and custom-draw hooks and logs what they receive. Painting into a throwaway bitmap drives
 * layout, fetching and custom drawing; Click sends a button down then up. The tests cover each
 * style's cell layout, hit tests after scrolling, owner-data rows fetched only when in view,
 * selection by mouse and keys, draw order and default drawing, deletion, extreme sizes and counts,
 * and change reports.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ListView.h"

#include <gtest/gtest.h>

#include <climits>

#include <set>
#include <string>
#include <vector>

namespace {

// A list view that records what its hooks see.
class RecordingListView : public TCustomListView {
public:
    using TCustomListView::TCustomListView;
    std::vector<std::string> calls;
    std::set<int> fetched;
    int deleted = 0;
    bool drawItems = true;
    bool subItemsHooked = false;

protected:
    // Logs each index fetched and names the row "row N", so a test can compare fetched with
    // VisibleRange and read the captions back.
    bool OwnerDataFetch(TListItem* item, TItemRequest) override
    {
        fetched.insert(item->Index());
        item->SetCaption("row " + std::to_string(item->Index()));
        return true;
    }
    // Counts the call, then lets the base class really delete the item.
    void Delete(TListItem* item) override
    {
        ++deleted;
        TCustomListView::Delete(item);
    }
    // Only the pre-paint stage is hooked: items always, sub-items only while subItemsHooked is
    // set.
    bool IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) override
    {
        return stage == cdPrePaint && (target == dtItem || (target == dtSubItem && subItemsHooked));
    }
    // Logs "item N", plus " sel" when selected. Returning drawItems = false is expected to skip
    // default drawing, including the sub-item calls.
    bool CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage) override
    {
        calls.push_back("item " + std::to_string(item->Index()) + (state.Contains(cdsSelected) ? " sel" : ""));
        return drawItems;
    }
    bool CustomDrawSubItem(TListItem* item, int subItem, TCustomDrawState, TCustomDrawStage) override
    {
        calls.push_back("sub " + std::to_string(item->Index()) + "." + std::to_string(subItem));
        return false;
    }
};

// The bitmap is thrown away; painting runs only for its effects on the view.
void Paint(TCustomListView& view)
{
    TBitmap b(view.Width(), view.Height());
    view.PaintTo(b.Canvas(), 0, 0);
}

// The modifier keys go with both messages, but MK_LBUTTON only with the press, since the button is
// up on release.
void Click(TCustomListView& view, int x, int y, WPARAM keys = 0)
{
    view.Perform(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
    view.Perform(WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

void AddItems(TCustomListView& view, int count)
{
    for (int i = 0; i < count; ++i)
        view.Items()->Add()->SetCaption("item " + std::to_string(i));
}

struct LayoutCase {
    TViewStyle style;
    int index;
    TDisplayCode code;
    TRect expected;
};

} // namespace

// A 300 x 200 view, no frame, 48 x 40 large and 16 x 16 small pictures; the text height
// comes from the font, so rows are checked against it.
TEST(ListView, LaysOutEveryStyleByTheDocumentedCells)
{
    RecordingListView view(nullptr);
    view.SetBounds(0, 0, 300, 200);
    TImageList large(nullptr), small(nullptr);
    large.SetSize(48, 40);
    small.SetSize(16, 16);
    view.SetLargeImages(&large);
    view.SetSmallImages(&small);
    view.Columns()->Add()->SetWidth(100);
    view.Columns()->Add()->SetWidth(60);
    AddItems(view, 30);
    // With th = 13, for example: iconH = 40 + 8 + 26 + 6 = 80, smallH = max(16, 13) + 4 = 20, rowH
    // = 19.
    const int th = view.Metrics().textHeight;
    const int iconH = 40 + 8 + 2 * th + 6, smallH = std::max(16, th) + 4, rowH = std::max(16, th) + 3;
    // Traced: icon cells are 76 wide and 300 / 76 gives 3 per row, so index 4 is row 1, column 1.
    // Small icons fit 2 per row, so index 3 is row 1, column 1 at x 140. In list style, index 200
    // / smallH is the first row of the second column. Report rows start under a header th + 8
    // tall, span the 100 + 60 columns, and the label runs from 18, past the 16 small picture, to
    // the first column's end at 100.
    const LayoutCase cases[] = {
        // icon view: 76-wide cells, 3 per row
        {vsIcon, 0, drBounds, {0, 0, 76, iconH}},
        {vsIcon, 4, drBounds, {76, iconH, 152, 2 * iconH}},
        {vsIcon, 0, drIcon, {2, 2, 74, 46}},
        {vsIcon, 0, drLabel, {2, 48, 74, iconH - 2}},
        // small icons: 2 + 16 + 2 + 120 = 140 wide, two per row
        {vsSmallIcon, 3, drBounds, {140, smallH, 280, 2 * smallH}},
        {vsSmallIcon, 3, drIcon, {142, smallH, 158, 2 * smallH}},
        {vsSmallIcon, 3, drLabel, {158, smallH, 280, 2 * smallH}},
        // list: column-major, as many rows as fit in 200
        {vsList, 200 / smallH, drBounds, {140, 0, 280, smallH}},
        // report: header, then one row per item across the columns
        {vsReport, 2, drBounds, {0, th + 8 + 2 * rowH, 160, th + 8 + 3 * rowH}},
        {vsReport, 2, drLabel, {18, th + 8 + 2 * rowH, 100, th + 8 + 3 * rowH}},
    };
    for (const LayoutCase& c : cases) {
        view.SetViewStyle(c.style);
        EXPECT_EQ(view.Items()->Item(c.index)->DisplayRect(c.code), c.expected)
            << "style " << c.style << " index " << c.index << " code " << c.code;
    }
}

TEST(ListView, HitTestsFollowTheLayoutAndScrolling)
{
    RecordingListView view(nullptr);
    view.SetBounds(0, 0, 300, 100);
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(120);
    AddItems(view, 50);
    // Report style, one column of 120 pixels; every hit below is checked against rectangles the
    // view reports.
    const TRect third = view.Items()->Item(3)->DisplayRect(drBounds);
    EXPECT_EQ(view.GetItemAt(10, third.top + 1), view.Items()->Item(3));
    EXPECT_EQ(view.GetItemAt(200, third.top + 1), nullptr); // right of the columns
    EXPECT_EQ(view.GetItemAt(10, 1), nullptr);              // the header
    // Scrolls item 40 into the items area; IndexAt must then allow for the scroll offset to return
    // 40.
    view.Items()->Item(40)->MakeVisible(false);
    const TRect r = view.Items()->Item(40)->DisplayRect(drBounds);
    EXPECT_LE(r.bottom, view.ItemsArea().bottom);
    EXPECT_GE(r.top, view.ItemsArea().top);
    EXPECT_EQ(view.IndexAt(10, r.top + 1), 40);
}

TEST(ListView, OwnerDataFetchesOnlyTheRowsInView)
{
    RecordingListView view(nullptr);
    view.SetBounds(0, 0, 200, 200);
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(150);
    view.SetOwnerData(true);
    // A million virtual rows; the first paint must fetch only the rows that fit in 200 pixels,
    // which is fewer than 20.
    view.Items()->SetCount(1000000);
    Paint(view);
    int first = 0, last = -1;
    view.VisibleRange(first, last);
    EXPECT_EQ(first, 0);
    std::set<int> inView;
    for (int i = first; i <= last; ++i)
        inView.insert(i);
    EXPECT_EQ(view.fetched, inView);
    EXPECT_LT(last, 20);

    view.fetched.clear();
    // Scrolling past the end is held at the end, so the last visible row is 999999.
    view.ScrollTo(0, view.ContentHeight()); // held at the end
    Paint(view);
    view.VisibleRange(first, last);
    EXPECT_EQ(last, 999999);
    EXPECT_EQ(*view.fetched.begin(), first);
    EXPECT_EQ(*view.fetched.rbegin(), 999999);
    // Rows fetched for the first page were released through Delete, which the hook counts.
    EXPECT_GT(view.deleted, 0); // the first page was let go
    EXPECT_EQ(view.Items()->Item(999998)->Caption(), "row 999998");
    // Index 1000000 equals the count and so returns nullptr.
    EXPECT_EQ(view.Items()->Item(1000000), nullptr);
}

TEST(ListView, OwnerDataSelectionIsKeptByIndexAndTrimmedByTheCount)
{
    RecordingListView view(nullptr);
    view.SetOwnerData(true);
    view.SetMultiSelect(true);
    view.Items()->SetCount(100);
    view.Items()->Item(10)->SetSelected(true);
    view.Items()->Item(90)->SetSelected(true);
    EXPECT_EQ(view.SelCount(), 2);
    // Selection is kept by index: cutting the count to 50 drops the selection at 90 and keeps 10.
    view.Items()->SetCount(50);
    EXPECT_EQ(view.SelCount(), 1);
    EXPECT_TRUE(view.Items()->Item(10)->Selected());
    // A negative count is taken as zero and leaves no selection.
    view.Items()->SetCount(-5);
    EXPECT_EQ(view.Items()->Count(), 0);
    EXPECT_EQ(view.Selected(), nullptr);
}

TEST(ListView, MouseSelectsTogglesAndExtends)
{
    RecordingListView view(nullptr);
    view.SetBounds(0, 0, 300, 300);
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(200);
    AddItems(view, 10);
    std::vector<std::pair<int, bool>> events;
    view.OnSelectItem = [&](TObject*, TListItem* item, bool selected) { events.push_back({item->Index(), selected}); };
    auto centre = [&](int i) {
        const TRect r = view.Items()->Item(i)->DisplayRect(drLabel);
        return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // Each click hits the centre of the item's label.
    Click(view, centre(2).x, centre(2).y);
    EXPECT_EQ(view.ItemIndex(), 2);
    Click(view, centre(5).x, centre(5).y, MK_CONTROL); // no MultiSelect: a plain move
    EXPECT_EQ(view.SelCount(), 1);
    EXPECT_EQ(view.ItemIndex(), 5);

    view.SetMultiSelect(true);
    Click(view, centre(7).x, centre(7).y, MK_CONTROL);
    EXPECT_EQ(view.SelCount(), 2);
    // Shift selects from the anchor 7 down to 3, replacing the Ctrl selection: 3..7 is 5 items,
    // and 2 stays unselected.
    Click(view, centre(3).x, centre(3).y, MK_SHIFT); // from the anchor 7
    EXPECT_EQ(view.SelCount(), 5);
    EXPECT_FALSE(view.Items()->Item(2)->Selected());
    // A click where no item lies clears the selection; the last event reported is a deselection.
    Click(view, 250, 290); // no item there
    EXPECT_EQ(view.SelCount(), 0);
    EXPECT_EQ(events.front(), std::make_pair(2, true));
    EXPECT_EQ(events.back().second, false);
}

TEST(ListView, KeysMoveTheFocusByTheStyle)
{
    RecordingListView view(nullptr);
    view.SetBounds(0, 0, 240, 200); // icon view: 3 per row
    AddItems(view, 10);
    struct Step {
        WORD key;
        int expected;
    };
    view.SetItemIndex(0);
    // Traced with 3 per row: 0 Right 1, Down 4, Down 7, and Down again stays at 7 because the last
    // row holds only 9. End goes to 9, Left 8, Up 5, Home 0, and Left at 0 stays. Perform returns
    // nonzero for each handled key.
    for (const Step s : {Step{VK_RIGHT, 1},
                         {VK_DOWN, 4},
                         {VK_DOWN, 7},
                         {VK_DOWN, 7},
                         {VK_END, 9},
                         {VK_LEFT, 8},
                         {VK_UP, 5},
                         {VK_HOME, 0},
                         {VK_LEFT, 0}}) {
        EXPECT_NE(view.Perform(CN_KEYDOWN, s.key), 0);
        EXPECT_EQ(view.ItemIndex(), s.expected) << "key " << s.key;
    }
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(100);
    view.Perform(CN_KEYDOWN, VK_NEXT);
    // In report style Page Down moves by ItemsPerPage, held at the last index 9.
    EXPECT_EQ(view.ItemIndex(), std::min(9, view.ItemsPerPage()));
    // Tab is not handled by the view, so Perform returns 0.
    EXPECT_EQ(view.Perform(CN_KEYDOWN, VK_TAB), 0);
}

TEST(ListView, CustomDrawRunsPerItemThenSubItemsInOrder)
{
    RecordingListView view(nullptr);
    view.SetBounds(0, 0, 300, 300);
    view.SetViewStyle(vsReport);
    // Three columns give sub-items 1 and 2 for each item.
    for (int k = 0; k < 3; ++k)
        view.Columns()->Add()->SetWidth(60);
    AddItems(view, 2);
    view.subItemsHooked = true;
    view.Items()->Item(1)->SetSelected(true);
    Paint(view);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"item 0", "sub 0.1", "sub 0.2", "item 1 sel", "sub 1.1", "sub 1.2"}));
    view.calls.clear();
    view.drawItems = false; // no default drawing: the sub-items are not asked
    Paint(view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"item 0", "item 1 sel"}));
}

// With HideSelection off, the selection is drawn although the view has no focus. With RowSelect,
// the highlight runs across the row to x 140.
TEST(ListView, DefaultDrawingShowsPicturesAndSelection)
{
    TCustomListView view(nullptr);
    view.SetBounds(0, 0, 200, 100);
    view.SetColor(clWhite);
    view.SetHideSelection(false);
    view.SetViewStyle(vsReport);
    view.SetRowSelect(true);
    view.Columns()->Add()->SetWidth(150);
    TImageList small(nullptr);
    small.SetSize(16, 16);
    TBitmap red(16, 16);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    small.Add(&red, nullptr);
    view.SetSmallImages(&small);
    TListItem* item = view.Items()->Add();
    item->SetCaption("x");
    item->SetImageIndex(0);
    // The list holds one picture, so index 5 draws none and the white background shows where its
    // picture would go.
    view.Items()->Add()->SetImageIndex(5); // beyond the list: no picture
    item->SetSelected(true);
    TBitmap b(200, 100);
    view.PaintTo(b.Canvas(), 0, 0);
    const TRect icon = item->DisplayRect(drIcon);
    EXPECT_EQ(b.Canvas()->Pixel(icon.left + 8, (icon.top + icon.bottom) / 2), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(140, icon.top + 1), ColorToRGB(clHighlight)); // the whole row
    const TRect second = view.Items()->Item(1)->DisplayRect(drIcon);
    EXPECT_EQ(b.Canvas()->Pixel(second.left + 8, (second.top + second.bottom) / 2), clWhite);
    EXPECT_EQ(b.Canvas()->Pixel(180, 50), clWhite);
}

TEST(ListView, DeletingCallsTheHookAndKeepsIndexes)
{
    RecordingListView view(nullptr);
    AddItems(view, 5);
    view.Items()->Item(3)->SetFocused(true);
    // Items after the deleted one move down a place, and the focused item keeps focus at its new
    // index 2.
    view.Items()->Delete(1);
    EXPECT_EQ(view.deleted, 1);
    EXPECT_EQ(view.Items()->Item(1)->Caption(), "item 2");
    EXPECT_EQ(view.Items()->Item(3)->Index(), 3);
    EXPECT_EQ(view.ItemFocused(), view.Items()->Item(2));
    // Out of range, this deletes nothing: the hook count reaches 5 only from this 1 plus Clear's
    // 4.
    view.Items()->Delete(99);
    view.Clear();
    EXPECT_EQ(view.deleted, 5);
    EXPECT_EQ(view.Items()->Count(), 0);
}

// Counts, column widths and label width at INT_MAX. The ends of the list, page moves, a maximal
// wheel delta, every style and a zero-size view must all behave.
TEST(ListView, ExtremeCountsSizesAndDeltasStayDefined)
{
    RecordingListView view(nullptr);
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(INT_MAX);
    view.Columns()->Add()->SetWidth(INT_MAX);
    view.SetLabelWidth(INT_MAX);
    view.SetOwnerData(true);
    view.Items()->SetCount(INT_MAX);
    view.Perform(CN_KEYDOWN, VK_END);
    EXPECT_EQ(view.ItemIndex(), INT_MAX - 1);
    view.Perform(CN_KEYDOWN, VK_NEXT);
    EXPECT_EQ(view.ItemIndex(), INT_MAX - 1);
    // The scroll offset passes INT_MAX, so it is held wider than int.
    EXPECT_GT(view.ScrollY(), INT_MAX); // rows of 64-bit offsets
    Paint(view);
    view.Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 0x7FFF), 0);
    for (const TViewStyle style : {vsIcon, vsSmallIcon, vsList}) {
        view.SetViewStyle(style);
        view.Perform(CN_KEYDOWN, VK_END);
        Paint(view);
    }
    view.SetBounds(0, 0, 0, 0);
    Paint(view);
    // A zero-size view hits no item, so IndexAt returns -1.
    EXPECT_EQ(view.IndexAt(0, 0), -1);
}

TEST(ListView, ChangesOfStoredItemsAreReported)
{
    TCustomListView view(nullptr);
    TListItem* item = view.Items()->Add();
    std::vector<TItemChange> changes;
    view.OnChange = [&](TObject*, TListItem* changed, TItemChange change) {
        EXPECT_EQ(changed, item);
        changes.push_back(change);
    };
    item->SetCaption("a");
    // Setting the same caption again reports nothing. The three real changes arrive as ctText,
    // ctImage and ctState in that order.
    item->SetCaption("a"); // no change
    item->SetImageIndex(2);
    item->SetSelected(true);
    EXPECT_EQ(changes, (std::vector<TItemChange>{ctText, ctImage, ctState}));
}
