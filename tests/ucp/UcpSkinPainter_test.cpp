/*
 * Tests the skin painter that draws one named element of a skin entry, the layout painter that
 * splits a draw area into named cells, and the image helpers and draw descriptor under them.
 * PainterFixture loads the stored skin and points a UcpSkinPainter at its "UcpItemView" entry.
 * Tests then set an element name and call DrawSkinRect on a descriptor over a 100 x 60 target,
 * checking the client rectangle it gives back, the pixels it leaves and whether it keeps a cached
 * picture. The layout tests run without a skin, so they check only cell names and rectangles.
 */
#include "platform/skin/SkinPictureCache.h"
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpLayoutSkinPainter.h"
#include "ucp/UcpSkinData.h"
#include "ucp/UcpSkinImage.h"
#include "ucp/UcpSkinPainter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A minimal invalidate info whose Clone copies only the area; it gives a descriptor something that
// marks the draw as a partial repaint.
class NoInfo : public UcpInvalidateInfo {
public:
    using UcpInvalidateInfo::UcpInvalidateInfo;
    std::unique_ptr<UcpInvalidateInfo> Clone() const override { return std::make_unique<NoInfo>(Area()); }
};

// Reads row by row, top to bottom, so two results are equal only when the same pixels sit in the
// same places.
std::vector<TColor> pixelsOf(TBitmap& bitmap, const TRect& area)
{
    std::vector<TColor> out;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            out.push_back(bitmap.Canvas()->Pixel(x, y));
    return out;
}

struct PainterFixture : ::testing::Test {
    // Default member initialisers run before SetUp, so the skin is loaded before the painter is
    // pointed at it; declared first, it is also destroyed after the painter.
    std::unique_ptr<TspSkinData> skin = LoadStoredSkin();
    TBitmap target{100, 60};
    UcpSkinPainter painter;
    void SetUp() override
    {
        painter.SetSkinData(skin.get());
        painter.SetSkinDataName("UcpItemView");
    }
};

} // namespace

TEST_F(PainterFixture, DrawsANamedElementAndGivesItsClientArea)
{
    // The entry is found through the data name; without it the rest of the test cannot run.
    ASSERT_NE(painter.GetEntry(), nullptr);
    painter.SetRectName("ItemViews.Default.Selected.Solid");
    const TRect element = painter.GetSkinRect();
    ASSERT_FALSE(element.IsEmpty());
    UcpDrawDescriptor descriptor(&target, TRect(10, 10, 90, 40), nullptr);
    TRect client;
    ASSERT_TRUE(painter.DrawSkinRect(&descriptor, &client));
    // The client area is the draw rectangle inset by 3 on every side, (10, 10, 90, 40) to (13, 13,
    // 87, 37), and ClientToDrawRect turns it back.
    EXPECT_EQ(client, TRect(13, 13, 87, 37));
    EXPECT_EQ(painter.ClientToDrawRect(client), TRect(10, 10, 90, 40));
    // The middle of the element's picture shows in the middle of the target.
    TBitmap* picture = skin->Picture(0);
    // The centre of the draw rectangle, (50, 25), must show the centre pixel of the element in
    // skin picture 0.
    EXPECT_EQ(target.Canvas()->Pixel(50, 25),
              picture->Canvas()->Pixel(element.left + element.Width() / 2, element.top + element.Height() / 2));
    // (5, 5) lies outside the draw rectangle and keeps the new bitmap's white.
    EXPECT_EQ(target.Canvas()->Pixel(5, 5), clWhite);
    EXPECT_TRUE(painter.HasCache());
}

