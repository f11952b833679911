#include "platform/engine/private/SpanReading.h"

#include "platform/engine/private/ClockFollower.h"
#include "platform/engine/private/CountedTimes.h"
#include "platform/engine/private/HeaderEnd.h"
#include "platform/engine/private/InputFormats.h"
#include "platform/engine/private/LostSamples.h"
#include "platform/engine/private/MeasureReading.h"
#include "platform/engine/private/MediaStreams.h"
#include "platform/engine/private/PacketReading.h"
#include "platform/engine/private/RateMeasure.h"
#include "platform/engine/private/StreamEnd.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kzm::transcode {

namespace {

// Seconds before the end of its index or header that a file is read from: enough for the
// last packet of each stream, however long its pictures last.
constexpr double kTailSeconds = 30;
// An MP4 file is read from this long before its first lost sample, or its first stream's last:
// its other streams' last whole samples, and the pictures shown last, lie near it.
constexpr double kBeforeTheLossSeconds = 2;

// A span of each stream of `opened`, from where it starts.
SourceSpan spanOfStreams(const AVFormatContext* opened, const FileHead& head)
{
    SourceSpan span;
    span.leftOpen = head.extent.kind == ContainerExtent::Kind::LeftOpen;
    span.streams.resize(opened->nb_streams);
    for (unsigned s = 0; s < opened->nb_streams; ++s)
        span.streams[s].start = streamStart(opened, opened->streams[s]).value_or(0.0);
    return span;
}

// What reading a file's packets up to its end found of its whole ones.
struct PacketsHeld {
    // Of each stream, by its index in the reading demuxer: its end, its largest packet, the
    // presentation times of its pictures.
    struct Stream {
        StreamEnd end;
        std::int64_t largest = 0;
        std::vector<std::int64_t> pictureTimes;
        bool torn = false; // a packet of it was cut through or lies beyond the file's end
    };
    std::vector<Stream> streams;
    std::int64_t wholeBytesEnd = 0; // where the last whole packet's bytes end
    bool clockJumps = false;        // the file's clock restarts or jumps, followed on as the converter does

    void add(const AVPacket& p, const AVStream* stream)
    {
        if (p.pts == AV_NOPTS_VALUE && p.dts == AV_NOPTS_VALUE)
            return;
        if (streams.size() <= unsigned(p.stream_index))
            streams.resize(unsigned(p.stream_index) + 1);
        Stream& held = streams[unsigned(p.stream_index)];
        held.end.addAsRead(p.pts, p.dts, p.duration, p.flags & AV_PKT_FLAG_KEY, av_q2d(stream->time_base));
        held.largest = std::max<std::int64_t>(held.largest, p.size);
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && p.pts != AV_NOPTS_VALUE)
            held.pictureTimes.push_back(p.pts);
        if (p.pos >= 0)
            wholeBytesEnd = std::max(wholeBytesEnd, p.pos + p.size);
    }
    void tear(int index)
    {
        if (streams.size() <= unsigned(index))
            streams.resize(unsigned(index) + 1);
        streams[unsigned(index)].torn = true;
    }
    bool seen(int index) const { return unsigned(index) < streams.size() && streams[unsigned(index)].end.seen(); }
};

// What was read, of the streams of `opened`.
struct Reading {
    PacketsHeld held;
    std::vector<int> openedIndex; // of each stream of the reading demuxer
    std::vector<double> timeBases;
};

