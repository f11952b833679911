/*
 * Tests how TStaticListView paints in its icon, small icon, list and report styles, and in stored
 * skins. The fixture sizes the view to 300 by 200 on a known background colour and keeps the
 * selection shown without focus. It also gives the view a 32-pixel and a 16-pixel image list, each
 * holding one solid picture that all three items use. Tests paint the view into a bitmap and check
 * pixels inside the rectangles each item reports through DisplayRect, counting any pixel off the
 * background as drawn. A final test checks that the tree view and the list view accept the same
 * display codes.
 */
#include "controls/lists/StaticListView.h"
#include "controls/lists/ExtTreeView.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "tests/support/PixelContrast.h"
#include "tests/controls/lists/StoredSkinFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Two distinct solid colours: a pixel equal to kPicture lies on a picture, and one equal to
// kBackground lies on bare view.
constexpr TColor kPicture = 0x2040C0, kBackground = 0xF0F0F0;

struct StaticFixture : ::testing::Test {
    TStaticListView view{nullptr};
    TImageList large{nullptr}, small{nullptr};

    void SetUp() override
    {
        view.SetBounds(0, 0, 300, 200);
        view.SetDefaultColor(kBackground);
        // So the selection is drawn although the view never has the focus in these tests.
        view.SetHideSelection(false);
        fillList(large, 32);
        fillList(small, 16);
        view.SetLargeImages(&large);
        view.SetSmallImages(&small);
        for (const char* caption : {"first", "second", "third"})
            view.Items()->Add()->SetCaption(caption);
        for (int i = 0; i < 3; ++i)
            view.Items()->Item(i)->SetImageIndex(0);
    }
    static void fillList(TImageList& list, int size)
    {
        // The list's size matches the picture's, so the one image fills its whole cell with
        // kPicture.
        list.SetSize(size, size);
        TBitmap picture(size, size);
        picture.Canvas()->Brush()->SetColor(kPicture);
        picture.Canvas()->FillRect(TRect(0, 0, size, size));
        list.Add(&picture, nullptr);
    }
    std::unique_ptr<TBitmap> paint()
    {
        auto b = std::make_unique<TBitmap>(view.Width(), view.Height());
        view.PaintTo(b->Canvas(), 0, 0);
        return b;
    }
    // DisplayRect of the item at index for the part named by code, such as drIcon, drLabel or
    // drBounds.
    TRect rect(int index, TDisplayCode code) { return view.Items()->Item(index)->DisplayRect(code); }
    // Whether any pixel of the rectangle differs from the colour.
    static bool inked(TBitmap& b, const TRect& r, TColor colour)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (b.Canvas()->Pixel(x, y) != colour)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(StaticFixture, IconViewCentresThePictureAndShowsTheSelection)
{
    view.Items()->Item(1)->SetSelected(true); // unfocused: the shadow colour
    auto b = paint();
    const TRect icon = rect(0, drIcon);
    const int cx = (icon.left + icon.right) / 2, cy = (icon.top + icon.bottom) / 2;
    EXPECT_EQ(b->Canvas()->Pixel(cx, cy), kPicture);
    EXPECT_EQ(b->Canvas()->Pixel(cx - 17, cy), kBackground); // the picture is 32 wide, centred
    const TRect selectedIcon = rect(1, drIcon);
    // For item 1, the same spot just left of its picture lies inside the selection and shows
    // clBtnShadow.
    const int sx = (selectedIcon.left + selectedIcon.right) / 2 - 17;
    EXPECT_EQ(b->Canvas()->Pixel(sx, (selectedIcon.top + selectedIcon.bottom) / 2), ColorToRGB(clBtnShadow));
    const TRect label = rect(1, drLabel);
    // The label's bottom-left pixel is shadow when the item is selected and background when not.
    EXPECT_EQ(b->Canvas()->Pixel(label.left + 1, label.bottom - 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(b->Canvas()->Pixel(rect(0, drLabel).left + 1, rect(0, drLabel).bottom - 1), kBackground);
}

TEST_F(StaticFixture, HiddenSelectionAndIconBorder)
{
    view.SetHideSelection(true);
    view.SetIconBorder(true);
    view.Items()->Item(1)->SetSelected(true);
    auto b = paint();
    for (int i : {0, 1}) { // selection hidden: both framed alike
        const TRect icon = rect(i, drIcon);
        // The picture is 32 wide and centred, so the frame is one column left of it: for an icon
        // cell from 0 to 80, the picture starts at 24, the frame is at 23, and 22 is still
        // background.
        const int left = (icon.left + icon.right - 32) / 2 - 1;
        // Both items show the same clHighlight frame, since a hidden selection makes no
        // difference.
        EXPECT_EQ(b->Canvas()->Pixel(left, (icon.top + icon.bottom) / 2), ColorToRGB(clHighlight)) << i;
        EXPECT_EQ(b->Canvas()->Pixel(left - 1, (icon.top + icon.bottom) / 2), kBackground) << i;
    }
}

TEST_F(StaticFixture, WrapsALongCaptionIntoTheLabelsLines)
{
    view.Items()->Item(0)->SetCaption("many short words that never fit on one line of the label at all");
    auto b = paint();
    const TRect label = rect(0, drLabel);
    // th is the height of one text line, so the label splits at label.top + th into its first line
    // and the rest, and both parts must be inked.
    const int th = view.Metrics().textHeight;
    EXPECT_TRUE(inked(*b, TRect(label.left, label.top, label.right, label.top + th), kBackground));
    EXPECT_TRUE(inked(*b, TRect(label.left, label.top + th, label.right, label.bottom), kBackground));
}

TEST_F(StaticFixture, EveryStyleShowsThePicturesAndCaptions)
{
    // Report style needs a column to draw in.
    view.Columns()->Add()->SetWidth(120);
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
        view.SetViewStyle(style);
        auto b = paint();
        for (int i = 0; i < 3; ++i) {
            const TRect icon = rect(i, drIcon), label = rect(i, drLabel);
            EXPECT_TRUE(inked(*b, icon, kBackground)) << style << " picture " << i;
            EXPECT_TRUE(inked(*b, label, kBackground)) << style << " caption " << i;
        }
    }
}

TEST_F(StaticFixture, AnUnfocusedSelectionKeepsItsCaptionReadable)
{
    view.SetViewStyle(vsList);
    view.Items()->Item(1)->SetSelected(true); // unfocused: the shadow colour under the caption
    auto b = paint();
    const TRect label = rect(1, drLabel);
    // Some pixel of the caption must reach the readable contrast against the shadow colour.
    EXPECT_GE(pixel_contrast::Strongest(*b, label, ColorToRGB(clBtnShadow)), pixel_contrast::kTextReadable);
}

TEST_F(StaticFixture, TheReportShowsTheSubItemsInTheirColumns)
{
    view.SetViewStyle(vsReport);
    // Columns of 100, 80 and 80 put the first sub item between x 100 and 180 and the second
    // between 180 and 260.
    view.Columns()->Add()->SetWidth(100);
    view.Columns()->Add()->SetWidth(80);
    view.Columns()->Add()->SetWidth(80);
    view.Items()->Item(0)->SubItems()->Add("size");
    view.Items()->Item(0)->SubItems()->Add("date");
    view.Items()->Item(1)->SubItems()->Add("only one");
    auto b = paint();
    const TRect row0 = rect(0, drBounds), row1 = rect(1, drBounds), row2 = rect(2, drBounds);
    EXPECT_TRUE(inked(*b, TRect(100, row0.top, 180, row0.bottom), kBackground));
    EXPECT_TRUE(inked(*b, TRect(180, row0.top, 260, row0.bottom), kBackground));
    EXPECT_TRUE(inked(*b, TRect(100, row1.top, 180, row1.bottom), kBackground));
    // Row 1 has only one sub item, so its third column stays bare; row 2 has none at all.
    EXPECT_FALSE(inked(*b, TRect(180, row1.top, 260, row1.bottom), kBackground));
    EXPECT_FALSE(inked(*b, TRect(100, row2.top, 260, row2.bottom), kBackground));
}

TEST_F(StaticFixture, ReportRowsDrawPictureCaptionAndRowSelection)
{
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(200);
    view.SetRowSelect(true);
    view.Items()->Item(0)->SetSelected(true);
    auto b = paint();
    const TRect icon = rect(0, drIcon);
    EXPECT_EQ(b->Canvas()->Pixel(icon.left + 2, icon.top + 2), kPicture);
    // With row selection, the shadow runs across the 200-pixel column out to x 190, while
    // unselected row 1 stays background.
    EXPECT_EQ(b->Canvas()->Pixel(190, icon.top + 1), ColorToRGB(clBtnShadow)); // the whole label width
    EXPECT_EQ(b->Canvas()->Pixel(190, rect(1, drIcon).top + 1), kBackground);

    view.Columns()->Items(0)->SetWidth(10); // the picture cell passes the item's right edge
    auto narrow = paint();
    // Then nothing of row 0 is drawn, neither picture nor caption.
    EXPECT_FALSE(inked(*narrow, rect(0, drBounds), kBackground));
}

TEST_F(StaticFixture, ItemsFarAboveTheViewAreNeitherPaintedNorAsked)
{
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(100);
    for (int i = 0; i < 50; ++i)
        view.Items()->Add()->SetCaption("more");
    // Probe only makes the protected CustomDrawItem reachable; the member pointer is cast to
    // TStaticListView's type so it can be called on view itself.
    struct Probe : TStaticListView {
        using TStaticListView::CustomDrawItem;
        using TStaticListView::TStaticListView;
    };
    int asked = 0;
    view.OnCustomDrawItem = [&](TCustomListView*, TListItem*, TCustomDrawState, bool& defaultDraw) {
        ++asked;
        // The handler counts each time it is asked and leaves the item undrawn.
        defaultDraw = false;
    };
    const int bottom = rect(0, drBounds).bottom;
    auto customDraw = [&](TListItem* item) {
        return (view.*static_cast<bool (TStaticListView::*)(TListItem*, TCustomDrawState, TCustomDrawStage)>(
                          &Probe::CustomDrawItem))(item, TCustomDrawState(), cdPrePaint);
    };
    view.ScrollTo(0, bottom + 20);
    // Scrolling by row 0's bottom plus 20 leaves that bottom 20 pixels above the view, and the row
    // is still asked.
    EXPECT_EQ(rect(0, drBounds).bottom, -20);
    EXPECT_FALSE(customDraw(view.Items()->Item(0)));
    EXPECT_EQ(asked, 1);
    // One pixel further up, the row is no longer asked, so asked stays 1.
    view.ScrollTo(0, bottom + 21);
    EXPECT_FALSE(customDraw(view.Items()->Item(0)));
    EXPECT_EQ(asked, 1);
}

// Unfocused, the selection takes the skin's shadow colour; in a dark skin, whose shadow is
// lost on its window colour, a muted highlight that still shows.
TEST(StaticListViewSkin, SelectionTakesTheSkinsColours)
{
    // In the first skin, the unfocused selection equals the skin's cBtnShadow; in the second it
    // differs. In both, it stays at least 1.5:1 from the view colour.
    for (const char* look : {"Kestrin", "Corvale"}) {
        TspSkinData skinData;
        ASSERT_TRUE(LoadStoredSkin(skinData, look));
        TStaticListView view(nullptr);
        view.SetBounds(0, 0, 300, 200);
        view.SetHideSelection(false);
        view.SetSkinData(&skinData);
        ASSERT_NE(view.SkinEntry(), nullptr);
        view.SetViewStyle(vsReport);
        view.Columns()->Add()->SetWidth(200);
        view.SetRowSelect(true);
        view.Items()->Add()->SetCaption("selected");
        view.Items()->Item(0)->SetSelected(true);
        TBitmap b(300, 200);
        view.PaintTo(b.Canvas(), 0, 0);
        const TRect label = view.Items()->Item(0)->DisplayRect(drLabel);
        // Sampled 4 pixels inside the label's right edge and one below its top.
        const TColor selection = b.Canvas()->Pixel(label.right - 4, label.top + 1);
        // The pixel at 250,150 lies below the single row, so it shows the view colour.
        EXPECT_EQ(b.Canvas()->Pixel(250, 150), view.Color()) << look;
        EXPECT_GE(pixel_contrast::Ratio(selection, view.Color()), 1.5) << look;
        if (std::string(look) == "Kestrin")
            EXPECT_EQ(selection, skinData.SkinColors().Get("cBtnShadow"));
        else
            EXPECT_NE(selection, skinData.SkinColors().Get("cBtnShadow"));
    }
}

// With whole-row selection the highlight runs on under every column, "transition" as well
// as "Wipe", and the other columns' texts read on it 4.5:1 like the caption, while the list
// has not the focus, in the plain look and every stored skin.
TEST(StaticListViewSkin, AWholeRowSelectionHighlightsEveryColumnInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        TspSkinData skinData;
        TStaticListView view(nullptr);
        view.SetBounds(0, 0, 300, 60);
        view.SetHideSelection(false);
        if (!look.empty()) {
            ASSERT_TRUE(LoadStoredSkin(skinData, look));
            view.SetSkinData(&skinData);
        }
        view.SetViewStyle(vsReport);
        view.SetRowSelect(true);
        view.Columns()->Add()->SetWidth(150);
        view.Columns()->Add()->SetWidth(120);
        TListItem* item = view.Items()->Add();
        item->SetCaption("Wipe");
        item->SubItems()->Add("");
        item->SetSelected(true);
        // Paints the view with the second column's text set to kind: the empty text gives the bare
        // highlight, and "transition" gives the text to measure.
        const auto picture = [&view, item](const std::string& kind) {
            item->SubItems()->Put(0, kind);
            auto image = std::make_unique<TBitmap>(view.Width(), view.Height());
            view.PaintTo(image->Canvas(), 0, 0);
            return image;
        };
        const auto ground = picture("");
        const auto written = picture("transition");
        const TRect label = item->DisplayRect(drLabel), row = item->DisplayRect(drBounds);
        // The second column is 120 wide and starts where the caption's label ends.
        const TRect kind(label.right, row.top, label.right + 120, row.bottom);
        const TColor highlight = ground->Canvas()->Pixel(label.right - 4, label.top + 1);
        EXPECT_NE(highlight, ColorToRGB(view.Color()))
            << "no highlight under 'Wipe' in " << testsupport::LookName(look);
        // The left end, the middle and the right end of the second column must all carry the
        // highlight.
        for (const int x : {kind.left + 2, kind.left + kind.Width() / 2, kind.right - 2})
            EXPECT_EQ(ground->Canvas()->Pixel(x, kind.top + 1), highlight)
                << "the highlight stops before 'transition' (column " << x << ") in " << testsupport::LookName(look);
        EXPECT_GE(pixel_contrast::TextOnCommonGround(*written, kind), pixel_contrast::kTextReadable)
            << "'transition' on the highlight in " << testsupport::LookName(look);
    }
}

// The tree and the list views name their display rectangles with one set of codes, so one
// source file can use both.
TEST(ListHeaders, TheTreeAndTheListViewShareTheirDisplayCodes)
{
    TKZMExtTreeView tree(nullptr);
    TKZMExtTreeViewNode* node = tree.Nodes()->Add(nullptr, "node");
    TStaticListView view(nullptr);
    view.SetBounds(0, 0, 200, 100);
    view.Items()->Add()->SetCaption("item");
    // Both views take the same TDisplayCode values, and each code yields a non-empty rectangle in
    // both.
    for (const TDisplayCode code : {drBounds, drLabel}) {
        EXPECT_FALSE(node->DisplayRect(code).IsEmpty()) << code;
        EXPECT_FALSE(view.Items()->Item(0)->DisplayRect(code).IsEmpty()) << code;
    }
}
