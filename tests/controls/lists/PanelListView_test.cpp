/*
 * Tests TKZMPanelListView, a list with a header of resizable sections, 16-pixel rows in
 * alternating colours, an optional vertical bar, a virtual mode fed through OnData, check boxes,
 * and one embedded control placed on the selected row. The fixture's list has no parent and keeps
 * its default 200 by 200 size with a 17-pixel header, leaving 183 pixel rows of client area; many
 * expected numbers below derive from these figures. Tests drive the list with window messages
 * through Perform, paint it into a bitmap and read pixels, and repeat some checks in the plain
 * look and in every stored skin.
 */
#include "controls/lists/PanelListView.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SystemInfo.h"
#include "tests/controls/lists/StoredSkinFixture.h"
#include "tests/support/BoxOutline.h"
#include "tests/support/ControlMouse.h"
#include "tests/support/PixelContrast.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <QWidget>

#include <climits>
#include <memory>
#include <set>

namespace {

// The plain look's row colours: rows with an even index take kEvenRow and odd ones kOddRow.
constexpr TColor kEvenRow = 0xE9E9E9, kOddRow = 0xFFFFFF;
// Asked when a test runs: the screen is not there while statics are made.
int Bar() { return TKZMPanelListView::ScrollBarWidth(); }

struct ListFixture : ::testing::Test {
    TKZMPanelListView list{nullptr};

    // Items are named "Item0", "Item1" and so on, appended after any already present.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            list.Items()->Add("Item" + std::to_string(i));
    }
    std::unique_ptr<TBitmap> paint()
    {
        auto image = std::make_unique<TBitmap>();
        list.PaintToBitmap(image.get());
        return image;
    }
    // Down and up go straight to the control through Perform, not through the window system's
    // mouse.
    void press(int x, int y)
    {
        list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        list.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
};

} // namespace

TEST_F(ListFixture, ANewListHasOneColumnAsWideAsTheControlAndNoBar)
{
    EXPECT_EQ(list.GetSectionsCount(), 1);
    EXPECT_EQ(list.GetSectionWidth(0), 200);
    EXPECT_FALSE(list.ScrollBar()->Visible());
    // The header takes the top 17 pixels, and the client area runs full width below it while there
    // is no bar.
    EXPECT_EQ(list.ClientArea(), TRect(0, 17, 200, 200));
}

TEST_F(ListFixture, ItemsThatNeedTheBarNarrowTheClientAndTheLastColumn)
{
    list.AddSection("second");
    list.SetSectionWidth(0, 100);
    fill(20); // 320 pixels of rows in 183
    EXPECT_TRUE(list.ScrollBar()->Visible());
    EXPECT_EQ(list.ClientArea().right, 200 - Bar());
    EXPECT_EQ(list.GetSectionWidth(0), 100);
    // Only the last column gives up the bar's width; column 0 keeps its 100.
    EXPECT_EQ(list.GetSectionWidth(1), 100 - Bar());
    EXPECT_EQ(list.GetSectionsWidth(), 200 - Bar());
}

TEST_F(ListFixture, SectionWidthsMoveOneBorderAndKeepTheirSum)
{
    list.AddSection("b");
    list.AddSection("c");
    struct Case {
        int column, width;
        int expected[3];
    };
    // Each case starts from 60, 60, 80, and the cases show a minimum column width of 10. In the
    // second case, column 0 asked for 3 gets 10, and column 1 takes the 50 freed, reaching 110. In
    // the third, column 0 grows until column 1 reaches 10, so it becomes 60 + 50 = 110.
    const Case cases[] = {
        {2, 40, {60, 100, 40}},                         // the last column moves the border before it
        {0, 3, {10, 110, 80}},                          // never below the minimum
        {0, 500, {110, 10, 80}},                        // never past the neighbour's minimum
        {1, 70, {60, 70, 70}},   {3, 70, {60, 60, 80}}, // out of range: nothing
    };
    for (const Case& c : cases) {
        // Setting column 0 and then column 1 to 60 returns any earlier case's widths to 60, 60 and
        // 80, with the third taking what is left of 200.
        list.SetSectionWidth(0, 60);
        list.SetSectionWidth(1, 60);
        list.SetSectionWidth(c.column, c.width);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(list.GetSectionWidth(k), c.expected[k]) << c.column << " " << c.width;
        // Every case keeps the sum at the control's width.
        EXPECT_EQ(list.GetSectionsWidth(), 200);
    }
}

