/*
 * Tests the envelope editor: a fresh two-point envelope, mapping values to pixels and back, the
 * bottom scale, hit testing, editing by mouse, and bad input. The fixture gives the control a
 * fixed 200 x 160 area. It paints into a bitmap it owns and drives the control with mouse messages
 * sent through Perform. Positions are given in envelope values and turned into pixels with
 * XValueToPixel and rowOf, so the checks follow the control's own mapping.
 */
#include "controls/audio/EnvelopeContainer.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Messages.h"
#include "tests/support/PixelContrast.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// 200 x 160 without a skin: value columns 1..199.
class Envelope : public testing::Test {
protected:
    // Every mapping, paint and hit test works on the same 200 x 160 area.
    void SetUp() override { envelope.SetBounds(0, 0, 200, 160); }
    std::unique_ptr<TBitmap> paint()
    {
        auto bitmap = std::make_unique<TBitmap>();
        envelope.PaintToBitmap(bitmap.get());
        return bitmap;
    }
    // The row may be fractional. Truncating it gives the pixel row the checks use, for example
    // 41.9 becomes 41.
    int rowOf(double value) { return static_cast<int>(std::trunc(envelope.YValueToPixel(value))); }
    void press(int x, int y, WPARAM keys = MK_LBUTTON)
    {
        // MK_RBUTTON picks the right-button message. Other flags, such as MK_CONTROL, travel in
        // wParam.
        envelope.Perform(keys & MK_RBUTTON ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
    }
    // Moves carry MK_LBUTTON, so a drag started by press() goes on.
    void move(int x, int y) { envelope.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void release(int x, int y) { envelope.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    // Three points: the ends at 0 and a middle one at x 1, value 0.5.
    void threePoints() { envelope.AddPoint(1.0, 0.5, false); }
    TKZMEnvelopeContainer envelope{nullptr};
};

TEST_F(Envelope, AFreshEnvelopeIsFlatAtTheBottomBetweenTheEdges)
{
    ASSERT_EQ(envelope.GetPointCount(), 2);
    // A fresh envelope has its ends at x 0 and x 2, both with value 0.
    EXPECT_EQ(envelope.GetPointXValue(0, true), 0.0);
    EXPECT_EQ(envelope.GetPointXValue(1, true), 2.0);
    EXPECT_EQ(envelope.GetPointYValue(1, true), 0.0);
    auto bitmap = paint();
    const TColor c = bitmap->Canvas()->Pixel(100, envelope.GetMaxMoveY());
    EXPECT_GT(GetGValue(c), GetRValue(c)) << "the green line at the bottom";
}

TEST_F(Envelope, XMappingKeepsFractions)
{
    const TRect area = envelope.ValueArea();
    const int w = area.Width();
    const struct {
        double min, max, x;
        double share;
    } cases[] = {{0, 2, 0.5, 0.25}, {0, 2, 1.5, 0.75}, {0, 0.5, 0.25, 0.5}, {10, 20, 15, 0.5}};
    // Max is set on both sides of min, so each case ends with its own range whatever the previous
    // range was. Going from 0..0.5 to 10..20, the min of 10 is set while the max is already 20.
    for (const auto& c : cases) {
        envelope.SetMaxScaleXValue(c.max);
        envelope.SetMinScaleXValue(c.min);
        envelope.SetMaxScaleXValue(c.max);
        // The column is rounded, not truncated: share 0.25 gives left + lround(w * 0.25). The
        // round trip may be off by one pixel's worth of value, (max - min) / w.
        EXPECT_EQ(envelope.XValueToPixel(c.x), area.left + std::lround(w * c.share)) << c.x;
        EXPECT_NEAR(envelope.XPixelToValue(envelope.XValueToPixel(c.x)), c.x, (c.max - c.min) / w) << c.x;
    }
}

TEST_F(Envelope, APointAtAQuarterOfTheRangeIsDrawnAtTheQuarterColumn)
{
    envelope.AddPoint(0.5, 1.0, false);
    auto bitmap = paint();
    const TRect area = envelope.ValueArea();
    // 0.5 in the range 0..2 is a quarter, so the point is drawn at the rounded quarter column.
    const int column = area.left + static_cast<int>(std::lround(area.Width() * 0.25));
    const TColor c = bitmap->Canvas()->Pixel(column, rowOf(1.0));
    EXPECT_GT(GetGValue(c), 100);
    EXPECT_LT(GetRValue(c), 100);
}

TEST_F(Envelope, TheDefaultXGridSpreadsOverTheWidth)
{
    envelope.SetBottomScaleVisible(true);
    paint();
    ASSERT_GE(envelope.XGrid().size(), 2u);
    // The grid holds pixel offsets. With the range 0..2, label 1 sits near half the width.
    EXPECT_GE(envelope.XGrid().back(), envelope.ValueArea().Width() / 2 - 1) << "1 at the middle, not 1 pixel";
    EXPECT_LE(envelope.XGrid().size(), 3u) << "labels 0, 1, 2";
    envelope.SetMaxScaleXValue(0.5);
    paint();
    EXPECT_GE(envelope.XGrid().size(), 2u) << "a range below 1 still has a scale";
}

// The bottom scale's first label, "0" under the left edge, shows whole.
TEST_F(Envelope, TheFirstBottomLabelShowsWhole)
{
    envelope.SetBottomScaleVisible(true);
    auto bitmap = paint();
    const int zero = pixel_contrast::InkWidth("0", envelope.Font());
    const TRect area = envelope.ValueArea();
    // A strip 12 pixels wide below the value area, from the left edge. Its widest ink run must be
    // at least the width of the glyph "0".
    const TRect strip(0, area.bottom + 2, 12, bitmap->Height());
    const TColor ground = bitmap->Canvas()->Pixel(30, bitmap->Height() - 2);
    EXPECT_GE(pixel_contrast::WidestInk(*bitmap, strip, ground), zero);
}

TEST_F(Envelope, DecibelRowsAndValuesInvertExactly)
{
    // Style 2 is the decibel scale. Each value must come back within 0.01 after going to a pixel
    // and back.
    envelope.SetScaleYStyle(2);
    for (double v : {0.0, 0.01, 0.25, 0.5, 1.0})
        EXPECT_NEAR(envelope.YPixelToValue(envelope.YValueToPixel(v)), v, 0.01) << v;
}

TEST_F(Envelope, HitTestFindsPointsAndSegmentsOnlyInside)
{
    threePoints();
    const int mid = envelope.XValueToPixel(1.0);
    const struct {
        int x, y, result, index;
    } cases[] = {
        {mid, rowOf(0.5), 1, 1},
        {envelope.XValueToPixel(0.3), rowOf(0.0), 0, -1}, // the curve there is far above the bottom
        {envelope.XValueToPixel(2.0), rowOf(0.0), 1, 2},
    };
    for (const auto& c : cases) {
        // index starts at 7, so each case also shows that HitTest writes it, with -1 when nothing
        // is hit.
        int index = 7;
        EXPECT_EQ(envelope.HitTest(c.x, c.y, index), c.result) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    int index = 0;
    // The curve's value at 1.5, taken from the spline, puts the click on the drawn segment between
    // points 1 and 2.
    const double curve = [&] {
        double y = 0;
        envelope.Spline()->Calc(1.5, &y);
        return y;
    }();
    EXPECT_EQ(envelope.HitTest(envelope.XValueToPixel(1.5), rowOf(curve), index), 2);
    EXPECT_EQ(index, 1) << "the segment's left point";

    // The left scale pushes the value area past x 30. x 2 then lies left of the first point, where
    // there is no segment.
    envelope.SetMinScaleWidth(40);
    envelope.SetLeftScaleVisible(true);
    ASSERT_GT(envelope.ValueArea().left, 30);
    EXPECT_EQ(envelope.HitTest(2, rowOf(0.0), index), 0) << "left of the first point: no segment -1";
    EXPECT_EQ(index, -1);
}

TEST_F(Envelope, RightClickDeletesOnlyMiddlePoints)
{
    threePoints();
    // A right-click on the end at 0 leaves all three points; only the middle point can be deleted.
    press(envelope.XValueToPixel(0.0), rowOf(0.0), MK_RBUTTON);
    EXPECT_EQ(envelope.GetPointCount(), 3);
    press(envelope.XValueToPixel(1.0), rowOf(0.5), MK_RBUTTON);
    EXPECT_EQ(envelope.GetPointCount(), 2);
}

TEST_F(Envelope, CtrlClickOnTheCurveAddsAPointUnlessForbidden)
{
    const int x = envelope.XValueToPixel(0.5), y = rowOf(0.0);
    // While CanAddPoint is false, a Ctrl-click adds no point and starts no drag.
    envelope.CanAddPoint = false;
    press(x, y, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(envelope.GetPointCount(), 2);
    EXPECT_EQ(envelope.DragMode(), 0);
    envelope.CanAddPoint = true;
    press(x, y, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(envelope.GetPointCount(), 3);
}

TEST_F(Envelope, DraggingAMiddlePointFarAboveDeletesIt)
{
    threePoints();
    press(envelope.XValueToPixel(1.0), rowOf(0.5));
    ASSERT_EQ(envelope.DragMode(), 1);
    // y -30 is above the control. The middle point is deleted during the move, before any release.
    move(envelope.XValueToPixel(1.0), -30);
    EXPECT_EQ(envelope.GetPointCount(), 2);
    release(0, 0);
    press(envelope.XValueToPixel(2.0), rowOf(0.0));
    move(envelope.XValueToPixel(2.0), -30);
    release(0, 0);
    EXPECT_EQ(envelope.GetPointCount(), 2) << "an end point is only clamped";
    // The right end stays, clamped to the top value 1.0.
    EXPECT_NEAR(envelope.GetPointYValue(1, true), 1.0, 1e-9);
}

TEST_F(Envelope, ARefusedMoveLeavesThePoint)
{
    threePoints();
    int asked = 0, told = 0;
    // The handler refuses the move. OnChangePoint is still called once, yet the point keeps its
    // value 0.5.
    envelope.OnChangedPoint = [&](TObject*, int, double, double, bool& Acsept) {
        ++asked;
        Acsept = false;
    };
    envelope.OnChangePoint = [&](TObject*, int, double, double) { ++told; };
    press(envelope.XValueToPixel(1.0), rowOf(0.5));
    move(envelope.XValueToPixel(1.0), rowOf(0.8));
    release(envelope.XValueToPixel(1.0), rowOf(0.8));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(told, 1);
    EXPECT_DOUBLE_EQ(envelope.GetPointYValue(1, true), 0.5);
}

TEST_F(Envelope, DraggingAPointMovesItWithTheMouse)
{
    threePoints();
    press(envelope.XValueToPixel(1.0), rowOf(0.5));
    move(envelope.XValueToPixel(1.0), rowOf(0.75));
    release(envelope.XValueToPixel(1.0), rowOf(0.75));
    EXPECT_NEAR(envelope.GetPointYValue(1, true), 0.75, 0.02);
}

TEST_F(Envelope, ClearPutsTheEndsInEnvelopeUnits)
{
    // For width 100 the spline's end is at x 100, but for width 0 it is at 2. The reported x is
    // 2.0 in every case, and painting must not fail.
    for (int width : {100, 0, INT_MAX}) {
        envelope.SetEnvelopeWidth(width);
        envelope.Clear();
        ASSERT_EQ(envelope.GetPointCount(), 2) << width;
        EXPECT_DOUBLE_EQ(envelope.GetPointXValue(1, true), 2.0) << width;
        double x = 0, y = 0;
        std::int32_t type = 0;
        envelope.Spline()->GetPointByIndex(1, &x, &y, &type);
        EXPECT_DOUBLE_EQ(x, width >= 1 ? double(width) : 2.0) << width;
        paint();
    }
}

TEST_F(Envelope, ChangingTheRangeFitsThePoints)
{
    threePoints();
    // A minimum of 1.5, above the middle point at 1, drops that point and moves the first end to
    // 1.5.
    envelope.SetMinScaleXValue(1.5);
    EXPECT_EQ(envelope.GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(envelope.GetPointXValue(0, true), 1.5);
}

TEST_F(Envelope, BadInputNeverCrashes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN bound and a reversed range are both refused, so the range stays 0..1.
    envelope.SetEnvelopeValueRange(nan, 1);
    envelope.SetEnvelopeValueRange(5, 1);
    EXPECT_EQ(envelope.MinEnvelopeValue(), 0.0);
    EXPECT_EQ(envelope.MaxEnvelopeValue(), 1.0);
    envelope.AddPoint(nan, 0.5, false);
    EXPECT_EQ(envelope.GetPointCount(), 2);
    // Indexes out of range are ignored; reading point 50 gives 0.
    envelope.SetPoint(9, 1, 1, true);
    envelope.DeletePoint(-1);
    EXPECT_EQ(envelope.GetPointXValue(50, true), 0.0);
    for (int size : {0, 1}) {
        envelope.SetBounds(0, 0, size, size);
        paint();
        int index = 0;
        // At sizes 0 and 1, painting, hit testing and a full drag must not crash, and no segment
        // is reported.
        EXPECT_EQ(envelope.HitTest(0, 0, index) == 2, false);
        press(0, 0);
        move(5, 5);
        release(5, 5);
    }
}

} // namespace