// Reads `reading`'s packets from where it is placed to the end of the file: a packet the
// file's end cut through, or one placed beyond it, is none. Empty when cancelled.
std::optional<Reading> readToTheEnd(MeasureReading& reading, const AVFormatContext* opened)
{
    Reading read;
    AVFormatContext* context = reading.context();
    ClockFollower clock(context);
    CountedTimes counted;
    PacketPtr packet = newPacket();
    while (packet && !reading.cancelled() && readPacketPastLostSamples(context, packet.get()) >= 0) {
        counted.stamp(*packet);
        clock.follow(*packet);
        const AVPacket& p = *packet;
        const bool whole = !(p.flags & AV_PKT_FLAG_CORRUPT) && (p.pos < 0 || p.pos + p.size <= reading.size());
        const AVStream* stream = context->streams[p.stream_index];
        if (whole && isMediaStream(stream))
            read.held.add(p, stream);
        else if (isMediaStream(stream))
            read.held.tear(p.stream_index);
        av_packet_unref(packet.get());
    }
    if (reading.cancelled())
        return std::nullopt;
    read.held.clockJumps = clock.jumped();
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        read.openedIndex.push_back(openedIndexOf(opened, context, int(s)));
        read.timeBases.push_back(av_q2d(context->streams[s]->time_base));
    }
    return read;
}

// Whether every media stream of `opened` has a packet in what was read.
bool everyStreamSeen(const Reading& read, const AVFormatContext* opened)
{
    for (unsigned s = 0; s < opened->nb_streams; ++s) {
        if (!isMediaStream(opened->streams[s]))
            continue;
        const auto found = std::find(read.openedIndex.begin(), read.openedIndex.end(), int(s));
        if (found == read.openedIndex.end() || !read.held.seen(int(found - read.openedIndex.begin())))
            return false;
    }
    return true;
}

// Where the packets read end, into `span`; a stream torn (by what was read, or by the samples
// `lostInIndex`, of each stream of the opened demuxer by its index) ends where its pictures read
// end one after another, past the place of the one picture a torn last write lost.
void takeEnds(const Reading& read, SourceSpan& span, const std::vector<int>& lostInIndex = {})
{
    double any = -HUGE_VAL;
    for (std::size_t s = 0; s < read.held.streams.size(); ++s) {
        const PacketsHeld::Stream& held = read.held.streams[s];
        const int opened = s < read.openedIndex.size() ? read.openedIndex[s] : -1;
        if (!held.end.seen() || opened < 0 || unsigned(opened) >= span.streams.size())
            continue;
        StreamSpan& stream = span.streams[unsigned(opened)];
        const int lost = unsigned(opened) < lostInIndex.size() ? lostInIndex[unsigned(opened)] : 0;
        stream.end = held.torn || lost > 0 ? held.end.wholeRunEnd(lost == 1 ? 1 : 0) : held.end.end();
        stream.lastPacket = held.end.lastLength();
        stream.pictureRate = fastestRateOverASecond(held.pictureTimes, read.timeBases[s]);
        any = std::max(any, stream.end);
        span.lastPackets += stream.lastPacket;
    }
    span.clockJumps = read.held.clockJumps;
    if (any != -HUGE_VAL)
        span.heldEnd = any;
}

// Beyond the last whole packet, more bytes than twice the largest packet of each stream: a
// torn write's packets with what the container writes around them take less.
bool lacksMoreBytesThanAWrite(const PacketsHeld& held, std::int64_t statedBytes)
{
    std::int64_t write = 0;
    for (const PacketsHeld::Stream& stream : held.streams)
        write += 2 * stream.largest;
    return statedBytes - held.wholeBytesEnd > write;
}

// Reads the packets from `from` seconds of the file's clock to its end (0: from its start).
// Empty when cancelled.
std::optional<Reading> readFrom(const AVFormatContext* opened, const std::string& path, double from,
                                const MeasureProgress& progress)
{
    MeasureReading reading(path, opened->iformat, progress);
    if (!reading.context())
        return reading.cancelled() ? std::nullopt : std::optional<Reading>(Reading{});
    reading.seekTo(from);
    return readToTheEnd(reading, opened);
}

