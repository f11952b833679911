/*
 * Checks how TKZMTimeLineQueries answers numeric and colour questions by wiring it to a fake
 * ruler, a fake site and a real TKZMTimeLineParam3. The fake ruler turns positions into pixels by
 * a fixed rule and holds three markers. The fake site writes each container call into a log, so a
 * test can check both the returned number and the exact calls in their order. GetParentParametr
 * takes a query kind and a double and returns an answer. The tests use it for conversions, marker
 * and bound lookups, commands, snapping and absurd inputs. GetParentColor is tested for plain and
 * skinned colours.
 */
#include "controls/timeline/TimeLineQueries.h"

#include "controls/timeline/Markers.h"
#include "controls/timeline/TimelineSkinData.h"
#include "foundation/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A ruler 1000 pixels wide over the view 1000..3000 of the range 0..9000.
class FakeScale : public TKZMTimeScale3 {
public:
    bool ScaleVisible() const override { return visible; }
    bool ScaleEnabled() const override { return enabled; }
    double MinPos() const override { return 0; }
    double MaxPos() const override { return 9000; }
    double StartView() const override { return 1000; }
    double EndView() const override { return 3000; }
    double SelectPos() const override { return 1500; }
    double MinCursorPos() const override { return -1; }
    double MaxCursorPos() const override { return 8000; }
    double MoveCursorPos() const override { return 2500; }
    int CursorStyle() const override { return 3; }
    // In moving mode the ScaleCodes test sees MoveCursorPos for code 7; with moving off it sees −1
    // instead.
    bool MovingCursorMode() const override { return moving; }
    const TKZMMarkers3* MarkerList() const override { return withMarkers ? &markers : nullptr; }
    // The pixel is (pos − 1000) / 2, rounded to nearest: 1200 → 100, 2000 → 500 and 9000 → 4000.
    // The fixture's marker comments and the expected answers rest on this rule.
    int PosToPixel(double pos, bool) const override { return static_cast<int>(std::lround((pos - 1000) / 2)); }
    // This is the inverse without rounding, so pixel 10 → 1000 + 20 = 1020.
    double PixelToPos(int pixel, bool) const override { return 1000 + 2.0 * pixel; }
    // Lengths ignore the view start, so 300 units → 150 pixels.
    int dPosTodPixel(double length) const override { return static_cast<int>(std::lround(length / 2)); }
    double dPixelTodPos(int pixels) const override { return 2.0 * pixels; }

    // Public switches let each test change visibility, moving mode or the marker list without
    // building another fake.
    bool visible = true, enabled = false, moving = false, withMarkers = true;
    TKZMMarkers3 markers;
};

// Logs every container and timeline call.
class FakeSite : public TKZMTimeLineSite {
public:
    bool HasContainer() const override { return container; }
    // The list is returned whatever the container flag, so the zero answers without a container
    // come from the queries themselves.
    const TKZMMarkers3* BoundList() const override { return &bounds; }
    int OperationMode() const override { return mode; }
    void BeginUpdate() override { log.push_back("BeginUpdate"); }
    void EndUpdate() override { log.push_back("EndUpdate"); }
    void BeginMoveCursor() override { log.push_back("BeginMoveCursor"); }
    void EndMoveCursor() override { log.push_back("EndMoveCursor"); }
    void DrawMoveCursor(double pos) override { log.push_back("DrawMoveCursor " + std::to_string(int(pos))); }
    void RenderAllRows() override { log.push_back("RenderAllRows"); }
    // It logs whether the shared param asks to align to the cursor at the moment of the call. It
    // answers value + 0.5, so a snapped result can be told apart from the raw value.
    double FindAlign(double value) override
    {
        log.push_back(std::string("FindAlign cursor=") + (param && param->AlignToCursor ? "on" : "off"));
        return value + 0.5;
    }
    bool PaintBackground() override
    {
        log.push_back("PaintBackground");
        // The answer is true only when a skin is set, and the queries pass that on as 1 or 0.
        return skin != nullptr;
    }
    void Relayout() override { log.push_back("Relayout"); }
    void SetMovingCursor(bool moving) override { log.push_back(moving ? "moving on" : "moving off"); }
    bool FullCursor() const override { return fullCursor; }
    bool FullSelBound() const override { return true; }
    int AlignInterval() const override { return 7; }
    const TKZMTimelineSkinData* TimelineSkin() const override { return skin; }
    TColor SkinButtonFace() const override { return 0x808080; }

