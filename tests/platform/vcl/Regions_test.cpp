/*
 * Checks the region functions of the graphics layer by clipping fills on bitmaps and reading
 * pixels. It covers CombineRgn in each mode, rounded regions, deleted or bad handles, and a clip
 * kept across SaveDC and RestoreDC. It also covers a window region that limits both a child's
 * painting and which control gets the mouse. FilledThrough paints a white bitmap red through a
 * clip, so red marks exactly the pixels inside the region.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/Regions.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A 40 x 40 white bitmap filled red through the clip.
std::unique_ptr<TBitmap> FilledThrough(HRGN clip)
{
    auto b = std::make_unique<TBitmap>(40, 40);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, 40, 40));
    // The red fill comes after the clip is selected, so only pixels inside the region turn red.
    EXPECT_NE(SelectClipRgn(b->Canvas(), clip), RGN_ERROR);
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(TRect(0, 0, 40, 40));
    return b;
}

bool Red(TBitmap& b, int x, int y) { return b.Canvas()->Pixel(x, y) == clRed; }

} // namespace

TEST(RegionTest, CombinedRegionsClipByPixels)
{
    // a = (0,0)-(20,20), b = (10,10)-(30,30); probes in a only, both, b only, neither.
    struct Case {
        int mode;
        int kind;
        bool aOnly, both, bOnly, neither;
    };
    // AND keeps the overlap (10,10)-(20,20), one rectangle and so a simple region. OR, DIFF and
    // XOR leave shapes that are not one rectangle, so they are complex.
    const Case cases[] = {
        {RGN_COPY, SIMPLEREGION, true, true, false, false}, {RGN_AND, SIMPLEREGION, false, true, false, false},
        {RGN_OR, COMPLEXREGION, true, true, true, false},   {RGN_DIFF, COMPLEXREGION, true, false, false, false},
        {RGN_XOR, COMPLEXREGION, true, false, true, false},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 20, 20);
        HRGN b = CreateRectRgn(10, 10, 30, 30);
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        auto bitmap = FilledThrough(out);
        EXPECT_EQ(Red(*bitmap, 5, 5), c.aOnly) << c.mode;
        EXPECT_EQ(Red(*bitmap, 15, 15), c.both) << c.mode;
        EXPECT_EQ(Red(*bitmap, 25, 25), c.bOnly) << c.mode;
        EXPECT_EQ(Red(*bitmap, 35, 35), c.neither) << c.mode;
        EXPECT_EQ(Red(*bitmap, 20, 5), false) << c.mode; // right edges are exclusive
        for (HRGN r : {a, b, out})
            EXPECT_TRUE(DeleteObject(r));
    }
}

TEST(RegionTest, RoundedCornersAndBadHandles)
{
    HRGN round = CreateRoundRectRgn(0, 0, 40, 40, 20, 20);
    auto b = FilledThrough(round);
    // Corner ellipses 20 across cut (0, 0) and (39, 39), while (0, 20), the middle of the left
    // edge, stays inside.
    EXPECT_FALSE(Red(*b, 0, 0));
    EXPECT_FALSE(Red(*b, 39, 39));
    EXPECT_TRUE(Red(*b, 20, 20));
    EXPECT_TRUE(Red(*b, 0, 20));
    EXPECT_TRUE(DeleteObject(round));
    EXPECT_FALSE(DeleteObject(round)); // freed: refused, not followed
    HRGN live = CreateRectRgn(0, 0, 1, 1);
    // round is freed, so using it as a source fails, and 99 is not a combine mode.
    EXPECT_EQ(CombineRgn(live, round, live, RGN_OR), RGN_ERROR);
    EXPECT_EQ(CombineRgn(live, live, live, 99), RGN_ERROR);
    DeleteObject(live);
}

TEST(RegionTest, ClipIsSavedAndRestoredWithTheDeviceState)
{
    TBitmap b(40, 40);
    TCanvas* dc = b.Canvas();
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn gives 0 when the canvas has no clip and 1 when one was copied into probe.
    EXPECT_EQ(GetClipRgn(dc, probe), 0);

    HRGN left = CreateRectRgn(0, 0, 20, 40);
    SelectClipRgn(dc, left);
    const int saved = SaveDC(dc);
    HRGN top = CreateRectRgn(0, 0, 40, 10);
    // RGN_AND intersects the current clip (0,0)-(20,40) with (0,0)-(40,10), giving (0,0)-(20,10).
    EXPECT_EQ(ExtSelectClipRgn(dc, top, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(dc->ClipRect(), TRect(0, 0, 20, 10));
    ExtSelectClipRgn(dc, nullptr, RGN_COPY);
    EXPECT_EQ(GetClipRgn(dc, probe), 0);
    // AND with a null region is refused, unlike RGN_COPY with null, which removed the clip.
    EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_AND), RGN_ERROR);

    // RestoreDC brings back the clip saved with the left half, undoing both later changes.
    RestoreDC(dc, saved);
    EXPECT_EQ(GetClipRgn(dc, probe), 1);
    EXPECT_EQ(dc->ClipRect(), TRect(0, 0, 20, 40));
    // The clip was copied: changing the region afterwards changes nothing.
    CombineRgn(left, top, top, RGN_COPY);
    EXPECT_EQ(dc->ClipRect(), TRect(0, 0, 20, 40));
    for (HRGN r : {probe, left, top})
        DeleteObject(r);
}

TEST(RegionTest, WindowRegionCutsPaintingAndMouse)
{
    TForm form(nullptr);
    form.SetBounds(200, 200, 100, 80);
    form.SetColor(clWhite);
    auto* child = new TCustomControl(&form);
    child->SetParent(&form);
    child->SetBounds(10, 10, 50, 50);
    child->SetColor(clRed);
    form.Show();
    // The region is in the child's own coordinates and keeps its left 20 of 50 columns. Form pixel
    // (40, 30) is child (30, 20), outside it.
    EXPECT_NE(SetWindowRgn(child->Handle(), CreateRectRgn(0, 0, 20, 50), true), 0);

    TBitmap shot(100, 80);
    form.PaintTo(shot.Canvas(), 0, 0);
    EXPECT_EQ(shot.Canvas()->Pixel(15, 30), clRed);   // inside the region
    EXPECT_EQ(shot.Canvas()->Pixel(40, 30), clWhite); // cut away: the form shows

    int childPresses = 0, formPresses = 0;
    child->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++childPresses; };
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++formPresses; };
    QWindow* window = WidgetOf(&form)->windowHandle();
    ASSERT_NE(window, nullptr);
    // Events go to the form's QWindow, not the child's widget, so the window region has to decide
    // which control is hit.
    const auto click = [&](int x, int y) {
        const QPointF local(x, y);
        const QPointF global = WidgetOf(&form)->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &release);
    };
    // Form (50, 40) is child (40, 30), inside the child's bounds but outside its region, so the
    // press goes to the form.
    click(50, 40); // the child's bounds, outside its region
    EXPECT_EQ(childPresses, 0);
    EXPECT_EQ(formPresses, 1);
    click(15, 40);
    EXPECT_EQ(childPresses, 1);

    // A null region restores the whole child, so the same point now hits it and it paints fully
    // red.
    EXPECT_NE(SetWindowRgn(child->Handle(), nullptr, true), 0);
    click(50, 40);
    EXPECT_EQ(childPresses, 2);
    form.PaintTo(shot.Canvas(), 0, 0);
    EXPECT_EQ(shot.Canvas()->Pixel(40, 30), clRed);
    form.Hide();
}
