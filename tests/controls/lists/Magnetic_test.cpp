/*
 * Tests for the snapping of forms. The stateless geometry functions come first: the distance test,
 * moves, resizes and screen edges. Then shown forms carry TKZMMagnetic on a manager and are moved
 * by simulated caption drags, by window-manager moves, by direct SetBounds and by minimise and
 * restore. Manager.Stuck reports which form ended against which. FarScreen swaps in the monitor
 * work areas for each test, so that screen edges only take part when a test asks for them.
 */
#include "controls/lists/Magnetic.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "tests/support/EventPump.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Screen snapping out of the way unless a test asks for a work area.
struct FarScreen {
    // The default single area spans −10000 to 20000 on both axes, far from every form used here.
    explicit FarScreen(std::vector<TRect> areas = {Bounds(-10000, -10000, 30000, 30000)})
    {
        Screen->SetMonitorWorkAreas(std::move(areas));
    }
    // The work areas are reset to an empty list when the test ends, so they do not carry into the
    // next test.
    ~FarScreen() { Screen->SetMonitorWorkAreas({}); }
};

// A shown form with its magnetic on the manager; frameless unless asked, so that its
// bounds are all of it the user sees.
struct MagneticForm {
    MagneticForm(TKZMMagneticManager& manager, const TRect& r, TFormBorderStyle border = bsNone)
    {
        // bsNone is the default so that the form's bounds equal the rectangle seen on screen, with
        // no frame added.
        form.SetBorderStyle(border);
        form.SetBounds(r.left, r.top, r.Width(), r.Height());
        form.Show();
        magnetic = new TKZMMagnetic(&form);
        magnetic->SetMagneticManager(&manager);
    }
    // A caption drag by (dx, dy).
    void Drag(int dx, int dy)
    {
        // HTCAPTION makes this a move rather than a resize; tracking from the start point 0,0
        // makes (dx, dy) the pointer's whole travel.
        form.BeginSizeMove(HTCAPTION, TPoint(0, 0));
        form.TrackSizeMove(TPoint(dx, dy));
        form.EndSizeMove();
    }
    // The window manager moves the form's window itself, to `to` (its client area), and
    // the move then ends.
    void MovedByWindowManager(const TPoint& to)
    {
        // Setting the QWindow position bypasses the size-move tracking, as a move made by the
        // window manager would; the pump then waits until the form reports the new place.
        WidgetOf(&form)->windowHandle()->setPosition(to.x, to.y);
        testsupport::PumpUntil([this, to] { return form.Left() == to.x && form.Top() == to.y; });
    }
    TRect OnScreen()
    {
        TRect r;
        // GetWindowRect includes any frame, unlike the form's client-based Left and Top.
        GetWindowRect(form.Handle(), &r);
        return r;
    }
    TForm form{nullptr};
    TKZMMagnetic* magnetic = nullptr;
};

} // namespace

TEST(MagneticGeometry, ADistanceOfExactlyDDoesNotSnap)
{
    // Snapping needs a distance below d: 14 snaps, 15 does not, and d of zero or less never snaps,
    // even at distance 0.
    EXPECT_TRUE(Magnetic::IsMagnetic(314, 300, 15));
    EXPECT_TRUE(Magnetic::IsMagnetic(286, 300, 15));
    EXPECT_FALSE(Magnetic::IsMagnetic(315, 300, 15));
    EXPECT_FALSE(Magnetic::IsMagnetic(285, 300, 15));
    EXPECT_FALSE(Magnetic::IsMagnetic(300, 300, 0));
    EXPECT_FALSE(Magnetic::IsMagnetic(300, 300, -5));
}

