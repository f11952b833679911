/*
 * Tests the envelope curve: converting values to pixels and back, adding limits by curve type,
 * keeping points sorted, dragging points and segments, and edge changes that grow, cut or shift
 * the curve. It also covers hit tests, Bezier sampling, a hundred thousand points, and painting
 * colours with and without a skin. Curve builds one envelope from 0 to 100 over a 100 x 50
 * rectangle, with MinY at the bottom and MaxY at the top. It logs the add, delete and change
 * callbacks, which are attached after the initial points, so the log starts empty. Text renders
 * points ×100 and rounded, so (50, 0.5) prints as (5000,50).
 */
#include "controls/timeline/Envelope.h"

#include "ItemTestSupport.h"
#include "controls/timeline/TimelineSkinData.h"
#include "platform/vcl/GdiPlus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using timeline_test::Block;

namespace {

// An envelope on a block (one position unit per pixel) over a 100 x 50 rectangle whose
// MinY line is its bottom and MaxY line its top; it logs its point callbacks.
struct Curve {
    explicit Curve(TKZMTLEnvelopeType type, std::vector<TKZMPoint> points = {{0, 0}, {100, 1}}) : envelope(type)
    {
        envelope.SetParam(&block.Param);
        envelope.SetBounds(false, 100, 0);
        envelope.SetDrawRect(TRect(0, 0, 100, 50));
        for (const TKZMPoint& p : points)
            envelope.AddPoint(p.x, p.y);
        // Attached after the loop above, so the construction points are never logged.
        envelope.OnAddPoint = [this](TKZMEnvelope3*, int i) { log.push_back("add " + std::to_string(i)); };
        envelope.OnDeletePoint = [this](TKZMEnvelope3*, int i) { log.push_back("delete " + std::to_string(i)); };
        envelope.OnChangePoint = [this](TKZMEnvelope3*, int i) { log.push_back("change " + std::to_string(i)); };
    }
    std::vector<TKZMPoint> points() const
    {
        std::vector<TKZMPoint> p;
        for (int i = 0; i < envelope.GetCountNew(); ++i)
            p.push_back(envelope.GetValue(i));
        return p;
    }
    Block block;
    TKZMEnvelope3 envelope;
    std::vector<std::string> log;
};

std::string text(const std::vector<TKZMPoint>& points)
{
    std::string t;
    for (const TKZMPoint& p : points)
        t +=
            "(" + std::to_string(int(std::lround(p.x * 100))) + "," + std::to_string(int(std::lround(p.y * 100))) + ")";
    return t;
}

} // namespace

TEST(Envelope, ValueAndPixelConversionsStayDefined)
{
    struct Case {
        double minY, maxY;
        TRect rect;
        double value, pixel;
    };
    // The cases fit pixel = bottom − (value − MinY) / (MaxY − MinY) × height. For -1..1 over
    // 10..50 with value 0: 50 − 0.5 × 40 = 30. For the reversed range 1..0 over height 40 with
    // value 0.25: 40 − 0.75 × 40 = 10. With no height or an empty span, the result is the bottom.
    const Case cases[] = {
        {0, 1, {0, 0, 100, 50}, 0.5, 25},  {0, 1, {0, 0, 100, 50}, 1, 0},   {-1, 1, {0, 10, 100, 50}, 0, 30},
        {2, 2, {0, 0, 100, 50}, 2, 50},    {0, 1, {0, 50, 100, 50}, 0, 50}, {0, 1, {0, 50, 100, 50}, 0.7, 50},
        {1, 0, {0, 0, 100, 40}, 0.25, 10},
    };
    for (const Case& c : cases) {
        TKZMEnvelope3 e(etLine);
        e.SetBounds(false, 100, 0);
        e.SetMinY(c.minY);
        e.SetMaxY(c.maxY);
        e.SetDrawRect(c.rect);
        EXPECT_DOUBLE_EQ(e.EnvelopeToPoint(c.value), c.pixel) << c.minY << ".." << c.maxY << " v " << c.value;
        const double back = e.PointToEnvelope(c.pixel);
        EXPECT_TRUE(std::isfinite(back));
        // Only a real span and a real height make the round trip exact. Otherwise the pixel must
        // still map back to a finite value, namely MinY.
        if (c.minY != c.maxY && c.rect.Height() > 0)
            EXPECT_DOUBLE_EQ(back, c.value);
        else
            EXPECT_DOUBLE_EQ(back, c.minY) << "no height or no value span: the MinY line";
    }
}

