/*
 * Drives trim bars through their setters, hit testing, and mouse, wheel and Qt events. It checks
 * values, the mapping between values and pixels, and the order in which the bar reports events.
 * Most tests start from plainBar, whose track of 7..167 at 6.25 values a pixel lets each expected
 * value be worked by hand; zoomBar adds a view band below the full band. EventLog hooks each event
 * and turns every call into a line of text, so one vector comparison checks which events fired and
 * in what order. Gestures go through Perform with window messages, and one test sends real Qt
 * events instead.
 */
#include "app/preview/MultyTrim.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWheelEvent>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// A plain bar of 174 x 20 pixels over 0..1000: its thumb is 10 pixels wide, so the track
// runs from pixel 7 to 167 (160 pixels, 6.25 values a pixel) on rows 5 to 15.
void plainBar(TKZMMultyTrim& bar, int width = 174, int height = 20)
{
    bar.SetBounds(0, 0, width, height);
    bar.SetMaxValue(1000);
}

// In zoom mode (60 pixels high) the full band takes rows 0..20 and the view band rows
// 40..60; the view is 250..750.
void zoomBar(TKZMMultyTrim& bar)
{
    plainBar(bar, 174, 60);
    bar.SetShowZoom(true);
    // The view 250..750 maps to full-band pixels 7 + 40 = 47 and 7 + 120 = 127, which are the ends
    // of the zoom area.
    bar.SetView(250, 750);
}

using TrimPositions = std::array<int, 4>;

TrimPositions trimPositions(const TKZMMTSelection& s) { return {s.SPos(), s.EPos(), s.FIN(), s.FOUT()}; }

