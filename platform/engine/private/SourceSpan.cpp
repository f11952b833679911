#include "platform/engine/private/SourceSpan.h"

#include "platform/engine/private/ContainerExtent.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kzm::transcode {

namespace {

// The first bytes of a file, where it states the bytes it holds.
constexpr int kHeadBytes = 64 * 1024;
// Two ends closer than this are the same: the rounding of a header's milliseconds.
constexpr double kSameEnd = 0.002;

struct FileHead {
    std::int64_t size = -1;
    ContainerExtent extent;
};

FileHead readHead(const std::string& path)
{
    FileHead head;
    AVIOContext* io = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avio_open2(&io, ("file:" + path).c_str(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return head;
    head.size = avio_size(io);
    std::vector<std::uint8_t> bytes(kHeadBytes);
    const int got = avio_read(io, bytes.data(), kHeadBytes);
    if (got > 0)
        head.extent = containerExtent(bytes.data(), std::size_t(got));
    avio_closep(&io);
    return head;
}

double startOf(const AVFormatContext* context)
{
    return context->start_time != AV_NOPTS_VALUE ? double(context->start_time) / AV_TIME_BASE : 0.0;
}

// An FLV file's "duration" is where its media ends on its clock, which starts late where the
// pictures wait for later ones (B-frames); every other header states a length from the clock's
// start.
bool statesItsEnd(const AVFormatContext* context) { return std::strcmp(context->iformat->name, "flv") == 0; }

// Where media the header states `seconds` of ends on the file's clock.
double statedEnd(const AVFormatContext* context, double seconds)
{
    return statesItsEnd(context) ? seconds : startOf(context) + seconds;
}

// Where the header says the media ends; NaN when it says nothing.
double headerEnd(const AVFormatContext* context)
{
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0)
        return std::nan("");
    return statedEnd(context, double(context->duration) / AV_TIME_BASE);
}

bool isMediaStream(const AVStream* stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) ||
           type == AVMEDIA_TYPE_AUDIO;
}

// The end of a stream's packets met one after another: a packet that tells no duration lasts
// as long as the one before it did.
class StreamEnd {
public:
    void add(std::int64_t ts, std::int64_t duration, AVRational timeBase)
    {
        if (duration <= 0 && last_ != AV_NOPTS_VALUE && ts > last_)
            gap_ = ts - last_;
        last_ = ts;
        end_ = std::max(end_, double(ts + (duration > 0 ? duration : gap_)) * av_q2d(timeBase));
    }
    double end() const { return end_; }

private:
    std::int64_t last_ = AV_NOPTS_VALUE;
    std::int64_t gap_ = 0;
    double end_ = -HUGE_VAL;
};

bool isMp4Family(const AVInputFormat* format) { return std::strstr(format->name, "mp4") != nullptr; }

// An MP4 file's index places every sample: what it states ends where its last sample does,
// what it holds where, in any stream, the first sample beyond the file's last byte starts.
SourceSpan indexSpan(const AVFormatContext* context, std::int64_t size)
{
    SourceSpan span;
    span.start = startOf(context);
    double stated = -HUGE_VAL;
    double held = -HUGE_VAL;
    bool lost = false;
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        AVStream* stream = context->streams[s];
        if (!isMediaStream(stream))
            continue;
        StreamEnd whole;
        const int count = avformat_index_get_entries_count(stream);
        bool streamLost = false;
        for (int i = 0; i < count; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
            whole.add(entry->timestamp, 0, stream->time_base);
            if (entry->pos + entry->size > size && !streamLost) {
                held = std::max(held, double(entry->timestamp) * av_q2d(stream->time_base));
                streamLost = true;
            }
        }
        if (!streamLost)
            held = std::max(held, whole.end());
        stated = std::max(stated, whole.end());
        lost = lost || streamLost;
    }
    if (!lost || held == -HUGE_VAL)
        return span;
    span.statedEnd = stated;
    span.heldEnd = held;
    return span;
}

// Reads every packet of the file on a demuxer of its own: where the last whole packet of its
// video or sound ends. A packet the file's end cut through, or one placed beyond it, is none.
double scanHeldEnd(const AVFormatContext* opened, const std::string& path, std::int64_t size)
{
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return std::nan("");
    context->interrupt_callback = opened->interrupt_callback;
    if (openLocalInput(&context, path, opened->iformat) < 0)
        return std::nan("");
    std::vector<StreamEnd> ends;
    PacketPtr packet = newPacket();
    double held = -HUGE_VAL;
    while (packet && av_read_frame(context, packet.get()) >= 0) {
        const AVPacket& p = *packet;
        const std::int64_t ts = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
        const bool whole = !(p.flags & AV_PKT_FLAG_CORRUPT) && (p.pos < 0 || p.pos + p.size <= size);
        if (whole && ts != AV_NOPTS_VALUE && isMediaStream(context->streams[p.stream_index])) {
            ends.resize(std::max<std::size_t>(ends.size(), context->nb_streams));
            StreamEnd& end = ends[unsigned(p.stream_index)];
            end.add(ts, p.duration, context->streams[p.stream_index]->time_base);
            held = std::max(held, end.end());
        }
        av_packet_unref(packet.get());
    }
    avformat_close_input(&context);
    return held == -HUGE_VAL ? std::nan("") : held;
}

} // namespace

double SourceSpan::tolerance(double statedLength) { return std::min(kTornWriteSeconds, statedLength / 4); }

bool SourceSpan::cutShort() const
{
    return !std::isnan(statedEnd) && !std::isnan(heldEnd) && statedEnd - heldEnd > tolerance(statedEnd - start);
}

bool SourceSpan::endsAtItsLastWholePacket() const
{
    return !std::isnan(heldEnd) && (std::isnan(statedEnd) || heldEnd < statedEnd - kSameEnd);
}

SourceSpan measureSpan(const AVFormatContext* opened, const std::string& path)
{
    if (!opened->pb || !(opened->pb->seekable & AVIO_SEEKABLE_NORMAL))
        return {};
    const FileHead head = readHead(path);
    if (head.size <= 0)
        return {};
    const ContainerExtent::Kind kind = head.extent.kind;
    if (isMp4Family(opened->iformat)) {
        SourceSpan span = indexSpan(opened, head.size);
        if (kind == ContainerExtent::Kind::Unfinished)
            span.statedEnd = std::nan("");
        return span;
    }
    if (kind == ContainerExtent::Kind::None || (kind == ContainerExtent::Kind::Stated && head.extent.end <= head.size))
        return {};
    SourceSpan span;
    span.start = startOf(opened);
    span.heldEnd = scanHeldEnd(opened, path, head.size);
    if (kind == ContainerExtent::Kind::Stated)
        span.statedEnd = std::isnan(head.extent.seconds) ? headerEnd(opened) : statedEnd(opened, head.extent.seconds);
    return span;
}

double statedLengthMs(const AVFormatContext* opened)
{
    const double end = headerEnd(opened);
    return std::isnan(end) ? 0.0 : std::max(0.0, end - startOf(opened)) * 1000.0;
}

SourceSpan titleSpan(const AVFormatContext* opened, double statedMs, double heldMs)
{
    if (!(heldMs < statedMs))
        return {};
    SourceSpan span;
    span.start = startOf(opened);
    span.statedEnd = span.start + statedMs / 1000.0;
    span.heldEnd = span.start + heldMs / 1000.0;
    return span;
}

} // namespace kzm::transcode
