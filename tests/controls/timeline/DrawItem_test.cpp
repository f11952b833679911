/*
 * Tests the drawing base item through Swatch, a minimal subclass that fills its own bitmap red,
 * draws a lime column afterwards and logs each step. The tests cover the cached bitmap and its
 * NeedRebuild flag, the begin and end draw events, which paint and draw rectangles get painted,
 * selection tied to enabling, font changes and the double-click area. Painted wires one Swatch to
 * a block's parameters at (10, 10)-(50, 30) inside a 200 x 100 target. Each draw call clears the
 * target to white before painting.
 */
#include "controls/timeline/DrawItem.h"

#include "ItemTestSupport.h"
#include "platform/vcl/GdiPlus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using timeline_test::Block;

namespace {

// The smallest item: it fills its rectangle red and draws a green column afterwards,
// and logs the drawing steps.
class Swatch : public TKZMDrawItem3 {
public:
    int HitTest(const TPoint&, TKZMDrawItem3*) override { return 0; }
    void Zoom() override {}
    int MouseDown(TMouseButton, TShiftState, int, int) override { return -1; }
    int MouseUp(TMouseButton, TShiftState, int, int) override { return -1; }
    int MouseMove(TShiftState, int, int, const TKZMTryChangeCursorEvent&, bool&) override { return -1; }
    // Lets a case give a paint rectangle different from the draw rectangle. Otherwise the paint
    // rectangle is the draw rectangle.
    TRect GetRectForPaint() override { return paintRect.value_or(drawRect_); }
    TRect GetItemRect(bool) override { return drawRect_; }
    void DrawItem(TBitmap* bitmap, Gdiplus::Graphics*) override
    {
        log.push_back("item");
        // Fills the item's own bitmap. At the item's place in the target, the target point (20,
        // 20) lands inside it.
        DrawItemRect(bitmap, TRect(0, 0, bitmap->Width(), bitmap->Height()), clRed);
    }
    void DrawAfterEvent(TBitmap* bitmap, Gdiplus::Graphics*) override
    {
        log.push_back("after");
        bitmap->Canvas()->Brush()->SetColor(clLime);
        // Fills column 0 of the item's bitmap, which appears at target x 10, the draw rectangle's
        // left edge.
        bitmap->Canvas()->FillRect(TRect(0, 0, 1, bitmap->Height()));
    }
    std::optional<TRect> paintRect;
    std::vector<std::string> log;
};

struct Painted {
    // The target is declared before the graphics object, so it is built first and the graphics can
    // wrap its canvas.
    Painted() : target(200, 100), graphics(target.Canvas())
    {
        item.SetParam(&block.Param);
        item.SetDrawRect(TRect(10, 10, 50, 30), false);
    }
    TColor draw(int x, int y)
    {
        // Clears the target to white first, so a pixel read afterwards shows only this pass.
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(TRect(0, 0, 200, 100));
        item.Draw(&target, &graphics);
        return target.Canvas()->Pixel(x, y);
    }
    Block block{200, 100};
    Swatch item;
    TBitmap target;
    Gdiplus::Graphics graphics;
};

} // namespace

TEST(DrawItem, RendersOnlyWhenStale)
{
    Painted p;
    EXPECT_EQ(p.draw(20, 20), clRed);
    // The first paint renders and clears the stale flag. The second paint adds nothing to the log,
    // so it was served from the cache.
    EXPECT_FALSE(p.item.NeedRebuild);
    EXPECT_EQ(p.draw(20, 20), clRed);
    EXPECT_EQ(p.item.log, (std::vector<std::string>{"item", "after"})) << "the second paint copies the cache";
    // From 10..50 to 30..70 keeps the width at 40, but 30..80 widens it to 50, and only the size
    // change marks the item stale.
    p.item.SetDrawRect(TRect(30, 10, 70, 30), false);
    EXPECT_FALSE(p.item.NeedRebuild) << "a pure move keeps the cache";
    p.item.SetDrawRect(TRect(30, 10, 80, 30), false);
    EXPECT_TRUE(p.item.NeedRebuild);
}