TEST(MagneticGeometry, Moves)
{
    struct Case {
        const char* what;
        TRect other;
        TRect proposed;
        int side;
        TRect result;
    };
    const TRect other = Bounds(100, 100, 200, 200);
    const Case cases[] = {
        {"14 px from the right edge", other, Bounds(314, 100, 100, 100), msRightOf, Bounds(300, 100, 100, 100)},
        {"15 px: free", other, Bounds(315, 100, 100, 100), msNone, Bounds(315, 100, 100, 100)},
        {"tops 10 px apart align", other, Bounds(310, 110, 100, 100), msRightOf, Bounds(300, 100, 100, 100)},
        {"tops and bottoms in range: tops win", Bounds(100, 100, 200, 110), Bounds(310, 108, 100, 100), msRightOf,
         Bounds(300, 100, 100, 100)},
        {"no vertical overlap", other, Bounds(310, 300, 100, 100), msNone, Bounds(310, 300, 100, 100)},
        {"below, lefts align", other, Bounds(105, 305, 100, 100), msBelow, Bounds(100, 300, 100, 100)},
        {"left of it", other, Bounds(-5, 150, 100, 100), msLeftOf, Bounds(0, 150, 100, 100)},
        {"above, rights align", other, Bounds(195, -5, 100, 100), msAbove, Bounds(200, 0, 100, 100)},
        {"a resize is no move", other, Bounds(314, 100, 90, 100), msNone, Bounds(314, 100, 90, 100)},
        {"zero size", other, Bounds(300, 100, 0, 0), msNone, Bounds(300, 100, 0, 0)},
        {"negative size", other, TRect(310, 150, 300, 140), msNone, TRect(310, 150, 300, 140)},
    };
    for (const Case& c : cases) {
        TRect r = c.proposed;
        const TRect window = Bounds(600, 600, 100, 100);
        // `sized` is the window's current rectangle; only the 90-wide case differs in size from
        // its proposal, so it reads as a resize and does not snap.
        const TRect sized = c.proposed.Width() == 90 ? window : Bounds(600, 600, r.Width(), r.Height());
        EXPECT_EQ(Magnetic::PositionChanging(c.other, sized, 15, r), c.side) << c.what;
        EXPECT_EQ(r, c.result) << c.what;
    }
}

TEST(MagneticGeometry, Resizes)
{
    const TRect other = Bounds(100, 100, 200, 200);
    const TRect window = Bounds(310, 100, 100, 100);
    // The left edge at 305 is 5 from the other's right edge at 300 and snaps; the bottom at 205 is
    // 95 from 300 and stays.
    TRect r(305, 100, 410, 205); // left edge dragged in, bottom down
    EXPECT_EQ(Magnetic::SizeChanging(other, window, 15, r), msRightOf);
    EXPECT_EQ(r, TRect(300, 100, 410, 205));
    r = TRect(305, 100, 410, 292); // bottom within range too
    EXPECT_EQ(Magnetic::SizeChanging(other, window, 15, r), msRightOf);
    EXPECT_EQ(r, TRect(300, 100, 410, 300));
    r = window; // no size change: not a resize
    EXPECT_EQ(Magnetic::SizeChanging(other, window, 15, r), msNone);
}

TEST(MagneticGeometry, ScreenEdges)
{
    FarScreen screen({Bounds(0, 0, 800, 600), Bounds(800, 0, 800, 600)});
    const TRect window = Bounds(100, 100, 200, 100);
    struct Case {
        TRect proposed;
        int bits;
        TRect result;
    };
    const Case cases[] = {
        {Bounds(10, 495, 200, 100), msScreenLeft | msScreenBottom, Bounds(0, 500, 200, 100)},
        {Bounds(590, 8, 200, 100), msScreenTop | msScreenRight, Bounds(600, 0, 200, 100)},
        {Bounds(100, 100, 200, 100), 0, Bounds(100, 100, 200, 100)},           // no move
        {Bounds(5000, 5000, 200, 100), 0, Bounds(5000, 5000, 200, 100)},       // on no monitor
        {TRect(100, 100, 795, 200), msScreenRight, TRect(100, 100, 800, 200)}, // resize: the right edge
        {TRect(100, 100, 300, 590), msScreenBottom, TRect(100, 100, 300, 600)},
    };
    for (const Case& c : cases) {
        TRect r = c.proposed;
        EXPECT_EQ(Magnetic::ScreenMagnetic(window, 15, r), c.bits) << c.proposed.left;
        EXPECT_EQ(r, c.result) << c.proposed.left;
    }
}

TEST(KZMMagnetic, ADraggedFormSnapsAndFormsAPair)
{
    FarScreen screen;
    TKZMMagneticManager manager(nullptr);
    MagneticForm a(manager, Bounds(100, 100, 200, 200));
    MagneticForm b(manager, Bounds(500, 100, 100, 100));
    // From 500,100 the drag ends at 314,110, which snaps to 300,100.
    b.Drag(-186, 10); // to 314, 110: 14 px off a's right edge, tops 10 apart
    EXPECT_EQ(b.form.BoundsRect(), Bounds(300, 100, 100, 100));
    EXPECT_TRUE(manager.Stuck(b.magnetic, a.magnetic));
    // The pair is one-way: only the form that moved is stuck to the one it met.
    EXPECT_FALSE(manager.Stuck(a.magnetic, b.magnetic));
    b.Drag(200, 0);
    EXPECT_EQ(b.form.BoundsRect(), Bounds(500, 100, 100, 100));
    EXPECT_FALSE(manager.Stuck(b.magnetic, a.magnetic));
}

