#include "app/preview/ProgressStatistic.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The statistic on a clock the test moves.
struct Timed {
    explicit Timed(std::uint32_t start = 1000, std::int32_t total = 10000)
        : now(start), statistic(total, [this] { return now; })
    {
    }
    std::uint32_t now;
    CProgressStatistic statistic;
};

// One moment of a conversion: the clock, a report (none: -1) and the remaining text the
// main window's tick would show then.
struct Step {
    std::uint32_t at;
    std::int32_t progress;
    std::string remaining;
};

// The text with the locale's decimal separator.
std::string localized(std::string text)
{
    const std::string separator = QLocale().decimalPoint().toStdString();
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, separator);
    return text;
}

void run(const char* name, const std::vector<Step>& steps)
{
    Timed t(0);
    t.statistic.Start();
    for (const Step& step : steps) {
        t.now = step.at;
        if (step.progress >= 0)
            t.statistic.SetProgress(step.progress);
        EXPECT_EQ(t.statistic.GetRemainingText(), step.remaining) << name << " at " << step.at << " ms";
    }
}

} // namespace

// The converter needs 3 s to get going, then converts 100 units a second (100 s in all).
TEST(ProgressStatistic, NoEstimateUntilItMeansSomething)
{
    run("steady after a slow start", {
                                         {100, -1, ""},
                                         {3000, 10, ""},         // the first report: the speed is measured from here
                                         {3200, 30, ""},         // 20 units: too little to go by
                                         {3500, 60, ""},         // half a second: too short
                                         {4001, 110, "0:01:38"}, // 100 units in 1001 ms: 9890 units at 10.01 ms
                                         {5001, 210, "0:01:37"}, // between the windows the estimate counts down
                                         {5101, 220, "0:01:37"},
                                     });
}

TEST(ProgressStatistic, CountdownRestsWhileTheProgressStandsStill)
{
    run("a stall of a minute", {
                                   {3000, 10, ""},
                                   {4001, 110, "0:01:38"},
                                   {5001, 210, "0:01:37"},
                                   {15001, -1, "0:01:27"}, // 10 s without progress: still counting
                                   {35001, -1, "0:01:27"}, // beyond 20 s the countdown rests
                                   {65001, -1, "0:01:27"},
                                   {65101, 220, "0:01:27"}, // going on: the rest is not taken off at once
                                   // In the 10 % window the speed is measured without the minute that stood still:
                                   // 990 units in 9.8 s, 9000 units to go.
                                   {72901, 1000, "0:01:29"},
                               });
}

// A converter as the main window sees it: a setup time without progress, then a steady
// speed, reported every 100 ms (progress of 10000).
struct Conversion {
    std::uint32_t setupMs;
    double msPerUnit;
    std::int32_t progressAt(std::uint32_t t) const
    {
        return t < setupMs ? 0 : std::min<std::int32_t>(10000, static_cast<std::int32_t>((t - setupMs) / msPerUnit));
    }
    double remainingAt(std::uint32_t t) const { return (10000 - progressAt(t)) * msPerUnit; }
};

std::uint32_t shownMs(const std::string& text)
{
    unsigned h = 0, m = 0, s = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%u:%u:%u", &h, &m, &s), 3) << text;
    return (h * 3600 + m * 60 + s) * 1000;
}