TEST_F(ListFixture, AddSectionNeedsRoomForOneMoreMinimalColumn)
{
    // At 25 pixels wide, two columns of the minimum 10 fit, but a third would need 30.
    list.SetBounds(0, 0, 25, 100);
    list.AddSection("b");
    ASSERT_EQ(list.GetSectionsCount(), 2);
    list.AddSection("c");
    EXPECT_EQ(list.GetSectionsCount(), 2);
    list.DeleteSection();
    // Once the second column is deleted, the first takes the whole width again.
    EXPECT_EQ(list.GetSectionWidth(0), 25);
}

TEST_F(ListFixture, DeletingKeepsTheSelectedItemOrClearsItQuietly)
{
    fill(5);
    int events = 0;
    list.OnChangeSelected = [&](TObject*, int) { ++events; };
    list.SetSelectedIndex(3);
    TKZMPanelListItem* selected = list.GetSelected();
    events = 0;
    // Deleting a row above the selection moves the same item from index 3 to 2.
    EXPECT_TRUE(list.Items()->Delete(1));
    EXPECT_EQ(list.GetSelected(), selected);
    EXPECT_EQ(list.SelectedIndex(), 2);
    // Deleting the selected row itself clears the selection to -1, and neither deletion raises
    // OnChangeSelected.
    EXPECT_TRUE(list.Items()->Delete(2));
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(list.Items()->Delete(7));
    EXPECT_FALSE(list.Items()->Delete(-1));
    // An index below zero inserts at the front.
    list.Items()->Insert(-4, "front");
    EXPECT_EQ(list.Items()->GetItem(0)->Text(), "front");
}

TEST_F(ListFixture, VirtualModeCountsRowsWithoutStoringThem)
{
    fill(3);
    // Switching to virtual mode discards the three stored rows, and Add is then refused with
    // nullptr.
    list.SetOwnerData(true);
    EXPECT_EQ(list.Items()->Count(), 0);
    EXPECT_EQ(list.Items()->Add("x"), nullptr);
    list.Items()->SetCount(10);
    list.SetSelectedIndex(6);
    // The selection is only an index here; no stored item stands behind it.
    EXPECT_EQ(list.SelectedIndex(), 6);
    EXPECT_EQ(list.GetSelected(), nullptr);
    list.Items()->SetCount(5);
    // Shrinking the count below the selected index clears the selection, and a negative count is
    // ignored.
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.Items()->SetCount(-1);
    EXPECT_EQ(list.Items()->Count(), 5);
}

TEST_F(ListFixture, HugeCountsKeepSixtyFourBitHeightsAndAClampedBar)
{
    list.SetOwnerData(true);
    // INT_MAX rows of 16 pixels overflow int, so heights and positions are std::int64_t, while the
    // bar's maximum stays at INT_MAX.
    list.Items()->SetCount(INT_MAX);
    EXPECT_EQ(list.GetHeight(), static_cast<std::int64_t>(INT_MAX) * 16);
    EXPECT_TRUE(list.ScrollBar()->Visible());
    EXPECT_EQ(list.ScrollBar()->Max(), INT_MAX);
    EXPECT_EQ(list.GetItemPosition(INT_MAX - 1), static_cast<std::int64_t>(INT_MAX - 1) * 16);
    list.ScrollBar()->SetPosition(INT_MAX);
    // The bar's position is in pixels: INT_MAX divided by the row height of 16 gives the first
    // visible row.
    const int first = list.GetFirstVisibleItemPosition();
    EXPECT_EQ(first, INT_MAX / 16);
    // GetItemAt takes control coordinates, hence the 17 header pixels added to the row's position
    // within the client area.
    EXPECT_EQ(list.GetItemAt(0, 17 + static_cast<int>(list.GetItemPosition(first))), first);
    paint(); // rows are not visited beyond the view
}

