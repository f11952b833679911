/*
 * Measures where a source's media ends and turns that into lengths. measureSpan sets aside a file
 * that cannot seek or holds no media, names the file by the hash of its head, and hands back the
 * measure kept for it when there is one; else it reads the file, by its index for the MP4 family
 * and by its packets for any other, and keeps what it found. endOf chooses a stream's end from the
 * measure, and lengthMs counts it from the stream's start. titleSpan builds a DVD title's span
 * from two lengths without reading.
 */
#include "platform/engine/private/SourceSpan.h"

#include "platform/engine/private/FileHead.h"
#include "platform/engine/private/HeaderEnd.h"
#include "platform/engine/private/InputFormats.h"
#include "platform/engine/private/KeptSpans.h"
#include "platform/engine/private/MediaStreams.h"
#include "platform/engine/private/SpanReading.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

#include <algorithm>

namespace kzm::transcode {

namespace {

// A DVD's data is written in units of up to a second of media (VOBUs).
constexpr double kDvdWriteSeconds = 1.0;

} // namespace

bool SourceSpan::cutShort() const
{
    // Both signs are needed. With the flag set, a stated end of 60 s, a held end of 59.5 s and
    // last packets of 0.063 s leave a gap of 0.5 s, which is more than 0.065 s, so the file is cut
    // short.
    return lacksMoreThanAWrite && !std::isnan(statedEnd) && !std::isnan(heldEnd) &&
           statedEnd - heldEnd > lastPackets + kSameEndSeconds;
}

bool SourceSpan::endsBeforeItsHeaderSays() const
{
    // A NaN held end means nothing was read, so the file never counts as short; a file left open
    // counts as short wherever it was read to.
    return !std::isnan(heldEnd) && (leftOpen || (!std::isnan(statedEnd) && heldEnd < statedEnd - kSameEndSeconds));
}

StreamSpan SourceSpan::of(int index) const
{
    // The unsigned cast turns a negative index into one out of range, so it gets the NaN ends of
    // an empty StreamSpan.
    return unsigned(index) < streams.size() ? streams[unsigned(index)] : StreamSpan{};
}

double SourceSpan::endOf(int index) const
{
    if (cutShort())
        return statedEnd;
    const StreamSpan stream = of(index);
    // A stream that was never read takes the end of any stream read, else the stated end, which
    // may itself be NaN.
    if (std::isnan(stream.end))
        return std::isnan(heldEnd) ? statedEnd : heldEnd;
    // With a header end of 10.0, a stream end of 9.98 and a last packet of 0.023, the gap is 0.02,
    // which is no more than 0.025, so the stream ends at 10.0.
    return std::abs(headerEnd - stream.end) <= stream.lastPacket + kSameEndSeconds ? headerEnd : stream.end;
}

std::optional<SourceSpan> measureSpan(const AVFormatContext* opened, const std::string& path,
                                      const MeasureProgress& progress)
{
    // An empty span is "nothing measured", with every end NaN; only a cancel gives nullopt.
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
    // A cancelled measure is not kept, so the next call reads the file again.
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
    // The stream's own duration counts only when the span gave no end.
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
    // Held no shorter than stated, or either length NaN: the ends stay NaN and only the clock flag
    // is set.
    if (!(heldMs < statedMs))
        return span;
    const double start = startOf(opened);
    span.statedEnd = start + statedMs / 1000.0;
    span.heldEnd = start + heldMs / 1000.0;
    span.lacksMoreThanAWrite = true;
    // A stated 3600 s against a held 3599.5 s leaves a gap of 0.5 s, no more than 1.002 s, so the
    // title is not cut short, though it ends before its header says.
    span.lastPackets = kDvdWriteSeconds;
    return span;
}

} // namespace kzm::transcode