TEST_F(PainterFixture, AnswersFalseWheneverNothingIsDrawn)
{
    // Each failed draw must leave this client rectangle exactly as it was.
    TRect untouched(1, 2, 3, 4);
    struct Case {
        const char* rectName;
        TRect draw;
    };
    // Missing element, empty draw rectangle, and a target smaller than the element's
    // fixed corners (3 + 3 pixels), where the composer would draw nothing.
    const Case cases[] = {{"No.Such.Element", {0, 0, 40, 20}},
                          {"ItemViews.Default.Solid", {0, 0, 0, 20}},
                          {"ItemViews.Default.Solid", {0, 0, 6, 20}},
                          {"ItemViews.Default.Solid", {0, 0, 40, 5}},
                          {"", {0, 0, 40, 20}}};
    for (const Case& c : cases) {
        painter.SetRectName(c.rectName);
        UcpDrawDescriptor descriptor(&target, c.draw, nullptr);
        EXPECT_FALSE(painter.DrawSkinRect(&descriptor, &untouched)) << c.rectName;
        EXPECT_EQ(untouched, TRect(1, 2, 3, 4));
    }
    // GetEntry is null here, so even a valid element name draws nothing; a null descriptor is
    // refused as well.
    UcpSkinPainter other;
    other.SetSkinData(skin.get());
    other.SetSkinDataName("hscrollbar"); // an entry of another class
    other.SetRectName("ItemViews.Default.Solid");
    UcpDrawDescriptor descriptor(&target, TRect(0, 0, 40, 20), nullptr);
    EXPECT_EQ(other.GetEntry(), nullptr);
    EXPECT_FALSE(other.DrawSkinRect(&descriptor));
    EXPECT_FALSE(painter.DrawSkinRect(nullptr));
}

TEST_F(PainterFixture, TheCacheGoesWithTheNameAndTheSkin)
{
    painter.SetRectName("ItemViews.Default.Solid");
    UcpDrawDescriptor descriptor(&target, TRect(0, 0, 40, 20), nullptr);
    ASSERT_TRUE(painter.DrawSkinRect(&descriptor));
    EXPECT_TRUE(painter.HasCache());
    // Naming another element drops the cache, and so does removing the skin, after which drawing
    // fails.
    painter.SetRectName("ItemViews.Default.Selected.Solid");
    EXPECT_FALSE(painter.HasCache());
    ASSERT_TRUE(painter.DrawSkinRect(&descriptor));
    painter.SetSkinData(nullptr);
    EXPECT_FALSE(painter.HasCache());
    EXPECT_FALSE(painter.DrawSkinRect(&descriptor));
}

TEST_F(PainterFixture, RowsOfTwoLooksComposeTwoPictures)
{
    // Empties the shared cache so the count is only this test's; six rows alternating two elements
    // at the same 80 x 10 size leave exactly two composed pictures, one for each look.
    TspComposedPictureCache::Shared().Clear();
    for (int row = 0; row < 6; ++row) {
        painter.SetRectName(row % 2 ? "ItemViews.Default.Selected.Solid" : "ItemViews.Default.Solid");
        UcpDrawDescriptor descriptor(&target, TRect(0, row * 10, 80, row * 10 + 10), nullptr);
        ASSERT_TRUE(painter.DrawSkinRect(&descriptor));
    }
    EXPECT_EQ(TspComposedPictureCache::Shared().Count(), 2u);
}

TEST_F(PainterFixture, AnotherSkinOrAReplacedPictureShowsAtTheNextPaint)
{
    const TRect area(0, 0, 80, 30);
    // Paints into a fresh 100 x 60 bitmap each time, so nothing from an earlier paint remains, and
    // returns the pixels of the area.
    const auto paint = [&](UcpSkinPainter& p) {
        TBitmap into(100, 60);
        UcpDrawDescriptor descriptor(&into, area, nullptr);
        EXPECT_TRUE(p.DrawSkinRect(&descriptor));
        return pixelsOf(into, area);
    };
    // The same element composed afresh, as nothing was kept.
    const auto fresh = [&] {
        // Copies the painter's element name and mode with caching off, giving a reference for how
        // the element should look from the current skin.
        UcpSkinPainter uncached;
        uncached.SetSkinData(skin.get());
        uncached.SetSkinDataName("UcpItemView");
        uncached.SetRectName(painter.GetRectName());
        uncached.SetRgbaModeEnabled(painter.GetRgbaModeEnabled());
        uncached.SetCachingEnabled(false);
        return paint(uncached);
    };
    for (const bool rgba : {false, true}) {
        // Reloads the stored skin on each pass, because the previous pass replaced its contents
        // with another skin.
        skin = LoadStoredSkin();
        painter.SetSkinData(skin.get());
        painter.SetRectName("ItemViews.Default.Selected.Solid");
        painter.SetRgbaModeEnabled(rgba);
        const std::vector<TColor> before = paint(painter);
        // Loads another skin into the same object; after ChangeSkinData the next paint must differ
        // from before and match an uncached paint, in both modes.
        skin->LoadFromCompressFile(testsupport::StoredSkinFile("Dunmore"));
        painter.ChangeSkinData();
        const std::vector<TColor> after = paint(painter);
        EXPECT_NE(after, before) << rgba;
        EXPECT_EQ(after, fresh()) << rgba;
    }
    // A skin picture replaced in place (the blended look keeps its own image, made once).
    painter.SetRgbaModeEnabled(false);
    const std::vector<TColor> kept = paint(painter);
    // Overwrites the entry's picture with lime in place, without telling the painter; the next
    // paint still shows lime, so nothing the painter kept hides the change.
    TBitmap* picture = skin->Picture(painter.GetEntry()->PictureIndex);
    ASSERT_NE(picture, nullptr);
    TBitmap lime(picture->Width(), picture->Height());
    lime.Canvas()->Brush()->SetColor(clLime);
    lime.Canvas()->FillRect(TRect(0, 0, lime.Width(), lime.Height()));
    picture->Assign(&lime);
    const std::vector<TColor> replaced = paint(painter);
    EXPECT_NE(replaced, kept);
    EXPECT_EQ(replaced, fresh());
    // The middle pixel of the painted area shows the lime.
    EXPECT_EQ(replaced[replaced.size() / 2], clLime);
}