TEST_F(ListFixture, RowsAreBandsOfAlternatingColoursDownToTheLastPixel)
{
    fill(3);
    list.SetSelectedIndex(1);
    const auto image = paint();
    struct Row {
        int y;
        TColor colour;
    };
    // Rows start at y 17 and are 16 high: row 0 covers 17 to 32, selected row 1 covers 33 to 48 in
    // clInactiveCaptionText, row 2 from 49 is even again, and 65 lies in the empty band of index
    // 3. At y 199, (199 - 17) / 16 is 11, which is odd, so the pixel is kOddRow.
    const Row rows[] = {
        {17, kEvenRow}, {32, kEvenRow}, {33, ColorToRGB(clInactiveCaptionText)},         {49, kEvenRow},
        {65, kOddRow},  {80, kOddRow},  {199, (199 - 17) / 16 % 2 ? kOddRow : kEvenRow},
    };
    for (const Row& r : rows)
        EXPECT_EQ(image->Canvas()->Pixel(150, r.y), r.colour) << "y " << r.y;
}

TEST_F(ListFixture, TextsAreClippedToTheirColumn)
{
    list.AddSection("b");
    list.SetSectionWidth(0, 60);
    TKZMPanelListItem* item = list.Items()->Add(std::string(40, 'W'));
    // An empty sub item for the second column, so nothing of its own is drawn right of x 60.
    item->AddSubItem("");
    const auto image = paint();
    int inked = 0;
    // Column 0 is 60 wide and 40 W's run well past it, so some ink must land inside the column and
    // none from x 60 on.
    for (int x = 5; x < 60; ++x)
        for (int y = 17; y < 33; ++y)
            inked += image->Canvas()->Pixel(x, y) != kEvenRow;
    EXPECT_GT(inked, 0);
    for (int x = 60; x < 200; ++x)
        for (int y = 17; y < 33; ++y)
            ASSERT_EQ(image->Canvas()->Pixel(x, y), kEvenRow) << x << "," << y;
}

TEST_F(ListFixture, APaintAsksOnlyForTheRowsInView)
{
    list.SetOwnerData(true);
    list.Items()->SetCount(1000000);
    // The position is in pixels: 500000 rows of 16 put row 500000 at the top.
    list.ScrollBar()->SetPosition(500000 * 16);
    std::set<int> asked;
    list.OnData = [&](TObject*, int index, TKZMPanelListItem* item) {
        asked.insert(index);
        item->SetText("row " + std::to_string(index));
    };
    paint();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(*asked.begin(), 500000);
    // The 183 client rows hold 11 whole rows of 16 plus at most one partial row at each end, so 13
    // at most.
    EXPECT_LE(asked.size(), static_cast<std::size_t>(183 / 16 + 2));
}