TEST(KZMMagnetic, FramedFormsMeetFrameToFrame)
{
    FarScreen screen;
    TKZMMagneticManager manager(nullptr);
    MagneticForm a(manager, Bounds(100, 100, 200, 200), bsSizeable);
    MagneticForm b(manager, Bounds(500, 100, 100, 100), bsSizeable);
    const TRect frame = a.OnScreen();
    ASSERT_LT(frame.left, a.form.Left()) << "the platform frames its windows";
    b.Drag(frame.right + 10 - b.OnScreen().left, 0);
    // Framed forms snap by their outer frames, so b's frame meets a's frame, not a's client area.
    EXPECT_EQ(b.OnScreen().left, frame.right);
    EXPECT_EQ(b.OnScreen().top, frame.top);
    EXPECT_TRUE(manager.Stuck(b.magnetic, a.magnetic));
}

TEST(KZMMagnetic, AMoveTheWindowManagerMadeSnapsOnceItHasEnded)
{
    FarScreen screen({Bounds(0, 0, 1000, 800)});
    TKZMMagneticManager manager(nullptr);
    MagneticForm a(manager, Bounds(100, 100, 200, 200));
    MagneticForm b(manager, Bounds(500, 100, 100, 100));
    b.MovedByWindowManager(TPoint(310, 108));
    // During the window manager's move the position is kept as given; the snap to 300,100 follows
    // only once the move has ended.
    EXPECT_EQ(b.form.BoundsRect(), Bounds(310, 108, 100, 100)) << "the window manager's move is not fought";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return b.form.BoundsRect() == Bounds(300, 100, 100, 100); }))
        << "it ended at " << b.form.Left() << "," << b.form.Top();
    EXPECT_TRUE(manager.Stuck(b.magnetic, a.magnetic));
    // A window manager that then puts it a little off (by rules of its own) has the last
    // word: the form is not snapped back again and again.
    b.MovedByWindowManager(TPoint(304, 100));
    testsupport::PumpFor(500);
    EXPECT_EQ(b.form.BoundsRect(), Bounds(304, 100, 100, 100));
    // Putting b back against a lets the pair be formed for the group part that follows.
    b.MovedByWindowManager(TPoint(300, 100));
    testsupport::PumpFor(500);
    // A leader with FollowMe takes its group along, and the group as a whole snaps to
    // the screen's edge where the move ends.
    manager.SetMagneticWindows(true);
    a.magnetic->FollowMe = true;
    a.MovedByWindowManager(TPoint(690, 100)); // b 10 px short of the right edge
    // The follower moves with the leader at once, by the same +590 offset, from 300 to 890.
    EXPECT_EQ(b.form.BoundsRect(), Bounds(890, 100, 100, 100));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return a.form.BoundsRect() == Bounds(700, 100, 200, 200); }))
        << "it ended at " << a.form.Left() << "," << a.form.Top();
    // Once the move ends, the whole group shifts by +10, which brings b's right edge to the work
    // area's edge at 1000.
    EXPECT_EQ(b.form.BoundsRect(), Bounds(900, 100, 100, 100));
}

TEST(KZMMagnetic, TheLeaderMovesItsGroup)
{
    FarScreen screen;
    TKZMMagneticManager manager(nullptr);
    MagneticForm a(manager, Bounds(100, 100, 200, 200));
    MagneticForm b(manager, Bounds(300, 100, 100, 100)); // against a
    MagneticForm c(manager, Bounds(300, 200, 100, 50));  // below b
    manager.SetMagneticWindows(true);                    // pairs formed from where they sit
    a.magnetic->FollowMe = true;
    a.form.SetBounds(150, 120, 200, 200);
    // The SetBounds offset of +50,+20 is applied to both b and c.
    EXPECT_EQ(b.form.BoundsRect(), Bounds(350, 120, 100, 100));
    EXPECT_EQ(c.form.BoundsRect(), Bounds(350, 220, 100, 50));
    // Another one dragged alone leaves the group unless it ends against a member.
    c.Drag(0, 300);
    EXPECT_EQ(a.form.BoundsRect(), Bounds(150, 120, 200, 200));
    a.form.SetBounds(100, 100, 200, 200);
    EXPECT_EQ(b.form.BoundsRect(), Bounds(300, 100, 100, 100));
    EXPECT_EQ(c.form.BoundsRect(), Bounds(350, 520, 100, 50));
}

