/*
 * Tests for the graphic panel and its items, each driving the panel and its item collection
 * directly. Item rectangles are clamped to non-negative edges and, for icon and text, to the item.
 * Start rectangles are scaled and shifted by aspect, offset and show style. Simulated Windows
 * mouse messages set the hot and pressed statuses, the click and the hint. The last tests check
 * that a status handler may delete items, that coloured and plain caption runs are drawn, and that
 * freeing an image list leaves no dangling references.
 */
#include "controls/lists/GraphicPanel.h"
#include "controls/lists/GraphicPanelUtils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Edges {
    int left, top, width, height;
};

Edges boundsOf(const TKZMGraphicControlRect& r) { return {r.Left(), r.Top(), r.Width(), r.Height()}; }

bool operator==(const Edges& a, const Edges& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// EXPECT_FLOAT_EQ allows a few units in the last place, since these rectangles come out of float
// scaling.
void expectRect(const Gdiplus::RectF& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.X, x);
    EXPECT_FLOAT_EQ(r.Y, y);
    EXPECT_FLOAT_EQ(r.Width, w);
    EXPECT_FLOAT_EQ(r.Height, h);
}

struct PanelFixture : ::testing::Test {
    TKZMGraphicPanel panel{nullptr};
    PanelFixture() { panel.SetBounds(0, 0, 200, 100); }

