/*
 * Keeps a running offset_ that is added to every packet's times. For each stream it also keeps the
 * last decode time and where the next packet is due, all in microseconds on the followed clock.
 * follow applies the offset gathered so far, then asks jumpAt whether the packet breaks from its
 * stream or from the others. A jump is subtracted from offset_ and from this packet, so later
 * packets of every stream move with it; restart forgets the streams but keeps the offset.
 */
#include "platform/engine/private/ClockFollower.h"

#include "platform/engine/private/InputFormats.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/common.h>
}

#include <algorithm>
#include <cstdlib>

namespace kzm::transcode {

namespace {

// A decode time this far behind the one before it in its stream is a clock gone back; one this
// far from where its stream was due, and from where the other streams are, is a jump.
constexpr std::int64_t kBackUs = AV_TIME_BASE / 10;
constexpr std::int64_t kJumpUs = 10LL * AV_TIME_BASE;

bool farApart(std::int64_t a, std::int64_t b) { return std::llabs(av_sat_sub64(a, b)) > kJumpUs; }

} // namespace

ClockFollower::ClockFollower(const AVFormatContext* context)
    : context_(context), follows_(context && clockMayJump(context->iformat))
{
}

void ClockFollower::restart()
{
    streams_.clear();
}

void ClockFollower::follow(AVPacket& packet)
{
    // Formats that clockMayJump rejects, and packets of no known stream, pass through untouched.
    if (!follows_ || packet.stream_index < 0 || unsigned(packet.stream_index) >= context_->nb_streams)
        return;
    shift(packet, offset_);
    const std::int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    if (time == AV_NOPTS_VALUE)
        return;
    const AVRational timeBase = context_->streams[packet.stream_index]->time_base;
    std::int64_t dts = av_rescale_q(time, timeBase, AV_TIME_BASE_Q);
    if (streams_.size() <= unsigned(packet.stream_index))
        streams_.resize(unsigned(packet.stream_index) + 1);
    if (const std::int64_t jump = jumpAt(unsigned(packet.stream_index), dts); jump != 0) {
        offset_ = av_sat_sub64(offset_, jump);
        shift(packet, -jump);
        dts = av_sat_sub64(dts, jump);
        jumped_ = true;
    }
    StreamClock& stream = streams_[unsigned(packet.stream_index)];
    stream.lastDts = dts;
    // nextDts adds the packet's length, so the next jump is measured from where the stream would
    // go on, not from its last packet.
    stream.nextDts = av_sat_add64(dts, lengthOf(packet));
}

std::int64_t ClockFollower::jumpAt(unsigned index, std::int64_t dts) const
{
    const StreamClock& stream = streams_[index];
    // For a step back of more than kBackUs, the jump is how far this time lies from where its
    // stream was due: due at 50 s and now at 2 s gives -48 s, so offset_ grows by 48 s.
    if (stream.lastDts != INT64_MIN && av_sat_add64(dts, kBackUs) < stream.lastDts)
        return av_sat_sub64(dts, stream.nextDts);
    // A stream that leaves a gap while the others go on (a picture that stands still, a sound
    // that pauses) keeps it: only the whole clock jumps.
    const std::int64_t others = latestOfOthers(index);
    if (others == INT64_MIN || !farApart(dts, others))
        return 0;
    // A stream's first packet, which has no due time, is measured against the other streams.
    if (stream.nextDts == INT64_MIN)
        return av_sat_sub64(dts, others);
    return farApart(dts, stream.nextDts) ? av_sat_sub64(dts, stream.nextDts) : 0;
}

std::int64_t ClockFollower::latestOfOthers(unsigned index) const
{
    std::int64_t latest = INT64_MIN;
    for (unsigned s = 0; s < streams_.size(); ++s)
        if (s != index)
            latest = std::max(latest, streams_[s].lastDts);
    return latest;
}

// For example, a 1152-sample sound frame at 48000 Hz lasts 24000 µs and a picture at 25/1 lasts
// 40000 µs; a packet with no duration that fits neither case counts 0.
std::int64_t ClockFollower::lengthOf(const AVPacket& packet) const
{
    const AVStream* stream = context_->streams[packet.stream_index];
    if (packet.duration > 0)
        return av_rescale_q(packet.duration, stream->time_base, AV_TIME_BASE_Q);
    const AVCodecParameters* codec = stream->codecpar;
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->frame_size > 0 && codec->sample_rate > 0)
        return av_rescale(codec->frame_size, AV_TIME_BASE, codec->sample_rate);
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0)
        return av_rescale(rate.den, AV_TIME_BASE, rate.num);
    return 0;
}

// The microseconds are rescaled to the stream's time base and added, saturating, to whichever of
// pts and dts is set.
void ClockFollower::shift(AVPacket& packet, std::int64_t microseconds) const
{
    if (microseconds == 0)
        return;
    const std::int64_t ticks =
        av_rescale_q(microseconds, AV_TIME_BASE_Q, context_->streams[packet.stream_index]->time_base);
    if (packet.pts != AV_NOPTS_VALUE)
        packet.pts = av_sat_add64(packet.pts, ticks);
    if (packet.dts != AV_NOPTS_VALUE)
        packet.dts = av_sat_add64(packet.dts, ticks);
}

} // namespace kzm::transcode