TEST_F(PainterFixture, WithoutTheClientOnlyTheFrameIsDrawn)
{
    painter.SetRectName("Views.Default.Borders");
    // With the client off only the frame is drawn: the lime fill shows through at (50, 30) but not
    // at the left edge (0, 30), in both modes.
    painter.SetDrawClientEnabled(false);
    for (const bool rgba : {false, true}) {
        painter.SetRgbaModeEnabled(rgba);
        target.Canvas()->Brush()->SetColor(clLime);
        target.Canvas()->FillRect(TRect(0, 0, 100, 60));
        UcpDrawDescriptor descriptor(&target, TRect(0, 0, 100, 60), nullptr);
        ASSERT_TRUE(painter.DrawSkinRect(&descriptor));
        EXPECT_EQ(target.Canvas()->Pixel(50, 30), clLime) << rgba;
        EXPECT_NE(target.Canvas()->Pixel(0, 30), clLime) << rgba;
    }
}

TEST(UcpSkinImage, ParameterCheckAndOpaqueComposition)
{
    // The second rectangle is accepted only inside the first: a right of 11 beyond 10, or a left
    // of -1, is refused.
    EXPECT_TRUE(UcpCheckSkinRectParam({0, 0, 10, 10}, {2, 2, 8, 8}, {2, 2}, {8, 2}, {2, 8}, {8, 8}));
    EXPECT_FALSE(UcpCheckSkinRectParam({0, 0, 10, 10}, {2, 2, 11, 8}, {2, 2}, {8, 2}, {2, 8}, {8, 8}));
    EXPECT_FALSE(UcpCheckSkinRectParam({0, 0, 10, 10}, {-1, 2, 8, 8}, {2, 2}, {8, 2}, {2, 8}, {8, 8}));

    // A 10 x 10 element: red corners of 2, green elsewhere, stretched to 40 x 20.
    TBitmap source(10, 10);
    source.Canvas()->Brush()->SetColor(clLime);
    source.Canvas()->FillRect(TRect(0, 0, 10, 10));
    source.Canvas()->Brush()->SetColor(clRed);
    for (const TRect& corner : {TRect(0, 0, 2, 2), TRect(8, 0, 10, 2), TRect(0, 8, 2, 10), TRect(8, 8, 10, 10)})
        source.Canvas()->FillRect(corner);
    TBitmap target(50, 30);
    // Draws the 10 x 10 element into (5, 5, 45, 25) split at (2, 2) and (8, 8): the 2-pixel
    // corners are copied to the target's corners unscaled, and the rest is stretched between them.
    UcpDrawSkinRect(&source, &target, TRect(5, 5, 45, 25), TRect(0, 0, 10, 10), TPoint(2, 2), TPoint(8, 8));
    EXPECT_EQ(target.Canvas()->Pixel(5, 5), clRed);
    // (43, 24) and (44, 24) make up the 2-pixel bottom-right corner; (41, 24) already lies in the
    // stretched bottom edge.
    EXPECT_EQ(target.Canvas()->Pixel(44, 24), clRed);
    EXPECT_EQ(target.Canvas()->Pixel(43, 24), clRed);
    EXPECT_EQ(target.Canvas()->Pixel(41, 24), clLime);
    EXPECT_EQ(target.Canvas()->Pixel(25, 15), clLime);
    // (4, 4), just outside the target rectangle, keeps its white.
    EXPECT_EQ(target.Canvas()->Pixel(4, 4), clWhite);
    // Out-of-picture and inverted geometry draw nothing.
    TBitmap untouched(20, 20);
    // A split at x = 12 lies beyond the 10-wide picture, and (8, 8) before (2, 2) is inverted;
    // both leave the bitmap white.
    UcpDrawSkinRect(&source, &untouched, TRect(0, 0, 20, 20), TRect(0, 0, 10, 10), TPoint(2, 2), TPoint(12, 8));
    UcpDrawSkinRect(&source, &untouched, TRect(0, 0, 20, 20), TRect(0, 0, 10, 10), TPoint(8, 8), TPoint(2, 2));
    EXPECT_EQ(untouched.Canvas()->Pixel(10, 10), clWhite);
}

