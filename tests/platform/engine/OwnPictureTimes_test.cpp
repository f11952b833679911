// The times an output that keeps its source's own gives its packets: pictures' times in (ms), an
// encoder's packets stamped in its own time base out with the pictures' times and how long each
// shows, whatever that base (a millisecond's, or a picture's at the source's rate).
#include "platform/engine/private/OwnPictureTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ownpicturetimes {
namespace {

using kzm::transcode::OwnPictureTimes;

struct TimesCase {
    const char* name;
    std::vector<std::int64_t> times; // each picture's, in the order added
    std::int64_t end;                // where the last stops showing; -1: not told yet
    // Packets as the encoder gives them, in decoding order: the picture each shows, and the
    // picture whose time it decodes at (a tick of the encoder's before the first, and so on,
    // which leave a millisecond apart before it).
    std::vector<std::pair<std::int64_t, std::int64_t>> packets;
    std::vector<std::int64_t> shown;   // each packet's time out
    std::vector<std::int64_t> lengths; // and its length (0: not known)
};

const TimesCase kCases[] = {
    {"pictures_at_their_times_the_last_to_the_end",
     {0, 33, 67},
     100,
     {{0, 0}, {1, 1}, {2, 2}},
     {0, 33, 67},
     {33, 34, 33}},
    {"a_picture_standing_still_for_seconds",
     {0, 40, 12040},
     12080,
     {{0, 0}, {1, 1}, {2, 2}},
     {0, 40, 12040},
     {40, 12000, 40}},
    {"the_last_one_s_length_unknown_until_the_end_is_told", {0, 40}, -1, {{0, 0}, {1, 1}}, {0, 40}, {40, 0}},
    // two pictures on one millisecond, and one whose time goes back
    {"a_time_not_after_the_last_moves_to_the_tick_after_it",
     {0, 0, 40, 20},
     80,
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
     {0, 1, 40, 41},
     {1, 39, 1, 39}},
    // a reordering encoder: pictures 0, 3, 1, 2 decode two ticks before the first, one, and at
    // the first two
    {"reordered_pictures_decode_before_the_first",
     {1000, 1040, 1080, 1120},
     1160,
     {{0, -2}, {3, -1}, {1, 0}, {2, 1}},
     {1000, 1120, 1040, 1080},
     {40, 40, 40, 40}},
};

// A row through an encoder counting in `base`.
void expectStamped(const TimesCase& c, AVRational base)
{
    OwnPictureTimes times(base);
    std::vector<std::int64_t> given;
    for (const std::int64_t time : c.times)
        given.push_back(times.add(time));
    if (c.end >= 0)
        times.end(c.end);
    // each picture's time out, from the packet that shows it
    auto timeOf = [&](std::int64_t picture) {
        for (std::size_t k = 0; k < c.packets.size(); ++k)
            if (c.packets[k].first == picture)
                return c.shown[k];
        return std::int64_t(-1);
    };
    std::vector<std::int64_t> stampedAt, lengths, decodedAt, wantDecoded;
    for (const auto& [picture, decodes] : c.packets) {
        AVPacket packet{};
        packet.pts = given.at(std::size_t(picture));
        packet.dts = decodes < 0 ? given.front() + decodes : given.at(std::size_t(decodes));
        times.stamp(packet);
        stampedAt.push_back(packet.pts);
        lengths.push_back(packet.duration);
        decodedAt.push_back(packet.dts);
        wantDecoded.push_back(decodes < 0 ? timeOf(0) + decodes : timeOf(decodes));
    }
    EXPECT_EQ(stampedAt, c.shown);
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(decodedAt, wantDecoded);
}

class OwnPictureTimesTable : public testing::TestWithParam<TimesCase> {};

TEST_P(OwnPictureTimesTable, StampsEachPacketWithItsPicturesTimeAndLength)
{
    {
        SCOPED_TRACE("an encoder counting milliseconds");
        expectStamped(GetParam(), AVRational{1, 1000});
    }
    {
        SCOPED_TRACE("an encoder counting 25 pictures a second");
        expectStamped(GetParam(), AVRational{1, 25});
    }
}

INSTANTIATE_TEST_SUITE_P(Times, OwnPictureTimesTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ownpicturetimes