TEST(DrawItem, BeginDrawMaySuppressTheDefaultPaintingButNotWhatFollows)
{
    Painted p;
    int ends = 0;
    // Refusing in OnBeginDraw must skip the red fill and the OnEndDraw call, while DrawAfterEvent
    // still paints its column.
    p.block.Param.OnBeginDraw = [](TObject*, TKZMDrawItem3*, TCanvas*, const TRect&, bool& accept) { accept = false; };
    p.block.Param.OnEndDraw = [&](TObject*, TKZMDrawItem3*, TCanvas*, const TRect&) { ++ends; };
    EXPECT_NE(p.draw(20, 20), clRed);
    EXPECT_EQ(p.target.Canvas()->Pixel(10, 20), clLime) << "drawn after the events";
    EXPECT_EQ(ends, 0);
}

TEST(DrawItem, PaintRectanglesAndVisibility)
{
    struct Case {
        TRect drawRect;
        std::optional<TRect> paintRect;
        bool visible;
        bool painted;
    };
    // The target is 200 x 100. A top of 101 is outside it, while a top of 100 touches its bottom
    // edge and still counts as painted.
    const Case cases[] = {
        {{10, 10, 50, 30}, TRect(10, 10, 10, 30), true, true}, // zero width: rendered, nothing to see
        {{10, 10, 50, 30}, TRect(10, 10, 5, 30), true, false}, // negative width: nothing at all
        {{10, 10, 50, 30}, std::nullopt, false, false},        // hidden
        {{-60, 10, -10, 30}, std::nullopt, true, false},       // left of the container
        {{10, 101, 50, 130}, std::nullopt, true, false},       // below it
        {{0, 100, 40, 120}, std::nullopt, true, true},         // on its border
    };
    for (const Case& c : cases) {
        Painted p;
        p.item.SetDrawRect(c.drawRect, false);
        p.item.paintRect = c.paintRect;
        p.item.SetVisible(c.visible);
        // Forces every case to start stale, so whether it painted shows both in the log and in the
        // flag.
        p.item.NeedRebuild = true;
        p.draw(0, 0);
        EXPECT_EQ(!p.item.log.empty(), c.painted) << c.drawRect.left << "," << c.drawRect.top;
        EXPECT_EQ(p.item.NeedRebuild, !c.painted) << "an item not painted stays stale";
    }
}

TEST(DrawItem, SelectingAndEnabling)
{
    Painted p;
    std::vector<TKZMDrawItem3*> selected;
    p.block.Param.OnItemSelected = [&](TObject*, TKZMDrawItem3* item) { selected.push_back(item); };
    p.item.SetEnabled(false);
    // A disabled item refuses selection.
    p.item.SetSelected(true);
    EXPECT_FALSE(p.item.Selected()) << "a disabled item is not selected";
    p.item.SetEnabled(true);
    p.item.SetSelected(true);
    // OnItemSelected fires exactly once, for the one successful selection.
    EXPECT_EQ(selected, std::vector<TKZMDrawItem3*>{&p.item});
    p.item.SetEnabled(false);
    p.item.NeedRebuild = false;
    // Deselecting a disabled item still clears the selection, but it raises no rebuild.
    p.item.SetSelected(false);
    EXPECT_FALSE(p.item.Selected());
    EXPECT_FALSE(p.item.NeedRebuild) << "deselected silently";
}

TEST(DrawItem, FontsCaptionsAndDoubleClicks)
{
    Painted p;
    p.item.NeedRebuild = false;
    // Passing the item's own font back is a no-op. A different font is copied by value, so its
    // height is read back from the item.
    p.item.SetFont(p.item.GetFont());
    EXPECT_FALSE(p.item.NeedRebuild) << "its own font changes nothing";
    TFont other;
    other.SetHeight(-20);
    p.item.SetFont(&other);
    EXPECT_EQ(p.item.GetFont()->Height(), -20);
    EXPECT_TRUE(p.item.NeedRebuild);
    std::vector<int> clicks;
    p.block.Param.OnDblClick = [&](TObject*, TKZMDrawItem3*, int param) { clicks.push_back(param); };
    // The item spans (10, 10)-(50, 30). The left and top edges hit, the right and bottom edges
    // miss, and only the hit reaches OnDblClick, with param 0.
    EXPECT_TRUE(p.item.DblClick(TPoint(10, 10)));
    EXPECT_FALSE(p.item.DblClick(TPoint(50, 20))) << "the right edge is outside";
    EXPECT_FALSE(p.item.DblClick(TPoint(20, 30))) << "the bottom edge is outside";
    EXPECT_EQ(clicks, std::vector<int>{0});
}