TEST(Envelope, LengthConversionsKeepFractionsOfTheValueSpan)
{
    struct Case {
        double maxY;
        double valueLength;
        int pixels;
        double backLength;
    };
    // A 100-pixel rectangle from MinY 0.
    const Case cases[] = {{0.5, 0.25, 50, 0.5}, {1.5, 0.75, 50, 1.5}, {1, 0.5, 50, 1}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        TKZMEnvelope3 e(etPolyLine);
        e.SetBounds(false, 100, 0);
        e.SetMaxY(c.maxY);
        e.SetDrawRect(TRect(0, 0, 10, 100));
        EXPECT_EQ(e.EnvelopeLenToPointLen(c.valueLength), c.pixels) << "MaxY " << c.maxY;
        EXPECT_DOUBLE_EQ(e.PointLenToEnvelopeLen(100), c.backLength) << "MaxY " << c.maxY;
    }
}

TEST(Envelope, ClearKeepsTheEndsAtTheMiddleOfTheRange)
{
    Curve c(etPolyLine, {{0, 1}, {30, -1}, {60, 0.5}, {100, 1}});
    c.envelope.SetMinY(-1);
    c.envelope.SetMaxY(1);
    // Clear leaves only the two ends, at x 0 and 100, both at the middle of -1..1.
    c.envelope.Clear();
    EXPECT_EQ(text(c.points()), "(0,0)(10000,0)");
}

TEST(Envelope, TwoPointTypesRefuseAThirdPoint)
{
    struct Case {
        TKZMTLEnvelopeType type;
        int added;
    };
    // Constant and line envelopes keep exactly two points, so a third add returns -1. Polyline and
    // Bezier insert x 50 at index 1. A NaN x is refused by every type.
    const Case cases[] = {{etConstant, -1}, {etLine, -1}, {etPolyLine, 1}, {etBezier, 1}};
    for (const Case& c : cases) {
        Curve curve(c.type);
        EXPECT_EQ(curve.envelope.AddPoint(50, 0.5), c.added) << int(c.type);
        EXPECT_EQ(curve.envelope.AddPoint(std::nan(""), 0.5), -1);
    }
}

TEST(Envelope, PointsStaySortedByX)
{
    Curve c(etPolyLine, {{0, 0}, {20, 0.2}, {40, 0.4}, {100, 1}});
    // Point 2 moved onto x 20 lands one unit right of its neighbour, at 21. Point 1 moved to 60
    // passes that point, is sorted in after it, and LastIndex reports its new index 2.
    c.envelope.SetValueX(2, 20);
    EXPECT_EQ(text(c.points()), "(0,0)(2000,20)(2100,40)(10000,100)") << "onto its left neighbour: one unit right";
    c.envelope.SetValueX(1, 60);
    EXPECT_EQ(text(c.points()), "(0,0)(2100,40)(6000,20)(10000,100)") << "past a neighbour: sorted in again";
    EXPECT_EQ(c.envelope.LastIndex(), 2);
    // Setters with indexes out of range change nothing, and reading one returns 0.
    c.envelope.SetValueX(7, 5);
    c.envelope.SetValueY(-1, 5);
    EXPECT_EQ(c.envelope.GetValueY(9), 0);
    EXPECT_EQ(c.envelope.GetCountNew(), 4);
}

TEST(Envelope, DraggingPointsClampsEndsAndRemovesInnerPointsDraggedAway)
{
    struct Case {
        int index, x, y;
        int result;
        std::string points;
    };
    // Points (0, 0), (50, 0.5), (100, 1) over the rectangle (0, 0)-(100, 50).
    const Case cases[] = {
        {0, 30, 80, 0, "(0,0)(5000,50)(10000,100)"},  // an end point keeps its x, its y clamps to MinY
        {2, 30, -20, 2, "(0,0)(5000,50)(10000,100)"}, // ... and to MaxY
        {1, 70, 10, 1, "(0,0)(7000,80)(10000,100)"},  // an inner point moves
        {1, 105, 10, 1, "(0,0)(9900,80)(10000,100)"}, // ... kept a unit inside its neighbours
        {1, 50, 58, 1, "(0,0)(5000,0)(10000,100)"},   // 8 pixels below: snapped to the bottom
        {1, 50, 61, -1, "(0,0)(10000,100)"},          // 11 pixels below: removed
        {1, -11, 25, -1, "(0,0)(10000,100)"},         // 11 pixels left of the rectangle
        {1, 111, 25, -1, "(0,0)(10000,100)"},         // 11 pixels right of it
        {3, 50, 25, -1, "(0,0)(5000,50)(10000,100)"}, // no such point
    };
    for (const Case& c : cases) {
        Curve curve(etPolyLine, {{0, 0}, {50, 0.5}, {100, 1}});
        EXPECT_EQ(curve.envelope.SetPointValueByCoordinate(c.index, c.x, c.y), c.result) << c.index << " " << c.x;
        EXPECT_EQ(text(curve.points()), c.points) << c.index << " " << c.x << "," << c.y;
        // Only cases that really delete a point expect the single delete callback. The missing
        // index 3 logs nothing.
        if (c.result < 0 && c.index < 3) {
            EXPECT_EQ(curve.log, std::vector<std::string>{"delete 1"}) << "the application hears of it";
        }
    }
}