// Joins the numbers with single spaces and no trailing space; an empty list gives an empty string.
std::string text(const std::vector<int>& values)
{
    std::string out;
    for (int v : values)
        out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

// Records every event of the bar as a line of text.
struct EventLog {
    explicit EventLog(TKZMMultyTrim& bar)
    {
        // Logs the value as read during the callback, so each line shows what the bar already
        // holds.
        bar.OnChange = [this, &bar](TObject*) { lines.push_back("change " + std::to_string(bar.Value())); };
        bar.OnLastChange = [this](TObject*) { lines.push_back("last change"); };
        bar.OnStartDragButton = [this](TObject*) { lines.push_back("start drag"); };
        bar.OnEndChangingValue = [this](TObject*) { lines.push_back("end changing"); };
        bar.OnChangingSelection = [this](TObject*, int index, TKZMTLSelChanging type, int s, int e, int fi, int fo,
                                         bool& accept) {
            lines.push_back("changing " + text({index, type, s, e, fi, fo}));
            // Whatever this flag says is returned to the bar, so a test can refuse every selection
            // step.
            accept = acceptSelection;
        };
        bar.OnChangeSelection = [this](TObject*, int index) {
            lines.push_back("change selection " + std::to_string(index));
        };
        bar.OnSelectMarker = [this](TObject*, int index) { lines.push_back("select marker " + std::to_string(index)); };
        bar.OnChangingMarker = [this](TObject*, int index, int& value) {
            lines.push_back("changing marker " + text({index, value}));
            // When set, the handler replaces the proposed marker value with its own.
            if (markerOverride)
                value = *markerOverride;
        };
        bar.OnChangeMarker = [this](TObject*, int index) { lines.push_back("change marker " + std::to_string(index)); };
    }
    std::vector<std::string> lines;
    bool acceptSelection = true;
    std::optional<int> markerOverride;
};

// MK_LBUTTON travels in wParam, and MAKELPARAM packs x in the low word and y in the high word. The
// default row 10 is the plain track's middle.
void press(TKZMMultyTrim& bar, int x, int y = 10) { bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
void moveTo(TKZMMultyTrim& bar, int x, int y = 10) { bar.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
void release(TKZMMultyTrim& bar, int x, int y = 10) { bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
// A drag is a single move between press and release, so the bar sees exactly one step.
void dragFromTo(TKZMMultyTrim& bar, int from, int to, int y = 10)
{
    press(bar, from, y);
    moveTo(bar, to, y);
    release(bar, to, y);
}
void click(TKZMMultyTrim& bar, int x, int y = 10)
{
    press(bar, x, y);
    release(bar, x, y);
}

} // namespace

TEST(TrimBar, ConstructedValuesAreTheDefaults)
{
    TKZMMultyTrim bar(nullptr);
    EXPECT_EQ(bar.MinValue(), 0);
    // By default the range is 0..9000, and the view covers all of it.
    EXPECT_EQ(bar.MaxValue(), 9000);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.StartView(), 0);
    EXPECT_EQ(bar.EndView(), 9000);
    EXPECT_FALSE(bar.Logariphmic());
    EXPECT_EQ(bar.Power(), 4);
    EXPECT_EQ(bar.ThumbType(), ttCenter);
    EXPECT_EQ(bar.SizeSelectBar(), 10u);
    EXPECT_FALSE(bar.UseFade());
    EXPECT_TRUE(bar.ShowThumb());
    EXPECT_FALSE(bar.ShowBoundaryThumb());
    EXPECT_FALSE(bar.ShowZoom());
    EXPECT_FALSE(bar.MoveThumbIfMoveSelection);
    EXPECT_FALSE(bar.MoveThumbIfMoveMarker);
    EXPECT_TRUE(bar.JumpWhenClick);
    EXPECT_TRUE(bar.MouseSupport);
    EXPECT_TRUE(bar.MoveZoomAreaByMouse);
    EXPECT_TRUE(bar.MoveMarkerByMouse);
    EXPECT_FALSE(bar.CanFocused());
    EXPECT_TRUE(bar.CheckSelectionLength);
    EXPECT_EQ(bar.SkinDataName(), "KZMMultyTrim");
    EXPECT_EQ(bar.SelectedMarker(), -1);
}

TEST(TrimBar, RangeWritersKeepTheThumbAndTheViewInside)
{
    TKZMMultyTrim bar(nullptr);
    plainBar(bar);
    int changes = 0;
    bar.OnChange = [&](TObject*) { ++changes; };
    // 1500 is clamped to 1000. Writing 1000 again is then no change, so OnChange has fired only
    // once.
    bar.SetValue(1500);
    EXPECT_EQ(bar.Value(), 1000);
    bar.SetValue(1000);
    EXPECT_EQ(changes, 1);
    // Lowering the maximum pulls the value down with it, and raising the minimum to 100 catches
    // the -5 written next.
    bar.SetMaxValue(600);
    EXPECT_EQ(bar.Value(), 600);
    bar.SetMinValue(100);
    bar.SetValue(-5);
    EXPECT_EQ(bar.Value(), 100);
    bar.SetView(900, -40); // each end kept inside, then put in order
    EXPECT_EQ(bar.StartView(), 100);
    EXPECT_EQ(bar.EndView(), 600);
    // A reversed range: the minimum wins.
    bar.SetMinValue(800);
    bar.SetValue(300);
    EXPECT_EQ(bar.Value(), 800);
}

TEST(TrimBar, ValueToPixel)
{
    struct Case {
        const char* name;
        std::function<void(TKZMMultyTrim&)> setup;
        int value;
        TKZMMTBand band;
        bool clamp;
        bool absolute;
        int pixel;
    };
    const auto none = [](TKZMMultyTrim&) {};
    // Writes the maximum before the minimum, so range(1000, 500) leaves the minimum above the
    // maximum instead of having the second write clamp it.
    const auto range = [](int lo, int hi) {
        return [lo, hi](TKZMMultyTrim& bar) {
            bar.SetMaxValue(hi);
            bar.SetMinValue(lo);
        };
    };
    const auto logarithmic = [](TKZMMultyTrim& bar) { bar.SetLogariphmic(true); };
    // On the plain track, 500 maps to 7 + 500 / 6.25 = 87, and an unclamped 1500 maps to 7 + 240 =
    // 247. When absolute is false, the length 80 comes back without the track start. Over 0..320
    // there are two values a pixel, so 1 gives 0.5 → 7 and 3 gives 1.5 → 8. The value -3 gives
    // -1.5 → 6, so an exact half is cut toward zero. Over 0..3200, 11 gives 0.55 and rounds up to
    // 8.
    const Case cases[] = {
        {"start", none, 0, mtbFull, true, true, 7},
        {"middle", none, 500, mtbFull, true, true, 87},
        {"end", none, 1000, mtbFull, true, true, 167},
        {"beyond, clamped", none, 1500, mtbFull, true, true, 167},
        {"beyond, unclamped", none, 1500, mtbFull, false, true, 247},
        {"below, clamped", none, -100, mtbFull, true, true, 7},
        {"a length", none, 500, mtbFull, true, false, 80},
        // 0..320 puts two values on a pixel: exactly one half stays truncated.
        {"half pixel rounds down", range(0, 320), 1, mtbFull, true, true, 7},
        {"one and a half", range(0, 320), 3, mtbFull, true, true, 8},
        {"just over a half", range(0, 3200), 11, mtbFull, true, true, 8},
        {"minus one and a half", range(0, 320), -3, mtbFull, false, true, 6},
        // (1 - 0.5^4) x 160 = 150
        {"logarithmic middle", logarithmic, 500, mtbFull, true, true, 157},
        {"logarithmic from 0", logarithmic, 0, mtbFull, true, true, 7},
        {"logarithmic end", logarithmic, 1000, mtbFull, true, true, 167},
        {"maximum 0", range(0, 0), 0, mtbFull, true, true, 0},
        {"maximum 0 below it", range(-100, 0), -50, mtbFull, true, true, 0},
        {"range without extent", range(500, 500), 500, mtbFull, true, true, 0},
        {"reversed range", range(1000, 500), 700, mtbFull, true, true, 7},
        {"logarithmic range without extent",
         [](auto& bar) {
             bar.SetLogariphmic(true);
             bar.SetMaxValue(0);
         },
         0, mtbFull, true, true, 0},
        {"power 0",
         [](auto& bar) {
             bar.SetLogariphmic(true);
             bar.SetPower(0);
         },
         500, mtbFull, true, true, 7},
        {"view band", [](auto& bar) { bar.SetView(250, 750); }, 500, mtbView, true, true, 87},
        {"view of one value is the full range", [](auto& bar) { bar.SetView(300, 300); }, 500, mtbView, true, true, 87},
    };
    // Every case builds a fresh bar, so settings from one case never reach the next.
    for (const Case& c : cases) {
        TKZMMultyTrim bar(nullptr);
        plainBar(bar);
        c.setup(bar);
        EXPECT_EQ(bar.ValueToPixel(c.value, c.band, c.clamp, c.absolute), c.pixel) << c.name;
    }
}

TEST(TrimBar, PixelToValue)
{
    struct Case {
        const char* name;
        std::function<void(TKZMMultyTrim&)> setup;
        int x, y;
        int value;
    };
    const auto none = [](TKZMMultyTrim&) {};
    const auto logarithmic = [](TKZMMultyTrim& bar) { bar.SetLogariphmic(true); };
    // The row chooses the band: 10 reads the full band and 50 the view band. Pixel 8 gives 6.25,
    // reported as 6. Pixel 0 gives -43.75, reported as -44. On the view band, 87 gives 250 + 80 ×
    // 3.125 = 500, and on the full band 47 gives 40 × 6.25 = 250. The logarithmic cases return to
    // the values ValueToPixel mapped them from.
    const Case cases[] = {
        {"track start", none, 7, 10, 0},
        {"middle", none, 87, 10, 500},
        {"track end", none, 167, 10, 1000},
        {"6.25 rounds down", none, 8, 10, 6},
        {"left of the track", none, 0, 10, -44},
        {"logarithmic back to the middle", logarithmic, 157, 10, 500},
        {"logarithmic start", logarithmic, 7, 10, 0},
        {"logarithmic beyond the track", logarithmic, 200, 10, 1000},
        {"logarithmic before the track", logarithmic, 0, 10, 0},
        {"maximum equal to minimum", [](auto& bar) { bar.SetMaxValue(0); }, 87, 10, 0},
        // A bar no wider than its thumb answers the middle of the range.
        {"thumb as wide as the bar", [](auto& bar) { bar.SetBounds(0, 0, 10, 20); }, 5, 10, 500},
        // A track without width (thumb 10, bar 14) has only its start.
        {"track without width", [](auto& bar) { bar.SetBounds(0, 0, 14, 20); }, 9, 10, 0},
        {"bar without width", [](auto& bar) { bar.SetBounds(0, 0, 0, 20); }, 30, 10, 23},
        {"view band below the middle", zoomBar, 87, 50, 500},
        {"view band start", zoomBar, 7, 50, 250},
        {"full band above the middle", zoomBar, 47, 10, 250},
    };
    for (const Case& c : cases) {
        TKZMMultyTrim bar(nullptr);
        plainBar(bar);
        c.setup(bar);
        EXPECT_EQ(bar.PixelToValue(c.x, c.y, true), c.value) << c.name;
    }
}

TEST(TrimBar, Layout)
{
    TKZMMultyTrim bar(nullptr);
    plainBar(bar);
    EXPECT_EQ(bar.ThumbWidth(), 10);
    EXPECT_EQ(bar.TrackRect(), TRect(7, 5, 167, 15));
    // The default thumb spans rows 2..18 around the track. A top thumb ends at row 10, the track's
    // middle.
    EXPECT_EQ(bar.ThumbTop(), 2);
    EXPECT_EQ(bar.ThumbBottom(), 18);
    bar.SetThumbType(ttTop);
    EXPECT_EQ(bar.ThumbBottom(), 10);

    zoomBar(bar);
    EXPECT_EQ(bar.ThumbWidth(), 10);
    EXPECT_EQ(bar.FullBand(), TRect(0, 0, 174, 20));
    EXPECT_EQ(bar.ViewBand(), TRect(0, 40, 174, 60));
    // The zoom area lies between the bands on rows 20..26 and spans the view's pixels 47..127.
    EXPECT_EQ(bar.ZoomArea(), TRect(47, 20, 127, 26));
}

TEST(TrimBar, HitTest)
{
    struct Case {
        const char* name;
        std::function<void(TKZMMultyTrim&)> setup;
        int x, y;
        int part;
        int index; // -1: not written
    };
    // Thumb at 500 (pixel 87), a selection 200..800 (pixels 39..135), a marker at 100
    // (pixel 23) and a fixed one at 950 (pixel 159).
    const auto fades = [](TKZMMultyTrim& bar) {
        bar.SetUseFade(true);
        bar.Selections.GetSelection(0)->SetPositions(200, 800, 300, 700); // fade points at 55 and 119
    };
    // The view band maps 250..750 at 3.125 values a pixel, so the range 300..700 has its edges at
    // 7 + 16 = 23 and 7 + 144 = 151.
    const auto zoom = [](TKZMMultyTrim& bar) {
        zoomBar(bar);
        bar.Selections.GetSelection(0)->SetRange(300, 700); // view band pixels 23 and 151
        bar.Markers.Clear();
    };
    // PartAt writes the selection or marker index into y when the part has one, and leaves y alone
    // otherwise, which is what index -1 means. The start edge at 39 hits from 38 to 49, and the
    // end edge at 135 from 130 to 136. The thumb at 87 hits up to 92. Parts on the view band come
    // back negated. The view's end is caught on row 15 but not on row 5.
    const Case cases[] = {
        {"thumb", {}, 87, 10, mtpThumb, -1},
        {"thumb edge", {}, 92, 10, mtpThumb, -1},
        {"beside the thumb", {}, 93, 10, mtpNone, -1},
        {"hidden thumb", [](auto& bar) { bar.SetShowThumb(false); }, 87, 10, mtpNone, -1},
        {"start edge", {}, 40, 10, mtpStart, 0},
        {"start edge, inner width", {}, 49, 10, mtpStart, 0},
        {"start edge, outer width", {}, 38, 10, mtpStart, 0},
        {"inside the selection", {}, 50, 10, mtpNone, -1},
        {"end edge", {}, 130, 10, mtpEnd, 0},
        {"end edge, outer width", {}, 136, 10, mtpEnd, 0},
        {"above the track", {}, 40, 3, mtpNone, -1},
        {"locked start", [](auto& bar) { bar.Selections.GetSelection(0)->LockSPos = true; }, 40, 10, mtpNone, -1},
        {"marker", {}, 23, 10, mtpMarker, 0},
        {"fixed marker", {}, 159, 10, mtpFixedMarker, 1},
        {"fade-in point", fades, 56, 10, mtpFadeIn, 0},
        {"fade-out point", fades, 118, 10, mtpFadeOut, 0},
        {"thumb on the view band", zoom, 87, 50, -mtpThumb, -1},
        {"start edge on the view band", zoom, 24, 50, -mtpStart, 0},
        {"start of the view", zoom, 47, 5, mtpViewStart, -1},
        {"end of the view", zoom, 127, 15, mtpViewEnd, -1},
        {"end of the view, upper half", zoom, 127, 5, mtpNone, -1},
        {"zoom area", zoom, 80, 22, mtpZoomArea, -1},
    };
    for (const Case& c : cases) {
        TKZMMultyTrim bar(nullptr);
        plainBar(bar);
        bar.SetValue(500);
        bar.Selections.Insert(0)->SetRange(200, 800);
        bar.Markers.Insert(0)->SetValue(100);
        TKZMMTMarker* fixed = bar.Markers.Insert(1);
        fixed->SetValue(950);
        fixed->SetFixed(true);
        if (c.setup)
            c.setup(bar);
        // PartAt may overwrite its y argument, so it gets a copy and the case keeps its own row.
        int y = c.y;
        EXPECT_EQ(bar.PartAt(c.x, y), c.part) << c.name;
        EXPECT_EQ(y, c.index == -1 ? c.y : c.index) << c.name;
    }
}

TEST(TrimBar, MouseEditing)
{
    struct Case {
        const char* name;
        std::function<void(TKZMMultyTrim&, EventLog&)> setup;
        std::function<void(TKZMMultyTrim&)> gesture;
        int value;
        TrimPositions selection; // of the last selection
        std::vector<std::string> events;
    };
    const auto none = [](TKZMMultyTrim&, EventLog&) {};
    // Inserting at 0 puts 50..150 before the 200..800 selection, so the dragged selection is index
    // 1, and the last-selection check reads it.
    const auto twoSelections = [](TKZMMultyTrim& bar, EventLog&) { bar.Selections.Insert(0)->SetRange(50, 150); };
    const auto fades = [](TKZMMultyTrim& bar, EventLog&) {
        bar.SetUseFade(true);
        bar.Selections.GetSelection(0)->SetPositions(200, 800, 300, 700);
    };
    const auto thumbFollows = [](TKZMMultyTrim& bar, EventLog&) { bar.MoveThumbIfMoveSelection = true; };
    // The selection 200..800 with fades off keeps its fade points on its edges.
    const TrimPositions unchanged{200, 800, 200, 800};
    // A click jumps straight to the value under the pointer: 143 × 6.25 = 893.75 → 894. The thumb
    // drag moves by the pointer's distance, so 90→130 gives 500 + 250 = 750, not the 769 under the
    // pointer. An edge drag takes the value under the pointer: 20 gives 13 × 6.25 = 81.25 → 81. In
    // a "changing" line the second number is the kind of change: 1 for the start, 2 the end, 3 the
    // fade-in, 4 the fade-out.
    const Case cases[] = {
        {"a click on the bar moves the thumb there",
         none,
         [](auto& bar) { click(bar, 150); },
         894,
         unchanged,
         {"change 894", "end changing"}},
        {"no jump when switched off",
         [](auto& bar, auto&) { bar.JumpWhenClick = false; },
         [](auto& bar) { click(bar, 150); },
         500,
         unchanged,
         {}},
        {"no mouse at all",
         [](auto& bar, auto&) { bar.MouseSupport = false; },
         [](auto& bar) { dragFromTo(bar, 87, 127); },
         500,
         unchanged,
         {}},
        {"right button",
         none,
         [](auto& bar) {
             bar.Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 10));
             bar.Perform(WM_RBUTTONUP, 0, MAKELPARAM(150, 10));
         },
         500,
         unchanged,
         {}},
        {"thumb drag",
         none,
         [](auto& bar) { dragFromTo(bar, 87, 127); },
         750,
         unchanged,
         {"start drag", "change 750", "last change", "end changing"}},
        {"thumb drag keeps the grab point",
         none,
         [](auto& bar) { dragFromTo(bar, 90, 130); },
         750,
         unchanged,
         {"start drag", "change 750", "last change", "end changing"}},
        {"start edge drag",
         none,
         [](auto& bar) { dragFromTo(bar, 40, 20); },
         500,
         {81, 800, 81, 800},
         {"changing 0 1 81 800 81 800", "change selection 0"}},
        {"start edge stops at the previous selection's end",
         twoSelections,
         [](auto& bar) { dragFromTo(bar, 40, 10); },
         500,
         {150, 800, 150, 800},
         {"changing 1 1 150 800 150 800", "change selection 1"}},
        {"start edge stops one below its own end",
         none,
         [](auto& bar) { dragFromTo(bar, 40, 160); },
         500,
         {799, 800, 799, 800},
         {"changing 0 1 799 800 799 800", "change selection 0"}},
        {"end edge stops at the bar's end",
         none,
         [](auto& bar) { dragFromTo(bar, 134, 173); },
         500,
         {200, 1000, 200, 1000},
         {"changing 0 2 200 1000 200 1000", "change selection 0"}},
        {"a refused step changes neither selection nor thumb",
         [](auto& bar, auto& log) {
             bar.MoveThumbIfMoveSelection = true;
             log.acceptSelection = false;
         },
         [](auto& bar) { dragFromTo(bar, 40, 20); },
         500,
         unchanged,
         {"changing 0 1 81 800 81 800", "change selection 0"}},
        {"an accepted step moves the thumb along",
         thumbFollows,
         [](auto& bar) { dragFromTo(bar, 40, 20); },
         81,
         {81, 800, 81, 800},
         {"changing 0 1 81 800 81 800", "change 81", "change selection 0", "end changing"}},
        {"start edge carries the fade-in along",
         fades,
         [](auto& bar) { dragFromTo(bar, 40, 20); },
         500,
         {81, 800, 181, 700},
         {"changing 0 1 81 800 181 700", "change selection 0"}},
        {"fade-in stops at the fade-out",
         fades,
         [](auto& bar) { dragFromTo(bar, 56, 130); },
         500,
         {200, 800, 700, 700},
         {"changing 0 3 200 800 700 700", "change selection 0"}},
        {"fade-out stops at the fade-in",
         fades,
         [](auto& bar) { dragFromTo(bar, 118, 20); },
         500,
         {200, 800, 300, 300},
         {"changing 0 4 200 800 300 300", "change selection 0"}},
        {"a click on an edge moves the thumb to it",
         none,
         [](auto& bar) { click(bar, 40); },
         200,
         unchanged,
         {"change 200", "change selection 0", "end changing"}},
    };
    for (const Case& c : cases) {
        TKZMMultyTrim bar(nullptr);
        plainBar(bar);
        bar.SetValue(500);
        bar.Selections.Insert(0)->SetRange(200, 800);
        EventLog log(bar);
        c.setup(bar, log);
        // The clamps seen in the cases are the previous selection's end 150, the selection's own
        // end minus one (799) and the bar's end 1000. A refused step still logs "changing" and
        // "change selection" but moves nothing.
        c.gesture(bar);
        EXPECT_EQ(bar.Value(), c.value) << c.name;
        // Reads the selection that was dragged, which is the last one in every case.
        const TKZMMTSelection& last = *bar.Selections.GetSelection(bar.Selections.GetCount() - 1);
        EXPECT_EQ(trimPositions(last), c.selection) << c.name;
        EXPECT_EQ(log.lines, c.events) << c.name;
    }
}