TEST(UcpSkinImage, PremultiplicationDividesBy256)
{
    TBitmap bitmap(1, 1);
    // Bytes 0 to 2 of the single pixel are scaled; byte 3 is the alpha and stays as it is.
    unsigned char* pixel = bitmap.ScanLine(0);
    pixel[0] = 200;
    pixel[1] = 100;
    pixel[2] = 255;
    pixel[3] = 128;
    UcpScaleRgbByAlpha(&bitmap);
    // Each colour byte becomes c * a / 256, truncated: 200 * 128 / 256 = 100, 100 * 128 / 256 =
    // 50, 255 * 128 / 256 = 127.5, giving 127, where dividing by 255 would give 128.
    EXPECT_EQ(pixel[0], 100);
    EXPECT_EQ(pixel[1], 50);
    EXPECT_EQ(pixel[2], 127);
    EXPECT_EQ(pixel[3], 128);
    // A null bitmap is accepted and changes nothing.
    UcpScaleRgbByAlpha(nullptr);
}

TEST(UcpDrawDescriptor, StatesRestoreRectangleFontAndClip)
{
    TBitmap bitmap(20, 20);
    UcpDrawDescriptor descriptor(&bitmap, TRect(0, 0, 20, 20), nullptr);
    // PushState saves the draw rectangle, canvas font and clip, and PopState brings all three
    // back; the second PopState, with nothing saved, is ignored.
    descriptor.PushState();
    descriptor.GetDrawRect() = TRect(1, 1, 5, 5);
    bitmap.Canvas()->Font()->SetName("Courier");
    bitmap.Canvas()->SetClipRect(TRect(0, 0, 3, 3));
    descriptor.PopState();
    EXPECT_EQ(descriptor.GetDrawRect(), TRect(0, 0, 20, 20));
    EXPECT_NE(bitmap.Canvas()->Font()->Name(), "Courier");
    EXPECT_EQ(bitmap.Canvas()->ClipRect(), TRect(0, 0, 20, 20));
    descriptor.PopState();
    EXPECT_FALSE(descriptor.GetPartialRepaint());
    NoInfo info(TRect(0, 0, 1, 1));
    // A descriptor given invalidate info counts as a partial repaint.
    UcpDrawDescriptor partial(&bitmap, TRect(), &info);
    EXPECT_TRUE(partial.GetPartialRepaint());
    {
        // A copy's pushed states stay with the copy: it goes out of scope with two unpopped
        // states, and the original's depth is still 0.
        UcpDrawDescriptor copy(partial);
        copy.PushState();
        copy.PushState();
    }
    EXPECT_EQ(partial.StateDepth(), 0);
}

