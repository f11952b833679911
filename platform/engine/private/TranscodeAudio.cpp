/*
 * Carries one stream's decoded sound to an audio encoder. push takes frames with their times, and
 * a SoundClock decides for each one the silence before it, the leading samples to skip, or whether
 * it is held. feed converts each placed frame through a resampler built for its format into a FIFO
 * at the encoder's rate. encodeFrames cuts the FIFO into encoder frames stamped by sample count
 * and waits at encodeUpTo's limit for the picture. openEncoder must come first, and finish drains
 * everything in order.
 */
#include "platform/engine/private/TranscodeAudio.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace kzm::transcode {

namespace {

// Sound frames waiting for the encoding thread: about half a second of sound.
constexpr std::size_t kQueuedFrames = 16;

// Sound held back for the picture to catch up; beyond this much it is encoded anyway (a
// source whose picture stops early must not keep all its sound in memory).
constexpr double kMaxHeldSeconds = 5.0;

int nearestRate(const std::vector<int>& rates, int wanted)
{
    // Picks the closest rate, and on a tie the later entry wins: from {44100, 48000}, 46050 gives
    // 48000.
    int best = rates.front();
    for (int r : rates)
        if (std::abs(r - wanted) <= std::abs(best - wanted))
            best = r;
    return best;
}

int supportedRate(const AVCodec* codec, const TranscodeAudio& format, int wanted)
{
    // The format's own list narrows the rate first. Then the codec's list, when it gives one,
    // takes the nearest rate it supports.
    int rate = format.sampleRates.empty() ? wanted : nearestRate(format.sampleRates, wanted);
    if (codec->supported_samplerates) {
        std::vector<int> rates;
        for (const int* r = codec->supported_samplerates; *r; ++r)
            rates.push_back(*r);
        if (std::find(rates.begin(), rates.end(), rate) == rates.end())
            rate = nearestRate(rates, rate);
    }
    return rate;
}

} // namespace

AudioPath::~AudioPath() { av_channel_layout_uninit(&inLayout_); }

ConverterError AudioPath::openEncoder(const Setup& setup, Output& out)
{
    out_ = &out;
    const TranscodeAudio& format = *setup.format;
    const AVCodec* codec = nullptr;
    if (const ConverterError error = newEncoder(format.encoder, codec, encoder_); error != kConvertOk)
        return error;
    AVCodecContext* c = encoder_.get();
    const AVCodecContext* dec = setup.decoder;
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = supportedRate(codec, format, format.sampleRate > 0 ? format.sampleRate : dec->sample_rate);
    // Without a set count, the decoder's channels are capped at maxChannels, with at least 1.
    // Example: 6 channels with maxChannels 2 give 2.
    const int channels =
        format.channels > 0 ? format.channels : std::min(dec->ch_layout.nb_channels, std::max(1, format.maxChannels));
    if (channels <= 0 || c->sample_rate <= 0)
        return kConvertAudioEncoder;
    av_channel_layout_default(&c->ch_layout, channels);
    // One tick per sample, so each frame's pts is the count of samples encoded before it.
    c->time_base = AVRational{1, c->sample_rate};
    if (format.bitrate > 0)
        c->bit_rate = format.bitrate;
    if (out.wantsGlobalHeader())
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    setThreads(c, setup.oneThread);
    if (avcodec_open2(c, codec, nullptr) < 0)
        return kConvertAudioEncoder;
    stream_ = out.addStream(c);
    if (!stream_)
        return kConvertInternal;
    // A frame size of 0 means the encoder takes any size. Frames are then cut at 1024 and the last
    // one may be short.
    frameSize_ = c->frame_size > 0 ? c->frame_size : 1024;
    shortLastFrame_ = (codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) ||
                      c->frame_size == 0;
    // The FIFO starts with room for four frames and grows as it is written.
    fifo_.reset(av_audio_fifo_alloc(c->sample_fmt, channels, frameSize_ * 4));
    frame_ = newFrame();
    held_ = newFrame();
    packet_ = newPacket();
    if (!fifo_ || !frame_ || !held_ || !packet_)
        return kConvertInternal;
    // The encoder works beside the decoding, as the video's does.
    if (!setup.oneThread && worksOnOneThread(codec)) {
        try {
            // Thread creation may throw system_error. encodeThread_ then stays empty, and encode()
            // works on the calling thread.
            encodeThread_ = std::make_unique<EncodeThread>(
                [this](AVFrame* frame) { return out_->encode(encoder_.get(), frame, packet_.get(), stream_); },
                kQueuedFrames);
        } catch (const std::system_error&) {
            // encodes on the calling thread
        }
    }
    return kConvertOk;
}