TEST(TrimBar, MarkerEditing)
{
    struct Case {
        const char* name;
        std::function<void(TKZMMultyTrim&, EventLog&)> setup;
        std::function<void(TKZMMultyTrim&)> gesture;
        int markerValue;
        int value;
        std::vector<std::string> events;
    };
    const auto none = [](TKZMMultyTrim&, EventLog&) {};
    // The marker at 100 sits on pixel 23, and dragging to 39 proposes 200. An override from the
    // handler is stored, even though the log shows the proposal. With MoveMarkerByMouse off, the
    // same drag moves the thumb to 200 instead. A click at 25 jumps to the marker's 100, not to
    // the pixel's own value.
    const Case cases[] = {
        {"marker drag",
         none,
         [](auto& bar) { dragFromTo(bar, 23, 39); },
         200,
         500,
         {"select marker 0", "changing marker 0 200", "change marker 0"}},
        {"the handler picks the value",
         [](auto&, auto& log) { log.markerOverride = 300; },
         [](auto& bar) { dragFromTo(bar, 23, 39); },
         300,
         500,
         {"select marker 0", "changing marker 0 200", "change marker 0"}},
        {"the thumb follows the marker",
         [](auto& bar, auto&) { bar.MoveThumbIfMoveMarker = true; },
         [](auto& bar) { dragFromTo(bar, 23, 39); },
         200,
         200,
         {"select marker 0", "changing marker 0 200", "change 200", "change marker 0", "end changing"}},
        {"a click on a marker jumps to it",
         none,
         [](auto& bar) { click(bar, 25); },
         100,
         100,
         {"select marker 0", "change 100", "end changing"}},
        {"markers that cannot move",
         [](auto& bar, auto&) { bar.MoveMarkerByMouse = false; },
         [](auto& bar) { dragFromTo(bar, 23, 39); },
         100,
         200,
         {"select marker 0", "change 200", "end changing"}},
        {"a click on a fixed marker jumps to it",
         [](auto& bar, auto&) { bar.Markers.GetMarker(0)->SetFixed(true); },
         [](auto& bar) {
             moveTo(bar, 25);
             // A fixed marker is never selected, so the log has no "select marker" line.
             click(bar, 25);
         },
         100,
         100,
         {"change 100", "end changing"}},
    };
    for (const Case& c : cases) {
        TKZMMultyTrim bar(nullptr);
        plainBar(bar);
        bar.SetValue(500);
        bar.Markers.Insert(0)->SetValue(100);
        EventLog log(bar);
        c.setup(bar, log);
        c.gesture(bar);
        EXPECT_EQ(bar.Markers.GetMarker(0)->Value(), c.markerValue) << c.name;
        EXPECT_EQ(bar.Value(), c.value) << c.name;
        EXPECT_EQ(log.lines, c.events) << c.name;
    }
}