TEST_F(ListFixture, ArrowKeysMoveTheControlRowAndOtherKeysPassOn)
{
    fill(30);
    TPanel panel(nullptr);
    panel.SetHeight(40);
    // With a control set the arrow keys are handled; once it is removed at the end they are not.
    list.SetControl(&panel);
    // Down is handled even with nothing selected, yet it selects nothing.
    EXPECT_NE(list.Perform(CN_KEYDOWN, VK_DOWN), 0);
    EXPECT_EQ(list.SelectedIndex(), -1) << "nothing was selected";
    list.SetSelectedIndex(0);
    int chars = 0;
    list.OnWMChar = [&](TObject*, TMessage&) { ++chars; };
    // Tab and Return are left to the caller and return 0.
    EXPECT_EQ(list.Perform(CN_KEYDOWN, VK_TAB), 0);
    EXPECT_EQ(list.Perform(CN_KEYDOWN, VK_RETURN), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(list.Perform(CN_KEYDOWN, VK_DOWN), 0);
    EXPECT_EQ(list.SelectedIndex(), 12);
    // The selected row and its control lie wholly inside the client area.
    const std::int64_t top = list.GetItemPosition(12);
    EXPECT_GE(top, 0);
    EXPECT_LE(top + panel.Height(), list.ClientArea().Height());
    for (int i = 0; i < 12; ++i)
        list.Perform(CN_KEYDOWN, VK_UP);
    EXPECT_EQ(list.SelectedIndex(), 0);
    // Back at row 0, the view has scrolled to the top again.
    EXPECT_EQ(list.GetItemPosition(0), 0);
    // 26 is the 24 arrow presses plus Tab and Return, so each key sent after the handler was set
    // reached OnWMChar.
    EXPECT_EQ(chars, 26);

    list.SetControl(nullptr);
    // With no control, up is not handled and the selection stays.
    EXPECT_EQ(list.Perform(CN_KEYDOWN, VK_UP), 0);
    EXPECT_EQ(list.SelectedIndex(), 0);
}

TEST_F(ListFixture, TheControlTakesTheSelectedRowAndLeavesWithTheView)
{
    fill(4);
    auto panel = std::make_unique<TPanel>(nullptr);
    panel->SetHeight(30);
    list.SetSelectedIndex(1);
    list.SetControl(panel.get());
    EXPECT_EQ(panel->Parent(), &list);
    // The selected row's 16 pixels give way to the 30-pixel control plus one pixel: 3 * 16 + 31 =
    // 79.
    EXPECT_EQ(list.GetHeight(), 3 * 16 + 31);
    // Row 2 follows row 0's 16 pixels and row 1's 31.
    EXPECT_EQ(list.GetItemPosition(2), 16 + 31);
    paint();
    // The panel sits at the selected row: the 17 header pixels plus row 0's 16.
    EXPECT_EQ(panel->Top(), 17 + 16);
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->Width(), list.ClientArea().Width());
    // Freed while embedded: the view forgets it.
    panel.reset();
    EXPECT_EQ(list.Control(), nullptr);
    // The height falls back to four plain rows.
    EXPECT_EQ(list.GetHeight(), 4 * 16);
}

TEST_F(ListFixture, HandlersMayEmptyTheListFromInsideItsEvents)
{
    fill(20);
    TPanel panel(nullptr);
    list.OnChangeSelected = [&](TObject*, int) {
        list.Items()->Clear();
        list.SetControl(&panel);
    };
    // y 17 + 32 + 3 lies in row 2. The handler clears the items and sets a control while the press
    // is still being handled.
    press(50, 17 + 16 * 2 + 3);
    EXPECT_EQ(list.Items()->Count(), 0);
    EXPECT_EQ(list.SelectedIndex(), -1);
    // The paint after that must not reach the cleared rows.
    paint();

    list.SetOwnerData(true);
    list.Items()->SetCount(50);
    int calls = 0;
    list.OnData = [&](TObject*, int, TKZMPanelListItem* item) {
        item->SetText("x");
        // Turning virtual mode off inside the third OnData call must end the paint's requests
        // there.
        if (++calls == 3)
            list.SetOwnerData(false);
    };
    paint();
    EXPECT_EQ(calls, 3);

    fill(3);
    list.AddSection("b");
    list.OnSectionClick = [&](TObject*, int) { list.Items()->Clear(); };
    // y 5 lies in the header, and the section click handler empties the list during the click.
    press(10, 5);
    EXPECT_EQ(list.Items()->Count(), 0);
}

