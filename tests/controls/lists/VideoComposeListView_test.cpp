/*
 * Tests a list view of image-compose effects against the effect catalogue it reads from. The view
 * is filled by category, each entry gets a fixed transform script, and still frames are rendered
 * from the view's large image list when it holds two pictures. A hovered item's progress is
 * stepped by the view's hover timer. The fixture gives each test a 400 x 300 view and an image
 * list of two 48 x 36 pictures, each filled with one of two distinct solid colours. Tests that
 * need the pictures attach them with SetLargeImages before filling.
 */
#include "controls/lists/VideoComposeListView.h"
#include "platform/engine/ImageCompose.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr TColor kFirst = 0x0000FF, kSecond = 0xFF0000;

class TickedComposeView : public TVideoComposeListView {
public:
    using TVideoComposeListView::TVideoComposeListView;
    // Calls the timer handler directly with the view's own hover timer, so a test advances the
    // hover animation one step at a time without waiting on real time.
    void Tick() { OnTimer(HoverTimer()); }
};

struct ComposeFixture : ::testing::Test {
    TickedComposeView view{nullptr};
    TImageList pictures{nullptr};

    void SetUp() override
    {
        view.SetBounds(0, 0, 400, 300);
        pictures.SetSize(48, 36);
        for (const TColor colour : {kFirst, kSecond}) {
            TBitmap picture(48, 36);
            picture.Canvas()->Brush()->SetColor(colour);
            picture.Canvas()->FillRect(TRect(0, 0, 48, 36));
            pictures.Add(&picture, nullptr);
        }
    }
    // The result is null when the list item at that index is not a compose item, which lets the
    // ASSERT_NE checks below stop a test before it dereferences one.
    TVideoComposeListItem* item(int index) { return dynamic_cast<TVideoComposeListItem*>(view.Items()->Item(index)); }
};

} // namespace

TEST_F(ComposeFixture, FillListsTheCatalogueAndSelectsTheFirst)
{
    const int all = view.GetEffectsCount(-1);
    ASSERT_GT(all, 0);
    ASSERT_GT(view.GetCategoriesCount(), 0);
    // The whole catalogue is listed here, so the item count, the entry count and the catalogue
    // count for category -1 must all agree.
    view.Fill(-7); // any negative category lists all
    EXPECT_EQ(view.Items()->Count(), all);
    EXPECT_EQ(view.EntryCount(), all);
    EXPECT_EQ(view.ItemIndex(), 0);
    EXPECT_TRUE(item(0)->Focused());
    EXPECT_EQ(item(1)->Caption(), view.GetEffectName(-1, 1));
    EXPECT_EQ(item(1)->EffectID(), view.GetEffectID(-1, 1));
    // A non-negative category replaces the earlier listing with only that category's effects.
    view.Fill(0);
    EXPECT_EQ(view.Items()->Count(), view.GetEffectsCount(0));
    // Clear must empty both the list items and the view's own entry store.
    view.Clear();
    EXPECT_EQ(view.Items()->Count(), 0);
    EXPECT_EQ(view.EntryCount(), 0);
}

TEST_F(ComposeFixture, TheScriptIsTheFixedText)
{
    KZMComPtr<IImageCompose3> catalogue;
    ASSERT_TRUE(SUCCEEDED(KZMCreateInstance("ImageCompose3", catalogue)));
    std::int32_t w = 0, h = 0;
    catalogue->get_TilesWidth(&w);
    catalogue->get_TilesHeight(&h);
    // The expected script puts the effect id in verbatim and takes the tile sizes from a fresh
    // catalogue instance, so it follows whatever sizes the catalogue reports.
    EXPECT_EQ(view.ComposeScript(7), "<transforms><ImageCompose-Render effectid=\"7\" tileswidth=\"" +
                                         std::to_string(w) + "\" tilesheight=\"" + std::to_string(h) +
                                         "\"> <timeline type=\"1\" begin=\"0\" end=\"80\" fadein=\"60\" "
                                         "fadeout=\"0\" completeness=\"1.0\" /></ImageCompose-Render></transforms>");
}

TEST_F(ComposeFixture, StillsAreRenderedOnFetchAndEffectZeroShowsTheFirstPicture)
{
    view.SetLargeImages(&pictures);
    view.Fill(-1);
    // Adds an entry with effect 0 after the catalogue. SetItemsCount then grows the list to cover
    // it, so it becomes the last index.
    view.AddItem("plain", 0);
    view.SetItemsCount(view.EntryCount());
    const int plain = view.EntryCount() - 1;
    ASSERT_NE(item(1), nullptr);
    ASSERT_NE(view.Entry(1)->Frame, nullptr);
    ASSERT_NE(item(plain), nullptr);
    TBitmap* still = view.Entry(plain)->Frame.get();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->Width(), 48);
    // Effect 0 yields the first picture unchanged, so the still's centre at (24, 18) has exactly
    // the first fill colour.
    EXPECT_EQ(still->Canvas()->Pixel(24, 18), kFirst);

    TBitmap b(400, 300);
    view.PaintTo(b.Canvas(), 0, 0);
    const TRect icon = item(0)->DisplayRect(drIcon);
    // The centre of the first item's icon must differ from the view's background colour, which
    // shows a still was painted there.
    EXPECT_NE(b.Canvas()->Pixel((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), view.Color());
}

TEST_F(ComposeFixture, WithoutTwoPicturesNothingIsRenderedButTheListFills)
{
    TImageList one(nullptr);
    one.SetSize(48, 36);
    TBitmap picture(48, 36);
    // The single picture is never filled, and one picture is not enough to compose a still.
    one.Add(&picture, nullptr);
    view.SetLargeImages(&one);
    view.Fill(-1);
    ASSERT_GT(view.Items()->Count(), 0);
    ASSERT_NE(item(0), nullptr);
    EXPECT_EQ(view.Entry(0)->Frame, nullptr);
}

TEST_F(ComposeFixture, HoverRunsFromTheStartProgressAndWrapsToMinusATenth)
{
    view.SetLargeImages(&pictures);
    view.Fill(-1);
    const TRect r = item(0)->DisplayRect(drIcon);
    const TPoint p = view.ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    SetCursorPos(p.x, p.y);
    view.Tick();
    auto* hovered = dynamic_cast<TVideoComposeListItem*>(view.HoveredItem());
    ASSERT_NE(hovered, nullptr);
    // The first tick sets progress to 0.22. The loop adds 67 more ticks, and the expected 0.89
    // means each tick adds 0.01 (0.22 + 67 × 0.01).
    EXPECT_DOUBLE_EQ(hovered->Progress(), 0.22);
    for (int tick = 2; tick < 69; ++tick)
        view.Tick();
    EXPECT_NEAR(hovered->Progress(), 0.89, 1e-9);
    // One step past 0.89 wraps the progress to -0.1 instead of going on to 0.90.
    view.Tick();
    EXPECT_DOUBLE_EQ(hovered->Progress(), -0.1);
    EXPECT_NE(view.Entry(0)->Frame, nullptr); // time -10 renders the timeline's begin
    // Leaving the view resets the hovered item's progress to 0.21.
    view.Perform(CM_MOUSELEAVE);
    EXPECT_DOUBLE_EQ(hovered->Progress(), 0.21);
}