void AudioPath::setRange(double rangeSeconds)
{
    rangeSeconds_ = rangeSeconds;
    // The limit is in samples at the encoder's rate, and -1 leaves the output unbounded. Example:
    // 2.5 s at 48000 Hz gives 120000.
    outputLimit_ = rangeSeconds >= 0 ? std::llround(rangeSeconds * encoder_->sample_rate) : -1;
}

namespace {

// A frame's channel layout; one left unstated (most AVI, ASF and WAV sound) is the usual one
// of its number of channels.
ConverterError layoutOf(const AVFrame* frame, AVChannelLayout& layout)
{
    if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
        return kConvertInternal;
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = layout.nb_channels;
        av_channel_layout_uninit(&layout);
        av_channel_layout_default(&layout, channels);
    }
    return kConvertOk;
}

} // namespace

ConverterError AudioPath::ensureResampler(const AVFrame* frame)
{
    AVChannelLayout layout{};
    if (layoutOf(frame, layout) != kConvertOk)
        return kConvertInternal;
    const bool same = resampler_ && frame->sample_rate == inRate_ && frame->format == inFormat_ &&
                      av_channel_layout_compare(&layout, &inLayout_) == 0;
    // A real change of format: what the resampler holds is converted before it goes.
    const ConverterError flushed = same || !resampler_ ? kConvertOk : resample(nullptr, 0);
    // On an unchanged format or a failed flush, the copied layout is freed here. Past this point,
    // inLayout_ takes ownership of it.
    if (same || flushed != kConvertOk) {
        av_channel_layout_uninit(&layout);
        return flushed;
    }
    resampler_.reset();
    av_channel_layout_uninit(&inLayout_);
    inLayout_ = layout;
    inRate_ = frame->sample_rate;
    inFormat_ = frame->format;
    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &encoder_->ch_layout, encoder_->sample_fmt, encoder_->sample_rate, &inLayout_,
                            AVSampleFormat(inFormat_), inRate_, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return kConvertAudioEncoder;
    }
    resampler_.reset(swr);
    return kConvertOk;
}