    // Only the unscaled StartRect is set; BackgroundRect is derived from it by the panel's
    // scaling.
    TKZMGraphicControl* item(int left, int top, int width, int height)
    {
        TKZMGraphicControl* made = panel.GraphicControls()->Add();
        made->StartRect()->SetBounds(left, top, width, height);
        return made;
    }
    // MAKELPARAM packs x into the low word and y into the high word; the button state travels in
    // wParam, so release and move report no button held.
    void press(int x, int y) { panel.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void release(int x, int y) { panel.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void move(int x, int y) { panel.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
};

} // namespace

TEST(GraphicControlRect, EdgesNeverGoNegative)
{
    struct Case {
        Edges set, expected;
    };
    const Case cases[] = {
        {{-5, 10, 20, 20}, {0, 10, 20, 20}},
        {{3, -4, -2, 5}, {3, 0, 0, 5}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TKZMGraphicControlRect r;
        r.SetBounds(c.set.left, c.set.top, c.set.width, c.set.height);
        EXPECT_TRUE(boundsOf(r) == c.expected) << c.set.left << "," << c.set.top;
    }
    TKZMGraphicControlRect huge;
    // The coordinates lie far outside the int range; only a non-negative width is required of the
    // conversion.
    huge = Gdiplus::RectF{3e9f, -3e9f, 1e30f, 5};
    EXPECT_GE(huge.Width(), 0);
}

TEST(GraphicControl, IconAndTextRectanglesStayInsideTheItem)
{
    TKZMGraphicControls controls(nullptr);
    TKZMGraphicControl* item = controls.Add();
    item->IconStartRect()->SetBounds(-10, 0, 30, 20);
    EXPECT_TRUE(boundsOf(*item->IconStartRect()) == (Edges{0, 0, 30, 20}));
    item->TextStartRect()->SetBounds(40, 40, 30, 30);
    // A 30 by 30 rectangle placed at 40,40 is cut back to 10 by 10 at the item's edge.
    EXPECT_TRUE(boundsOf(*item->TextStartRect()) == (Edges{40, 40, 10, 10}));
}

TEST(GraphicControl, RectanglesScaleAndMoveIntoThePanel)
{
    TKZMGraphicControls controls(nullptr);
    TKZMGraphicControl* item = controls.Add();
    item->StartRect()->SetBounds(10, 10, 100, 60);
    item->IconStartRect()->SetBounds(0, 0, 10, 10);
    item->SetAspect(0, 1.5f);
    item->SetAspect(1, 0.5f);
    item->SetOffset(0, 10);
    item->SetOffset(1, 20);
    // x = 10·1.5 + 10 = 25, y = 10·0.5 + 20 = 25, width 100·1.5 = 150, height 60·0.5 = 30.
    expectRect(item->BackgroundRect(), 25, 25, 150, 30);
    // The icon sits at the item's origin, so it lands at 25,25 and its 10 by 10 size scales to 15
    // by 5.
    expectRect(item->IconRect(), 25, 25, 15, 5);

    item->Font()->SetHeight(-16);
    item->SetAspect(0, 2.0f);
    Gdiplus::StringFormat format;
    Gdiplus::ARGB color = 0;
    int style = 0;
    float size = 0;
    std::string family;
    item->GetFontParam(format, color, style, size, family);
    // A font height of 16 scaled by the vertical 0.5 gives 8; the horizontal 2.0 does not enlarge
    // it.
    EXPECT_FLOAT_EQ(size, 8);
}

TEST(GraphicPanelUtils, ColoursBecomeOpaqueARGB)
{
    // The colour's low byte is red, so 0x332211 becomes ARGB 0xFF112233 with an opaque alpha;
    // clNone maps to opaque white.
    EXPECT_EQ(TColorToColor(0x332211), 0xFF112233u);
    EXPECT_EQ(TColorToColor(clNone), 0xFFFFFFFFu);
    EXPECT_EQ(TGraphicToBitmap(nullptr), nullptr);
    TImageList list(nullptr);
    EXPECT_EQ(TGraphicToBitmap(&list, 0), nullptr);
}

TEST_F(PanelFixture, ShowStylesScaleAndPlaceTheItems)
{
    panel.SetBounds(0, 0, 800, 300);
    TKZMGraphicControl* first = item(0, 0, 40, 40);
    struct Case {
        TShowStyle style;
        int startWidth, startHeight;
        float x, y, width, height;
    };
    const Case cases[] = {
        {ssKeepAspect, 400, 300, 200, 0, 40, 40},
        {ssProportional, 400, 300, 0, 0, 80, 40},
        {ssNormal, 400, 300, 0, 0, 40, 40},
        {ssKeepAspect, 0, 300, 0, 0, 40, 40},   // no proportion to keep: not scaled
        {ssProportional, 400, 0, 0, 0, 80, 40}, // the height is not scaled
    };
    for (const Case& c : cases) {
        panel.SetShowStyle(c.style);
        panel.SetStartWidth(c.startWidth);
        panel.SetStartHeight(c.startHeight);
        SCOPED_TRACE(static_cast<int>(c.style));
        expectRect(first->BackgroundRect(), c.x, c.y, c.width, c.height);
    }
}

TEST_F(PanelFixture, OverlappingItemsAreBothHotAndTheLaterOneIsHovered)
{
    TKZMGraphicControl* a = item(0, 0, 50, 50);
    TKZMGraphicControl* b = item(20, 20, 50, 50);
    b->SetHint("b");
    b->SetShowHint(true);
    // The point 30,30 lies inside both items; both become hot, but the one added later is the
    // active control.
    move(30, 30);
    EXPECT_TRUE(a->Statuses().Contains(cstHot));
    EXPECT_TRUE(b->Statuses().Contains(cstHot));
    EXPECT_EQ(panel.GetActiveControl(), b);
    THintInfo info;
    EXPECT_EQ(panel.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, "b");

    move(150, 90);
    EXPECT_EQ(panel.GetActiveControl(), nullptr);
    // Over empty space the hint message returns 1 while ShowOnlyControlsHint is set, and 0 once it
    // is cleared.
    EXPECT_EQ(panel.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 1);
    panel.ShowOnlyControlsHint = false;
    EXPECT_EQ(panel.Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
}

TEST_F(PanelFixture, APressDraggedToAnotherItemClicksNothing)
{
    TKZMGraphicControl* a = item(0, 0, 40, 40);
    TKZMGraphicControl* b = item(100, 0, 40, 40);
    std::vector<TKZMGraphicControl*> clicked;
    panel.OnClick = [&](TObject*, TKZMGraphicControl* control) { clicked.push_back(control); };
    press(10, 10);
    EXPECT_TRUE(a->Statuses().Contains(cstPressed));
    move(110, 10);
    // Moving off the pressed item clears its pressed status, so the release over b reports a click
    // with a null control.
    EXPECT_FALSE(a->Statuses().Contains(cstPressed));
    EXPECT_TRUE(b->Statuses().Contains(cstHot));
    release(110, 10);
    press(110, 10);
    release(110, 10);
    EXPECT_EQ(clicked, (std::vector<TKZMGraphicControl*>{nullptr, b}));
}

TEST_F(PanelFixture, AnEnterHandlerThatRefusesMakesAnItemUnclickable)
{
    TKZMGraphicControl* a = item(0, 0, 40, 40);
    panel.OnControlMouseEnter = [](TKZMGraphicControl*, int, int, bool& enter) { enter = false; };
    TKZMGraphicControl* clicked = a;
    panel.OnClick = [&](TObject*, TKZMGraphicControl* control) { clicked = control; };
    move(10, 10);
    press(10, 10);
    release(10, 10);
    // With entry refused, the item never turns hot, and the press and release report a click on no
    // control.
    EXPECT_FALSE(a->Statuses().Contains(cstHot));
    EXPECT_EQ(clicked, nullptr);
}

TEST_F(PanelFixture, HandlersMayDeleteItemsWhileStatusesChange)
{
    item(0, 0, 40, 40);
    item(0, 0, 40, 40);
    // Each status change deletes the first item, so items vanish while the panel is still handling
    // the message.
    panel.OnChangeStatus = [&](TKZMGraphicControl*, TControlStatuses) {
        if (panel.GraphicControls()->Count() > 0)
            panel.GraphicControls()->Delete(0);
    };
    press(10, 10);
    move(20, 20);
    release(20, 20);
    // Both items are gone by now, and the panel keeps no pointer to either of them.
    EXPECT_EQ(panel.PressedControl(), nullptr);
    EXPECT_EQ(panel.GetActiveControl(), nullptr);
}

TEST_F(PanelFixture, RunsAreDrawnInTheirColourAndUntintedRunsInTheFontColour)
{
    TKZMGraphicControl* caption = item(0, 0, 200, 100);
    caption->TextStartRect()->SetBounds(0, 0, 200, 100);
    caption->SetColor(clNone);
    caption->Font()->SetColor(clBlack);
    caption->Font()->SetHeight(-40);
    caption->SetAlign(0, Gdiplus::StringAlignmentNear);
    // The first run carries its own red; the second has none and must be drawn in the font colour,
    // black.
    caption->SetCaption("<font color=\"#FF0000\">MMM</font><font>MMM</font>");
    TBitmap snapshot(200, 100);
    panel.GetSnapShot(&snapshot);
    int red = 0, dark = 0, white = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const TColor c = snapshot.Canvas()->Pixel(x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            red += r > 200 && g < 60 && b < 60;
            dark += r < 60 && g < 60 && b < 60;
            white += c == clWhite;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(dark, 50) << "the run without a colour shows in the font colour";
    EXPECT_GT(white, 1000) << "the panel's background";
}

TEST_F(PanelFixture, AFreedImageListLeavesTheItems)
{
    auto list = std::make_unique<TImageList>(nullptr);
    TBitmap picture(16, 16);
    list->AddMasked(&picture, clNone);
    TKZMGraphicControl* a = item(0, 0, 40, 40);
    a->SetIconImages(list.get());
    a->SetIconImageIndex(0);
    EXPECT_NE(a->IconBitmap(), nullptr);
    panel.SetBackgroundImages(list.get());
    panel.SetBackgroundImageIndex(0);
    // Destroying the list clears the references held by the item and by the panel, and the
    // snapshot taken afterwards still runs.
    list.reset();
    EXPECT_EQ(a->IconImages(), nullptr);
    EXPECT_EQ(a->IconBitmap(), nullptr);
    EXPECT_EQ(panel.BackgroundImages(), nullptr);
    TBitmap snapshot(200, 100);
    panel.GetSnapShot(&snapshot);
}
