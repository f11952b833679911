// The line container's pictures: plain without the timeline's queries, the lines that
// cross the rows at HeadWidth + x (cursor, bounds, marker 0), the moving cursor over the
// frozen rows, head controls clipped under fixed rows, spInsertIn alpha, a stored skin.
#include "ContainerTestSupport.h"
#include "ItemTestSupport.h"

#include "platform/vcl/Bitmap.h"
#include "tests/controls/timeline/HeadControlHarness.h"

#include <gtest/gtest.h>

using timeline_test::Rig;

namespace {

// The expected body colour of an unskinned row: clBtnFace passed through ColorChannelsChange with
// 90 when selected and 30 otherwise, converted to RGB so it compares with pixels read back.
TColor plainBody(bool selected) { return ColorToRGB(ColorChannelsChange(clBtnFace, selected ? 90 : 30)); }

// The expected colour of the area below the rows when the timeline's queries are in use: clBtnFace
// shifted by -25.
TColor background() { return ColorToRGB(ColorChannelsChange(clBtnFace, -25)); }

} // namespace

TEST(LineContainerPainting, PlainWithoutTheTimeline)
{
    // The false argument builds the rig without the timeline, so the area under the rows keeps the
    // control's white, and no cursor line appears even with a selection position set.
    Rig rig(300, false);
    rig.c().AddLine(nullptr);
    rig.ruler.SetSelectPos(100);
    auto shot = rig.shot();
    EXPECT_EQ(shot->Canvas()->Pixel(400, 200), clWhite) << "the control's colour";
    EXPECT_EQ(shot->Canvas()->Pixel(400, 30), plainBody(false));
    EXPECT_EQ(shot->Canvas()->Pixel(181, 200), clWhite) << "no ruler, no cursor line";
}

TEST(LineContainerPainting, LinesAcrossTheRowsAtHeadWidthPlusX)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    c.AddLine(nullptr);
    rig.ruler.SetCursorStyle(0);
    rig.ruler.SetSelectPos(100);
    c.BoundList().AddMarker(50);
    rig.ruler.Markers.AddMarker(300)->SetFullDraw(true);
    rig.ruler.Markers.AddMarker(500);
    // Positions map to pixels as x + 81 here. The cursor at 100 draws at 181, across both the rows
    // and the area below, and the bound at 50 draws at 131. Marker 300, with FullDraw, draws at
    // 381 in the colour the query gives for marker 0, while marker 500, without FullDraw, leaves
    // the area below untouched.
    auto shot = rig.shot();
    TCanvas* p = shot->Canvas();
    EXPECT_EQ(p->Pixel(400, 200), background());
    EXPECT_EQ(p->Pixel(181, 200), ColorToRGB(clGreen)) << "the cursor";
    EXPECT_EQ(p->Pixel(181, 30), ColorToRGB(clGreen)) << "across the rows too";
    EXPECT_EQ(p->Pixel(182, 200), background());
    EXPECT_EQ(p->Pixel(131, 200), ColorToRGB(clGreen)) << "the bound";
    EXPECT_EQ(p->Pixel(381, 200), ColorToRGB(rig.queries.GetParentColor(icpMarker, 0))) << "marker 0";
    EXPECT_EQ(p->Pixel(581, 200), background()) << "a marker without FullDraw";
    // Turning the cursor off through the site makes the next picture lose the line.
    rig.site.Cursor = false;
    EXPECT_EQ(rig.pixel(181, 200), background());
}

TEST(LineContainerPainting, MovingCursorOverFrozenRows)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    TKZMLine3* line = c.AddLine(nullptr);
    rig.ruler.SetCursorStyle(0);
    rig.ruler.SetSelectPos(700);
    rig.shot();
    // Between BeginMoveCursor and EndMoveCursor only the cursor moves, drawing at 200 + 81 = 281.
    // The selection added at 300..400 (pixels 381..481) stays out of the picture until
    // EndMoveCursor.
    c.BeginMoveCursor();
    c.DrawMoveCursor(200);
    line->AddSelection()->SetPos(300, 400);
    auto frozen = rig.shot();
    EXPECT_EQ(frozen->Canvas()->Pixel(281, 200), ColorToRGB(clGreen)) << "the moving cursor";
    EXPECT_EQ(frozen->Canvas()->Pixel(431, 30), plainBody(false)) << "the rows as they were";
    c.EndMoveCursor();
    auto live = rig.shot();
    EXPECT_EQ(live->Canvas()->Pixel(281, 200), background());
    EXPECT_NE(live->Canvas()->Pixel(431, 30), plainBody(false)) << "the new selection shows";
}

