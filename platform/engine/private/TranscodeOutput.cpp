/*
 * Owns the muxer's AVFormatContext through a fixed order of calls: prepare, addStream for each
 * encoder, open to create the file and write the header, encode from one or more threads, then
 * finish or discard. The destructor discards. Unless the muxer does its own I/O, the file is
 * written under a name from files::CreateBeside and moved over the destination with
 * files::MoveOver, and a failure unlinks it. writing_ serialises the muxer writes and the
 * per-stream packet counts in packets_.
 */
#include "platform/engine/private/TranscodeOutput.h"

#include "platform/win/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kzm::transcode {

Output::~Output() { discard(); }

ConverterError Output::prepare(const std::string& muxerName, const std::string& path)
{
    path_ = path;
    if (avformat_alloc_output_context2(&context_, nullptr, muxerName.c_str(), path.c_str()) < 0 || !context_)
        return kConvertBadOutputFormat;
    return kConvertOk;
}

bool Output::wantsGlobalHeader() const { return context_ && (context_->oformat->flags & AVFMT_GLOBALHEADER); }

bool Output::keepsEachPictureTime() const { return context_ && (context_->oformat->flags & AVFMT_VARIABLE_FPS); }

AVStream* Output::addStream(const AVCodecContext* encoder)
{
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream)
        return nullptr;
    if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return nullptr;
    // encode rescales packets to stream->time_base as it reads it at write time, which keeps them
    // right even after the header changes the stream's time base.
    stream->time_base = encoder->time_base;
    if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = encoder->framerate;
        stream->r_frame_rate = encoder->framerate;
        stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
    }
    // The new stream's index becomes valid in packets_, and its count starts at 0.
    packets_.resize(context_->nb_streams, 0);
    return stream;
}

// The file to write: a temporary one beside the file the destination names, or the
// destination itself when that is no regular file (a device cannot be replaced, a folder
// fails as itself). A read-only file stays, as it would if it were written in place.
bool Output::chooseFile()
{
    struct stat existing {};
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    // An existing device or pipe is written as itself, and temporary_ stays empty.
    if (exists && !S_ISREG(existing.st_mode))
        return true;
    if (exists && ::access(path_.c_str(), W_OK) != 0)
        return false;
    // CreateBeside fills target_ and temporary_. The descriptor it returns is closed because
    // avio_open opens the file again by name.
    const int fd = files::CreateBeside(path_, target_, temporary_);
    if (fd < 0) {
        temporary_.clear();
        return false;
    }
    ::close(fd);
    return true;
}

ConverterError Output::open()
{
    // A muxer flagged AVFMT_NOFILE does its own I/O, so no file is chosen or opened.
    if (!(context_->oformat->flags & AVFMT_NOFILE)) {
        if (!chooseFile())
            return kConvertCannotCreate;
        // "file:" keeps a name that looks like another protocol's a file name
        const std::string url = "file:" + (temporary_.empty() ? path_ : temporary_);
        if (avio_open(&context_->pb, url.c_str(), AVIO_FLAG_WRITE) < 0) {
            removeTemporary();
            return kConvertCannotCreate;
        }
    }
    // opened_ is set before the header is tried, so isOpen answers true even when writing the
    // header fails.
    opened_ = true;
    if (avformat_write_header(context_, nullptr) < 0) {
        // A header that could not be stored is a file problem; otherwise the container
        // refused the streams' formats.
        const bool ioFailed = context_->pb && context_->pb->error < 0;
        return ioFailed ? kConvertCannotCreate : kConvertBadOutputFormat;
    }
    return kConvertOk;
}

ConverterError Output::encode(AVCodecContext* encoder, AVFrame* frame, AVPacket* packet, const AVStream* stream,
                              const Restamp& restamp)
{
    // AVERROR_EOF means the encoder was already flushed. Draining still goes on from there.
    int rc = avcodec_send_frame(encoder, frame);
    if (rc < 0 && rc != AVERROR_EOF)
        return kConvertInternal;
    while ((rc = avcodec_receive_packet(encoder, packet)) >= 0) {
        if (restamp)
            restamp(*packet);
        else
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The lock covers only the muxer write and the count, so encoders on other threads keep
        // encoding meanwhile.
        const std::lock_guard lock(writing_);
        const int written = av_interleaved_write_frame(context_, packet);
        av_packet_unref(packet);
        if (written < 0)
            return kConvertWriteFailed;
        ++packets_[std::size_t(stream->index)];
    }
    // EAGAIN (the encoder needs more input) and EOF (it is fully flushed) both end the drain
    // normally.
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? kConvertOk : kConvertInternal;
}

std::int64_t Output::packetsWritten(const AVStream* stream) const
{
    const std::lock_guard lock(writing_);
    // A null stream gives 0, and an index beyond packets_ makes at() throw std::out_of_range.
    return stream ? packets_.at(std::size_t(stream->index)) : 0;
}

ConverterError Output::finish()
{
    if (!opened_)
        return kConvertWriteFailed;
    int rc = av_write_trailer(context_);
    if (!(context_->oformat->flags & AVFMT_NOFILE)) {
        avio_flush(context_->pb);
        const int ioError = context_->pb->error;
        const int closed = avio_closep(&context_->pb);
        // The trailer's error comes first, then an I/O error left pending, then the close result.
        // For example, a trailer that returns 0 with pb->error at -5 gives rc -5, so the file is
        // removed.
        if (rc >= 0)
            rc = ioError < 0 ? ioError : closed;
    }
    // The context is freed on every path, so the destructor's discard finds nothing left to do.
    avformat_free_context(context_);
    context_ = nullptr;
    opened_ = false;
    if (rc < 0) {
        removeTemporary();
        return kConvertWriteFailed;
    }
    if (!temporary_.empty()) {
        const bool moved = files::MoveOver(temporary_, target_);
        temporary_.clear();
        if (!moved)
            return kConvertWriteFailed;
    }
    return kConvertOk;
}

void Output::discard()
{
    if (!context_)
        return;
    // The file is closed without a trailer, and removeTemporary then unlinks it.
    if (!(context_->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context_->pb);
    avformat_free_context(context_);
    context_ = nullptr;
    opened_ = false;
    removeTemporary();
}

void Output::removeTemporary()
{
    if (temporary_.empty())
        return;
    ::unlink(temporary_.c_str());
    temporary_.clear();
}

} // namespace kzm::transcode
