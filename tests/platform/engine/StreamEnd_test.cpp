// Where a stream's packets end: the packet shown last lasts its own duration, or as long as the
// pictures before it were apart.
#include "platform/engine/private/StreamEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where a stream's packets end, met in the order they are stored: times and durations in
// milliseconds (0: none told).
struct EndCase {
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> packets; // time, duration
    double end;                                                 // seconds
};

const EndCase kEnds[] = {
    {"pictures_apart_as_long_as_they_last", {{0, 40}, {40, 40}, {80, 40}}, 0.12},
    {"b_frames_stored_before_the_pictures_they_follow", {{0, 40}, {120, 40}, {40, 40}, {80, 40}}, 0.16},
    {"pictures_lost_before_the_last_shown", {{0, 40}, {40, 40}, {80, 40}, {200, 40}}, 0.24},
    {"no_durations_told", {{0, 0}, {1000, 0}, {2000, 0}}, 3.0},
    {"nominal_durations_shorter_than_a_slow_tail", {{2700, 3}, {2800, 3}, {2900, 3}}, 3.0},
    {"one_packet", {{0, 40}}, 0.04},
};

class StreamEnds : public testing::TestWithParam<EndCase> {};

TEST_P(StreamEnds, TheLastShownLastsItsOwnDurationOrItsSpacing)
{
    kzm::transcode::StreamEnd end;
    for (const auto& [time, duration] : GetParam().packets)
        end.add(time, duration, 0.001);
    EXPECT_NEAR(end.end(), GetParam().end, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Packets, StreamEnds, testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