TEST(Envelope, ASegmentPressWithoutMovementSendsNoChange)
{
    Curve c(etPolyLine, {{0, 0.5}, {100, 0.5}});
    // The press is at (50, 25), on the flat curve at 0.5. Sending without a move must raise no
    // change callbacks.
    c.envelope.StartMoveLine(50, 25);
    c.envelope.SendMouseEvent();
    EXPECT_TRUE(c.log.empty());
    c.envelope.StartMoveLine(50, 25);
    // Dragging far above the rectangle clamps both ends of the segment at MaxY, and each end
    // reports its own change.
    c.envelope.MoveLine(50, -100);
    c.envelope.SendMouseEvent();
    EXPECT_EQ(text(c.points()), "(0,100)(10000,100)") << "dragged up as far as the top";
    EXPECT_EQ(c.log, (std::vector<std::string>{"change 0", "change 1"}));
}

TEST(Envelope, GrowingAnEndAndShrinkingItBackRestoresTheCurve)
{
    Curve c(etPolyLine, {{0, 0}, {50, 1}, {100, 0}});
    const std::string before = text(c.points());
    // Edge changes are bracketed by Begin and EndExternChange. With true, the end edge moves:
    // growing to 180, shrinking to 40 and returning to 100 restores the original points, and the
    // edge direction is reset afterwards.
    c.envelope.BeginExternChange(true);
    c.envelope.SetDrawRect(TRect(0, 0, 180, 50));
    c.envelope.SetDrawRect(TRect(0, 0, 40, 50));
    c.envelope.SetDrawRect(TRect(0, 0, 100, 50));
    c.envelope.EndExternChange();
    EXPECT_EQ(text(c.points()), before);
    EXPECT_EQ(c.envelope.EdgeDirection(), 0);
}

TEST(Envelope, ShrinkingAnEndCutsTheCurveThere)
{
    Curve c(etPolyLine, {{0, 0}, {50, 1}, {100, 0}});
    c.envelope.BeginExternChange(true);
    // Cutting the end at 25 keeps (0, 0) and adds a point at 25 with the interpolated value 0.5.
    // The points past 25 are deleted in descending index order.
    c.envelope.SetDrawRect(TRect(0, 0, 25, 50));
    c.envelope.EndExternChange();
    EXPECT_EQ(text(c.points()), "(0,0)(2500,50)");
    // The copy of the end point was announced, the points beyond the new end were taken away.
    EXPECT_EQ(c.log, (std::vector<std::string>{"add 2", "delete 3", "delete 2", "change 1"}));
}

TEST(Envelope, MovingTheStartShiftsTheCurve)
{
    Curve c(etPolyLine, {{0, 0}, {50, 1}, {100, 0}});
    // With false, the start edge moves 25 units. The remaining points shift left by 25, and the
    // new start takes the value the curve had at old x 25, which is 0.5.
    c.envelope.BeginExternChange(false);
    c.envelope.SetDrawRect(TRect(0, 0, 75, 50));
    c.envelope.EndExternChange();
    EXPECT_EQ(text(c.points()), "(0,50)(2500,100)(7500,0)");
}

TEST(Envelope, AWidthChangeOutsideAnEdgeChangeStraightensAndTellsTheApplication)
{
    Curve c(etPolyLine, {{0, 0}, {25, 1}, {50, 0}, {100, 1}});
    // A width change of one pixel leaves the points alone. Doubling the width outside an edge
    // change reduces the curve to its two ends and deletes the inner points from the highest index
    // down.
    c.envelope.SetDrawRect(TRect(0, 0, 101, 50));
    EXPECT_EQ(c.envelope.GetCountNew(), 4) << "one pixel is within the tolerance";
    c.envelope.SetDrawRect(TRect(0, 0, 200, 50));
    EXPECT_EQ(text(c.points()), "(0,0)(20000,100)");
    EXPECT_EQ(c.log, (std::vector<std::string>{"delete 2", "delete 1"}));
}

