/*
 * Opens a private demuxer on a file, with an interrupt callback that turns the read position into
 * a progress fraction and stops reading once the progress callback answers a cancel, and maps that
 * demuxer's stream indices back onto those of the demuxer the file was first opened with.
 */
#include "platform/engine/private/MeasureReading.h"

#include "platform/engine/private/TranscodeFFmpeg.h"

extern "C" {
#include <libavutil/time.h>
}

#include <algorithm>

namespace kzm::transcode {

MeasureReading::MeasureReading(const std::string& path, const AVInputFormat* format, const MeasureProgress& progress)
    : progress_(progress)
{
    context_ = avformat_alloc_context();
    if (!context_)
        return;
    // Set before the open, so the open's own reads already report progress and can be cancelled.
    context_->interrupt_callback = {&MeasureReading::interrupt, this};
    if (openLocalInput(&context_, path, format) < 0)
        context_ = nullptr; // freed by the failed open
    else
        size_ = avio_size(context_->pb);
}

MeasureReading::~MeasureReading() { avformat_close_input(&context_); }

void MeasureReading::seekTo(double seconds)
{
    // A zero or negative target skips the seek, leaving a just-opened demuxer at its start.
    if (seconds > 0)
        av_seek_frame(context_, -1, std::int64_t(seconds * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
}

int MeasureReading::interrupt(void* opaque)
{
    auto* self = static_cast<MeasureReading*>(opaque);
    // Without a progress callback or an open byte context nothing is reported; once cancelled,
    // every later call keeps interrupting.
    if (self->cancelled_ || !self->progress_ || !self->context_ || !self->context_->pb)
        return self->cancelled_ ? 1 : 0;
    const std::int64_t now = av_gettime_relative();
    if (now - self->lastReportUs_ < kReportEveryUs)
        return 0;
    self->lastReportUs_ = now;
    // Example: 30 MB read of a 120 MB file reports 0.25; an unknown size reports 0.
    const double part =
        self->size_ > 0 ? std::clamp(double(avio_tell(self->context_->pb)) / double(self->size_), 0.0, 1.0) : 0.0;
    self->cancelled_ = self->progress_(part);
    return self->cancelled_ ? 1 : 0;
}

int openedIndexOf(const AVFormatContext* opened, const AVFormatContext* reading, int index)
{
    const AVStream* read = reading->streams[index];
    const AVMediaType type = read->codecpar->codec_type;
    auto sameKind = [&](const AVStream* s) { return s->codecpar->codec_type == type; };
    if (unsigned(index) < opened->nb_streams && sameKind(opened->streams[index]) &&
        opened->streams[index]->id == read->id)
        return index;
    // The search over all streams ignores id 0, leaving such streams to the count by kind.
    for (unsigned s = 0; s < opened->nb_streams; ++s)
        if (sameKind(opened->streams[s]) && opened->streams[s]->id == read->id && read->id != 0)
            return int(s);
    // Example: a stream with two streams of its kind before it maps to the third stream of that
    // kind in `opened`.
    const auto ofItsKind = std::count_if(reading->streams, reading->streams + index, sameKind);
    for (unsigned s = 0, counted = 0; s < opened->nb_streams; ++s)
        if (sameKind(opened->streams[s]) && counted++ == unsigned(ofItsKind))
            return int(s);
    return -1;
}

} // namespace kzm::transcode
