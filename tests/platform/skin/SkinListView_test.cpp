/*
 * Tests the skinned list view. It checks that a skin packed in memory from an INI text and one
 * bitmap gives the view its frame, header, background and font colour. It also checks that the
 * view shows its own scroll bars only when the rows overflow, or hands scrolling to an external
 * bar for as long as that bar exists. listSkin builds the skin data, Fill switches the view to
 * report style with one column and adds rows, and Painted renders the whole view into a bitmap so
 * single pixels can be checked.
 */
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinListView.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Four distinct colours, so a sampled pixel tells which part of the skin drew it: list frame,
// header button, background or text.
constexpr TColor kFrame = 0x0000C0, kHeader = 0x00C000, kBackground = 0x40E0E0, kText = 0xC00000;

// A skin whose list view is a red 10x10 nine-part frame (client 2..8) on a yellow
// background and whose header button is green.
std::unique_ptr<TspSkinData> listSkin()
{
    // The picture holds two 10x10 cells side by side: x 0..10 for the list view entry and x 10..20
    // for the header button, picked out by the two skinrect lines.
    TBitmap picture(20, 10);
    picture.Canvas()->Brush()->SetColor(kFrame);
    picture.Canvas()->FillRect({0, 0, 10, 10});
    picture.Canvas()->Brush()->SetColor(kHeader);
    picture.Canvas()->FillRect({10, 0, 20, 10});
    TMemoryStream bmp;
    picture.SaveToStream(bmp);
    // Both entries share these corner points and client rect, so each cell is drawn as a nine-part
    // frame whose inner 2..8 square stretches.
    const std::string corners = "lefttoppoint=2,2\nrighttoppoint=8,2\nleftbottompoint=2,8\nrightbottompoint=8,8\n"
                                "clientrect=2,2,8,8\npictureindex=0\n";
    // Colours are written as decimal numbers, so the loaded bgcolor and fontcolor must come back
    // equal to kBackground and kText.
    const std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=2\n0=listview:listview\n"
                            "1=resizebutton:button\n[listview]\n" +
                            corners + "skinrect=0,0,10,10\nbgcolor=" + std::to_string(kBackground) +
                            "\nfontname=Arial\nfontheight=13\nfontcolor=" + std::to_string(kText) +
                            "\n[resizebutton]\n" + corners + "skinrect=10,0,20,10\n";
    TspCompressedStoredSkin stored;
    // The archive holds the ini under the name skin.ini and the picture under p.bmp, the name the
    // [PICTURES] section lists.
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", bmp.Bytes()}}));
    auto skinData = std::make_unique<TspSkinData>();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failed load the skin data is still returned and later checks fail.
    EXPECT_TRUE(skinData->LoadCompressedStoredSkin(stored));
    return skinData;
}

std::unique_ptr<TBitmap> Painted(TCustomListView& view)
{
    // The bitmap is the size of the view, so pixel coordinates equal view coordinates.
    auto b = std::make_unique<TBitmap>(view.Width(), view.Height());
    view.PaintTo(b->Canvas(), 0, 0);
    return b;
}

void AddRows(TspSkinListView& view, int count)
{
    for (int i = 0; i < count; ++i)
        view.Items()->Add()->SetCaption("row " + std::to_string(i));
}

void Fill(TspSkinListView& view, int count)
{
    // Report style with one 150-pixel column gives a header band and rows stacked vertically,
    // which the scroll tests rely on.
    view.SetViewStyle(vsReport);
    view.Columns()->Add()->SetWidth(150);
    AddRows(view, count);
}

} // namespace

TEST(SkinListView, FramesColoursAndHeadersFromTheEntries)
{
    auto skinData = listSkin();
    TspSkinListView view(nullptr);
    view.SetBounds(0, 0, 200, 120);
    Fill(view, 2);
    view.SetSkinData(skinData.get());
    ASSERT_NE(view.SkinEntry(), nullptr);
    EXPECT_EQ(view.Color(), kBackground);
    EXPECT_EQ(view.Font()->Color(), kText);
    // The items area starts at x 2, the left edge of the skin's client rect, so the frame's left
    // border is 2 pixels wide.
    EXPECT_EQ(view.ItemsArea().left, 2);
    auto b = Painted(view);
    // Sample points: (0,60) lies in the left border, (100,3) in the header band, and (180,110)
    // below the two rows in empty background.
    EXPECT_EQ(b->Canvas()->Pixel(0, 60), kFrame);
    EXPECT_EQ(b->Canvas()->Pixel(100, 3), kHeader);
    EXPECT_EQ(b->Canvas()->Pixel(180, 110), kBackground);

    view.SetUseSkinFont(false);
    EXPECT_EQ(view.Font()->Color(), view.DefaultFont()->Color());
    view.SetSkinData(nullptr); // plain: the default colour inside a shadow frame
    view.SetDefaultColor(clWhite);
    auto plain = Painted(view);
    // Without a skin, the frame is drawn in the system button-shadow colour converted to RGB.
    EXPECT_EQ(plain->Canvas()->Pixel(0, 60), ColorToRGB(clBtnShadow));
    EXPECT_EQ(plain->Canvas()->Pixel(180, 110), clWhite);
}

