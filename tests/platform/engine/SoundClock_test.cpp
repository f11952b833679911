// Where the converter places each sound frame: times in (milliseconds, at a thousand samples a
// second, frames of 20 samples), silence put before each frame or samples left out of it.
#include "platform/engine/private/SoundClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace soundclock {
namespace {

using kzm::transcode::SoundClock;

constexpr int kRate = 1000;
constexpr std::int64_t kFrame = 20;

struct ClockCase {
    const char* name;
    std::vector<double> times; // each frame's, in ms; NaN: none
    // For each frame: "." follows on, "+N" N ms of silence before it, "-N" N ms of it left out;
    // null: every frame follows on.
    const char* placed;
    // Times that scatter: the first frame after the hole among them, and about how long it is.
    int movedFrame = -1;
    double movedMs = 0;
};

// Frames on time from `from` ms, `count` of them, their clock running `scale` times as fast.
std::vector<double> onTime(double from, int count, double scale = 1.0)
{
    std::vector<double> times;
    for (int k = 0; k < count; ++k)
        times.push_back(from + double(k * kFrame) * scale);
    return times;
}

std::vector<double> joined(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Frames on time from 0 ms, each stamped up to `widestMs` off either way (the same
// pseudo-random spread every run; none for the first), as a writer's garbled times leave them.
std::vector<double> scattered(int count, double widestMs)
{
    std::vector<double> times = onTime(0, count);
    std::uint32_t state = 12345;
    for (std::size_t k = 1; k < times.size(); ++k) {
        state = state * 1664525u + 1013904223u;
        times[k] += (double(state >> 24) / 255.0 * 2 - 1) * widestMs;
    }
    return times;
}

std::vector<double> shifted(std::vector<double> times, double ms)
{
    for (double& t : times)
        t += ms;
    return times;
}

std::string dots(int count)
{
    std::string marks = ".";
    for (int k = 1; k < count; ++k)
        marks += " .";
    return marks;
}

// Runs the clock over the frames; answers what it placed, a mark a frame.
std::string place(const std::vector<double>& times)
{
    SoundClock clock(kRate);
    std::int64_t fed = 0;
    std::string marks;
    auto mark = [&](const SoundClock::Placement& p) {
        marks += marks.empty() ? "" : " ";
        marks += p.silence > 0 ? "+" + std::to_string(p.silence) : p.skip > 0 ? "-" + std::to_string(p.skip) : ".";
        fed += p.silence + kFrame - p.skip;
    };
    for (const double t : times) {
        const std::optional<double> late = std::isnan(t) ? std::nullopt : std::optional<double>(t - double(fed));
        for (const SoundClock::Placement& p : clock.place(late, kFrame))
            mark(p);
    }
    if (const auto held = clock.flush())
        mark(*held);
    return marks;
}

const double kNone = std::nan("");

const ClockCase kCases[] = {
    {"on_time", onTime(0, 8), nullptr},
    {"starting_after_the_range", onTime(50, 4), "+50 . . ."},
    {"starting_before_the_range", onTime(-5, 4), "-5 . . ."},
    {"whole_milliseconds_off", {0, 21, 39, 61, 80, 99, 121, 140}, nullptr},
    {"without_times", {0, kNone, kNone, kNone}, nullptr},
    // a program stream's estimate: one frame stamped a frame late, the next on time
    {"one_frame_stamped_a_frame_late", joined(onTime(0, 16), {340, 340, 360, 380}), nullptr},
    // sound missing: a hole of 100 ms, then on time again (after the quarter second in which
    // the clock learns how far the times stray)
    {"a_hole", joined(onTime(0, 16), onTime(420, 4)), ". . . . . . . . . . . . . . . . +100 . . ."},
    // sound doubled: the clock goes back 100 ms
    {"an_overlap", joined(onTime(0, 16), onTime(220, 8)), ". . . . . . . . . . . . . . . . -20 -20 -20 -20 -20 . . ."},
    // a hole in the quarter second learnt plays through
    {"a_hole_while_learning", joined(onTime(0, 4), onTime(180, 4)), nullptr},
    // a clock 0.1 % fast or slow against the samples: played through
    {"a_clock_0_1_percent_fast", onTime(0, 3000, 0.999), nullptr},
    {"a_clock_0_1_percent_slow", onTime(0, 3000, 1.001), nullptr},
    // a hole after a minute of such a drift is one still: "on time" has followed the drift
    {"a_hole_after_a_minute_of_drift", joined(onTime(0, 3000, 0.999), onTime(60040, 4, 0.999)), nullptr, 3000, 100},
    // times that scatter by up to 90 ms either way are followed as where "on time" lies; a
    // hole among them is one still
    {"scattered_times", scattered(400, 90), nullptr},
    {"a_hole_among_scattered_times", joined(scattered(100, 90), shifted(scattered(100, 90), 4000)), nullptr, 100, 2000},
};

class SoundClockPlaces : public testing::TestWithParam<ClockCase> {};

TEST_P(SoundClockPlaces, EachFrame)
{
    const ClockCase& c = GetParam();
    const std::string marks = place(c.times);
    if (c.movedFrame < 0) {
        EXPECT_EQ(marks, c.placed ? c.placed : dots(int(c.times.size())));
        return;
    }
    // One frame moved, the one after the hole or the next (where the first after it strays),
    // by the hole give or take the scatter.
    std::istringstream each(marks);
    std::string mark;
    std::vector<int> moved;
    double movedMs = 0;
    for (int k = 0; each >> mark; ++k)
        if (mark != ".") {
            moved.push_back(k);
            movedMs = std::stod(mark);
        }
    ASSERT_EQ(moved.size(), 1u) << marks;
    EXPECT_GE(moved.front(), c.movedFrame);
    EXPECT_LE(moved.front(), c.movedFrame + 1);
    EXPECT_NEAR(movedMs, c.movedMs, 2 * 90);
}

INSTANTIATE_TEST_SUITE_P(Times, SoundClockPlaces, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace soundclock
