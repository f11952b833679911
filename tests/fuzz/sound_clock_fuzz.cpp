// Feeds arbitrary frame times and sizes to the sound's clock, as damaged or hostile files time
// their sound: whatever they say, each frame is placed once, in order, never with more left
// out than it holds, and a frame held back is given back. Nothing may crash, hang or leak.
#include "platform/engine/private/SoundClock.h"
#include "tests/fuzz/FuzzReader.h"

#include <cmath>
#include <cstdint>
#include <optional>

using fuzzing::check;
using fuzzing::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kzm::transcode::SoundClock;
    Reader in{data, size};
    std::uint16_t rate = 0;
    if (!in.take(rate) || rate == 0)
        return 0;
    SoundClock clock(rate);
    std::int64_t fed = 0;
    std::size_t frames = 0, placed = 0;
    std::int64_t heldCount = 0;
    auto place = [&](const SoundClock::Placement& p, std::int64_t count) {
        check(p.silence >= 0 && p.skip >= 0 && p.skip <= count && (p.silence == 0 || p.skip == 0));
        fed += p.silence + count - p.skip;
        ++placed;
    };
    std::int32_t time = 0;
    std::uint16_t count = 0;
    while (in.take(time) && in.take(count)) {
        ++frames;
        const std::optional<double> late =
            time == INT32_MIN ? std::nullopt : std::optional<double>(double(time) - double(fed));
        for (const SoundClock::Placement& p : clock.place(late, count)) {
            place(p, p.held ? heldCount : count);
            if (p.held)
                heldCount = 0;
        }
        if (placed < frames)
            heldCount = count;
        check(placed + 1 >= frames);
    }
    if (const auto held = clock.flush())
        place(*held, heldCount);
    check(placed == frames);
    return 0;
}