    bool container = true, fullCursor = false;
    int mode = 0;
    TKZMMarkers3 bounds;
    const TKZMTimelineSkinData* skin = nullptr;
    // This points at the fixture's param, so FindAlign sees AlignToCursor as the queries left it
    // during the call.
    TKZMTimeLineParam3* param = nullptr;
    std::vector<std::string> log;
};

struct Queries : ::testing::Test {
    // Members are built in declaration order, so the fakes and the param already exist when the
    // constructor links them to the queries object.
    Queries()
    {
        q.Scale = &scale;
        q.Site = &site;
        q.Param = &param;
        site.param = &param;
        // Marker 1 is fixed and full-drawn, marker 2 exists but is hidden, and index 3 is past the
        // end. Bounds 40 and 90 become indices 0 and 1 of the site's list.
        scale.markers.AddMarker(1200);               // 0: pixel 100
        scale.markers.AddMarker(2000)->Fixed = true; // 1: pixel 500
        scale.markers.AddMarker(2400)->SetVisible(false);
        scale.markers.GetMarker(1)->SetFullDraw(true);
        site.bounds.AddMarker(40);
        site.bounds.AddMarker(90);
    }
    // Every answer is widened to double, so the tests can compare it with plain numbers.
    double ask(TKZMTLIntParam3 kind, double value) { return static_cast<double>(q.GetParentParametr(kind, value)); }

    FakeScale scale;
    FakeSite site;
    TKZMTimeLineParam3 param;
    TKZMTimeLineQueries q;
};

} // namespace

TEST(TimeLineParam, InitialValues)
{
    TKZMTimeLineParam3 p;
    EXPECT_EQ(p.Container, nullptr);
    EXPECT_EQ(p.DragStart, -1);
    EXPECT_EQ(p.DragEnd, -1);
    EXPECT_FALSE(p.DrawMoveRectIfSelectChange);
    EXPECT_TRUE(p.UseLBoundWhenMoveSelection && p.UseRBoundWhenMoveSelection && p.ViewChanged);
    EXPECT_FALSE(p.AlignToCursor || p.EnvelopeBorderInPixel);
    EXPECT_EQ(p.LineHeight, 60);
    EXPECT_EQ(p.GroupHeight, 20);
    EXPECT_EQ(p.HeadWidth, 81);
    EXPECT_EQ(p.ExpanderWidth, 20);
    EXPECT_EQ(p.Paragraph, 5);
    EXPECT_EQ(p.TopEnvelopeBorder, 100);
    EXPECT_EQ(p.BottomEnvelopeBorder, 0);
    EXPECT_EQ(p.HeadStyle, lhtNone);
    EXPECT_EQ(p.Parametr(ipPosToPixel, 123.5), 123.5); // no query: the raw value
}

TEST_F(Queries, WithoutRulerEveryKindAnswersItsValue)
{
    q.Scale = nullptr;
    // Kinds 0 to 20 are cast from ints. The empty log shows that no site call is made when there
    // is no ruler.
    for (int kind = 0; kind <= 20; ++kind)
        EXPECT_EQ(ask(TKZMTLIntParam3(kind), 42.5), 42.5) << kind;
    EXPECT_TRUE(site.log.empty());
}

TEST_F(Queries, ScaleCodes)
{
    struct Case {
        double code;
        double answer;
    };
    scale.moving = true;
    // The answers trace through the fake. Code 2 gives −500, the pixel of MinPos 0. Code 6 gives
    // 250, the pixel of SelectPos 1500. Code 11 gives 500, the pixel of marker 1. −6 is converted
    // as a position: (−6 − 1000) / 2 = −503. 1400 asks for a marker far past the list and gets −1.
    const Case cases[] =
        {
            {-5, 1},    {-4, 0},      {-3, 0},     {-2, 1000}, {-1, 3},  {0, 1000}, {1, 3000},
            {2, -500},  {3, 4000},    {4, 0},      {5, 9000},  {6, 250}, {7, 2500}, {8, 1500},
            {9, -1},    {10, 8000},   {11, 500},   {12, -1},   {13, -1}, // marker 1; hidden 2; none 3
            {-6, -503}, {-1.5, -501}, {0.7, 1000}, {1400, -1},           // others: as ipPosToPixel; above 10 a marker
        };
    for (const Case& c : cases)
        EXPECT_EQ(ask(ipScale, c.code), c.answer) << "code " << c.code;
    scale.moving = false;
    EXPECT_EQ(ask(ipScale, 7), -1); // not the stale MoveCursorPos
}

