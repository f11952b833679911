/*
 * Checks message watchers and how forms negotiate their position and size. Watchers added with
 * AddMessageWatcher run their before callbacks in the order added, then the window procedure, then
 * their after callbacks, and they can be removed by id at any time. Top-level forms ask
 * WM_WINDOWPOSCHANGING before a change and take the answer, while child forms are not asked. Drags
 * started with BeginSizeMove go through TrackSizeMove and EndSizeMove, sending WM_MOVING or
 * WM_SIZING limited by Constraints. Monitor work areas can be replaced for tests.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "tests/platform/vcl/MessagePumpHarness.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A shown top-level form whose window messages of one kind are noted.
struct PlacedForm {
    // Every PlacedForm starts at (100, 100) with size 200 x 150, the base the expected rectangles
    // below are built on.
    PlacedForm()
    {
        form.SetBounds(100, 100, 200, 150);
        form.Show();
    }
    ~PlacedForm()
    {
        // An id of 0 means Watch was never called.
        if (watch)
            form.RemoveMessageWatcher(watch);
    }
    // Lets `change` see (and alter) every message before the form handles it.
    void Watch(std::function<void(TMessage&)> change) { watch = form.AddMessageWatcher(std::move(change), nullptr); }
    TForm form{nullptr};
    int watch = 0;
};

// Reads the TRect that a WM_SIZING or WM_MOVING message points to through LParam.
TRect RectOf(LPARAM l) { return *reinterpret_cast<TRect*>(l); }

} // namespace

TEST(MessageWatchers, RunAroundTheHandlingInTheOrderAdded)
{
    // The record outlives the form: destroying its window still sends it messages.
    std::vector<std::string> seen;
    TForm form(nullptr);
    form.HandleNeeded();
    form.WindowProc = [&seen](TMessage& m) {
        seen.push_back("handled");
        m.Result = 7;
    };
    const int first =
        form.AddMessageWatcher([&seen](TMessage&) { seen.push_back("before 1"); },
                               [&seen](TMessage& m) { seen.push_back("after 1 " + std::to_string(m.Result)); });
    const int second = form.AddMessageWatcher([&seen](TMessage&) { seen.push_back("before 2"); },
                                              [&seen](TMessage&) { seen.push_back("after 2"); });
    EXPECT_EQ(form.SendToWindow(WM_USER), 7);
    // After callbacks run in the order added as well, not reversed.
    EXPECT_EQ(seen, (std::vector<std::string>{"before 1", "before 2", "handled", "after 1 7", "after 2"}));
    // Taken away in the order they came: the second keeps working after the first goes.
    form.RemoveMessageWatcher(first);
    seen.clear();
    SendMessage(form.Handle(), WM_USER);
    EXPECT_EQ(seen, (std::vector<std::string>{"before 2", "handled", "after 2"}));
    form.RemoveMessageWatcher(second);
    form.RemoveMessageWatcher(second); // twice, or an unknown id: nothing
    form.RemoveMessageWatcher(12345);
    seen.clear();
    form.SendToWindow(WM_USER);
    EXPECT_EQ(seen, (std::vector<std::string>{"handled"}));
}

TEST(MessageWatchers, AWatcherMayRemoveAnotherDuringAMessage)
{
    TForm form(nullptr);
    int second = 0;
    int secondCalls = 0;
    // first, added earlier, removes second before its before callback is due, so second sees
    // neither side of that message.
    const int first = form.AddMessageWatcher([&](TMessage&) { form.RemoveMessageWatcher(second); }, nullptr);
    second = form.AddMessageWatcher([&](TMessage&) { ++secondCalls; }, [&](TMessage&) { ++secondCalls; });
    form.SendToWindow(WM_USER);
    EXPECT_EQ(secondCalls, 0);
    form.RemoveMessageWatcher(first);
}

TEST(MessageWatchers, SeeAMessageThatFreesTheControl)
{
    auto* form = new TForm(nullptr);
    form->HandleNeeded();
    bool after = false;
    // The before side may be null; only the after callback is given, and it must still run for
    // CM_RELEASE.
    form->AddMessageWatcher(nullptr, [&after](TMessage& m) { after = m.Msg == CM_RELEASE; });
    SendMessage(form->Handle(), CM_RELEASE);
    EXPECT_TRUE(after);
}

TEST(FormPlacement, SetBoundsAsksFirstAndTakesTheAnswer)
{
    PlacedForm p;
    std::vector<WINDOWPOS> asked;
    p.Watch([&asked](TMessage& m) {
        if (m.Msg != WM_WINDOWPOSCHANGING)
            return;
        auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
        asked.push_back(*pos);
        // Changing x in the record is the answer: the form takes 300 instead of 120, and its size
        // stays.
        pos->x = 300; // snapped somewhere else
    });
    p.form.SetBounds(120, 110, 200, 150);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].x, 120);
    EXPECT_EQ(asked[0].cx, 200);
    EXPECT_EQ(asked[0].cy, 150);
    // Only the position differs from the current bounds, 100 to 120 and 100 to 110, so the request
    // carries SWP_NOSIZE but not SWP_NOMOVE.
    EXPECT_TRUE(asked[0].flags & SWP_NOSIZE);
    EXPECT_FALSE(asked[0].flags & SWP_NOMOVE);
    EXPECT_EQ(p.form.BoundsRect(), Bounds(300, 110, 200, 150));
    // Setting what is already there asks nothing.
    p.form.SetBounds(300, 110, 200, 150);
    EXPECT_EQ(asked.size(), 1u);
}

TEST(FormPlacement, AnAnswerMayKeepThePlaceOrTheSize)
{
    PlacedForm p;
    p.Watch([](TMessage& m) {
        if (m.Msg == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(m.LParam)->flags |= SWP_NOMOVE | SWP_NOSIZE;
    });
    ASSERT_TRUE(SetWindowPos(p.form.Handle(), nullptr, 5, 6, 70, 80, SWP_NOZORDER));
    EXPECT_EQ(p.form.BoundsRect(), Bounds(100, 100, 200, 150));
}

TEST(FormPlacement, ControlsOnAFormAreNotNegotiated)
{
    PlacedForm p;
    TForm inner(nullptr);
    inner.SetParent(&p.form);
    inner.HandleNeeded();
    int asked = 0;
    const int id = inner.AddMessageWatcher([&asked](TMessage& m) { asked += m.Msg == WM_WINDOWPOSCHANGING; }, nullptr);
    // inner has a parent, so its bounds are set directly without WM_WINDOWPOSCHANGING.
    inner.SetBounds(1, 2, 30, 40);
    EXPECT_EQ(asked, 0);
    inner.RemoveMessageWatcher(id);
}

TEST(FormPlacement, CaptionDragSendsMovingAndEndsWithExitSizeMove)
{
    PlacedForm p;
    std::vector<UINT> order;
    p.Watch([&order](TMessage& m) {
        if (m.Msg == WM_ENTERSIZEMOVE || m.Msg == WM_MOVING || m.Msg == WM_WINDOWPOSCHANGING ||
            m.Msg == WM_EXITSIZEMOVE)
            order.push_back(m.Msg);
        if (m.Msg == WM_MOVING) {
            auto* r = reinterpret_cast<TRect*>(m.LParam);
            EXPECT_EQ(*r, Bounds(110, 130, 200, 150));
            OffsetRect(r, 0, -30); // kept on its row
        }
    });
    // The drag starts at (150, 105) on the caption. Tracking to (160, 135) moves the form by (10,
    // 30) and proposes (110, 130), and the watcher lifts it by 30 back to top 100.
    p.form.BeginSizeMove(HTCAPTION, TPoint(150, 105));
    EXPECT_TRUE(p.form.InSizeMove());
    p.form.TrackSizeMove(TPoint(160, 135));
    EXPECT_EQ(p.form.BoundsRect(), Bounds(110, 100, 200, 150));
    p.form.EndSizeMove();
    EXPECT_FALSE(p.form.InSizeMove());
    // WM_MOVING comes before WM_WINDOWPOSCHANGING, so the adjusted rectangle is the one then asked
    // for and set.
    EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_WINDOWPOSCHANGING, WM_EXITSIZEMOVE}));
    // Tracking without a drag does nothing.
    p.form.TrackSizeMove(TPoint(0, 0));
    EXPECT_EQ(p.form.BoundsRect(), Bounds(110, 100, 200, 150));
}

TEST(FormPlacement, AMoveTheWindowSystemMadeIsBracketedUntilItSettles)
{
    PlacedForm p;
    std::vector<UINT> order;
    p.Watch([&order](TMessage& m) {
        if (m.Msg == WM_ENTERSIZEMOVE || m.Msg == WM_WINDOWPOSCHANGING || m.Msg == WM_MOVE || m.Msg == WM_EXITSIZEMOVE)
            order.push_back(m.Msg);
    });
    QWindow* window = WidgetOf(&p.form)->windowHandle();
    // Moves made through the QWindow bypass SetBounds. Each is reported by WM_MOVE, and the first
    // opens a WM_ENTERSIZEMOVE bracket.
    for (const TPoint to : {TPoint(150, 120), TPoint(160, 130)}) {
        window->setPosition(to.x, to.y);
        ASSERT_TRUE(vcltest::PumpUntil([&] { return p.form.Left() == to.x && p.form.Top() == to.y; }));
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVE, WM_MOVE})) << "reported, nothing to negotiate";
    // WM_EXITSIZEMOVE arrives only after the moves, so it is pumped for separately.
    EXPECT_TRUE(vcltest::PumpUntil([&order] { return order.back() == WM_EXITSIZEMOVE; }));
    EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVE, WM_MOVE, WM_EXITSIZEMOVE}));
}

TEST(FormPlacement, BorderDragKeepsToTheSizeLimits)
{
    struct Case {
        int hitTest;
        TPoint to;
        WPARAM edge;
        TRect expected;
    };
    // With minimum width 120, minimum height 90 and maximum width 260: dragging the left edge 250
    // right would give width -50, so it stops at 120 with the left at 180. The right edge dragged
    // to 500 stops at width 260. Moving the bottom 100 up would leave 50, which is raised to 90.
    // Moving the top 20 down gives 130, within the limits.
    const Case cases[] = {
        {HTLEFT, TPoint(250, 0), WMSZ_LEFT, Bounds(180, 100, 120, 150)},     // stops at the minimum width
        {HTRIGHT, TPoint(500, 0), WMSZ_RIGHT, Bounds(100, 100, 260, 150)},   // and at the maximum
        {HTBOTTOM, TPoint(0, -100), WMSZ_BOTTOM, Bounds(100, 100, 200, 90)}, // at the minimum height
        {HTTOP, TPoint(0, 20), WMSZ_TOP, Bounds(100, 120, 200, 130)},
    };
    for (const Case& c : cases) {
        PlacedForm p;
        // The fields are minimum width, minimum height, maximum width and maximum height; the
        // last, 0, is not reached by these drags.
        p.form.Constraints = {120, 90, 260, 0};
        WPARAM edge = 0;
        TRect proposed;
        p.Watch([&](TMessage& m) {
            if (m.Msg == WM_SIZING) {
                edge = m.WParam;
                proposed = RectOf(m.LParam);
            }
        });
        p.form.BeginSizeMove(c.hitTest, TPoint(0, 0));
        p.form.TrackSizeMove(c.to);
        p.form.EndSizeMove();
        EXPECT_EQ(edge, c.edge) << c.hitTest;
        // The WM_SIZING rectangle already holds the limited bounds, so the limits are applied
        // before watchers see it.
        EXPECT_EQ(proposed, c.expected) << c.hitTest;
        EXPECT_EQ(p.form.BoundsRect(), c.expected) << c.hitTest;
    }
}

TEST(FormPlacement, MinMaxInfoReportsTheLimits)
{
    PlacedForm p;
    p.form.Constraints = {50, 60, 400, 0};
    MINMAXINFO info;
    SendMessage(p.form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize, TPoint(50, 60));
    EXPECT_EQ(info.ptMaxTrackSize, TPoint(400, 0));
    // A dialog border is a fixed frame, so minimum and maximum both report the current 200 x 150
    // in place of Constraints.
    p.form.SetBorderStyle(bsDialog); // a fixed frame: exactly its size
    SendMessage(p.form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize, TPoint(200, 150));
    EXPECT_EQ(info.ptMaxTrackSize, TPoint(200, 150));
    EXPECT_EQ(SendMessage(p.form.Handle(), WM_GETMINMAXINFO, 0, 0), 0); // no record: nothing
}

TEST(FormPlacement, SystemCommandsChangeTheWindowState)
{
    PlacedForm p;
    SendMessage(p.form.Handle(), WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_EQ(p.form.WindowState(), wsMaximized);
    SendMessage(p.form.Handle(), WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(p.form.WindowState(), wsNormal);
    SendMessage(p.form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(p.form.WindowState(), wsMinimized);
}

TEST(Monitors, WorkAreasCanBeInjected)
{
    ASSERT_GE(Screen->MonitorCount(), 1);
    TMonitor* primary = Screen->Monitors(0);
    ASSERT_NE(primary, nullptr);
    EXPECT_FALSE(primary->WorkareaRect().IsEmpty());
    Screen->SetMonitorWorkAreas({Bounds(0, 0, 800, 570), Bounds(800, 0, 1024, 768)});
    ASSERT_EQ(Screen->MonitorCount(), 2);
    // primary was fetched before the change yet reports the new first area.
    EXPECT_EQ(primary->WorkareaRect(), Bounds(0, 0, 800, 570)); // the same object follows
    EXPECT_EQ(Screen->Monitors(1)->WorkareaRect(), Bounds(800, 0, 1024, 768));
    EXPECT_EQ(Screen->Monitors(1)->MonitorNum(), 1);
    // Index 2 and index -1 lie outside the two areas and give null.
    EXPECT_EQ(Screen->Monitors(2), nullptr);
    EXPECT_EQ(Screen->Monitors(-1), nullptr);
    // An empty list goes back to the real monitors, so the count stays at 1 or more.
    Screen->SetMonitorWorkAreas({});
    EXPECT_GE(Screen->MonitorCount(), 1);
}