ConverterError AudioPath::push(const AVFrame* frame, double seconds)
{
    if (ended_ || frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return kConvertOk;
    if (!clock_)
        clock_.emplace(frame->sample_rate);
    std::optional<double> late;
    if (!std::isnan(seconds))
        late = seconds * frame->sample_rate - double(inputFed_);
    // Sound wholly before the range is none of it.
    if (!startedFeeding_ && late && *late + frame->nb_samples <= 0)
        return kConvertOk;
    bool placed = false;
    for (const SoundClock::Placement& placement : clock_->place(late, frame->nb_samples)) {
        // A held placement feeds the frame kept from an earlier push and then releases it. Every
        // other placement uses this frame.
        const ConverterError rc = feed(placement.held ? held_.get() : frame, placement);
        if (placement.held)
            av_frame_unref(held_.get());
        placed = placed || !placement.held;
        if (rc != kConvertOk)
            return rc;
    }
    // If the clock placed nothing of this frame, a reference to it is kept for a later placement
    // or for finish.
    if (!placed && av_frame_ref(held_.get(), frame) < 0)
        return kConvertInternal;
    return kConvertOk;
}

ConverterError AudioPath::placeHeld()
{
    const std::optional<SoundClock::Placement> placement = clock_ ? clock_->flush() : std::nullopt;
    if (!placement)
        return kConvertOk;
    const ConverterError rc = feed(held_.get(), *placement);
    av_frame_unref(held_.get());
    return rc;
}

ConverterError AudioPath::feed(const AVFrame* frame, const SoundClock::Placement& placement)
{
    if (ended_)
        return kConvertOk;
    const ConverterError ready = ensureResampler(frame);
    if (ready != kConvertOk)
        return ready;
    // The range is counted in input samples, and inputFed_ counts inserted silence along with the
    // sound.
    const std::int64_t inputLimit = rangeSeconds_ >= 0 ? std::llround(rangeSeconds_ * inRate_) : -1;
    if (placement.silence > 0) {
        const std::int64_t gap =
            inputLimit >= 0 ? std::min(placement.silence, inputLimit - inputFed_) : placement.silence;
        const ConverterError filled = pushSilence(gap, frame);
        if (filled != kConvertOk)
            return filled;
    }
    startedFeeding_ = true;
    const std::int64_t skip = placement.skip;
    std::int64_t count = frame->nb_samples - skip;
    // Reaching the limit cuts this frame and sets ended_, so later pushes and feeds are ignored.
    if (inputLimit >= 0 && inputFed_ + count >= inputLimit) {
        count = std::max<std::int64_t>(0, inputLimit - inputFed_);
        ended_ = true;
    }
    if (count <= 0)
        return kConvertOk;
    const int bytesPerSample = av_get_bytes_per_sample(AVSampleFormat(frame->format));
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    const int channels = frame->ch_layout.nb_channels;
    std::vector<const std::uint8_t*> planes(planar ? channels : 1);
    for (std::size_t p = 0; p < planes.size(); ++p)
        planes[p] = frame->extended_data[p] + skip * bytesPerSample * (planar ? 1 : channels);
    inputFed_ += count;
    return resample(planes.data(), int(count));
}

ConverterError AudioPath::pushSilence(std::int64_t count, const AVFrame* like)
{
    const AVSampleFormat fmt = AVSampleFormat(like->format);
    const int channels = like->ch_layout.nb_channels;
    // Silence is made once in the input format and fed in chunks: 10000 samples go as 4096, 4096
    // and 1808.
    const int chunk = 4096;
    std::uint8_t** data = nullptr;
    if (av_samples_alloc_array_and_samples(&data, nullptr, channels, chunk, fmt, 0) < 0)
        return kConvertInternal;
    av_samples_set_silence(data, 0, chunk, channels, fmt);
    ConverterError rc = kConvertOk;
    for (std::int64_t left = count; left > 0 && rc == kConvertOk; left -= chunk) {
        const int n = int(std::min<std::int64_t>(left, chunk));
        inputFed_ += n;
        rc = resample(data, n);
    }
    av_freep(&data[0]);
    av_freep(&data);
    return rc;
}

ConverterError AudioPath::resample(const std::uint8_t* const* data, int count)
{
    // Null data with a count of 0 drains what the resampler buffers. At least one sample is
    // allocated even when room is 0.
    const int room = swr_get_out_samples(resampler_.get(), count);
    if (room < 0)
        return kConvertInternal;
    std::uint8_t** out = nullptr;
    if (av_samples_alloc_array_and_samples(&out, nullptr, encoder_->ch_layout.nb_channels, std::max(room, 1),
                                           encoder_->sample_fmt, 0) < 0)
        return kConvertInternal;
    int got = swr_convert(resampler_.get(), out, room, const_cast<const std::uint8_t**>(data), count);
    ConverterError rc = got < 0 ? kConvertInternal : kConvertOk;
    // Output past outputLimit_ is dropped before it reaches the FIFO.
    if (got > 0 && outputLimit_ >= 0)
        got = int(std::min<std::int64_t>(got, outputLimit_ - outputQueued_));
    if (got > 0) {
        if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(out), got) < got)
            rc = kConvertInternal;
        outputQueued_ += got;
    }
    av_freep(&out[0]);
    av_freep(&out);
    return rc == kConvertOk ? encodeFrames(false) : rc;
}