TEST(KZMMagnetic, AGroupIsShiftedToTheScreenEdge)
{
    FarScreen screen({Bounds(0, 0, 1000, 800)});
    TKZMMagneticManager manager(nullptr);
    MagneticForm a(manager, Bounds(100, 100, 200, 200));
    MagneticForm b(manager, Bounds(300, 100, 100, 100));
    manager.SetMagneticWindows(true);
    a.magnetic->FollowMe = true;
    a.form.SetBounds(690, 100, 200, 200); // b would end 10 px short of the right edge
    // Unlike a window-manager move, a direct SetBounds on the leader is shifted at once: a moves
    // by +10 so that b ends at 1000.
    EXPECT_EQ(a.form.BoundsRect(), Bounds(700, 100, 200, 200));
    EXPECT_EQ(b.form.BoundsRect(), Bounds(900, 100, 100, 100));
}

TEST(KZMMagnetic, MinimisingDropsThePairs)
{
    FarScreen screen;
    TKZMMagneticManager manager(nullptr);
    MagneticForm a(manager, Bounds(100, 100, 200, 200));
    MagneticForm b(manager, Bounds(300, 100, 100, 100));
    manager.SetMagneticWindows(true);
    ASSERT_TRUE(manager.Stuck(b.magnetic, a.magnetic));
    SendMessage(b.form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE);
    // Minimising breaks the pair; after the restore, ExitSizeMove forms it again because the forms
    // still touch.
    EXPECT_FALSE(manager.Stuck(b.magnetic, a.magnetic));
    SendMessage(b.form.Handle(), WM_SYSCOMMAND, SC_RESTORE);
    manager.ExitSizeMove(b.magnetic);
    EXPECT_TRUE(manager.Stuck(b.magnetic, a.magnetic));
}

TEST(KZMMagnetic, ASnapBeyondTheSizeLimitsIsDropped)
{
    FarScreen screen;
    TKZMMagneticManager manager(nullptr);
    MagneticForm a(manager, Bounds(100, 100, 200, 200));
    MagneticForm b(manager, Bounds(310, 100, 100, 100));
    b.form.Constraints.MaxWidth = 105;
    b.form.BeginSizeMove(HTLEFT, TPoint(0, 0));
    b.form.TrackSizeMove(TPoint(-5, 0));
    b.form.EndSizeMove();
    // Snapping the left edge from 305 to 300 would widen b to 110, beyond MaxWidth 105, so the
    // snap is dropped.
    EXPECT_EQ(b.form.BoundsRect(), Bounds(305, 100, 105, 100));
    b.form.Constraints.MaxWidth = 0;
    b.form.BeginSizeMove(HTLEFT, TPoint(0, 0));
    b.form.TrackSizeMove(TPoint(-1, 0));
    b.form.EndSizeMove();
    // With MaxWidth back at 0, a 1 px drag to 304 snaps to 300, giving a width of 110.
    EXPECT_EQ(b.form.BoundsRect(), TRect(300, 100, 410, 200));
}

TEST(KZMMagnetic, WithoutAWindowOrAManagerNothingSnaps)
{
    FarScreen screen({Bounds(0, 0, 800, 600)});
    TKZMMagneticManager manager(nullptr);
    TKZMMagnetic loose(nullptr);
    loose.SetMagneticManager(&manager);
    TRect r = Bounds(5, 5, 100, 100);
    // A magnetic with no form and a null magnetic both report no snap and leave r as it was.
    EXPECT_FALSE(manager.PositionChanging(&loose, r));
    EXPECT_FALSE(manager.PositionChanging(nullptr, r));
    EXPECT_EQ(r, Bounds(5, 5, 100, 100));
    {
        auto owned = std::make_unique<TKZMMagneticManager>(nullptr);
        loose.SetMagneticManager(owned.get());
    }
    // Once the manager it pointed to is destroyed, the magnetic's manager reads null.
    EXPECT_EQ(loose.MagneticManager(), nullptr);
    TForm form(nullptr);
    form.Show();
    auto* m = new TKZMMagnetic(&form); // no manager: moves pass untouched
    form.SetBounds(5, 5, 100, 100);
    EXPECT_EQ(form.BoundsRect(), Bounds(5, 5, 100, 100));
    delete m;
    // Moves pass untouched both while a magnetic without a manager is attached and after it is
    // deleted.
    form.SetBounds(6, 6, 100, 100);
    EXPECT_EQ(form.BoundsRect(), Bounds(6, 6, 100, 100));
}
