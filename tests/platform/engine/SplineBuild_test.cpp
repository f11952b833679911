/*
 * Checks the spline builder created by name through the factory: how it keeps its points ordered
 * by x, the values each curve type gives through, between and beyond them, the optional
 * logarithmic x scale, the nearest-point lookup, and the refusal of bad arguments. Every test
 * builds a fresh builder with the `spline` helper and reads values back with `calc`, so the two
 * helpers hold the only setup the tests share.
 */
#include "platform/engine/SplineBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Makes a builder of the given curve type and adds the points in the order given. Each point takes
// the default point type and no index is asked back, so the tests below see only the curve type's
// shape.
KZMComPtr<IKZMSplineBuild> spline(std::initializer_list<std::pair<double, double>> points,
                                  std::int32_t type = SplineType_Default)
{
    KZMComPtr<IKZMSplineBuild> s;
    EXPECT_EQ(KZMCreateInstance("CKZMSplineBuild", s), S_OK);
    s->SetCurveType(type);
    for (const auto& [x, y] : points)
        s->AddPoint(x, y, SplineType_Default, nullptr);
    return s;
}

double calc(IKZMSplineBuild* s, double x)
{
    // Starts at -1 so that a Calc that leaves its output untouched shows up in the checks, not a
    // stale zero.
    double y = -1;
    s->Calc(x, &y);
    return y;
}

TEST(SplineBuild, PointsStayInAscendingXOrder)
{
    auto s = spline({});
    std::int32_t index = -1;
    const struct {
        double x;
        std::int32_t index;
    } adds[] = {{5, 0}, {1, 0}, {3, 1}, {3, 2}, {9, 4}};
    for (const auto& a : adds) {
        ASSERT_EQ(s->AddPoint(a.x, a.x * 10, SplineType_Linear, &index), S_OK);
        EXPECT_EQ(index, a.index) << a.x;
    }
    // Moves the point at index 0, x = 1, to x = 7. The list must reorder to 3, 3, 5, 7, 9 instead
    // of keeping 7 in the first place.
    ASSERT_EQ(s->ChangePointByIndex(0, 7, 1, SplineType_Cubic), S_OK);
    double x = 0, y = 0;
    std::int32_t type = -1;
    std::vector<double> xs;
    std::int32_t count = 0;
    s->GetPointsCount(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        s->GetPointByIndex(i, &x, &y, &type);
        xs.push_back(x);
    }
    EXPECT_EQ(xs, (std::vector<double>{3, 3, 5, 7, 9}));
    EXPECT_EQ(s->RemovePointByIndex(4), S_OK) << "the last point may go";
    EXPECT_EQ(s->RemovePointByIndex(0), S_OK) << "the first point may go";
    s->GetPointsCount(&count);
    EXPECT_EQ(count, 3);
    // Reset with 0 empties the builder. Any other argument is refused, as the bad-input test
    // shows.
    EXPECT_EQ(s->Reset(0), S_OK);
    s->GetPointsCount(&count);
    EXPECT_EQ(count, 0);
}

TEST(SplineBuild, EveryShapePassesThroughItsPointsAndHoldsTheEndsOutside)
{
    // Bezier is left out because its curve does not pass through its points.
    for (std::int32_t type = SplineType_Default; type < SplineType_Bezier; ++type) {
        auto s = spline({{0, 1}, {2, 5}, {3, 2}, {6, 4}}, type);
        EXPECT_DOUBLE_EQ(calc(s.get(), 0), 1) << type;
        EXPECT_NEAR(calc(s.get(), 2), 5, 1e-9) << type;
        EXPECT_NEAR(calc(s.get(), 3), 2, 1e-9) << type;
        EXPECT_DOUBLE_EQ(calc(s.get(), 6), 4) << type;
        // Outside the points the curve holds the end values: -100 gives the first y, 1 and 1e300
        // gives the last, 4.
        EXPECT_DOUBLE_EQ(calc(s.get(), -100), 1) << type;
        EXPECT_DOUBLE_EQ(calc(s.get(), 1e300), 4) << type;
    }
}

TEST(SplineBuild, ShapesPerType)
{
    const struct {
        std::int32_t type;
        double atQuarter; // the value a quarter of the way from (0, 0) to (4, 1), middle point (2, 0.5)
    } cases[] = {
        {SplineType_Linear, 0.25},          {SplineType_FadeFast, 0.5 * 0.875}, {SplineType_FadeSlow, 0.5 * 0.125},
        {SplineType_FadeSmooth, 0.5 * 0.5}, {SplineType_FadeSharp, 0.5 * 0.5},
    };
    for (const auto& c : cases) {
        auto s = spline({{0, 0}, {2, 0.5}, {4, 1}}, c.type);
        EXPECT_NEAR(calc(s.get(), 1), c.atQuarter, 1e-12) << c.type;
    }
}