TEST(Envelope, HitTests)
{
    struct Case {
        TKZMTLEnvelopeType type;
        TPoint point;
        int code, hitPoint;
    };
    // The line from (0, 0) to (100, 1) over a 50-pixel height.
    const Case cases[] = {
        {etLine, {1, 49}, kEnvelopeHitPoint, 0},       {etLine, {99, 1}, kEnvelopeHitPoint, 1},
        {etLine, {50, 25}, kEnvelopeHitCurve, -1},     {etLine, {50, 5}, -1, -1},
        {etPolyLine, {0, 50}, kEnvelopeHitPoint, 0},   {etPolyLine, {60, 20}, kEnvelopeHitCurve, -1},
        {etConstant, {60, 50}, kEnvelopeHitCurve, -1},
    };
    for (const Case& c : cases) {
        Curve curve(c.type);
        EXPECT_EQ(curve.envelope.HitTest(c.point), c.code) << int(c.type) << " at " << c.point.x;
        if (c.hitPoint >= 0) {
            EXPECT_EQ(curve.envelope.HitPoint(), c.hitPoint);
        }
    }
    // A hidden envelope reports no hit, even on the curve.
    Curve hidden(etLine);
    hidden.envelope.SetVisible(false);
    EXPECT_EQ(hidden.envelope.HitTest({50, 25}), -1);
}

TEST(Envelope, BezierCurveIsSampledOncePerChange)
{
    Curve c(etBezier, {{0, 0}, {25, 1}, {50, 0}, {75, 1}, {100, 0}});
    TBitmap bitmap(100, 50);
    Gdiplus::Graphics graphics(bitmap.Canvas());
    c.envelope.Draw(&graphics, 0);
    // The test expects exactly 3 × StepsPerSegment + 2 samples for these five points, and a fresh
    // sampling clears the stale flag.
    EXPECT_EQ(c.envelope.SampleCount(), 3 * c.envelope.StepsPerSegment + 2);
    EXPECT_FALSE(c.envelope.CurveStale());
    for (double x : {0.0, 12.5, 25.0, 60.0, 100.0}) {
        const double v = c.envelope.GetEnvelopeValue(x);
        // Between points the sampled curve may overshoot, but only by up to 0.05 beyond 0..1.
        EXPECT_TRUE(v >= -0.05 && v <= 1.05) << x << ": " << v;
    }
    EXPECT_NEAR(c.envelope.GetEnvelopeValue(0), 0, 0.05);
    EXPECT_NEAR(c.envelope.GetEnvelopeValue(100), 0, 0.05);
    c.envelope.StepsPerSegment = 1;
    // SetValueY marks the curve stale, so the next Draw samples again with one step per segment.
    c.envelope.SetValueY(1, 0.5);
    c.envelope.Draw(&graphics, 0);
    EXPECT_EQ(c.envelope.SampleCount(), 0) << "no samples: drawn as a polyline";
}

TEST(Envelope, AHundredThousandPoints)
{
    Curve c(etPolyLine, {});
    constexpr int kCount = 100000;
    // The width equals the point count, so positions stay one unit per pixel. Points alternate 0
    // and 1, so x 1000.5 halfway between 0 and 1 reads 0.5.
    c.envelope.SetDrawRect(TRect(0, 0, kCount, 50));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(c.envelope.AddPoint(i, i % 2), i);
    EXPECT_DOUBLE_EQ(c.envelope.GetEnvelopeValue(1000.5), 0.5);
    EXPECT_EQ(c.envelope.HitTest({50001, 0}), kEnvelopeHitPoint);
    // With true, the lookup at 77777.5 returns the next point, 77778.
    EXPECT_EQ(c.envelope.FindIndex(77777.5, true), 77778);
    // Doubling the width straightens the curve to two points and logs one delete per inner point,
    // 99998 in all.
    c.envelope.SetDrawRect(TRect(0, 0, 2 * kCount, 50));
    EXPECT_EQ(c.envelope.GetCountNew(), 2);
    EXPECT_EQ(c.log.size(), std::size_t(kCount - 2));
}

TEST(Envelope, WithoutAQueryPositionsArePixels)
{
    // No parameter block is attached here, so positions are not converted through any scale and
    // stay in pixels.
    TKZMEnvelope3 e(etPolyLine);
    e.SetBounds(false, 100, 0);
    e.SetDrawRect(TRect(0, 0, 100, 50));
    e.AddPoint(0, 0);
    e.AddPoint(100, 1);
    EXPECT_EQ(e.SetPointValueByCoordinate(1, 100, 0), 1);
    EXPECT_DOUBLE_EQ(e.GetValueX(1), 100);
    // Adding by coordinate at x 40 inserts between x 0 and x 100, at index 1.
    EXPECT_EQ(e.InternalAddPointByCoordinate(40, 25), 1);
    EXPECT_DOUBLE_EQ(e.GetValueX(1), 40);
}

