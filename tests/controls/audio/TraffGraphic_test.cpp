/*
 * Exercises the traffic chart control through a fixture that sizes it and feeds its Clock from the
 * `now` field, so a test moves time only by changing that field. Each test adds series, fixes the
 * Y range or lets it follow the data, and appends points. It then checks point positions, the Y
 * range and unit, stored values, or the pixels of a painted bitmap. Bad values, zero-sized bounds
 * and out-of-range indices are fed in to see that they are clamped or ignored rather than
 * crashing.
 */
#include "controls/audio/TraffGraphic.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "tests/support/PixelContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// 220 x 120 without a skin: plot (20, 0) .. (200, 100), ten points 20 pixels apart.
class TraffGraphic : public testing::Test {
protected:
    void SetUp() override
    {
        // The 220 x 120 size is what the class comment's geometry rests on: a plot from x=20 to
        // x=200 that holds ten points 20 pixels apart.
        chart.SetBounds(0, 0, 220, 120);
        // The lambda captures `this`, so the chart reads the fixture's current `now` on each call,
        // and `now += 3600` later moves its clock by an hour.
        chart.Clock = [this] { return now; };
    }
    // AutoSize has to be switched off first, because AutoRangeFollowsTheLargestValue shows that
    // SetMaxY is ignored while it is on.
    void manualRange(double lo, double hi)
    {
        chart.SetAutoSize(false);
        chart.SetMinY(lo);
        chart.SetMaxY(hi);
    }
    std::unique_ptr<TBitmap> paint()
    {
        auto bitmap = std::make_unique<TBitmap>();
        chart.PaintToBitmap(bitmap.get());
        return bitmap;
    }
    double now = 1000.0;
    TKZMTraffGraphic chart{nullptr};
};

TEST_F(TraffGraphic, TheNewestPointSitsAtTheRightEdgeWhileFilling)
{
    chart.AddSeries("in", clRed, 3);
    manualRange(0, 100);
    for (int n = 1; n <= 12; ++n) {
        chart.AppendPoints({50});
        // Ten places hold the points, so after n appends the newest index is min(n, 10) - 1. For n
        // = 3 it is index 2 at x=200, and index 0 sits at 200 - 40 = 160; from n = 10 on the first
        // point stays at x=20.
        const int newest = std::min(n, 10) - 1;
        EXPECT_DOUBLE_EQ(chart.PointX(newest), 200.0) << n << " points";
        EXPECT_DOUBLE_EQ(chart.PointX(0), 200.0 - 20.0 * newest) << n << " points";
    }
}

TEST_F(TraffGraphic, ThreePointsAreDrawnAtTheThreeRightMostPlaces)
{
    chart.AddSeries("in", clRed, 3);
    manualRange(0, 100);
    for (int i = 0; i < 3; ++i)
        chart.AppendPoints({50});
    auto bitmap = paint();
    // Column 100 lies left of the first of three points (160), so nothing is drawn there and it
    // serves as the background.
    const TColor background = bitmap->Canvas()->Pixel(100, 50);
    // Value 50 in a 0..100 range falls on row 50. Column 195 lies on the segment from 180 to 200,
    // and 165 on the one from 160 to 180.
    EXPECT_NE(bitmap->Canvas()->Pixel(195, 50), background) << "the newest segment reaches the right edge";
    EXPECT_NE(bitmap->Canvas()->Pixel(165, 50), background);
    EXPECT_EQ(bitmap->Canvas()->Pixel(150, 50), background) << "nothing left of the first point";
}

TEST_F(TraffGraphic, AResetKeepsARangeTheUserSet)
{
    manualRange(10, 500);
    chart.SetPointToSecond(2); // resets
    EXPECT_EQ(chart.MinY(), 10);
    EXPECT_EQ(chart.MaxY(), 500);
    chart.SetAutoSize(true);
    chart.SetPointToSecond(3);
    // Switching AutoSize back on and resetting drops the stored 500; the range starts again at 0.
    EXPECT_EQ(chart.MaxY(), 0) << "a range that follows the data starts again";
}

TEST_F(TraffGraphic, AutoRangeFollowsTheLargestValue)
{
    const struct {
        double largest, maxY;
        int unit;
    } cases[] = {{150, 200, 0}, {500, 500, 0}, {40, 40, 0}, {1500, 1500, 1}, {3e6, 3e6, 2}};
    for (const auto& c : cases) {
        // A fresh chart for each case, apart from the fixture's, so values from an earlier case
        // cannot raise the range.
        TKZMTraffGraphic chart(nullptr);
        chart.AddSeries("a", clRed);
        chart.SetMaxY(5); // ignored: AutoSize is on
        EXPECT_EQ(chart.MaxY(), 0);
        chart.SetAutoSize(false);
        chart.SetMaxY(100);
        // The manual MaxY of 100 is still stored when AutoSize comes back on. The case with 40
        // therefore shows that the data replaces it, even downward.
        chart.SetAutoSize(true);
        chart.AppendPoints({c.largest});
        EXPECT_EQ(chart.MaxY(), c.maxY) << c.largest;
        EXPECT_EQ(chart.UnitIndex(), c.unit) << c.largest;
    }
}

