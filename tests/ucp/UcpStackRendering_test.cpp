#include "platform/vcl/GdiPlus.h"
#include "tests/support/BoxOutline.h"
#include "tests/support/Looks.h"
#include "tests/support/PicturePixels.h"
#include "tests/ucp/UcpStackFixture.h"
#include "ucp/UcpScButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grouped report wider than its window: three 150-pixel columns with a header strip,
// two groups of three rows with expand buttons at their right ends.
struct RenderedReport : StackHarness {
    explicit RenderedReport(bool skinned, const std::string& skinName = "Quarzel") : StackHarness({3, 3}, 320, 260)
    {
        if (skinned)
            skin = LoadStoredSkin(skinName);
        view->SetUseColumns(true);
        view->SetShowColumnHeader(true);
        view->SetShowInGroups(true);
        AddColumns({150, 150, 150});
        ShowHeaderView();
        view->SetSkinDataName("UcpItemView");
        itemView->SetSkinDataName("UcpItemView");
        header->SetSkinDataName("UcpItemView");
        container->SetSkinData(skin.get());
        Selection()->Select(UcpGroupedItemInfo{1, 0});
    }
    // Where the rows start and the expand button of a group's header lies, worked out
    // from the layout rules: rows from V.left - sx, the button 20 wide, 5 from the right.
    TRect ButtonRect(int group)
    {
        const int left = view->GetVisibleItemsRect().left - view->GetScrollOffsetX();
        const int top = view->GetVisibleItemsRect().top + view->GetGroupOffset(group) - view->GetScrollOffsetY();
        return {left + 450 - 25, top, left + 450 - 5, top + 20};
    }
    std::unique_ptr<TspSkinData> skin;
};

} // namespace

TEST(UcpStackRendering, StoredSkinDressesHeaderCellsReportRowsAndGroupHeaders)
{
    RenderedReport r(true);
    const auto picture = r.Paint();
    TCanvas* c = picture->Canvas();
    TspSkinData* skin = r.skin.get();
    // Header cells: first (L), middle (C) and last (R), away from their captions.
    EXPECT_EQ(c->Pixel(100, 10), ElementColour(skin, "Views.Default.ColumnHeader.L", false));
    EXPECT_EQ(c->Pixel(250, 10), ElementColour(skin, "Views.Default.ColumnHeader.C", false));
    // Rows below the strip, one cell per column.
    const TRect plain = r.view->GetItemRectGrouped({0, 0});
    const TRect selected = r.view->GetItemRectGrouped({1, 0});
    EXPECT_EQ(plain.top, 20 + 30);
    EXPECT_EQ(c->Pixel(100, plain.top + 10), ElementColour(skin, "ItemViews.Default.L"));
    EXPECT_EQ(c->Pixel(250, plain.top + 10), ElementColour(skin, "ItemViews.Default.C"));
    EXPECT_EQ(c->Pixel(250, selected.top + 10), ElementColour(skin, "ItemViews.Default.Selected.C"));
    // The group header's separator line under its caption.
    EXPECT_EQ(c->Pixel(150, 20 + 20), static_cast<TColor>(0xAFAFAF));
}

TEST(UcpStackRendering, WithoutASkinTheReportHasItsPlainLook)
{
    RenderedReport r(false);
    const auto picture = r.Paint();
    TCanvas* c = picture->Canvas();
    EXPECT_EQ(c->Pixel(100, 10), static_cast<TColor>(0xC0C0C0));
    EXPECT_EQ(c->Pixel(150, 10), clBlack); // the divider between the first two cells
    const TRect plain = r.view->GetItemRectGrouped({0, 0});
    const TRect selected = r.view->GetItemRectGrouped({1, 0});
    EXPECT_EQ(c->Pixel(200, plain.top + 10), clWhite);
    EXPECT_EQ(c->Pixel(200, selected.top + 10), static_cast<TColor>(0x993300));
    EXPECT_EQ(c->Pixel(150, 20 + 20), static_cast<TColor>(0xAFAFAF));
}

