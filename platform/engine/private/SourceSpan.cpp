#include "platform/engine/private/SourceSpan.h"

#include "platform/engine/private/ClockFollower.h"
#include "platform/engine/private/ContainerExtent.h"
#include "platform/engine/private/InputFormats.h"
#include "platform/engine/private/KeptSpans.h"
#include "platform/engine/private/PacketReading.h"
#include "platform/engine/private/StreamChoice.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace kzm::transcode {

namespace {

// The first bytes of a file, where it states the bytes it holds.
constexpr int kHeadBytes = 64 * 1024;
// Seconds before the end of its index or header that a file is read from: enough for the
// last packet of each stream, however long its pictures last.
constexpr double kTailSeconds = 30;
// An MP4 file is read from this long before its first lost sample, or its first stream's last:
// its other streams' last whole samples, and the pictures shown last, lie near it.
constexpr double kBeforeTheLossSeconds = 2;
// A DVD's data is written in units of up to a second of media (VOBUs).
constexpr double kDvdWriteSeconds = 1.0;
// Progress is told at most this often (microseconds).
constexpr std::int64_t kReportEveryUs = 100000;
// The fewest pictures a steady rate is measured over, and the part of a second's worth of them
// it is measured over: enough that a recorder's wander of a millisecond or two moves it by less
// than the spread of a common rate.
constexpr std::size_t kFewestPicturesForARate = 8;

// The demuxer whose header states where the media ends on the file's clock, not a length: an
// FLV file's "duration", whose clock starts late where B-frames delay the first picture.
constexpr const char* kDemuxerStatingItsEnd = "flv";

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

bool statesItsEnd(const AVFormatContext* context)
{
    return std::strcmp(context->iformat->name, kDemuxerStatingItsEnd) == 0;
}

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
    return (type == AVMEDIA_TYPE_VIDEO && !isCoverPicture(stream)) || type == AVMEDIA_TYPE_AUDIO;
}

bool holdsMedia(const AVFormatContext* context)
{
    return std::any_of(context->streams, context->streams + context->nb_streams, isMediaStream);
}

bool holdsPictures(const AVFormatContext* context)
{
    return std::any_of(context->streams, context->streams + context->nb_streams, [](const AVStream* stream) {
        return isMediaStream(stream) && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    });
}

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

// The stream of `opened` that stream `index` of `reading` (another demuxer on the same file,
// which may make its streams in another order as it meets them) is: of the same kind, the one
// of the same id, else the one counted the same among those of its kind; -1 for none.
int openedIndexOf(const AVFormatContext* opened, const AVFormatContext* reading, int index)
{
    const AVStream* read = reading->streams[index];
    const AVMediaType type = read->codecpar->codec_type;
    auto sameKind = [&](const AVStream* s) { return s->codecpar->codec_type == type; };
    if (unsigned(index) < opened->nb_streams && sameKind(opened->streams[index]) &&
        opened->streams[index]->id == read->id)
        return index;
    for (unsigned s = 0; s < opened->nb_streams; ++s)
        if (sameKind(opened->streams[s]) && opened->streams[s]->id == read->id && read->id != 0)
            return int(s);
    const auto ofItsKind = std::count_if(reading->streams, reading->streams + index, sameKind);
    for (unsigned s = 0, counted = 0; s < opened->nb_streams; ++s)
        if (sameKind(opened->streams[s]) && counted++ == unsigned(ofItsKind))
            return int(s);
    return -1;
}

// The fastest steady rate pictures came at, from their presentation times (ticks of
// `secondsPerTick`): the most pictures a second over any run of about a second's worth of them.
// 0 for too few.
double fastestSteadyRate(std::vector<std::int64_t> times, double secondsPerTick)
{
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times.size() <= kFewestPicturesForARate || times.back() <= times.front())
        return 0;
    const double average = double(times.size() - 1) / (double(times.back() - times.front()) * secondsPerTick);
    const std::size_t run =
        std::clamp<std::size_t>(std::size_t(std::lround(average)), kFewestPicturesForARate, times.size() - 1);
    double fastest = 0;
    for (std::size_t i = 0; i + run < times.size(); ++i)
        fastest = std::max(fastest, double(run) / (double(times[i + run] - times[i]) * secondsPerTick));
    return fastest;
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