TEST(TrimBar, ZoomAreaAndViewEndsFollowTheMouse)
{
    TKZMMultyTrim bar(nullptr);
    zoomBar(bar);
    int lines = 0;
    bar.OnChangeLinesCount = [&](TObject*) { ++lines; };
    // Twenty pixels is 125 values, moving the view from 250..750 to 375..875 and the area to
    // 67..147.
    dragFromTo(bar, 80, 100, 22); // the zoom area, 20 pixels to the right
    EXPECT_EQ(bar.ZoomArea(), TRect(67, 20, 147, 26));
    EXPECT_EQ(bar.StartView(), 375);
    EXPECT_EQ(bar.EndView(), 875);
    // Sixty more pixels would put the area's right end at 207, past the track end 167, so the view
    // does not move.
    dragFromTo(bar, 100, 160, 22); // would leave the track: stays
    EXPECT_EQ(bar.StartView(), 375);
    // On the full band's row 5 the area's left end moves the view start alone: 27 gives 20 × 6.25
    // = 125.
    dragFromTo(bar, 67, 27, 5); // the view's start
    EXPECT_EQ(bar.StartView(), 125);
    EXPECT_EQ(bar.ZoomArea().left, 27);
    // Thumb drag on the view band: values of the view.
    bar.SetValue(500);
    // The view band now maps 125..875, at 750 / 160 = 4.6875 values a pixel, so 500 sits on 87 and
    // dragging to 7 reaches 125.
    dragFromTo(bar, bar.ValueToPixel(500, mtbView, false, true), 7, 50);
    EXPECT_EQ(bar.Value(), 125);
    bar.SetShowZoom(false);
    // The handler is attached after zoomBar, and it fires exactly once over all the calls that
    // follow.
    EXPECT_EQ(lines, 1);
}