TEST(LineContainerPainting, HeadControlsAreClippedUnderFixedRows)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    c.AddLine(nullptr);
    TKZMLine3* second = c.AddLine(nullptr);
    RedBox box(nullptr);
    // The box sits 5 pixels into the second row. With the first row fixed and the rest scrolled 20
    // up, the box's upper part passes under the fixed row, where it must not show, while its lower
    // part at y 70 stays visible.
    box.SetBounds(10, 5, 30, 30);
    second->AddControl(&box);
    c.SetFixedLines(1);
    c.Scroll(-20, 0);
    c.SetFixedHeight();
    auto shot = rig.shot();
    EXPECT_NE(shot->Canvas()->Pixel(20, 50), clRed) << "under the fixed row";
    EXPECT_EQ(shot->Canvas()->Pixel(20, 70), clRed) << "below it";
    // Detaches the box from the row while both still exist.
    second->ClearControls(false);
}

TEST(LineContainerPainting, InsertInLaysTheCurrentSelectionOverWithAlpha)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    c.SetSuperPosition(spInsertIn);
    c.SetTransparent(0.5);
    TKZMLine3* line = c.AddLine(nullptr);
    TKZMSelection3* a = line->AddSelection();
    a->SetPos(100, 300);
    TKZMSelection3* b = line->AddSelection();
    b->SetPos(200, 400);
    a->SetSelected(true);
    ASSERT_EQ(line->CurrentSelection(), a);
    auto shot = rig.shot();
    // a covers 100..300 (pixels 181..381) and b covers 200..400 (281..481), so x 231 shows only a,
    // 431 only b, and 330 both. Each colour channel of the overlap must lie strictly between those
    // of the two, as a blend at alpha 0.5 gives.
    const TColor onlyA = shot->Canvas()->Pixel(231, 30), onlyB = shot->Canvas()->Pixel(431, 30);
    const TColor both = shot->Canvas()->Pixel(330, 30);
    EXPECT_EQ(onlyA, plainBody(true));
    EXPECT_EQ(onlyB, ColorToRGB(clBtnFace));
    for (int shift : {0, 8, 16}) {
        const int ca = (onlyA >> shift) & 0xFF, cb = (onlyB >> shift) & 0xFF, cm = (both >> shift) & 0xFF;
        EXPECT_GT(cm, std::min(ca, cb)) << shift;
        EXPECT_LT(cm, std::max(ca, cb)) << shift;
    }
}

TEST(LineContainerPainting, StoredSkinReachesTheRows)
{
    TspSkinData skin;
    ASSERT_TRUE(timeline_test::LoadStoredSkin(skin));
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    TKZMLine3* line = c.AddLine(nullptr);
    c.SetSkinData(&skin);
    rig.ruler.SetCursorStyle(0);
    rig.ruler.SetSelectPos(100);
    // The skin gives the row a skin index and its own body colour, while the cursor line and the
    // area below keep their plain colours.
    ASSERT_GE(line->SkinIndex(), 0);
    auto shot = rig.shot();
    EXPECT_NE(shot->Canvas()->Pixel(400, 30), plainBody(false));
    EXPECT_EQ(shot->Canvas()->Pixel(181, 200), ColorToRGB(clGreen));
    EXPECT_EQ(shot->Canvas()->Pixel(400, 200), background());
    c.SetSkinData(nullptr);
}

TEST(LineContainerPainting, RowDragMark)
{
    Rig rig;
    TKZMLineContainer3& c = rig.c();
    c.AddLine(nullptr);
    c.AddLine(nullptr);
    // The second row (60..120) is dragged up to y 20 and held there while the picture is taken, so
    // the drop mark shows at the top in the query's icpMoveRect colour.
    rig.press(40, 90);
    rig.move(40, 91);
    rig.move(40, 20);
    EXPECT_EQ(c.OperationMode(), omDragRow);
    auto shot = rig.shot();
    EXPECT_EQ(shot->Canvas()->Pixel(300, 0), ColorToRGB(rig.queries.GetParentColor(icpMoveRect, 0)));
    rig.release(40, 20);
}
