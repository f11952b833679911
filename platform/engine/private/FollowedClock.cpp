/*
 * Keeps a ClockFollower in step with seeks. follow feeds it the video and sound packets and, with
 * `jumps` set, saves its state at each new key picture; seek restores a saved state or starts a
 * fresh clock.
 */
#include "platform/engine/private/FollowedClock.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace kzm::transcode {

FollowedClock::FollowedClock(AVFormatContext* context, int videoIndex, int soundIndex, bool jumps)
    : context_(context), videoIndex_(videoIndex), soundIndex_(soundIndex), jumps_(jumps), clock_(context)
{
}

void FollowedClock::follow(AVPacket& packet)
{
    if (packet.stream_index != videoIndex_ && packet.stream_index != soundIndex_)
        return;
    // Only key pictures further into the file than any recorded so far are kept, so met_ grows in
    // byte order and rereading after a seek adds nothing twice.
    const bool newKeyPicture = jumps_ && packet.stream_index == videoIndex_ && (packet.flags & AV_PKT_FLAG_KEY) &&
                               packet.pos >= 0 && (met_.empty() || packet.pos > met_.back().pos);
    if (!newKeyPicture) {
        clock_.follow(packet);
        return;
    }
    // The state from before this packet is saved, because after a byte seek to its position the
    // packet is read and followed again.
    ClockFollower before = clock_;
    clock_.follow(packet);
    const std::int64_t pts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (pts != AV_NOPTS_VALUE)
        met_.push_back({pts, packet.pos, std::move(before)});
}

void FollowedClock::seek(std::int64_t pts)
{
    if (!jumps_) {
        if (av_seek_frame(context_, videoIndex_, pts, AVSEEK_FLAG_BACKWARD) < 0)
            avformat_seek_file(context_, videoIndex_, INT64_MIN, pts, pts, 0);
        clock_ = ClockFollower(context_);
        return;
    }
    // Finds the last recorded key picture, in file order, whose time is at or before pts.
    const auto before = std::find_if(met_.rbegin(), met_.rend(), [&](const KeyPicture& key) { return key.pts <= pts; });
    if (before != met_.rend() && av_seek_frame(context_, -1, before->pos, AVSEEK_FLAG_BYTE) >= 0)
        clock_ = before->clock;
    else
        rewind();
}

void FollowedClock::rewind()
{
    if (av_seek_frame(context_, -1, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(context_, -1, INT64_MIN, AVSEEK_FLAG_BACKWARD);
    clock_ = ClockFollower(context_);
}

} // namespace kzm::transcode