// The column captions, the group captions and the texts of plain and selected rows stand out
// from their grounds in the plain look and in every stored skin.
TEST(UcpStackRendering, EveryTextIsReadableInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        RenderedReport r(!look.empty(), look.c_str());
        r.groups[0]->SetCaption("First group");
        r.columns[1]->SetCaption("Second");
        const auto picture = r.Paint();
        TCanvas* c = picture->Canvas();
        const TRect plain = r.view->GetItemRectGrouped({0, 0});
        const TRect selected = r.view->GetItemRectGrouped({1, 0});
        struct Text {
            const char* what;
            TRect box;
            TPoint ground;
        } texts[] = {
            {"column caption", {2, 3, 60, 17}, {120, 10}},
            {"second column caption", {152, 3, 210, 17}, {270, 10}},
            {"group caption", {2, 22, 120, 38}, {200, 30}},
            {"row text", {2, plain.top + 3, 60, plain.bottom - 3}, {120, plain.top + 10}},
            {"selected row text", {2, selected.top + 3, 60, selected.bottom - 3}, {120, selected.top + 10}},
        };
        for (const Text& t : texts)
            EXPECT_GE(pixel_contrast::Strongest(*picture, t.box, c->Pixel(t.ground.x, t.ground.y)),
                      pixel_contrast::kTextReadable)
                << t.what << " in the " << testsupport::LookName(look) << " look";
    }
}

TEST(UcpStackRendering, AHorizontallyScrolledExpandButtonReactsWhereItIsDrawn)
{
    for (const bool skinned : {false, true}) {
        RenderedReport r(skinned);
        ASSERT_TRUE(r.container->HorizontalScrollBar()->Visible());
        // Scrolled to the right end, the buttons come into view.
        r.ScrollXTo(1000);
        ASSERT_GT(r.view->GetScrollOffsetX(), 100);
        const TRect button = r.ButtonRect(1);
        ASSERT_LT(button.right, r.view->GetVisibleArea().right);
        const auto picture = r.Paint();
        if (skinned) {
            EXPECT_EQ(picture->Canvas()->Pixel(button.left + 2, button.top + 10),
                      ElementColour(r.skin.get(), "SubControls.Common.DefaultButton.Solid", true, 2, 14));
        } else {
            EXPECT_EQ(picture->Canvas()->Pixel(button.left + 5, button.top + 5), clWhite);
        }
        r.Click(button.left - 10, button.top + 10);
        EXPECT_TRUE(r.groups[1]->GetExpanded()) << skinned;
        r.Click(button.left + 10, button.top + 10);
        EXPECT_FALSE(r.groups[1]->GetExpanded()) << skinned;
    }
}

// A group header's expand button is a mark a user must find and click: its face stands out
// 3:1 from the header's ground beside it, on every side (the band two pixels in from its edge,
// clear of its outline and of the sign in its middle), a sign in its middle stands out 3:1 from
// the face, and the sign of a collapsed group differs from an expanded one's; in the plain look
// and every skin.
TEST(UcpStackRendering, TheExpandButtonShowsAndTellsItsStateInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        RenderedReport r(!look.empty(), look);
        r.ScrollXTo(1000);
        const TRect button = r.ButtonRect(0);
        const TRect face(button.left + 2, button.top + 2, button.right - 2, button.bottom - 2);
        const TRect middle(button.left + 3, button.top + 3, button.right - 3, button.bottom - 3);
        std::vector<TColor> signs[2];
        for (const bool expanded : {true, false}) {
            r.groups[0]->SetExpanded(expanded);
            const auto picture = r.Paint();
            const std::string where = std::string("the button of the ") + (expanded ? "expanded" : "collapsed") +
                                      " group in the " + testsupport::LookName(look) + " look";
            const int y = (button.top + button.bottom) / 2;
            const auto header = pixel_contrast::PlainGround(*picture, picture->Canvas()->Pixel(button.left - 2, y));
            const pixel_contrast::OutlineShowing showing = pixel_contrast::OutlineOnGround(*picture, *header, face);
            EXPECT_TRUE(showing.StandsOut())
                << where << ": the " << showing.weakestSide << " side of its face stands out " << showing.contrast
                << ":1 from the header";
            EXPECT_GE(pixel_contrast::Strongest(*picture, middle, picture->Canvas()->Pixel(face.left, y)),
                      pixel_contrast::kMarkVisible)
                << where << ": its sign on the face";
            signs[expanded] = testsupport::RectPixels(*picture, middle);
        }
        EXPECT_NE(signs[0], signs[1]) << "the button in the " << testsupport::LookName(look)
                                      << " look: collapsed and expanded look alike";
    }
}