TEST_F(ListFixture, AFreedImageListIsForgotten)
{
    auto images = std::make_unique<TImageList>(nullptr);
    TBitmap picture(16, 16);
    images->AddMasked(&picture, clNone);
    list.SetImages(images.get());
    list.SetHeaderImages(images.get());
    // Header images 16 high make the header 18.
    EXPECT_EQ(list.HeaderHeight(), 18);
    list.Items()->Add("a")->SetImageIndex(0);
    paint();
    // Freeing the image list must clear both references before the next paint.
    images.reset();
    EXPECT_EQ(list.Images(), nullptr);
    EXPECT_EQ(list.HeaderImages(), nullptr);
    paint();

    TImageList empty(nullptr);
    // The paint below must cope with a zero-sized image list and an image index past its end.
    empty.SetSize(0, 0);
    list.SetImages(&empty);
    list.Items()->GetItem(0)->SetImageIndex(5);
    paint();
}

TEST_F(ListFixture, BorderDragsTrackAndEndWithASectionClick)
{
    list.AddSection("b");
    list.SetSectionWidth(0, 100);
    std::vector<TSectionTrackState> track;
    int clicked = -1;
    list.OnSectionTrack = [&](TObject*, int, int, TSectionTrackState state) { track.push_back(state); };
    list.OnSectionClick = [&](TObject*, int column) { clicked = column; };
    // Column 0 is 100 wide, so x 98 lies 2 pixels left of the border between the columns.
    list.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(98, 5));
    list.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(98, 5));
    list.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 5));
    // Dragged to 400, column 1 stops at the minimum of 10.
    EXPECT_EQ(list.GetSectionWidth(1), 10);
    // Releasing at 150 ends the drag; the test expects tracking to end and then a click on column
    // 0.
    list.Perform(WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
    EXPECT_EQ(track, (std::vector<TSectionTrackState>{tsTrackBegin, tsTrackMove, tsTrackEnd}));
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(list.GetSectionsWidth(), 200);
}

TEST_F(ListFixture, TheWheelScrollsOnlyWithTheBarShown)
{
    fill(3);
    // Three rows fit without a bar, so the wheel is not handled.
    EXPECT_EQ(list.Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0), 0);
    fill(40);
    // With 43 rows the bar shows, and one notch down scrolls the system's wheel line count times
    // 16 pixels.
    EXPECT_NE(list.Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0), 0);
    unsigned lines = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(list.ScrollBar()->Position(), static_cast<int>(lines) * 16);
}

TEST_F(ListFixture, InAStoredSkinCheckBoxesOfVirtualRowsReportTheNewState)
{
    TspSkinData skinData;
    ASSERT_TRUE(LoadFirstStoredSkin(skinData));
    list.SetSkinData(&skinData);
    list.SetShowCheckBoxes(true);
    list.SetOwnerData(true);
    list.Items()->SetCount(5);
    // Only row 2 reports checked, so a click on its box should report the new state false.
    list.OnData = [](TObject*, int index, TKZMPanelListItem* item) { item->SetChecked(index == 2); };
    int reported = -1;
    bool state = true;
    list.OnDataStateChange = [&](TObject*, int index, bool newState) {
        reported = index;
        state = newState;
    };
    // The box sits at the margin of column 0, vertically centred in row 2.
    press(5 + 2, 17 + 2 * 16 + 8);
    EXPECT_EQ(reported, 2);
    EXPECT_FALSE(state);
    // A click on a box changes its check without selecting the row, while the click at x 150
    // selects row 1.
    EXPECT_EQ(list.SelectedIndex(), -1);
    press(150, 17 + 16 + 8);
    EXPECT_EQ(list.SelectedIndex(), 1);
}

TEST_F(ListFixture, InAStoredSkinRowsAndHeaderTakeTheEntrysLook)
{
    fill(2);
    const auto plain = paint();
    TspSkinData skinData;
    ASSERT_TRUE(LoadFirstStoredSkin(skinData));
    list.SetSkinData(&skinData);
    // The skin's entry for this control supplies the expected row colours.
    const auto* entry = skinData.FindControl<TKZMPanelListViewSkinData>("KZMPanelListView");
    ASSERT_NE(entry, nullptr);
    const auto skinned = paint();
    // Row 0 is even, row 1 odd; the bands below go on alternating to the last pixel row.
    EXPECT_EQ(skinned->Canvas()->Pixel(150, 17 + 8), entry->ItemSecondColor);
    EXPECT_EQ(skinned->Canvas()->Pixel(150, 17 + 16 + 8), entry->ItemColor);
    EXPECT_EQ(skinned->Canvas()->Pixel(150, 199), (199 - 17) / 16 % 2 ? entry->ItemColor : entry->ItemSecondColor);
    // The header is painted from the skin's button entry, not the plain face.
    EXPECT_NE(skinned->Canvas()->Pixel(100, 8), plain->Canvas()->Pixel(100, 8));
}