TEST_F(TraffGraphic, PointsCountBelowTwoIsIgnoredAndResizingKeepsValues)
{
    chart.AddSeries("a", clRed);
    for (double v : {1.0, 2.0, 3.0})
        chart.AppendPoints({v});
    // Counts below two leave the default capacity of ten points in place.
    for (int bad : {1, 0, -5}) {
        chart.SetPointsCount(bad);
        EXPECT_EQ(chart.PointsCount(), 10);
    }
    // Growing keeps the three values in their slots, and the newest stays at index 2.
    chart.SetPointsCount(20);
    EXPECT_EQ(chart.Series(0)->Value(2), 3.0);
    EXPECT_EQ(chart.Series(0)->CurrentIndex(), 2);
    // Shrinking to two keeps slots 0 and 1, holding 1.0 and 2.0, so 3.0 is dropped and the current
    // index moves to the last kept slot.
    chart.SetPointsCount(2);
    EXPECT_EQ(chart.Series(0)->CurrentIndex(), 1);
    EXPECT_EQ(chart.Series(0)->Value(1), 2.0);
    EXPECT_EQ(chart.Series(0)->Value(5), 0.0) << "outside the capacity";
}

TEST_F(TraffGraphic, BadValuesDrawNothingWrongAndNeverCrash)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    chart.AddSeries("a", clRed);
    // A second series is added so that deleting one later still leaves a count to check.
    chart.AddSeries("b", clBlue, 2, 3);
    chart.SetPointToSecond(1);
    // NaN, a negative, very large and infinite values go through the same append path as normal
    // data.
    for (double v : {nan, -1.0, 3e9, std::numeric_limits<double>::infinity(), 1e300})
        chart.AppendPoints({v});
    // The auto range must stay finite even after infinity and 1e300 were appended.
    EXPECT_TRUE(std::isfinite(chart.MaxY()));
    EXPECT_TRUE(std::isnan(chart.ValueY(nan)));
    // An hour passes before painting, so the paint path runs with the clock far beyond the
    // appended points.
    now += 3600;
    paint();
    // Zero and one pixel bounds leave no room for the plot, and painting must still return.
    for (const auto size : {TRect(0, 0, 0, 0), TRect(0, 0, 1, 1)}) {
        chart.SetBounds(size.left, size.top, size.Width(), size.Height());
        paint();
    }
    // Index 7 is out of range and is ignored, so only deleting index 0 lowers the count from two
    // to one.
    chart.DeleteSeries(7);
    chart.DeleteSeries(0);
    EXPECT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(5), nullptr);
}

TEST(TraffGraphicLabels, ThePointIsTheDecimalSeparator)
{
    EXPECT_EQ(TKZMTraffGraphic::YLabelText(2.0, 1), "2.0");
    EXPECT_EQ(TKZMTraffGraphic::YLabelText(1.25, 2), "1.2");
    // 99.9 gives "99" here, so the fraction is dropped rather than rounded up to 100.
    EXPECT_EQ(TKZMTraffGraphic::YLabelText(99.9, 0), "99");
}

} // namespace

// Labels wider than their strip beside the plot ("705.6" in 16 pixels) show whole, moved
// inside the control rather than cut at its left or right edge.
TEST_F(TraffGraphic, WideAxisLabelsShowWholeAtBothEdges)
{
    chart.SetBounds(0, 0, 300, 210);
    // With a caption width of 16 the strips beside the plot are only 16 pixels wide, narrower than
    // the label measured below.
    chart.SetWidthCaption(16);
    chart.AddSeries("in", clRed, 20);
    manualRange(0, 882);
    auto bitmap = paint();
    const int label = pixel_contrast::InkWidth(TKZMTraffGraphic::YLabelText(705.6, 0), chart.Font());
    // Without a label wider than its strip, the checks below would pass even if labels were
    // clipped.
    ASSERT_GT(label, 16);
    const TRect plot = chart.PlotRect();
    // A pixel two columns in from the left, just below the plot's top, is taken as the ground
    // colour. Text is any pixel at a contrast ratio of 2 or more against it.
    const TColor ground = bitmap->Canvas()->Pixel(2, plot.top + 2);
    // The widest text run between the columns, leaving out the axis column and the grid rows.
    const auto widest = [&](int from, int to, int axis, int inside) {
        int most = 0;
        // Rows whose `inside` column differs from the ground are grid rows and are skipped. In the
        // other rows the span runs from the first to the last contrasting column, with the axis
        // column left out. Ink from x=3 to x=22 counts as 20.
        for (int y = 0; y < plot.bottom; ++y) {
            if (bitmap->Canvas()->Pixel(inside, y) != ground)
                continue;
            int first = -1, last = -1;
            for (int x = from; x < to; ++x)
                if (x != axis && pixel_contrast::Ratio(bitmap->Canvas()->Pixel(x, y), ground) >= 2.0) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            most = std::max(most, first < 0 ? 0 : last - first + 1);
        }
        return most;
    };
    // On the left the search runs from the control's edge to 8 pixels inside the plot, and on the
    // right from 8 pixels inside the plot to the right edge at 300.
    EXPECT_GE(widest(0, plot.left + 8, plot.left, plot.left + 12), label) << "left";
    EXPECT_GE(widest(plot.right - 8, 300, plot.right, plot.right - 12), label) << "right";
}
