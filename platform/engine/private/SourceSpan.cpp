#include "platform/engine/private/SourceSpan.h"

#include "platform/engine/private/ContainerExtent.h"
#include "platform/engine/private/KeptSpans.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace kzm::transcode {

namespace {

// The first bytes of a file, where it states the bytes it holds.
constexpr int kHeadBytes = 64 * 1024;
// Two ends closer than this are the same: the rounding of a header's milliseconds.
constexpr double kSameEnd = 0.002;
// Seconds before the end of its index or header that a file is read from: enough for the
// last packet of each stream, however long its pictures last.
constexpr double kTailSeconds = 30;
// An MP4 file is read from this long before its first lost sample: its other streams' last
// whole samples lie near it.
constexpr double kBeforeTheLossSeconds = 2;
// A DVD's data is written in units of up to a second of media (VOBUs).
constexpr double kDvdWriteSeconds = 1.0;
// Progress is told at most this often (microseconds).
constexpr std::int64_t kReportEveryUs = 100000;

struct FileHead {
    std::int64_t size = -1;
    ContainerExtent extent;
    std::uint64_t hash = 0; // of the bytes read: a file rewritten at the same size and time differs
};

std::uint64_t hashOf(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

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
    if (got > 0) {
        head.extent = containerExtent(bytes.data(), std::size_t(got));
        head.hash = hashOf(bytes.data(), std::size_t(got));
    }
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

// The stream a length is the length of: the video, else the sound.
const AVStream* mainStream(const AVFormatContext* context)
{
    const AVStream* sound = nullptr;
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        if (!isMediaStream(stream))
            continue;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return stream;
        if (!sound)
            sound = stream;
    }
    return sound;
}

double mainStart(const AVFormatContext* context)
{
    const AVStream* main = mainStream(context);
    if (main && main->start_time != AV_NOPTS_VALUE)
        return double(main->start_time) * av_q2d(main->time_base);
    return startOf(context);
}

// A demuxer of the measure's own on the file, whose reading reports the part of the file
// read and stops when that is answered by a cancel (the demuxer's own seeks read too).
class MeasureReading {
public:
    MeasureReading(const std::string& path, const AVInputFormat* format, const MeasureProgress& progress)
        : progress_(progress)
    {
        context_ = avformat_alloc_context();
        if (!context_)
            return;
        context_->interrupt_callback = {&MeasureReading::interrupt, this};
        if (openLocalInput(&context_, path, format) < 0)
            context_ = nullptr; // freed by the failed open
        else
            size_ = avio_size(context_->pb);
    }
    ~MeasureReading() { avformat_close_input(&context_); }
    MeasureReading(const MeasureReading&) = delete;
    MeasureReading& operator=(const MeasureReading&) = delete;

    AVFormatContext* context() const { return context_; }
    bool cancelled() const { return cancelled_; }
    std::int64_t size() const { return size_; }