// Every row's check box, checked or not, shows on its row, the selected one too: its four
// sides stand out 3:1 from the row, its mark 3:1 from the box, and the row's text reads 4.5:1;
// in the plain look and every stored skin.
TEST_F(ListFixture, TheCheckBoxesTheirMarksAndTheTextsShowOnEveryRowInEveryLook)
{
    fill(3);
    list.SetSelectedIndex(1);
    list.SetShowCheckBoxes(true);
    // Rows begin below the 17-pixel header.
    const auto rowTop = [](int row) { return 17 + row * 16; };
    for (const std::string& look : testsupport::EveryLook()) {
        TspSkinData skinData;
        if (!look.empty()) {
            ASSERT_TRUE(LoadStoredSkin(skinData, look)) << look;
        }
        // An empty look name stands for the plain look, with no skin data.
        list.SetSkinData(look.empty() ? nullptr : &skinData);
        // The box starts at the row's left margin, centred in the row: the skin's picture, or
        // the plain box as high as the row.
        const auto* entry = skinData.FindControl<TspDataSkinStdControl>("checkbox");
        const TSize box = look.empty() ? TSize{16, 16} : TSize{entry->SkinRect.Width(), entry->SkinRect.Height()};
        for (const bool checked : {false, true}) {
            for (int row = 0; row < 3; ++row)
                list.Items()->GetItem(row)->SetChecked(checked);
            const auto with = paint();
            for (int row = 0; row < 3; ++row) {
                TKZMPanelListItem* item = list.Items()->GetItem(row);
                const std::string shown = std::string(checked ? "checked" : "unchecked") + " box on " +
                                          (row == 1 ? "the selected row" : "row " + std::to_string(row));
                const std::string where = shown + " in the " + testsupport::LookName(look) + " look";
                // The box is centred in the row: one 13 high, for example, starts (16 - 13) / 2 =
                // 1 pixel below the row's top.
                const int top = rowTop(row) + (16 - box.cy) / 2;
                const TRect place(5, top, 5 + box.cx, top + box.cy);
                // The row's ground is sampled at x 190, near the row's right end and clear of box
                // and text.
                const auto rowGround = pixel_contrast::PlainGround(*with, with->Canvas()->Pixel(190, rowTop(row) + 1));
                const pixel_contrast::OutlineShowing outline =
                    pixel_contrast::OutlineOnGround(*with, *rowGround, place);
                EXPECT_TRUE(outline.StandsOut()) << "the " << where << ": its " << outline.weakestSide
                                                 << " side stands out " << outline.contrast << ":1 from the row";
                const std::string text = item->Text();
                // A paint without the text gives a picture to compare against, so the text's own
                // pixels can be told apart; the text is restored before the next check.
                item->SetText("");
                const auto bare = paint();
                item->SetText(text);
                EXPECT_TRUE(pixel_contrast::ReadsOnGround(
                    pixel_contrast::TextOnGround(*with, *bare, {place.right, rowTop(row), 200, rowTop(row) + 16}), text,
                    "panel list beside the " + shown, look));
                if (!checked)
                    continue;
                // Likewise, an unchecked paint isolates the mark's pixels inside the box.
                item->SetChecked(false);
                const auto empty = paint();
                item->SetChecked(true);
                const pixel_contrast::MarkShowing mark = pixel_contrast::MarkOnGround(*with, *empty, place);
                EXPECT_TRUE(mark.StandsOut()) << "the mark of the " << where << " stands out " << mark.contrast
                                              << ":1 from the box (" << mark.markPixels << " pixels drawn)";
            }
        }
        // The skin data is dropped before skinData goes out of scope.
        list.SetSkinData(nullptr);
    }
}

