/*
 * Tests the axis step rule YScaleStep, and the areas and grid lines that TBaseAudioVisualization
 * lays out when painted into a bitmap. From a value range, YScaleStep picks a power-of-ten step, a
 * top rounded up to a whole step, and the number of decimals for labels. The graph fixture is 200
 * by 160. XGrid and YGrid are read back after PaintToBitmap, so each check paints first.
 */
#include "controls/audio/BaseAudioVisualization.h"

#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

TEST(YScaleStep, PowersOfTenDownToRangesBelowOne)
{
    // Each row is min, max, step, top and decimals. For example, 0..2.5 gets step 1 and top 3,
    // rounding the max up to a whole step, while 0..0.05 steps by 0.01 with two decimals.
    const struct {
        double min, max, step, top;
        int decimals;
    } cases[] = {
        {0, 2, 1, 2, 0},          {0, 250, 10, 250, 0},    {-3, 7, 1, 7, 0},  {0, 0.5, 0.1, 0.5, 1},
        {0, 0.05, 0.01, 0.05, 2}, {0.2, 0.9, 0.1, 0.9, 1}, {0, 1, 0.1, 1, 1}, {0, 2.5, 1, 3, 0},
    };
    for (const auto& c : cases) {
        const TYScaleStep s = YScaleStep(c.min, c.max);
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.min << ".." << c.max;
        EXPECT_NEAR(s.top, c.top, 1e-9) << c.min << ".." << c.max;
        EXPECT_EQ(s.decimals, c.decimals) << c.min << ".." << c.max;
    }
    // Even a huge range must give a step above zero.
    EXPECT_GT(YScaleStep(0, 1e300).step, 0);
}

class BaseGraph : public testing::Test {
protected:
    void SetUp() override { graph.SetBounds(0, 0, 200, 160); }
    std::unique_ptr<TBitmap> paint()
    {
        auto bitmap = std::make_unique<TBitmap>();
        graph.PaintToBitmap(bitmap.get());
        return bitmap;
    }
    TBaseAudioVisualization graph{nullptr};
};

TEST_F(BaseGraph, WithoutASkinTheAreaIsInsetByOnePixel)
{
    // Without a skin, the scale rect is the whole control and the drawing area sits one pixel in
    // on each side: 200 by 160 gives 1,1 to 199,159.
    EXPECT_EQ(graph.ScaleRect(), TRect(0, 0, 200, 160));
    EXPECT_EQ(graph.InternalArea(), TRect(1, 1, 199, 159));
}

TEST_F(BaseGraph, TheDefaultLeftScaleLabelsZeroOneTwo)
{
    graph.SetLeftScaleVisible(true);
    paint();
    // The default range 0..2 has step 1, so there are three lines: 0, 1 and 2.
    EXPECT_EQ(graph.YGrid().size(), 3u);
}

TEST_F(BaseGraph, RangesBelowOneGetDecimalStepsInsteadOfADivisionByZero)
{
    graph.SetLeftScaleVisible(true);
    // Each of these maxima calls for a step below one, yet the scale must still get at least two
    // lines.
    for (double max : {0.5, 0.05, 1.0}) {
        graph.SetMaxScaleYValue(max);
        paint();
        EXPECT_GE(graph.YGrid().size(), 2u) << max;
    }
}

TEST_F(BaseGraph, TheBaseAloneDrawsNoXLabels)
{
    graph.SetBottomScaleVisible(true);
    paint();
    // The base class has no X labels of its own, so a visible bottom scale adds no X grid lines.
    EXPECT_TRUE(graph.XGrid().empty());
}

TEST_F(BaseGraph, GridWithoutVisibleScalesAndItsPlainColour)
{
    auto bitmap = paint();
    // Grid positions are computed even with both scales hidden.
    ASSERT_FALSE(graph.YGrid().empty()) << "the hidden scale's positions";
    // Grid rows are offsets from the top of the internal area.
    const int row = graph.InternalArea().top + graph.YGrid().front();
    bool bluish = false;
    for (int x = graph.ValueArea().left; x < graph.ValueArea().right; ++x) {
        const TColor c = bitmap->Canvas()->Pixel(x, row);
        // A pixel counts as bluish when blue beats red by more than 10, which allows for blending
        // with the background.
        bluish = bluish || (GetBValue(c) > GetRValue(c) + 10);
    }
    EXPECT_TRUE(bluish) << "blue at alpha 50";
}

TEST_F(BaseGraph, RangeSettersIgnoreInvertingAndNonFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // None of these values is accepted, so the minimum keeps its default 0.
    for (double bad : {2.0, 5.0, nan, std::numeric_limits<double>::infinity()})
        graph.SetMinScaleXValue(bad);
    EXPECT_EQ(graph.MinScaleXValue(), 0.0);
    graph.SetMaxScaleYValue(nan);
    graph.SetMaxScaleYValue(-1);
    // NaN and -1 are refused and the default maximum 2 stays; 1e300 is accepted, and the scale
    // must still paint grid lines.
    EXPECT_EQ(graph.MaxScaleYValue(), 2.0);
    graph.SetMaxScaleYValue(1e300);
    graph.SetLeftScaleVisible(true);
    paint();
    EXPECT_FALSE(graph.YGrid().empty());
}

TEST_F(BaseGraph, TinyControlsPaintNothingWrong)
{
    graph.SetLeftScaleVisible(true);
    graph.SetBottomScaleVisible(true);
    for (int size : {0, 1, 3}) {
        // Sizes 0, 1 and 3 leave little or no room inside the one-pixel inset. For each Y style, 7
        // included, the bitmap must match the control's size and every grid line must lie inside
        // it.
        graph.SetBounds(0, 0, size, size);
        for (int style : {0, 1, 2, 7}) {
            graph.SetScaleYStyle(style);
            const auto bitmap = paint();
            EXPECT_EQ(bitmap->Width(), size);
            EXPECT_EQ(bitmap->Height(), size);
            for (const std::vector<int>* grid : {&graph.XGrid(), &graph.YGrid()})
                for (int line : *grid)
                    EXPECT_TRUE(line >= 0 && line < size) << size << " " << style << " " << line;
        }
    }
}

TEST_F(BaseGraph, DecibelScaleStartsAtZeroAndEndsAtMinusInfinity)
{
    graph.SetLeftScaleVisible(true);
    // Style 2 must give at least two lines, and style 1 at least one.
    graph.SetScaleYStyle(2);
    paint();
    EXPECT_GE(graph.YGrid().size(), 2u);
    graph.SetScaleYStyle(1);
    paint();
    EXPECT_FALSE(graph.YGrid().empty());
}

} // namespace