// Times for the packets of a stream without times of its own (a raw stream, none of whose
// packets tells one): each follows the one before it by its duration, as the converter times
// the pictures decoded from them.
class CountedTimes {
public:
    void stamp(AVPacket& packet)
    {
        if (next_.size() <= unsigned(packet.stream_index))
            next_.resize(unsigned(packet.stream_index) + 1, 0);
        std::int64_t& next = next_[unsigned(packet.stream_index)];
        if (packet.pts != AV_NOPTS_VALUE || packet.dts != AV_NOPTS_VALUE)
            next = kTimed;
        if (next == kTimed)
            return;
        packet.pts = packet.dts = next;
        next = av_sat_add64(next, std::max<std::int64_t>(packet.duration, 0));
    }

private:
    static constexpr std::int64_t kTimed = INT64_MIN; // a stream that tells times
    std::vector<std::int64_t> next_;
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
        stream.pictureRate = fastestSteadyRate(held.pictureTimes, read.timeBases[s]);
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

// What a cut took of the samples an MP4 file's index places beyond its end.
class LostSamples {
public:
    explicit LostSamples(const AVFormatContext* opened) : lost_(opened->nb_streams) {}

    void lose(const AVStream* stream) { ++lost_[unsigned(stream->index)]; }
    int of(int index) const { return lost_[unsigned(index)]; }
    const std::vector<int>& ofEachStream() const { return lost_; }
    // More than a torn last write takes: the picture being written, with the sound stored after
    // it (packets of the quiet a few bytes long each); in a file without pictures, the sound
    // packet being written.
    bool moreThanAWrite(const AVFormatContext* opened) const
    {
        int pictures = 0, mostOfAStream = 0;
        bool anyPictures = false;
        for (unsigned s = 0; s < opened->nb_streams; ++s) {
            if (!isMediaStream(opened->streams[s]))
                continue;
            const bool video = opened->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
            anyPictures = anyPictures || video;
            pictures += video ? lost_[s] : 0;
            mostOfAStream = std::max(mostOfAStream, lost_[s]);
        }
        return (anyPictures ? pictures : mostOfAStream) > 1;
    }

private:
    std::vector<int> lost_; // of each stream
};

// The rate each stream's pictures came at over the whole file, from the times its index places
// them at (`indexedTimes`, by stream): an MP4 file's pictures are read from near its end only,
// and a full-rate stretch may lie anywhere. Decode times come at the rate the pictures do.
void takeIndexedRates(const AVFormatContext* opened, const std::vector<std::vector<std::int64_t>>& indexedTimes,
                      SourceSpan& span)
{
    for (unsigned s = 0; s < opened->nb_streams; ++s) {
        const AVStream* stream = opened->streams[s];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || s >= span.streams.size())
            continue;
        const double indexed = fastestSteadyRate(indexedTimes[s], av_q2d(stream->time_base));
        span.streams[s].pictureRate = std::max(span.streams[s].pictureRate, indexed);
    }
}

// An MP4 file's index places every sample, by decode time; the demuxer stops at each it cannot
// read, in any stream. The file is read from before the first lost sample, or before the
// last sample of the stream that ends first, for the presentation times of the whole samples
// read there: pictures that wait for later ones (B-frames) show after their decode time, by
// seconds in a stream of varying rate.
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

// Any other file of sound alone is read from near its end; one whose clock may restart or jump
// tells nothing of where a time lies: it is read whole, its clock followed on, as is one whose
// header tells no end (a raw stream, timed by its pictures as they are counted), and one of
// pictures, for the rate they come at.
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

} // namespace