ConverterError AudioPath::encodeUpTo(double seconds)
{
    // This sets a limit for encodeFrames only. Samples past it wait in the FIFO until a later call
    // raises it.
    encodeLimit_ = std::max<std::int64_t>(0, std::llround(seconds * encoder_->sample_rate));
    return encodeFrames(false);
}

void AudioPath::endAt(double seconds)
{
    const std::int64_t end = std::max<std::int64_t>(0, std::llround(seconds * encoder_->sample_rate));
    // Only lowers the limit already set by setRange or an earlier endAt.
    outputLimit_ = outputLimit_ >= 0 ? std::min(outputLimit_, end) : end;
}

ConverterError AudioPath::encodeFrames(bool last)
{
    // Example: 5 s at 48000 Hz is 240000 samples. When more than that is queued, frames are
    // encoded past the limit anyway.
    const std::int64_t held = std::llround(kMaxHeldSeconds * encoder_->sample_rate);
    for (;;) {
        const int queued = av_audio_fifo_size(fifo_.get());
        int available = queued;
        if (outputLimit_ >= 0)
            available = int(std::min<std::int64_t>(available, outputLimit_ - encodedSamples_));
        if (available <= 0 || (available < frameSize_ && !last))
            return kConvertOk;
        const int take = std::min(available, frameSize_);
        if (!last && encodeLimit_ >= 0 && encodedSamples_ + take > encodeLimit_ && queued <= held)
            return kConvertOk; // waits for the picture
        // The frame is unreffed first so av_frame_get_buffer gets a frame with no buffers.
        av_frame_unref(frame_.get());
        // An encoder that cannot take a short frame gets a full one padded with silence. Example:
        // 300 samples left with frameSize_ 1024 go as 1024 samples, 724 of them silent.
        frame_->nb_samples = shortLastFrame_ ? take : frameSize_;
        frame_->format = encoder_->sample_fmt;
        frame_->sample_rate = encoder_->sample_rate;
        if (av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout) < 0 ||
            av_frame_get_buffer(frame_.get(), 0) < 0)
            return kConvertInternal;
        if (take < frame_->nb_samples)
            av_samples_set_silence(frame_->extended_data, take, frame_->nb_samples - take,
                                   encoder_->ch_layout.nb_channels, encoder_->sample_fmt);
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->extended_data), take) < take)
            return kConvertInternal;
        frame_->pts = encodedSamples_;
        encodedSamples_ += take;
        const ConverterError rc = encode(frame_.get());
        if (rc != kConvertOk)
            return rc;
    }
}

ConverterError AudioPath::encode(AVFrame* frame)
{
    if (encodeThread_)
        return frame ? encodeThread_->push(frame) : encodeThread_->finish();
    return out_->encode(encoder_.get(), frame, packet_.get(), stream_);
}

void AudioPath::abandon()
{
    if (encodeThread_)
        encodeThread_->abandon();
}

ConverterError AudioPath::finish()
{
    // The order matters here. The held frame goes first, then the resampler's tail, then every
    // FIFO sample (partial frames included and the picture limit ignored), and last the encoder's
    // drain.
    if (const ConverterError held = placeHeld(); held != kConvertOk)
        return held;
    if (resampler_) {
        // what the resampler still holds
        const ConverterError flushed = resample(nullptr, 0);
        if (flushed != kConvertOk)
            return flushed;
    }
    const ConverterError rc = encodeFrames(true);
    if (rc != kConvertOk)
        return rc;
    return encode(nullptr);
}

} // namespace kzm::transcode
