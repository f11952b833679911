/*
 * Decodes one audio track on a worker thread, through its own transcode::Source, into 16-bit
 * interleaved chunks at the output's rate and channel count. Each chunk carries its time on the
 * video's clock and is pushed into a PlaybackQueue. The queue's produce loop drives the worker:
 * moveTo at each seek, then readNext packet by packet. readNext feeds decode, decode hands each
 * frame to deliver, and deliver converts it through a resampler that resamplerFits rebuilds when
 * the decoder's rate, sample format or layout changes.
 */
#include "platform/engine/private/PlaybackAudio.h"

#include <algorithm>
#include <cmath>

namespace kzm {

std::unique_ptr<PlaybackAudio> PlaybackAudio::open(const std::string& path, int track, Format format,
                                                   std::size_t capacity)
{
    // Only a non-negative track, a positive rate and mono or stereo output are accepted.
    if (track < 0 || format.rate <= 0 || format.channels < 1 || format.channels > 2)
        return nullptr;
    std::unique_ptr<PlaybackAudio> audio(new PlaybackAudio(path, track, format, capacity));
    if (!audio->openSource())
        return nullptr;
    // The worker starts only once the source has opened, and idles until the first seek on the
    // queue says where to begin.
    audio->start();
    return audio;
}

PlaybackAudio::PlaybackAudio(std::string path, int track, Format format, std::size_t capacity)
    : path_(std::move(path)), track_(track), format_(format), queue_(capacity)
{
}

PlaybackAudio::~PlaybackAudio()
{
    // Closing wakes a push or waitForSeek the worker may be blocked in, so join returns. The
    // resampler's layout is freed only after the worker has stopped.
    queue_.close();
    if (worker_.joinable())
        worker_.join();
    av_channel_layout_uninit(&resamplerLayout_);
}

bool PlaybackAudio::openSource()
{
    auto source = std::make_unique<transcode::Source>();
    if (source->open(path_, track_, true) != kConvertOk || !source->audioStream() || !source->audioDecoder())
        return false;
    // Times are measured from the video stream's start when there is one, so the sound lines up
    // with the pictures; e.g. a video starting at 1.2 s in the file gives originMs_ 1200, and a
    // frame at file time 1.5 s becomes 300 ms.
    const AVStream* clockStream = source->videoStream() ? source->videoStream() : source->audioStream();
    const double origin = source->startSeconds(clockStream);
    originMs_ = std::isnan(origin) ? 0.0 : origin * 1000.0;
    source_ = std::move(source);
    atStart_ = true;
    return true;
}

void PlaybackAudio::start()
{
    worker_ = std::thread([this] { run(); });
}

void PlaybackAudio::run()
{
    queue_.produce([this](double ms) { moveTo(ms); }, [this](int serial) { return readNext(serial); });
}

bool PlaybackAudio::readNext(int serial)
{
    // The end, a file cut short or one that cannot be read again: what the decoder
    // holds, then the end mark.
    const int read = source_ ? source_->read(packet_.get()) : 0;
    // This is cleared after any read, so a later seek to the start knows the source has to be
    // opened again.
    atStart_ = false;
    // A null source (a reopen that failed) counts as the end, and only the end mark is queued.
    // Otherwise the decoder is drained with a null packet first, and the end mark is queued only
    // if every drained chunk was accepted.
    if (read <= 0) {
        if (!source_ || decode(nullptr, serial)) {
            AudioItem end;
            end.serial = serial;
            queue_.push(std::move(end));
        }
        return false;
    }
    // Packets of other streams are skipped; every packet is unreferenced, decoded or not.
    if (packet_->stream_index == source_->audioStream()->index)
        decode(packet_.get(), serial);
    av_packet_unref(packet_.get());
    return true;
}

// The converter's source seeks only to times after the file's start; the start is where
// it opens, so it is opened again (unless nothing was read since it opened).
void PlaybackAudio::moveTo(double ms)
{
    // A target after the file's start seeks in place. A target at or before it reopens the source,
    // unless nothing has been read since the last open. If the reopen fails, the source is dropped
    // and readNext then reports the end.
    ms = std::max(0.0, ms);
    const double fileMs = originMs_ + ms;
    if (source_ && fileMs > 0.0)
        source_->seek(fileMs);
    else if ((!source_ || !atStart_) && !openSource())
        source_.reset();
    // skipBeforeMs_ drops decoded sound before the target, and nextMs_ times frames that lack a
    // timestamp.
    skipBeforeMs_ = ms;
    nextMs_ = ms;
}

bool PlaybackAudio::decode(const AVPacket* packet, int serial)
{
    AVCodecContext* decoder = source_->audioDecoder();
    avcodec_send_packet(decoder, packet); // a corrupt packet is skipped
    while (avcodec_receive_frame(decoder, frame_.get()) == 0) {
        const bool taken = deliver(frame_.get(), serial);
        av_frame_unref(frame_.get());
        // A refused chunk stops this packet's decoding, and its remaining frames are not
        // delivered.
        if (!taken)
            return false;
    }
    return true;
}

bool PlaybackAudio::deliver(const AVFrame* frame, int serial)
{
    // Empty frames, and frames the resampler cannot be built for, are skipped without stopping
    // decoding.
    if (frame->nb_samples <= 0 || !resamplerFits(frame))
        return true;
    const AVStream* stream = source_->audioStream();
    const std::int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // A frame without a timestamp follows on from where the previous chunk ended.
    const double inputMs = ts != AV_NOPTS_VALUE ? ts * av_q2d(stream->time_base) * 1000.0 - originMs_ : nextMs_;
    // Samples the resampler still holds from before this frame come out first.
    const double heldMs = swr_get_delay(resampler_.get(), 1000);

    AudioItem item;
    item.serial = serial;
    // Held samples come out first, so the chunk starts earlier by the held time; e.g. a frame at
    // 500 ms with 5 ms held gives 495 ms.
    item.timeMs = inputMs - heldMs;
    const int room = swr_get_out_samples(resampler_.get(), frame->nb_samples);
    if (room <= 0)
        return true;
    item.samples.resize(std::size_t(room) * format_.channels);
    std::uint8_t* out[] = {reinterpret_cast<std::uint8_t*>(item.samples.data())};
    const int made = swr_convert(resampler_.get(), out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    // If nothing is made (all of it held) or the call fails, this chunk is dropped but decoding
    // goes on.
    if (made <= 0)
        return true;
    item.samples.resize(std::size_t(made) * format_.channels);
    const double msPerSample = 1000.0 / format_.rate;
    // The chunk's end; e.g. 441 samples at 44100 Hz starting at 495 ms end at 505 ms.
    nextMs_ = item.timeMs + made * msPerSample;

    // Decoding restarts before a seek's target: the sound before it is not heard.
    if (nextMs_ <= skipBeforeMs_)
        return true;
    // A chunk that straddles the target loses its leading whole frames; e.g. a 48000 Hz stereo
    // chunk at 990 ms with a 1000 ms target drops 480 frames, that is 960 samples.
    if (item.timeMs < skipBeforeMs_) {
        const auto skip = std::size_t((skipBeforeMs_ - item.timeMs) / msPerSample) * format_.channels;
        item.samples.erase(item.samples.begin(),
                           item.samples.begin() + std::ptrdiff_t(std::min(skip, item.samples.size())));
        item.timeMs = skipBeforeMs_;
    }
    // An empty chunk would read as the end mark, so it is not queued.
    return item.samples.empty() || queue_.push(std::move(item));
}

bool PlaybackAudio::resamplerFits(const AVFrame* frame)
{
    if (resampler_ && frame->sample_rate == resamplerRate_ && frame->format == resamplerFormat_ &&
        av_channel_layout_compare(&frame->ch_layout, &resamplerLayout_) == 0)
        return true;
    resampler_.reset();
    av_channel_layout_uninit(&resamplerLayout_);
    AVChannelLayout in{};
    // An unspecified order gets the default layout for its count so the resampler can map it. The
    // frame's own layout is stored below, so the next frame still compares equal.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &frame->ch_layout);
    AVChannelLayout out{};
    av_channel_layout_default(&out, format_.channels);
    SwrContext* made = nullptr;
    const int rc = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_S16, format_.rate, &in,
                                       static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    resampler_.reset(made);
    // On failure the resampler stays empty, so this frame is skipped and the next one tries again.
    if (rc < 0 || !resampler_ || swr_init(resampler_.get()) < 0) {
        resampler_.reset();
        return false;
    }
    resamplerRate_ = frame->sample_rate;
    resamplerFormat_ = frame->format;
    av_channel_layout_copy(&resamplerLayout_, &frame->ch_layout);
    return true;
}

} // namespace kzm
