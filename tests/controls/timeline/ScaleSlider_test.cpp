/*
 * Exercises TKZMScaleSlider3, a time ruler, with no window on screen. The Ruler fixture gives it a
 * width of 1000 pixels over its default range and feeds it mouse input as messages through
 * Perform. The ruler's own TTimer is found among its owned components and driven by calling its
 * OnTimer handler directly, after the screen cursor is placed where the handler will look. Events
 * and the parent's parameter queries are written as lines of text into one log, which each test
 * compares with the exact lines and order it expects.
 */
#include "controls/timeline/ScaleSlider.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Used to check that range and view setters refuse infinite input.
const double kInf = std::numeric_limits<double>::infinity();

// A ruler 1000 pixels wide over 0..9000 (9 units a pixel).
struct Ruler : ::testing::Test {
    Ruler() { ruler.SetBounds(0, 0, 1000, 30); }

    // Messages go through Perform, so the ruler's own handlers run as they would for real input; y
    // defaults to 15, the middle of the 30-pixel height.
    void press(int x, int y = 15) { ruler.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    // A move carries MK_LBUTTON, so it reads as a drag with the button held down.
    void moveTo(int x, int y = 15) { ruler.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void release(int x, int y = 15) { ruler.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    // Exactly one move between the press and the release.
    void drag(int from, int to)
    {
        press(from);
        moveTo(to);
        release(to);
    }
    TTimer* timer()
    {
        for (int i = 0; i < ruler.ComponentCount(); ++i)
            if (auto* t = dynamic_cast<TTimer*>(ruler.Components(i)))
                return t;
        return nullptr;
    }
    // One tick of the ruler's timer with the pointer resting at client x.
    void tick(int x)
    {
        // The timer handler reads the screen cursor, not the last message, so the cursor goes
        // there first.
        Mouse->SetCursorPos(ruler.ClientToScreen({x, 15}));
        timer()->OnTimer(timer());
    }
    void view(double s, double e) { ruler.SetViewRange(s, e); }
    // A pair, so one EXPECT_EQ compares both ends of the view and prints both on failure.
    std::pair<double, double> viewNow() const { return {ruler.StartView(), ruler.EndView()}; }

    // Records the events and the parent calls as lines of text.
    void logEvents()
    {
        // Positions are logged as int, so fractions are cut off; accept takes acceptPos, so a test
        // can refuse every move.
        ruler.OnPosChanging = [this](TObject*, double& pos, bool& accept) {
            log.push_back("changing " + std::to_string(int(pos)));
            accept = acceptPos;
        };
        // Logs the ruler's SelectPos at the moment of the event; no value is passed in.
        ruler.OnPosChange = [this](TObject*) { log.push_back("change " + std::to_string(int(ruler.SelectPos()))); };
        ruler.OnMarkerPosChanging = [this](TObject*, int i, double& v) {
            log.push_back("marker changing " + std::to_string(i) + " " + std::to_string(int(v)));
        };
        ruler.OnMarkerPosChange = [this](TObject*, int i) { log.push_back("marker change " + std::to_string(i)); };
        ruler.OnViewRangeChange = [this](TObject*) { log.push_back("view"); };
    }
    // A timeline's parameter query: snaps to multiples of 100, logs commands.
    void attachParent()
    {
        // For ipSnap the value is rounded to the nearest multiple of 100 (909 gives 900); every
        // kind answers 0 except ipSnap.
        ruler.OnGetParametr = [this](TKZMTLIntParam3 kind, double v) -> long double {
            if (kind == ipSnap)
                return std::round(v / 100) * 100;
            if (kind == ipCommand)
                log.push_back("command " + std::to_string(int(v)));
            if (kind == ipRelayout)
                log.push_back("relayout");
            return 0;
        };
        ruler.OnChangeArea = [this](bool b) { log.push_back(std::string("area ") + (b ? "1" : "0")); };
        ruler.OnChangeFullLine = [this](bool) { log.push_back("full line"); };
    }

    // Built with no owner and no parent: every test works on a ruler that is never shown.
    TKZMScaleSlider3 ruler{nullptr};
    std::vector<std::string> log;
    bool acceptPos = true;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(Ruler, ConstructionValues)
{
    EXPECT_EQ(ruler.MinPos(), 0);
    EXPECT_EQ(ruler.MaxPos(), 9000);
    EXPECT_EQ(ruler.StartView(), 0);
    EXPECT_EQ(ruler.EndView(), 9000);
    EXPECT_EQ(ruler.SelectPos(), 0);
    EXPECT_EQ(ruler.MoveCursorPos(), -1);
    EXPECT_EQ(ruler.CriticalPos(), -1);
    EXPECT_EQ(ruler.MinCursorPos(), -1);
    EXPECT_EQ(ruler.MaxCursorPos(), -1);
    EXPECT_EQ(ruler.ThumbType(), ttCenter);
    EXPECT_EQ(ruler.Style(), sRect3D);
    EXPECT_EQ(ruler.CursorStyle(), 1);
    EXPECT_EQ(ruler.ScaleType(), 1);
    EXPECT_EQ(ruler.DragMode(), -1);
    EXPECT_EQ(ruler.MinHeight(), 24);
    EXPECT_TRUE(ruler.ShowThumb() && ruler.MainScaleTicks() && ruler.ZoomByMouse && ruler.TabStop());
    EXPECT_EQ(ruler.SenderControl(), &ruler);
    EXPECT_EQ(ruler.SkinDataName(), "KZMScaleSlider3");
    EXPECT_FALSE(ruler.ControlStyle().Contains(csClickEvents));
    EXPECT_EQ(ruler.GetThumbWidth(), 8);
    // Asserted, so the lines below never dereference a null timer.
    ASSERT_NE(timer(), nullptr);
    EXPECT_FALSE(timer()->Enabled());
    EXPECT_EQ(timer()->Interval(), 150u);
}

TEST_F(Ruler, Conversions)
{
    struct Case {
        double start, end;
        int width;
        double pos;
        int pixel;
    };
    // At 9 units a pixel, 4500 gives 500; 9e15 and -9e15 saturate at INT_MAX and INT_MIN; a width
    // of 0 maps every position to 0.
    const Case toPixel[] = {
        {0, 9000, 1000, 4500, 500},      {0, 9000, 1000, 4.5, 0},   {0, 9000, 1000, 9, 1},
        {0, 9000, 1000, 13.5, 1},        {0, 9000, 1000, -90, -10}, {1000, 3000, 1000, 1001, 1}, // 0.5 away from zero
        {1000, 3000, 1000, 999, -1},     {0, 9000, 0, 4500, 0},     {0, 9000, 1000, 9e15, INT_MAX},
        {0, 9000, 1000, -9e15, INT_MIN},
    };
    for (const Case& c : toPixel) {
        ruler.SetWidth(c.width);
        view(c.start, c.end);
        EXPECT_EQ(ruler.PosToPixel(c.pos, false), c.pixel) << c.pos << " in " << c.start << ".." << c.end;
    }
    ruler.SetWidth(1000);
    view(0, 9000);
    // With clamping on, -90 is held at pixel 0 and 10000 at the width, 1000.
    EXPECT_EQ(ruler.PosToPixel(-90, true), 0);
    EXPECT_EQ(ruler.PosToPixel(10000, true), 1000);
    // 100 pixels times 9 units is 900; clamping on turns -10 into 0 and 2000 into 9000.
    EXPECT_EQ(ruler.PixelToPos(100, false), 900);
    EXPECT_EQ(ruler.PixelToPos(-10, false), -90);
    EXPECT_EQ(ruler.PixelToPos(-10, true), 0);
    EXPECT_EQ(ruler.PixelToPos(2000, true), 9000);
    EXPECT_EQ(ruler.dPixelTodPos(10), 90);
    struct Length {
        double length;
        int pixels;
    };
    // 94.5 units (10.5 pixels) gives 10 while 94.6 gives 11, negative lengths mirror this, and
    // 1e300 saturates at INT_MAX.
    const Length lengths[] = {{90, 10}, {94.5, 10}, {94.6, 11}, {-94.5, -10}, {-94.6, -11}, {4.5, 0}, {1e300, INT_MAX}};
    for (const Length& l : lengths)
        EXPECT_EQ(ruler.dPosTodPixel(l.length), l.pixels) << l.length;
    // With no width both directions pass the value through unchanged, even with clamping asked
    // for.
    ruler.SetWidth(0);
    EXPECT_EQ(ruler.PixelToPos(7, true), 7);
    EXPECT_EQ(ruler.dPixelTodPos(7), 7);
}

TEST_F(Ruler, ViewShorterThanOneUnitStillMapsPixels)
{
    ruler.SetMaxPos(0.5); // the view becomes 0..0.5
    EXPECT_EQ(ruler.EndView(), 0.5);
    EXPECT_EQ(ruler.PosToPixel(0, false), 0);
    // A view 0.5 units long over 1000 pixels is 2000 pixels a unit, so position 1 is pixel 2000
    // and a length of 0.25 is 500 pixels.
    EXPECT_EQ(ruler.PosToPixel(1, false), 2000);
    EXPECT_EQ(ruler.dPosTodPixel(0.25), 500);
}

// For widths 0 and 1: a clamped pixel stays within 0..width, conversions and the view after a zoom
// drag stay finite, and the ruler can still be painted.
TEST_F(Ruler, RulerZeroOrOnePixelWide)
{
    for (int width : {0, 1}) {
        ruler.SetWidth(width);
        EXPECT_GE(ruler.PosToPixel(4500, true), 0);
        EXPECT_LE(ruler.PosToPixel(4500, true), width);
        EXPECT_TRUE(std::isfinite(ruler.PixelToPos(1, false)));
        drag(0, 30); // a zoom drag from x = 0
        EXPECT_TRUE(std::isfinite(ruler.StartView()) && std::isfinite(ruler.EndView()));
        TBitmap picture;
        ruler.PaintToBitmap(&picture);
    }
}

TEST_F(Ruler, SetViewRange)
{
    struct Case {
        double s, e, start, end;
    };
    // Reversed ends are swapped; 0..0 widens to one unit by moving the start down; ends outside
    // 0..9000 are cut to it; 9500..9800 lies past MaxPos and becomes its last unit; 100..100.5
    // widens to one unit, again downward.
    const Case cases[] = {
        {5000, 3000, 3000, 5000}, {0, 0, -1, 0},          {-100, 20000, 0, 9000},
        {9500, 9800, 8999, 9000}, {-kInf, kInf, 0, 9000}, {100, 100.5, 99.5, 100.5},
    };
    for (const Case& c : cases) {
        view(c.s, c.e);
        EXPECT_EQ(viewNow(), std::make_pair(c.start, c.end)) << c.s << ".." << c.e;
    }
    view(1000, 2000);
    // A start that is no number leaves the whole previous view in place.
    view(std::nan(""), 3000);
    EXPECT_EQ(viewNow(), std::make_pair(1000.0, 2000.0));
}

TEST_F(Ruler, ViewChangesAreReported)
{
    logEvents();
    attachParent();
    view(1000, 2000);
    view(3000, 4000); // the same length: a scroll
    // The first change alters the length (9000 to 1000), so area reports 1; the second keeps 1000,
    // so it reports 0.
    EXPECT_EQ(log, (Lines{"area 1", "view", "area 0", "view"}));
    log.clear();
    ruler.SetStartView(3000.4); // the same ceiling... of 3000? no: ceil 3001
    // 3000.9 lands on the same start as 3000.4, so this second call reports nothing.
    ruler.SetStartView(3000.9);
    EXPECT_EQ(log, (Lines{"area 1", "view"}));
    log.clear();
    view(8000, 9000);
    log.clear();
    ruler.Scrolling(100); // at MaxPos: unchanged, still reported
    EXPECT_EQ(viewNow(), std::make_pair(8000.0, 9000.0));
    EXPECT_EQ(log, (Lines{"area 0", "view"}));
    // 8000 - 8500 is cut at MinPos 0 and the length of 1000 is kept, giving 0..1000.
    ruler.Scrolling(-8500);
    EXPECT_EQ(viewNow(), std::make_pair(0.0, 1000.0));
}

TEST_F(Ruler, RangeSetters)
{
    view(1000, 5000);
    // Raising MinPos to 2000 drags the view's start up with it; the end stays at 5000.
    ruler.SetMinPos(2000);
    EXPECT_EQ(viewNow(), std::make_pair(2000.0, 5000.0));
    ruler.SetMinPos(6000); // EndView below MinPos: the view ends at MaxPos
    EXPECT_EQ(viewNow(), std::make_pair(6000.0, 9000.0));
    ruler.SetMinPos(0);
    ruler.SetMaxPos(7000);
    EXPECT_EQ(ruler.EndView(), 7000);
    // A negative, NaN or infinite MaxPos leaves MaxPos at 0; each pass puts 9000 back before the
    // next one.
    for (double bad : {-5.0, std::nan(""), kInf}) {
        ruler.SetMaxPos(bad);
        EXPECT_EQ(ruler.MaxPos(), 0) << bad;
        ruler.SetMaxPos(9000);
    }
    // A negative MinPos is held at 0.
    ruler.SetMinPos(-3);
    EXPECT_EQ(ruler.MinPos(), 0);
    // MinPos above MaxPos is the caller's to avoid; the ruler stays defined.
    ruler.SetMinPos(9500);
    view(100, 200);
    EXPECT_TRUE(std::isfinite(ruler.StartView()) && std::isfinite(ruler.EndView()));
    EXPECT_GE(ruler.EndView() - ruler.StartView(), 1);
}

TEST_F(Ruler, Zoom)
{
    ruler.SetSelectPos(50);
    view(49, 52);
    // From 49..52 around the cursor at 50 the view shrinks to 50..51; it gets no shorter than one
    // unit.
    ruler.ZoomIn();
    EXPECT_EQ(viewNow(), std::make_pair(50.0, 51.0));
    view(1000, 3000);
    // 1000..3000 doubles around its centre 2000, which gives 0..4000.
    ruler.ZoomOut();
    EXPECT_EQ(viewNow(), std::make_pair(0.0, 4000.0));
    ruler.SetSelectPos(2000);
    // Zooming in around the cursor at 2000 halves 4000 to 2000, which gives 1000..3000.
    ruler.ZoomIn();
    EXPECT_EQ(viewNow(), std::make_pair(1000.0, 3000.0));
    ruler.ZoomFull();
    EXPECT_EQ(viewNow(), std::make_pair(0.0, 9000.0));
    // On a view that already covers the full range, Zoomed(7) leaves it as it is.
    ruler.Zoomed(7);
    EXPECT_EQ(viewNow(), std::make_pair(0.0, 9000.0));
}

TEST_F(Ruler, SelectPosRules)
{
    struct Case {
        double before, maxCursor, minCursor, set, after;
    };
    // Past MaxPos, negative, NaN and infinite targets are refused; 10.2 to 10.7 is ignored while
    // 10 to 10.4 is taken; a MaxCursorPos of 500 clamps 700 down to 500; with limits of 50 and
    // 100, 70 becomes 100, so the lower limit wins.
    const Case cases[] = {
        {0, -1, -1, 9000.5, 0},       {0, -1, -1, -1, 0},     {10.2, -1, -1, 10.7, 10.2},
        {10, -1, -1, 10.4, 10.4},     {0, 500, -1, 700, 500}, {0, 50, 100, 70, 100},
        {0, -1, -1, std::nan(""), 0}, {0, -1, -1, kInf, 0},   {0, 0, -1, 300, 0}, // a limit of 0 holds in SetSelectPos
    };
    for (const Case& c : cases) {
        TKZMScaleSlider3 r(nullptr);
        r.SetSelectPos(c.before);
        r.SetMaxCursorPos(c.maxCursor);
        r.SetMinCursorPos(c.minCursor);
        r.SetSelectPos(c.set);
        EXPECT_EQ(r.SelectPos(), c.after) << c.set;
    }
    // Limits move the cursor only above 0.
    ruler.SetSelectPos(800);
    // Setting a limit moves a cursor that is already past it: 800 is pulled down to 600, then
    // pushed up to 700.
    ruler.SetMaxCursorPos(600);
    EXPECT_EQ(ruler.SelectPos(), 600);
    ruler.SetMinCursorPos(700);
    EXPECT_EQ(ruler.SelectPos(), 700);
}

TEST_F(Ruler, CodeDoesNotSnapNorAsk)
{
    logEvents();
    attachParent();
    // A position set from code keeps 1234: it is not snapped to 1200, OnPosChanging is not offered
    // it and OnPosChange does not fire; only the full-line request appears.
    ruler.SetSelectPos(1234);
    EXPECT_EQ(ruler.SelectPos(), 1234);
    EXPECT_EQ(log, (Lines{"full line"}));
}

TEST_F(Ruler, AreaSetters)
{
    ruler.SetCriticalPos(500);
    // A small area of 600 is refused (it reads 0) while a CriticalPos of 500 is set, and taken
    // once CriticalPos is back to -1.
    ruler.SetSmallAreaSize(600);
    EXPECT_EQ(ruler.SmallAreaSize(), 0);
    ruler.SetCriticalPos(-1);
    ruler.SetSmallAreaSize(600);
    EXPECT_EQ(ruler.SmallAreaSize(), 600);
    // A NaN big area and a negative scale type both end up as 0.
    ruler.SetBigAreaSize(std::nan(""));
    EXPECT_EQ(ruler.BigAreaSize(), 0);
    ruler.SetScaleType(-4);
    EXPECT_EQ(ruler.ScaleType(), 0);
}

TEST_F(Ruler, LookSettersAskTheTimeline)
{
    attachParent();
    ruler.SetCursorStyle(3);
    ruler.SetCursorStyle(3);
    ruler.SetEnabled(false);
    ruler.SetEnabled(false);
    TFont font;
    font.SetHeight(-30);
    ruler.SetFont(&font);
    // These six calls give two command 5 entries and one relayout; the 30-pixel font then sets the
    // minimum height to 30.
    EXPECT_EQ(log, (Lines{"command 5", "command 5", "relayout"}));
    EXPECT_EQ(ruler.CalcMinHeight(), 30);
}

TEST_F(Ruler, ClickOnEmptyRulerMovesAndSnaps)
{
    logEvents();
    attachParent();
    log.clear();
    press(101);
    release(101); // 909, snapped to 900; not offered to OnPosChanging
    EXPECT_EQ(ruler.SelectPos(), 900);
    // A click logs a full-line request, then a change; no changing event comes first.
    EXPECT_EQ(log, (Lines{"full line", "change 900"}));
}

TEST_F(Ruler, ThumbDragKeepsItsGrabOffset)
{
    logEvents();
    ruler.SetSelectPos(4500); // pixel 500
    log.clear();
    // The thumb is at 500; the 3-pixel grab offset is kept, so the pointer at 603 puts the thumb
    // at 600.
    press(503);
    EXPECT_EQ(ruler.DragMode(), 1);
    moveTo(603); // thumb at 600: 5400
    moveTo(703);
    // 700 pixels times 9 units is 6300; the release fires change but no further changing event.
    release(703);
    EXPECT_EQ(ruler.SelectPos(), 6300);
    EXPECT_EQ(log, (Lines{"changing 5400", "changing 6300", "change 6300"}));
    EXPECT_EQ(ruler.DragMode(), -1);
}

TEST_F(Ruler, RefusedPositionAndNoChangeNoEvent)
{
    logEvents();
    ruler.SetSelectPos(4500);
    log.clear();
    acceptPos = false;
    // Both presses are at the cursor's own pixel, so the second press and release changes nothing
    // and fires nothing.
    press(500);
    moveTo(600);
    EXPECT_EQ(ruler.SelectPos(), 4500);
    release(500); // the release is not offered to OnPosChanging and is taken
    EXPECT_EQ(log, (Lines{"changing 5400"}));
    log.clear();
    press(500);
    release(500);
    EXPECT_TRUE(log.empty());
}

TEST_F(Ruler, HandlerAnswersNoNumber)
{
    ruler.SetSelectPos(4500);
    // A handler that writes NaN into the position leaves the cursor where it was.
    ruler.OnPosChanging = [](TObject*, double& pos, bool&) { pos = std::nan(""); };
    press(500);
    moveTo(600);
    EXPECT_EQ(ruler.SelectPos(), 4500);
    release(600);
}

TEST_F(Ruler, ZoomByMouse)
{
    ruler.SetSelectPos(500);
    view(0, 1000);
    drag(200, 400);
    // The drag from 200 to 400 leaves a view of 250..750, centred on the cursor at 500.
    EXPECT_EQ(viewNow(), std::make_pair(250.0, 750.0));
    EXPECT_EQ(ruler.SelectPos(), 500); // a zoom release leaves the cursor

    // A drag from x = 0 zooms from an anchor of 1, never into a view that is no number.
    view(0, 1000);
    press(0);
    moveTo(10);
    moveTo(20);
    release(20);
    EXPECT_TRUE(std::isfinite(ruler.StartView()) && std::isfinite(ruler.EndView()));
    EXPECT_GE(ruler.EndView() - ruler.StartView(), 1);

    ruler.ZoomByMouse = false;
    view(0, 1000);
    // With zoom off, the same drag moves the cursor to the release point: pixel 400 at 1 unit a
    // pixel.
    drag(200, 400);
    EXPECT_EQ(viewNow(), std::make_pair(0.0, 1000.0));
    EXPECT_EQ(ruler.SelectPos(), 400);
}

TEST_F(Ruler, MarkerDragAndFixedMarkerClick)
{
    logEvents();
    ruler.Markers.AddMarker(2700);               // pixel 300
    ruler.Markers.AddMarker(6300)->Fixed = true; // pixel 700
    log.clear();
    // 2700 / 9 = 300 pixels: a press 2 pixels off the marker still catches it, and drag mode
    // becomes 2.
    press(302);
    EXPECT_EQ(ruler.DragMode(), 2);
    release(302); // a press without a move
    EXPECT_TRUE(log.empty());

    press(302);
    moveTo(352);
    moveTo(402);
    release(402);
    EXPECT_EQ(ruler.Markers.GetMarker(0)->Value(), 3600);
    // Each 50-pixel step is 450 units: 2700 + 450 = 3150, then 3600; the release fires change, not
    // changing.
    EXPECT_EQ(log, (Lines{"marker changing 0 3150", "marker changing 0 3600", "marker change 0"}));

    log.clear();
    press(700);
    // A fixed marker gives drag mode 4, and releasing on it sets the cursor to the marker's value,
    // 6300.
    EXPECT_EQ(ruler.DragMode(), 4);
    release(700);
    EXPECT_EQ(ruler.SelectPos(), 6300);

    press(700);
    moveTo(760); // off the marker: the release takes the pointer's position
    release(760);
    // 760 pixels times 9 units is 6840.
    EXPECT_EQ(ruler.SelectPos(), 6840);
}

TEST_F(Ruler, MarkerHandlerDeletesTheMarker)
{
    ruler.Markers.AddMarker(2700);
    // The handler deletes the marker in the middle of the drag; the drag still ends and the count
    // stays 0.
    ruler.OnMarkerPosChanging = [this](TObject*, int i, double&) { ruler.Markers.DeleteMarker(i); };
    press(300);
    moveTo(350);
    release(350);
    EXPECT_EQ(ruler.Markers.Count(), 0);
}

TEST_F(Ruler, HitTestPlain)
{
    ruler.SetSelectPos(4500);
    ruler.Markers.AddMarker(2700);
    ruler.Markers.AddMarker(2718)->Fixed = true;
    ruler.Markers.AddMarker(6300)->SetVisible(false);
    struct Case {
        int x, code, marker;
    };
    // The thumb at 500 and 8 pixels wide takes 496..503; marker 0 at 300 takes 297..304; the fixed
    // marker sits at 2718 / 9 = 302, and where the two overlap marker 0 is reported, so only 305
    // reaches marker 1; the hidden marker at 700 is never hit.
    const Case cases[] = {{496, 1, -1}, {503, 1, -1}, {504, 0, -1}, {295, 0, -1}, {296, 0, -1},
                          {297, 2, 0},  {304, 2, 0},  {305, 4, 1},  {700, 0, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ruler.HitTest(c.x, 3), c.code) << c.x;
        EXPECT_EQ(ruler.HitMarker(), c.marker) << c.x;
    }
    // Hiding the thumb also removes it from hit testing.
    ruler.SetShowThumb(false);
    EXPECT_EQ(ruler.HitTest(500, 3), 0);
}

TEST_F(Ruler, EdgeTimerScrollsAndCursorFollows)
{
    view(3000, 4000); // 1 unit a pixel: a = 40
    ruler.SetSelectPos(3100);
    // A press on the thumb, then a move past the left edge, starts the edge timer.
    press(100);
    moveTo(-10);
    ASSERT_TRUE(timer()->Enabled());
    tick(-10); // 3 x a to the left
    EXPECT_EQ(viewNow(), std::make_pair(2880.0, 3880.0));
    // The view moved 120 to the left and the dragged cursor follows to the new start, 2880; the
    // update bracket is closed again after the tick.
    EXPECT_EQ(ruler.SelectPos(), 2880);
    EXPECT_EQ(ruler.UpdateCount(), 0);
    // Back inside the ruler, the timer stops.
    moveTo(500);
    EXPECT_FALSE(timer()->Enabled());
    release(500);

    press(500);
    moveTo(1005);
    ASSERT_TRUE(timer()->Enabled());
    tick(1005); // one step of 3 pixels
    EXPECT_EQ(viewNow(), std::make_pair(2920.0, 3920.0));
    // The view moved 40 to the right, and the cursor sits at the new end, 3920.
    EXPECT_EQ(ruler.SelectPos(), 3920);
    release(1005); // the timer was running: the release leaves the cursor
    EXPECT_EQ(ruler.SelectPos(), 3920);
    EXPECT_FALSE(timer()->Enabled());
}

TEST_F(Ruler, ThumbPressNearTheEdgeScrollsNothingWhileInside)
{
    view(3000, 4000);
    // The cursor is at pixel 4, so a press at 5 grabs the thumb near the edge; that starts the
    // timer, but a tick with the pointer still inside scrolls nothing.
    ruler.SetSelectPos(3004);
    press(5);
    ASSERT_TRUE(timer()->Enabled());
    tick(5);
    EXPECT_EQ(viewNow(), std::make_pair(3000.0, 4000.0));
    release(5);
}

TEST_F(Ruler, DragPastTheStartAtMinPosIgnoresPositionsBelow)
{
    ruler.SetSelectPos(90); // pixel 10
    press(10);
    // The thumb at pixel 10 follows to pixel 5, that is 45 units.
    moveTo(5);
    // The view already starts at MinPos, so going past the left edge starts no timer and the
    // cursor stays at 45, through the release as well.
    moveTo(-20);
    EXPECT_FALSE(timer()->Enabled());
    EXPECT_EQ(ruler.SelectPos(), 45);
    release(-20);
    EXPECT_EQ(ruler.SelectPos(), 45);
}

TEST_F(Ruler, MovingCursorPagesTheView)
{
    attachParent();
    struct Case {
        double s, e, x, start, end;
    };
    // A cursor past the view pages forward by one view length (1200 gives 1000..2000); at MaxPos
    // the page is cut short (8500..9000); past MaxPos with the view already at the end nothing
    // moves; inside the view nothing moves; MoveCursorPos keeps the given value in each case, 9500
    // included.
    const Case cases[] = {
        {0, 1000, 1200, 1000, 2000},
        {7500, 8500, 8600, 8500, 9000},
        {8000, 9000, 9500, 8000, 9000},
        {0, 1000, 500, 0, 1000},
    };
    for (const Case& c : cases) {
        view(c.s, c.e);
        ruler.DrawMoveCursor(c.x);
        EXPECT_EQ(viewNow(), std::make_pair(c.start, c.end)) << c.x;
        EXPECT_EQ(ruler.MoveCursorPos(), c.x);
    }
    log.clear();
    ruler.BeginMoveCursor();
    ruler.DrawMoveCursor(300);
    // NaN sends no command and leaves the move cursor at 300; Begin, draw and End send 2, 6 and 3.
    ruler.DrawMoveCursor(std::nan(""));
    ruler.EndMoveCursor();
    EXPECT_EQ(log, (Lines{"command 2", "command 6", "command 3"}));
    EXPECT_EQ(ruler.MoveCursorPos(), 300);
}

TEST_F(Ruler, UpdateBracket)
{
    attachParent();
    ruler.BeginUpdate(); // the snapshot is painted now
    log.clear();
    // A nested BeginUpdate logs command 0, and each EndUpdate that still has a count logs command
    // 1.
    ruler.BeginUpdate();
    ruler.EndUpdate();
    EXPECT_EQ(ruler.UpdateCount(), 1);
    ruler.EndUpdate();
    // This third EndUpdate finds the count at 0 and sends nothing.
    ruler.EndUpdate(); // below 1: nothing
    EXPECT_EQ(ruler.UpdateCount(), 0);
    EXPECT_EQ(log, (Lines{"command 0", "command 1", "command 1"}));
}

TEST_F(Ruler, DoubleClickAndClickCarrySenderControl)
{
    TKZMScaleSlider3 owner(nullptr);
    ruler.SetSenderControl(&owner);
    std::vector<TObject*> senders;
    ruler.OnDblClick = [&](TObject* s) { senders.push_back(s); };
    // The double-click reaches OnDblClick with the sender control, not the ruler, as sender.
    ruler.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 10));
    EXPECT_EQ(senders, std::vector<TObject*>{&owner});
    EXPECT_EQ(ruler.DragMode(), -1); // no press
    ruler.SetEnabled(false);
    // A disabled ruler ignores the double-click.
    ruler.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 10));
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(Ruler, SenderControlFreedFallsBackToTheRuler)
{
    auto* owner = new TKZMScaleSlider3(nullptr);
    ruler.SetSenderControl(owner);
    // Once the sender control is freed, SenderControl falls back to the ruler.
    delete owner;
    EXPECT_EQ(ruler.SenderControl(), &ruler);
}

TEST_F(Ruler, MarkerChangesAskForFullLines)
{
    attachParent();
    TKZMMarker3* m = ruler.Markers.AddMarker(100);
    m->SetValue(200);
    m->SetFullDraw(true);
    m->SetValue(300);
    ruler.Markers.Clear();
    // Adding the marker, two value changes, the full-draw switch and Clear give three full-line
    // requests in all.
    EXPECT_EQ(log, (Lines{"full line", "full line", "full line"}));
}

TEST_F(Ruler, TenThousandMarkers)
{
    // 10000 markers 0.9 units apart are a tenth of a pixel apart and cover pixels 0 to 999.
    for (int i = 0; i < 10000; ++i)
        ruler.Markers.AddMarker(i * 0.9);
    EXPECT_EQ(ruler.HitTest(999, 3), 2);
    TBitmap picture;
    ruler.PaintToBitmap(&picture);
    // The painted bitmap takes the ruler's width.
    EXPECT_EQ(picture.Width(), 1000);
}

TEST_F(Ruler, MarkerHintsOnlyWhenEnabled)
{
    ruler.SetHint("ruler");
    TKZMMarker3* m = ruler.Markers.AddMarker(2700); // pixel 300
    m->Hint = "cue one";
    ruler.Markers.AddMarker(5400); // pixel 600, no hint
    // With marker hints off, hovering a marker keeps the ruler's hint and starts no timer.
    moveTo(300);
    EXPECT_EQ(ruler.Hint(), "ruler");
    EXPECT_FALSE(timer()->Enabled());

    moveTo(100);
    ruler.Markers.HintsEnabled = true;
    moveTo(301);
    EXPECT_EQ(ruler.Hint(), "cue one");
    ASSERT_TRUE(timer()->Enabled());
    // A marker with hint text swaps in its text and starts the timer with the application's hint
    // pause as interval.
    EXPECT_EQ(timer()->Interval(), unsigned(Application->HintPause));
    moveTo(302); // still the same marker: the pending hint keeps its time
    EXPECT_TRUE(timer()->Enabled());
    moveTo(600); // a marker without a hint
    // Over a marker with no hint text, the ruler's own hint is back and the pending hint is
    // stopped.
    EXPECT_EQ(ruler.Hint(), "ruler");
    EXPECT_FALSE(timer()->Enabled());
    moveTo(300);
    // Setting the shown marker text as the hint does not replace the ruler's own hint, which comes
    // back once the pointer leaves the marker.
    ruler.SetHint("cue one");
    moveTo(100);
    EXPECT_EQ(ruler.Hint(), "ruler");
}

TEST_F(Ruler, LeavingTheRulerWithdrawsAPendingHint)
{
    ruler.Markers.HintsEnabled = true;
    ruler.Markers.AddMarker(2700)->Hint = "cue";
    moveTo(300);
    ASSERT_TRUE(timer()->Enabled());
    // Leaving the ruler stops the pending hint.
    ruler.Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(timer()->Enabled());
}

TEST_F(Ruler, PressStopsAPendingHintAndAClickStillMoves)
{
    ruler.Markers.HintsEnabled = true;
    ruler.Markers.AddMarker(2700)->Hint = "cue";
    moveTo(300);
    ASSERT_TRUE(timer()->Enabled());
    ruler.ZoomByMouse = false;
    ruler.Markers.GetMarker(0)->Fixed = true;
    press(300); // without ZoomByMouse a fixed marker is empty ruler
    EXPECT_FALSE(timer()->Enabled());
    release(300);
    // The press stopped the hint timer; the release moved the cursor to pixel 300, that is 2700.
    EXPECT_EQ(ruler.SelectPos(), 2700);
}

TEST_F(Ruler, CursorsFollowThePointer)
{
    ruler.SetSelectPos(4500);
    ruler.Markers.AddMarker(2700);
    ruler.Markers.AddMarker(6300)->Fixed = true;
    struct Case {
        int x;
        TCursor cursor;
    };
    // A fixed marker shows crHandPoint, empty ruler shows crDefault, and the thumb and a movable
    // marker share cursor 15.
    const Case cases[] = {{500, 15}, {300, 15}, {700, crHandPoint}, {100, crDefault}};
    for (const Case& c : cases) {
        moveTo(c.x);
        EXPECT_EQ(ruler.Cursor(), c.cursor) << c.x;
    }
    press(500);
    // A press on the thumb sets cursor 26, and the release puts crDefault back.
    EXPECT_EQ(ruler.Cursor(), 26);
    release(500);
    EXPECT_EQ(ruler.Cursor(), crDefault);
    press(100);
    moveTo(200);
    // A press on empty ruler followed by a move, a zoom drag here, sets cursor 31.
    EXPECT_EQ(ruler.Cursor(), 31);
    release(200);
}