TEST(SplineBuild, DefaultNeverOvershootsWhereCubicDoes)
{
    // Two flat steps joined by a rise. A cubic swings below 0 before the rise, while the default
    // shape must stay at or above it for every sample taken 0.01 apart.
    auto plain = spline({{0, 0}, {1, 0}, {2, 1}, {3, 1}}, SplineType_Default);
    auto cubic = spline({{0, 0}, {1, 0}, {2, 1}, {3, 1}}, SplineType_Cubic);
    double lowest = 0, cubicLowest = 0;
    for (double x = 0; x <= 3; x += 0.01) {
        lowest = std::min(lowest, calc(plain.get(), x));
        cubicLowest = std::min(cubicLowest, calc(cubic.get(), x));
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LT(cubicLowest, -0.01);
}

TEST(SplineBuild, BezierUsesThePointsAsControlPolygon)
{
    auto s = spline({{0, 0}, {1, 1}, {2, 0}}, SplineType_Bezier);
    // For three control points the middle of a quadratic Bezier is 0.25·0 + 0.5·1 + 0.25·0 = 0.5,
    // not the middle point's 1.
    EXPECT_NEAR(calc(s.get(), 1), 0.5, 1e-9) << "pulled towards the middle point, not through it";
    EXPECT_DOUBLE_EQ(calc(s.get(), 0), 0);
    EXPECT_DOUBLE_EQ(calc(s.get(), 2), 0);
}

TEST(SplineBuild, LogScaleShapesOverLog10)
{
    auto s = spline({{1, 0}, {100, 1}}, SplineType_Linear);
    ASSERT_EQ(s->SetAdditionalParam("LogScale", KZMVariant::fromBool(true)), S_OK);
    // On log10, x = 1 to 100 spans 0 to 2, so x = 10 sits halfway and gives 0.5. On a linear scale
    // the same x gives (10 − 1) / 99.
    EXPECT_NEAR(calc(s.get(), 10), 0.5, 1e-12);
    s->SetAdditionalParam("LogScale", KZMVariant::fromBool(false));
    EXPECT_NEAR(calc(s.get(), 10), 9.0 / 99, 1e-12);
    EXPECT_EQ(s->SetAdditionalParam("Other", KZMVariant::fromBool(true)), E_INVALIDARG);
}

TEST(SplineBuild, NearestPointByX)
{
    auto s = spline({{0, 0}, {4, 0}, {4, 10}, {9, 0}});
    const struct {
        double x, y;
        std::int32_t index;
    } cases[] = {{-5, 0, 0}, {1.9, 0, 0}, {2.1, 0, 1}, {4, 9, 2}, {6, 0, 1}, {100, 0, 3}};
    for (const auto& c : cases) {
        std::int32_t index = -2;
        EXPECT_EQ(s->GetNearestPointIndexByXY(c.x, c.y, &index), S_OK);
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    auto empty = spline({});
    std::int32_t index = 0;
    EXPECT_EQ(empty->GetNearestPointIndexByXY(1, 1, &index), S_FALSE);
    EXPECT_EQ(index, -1);
}

TEST(SplineBuild, BadInputIsRefusedWithoutHarm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto s = spline({});
    double y = 7;
    // With no points Calc answers S_FALSE and still writes 0, not the 7 put in.
    EXPECT_EQ(s->Calc(1, &y), S_FALSE) << "no points";
    EXPECT_EQ(y, 0);
    EXPECT_EQ(s->AddPoint(nan, 1, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(s->AddPoint(1, inf, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(s->AddPoint(1, 1, 9, nullptr), E_INVALIDARG);
    EXPECT_EQ(s->SetCurveType(-1), E_INVALIDARG);
    EXPECT_EQ(s->RemovePointByIndex(0), E_INVALIDARG);
    EXPECT_EQ(s->ChangePointByIndex(-1, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(s->Reset(1), E_INVALIDARG);
    EXPECT_EQ(s->Calc(1, nullptr), E_POINTER);
    for (std::int32_t type = SplineType_Default; type <= SplineType_Bezier; ++type) {
        // Three points stacked on x = 2 give a zero-width segment. Every type, Bezier included,
        // must still return finite values at, before, between and past them.
        auto same = spline({{2, 1}, {2, 3}, {2, 5}, {4, 0}}, type);
        EXPECT_EQ(same->Calc(nan, &y), E_INVALIDARG);
        for (double x : {1.0, 2.0, 3.0, 5.0}) {
            ASSERT_EQ(same->Calc(x, &y), S_OK);
            EXPECT_TRUE(std::isfinite(y)) << "type " << type << " x " << x;
        }
    }
}

TEST(SplineBuild, AHundredThousandPoints)
{
    for (std::int32_t type : {SplineType_Default, SplineType_Cubic, SplineType_Bezier}) {
        auto s = spline({}, type);
        // Alternating y of 0 and 1 at each whole x. A value between two of them must stay within
        // [-1, 2], however long the curve.
        for (int i = 0; i < 100000; ++i)
            s->AddPoint(i, i % 2, SplineType_Default, nullptr);
        double y = -1;
        ASSERT_EQ(s->Calc(50000.5, &y), S_OK);
        EXPECT_GE(y, -1.0) << type;
        EXPECT_LE(y, 2.0) << type;
    }
}

} // namespace
