// Feeds arbitrary picture times to the times of an output that keeps its source's own, and the
// packets of an encoder that reorders pairs of pictures, as damaged or hostile files time their
// pictures: whatever they say, every picture leaves with a time of its own after the one before,
// every packet decodes in order and never after it shows, and each shows until the next picture
// or the end. Nothing may crash, hang or leak.
#include "platform/engine/private/OwnPictureTimes.h"
#include "tests/fuzz/FuzzReader.h"

#include <cstdint>
#include <vector>

using fuzzing::check;
using fuzzing::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kzm::transcode::OwnPictureTimes;
    Reader in{data, size};
    std::uint16_t perSecond = 0;
    std::uint8_t swaps = 0;
    if (!in.take(perSecond) || perSecond == 0 || !in.take(swaps))
        return 0;
    OwnPictureTimes times(AVRational{1, perSecond});
    std::vector<std::int64_t> given, shown;
    std::uint32_t time = 0;
    while (given.size() < 4096 && in.take(time)) {
        given.push_back(times.add(time));
        check(given.size() == 1 || given.back() > given[given.size() - 2]);
    }
    if (given.empty())
        return 0;
    std::uint32_t end = 0;
    const bool ended = in.take(end);
    if (ended)
        times.end(end);
    // Decoding order: pairs swapped where the flags say (a later picture decoded before the one
    // shown before it), each packet decoding at the picture one place before it.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < given.size(); ++i)
        if ((swaps >> (i % 8) & 1) && i + 1 < given.size()) {
            order.push_back(i + 1);
            order.push_back(i);
            ++i;
        } else {
            order.push_back(i);
        }
    std::vector<std::int64_t> shownOf(given.size(), -1), lengthOf(given.size(), -1);
    std::int64_t lastDecoded = INT64_MIN;
    for (std::size_t k = 0; k < order.size(); ++k) {
        AVPacket packet{};
        packet.pts = given[order[k]];
        packet.dts = k == 0 ? given[0] - 1 : given[k - 1];
        times.stamp(packet);
        check(packet.dts >= lastDecoded && packet.dts <= packet.pts && packet.duration >= 0);
        lastDecoded = packet.dts;
        shownOf[order[k]] = packet.pts;
        lengthOf[order[k]] = packet.duration;
    }
    for (std::size_t i = 1; i < given.size(); ++i) {
        check(shownOf[i] > shownOf[i - 1]);
        check(shownOf[i - 1] + lengthOf[i - 1] == shownOf[i]);
    }
    check(!ended || lengthOf.back() > 0);
    return 0;
}