namespace {

// Rows half covered with red: each extra pass over a row would deepen it.
class TranslucentItemView : public UcpExampleItemView {
public:
    using UcpExampleItemView::UcpExampleItemView;
    void DrawItem(UcpItem*, UcpDrawDescriptor* descriptor, UcpItemStateFlags) override
    {
        ++DrawCount;
        Fill(descriptor->GetBitmap()->Canvas(), descriptor->GetDrawRect());
    }
    static void Fill(TCanvas* canvas, const TRect& r)
    {
        Gdiplus::Graphics graphics(canvas);
        const Gdiplus::SolidBrush red(Gdiplus::Color(128, 255, 0, 0));
        graphics.FillRectangle(&red, static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                               static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
    }
};

} // namespace

TEST(UcpStackRendering, ATranslucentRowInGroupsIsCompositedOnce)
{
    StackHarness h({2, 2});
    TranslucentItemView translucent(nullptr);
    h.container->SetItemView(&translucent);
    h.view->SetShowInGroups(true);
    h.ShowHeaderView();
    const auto picture = h.Paint();
    EXPECT_EQ(translucent.DrawCount, 4);
    // The plain background once covered.
    TBitmap once(4, 4);
    once.Canvas()->Brush()->SetColor(static_cast<TColor>(0x7F7F7F));
    once.Canvas()->FillRect(TRect(0, 0, 4, 4));
    TranslucentItemView::Fill(once.Canvas(), TRect(0, 0, 4, 4));
    const TRect row = h.view->GetItemRectGrouped({1, 1});
    EXPECT_EQ(picture->Canvas()->Pixel(row.left + 100, row.top + 10), once.Canvas()->Pixel(1, 1));
    h.container->SetItemView(h.itemView.get());
}

// In the plain look a right-aligned caption ends short of its divider and the next caption
// starts after it: "Size" and "Kind" never run together into "SizeKind". Each caption shows,
// readable, in its own cell.
TEST(UcpStackRendering, PlainCaptionsKeepClearOfTheDividers)
{
    RenderedReport r(false);
    const char* const captions[] = {"Name", "Size", "Kind"};
    r.columns[1]->SetAlignment(taRightJustify);
    for (std::size_t i = 0; i < std::size(captions); ++i)
        r.columns[i]->SetCaption("");
    const auto bare = r.Paint();
    for (std::size_t i = 0; i < std::size(captions); ++i)
        r.columns[i]->SetCaption(captions[i]);
    const auto picture = r.Paint();
    for (std::size_t i = 0; i < std::size(captions); ++i) {
        const int left = 150 * static_cast<int>(i);
        const TRect cell(left + 3, 0, std::min(left + 147, picture->Width()), 20);
        EXPECT_TRUE(pixel_contrast::ReadsOnGround(pixel_contrast::TextOnGround(*picture, *bare, cell), captions[i],
                                                  "item view's column header", "plain"));
    }
    TCanvas* c = picture->Canvas();
    const TColor face = c->Pixel(100, 10);
    for (const int divider : {0, 150, 300})
        for (int y = 3; y < 17; ++y)
            for (const int x : {divider - 2, divider - 1, divider + 1, divider + 2})
                if (x > 0)
                    EXPECT_EQ(c->Pixel(x, y), face) << "caption ink at " << x << "," << y;
}

// A grouped view paints the selection it is asked for through either of its two faces; the
// collection's shared selection shows only in a view whose selection is global.
TEST(UcpStackRendering, EitherFaceOfTheSelectionShowsTheSelectedRow)
{
    enum Way { Flat, Grouped, SharedLocal, SharedGlobal };
    for (const Way way : {Flat, Grouped, SharedLocal, SharedGlobal}) {
        RenderedReport r(false);
        r.Selection()->Clear();
        if (way == SharedGlobal)
            r.view->GetSelectedItems()->SetGlobal(true);
        if (way == Flat)
            r.view->GetSelectedItems()->Select(4);
        else if (way == Grouped)
            r.view->GroupedSelection()->Select(UcpGroupedItemInfo{1, 1});
        else
            r.collection->GetSelectedItems()->Select(4);
        const auto picture = r.Paint();
        const TRect row = r.view->GetItemRectGrouped({1, 1});
        const TColor expected = way == SharedLocal ? clWhite : static_cast<TColor>(0x993300);
        EXPECT_EQ(picture->Canvas()->Pixel(200, row.top + 10), expected) << "way " << way;
    }
}

namespace {

// A report of one group, its second row selected, in columns of the three alignments: a
// left-aligned name, a right-aligned size, a centred kind. The columns end where the rows
// end, short of the window's right edge. Texts reach from the ascenders' tops to the
// descenders' feet, across all of a gradient face. Without texts every caption and cell is
// empty: what differs between the two pictures is the texts' ink.
struct AlignedReport : StackHarness {
    AlignedReport(const std::string& look, bool texts, bool selected) : StackHarness({3}, 320, 200)
    {
        if (!look.empty())
            skin = LoadStoredSkin(look);
        view->SetUseColumns(true);
        view->SetShowColumnHeader(true);
        view->SetShowInGroups(true);
        AddColumns({110, 70, 90});
        const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter};
        const char* captions[] = {"Name", "Size", "Kind"};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            columns[c]->SetAlignment(alignments[c]);
            columns[c]->SetCaption(texts ? captions[c] : "");
        }
        const char* rows[][3] = {
            {"Intro", "12 MB", "clip"}, {"Jumping jay", "310 MB", "clip"}, {"Credits", "1 MB", "title"}};
        for (int i = 0; i < 3; ++i) {
            auto* item = dynamic_cast<UcpStandardListItem*>(collection->GetItem(i));
            item->SetCaption(texts ? rows[i][0] : "");
            for (int s = 1; s < 3; ++s)
                item->GetSubItems()->Add(texts ? rows[i][s] : "");
        }
        ShowHeaderView();
        view->SetSkinDataName("UcpItemView");
        itemView->SetSkinDataName("UcpItemView");
        header->SetSkinDataName("UcpItemView");
        container->SetSkinData(skin.get());
        if (selected)
            Selection()->Select(UcpGroupedItemInfo{1, 0});
    }
    // A column's extent across a band of the picture: the header strip or a row.
    TRect Cell(int column, const TRect& band)
    {
        const int left = view->GetColumnOffset(column);
        return {left, band.top, left + columns[static_cast<std::size_t>(column)]->GetWidth(), band.bottom};
    }
    std::unique_ptr<TspSkinData> skin;
};