TEST(UcpLayoutSkinPainter, CellsAreNamedByWhereTheyTouchTheLayout)
{
    TBitmap bitmap(100, 100);
    UcpDrawDescriptor descriptor(&bitmap, TRect(0, 0, 100, 100), nullptr);
    using Script = std::function<void(UcpLayoutSkinPainter&)>;
    struct Case {
        const char* name;
        Script script;
        std::vector<std::string> cells;
        TRect last;
    };
    // Cells are listed in the order they are made: a row's or column's own cells first, then the
    // remainder, whose rectangle ends up as LastCellRect. A positive size takes from the top or
    // left and a negative one from the bottom or right; "bottom row" thus gives Cell.B over (0,
    // 70, 100, 100) and the rest, Cell.T, over (0, 0, 100, 70).
    const Case cases[] = {
        {"no rows", [](UcpLayoutSkinPainter&) {}, {"Cell.Solid"}, {0, 0, 100, 100}},
        {"row and rest",
         [](UcpLayoutSkinPainter& l) {
             l.BeginRowAbs(30);
             l.EndRow();
         },
         {"Cell.T", "Cell.B"},
         {0, 30, 100, 100}},
        {"bottom row",
         [](UcpLayoutSkinPainter& l) {
             l.BeginRowAbs(-30);
             l.EndRow();
         },
         {"Cell.B", "Cell.T"},
         {0, 0, 100, 70}},
        {"three rows in a column",
         [](UcpLayoutSkinPainter& l) {
             l.BeginColumnRel(1.0f);
             l.SplitAbs(10);
             l.SplitAbs(-10);
             l.EndColumn();
         },
         {"Cell.T", "Cell.B", "Cell.M"},
         {0, 10, 100, 90}},
        {"three cells in a row",
         [](UcpLayoutSkinPainter& l) {
             l.BeginRowAbs(20);
             l.SplitAbs(10);
             l.SplitAbs(-10);
             l.EndRow();
         },
         {"Cell.LT", "Cell.RT", "Cell.CT", "Cell.B"},
         {0, 20, 100, 100}},
        {"left column",
         [](UcpLayoutSkinPainter& l) {
             l.BeginColumnAbs(25);
             l.EndColumn();
         },
         {"Cell.L", "Cell.R"},
         {25, 0, 100, 100}},
        // A report row whose columns fill it: the last split takes all that is left.
        {"cells filling a row",
         [](UcpLayoutSkinPainter& l) {
             // A size of 0 takes the whole rest, so no remainder cell follows; the splits then
             // give Cell.L 60 wide and Cell.R over the 40 that are left.
             l.BeginRowAbs(0);
             l.SplitAbs(60);
             l.SplitAbs(40);
             l.EndRow();
         },
         {"Cell.L", "Cell.R"},
         {60, 0, 100, 100}},
    };
    // "Cell" and "Cell." give the same names, so a dot is added only when the prefix lacks one.
    for (const char* prefix : {"Cell", "Cell."}) {
        for (const Case& c : cases) {
            UcpLayoutSkinPainter layout;
            ASSERT_TRUE(layout.BeginLayout(prefix, &descriptor)) << c.name;
            c.script(layout);
            layout.EndLayout();
            ASSERT_EQ(layout.PainterCount(), static_cast<int>(c.cells.size())) << c.name;
            for (int i = 0; i < layout.PainterCount(); ++i)
                EXPECT_EQ(layout.GetCellPainter(i)->GetRectName(), c.cells[static_cast<std::size_t>(i)]) << c.name;
            // Without a skin every cell is its own client rectangle.
            EXPECT_EQ(layout.LastCellRect, c.last) << c.name;
            EXPECT_EQ(layout.LastClientRect, c.last) << c.name;
        }
    }
}

TEST(UcpLayoutSkinPainter, RefusedStepsDrawNothing)
{
    TBitmap bitmap(100, 100);
    UcpDrawDescriptor descriptor(&bitmap, TRect(0, 0, 100, 100), nullptr);
    UcpLayoutSkinPainter layout;
    // Every step before BeginLayout is refused; BeginLayout needs a descriptor and refuses to open
    // a second layout inside the first.
    EXPECT_FALSE(layout.BeginRowAbs(10));
    EXPECT_FALSE(layout.EndLayout());
    EXPECT_FALSE(layout.BeginLayout("Cell", nullptr));
    ASSERT_TRUE(layout.BeginLayout("Cell", &descriptor));
    EXPECT_FALSE(layout.BeginLayout("Cell", &descriptor));
    EXPECT_FALSE(layout.SplitAbs(10)); // outside any row or column
    ASSERT_TRUE(layout.BeginColumnAbs(40));
    // An end step must match the innermost open section.
    EXPECT_FALSE(layout.EndRow()); // a column is innermost
    EXPECT_FALSE(layout.SplitAbs(0));
    EXPECT_TRUE(layout.EndColumn());
    // Once a row has taken the whole rest, no area is left, so a further row or split is refused.
    ASSERT_TRUE(layout.BeginRowAbs(0)); // the whole rest
    EXPECT_TRUE(layout.EndRow());
    EXPECT_FALSE(layout.BeginRowAbs(10));
    EXPECT_FALSE(layout.SplitRel(0.5f));
    EXPECT_TRUE(layout.EndLayout());
    // Two cells: the 40-wide column and the row that took the rest; refused steps add none.
    EXPECT_EQ(layout.PainterCount(), 2);
    EXPECT_FALSE(layout.InLayout());
}