TEST_F(Queries, ConversionsAndMarkers)
{
    // 10.9 and −3.9 are cut toward zero to 10 and −3 before conversion, giving 1020 and −6.
    EXPECT_EQ(ask(ipPosToPixel, 2000), 500);
    EXPECT_EQ(ask(ipLengthToPixels, 300), 150);
    EXPECT_EQ(ask(ipPixelToPos, 10.9), 1020);
    EXPECT_EQ(ask(ipPixelsToLength, -3.9), -6);
    // The limit is 10 plus the marker count, hidden marker included: 10 + 3 = 13, and 10 with no
    // list.
    EXPECT_EQ(ask(ipMarkerLimit, 0), 13);
    EXPECT_EQ(ask(ipMarkerPos, 0), 1200); // marker 0 reachable for its line
    EXPECT_EQ(ask(ipMarkerPos, 2), -1);   // hidden
    EXPECT_EQ(ask(ipMarkerPos, 3), -1);
    EXPECT_EQ(ask(ipMarkerPos, std::nan("")), -1);
    // Only marker 1 had SetFullDraw(true). Index 99 is past the end and answers 0.
    EXPECT_EQ(ask(ipMarkerFullDraw, 1), 1);
    EXPECT_EQ(ask(ipMarkerFullDraw, 0), 0);
    EXPECT_EQ(ask(ipMarkerFullDraw, 99), 0);
    scale.withMarkers = false;
    EXPECT_EQ(ask(ipMarkerLimit, 0), 10);
    EXPECT_EQ(ask(ipMarkerPos, 0), -1);
    // With no marker list, these kinds (cast from ints) answer −1 for the argument 5.
    for (int kind : {9, 10, 12, 17, 255})
        EXPECT_EQ(ask(TKZMTLIntParam3(kind), 5), -1) << kind;
}

TEST_F(Queries, BoundsOnlyDuringAMouseOperation)
{
    // The count is given in mode 0, but a position is hidden until the site reports mode 3.
    EXPECT_EQ(ask(ipBoundCount, 0), 2);
    EXPECT_EQ(ask(ipBoundPos, 1), -1);
    site.mode = 3;
    EXPECT_EQ(ask(ipBoundPos, 1), 90);
    EXPECT_EQ(ask(ipBoundPos, 2), -1);
    EXPECT_EQ(ask(ipBoundPos, -1), -1);
    // Without a container even the count drops to 0.
    site.container = false;
    EXPECT_EQ(ask(ipBoundCount, 0), 0);
    EXPECT_EQ(ask(ipBoundPos, 0), -1);
}

TEST_F(Queries, Commands)
{
    struct Case {
        double code;
        double answer;
        std::vector<std::string> calls;
    };
    // Codes 2 and 3 set the moving flag before beginning or ending the move. Codes 7 and 10 answer
    // AlignInterval and FullSelBound without a logged call. Any unlisted code, here 9 and 1234, is
    // snapped through FindAlign.
    const Case cases[] = {
        {0, 0, {"BeginUpdate"}},
        {1, 0, {"EndUpdate"}},
        {2, 0, {"moving on", "BeginMoveCursor"}},
        {3, 0, {"moving off", "EndMoveCursor"}},
        {4, 0, {}},
        {5, 0, {"DrawMoveCursor 2500"}}, // FullCursor off
        {6, 0, {"DrawMoveCursor 2500"}},
        {7, 7, {}},
        {8, 0, {}},
        {10, 1, {}},
        {9, 9.5, {"FindAlign cursor=off"}},
        {1234, 1234.5, {"FindAlign cursor=off"}},
    };
    for (const Case& c : cases) {
        site.log.clear();
        EXPECT_EQ(ask(ipCommand, c.code), c.answer) << "code " << c.code;
        EXPECT_EQ(site.log, c.calls) << "code " << c.code;
    }
    // With FullCursor on, all rows are rendered before the moving cursor is drawn.
    site.fullCursor = true;
    site.log.clear();
    ask(ipCommand, 5);
    EXPECT_EQ(site.log, (std::vector<std::string>{"RenderAllRows", "DrawMoveCursor 2500"}));

    // Without a container, codes 0, 1, 5 and 6 make no call. Code 2 still sets the moving flag but
    // skips BeginMoveCursor.
    site.container = false;
    site.log.clear();
    for (int code : {0, 1, 5, 6})
        EXPECT_EQ(ask(ipCommand, code), 0);
    EXPECT_EQ(ask(ipCommand, 2), 0);
    EXPECT_EQ(site.log, (std::vector<std::string>{"moving on"}));
    EXPECT_EQ(ask(ipCommand, 9), 9); // no container: the value
}

