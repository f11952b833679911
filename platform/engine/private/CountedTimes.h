#pragma once
// Times the span's measure counts for the packets of a stream without times of its own (a raw
// stream) (private to the engine).
#include <cstdint>
#include <vector>

struct AVPacket;

namespace kzm::transcode {

// Times for the packets of a stream without times of its own (a raw stream, none of whose
// packets tells one): each follows the one before it by its duration, as the converter times
// the pictures decoded from them.
class CountedTimes {
public:
    // Gives `packet` the time counted for it, where its stream tells none.
    void stamp(AVPacket& packet);

private:
    static constexpr std::int64_t kTimed = INT64_MIN; // a stream that tells times
    std::vector<std::int64_t> next_;
};

} // namespace kzm::transcode