namespace {

// Paints onto a fresh white 120 x 60 bitmap, so any pixel that is not white was drawn by the
// envelope.
TColor drawnAt(TKZMEnvelope3& e, int x, int y)
{
    TBitmap bitmap(120, 60);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect(0, 0, 120, 60));
    Gdiplus::Graphics graphics(bitmap.Canvas());
    e.Draw(&graphics, 0);
    return bitmap.Canvas()->Pixel(x, y);
}

} // namespace

TEST(EnvelopePainting, CurveAndPointsPlainAndInAStoredSkin)
{
    Curve c(etPolyLine, {{0, 0.5}, {50, 0.5}, {100, 0.5}});
    // The flat curve at 0.5 sits on pixel row 25. Point markers show only while the envelope is
    // selected, so x 50 two rows above the curve stays white until then.
    EXPECT_EQ(drawnAt(c.envelope, 30, 25), TColor(32768)) << "the plain curve is green";
    EXPECT_EQ(drawnAt(c.envelope, 50, 23), clWhite) << "points show only while selected";
    c.envelope.SetSelected(true);
    EXPECT_EQ(drawnAt(c.envelope, 50, 23), TColor(255)) << "a selected point is red";
    EXPECT_EQ(drawnAt(c.envelope, 2, 23), TColor(255)) << "the first point: a half disc inside";
    c.envelope.SetEnabled(false);
    // A disabled envelope draws its curve in the button-face colour.
    EXPECT_EQ(drawnAt(c.envelope, 30, 25), ColorToRGB(clBtnFace));

    TspSkinData skin;
    ASSERT_TRUE(timeline_test::LoadStoredSkin(skin));
    c.block.Container->SetSkinData(&skin);
    // GetSkinData is called so the envelope takes up the skin just set on the container, after
    // which SkinData is no longer null.
    c.envelope.GetSkinData();
    ASSERT_NE(c.envelope.SkinData(), nullptr);
    c.envelope.SetEnabled(true);
    EXPECT_EQ(drawnAt(c.envelope, 50, 23), ColorToRGB(c.envelope.SkinData()->SelectedPointColor));
    c.envelope.SetSelected(false);
    EXPECT_EQ(drawnAt(c.envelope, 30, 25), ColorToRGB(c.envelope.SkinData()->LineColor));
}

TEST(EnvelopePainting, NoHeightOrNoValueSpanDrawsWithoutFailing)
{
    Curve c(etBezier, {{0, 0}, {50, 1}, {70, 0}, {100, 1}});
    // A zero-height rectangle at row 30 must still draw without failing.
    c.envelope.SetDrawRect(TRect(0, 30, 100, 30));
    EXPECT_NO_FATAL_FAILURE(drawnAt(c.envelope, 10, 10));
    c.envelope.SetDrawRect(TRect(0, 0, 100, 50));
    // MaxY equal to MinY leaves no value span, so every point lies on the MinY line, row 50.
    c.envelope.SetMaxY(0);
    EXPECT_EQ(drawnAt(c.envelope, 30, 50), TColor(32768)) << "everything on the MinY line";
}

TEST(EnvelopePainting, ABezierCurveDrawnThinnedStillReachesEveryPeak)
{
    // A zigzag of twenty points: the thinned polyline must keep the top of every arc.
    std::vector<TKZMPoint> zigzag;
    // Points at x 0, 5, …, 100 alternate between 0 and 1.
    for (int i = 0; i <= 20; ++i)
        zigzag.emplace_back(i * 5, i % 2);
    Curve c(etBezier, zigzag);
    TBitmap bitmap(120, 60);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect(0, 0, 120, 60));
    Gdiplus::Graphics graphics(bitmap.Canvas());
    c.envelope.Draw(&graphics, 0);
    // At each inner point, the pixel at the curve's own value must be painted, so thinning the
    // drawn polyline cannot cut off any peak.
    for (int x = 5; x < 100; x += 5) {
        const double y = c.envelope.EnvelopeToPoint(c.envelope.GetEnvelopeValue(x));
        EXPECT_NE(bitmap.Canvas()->Pixel(x, static_cast<int>(std::lround(y))), clWhite) << "peak at " << x << ", " << y;
    }
}