TEST_F(Queries, SnapNeverToTheCursorAndRestoresTheFlag)
{
    // The queries clear AlignToCursor around FindAlign and set it back afterwards. The log shows
    // it off during the call, and the check after the call shows it on again.
    param.AlignToCursor = true;
    EXPECT_EQ(ask(ipSnap, 100), 100.5);
    EXPECT_EQ(site.log, std::vector<std::string>{"FindAlign cursor=off"});
    EXPECT_TRUE(param.AlignToCursor);
}

TEST_F(Queries, RelayoutAndBackground)
{
    // Relayout answers −1 and logs its call, so the log below holds it before both background
    // paints.
    EXPECT_EQ(ask(ipRelayout, 0), -1);
    EXPECT_EQ(ask(ipPaintBackground, 0), 0);
    TKZMTimelineSkinData skin("timeline");
    site.skin = &skin;
    EXPECT_EQ(ask(ipPaintBackground, 0), 1);
    EXPECT_EQ(site.log, (std::vector<std::string>{"Relayout", "PaintBackground", "PaintBackground"}));
    site.container = false;
    // Without a container the answer is 0 even though a skin is still set.
    EXPECT_EQ(ask(ipPaintBackground, 0), 0);
}

TEST_F(Queries, ColoursPlainAndSkinned)
{
    scale.markers.SetActivedMarker(1); // active and fixed: the active colour
    struct Case {
        int kind, index;
        TColor plain;
    };
    // With no skin, the marker and background colours fall back to clBtnFace shifted by −25
    // through ColorChannelsChange.
    const TColor face = ColorChannelsChange(clBtnFace, -25);
    // Kinds 2, 5 and 8 are casts from ints and answer clNone. A marker index past the list, or a
    // negative one, gets the face colour.
    const Case cases[] = {
        {icpCursor, 0, clGreen},   {icpMoveCursor, 0, clGreen},   {2, 0, clNone},
        {icpFullLine, 0, clGreen}, {icpMarker, 0, clGreen},       {icpMarker, 1, clRed},
        {icpMarker, 3, face},      {icpMarker, -1, face},         {5, 0, clNone},
        {icpBackground, 0, face},  {icpMoveRect, 0, clBtnShadow}, {8, 0, clNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q.GetParentColor(TKZMTLIntColorParam3(c.kind), c.index), c.plain) << c.kind << "/" << c.index;
    // With no marker active, the fixed marker 1 takes the fixed colour, blue.
    scale.markers.SetActivedMarker(-1);
    EXPECT_EQ(q.GetParentColor(icpMarker, 1), clBlue);

    TKZMTimelineSkinData skin("timeline");
    skin.CursorColor = 1, skin.MoveCursorColor = 2, skin.FullLineColor = 3, skin.MarkerColor = 4;
    skin.ActivedMarkerColor = 5, skin.FixedMarkerColor = 6, skin.MoveRectColor = 7;
    site.skin = &skin;
    EXPECT_EQ(q.GetParentColor(icpCursor, 0), 1);
    EXPECT_EQ(q.GetParentColor(icpMoveCursor, 0), 2);
    EXPECT_EQ(q.GetParentColor(icpFullLine, 0), 3);
    EXPECT_EQ(q.GetParentColor(icpMarker, 0), 4);
    EXPECT_EQ(q.GetParentColor(icpMarker, 1), 6);
    scale.markers.SetActivedMarker(0);
    EXPECT_EQ(q.GetParentColor(icpMarker, 0), 5);
    EXPECT_EQ(q.GetParentColor(icpMoveRect, 0), 7);
    // With a skin, the background comes from the site's SkinButtonFace, shifted the same way.
    EXPECT_EQ(q.GetParentColor(icpBackground, 0), ColorChannelsChange(0x808080, -25));
    scale.withMarkers = false;
    // Without a marker list, a marker gets the background colour.
    EXPECT_EQ(q.GetParentColor(icpMarker, 0), ColorChannelsChange(0x808080, -25));
}

TEST_F(Queries, AbsurdArguments)
{
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, both infinities and 1e300 cannot name a valid index, so each kind gives its not-found
    // answer.
    for (double v : {std::nan(""), inf, -inf, 1e300}) {
        EXPECT_EQ(ask(ipMarkerPos, v), -1);
        EXPECT_EQ(ask(ipMarkerFullDraw, v), 0);
        EXPECT_EQ(ask(ipBoundPos, v), -1);
    }
    EXPECT_EQ(ask(ipScale, 1e300), -1); // a huge code asks for a marker that cannot exist
}