// Where two pictures differ within a band: the first and last column holding a differing pixel.
struct InkSpan {
    int left = INT32_MAX, right = INT32_MIN;
    bool Empty() const { return left > right; }
};

InkSpan inkIn(TBitmap& withTexts, TBitmap& without, const TRect& r)
{
    InkSpan span;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (withTexts.Canvas()->Pixel(x, y) != without.Canvas()->Pixel(x, y)) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
    return span;
}

// The edge a column aligns its texts to, as the ink shows it.
int alignedEdge(TAlignment alignment, const InkSpan& ink)
{
    return alignment == taRightJustify ? ink.right : alignment == taCenter ? (ink.left + ink.right) / 2 : ink.left;
}

} // namespace

// Header captions and cell texts of a report: each drawn, inside its column, aligned as its
// column says (the header's caption and the rows' texts to the same edge), and readable on
// its ground; in the plain look and in every stored skin.
TEST(UcpStackRendering, ColumnTextsLineUpWithTheirCaptionsInEveryLook)
{
    const std::vector<std::string> looks = testsupport::EveryLook();
    ASSERT_EQ(looks.size(), 12u);
    for (const std::string& look : looks) {
        const std::string name = testsupport::LookName(look);
        AlignedReport texts(look, true, true), blank(look, false, true);
        const auto written = texts.Paint(), ground = blank.Paint();
        const TRect strip = texts.view->GetColumns()->GetHeaderArea();
        std::vector<std::pair<std::string, TRect>> bands = {{"header", strip}};
        for (int row = 0; row < 3; ++row)
            bands.emplace_back("row " + std::to_string(row), texts.view->GetItemRectGrouped({row, 0}));
        for (int c = 0; c < 3; ++c) {
            const TAlignment alignment = texts.columns[static_cast<std::size_t>(c)]->GetAlignment();
            const InkSpan caption = inkIn(*written, *ground, texts.Cell(c, strip));
            ASSERT_FALSE(caption.Empty()) << name << ": no caption in column " << c;
            for (const auto& [band, r] : bands) {
                const std::string where = name + ", " + band + ", column " + std::to_string(c);
                const TRect cell = texts.Cell(c, r);
                const InkSpan ink = inkIn(*written, *ground, cell);
                ASSERT_FALSE(ink.Empty()) << where << ": no text drawn";
                EXPECT_GT(ink.left, cell.left) << where;
                EXPECT_LT(ink.right, cell.right - 1) << where;
                EXPECT_NEAR(alignedEdge(alignment, ink), alignedEdge(alignment, caption), 2) << where;
                EXPECT_TRUE(pixel_contrast::ReadsOnGround(pixel_contrast::TextOnGround(*written, *ground, cell),
                                                          "column " + std::to_string(c) + "'s text",
                                                          "item view's " + band, name));
            }
        }
        // No ink beyond the last column, in the header or the rows.
        const TRect rest(texts.Cell(2, strip).right, strip.top, strip.right,
                         texts.view->GetItemRectGrouped({2, 0}).bottom);
        EXPECT_TRUE(inkIn(*written, *ground, rest).Empty()) << name;
    }
}

