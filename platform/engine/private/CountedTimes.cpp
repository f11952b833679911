/*
 * Stamps untimed packets with a per-stream running sum of durations, until the stream shows a time
 * of its own.
 */
#include "platform/engine/private/CountedTimes.h"

#include "platform/engine/private/TranscodeFFmpeg.h"

#include <algorithm>

namespace kzm::transcode {

void CountedTimes::stamp(AVPacket& packet)
{
    if (next_.size() <= unsigned(packet.stream_index))
        next_.resize(unsigned(packet.stream_index) + 1, 0);
    std::int64_t& next = next_[unsigned(packet.stream_index)];
    if (packet.pts != AV_NOPTS_VALUE || packet.dts != AV_NOPTS_VALUE)
        next = kTimed;
    if (next == kTimed)
        return;
    packet.pts = packet.dts = next;
    // Negative durations count as 0, and the sum saturates: with durations 40 and 40, the packets
    // get 0, 40 and 80.
    next = av_sat_add64(next, std::max<std::int64_t>(packet.duration, 0));
}

} // namespace kzm::transcode