// Three rows fit in 120 pixels; after 97 more they do not, so only the vertical bar appears, while
// the single 150-pixel column still fits the 200-pixel width.
TEST(SkinListView, OwnBarsShowWhenNeededAndScroll)
{
    TspSkinListView view(nullptr);
    view.SetBounds(0, 0, 200, 120);
    Fill(view, 3);
    EXPECT_FALSE(view.OwnVScrollBar()->Visible());
    AddRows(view, 97);
    EXPECT_FALSE(view.OwnHScrollBar()->Visible());
    ASSERT_TRUE(view.OwnVScrollBar()->Visible());
    // The bar sits at or right of the items area's right edge, so rows are never drawn under it.
    EXPECT_LE(view.ItemsArea().right, view.OwnVScrollBar()->Left());
    // The bar's maximum is the overflow: content height minus visible height, with position 0
    // showing the top.
    EXPECT_EQ(view.OwnVScrollBar()->Max(), view.ContentHeight() - view.ItemsArea().Height());
    view.OwnVScrollBar()->SetPosition(50);
    EXPECT_EQ(view.ScrollY(), 50);
    // MakeVisible on the first row scrolls back to the top, and the bar follows to 0.
    view.Items()->Item(0)->MakeVisible(false);
    EXPECT_EQ(view.OwnVScrollBar()->Position(), 0);
}

TEST(SkinListView, AnExternalBarFollowsAndScrollsTheView)
{
    TspSkinListView view(nullptr);
    view.SetBounds(0, 0, 200, 120);
    Fill(view, 100);
    {
        TspSkinScrollBar bar(nullptr);
        bar.SetKind(sbVertical);
        // Once an external bar is set, the view's own bar is hidden and the external bar takes
        // over the same range.
        view.SetVScrollBar(&bar);
        EXPECT_FALSE(view.OwnVScrollBar()->Visible());
        EXPECT_EQ(bar.Max(), view.ContentHeight() - view.ItemsArea().Height());
        bar.SetPosition(30);
        EXPECT_EQ(view.ScrollY(), 30);
        // End, sent through CN_KEYDOWN, scrolls to the bottom, and the external bar moves to its
        // maximum.
        view.Perform(CN_KEYDOWN, VK_END);
        EXPECT_EQ(bar.Position(), bar.Max());
    } // the bar is freed first: the view lets go of it
    EXPECT_EQ(view.VScrollBar(), nullptr);
    EXPECT_TRUE(view.OwnVScrollBar()->Visible());
}

TEST(SkinListView, ReportWithPicturesSelectsAndDoubleClicks)
{
    TspSkinListView view(nullptr);
    view.SetBounds(0, 0, 200, 120);
    view.SetReadOnly(true);
    Fill(view, 5);
    int doubleClicks = 0;
    view.OnDblClick = [&](TObject*) { ++doubleClicks; };
    // The click point is 5 pixels into row 3's label and 2 down; MAKELPARAM packs x into the low
    // word and y into the high word.
    const TRect row = view.Items()->Item(3)->DisplayRect(drLabel);
    const LPARAM at = MAKELPARAM(row.left + 5, row.top + 2);
    // The messages follow the order Windows sends for a double click (down, up, double-click, up),
    // and only the double-click message raises OnDblClick.
    view.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view.Perform(WM_LBUTTONUP, 0, at);
    view.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    view.Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(view.ItemIndex(), 3);
    EXPECT_EQ(view.Selected(), view.Items()->Item(3));
    // An item index of -1 clears the selection.
    view.SetItemIndex(-1);
    EXPECT_EQ(view.Selected(), nullptr);
}