// A selected row is highlighted across all its columns, the last one too, in every look: each
// column's cell differs from the same row unselected over most of its area.
TEST(UcpStackRendering, TheSelectedRowIsHighlightedInEveryColumnInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        AlignedReport selected(look, false, true), unselected(look, false, false);
        const auto on = selected.Paint(), off = unselected.Paint();
        const TRect row = selected.view->GetItemRectGrouped({1, 0});
        for (int c = 0; c < 3; ++c) {
            const TRect cell = selected.Cell(c, row);
            int differing = 0;
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x)
                    differing += on->Canvas()->Pixel(x, y) != off->Canvas()->Pixel(x, y);
            EXPECT_GE(differing * 10, cell.Width() * cell.Height() * 9)
                << testsupport::LookName(look) << ", column " << c << ": " << differing << " of "
                << cell.Width() * cell.Height() << " pixels highlighted";
        }
    }
}

// A report row reads as one row in every look: where two of its cells meet, each pixel across
// the row's height is the row's own colour at that height (as in the middle of its second
// cell), with no notch or seam at the join, in a plain and in a selected row.
TEST(UcpStackRendering, AReportRowJoinsItsCellsWithoutASeamInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        AlignedReport report(look, false, true);
        const auto picture = report.Paint();
        TCanvas* c = picture->Canvas();
        for (const int item : {0, 1}) {
            const TRect row = report.view->GetItemRectGrouped({item, 0});
            const TRect second = report.Cell(1, row);
            const int middle = (second.left + second.right) / 2;
            for (const int join : {report.Cell(0, row).right, second.right}) {
                int seam = 0;
                TPoint first;
                for (int y = row.top; y < row.bottom; ++y)
                    for (int x = join - 4; x < join + 4; ++x)
                        if (pixel_contrast::Ratio(c->Pixel(x, y), c->Pixel(middle, y)) >= 1.1 && seam++ == 0)
                            first = {x, y};
                EXPECT_EQ(seam, 0) << testsupport::LookName(look) << ", row " << item << ": " << seam
                                   << " pixels stand out at the join at " << join << ", the first at (" << first.x
                                   << ", " << first.y << "): " << std::hex << c->Pixel(first.x, first.y) << " by "
                                   << c->Pixel(middle, first.y);
            }
        }
    }
}