TEST(TrimBar, QtMouseEventsTakeTheWholeRoad)
{
    TKZMMultyTrim bar(nullptr);
    plainBar(bar);
    bar.SetValue(500);
    QWidget* w = WidgetOf(&bar);
    // Each event carries its local position and the matching global one, and sendEvent delivers it
    // right away, so the bar has handled it by the time send returns.
    const auto send = [w](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local(x, 10);
        QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, 87, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 127, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 127, Qt::LeftButton, Qt::NoButton);
    // The same 40-pixel thumb drag as the Perform tests gives 500 + 250 = 750.
    EXPECT_EQ(bar.Value(), 750);
}

TEST(TrimBar, WheelStepsOnlyWhenFocused)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* bar = new TKZMMultyTrim(&form);
    bar->SetParent(&form);
    plainBar(*bar);
    bar->SetValue(500);
    int lastChanges = 0;
    bar->OnLastChange = [&](TObject*) { ++lastChanges; };
    const auto wheel = [bar](int delta) {
        QWidget* w = WidgetOf(bar);
        // The wheel turns by delta on its vertical axis at (50, 10).
        QWheelEvent e(QPointF(50, 10), w->mapToGlobal(QPointF(50, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    // Showing and activating the form lets the bar take focus once it is focusable.
    form.Show();
    WidgetOf(&form)->activateWindow();
    Application->ProcessMessages();
    wheel(120); // CanFocused off
    EXPECT_EQ(bar->Value(), 500);
    // Making the bar focusable also sets its TabStop.
    bar->SetCanFocused(true);
    EXPECT_TRUE(bar->TabStop());
    wheel(120); // not focused yet
    EXPECT_EQ(bar->Value(), 500);
    // Clicking the thumb takes the focus, and it also counts as one last change.
    click(*bar, 87); // a click takes the focus
    Application->ProcessMessages();
    ASSERT_TRUE(bar->Focused());
    wheel(120);
    // A step of +120 lowers the value by one and each -120 raises it by one, so 499 becomes 501.
    EXPECT_EQ(bar->Value(), 499);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(bar->Value(), 501);
    EXPECT_EQ(lastChanges, 3 + 1); // three steps and the click on the thumb
}

TEST(TrimBar, InsertAndDeleteOfSelectionsAreReported)
{
    TKZMMultyTrim bar(nullptr);
    std::vector<int> inserted, deleted;
    bar.OnInsertSelection = [&](TObject*, int index) { inserted.push_back(index); };
    bar.OnDeleteSelection = [&](TObject*, int index) { deleted.push_back(index); };
    bar.Selections.Insert(0)->SetRange(0, 100);
    // Splitting reports its new selection as inserted at 0, and deleting the second part reports
    // 1.
    bar.Selections.Split(0, 50);
    bar.Selections.Delete(1);
    EXPECT_EQ(inserted, (std::vector<int>{0, 0}));
    EXPECT_EQ(deleted, std::vector<int>{1});
}

// Ranges and sizes that make no sense give a defined result: nothing crashes, and the
// thumb stays on a value the range allows (the minimum wins a reversed range).
TEST(TrimBar, BadRangesAndSizes)
{
    const std::pair<const char*, std::function<void(TKZMMultyTrim&)>> cases[] = {
        {"maximum 0", [](auto& bar) { bar.SetMaxValue(0); }},
        {"minimum above maximum", [](auto& bar) { bar.SetMinValue(2000); }},
        {"logarithmic from 0", [](auto& bar) { bar.SetLogariphmic(true); }},
        {"logarithmic over negative values",
         [](auto& bar) {
             bar.SetLogariphmic(true);
             bar.SetMinValue(-1000);
         }},
        {"power 0",
         [](auto& bar) {
             bar.SetLogariphmic(true);
             bar.SetPower(0);
         }},
        {"negative power",
         [](auto& bar) {
             bar.SetLogariphmic(true);
             bar.SetPower(-3);
         }},
        {"the whole int range",
         [](auto& bar) {
             bar.SetMinValue(INT_MIN);
             bar.SetMaxValue(INT_MAX);
             bar.SetView(INT_MIN, INT_MAX);
         }},
        {"narrower than the thumb", [](auto& bar) { bar.SetBounds(0, 0, 12, 20); }},
        {"no height", [](auto& bar) { bar.SetBounds(0, 0, 174, 0); }},
        {"huge selection band", [](auto& bar) { bar.SetSizeSelectBar(0xFFFFFFFFu); }},
    };
    // Each bad setup runs in both zoom modes. It gets a click, an edge drag to the bar's end, a
    // thumb drag to column 0 on row 15 and a drag on row 50, then a paint.
    for (const auto& [name, setup] : cases) {
        TKZMMultyTrim bar(nullptr);
        plainBar(bar);
        bar.Selections.Insert(0)->SetRange(200, 800);
        bar.Markers.Insert(0)->SetValue(300);
        bar.SetShowBoundaryThumb(true);
        setup(bar);
        for (bool zoom : {false, true}) {
            bar.SetShowZoom(zoom);
            click(bar, 150);
            dragFromTo(bar, 40, 173);
            dragFromTo(bar, 87, 0, 15);
            dragFromTo(bar, 173, 172, 50);
            TBitmap image;
            bar.PaintToBitmap(&image);
            // With the minimum above the maximum there is no range to lie inside, so the value
            // must equal the minimum.
            if (bar.MinValue() <= bar.MaxValue()) {
                EXPECT_GE(bar.Value(), bar.MinValue()) << name;
                EXPECT_LE(bar.Value(), bar.MaxValue()) << name;
            } else {
                EXPECT_EQ(bar.Value(), bar.MinValue()) << name;
            }
        }
    }
}