TEST(ProgressStatistic, EstimatesStayNearTheTruth)
{
    const Conversion conversions[] = {{3000, 10}, {0, 10}, {10000, 2}, {500, 60}};
    for (const Conversion& c : conversions) {
        Timed t(0);
        t.statistic.Start();
        std::uint32_t firstShown = 0;
        for (t.now = 100; c.progressAt(t.now) < 10000; t.now += 100) {
            t.statistic.SetProgress(c.progressAt(t.now));
            const std::string text = t.statistic.GetRemainingText();
            if (text.empty()) {
                EXPECT_EQ(firstShown, 0u) << "an estimate once shown stays";
                continue;
            }
            if (!firstShown)
                firstShown = t.now;
            // Within a tenth of the truth, give or take the second the text leaves off.
            const double truth = c.remainingAt(t.now);
            EXPECT_NEAR(shownMs(text), truth, truth / 10 + 1000)
                << c.setupMs << " ms setup, " << c.msPerUnit << " ms a unit, at " << t.now << " ms";
        }
        // The first estimate comes a second (and a report or two) after the progress began to move.
        EXPECT_GE(firstShown, c.setupMs + 1000);
        EXPECT_LE(firstShown, c.setupMs + 1000 + 200 + 30 * c.msPerUnit);
    }
}

TEST(ProgressStatistic, LongConversionsShowAllTheirHours)
{
    Timed t(0);
    t.statistic.Start();
    // A unit every 10 s: 100 units in 1000 s, then 9899 units to go.
    for (std::int32_t progress = 1; progress <= 101; ++progress, t.now += 10000)
        t.statistic.SetProgress(progress);
    t.now -= 10000;
    EXPECT_EQ(t.statistic.GetRemainingText(), "27:29:50");
    t.now = 90000000;
    EXPECT_EQ(t.statistic.GetElapsedText(), "25:00:00");
}

TEST(ProgressStatistic, TheClockMayWrap)
{
    Timed t(0xFFFFF000u);
    t.statistic.Start();
    t.statistic.SetProgress(10);
    t.now += 2000; // past 2^32
    t.statistic.SetProgress(210);
    EXPECT_EQ(t.statistic.GetElapsedText(), "0:00:02");
    EXPECT_EQ(t.statistic.GetRemainingText(), "0:01:37"); // 10 ms a unit, 9790 units
}

TEST(ProgressStatistic, TextsAndTotals)
{
    struct Case {
        std::int32_t total;
        std::int32_t progress;
        std::string percent;
        double value;
    };
    const Case cases[] = {
        {10000, 1234, "12.34 %", 12.34}, {10000, 0, "0.00 %", 0}, {10000, 10000, "100 %", 100},
        {10000, 12000, "100 %", 120},    {0, 50, "50.00 %", 50},  {-7, 25, "25.00 %", 25},
        {10000, -1, "100 %", -0.01},
    };
    for (const Case& c : cases) {
        Timed t(0, c.total);
        t.statistic.Start();
        t.statistic.SetProgress(c.progress);
        EXPECT_EQ(t.statistic.GetPercentText(), localized(c.percent)) << c.total << " " << c.progress;
        EXPECT_DOUBLE_EQ(t.statistic.GetPercent(), c.value) << c.total << " " << c.progress;
    }
}

TEST(ProgressStatistic, BeforeTheStartThereIsNothingToShow)
{
    Timed t(500000);
    t.statistic.SetProgress(5000);
    t.now += 5000;
    t.statistic.SetProgress(6000);
    EXPECT_EQ(t.statistic.GetElapsedText(), "0:00:00");
    EXPECT_EQ(t.statistic.GetRemainingText(), "");
    EXPECT_FALSE(t.statistic.HasEstimate());
    t.statistic.Start();
    t.now += 3723000;
    EXPECT_EQ(t.statistic.GetElapsedText(), "1:02:03");
    t.statistic.Reset();
    EXPECT_EQ(t.statistic.GetPercentText(), localized("0.00 %"));
}

TEST(ProgressStatistic, HasAdvancedEveryNineUnits)
{
    Timed t;
    t.statistic.Start();
    // A step back counts as well.
    const std::pair<std::int32_t, bool> steps[] = {{8, false}, {9, true},  {9, false}, {17, false},
                                                   {18, true}, {10, true}, {12, false}};
    for (const auto& [progress, advanced] : steps) {
        t.statistic.SetProgress(progress);
        EXPECT_EQ(t.statistic.HasAdvanced(), advanced) << progress;
    }
}