void StreamEnd::add(std::int64_t ts, std::int64_t duration, double secondsPerTick)
{
    secondsPerTick_ = secondsPerTick;
    const auto at = std::lower_bound(latest_.begin(), latest_.end(), ts);
    if (at == latest_.end() || *at != ts)
        latest_.insert(at, ts);
    if (latest_.size() > kLatestKept)
        latest_.erase(latest_.begin());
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

void StreamEnd::addAsRead(std::int64_t pts, std::int64_t dts, std::int64_t duration, bool key, double secondsPerTick)
{
    const bool reference = pts == AV_NOPTS_VALUE || key || pts != dts;
    if (reference && untimed_)
        placeUntimed();
    secondsPerTick_ = secondsPerTick;
    if (dts != AV_NOPTS_VALUE)
        lastDts_ = std::max(lastDts_, dts);
    if (pts != AV_NOPTS_VALUE)
        add(pts, duration, secondsPerTick);
    else if (dts != AV_NOPTS_VALUE)
        untimed_ = Untimed{dts, duration};
}

void StreamEnd::placeUntimed()
{
    const Untimed picture = *untimed_;
    untimed_.reset();
    const std::int64_t after = last_ == INT64_MIN ? picture.dts : av_sat_add64(last_, lastLengthTicks());
    add(std::max(picture.dts, after), picture.duration, secondsPerTick_);
}

StreamEnd StreamEnd::placed() const
{
    StreamEnd copy = *this;
    if (copy.untimed_)
        copy.placeUntimed();
    return copy;
}

std::int64_t StreamEnd::lastLengthTicks() const
{
    if (untimed_)
        return placed().lastLengthTicks();
    if (last_ == INT64_MIN)
        return 0;
    const std::int64_t gap = before_ == INT64_MIN ? 0 : av_sat_sub64(last_, before_);
    const std::int64_t gapBefore = beforeThat_ == INT64_MIN ? gap : av_sat_sub64(before_, beforeThat_);
    const bool told = duration_ > 0 && (gap == 0 || duration_ >= std::min(gap, gapBefore));
    return told ? duration_ : std::max<std::int64_t>(gap, duration_);
}

double StreamEnd::lastLength() const { return double(lastLengthTicks()) * secondsPerTick_; }

double StreamEnd::wholeRunEnd(int placesLost) const
{
    if (untimed_)
        return placed().wholeRunEnd(placesLost);
    const auto firstUnsure = std::upper_bound(latest_.begin(), latest_.end(), lastDts_);
    if (latest_.size() < 2 || lastDts_ == INT64_MIN || firstUnsure == latest_.begin())
        return end();
    auto apart = [](auto it) { return double(av_sat_sub64(*it, *(it - 1))); };
    double closest = HUGE_VAL;
    for (auto it = latest_.begin() + 1; it != latest_.end(); ++it)
        closest = std::min(closest, apart(it));
    for (auto it = firstUnsure; it != latest_.end(); ++it) {
        if (apart(it) <= 1.5 * closest)
            continue;
        if (placesLost > 0 && apart(it) <= 2.5 * closest) {
            --placesLost; // the place of a picture known lost
            continue;
        }
        return (double(*(it - 1)) + closest) * secondsPerTick_;
    }
    return end();
}

double StreamEnd::end() const
{
    if (untimed_)
        return placed().end();
    return seen() ? double(last_) * secondsPerTick_ + lastLength() : -HUGE_VAL;
}

bool SourceSpan::cutShort() const
{
    return lacksMoreThanAWrite && !std::isnan(statedEnd) && !std::isnan(heldEnd) &&
           statedEnd - heldEnd > lastPackets + kSameEndSeconds;
}

bool SourceSpan::endsBeforeItsHeaderSays() const
{
    return !std::isnan(heldEnd) && (leftOpen || (!std::isnan(statedEnd) && heldEnd < statedEnd - kSameEndSeconds));
}

StreamSpan SourceSpan::of(int index) const
{
    return unsigned(index) < streams.size() ? streams[unsigned(index)] : StreamSpan{};
}

double SourceSpan::endOf(int index) const
{
    if (cutShort())
        return statedEnd;
    const StreamSpan stream = of(index);
    if (std::isnan(stream.end))
        return std::isnan(heldEnd) ? statedEnd : heldEnd;
    return std::abs(headerEnd - stream.end) <= stream.lastPacket + kSameEndSeconds ? headerEnd : stream.end;
}

std::optional<SourceSpan> measureSpan(const AVFormatContext* opened, const std::string& path,
                                      const MeasureProgress& progress)
{
    if (!opened->pb || !(opened->pb->seekable & AVIO_SEEKABLE_NORMAL) || !holdsMedia(opened))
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

std::optional<double> streamStart(const AVFormatContext* opened, const AVStream* stream)
{
    if (stream->start_time != AV_NOPTS_VALUE)
        return double(stream->start_time) * av_q2d(stream->time_base);
    if (opened->start_time != AV_NOPTS_VALUE)
        return double(opened->start_time) / AV_TIME_BASE;
    return std::nullopt;
}

double lengthMs(const AVFormatContext* opened, const SourceSpan& span, const AVStream* stream)
{
    const double start = streamStart(opened, stream).value_or(0.0);
    double end = span.endOf(stream->index);
    if (std::isnan(end) && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        end = start + double(stream->duration) * av_q2d(stream->time_base);
    if (std::isnan(end))
        end = headerEnd(opened);
    // To the microsecond: the clocks' ticks met in seconds leave a length of 8 s a hair short.
    return std::isnan(end) ? 0.0 : std::round(std::max(0.0, end - start) * 1e6) / 1e3;
}

double statedLengthMs(const AVFormatContext* opened)
{
    const double end = headerEnd(opened);
    return std::isnan(end) ? 0.0 : std::max(0.0, end - startOf(opened)) * 1000.0;
}

SourceSpan titleSpan(const AVFormatContext* opened, double statedMs, double heldMs, bool clockRestarts)
{
    SourceSpan span;
    span.clockJumps = clockRestarts;
    if (!(heldMs < statedMs))
        return span;
    const double start = startOf(opened);
    span.statedEnd = start + statedMs / 1000.0;
    span.heldEnd = start + heldMs / 1000.0;
    span.lacksMoreThanAWrite = true;
    span.lastPackets = kDvdWriteSeconds;
    return span;
}

} // namespace kzm::transcode