// Reads the packets from near the end of the file's media, where its header or index places
// it (the demuxer reads its way there where neither does), and all of them where that end
// holds no packet of some stream: anew, on a demuxer just opened, as one that was placed by a
// seek that missed may count its times on from there. Empty when cancelled.
std::optional<Reading> readTheEnd(const AVFormatContext* opened, const std::string& path, double from,
                                  const MeasureProgress& progress)
{
    std::optional<Reading> read = readFrom(opened, path, from, progress);
    if (!read || everyStreamSeen(*read, opened) || from <= 0)
        return read;
    return readFrom(opened, path, 0, progress);
}

} // namespace

std::optional<SourceSpan> indexedSpan(const AVFormatContext* opened, const std::string& path, const FileHead& head,
                                      const MeasureProgress& progress)
{
    SourceSpan span = spanOfStreams(opened, head);
    double stated = -HUGE_VAL;
    double firstLost = HUGE_VAL;
    double firstToEnd = HUGE_VAL;
    LostSamples lost(opened);
    std::vector<std::vector<std::int64_t>> indexedTimes(opened->nb_streams);
    for (unsigned s = 0; s < opened->nb_streams; ++s) {
        AVStream* stream = opened->streams[s];
        if (!isMediaStream(stream))
            continue;
        StreamEnd whole;
        const int count = avformat_index_get_entries_count(stream);
        for (int i = 0; i < count; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
            whole.add(entry->timestamp, 0, av_q2d(stream->time_base));
            indexedTimes[s].push_back(entry->timestamp);
            if (entry->pos + entry->size <= head.size)
                continue;
            if (lost.of(int(s)) == 0)
                firstLost = std::min(firstLost, double(entry->timestamp) * av_q2d(stream->time_base));
            lost.lose(stream);
        }
        stated = std::max(stated, whole.end());
        if (count > 0)
            firstToEnd = std::min(firstToEnd, double(avformat_index_get_entry(stream, count - 1)->timestamp) *
                                                  av_q2d(stream->time_base));
    }
    span.lacksMoreThanAWrite = lost.moreThanAWrite(opened);
    if (stated == -HUGE_VAL)
        return span;
    if (!span.leftOpen)
        span.statedEnd = stated;
    const double from = std::min(firstLost, firstToEnd) - kBeforeTheLossSeconds;
    const std::optional<Reading> read = readTheEnd(opened, path, from, progress);
    if (!read)
        return std::nullopt;
    takeEnds(*read, span, lost.ofEachStream());
    takeIndexedRates(opened, indexedTimes, span);
    return span;
}

std::optional<SourceSpan> readSpan(const AVFormatContext* opened, const std::string& path, const FileHead& head,
                                   const MeasureProgress& progress)
{
    SourceSpan span = spanOfStreams(opened, head);
    const bool stated = head.extent.kind == ContainerExtent::Kind::Stated;
    if (stated)
        span.statedEnd = std::isnan(head.extent.seconds) ? headerEnd(opened) : statedEnd(opened, head.extent.seconds);
    // A file whose clock may jump states no end of its own: the demuxer's figure is its guess
    // from the last times it found, which leaves out a last picture stored without one.
    const bool readWhole = clockMayJump(opened->iformat);
    span.headerEnd = !std::isnan(span.statedEnd) ? span.statedEnd : readWhole ? std::nan("") : headerEnd(opened);
    // A file of pictures is read whole for the rate they come at, since a full-rate stretch may
    // lie anywhere in it: what its packets' times tell, without decoding them.
    const bool readFromItsEnd = !std::isnan(span.headerEnd) && !holdsPictures(opened);
    const double from = readFromItsEnd ? span.headerEnd - kTailSeconds : 0.0;
    const std::optional<Reading> read = readTheEnd(opened, path, from, progress);
    if (!read)
        return std::nullopt;
    takeEnds(*read, span);
    if (stated) {
        span.lacksMoreThanAWrite = lacksMoreBytesThanAWrite(read->held, std::max(head.extent.end, head.size));
        // Shorter than it says, it lost its last write, however little: the header's end is
        // not what it holds.
        if (head.size < head.extent.end)
            span.headerEnd = std::nan("");
    }
    return span;
}

} // namespace kzm::transcode