// A click of the window system's mouse on a row's check box toggles it, and a second click
// toggles it back, in the plain look and every stored skin; a click beside the box selects the
// row and leaves its check alone.
TEST_F(ListFixture, AClickOnACheckBoxTogglesItInEveryLook)
{
    fill(3);
    list.SetShowCheckBoxes(true);
    list.Items()->GetItem(1)->SetChecked(true);
    // Unlike press, these clicks go through the window system's mouse events rather than Perform.
    const auto click = [&](int x, int y) {
        testsupport::SendMouse(&list, QEvent::MouseButtonPress, x, y);
        testsupport::SendMouse(&list, QEvent::MouseButtonRelease, x, y);
    };
    for (const std::string& look : testsupport::EveryLook()) {
        TspSkinData skinData;
        if (!look.empty()) {
            ASSERT_TRUE(LoadStoredSkin(skinData, look)) << look;
        }
        list.SetSkinData(look.empty() ? nullptr : &skinData);
        // Clearing the selection makes the click beside the box what selects each row.
        list.SetSelectedIndex(-1);
        // The box starts at the row's left margin, centred in the row.
        const auto* entry = skinData.FindControl<TspDataSkinStdControl>("checkbox");
        // In the plain look this is 5 + 16 / 2 = 13.
        const int boxMiddle = 5 + (look.empty() ? 16 : entry->SkinRect.Width()) / 2;
        for (int row = 0; row < 3; ++row) {
            TKZMPanelListItem* item = list.Items()->GetItem(row);
            const bool before = item->Checked();
            // The middle of the row: 17 header pixels, plus 16 per row, plus 8.
            const int y = 17 + row * 16 + 8;
            const std::string where = "row " + std::to_string(row) + " in the " + testsupport::LookName(look) + " look";
            click(boxMiddle, y);
            EXPECT_NE(item->Checked(), before) << "the first click on the box of " << where;
            click(boxMiddle, y);
            EXPECT_EQ(item->Checked(), before) << "the second click on the box of " << where;
            click(150, y);
            EXPECT_EQ(item->Checked(), before) << "a click beside the box of " << where;
            EXPECT_EQ(list.SelectedIndex(), row) << "a click beside the box of " << where;
        }
        list.SetSkinData(nullptr);
    }
}

TEST_F(ListFixture, AControlStickingOutIsCutToTheClientArea)
{
    fill(30);
    TPanel panel(nullptr);
    panel.SetHeight(40);
    list.SetControl(&panel);
    list.SetSelectedIndex(10);
    // Row 10 starts 160 pixels into the rows; the client area shows 183 of them.
    paint();
    // The panel sits at the 17 header pixels plus 160, which is 177.
    EXPECT_EQ(panel.Top(), 17 + 160);
    // The 40-pixel panel runs past the client bottom at 200, so its mask keeps only its top 200 -
    // 177 = 23 pixels.
    EXPECT_EQ(WidgetOf(&panel)->mask().boundingRect(), QRect(0, 0, panel.Width(), 200 - 177));
    list.ScrollBar()->SetPosition(170); // now it starts 10 pixels above the client top
    paint();
    EXPECT_EQ(panel.Top(), 17 - 10);
    // With its top 10 pixels under the header, the mask keeps rows 10 to 40, a height of 30.
    EXPECT_EQ(WidgetOf(&panel)->mask().boundingRect(), QRect(0, 10, panel.Width(), 30));
    list.ScrollBar()->SetPosition(100);
    paint();
    EXPECT_TRUE(WidgetOf(&panel)->mask().isEmpty()) << "wholly inside: no region";
    list.SetControl(nullptr);
    // Removing the control also unparents it.
    EXPECT_EQ(panel.Parent(), nullptr);
}