    // Places reading at or before `seconds` of the file's clock, where the demuxer can (one
    // just opened reads from the start).
    void seekTo(double seconds)
    {
        if (seconds > 0)
            av_seek_frame(context_, -1, std::int64_t(seconds * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    }

private:
    static int interrupt(void* opaque)
    {
        auto* self = static_cast<MeasureReading*>(opaque);
        if (self->cancelled_ || !self->progress_ || !self->context_ || !self->context_->pb)
            return self->cancelled_ ? 1 : 0;
        const std::int64_t now = av_gettime_relative();
        if (now - self->lastReportUs_ < kReportEveryUs)
            return 0;
        self->lastReportUs_ = now;
        const double part =
            self->size_ > 0 ? std::clamp(double(avio_tell(self->context_->pb)) / double(self->size_), 0.0, 1.0) : 0.0;
        self->cancelled_ = self->progress_(part);
        return self->cancelled_ ? 1 : 0;
    }

    const MeasureProgress& progress_;
    AVFormatContext* context_ = nullptr;
    std::int64_t size_ = -1;
    bool cancelled_ = false;
    std::int64_t lastReportUs_ = 0;
};

// What reading a file's packets up to its end found of its whole ones.
struct PacketsHeld {
    // Of each stream, by its index in the reading demuxer (which need not be the opened one's:
    // some demuxers make streams as they meet them): its end, its kind, its largest packet.
    std::vector<StreamEnd> ends;
    std::vector<AVMediaType> types;
    std::vector<std::int64_t> largest;
    std::int64_t wholeBytesEnd = 0; // where the last whole packet's bytes end
    AVMediaType mainType = AVMEDIA_TYPE_UNKNOWN;

    void add(const AVPacket& p, const AVStream* stream)
    {
        const std::int64_t ts = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
        if (ts == AV_NOPTS_VALUE)
            return;
        const auto s = unsigned(p.stream_index);
        ends.resize(std::max<std::size_t>(ends.size(), s + 1));
        types.resize(ends.size(), AVMEDIA_TYPE_UNKNOWN);
        largest.resize(ends.size());
        types[s] = stream->codecpar->codec_type;
        ends[s].add(ts, p.duration, av_q2d(stream->time_base));
        largest[s] = std::max<std::int64_t>(largest[s], p.size);
        if (p.pos >= 0)
            wholeBytesEnd = std::max(wholeBytesEnd, p.pos + p.size);
    }
};

// Reads `reading`'s packets from where it is placed to the end of the file: a packet the
// file's end cut through, or one placed beyond it, is none. Empty when cancelled.
std::optional<PacketsHeld> readToTheEnd(MeasureReading& reading, AVMediaType mainType)
{
    PacketsHeld held;
    held.mainType = mainType;
    AVFormatContext* context = reading.context();
    PacketPtr packet = newPacket();
    while (packet && !reading.cancelled() && av_read_frame(context, packet.get()) >= 0) {
        const AVPacket& p = *packet;
        const bool whole = !(p.flags & AV_PKT_FLAG_CORRUPT) && (p.pos < 0 || p.pos + p.size <= reading.size());
        const AVStream* stream = context->streams[p.stream_index];
        if (whole && isMediaStream(stream))
            held.add(p, stream);
        av_packet_unref(packet.get());
    }
    if (reading.cancelled())
        return std::nullopt;
    return held;
}

bool mainSeen(const PacketsHeld& held)
{
    for (std::size_t s = 0; s < held.ends.size(); ++s)
        if (held.ends[s].seen() && held.types[s] == held.mainType)
            return true;
    return false;
}

// Where the packets found end, into `span`.
void takeEnds(const PacketsHeld& held, SourceSpan& span)
{
    double any = -HUGE_VAL;
    double main = -HUGE_VAL;
    for (std::size_t s = 0; s < held.ends.size(); ++s) {
        const StreamEnd& end = held.ends[s];
        if (!end.seen())
            continue;
        any = std::max(any, end.end());
        if (held.types[s] == held.mainType)
            main = std::max(main, end.end());
        span.lastPacket = std::max(span.lastPacket, end.lastLength());
    }
    if (any != -HUGE_VAL)
        span.heldEnd = any;
    if (main != -HUGE_VAL)
        span.mainEnd = main;
}

// Beyond the last whole packet, more bytes than twice the largest packet of each stream: a
// torn write's packets with what the container writes around them take less.
bool lacksMoreBytesThanAWrite(const PacketsHeld& held, std::int64_t statedBytes)
{
    std::int64_t write = 0;
    for (const std::int64_t bytes : held.largest)
        write += 2 * bytes;
    return statedBytes - held.wholeBytesEnd > write;
}

AVMediaType mainTypeOf(const AVFormatContext* context)
{
    const AVStream* main = mainStream(context);
    return main ? main->codecpar->codec_type : AVMEDIA_TYPE_UNKNOWN;
}

// Reads the packets from `from` seconds of the file's clock to its end (0: from its start).
// Empty when cancelled.
std::optional<PacketsHeld> readFrom(const AVFormatContext* opened, const std::string& path, double from,
                                    const MeasureProgress& progress)
{
    MeasureReading reading(path, opened->iformat, progress);
    if (!reading.context())
        return reading.cancelled() ? std::nullopt : std::optional<PacketsHeld>(PacketsHeld{});
    reading.seekTo(from);
    return readToTheEnd(reading, mainTypeOf(opened));
}

// Reads the packets from near the end of the file's media, where its header or index places
// it (the demuxer reads its way there where neither does), and all of them where that end
// holds no packet of the main stream: anew, on a demuxer just opened, as one that was placed
// by a seek that missed may count its times on from there. Empty when cancelled.
std::optional<PacketsHeld> readTheEnd(const AVFormatContext* opened, const std::string& path, double from,
                                      const MeasureProgress& progress)
{
    std::optional<PacketsHeld> held = readFrom(opened, path, from, progress);
    if (!held || mainSeen(*held) || from <= 0)
        return held;
    return readFrom(opened, path, 0, progress);
}

bool isMp4Family(const AVInputFormat* format) { return std::strstr(format->name, "mp4") != nullptr; }

// An MP4 file's index places every sample; the demuxer stops at the first it cannot read, in
// any stream. Where the file lacks samples, it is read from before the first lost one, for
// the presentation times of the whole samples read before it.
std::optional<SourceSpan> indexedSpan(const AVFormatContext* opened, const std::string& path, const FileHead& head,
                                      const MeasureProgress& progress)
{
    SourceSpan span;
    span.start = mainStart(opened);
    double stated = -HUGE_VAL;
    double firstLost = HUGE_VAL;
    for (unsigned s = 0; s < opened->nb_streams; ++s) {
        AVStream* stream = opened->streams[s];
        if (!isMediaStream(stream))
            continue;
        StreamEnd whole;
        int lost = 0;
        const int count = avformat_index_get_entries_count(stream);
        for (int i = 0; i < count; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
            whole.add(entry->timestamp, 0, av_q2d(stream->time_base));
            if (entry->pos + entry->size > head.size && lost++ == 0)
                firstLost = std::min(firstLost, double(entry->timestamp) * av_q2d(stream->time_base));
        }
        span.lacksMoreThanAWrite = span.lacksMoreThanAWrite || lost > 1;
        stated = std::max(stated, whole.end());
    }
    if (firstLost == HUGE_VAL)
        return span;
    if (head.extent.kind != ContainerExtent::Kind::LeftOpen)
        span.statedEnd = stated;
    const std::optional<PacketsHeld> held = readTheEnd(opened, path, firstLost - kBeforeTheLossSeconds, progress);
    if (!held)
        return std::nullopt;
    takeEnds(*held, span);
    return span;
}

// Any other file is read from near its end.
std::optional<SourceSpan> readSpan(const AVFormatContext* opened, const std::string& path, const FileHead& head,
                                   const MeasureProgress& progress)
{
    SourceSpan span;
    span.start = mainStart(opened);
    const bool stated = head.extent.kind == ContainerExtent::Kind::Stated;
    if (stated)
        span.statedEnd = std::isnan(head.extent.seconds) ? headerEnd(opened) : statedEnd(opened, head.extent.seconds);
    span.headerEnd = !std::isnan(span.statedEnd) ? span.statedEnd : headerEnd(opened);
    const double from = std::isnan(span.headerEnd) ? 0.0 : span.headerEnd - kTailSeconds;
    const std::optional<PacketsHeld> held = readTheEnd(opened, path, from, progress);
    if (!held)
        return std::nullopt;
    takeEnds(*held, span);
    if (stated) {
        span.lacksMoreThanAWrite = lacksMoreBytesThanAWrite(*held, std::max(head.extent.end, head.size));
        // Shorter than it says, it lost its last write, however little: the header's end is
        // not what it holds.
        if (head.size < head.extent.end)
            span.headerEnd = std::nan("");
    }
    return span;
}

} // namespace

void StreamEnd::add(std::int64_t ts, std::int64_t duration, double secondsPerTick)
{
    secondsPerTick_ = secondsPerTick;
    if (ts > last_) {
        beforeThat_ = before_;
        before_ = last_;
        last_ = ts;
        duration_ = duration;
    } else if (ts == last_) {
        duration_ = std::max(duration_, duration);
    } else if (ts > before_) {
        beforeThat_ = before_;
        before_ = ts;
    } else if (ts < before_ && ts > beforeThat_) {
        beforeThat_ = ts;
    }
}

double StreamEnd::lastLength() const
{
    if (!seen())
        return 0;
    const std::int64_t gap = before_ == INT64_MIN ? 0 : av_sat_sub64(last_, before_);
    const std::int64_t gapBefore = beforeThat_ == INT64_MIN ? gap : av_sat_sub64(before_, beforeThat_);
    const bool told = duration_ > 0 && (gap == 0 || duration_ >= std::min(gap, gapBefore));
    return double(told ? duration_ : std::max<std::int64_t>(gap, duration_)) * secondsPerTick_;
}

double StreamEnd::end() const { return seen() ? double(last_) * secondsPerTick_ + lastLength() : -HUGE_VAL; }

bool SourceSpan::cutShort() const
{
    return lacksMoreThanAWrite && !std::isnan(statedEnd) && !std::isnan(heldEnd) &&
           statedEnd - heldEnd > lastPacket + kSameEnd;
}

bool SourceSpan::endsBeforeItsHeaderSays() const
{
    return !std::isnan(heldEnd) && (std::isnan(statedEnd) || heldEnd < statedEnd - kSameEnd);
}

double SourceSpan::end() const
{
    if (cutShort())
        return statedEnd;
    if (std::isnan(mainEnd))
        return std::isnan(heldEnd) ? statedEnd : heldEnd;
    return std::abs(headerEnd - mainEnd) <= lastPacket + kSameEnd ? headerEnd : mainEnd;
}

std::optional<SourceSpan> measureSpan(const AVFormatContext* opened, const std::string& path,
                                      const MeasureProgress& progress)
{
    if (!opened->pb || !(opened->pb->seekable & AVIO_SEEKABLE_NORMAL) ||
        (opened->iformat->flags & AVFMT_NOTIMESTAMPS) || !mainStream(opened))
        return SourceSpan{};
    const FileHead head = readHead(path);
    const std::optional<FileIdentity> file = identityOf(path, head.hash);
    if (head.size <= 0 || !file)
        return SourceSpan{};
    if (std::optional<SourceSpan> kept = KeptSpans::shared().find(*file))
        return kept;
    std::optional<SourceSpan> span = isMp4Family(opened->iformat) ? indexedSpan(opened, path, head, progress)
                                                                  : readSpan(opened, path, head, progress);
    if (span)
        KeptSpans::shared().keep(*file, *span);
    return span;
}

double lengthMs(const AVFormatContext* opened, const SourceSpan& span)
{
    const double start = mainStart(opened);
    double end = span.end();
    if (const AVStream* main = mainStream(opened);
        std::isnan(end) && main && main->duration != AV_NOPTS_VALUE && main->duration > 0)
        end = start + double(main->duration) * av_q2d(main->time_base);
    if (std::isnan(end))
        end = headerEnd(opened);
    // To the microsecond: the clocks' ticks met in seconds leave a length of 8 s a hair short.
    return std::isnan(end) ? 0.0 : std::round(std::max(0.0, end - start) * 1e6) / 1e3;
}

double streamLengthMs(const AVFormatContext* opened, const SourceSpan& span, const AVStream* stream)
{
    const bool told = stream->duration != AV_NOPTS_VALUE && stream->duration > 0;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO || !told || !std::isnan(span.end()))
        return lengthMs(opened, span);
    return double(stream->duration) * av_q2d(stream->time_base) * 1000.0;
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
    span.lacksMoreThanAWrite = true;
    span.lastPacket = kDvdWriteSeconds;
    return span;
}

} // namespace kzm::transcode
