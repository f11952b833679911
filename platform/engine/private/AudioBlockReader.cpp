/*
 * Decodes sound into blocks of interleaved PCM. An AudioFrameSource yields decoded frames, either
 * from a media file's audio stream through the converter's source or from a raw VOX file fed by
 * hand to the OKI ADPCM decoder. AudioBlockReader then converts each frame to its fixed format
 * with a resampler. Converted bytes gather in Impl's pending buffer, from which read hands out
 * requests and keeps the start time of what is left. A seek restarts the source, empties pending
 * and sets a cut point; convert drops samples from before it until the next successful read clears
 * it.
 */
#include "platform/engine/private/AudioBlockReader.h"

#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace kzm {

using transcode::CodecPtr;
using transcode::FramePtr;
using transcode::PacketPtr;
using transcode::SwrPtr;

namespace {

// A stream gives up after this many packets in a row that decode to nothing.
constexpr int kMaxPacketsWithoutSound = 2000;

// True only for a path that stat finds to be a regular file, with its byte size given through
// `size`; openFile and openVox answer KZM_E_NOTFOUND for anything else, a directory included.
bool regularFile(const std::string& path, std::int64_t& size)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = info.st_size;
    return true;
}

} // namespace

// Decoded frames of one sound stream, in order, with a way back to a time.
class AudioFrameSource {
public:
    virtual ~AudioFrameSource() = default;
    // 1 with a frame, 0 at the end, -1 when the stream breaks off.
    virtual int next(AVFrame* frame) = 0;
    // Reading restarts at or before `ms`; frames then tell their own times.
    virtual void seek(double ms) = 0;
    // The time of a frame in milliseconds from the stream's start, NaN when unknown.
    virtual double timeOf(const AVFrame* frame) const = 0;
    virtual double durationMs() const = 0;
    virtual AVCodecContext* decoder() const = 0;
};

namespace {

// The audio stream of a media file, through the converter's source.
class FileFrames final : public AudioFrameSource {
public:
    // Succeeds only when the source has found both an audio stream and its decoder. The stream's
    // start time becomes originMs_, which timeOf subtracts and seek adds back, so times here count
    // from the stream's start; a start the source cannot tell (NaN) counts as 0.
    bool open(const std::string& path, int track)
    {
        if (source_.open(path, track, true) != kConvertOk || !source_.audioStream() || !source_.audioDecoder())
            return false;
        const double origin = source_.startSeconds(source_.audioStream());
        originMs_ = std::isnan(origin) ? 0.0 : origin * 1000.0;
        packet_ = transcode::newPacket();
        return packet_ != nullptr;
    }

    // Feeds the decoder a packet only when it has no frame ready, and reads and drops packets of
    // other streams. Once the source runs out, the null packet drains the decoder and frames still
    // come until AVERROR_EOF; a source read that failed turns that end into -1. idle counts
    // packets read since the last frame, so a stream whose packets never decode stops after
    // kMaxPacketsWithoutSound.
    int next(AVFrame* frame) override
    {
        AVCodecContext* decoder = source_.audioDecoder();
        int idle = 0;
        for (;;) {
            const int received = avcodec_receive_frame(decoder, frame);
            if (received == 0)
                return 1;
            if (received == AVERROR_EOF || ended_)
                return broken_ ? -1 : 0;
            if (++idle > kMaxPacketsWithoutSound)
                return -1;
            const int read = source_.read(packet_.get());
            if (read <= 0) {
                ended_ = true;
                broken_ = read < 0;
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            if (packet_->stream_index == source_.audioStream()->index)
                avcodec_send_packet(decoder, packet_.get()); // a corrupt packet is skipped
            av_packet_unref(packet_.get());
        }
    }

    void seek(double ms) override
    {
        // Clearing the end flags lets next read again after a seek that follows the end of the
        // stream.
        ended_ = broken_ = false;
        // The source seeks only to times after its start; a hair after it finds the start.
        source_.seek(originMs_ + std::max(ms, 0.001));
    }

    // Prefers the decoder's best-effort timestamp to pts. For example, with a 1/44100 time base,
    // ts 88200 and originMs_ 500, the frame lies at 2000 - 500 = 1500 ms.
    double timeOf(const AVFrame* frame) const override
    {
        const std::int64_t ts =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        if (ts == AV_NOPTS_VALUE)
            return std::nan("");
        return ts * av_q2d(source_.audioStream()->time_base) * 1000.0 - originMs_;
    }
    double durationMs() const override { return source_.lengthMs(source_.audioStream()); }
    AVCodecContext* decoder() const override { return source_.audioDecoder(); }

private:
    transcode::Source source_;
    PacketPtr packet_;
    double originMs_ = 0.0;
    bool ended_ = false;
    bool broken_ = false;
};

// A raw VOX file: every byte holds two 4-bit OKI ADPCM samples, mono, at a rate the caller
// knows (the file tells nothing). FFmpeg has the decoder but no demuxer for it.
class VoxFrames final : public AudioFrameSource {
public:
    ~VoxFrames() override
    {
        if (file_)
            std::fclose(file_);
    }

    // Keeps the file's size for seek and durationMs. The decoder is given the caller's rate and a
    // default mono layout, because the bytes carry neither.
    bool open(const std::string& path, int rate)
    {
        if (!regularFile(path, size_) || !(file_ = std::fopen(path.c_str(), "rb")))
            return false;
        rate_ = rate;
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_IMA_OKI);
        if (!codec)
            return false;
        decoder_.reset(avcodec_alloc_context3(codec));
        if (!decoder_)
            return false;
        decoder_->sample_rate = rate;
        av_channel_layout_default(&decoder_->ch_layout, 1);
        packet_ = transcode::newPacket();
        return packet_ && avcodec_open2(decoder_.get(), codec, nullptr) >= 0;
    }

    // Reads the file in kChunkBytes chunks, one packet each, and stamps each frame with a running
    // sample count as pts, which timeOf turns into time. A 4096-byte chunk holds 8192 samples,
    // 1024 ms at 8000 Hz. A read of 0 bytes ends the stream with 0.
    int next(AVFrame* frame) override
    {
        for (;;) {
            if (avcodec_receive_frame(decoder_.get(), frame) == 0) {
                frame->pts = samples_;
                samples_ += frame->nb_samples;
                return 1;
            }
            std::uint8_t chunk[kChunkBytes];
            const std::size_t got = std::fread(chunk, 1, sizeof chunk, file_);
            if (got == 0)
                return 0;
            if (av_new_packet(packet_.get(), int(got)) < 0)
                return -1;
            std::copy(chunk, chunk + got, packet_->data);
            const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (sent < 0)
                return -1;
        }
    }

    // Each byte holds two samples. At 8000 Hz a seek to 1500 ms is sample 12000, byte 6000,
    // clamped to the file's size; an odd sample rounds down to its byte's first. samples_ restarts
    // at byte * 2 so pts stays in step, and the flush drops what the decoder held.
    void seek(double ms) override
    {
        const std::int64_t sample = std::int64_t(std::max(0.0, ms) * rate_ / 1000.0);
        const std::int64_t byte = std::min(sample / 2, size_);
        std::fseek(file_, long(byte), SEEK_SET);
        avcodec_flush_buffers(decoder_.get());
        samples_ = byte * 2;
    }

    double timeOf(const AVFrame* frame) const override { return frame->pts * 1000.0 / rate_; }
    // size_ bytes hold twice as many samples, so 4000 bytes at 8000 Hz last 1000 ms.
    double durationMs() const override { return size_ * 2 * 1000.0 / rate_; }
    AVCodecContext* decoder() const override { return decoder_.get(); }

private:
    static constexpr std::size_t kChunkBytes = 4096;
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
    int rate_ = 0;
    std::int64_t samples_ = 0;
    CodecPtr decoder_;
    PacketPtr packet_;
};

} // namespace

// inRate, inFormat and inLayout record what the resampler was built for, so convert rebuilds it
// only when a frame differs in one of them; with no resampler at first, the first frame always
// builds one.
struct AudioBlockReader::Impl {
    FramePtr frame = transcode::newFrame();
    SwrPtr resampler;
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout inLayout{};
    std::vector<std::uint8_t> pending; // converted, not yet handed out
    double pendingMs = 0.0;            // time of pending's first sample
    bool ended = false;
    ~Impl() { av_channel_layout_uninit(&inLayout); }
};

AudioBlockReader::AudioBlockReader(std::unique_ptr<AudioFrameSource> source)
    : source_(std::move(source)), impl_(std::make_unique<Impl>())
{
}

AudioBlockReader::~AudioBlockReader() = default;

// The path is checked first, so a missing file is KZM_E_NOTFOUND, while a negative track or a
// stream or decoder that fails to open is KZM_E_UNSUPPORTED.
HRESULT AudioBlockReader::openFile(const std::string& path, int track, std::unique_ptr<AudioBlockReader>& out)
{
    out.reset();
    std::int64_t size = 0;
    if (!regularFile(path, size))
        return KZM_E_NOTFOUND;
    auto frames = std::make_unique<FileFrames>();
    if (track < 0 || !frames->open(path, track))
        return KZM_E_UNSUPPORTED;
    const AVCodecContext* decoder = frames->decoder();
    KZMPcmFormat format;
    format.sampleRate = decoder->sample_rate;
    format.channels = decoder->ch_layout.nb_channels;
    // Uses the decoder's raw depth when it gives one, else the width of its sample format: a
    // 16-bit sample format with no raw depth gives 2 * 8 = 16.
    const int bits = decoder->bits_per_raw_sample > 0 ? decoder->bits_per_raw_sample
                                                      : av_get_bytes_per_sample(decoder->sample_fmt) * 8;
    const bool wide = bits > 16 || decoder->sample_fmt == AV_SAMPLE_FMT_FLT ||
                      decoder->sample_fmt == AV_SAMPLE_FMT_FLTP || decoder->sample_fmt == AV_SAMPLE_FMT_DBL ||
                      decoder->sample_fmt == AV_SAMPLE_FMT_DBLP || decoder->sample_fmt == AV_SAMPLE_FMT_S32 ||
                      decoder->sample_fmt == AV_SAMPLE_FMT_S32P;
    // Lossy decoders give floating point samples of what was 16-bit sound.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(decoder->codec_id);
    const bool lossy = !descriptor || !(descriptor->props & AV_CODEC_PROP_LOSSLESS);
    // A lossy float decoder with no raw depth has bits 32 and wide true, but lossy, 32 <= 32 and
    // raw depth 0 keep it at 16. A lossless source with raw depth 24 is wide and not excused, so
    // it gets 32.
    format.bits = wide && !(lossy && bits <= 32 && decoder->bits_per_raw_sample <= 0) ? 32 : 16;
    // Only a native-order layout carries a bit mask; any other order falls back to the default
    // mask for the channel count.
    const std::uint64_t mask = decoder->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? decoder->ch_layout.u.mask : 0;
    format.channelMask = mask ? std::uint32_t(mask) : KZMDefaultChannelMask(format.channels);
    if (!format.valid())
        return KZM_E_UNSUPPORTED;
    out.reset(new AudioBlockReader(std::move(frames)));
    out->format_ = format;
    out->sourceBits_ = bits;
    return S_OK;
}

HRESULT AudioBlockReader::openVox(const std::string& path, int sampleRate, std::unique_ptr<AudioBlockReader>& out)
{
    out.reset();
    std::int64_t size = 0;
    if (!regularFile(path, size))
        return KZM_E_NOTFOUND;
    // The file is checked before the rate, so a missing file takes precedence over a bad rate.
    if (sampleRate < 1000 || sampleRate > 192000)
        return E_INVALIDARG;
    auto frames = std::make_unique<VoxFrames>();
    if (!frames->open(path, sampleRate))
        return KZM_E_UNSUPPORTED;
    out.reset(new AudioBlockReader(std::move(frames)));
    // The VOX format is fixed: the given rate, mono, 16 bits; sourceBits_ keeps its default of 16.
    out->format_ = {sampleRate, 1, 16, KZMDefaultChannelMask(1)};
    return S_OK;
}

double AudioBlockReader::durationMs() const { return source_->durationMs(); }

void AudioBlockReader::seek(double ms)
{
    ms = std::max(0.0, ms);
    source_->seek(ms);
    impl_->pending.clear();
    impl_->ended = false;
    // Both take the clamped target: convert trims frames that start before skipBeforeMs_, and a
    // first block whose frame has no time counts from positionMs_.
    skipBeforeMs_ = ms;
    positionMs_ = ms;
}

// Turns a decoded frame into the reader's PCM at the end of `pending`, dropping what lies
// before a seek's target.
bool AudioBlockReader::convert(const AVFrame* frame)
{
    Impl& d = *impl_;
    if (frame->nb_samples <= 0 || frame->ch_layout.nb_channels != format_.channels)
        return true; // a frame of another shape (a damaged stream) is skipped
    // The resampler turns the frame into format_'s interleaved S16 or S32 at format_'s rate,
    // keeping the channel layout. A layout of unspecified order is given the default for its
    // channel count.
    if (!d.resampler || frame->sample_rate != d.inRate || frame->format != d.inFormat ||
        av_channel_layout_compare(&frame->ch_layout, &d.inLayout) != 0) {
        d.resampler.reset();
        av_channel_layout_uninit(&d.inLayout);
        AVChannelLayout in{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, frame->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&in, &frame->ch_layout);
        SwrContext* made = nullptr;
        const AVSampleFormat outFormat = format_.bits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
        const int rc = swr_alloc_set_opts2(&made, &in, outFormat, format_.sampleRate, &in,
                                           AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        d.resampler.reset(made);
        av_channel_layout_uninit(&in);
        // On failure no resampler is kept, so read marks the stream ended and broken.
        if (rc < 0 || !d.resampler || swr_init(d.resampler.get()) < 0) {
            d.resampler.reset();
            return false;
        }
        d.inRate = frame->sample_rate;
        d.inFormat = frame->format;
        // The frame's own layout is stored, not the defaulted copy, so the comparison above
        // matches the next frame of the same layout.
        av_channel_layout_copy(&d.inLayout, &frame->ch_layout);
    }
    const double frameMs = source_->timeOf(frame);
    // swr_get_out_samples bounds what this input can yield, samples still held inside the
    // resampler included; a bound of 0 means nothing is converted.
    const int room = swr_get_out_samples(d.resampler.get(), frame->nb_samples);
    if (room <= 0)
        return true;
    const std::size_t frameBytes = std::size_t(format_.frameBytes());
    std::vector<std::uint8_t> block(std::size_t(room) * frameBytes);
    std::uint8_t* out[] = {block.data()};
    const int made = swr_convert(d.resampler.get(), out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    if (made <= 0)
        return true;
    block.resize(std::size_t(made) * frameBytes);
    // A block joining a non-empty pending takes its time from pending's start and length, and
    // frame timestamps are ignored. Only a block starting pending afresh uses the frame's time, or
    // positionMs_ when that time is unknown.
    double blockMs = d.pending.empty() ? (std::isnan(frameMs) ? positionMs_ : frameMs)
                                       : d.pendingMs + double(d.pending.size()) / format_.bytesPerMs();
    // Trims whole frames up to the cut point. With skipBeforeMs_ 1000, blockMs 990 and 48000 Hz,
    // 10 * 48000 / 1000 = 480 frames go, or the whole block if it is shorter.
    if (blockMs < skipBeforeMs_) {
        const std::size_t skip =
            std::min(block.size(), std::size_t((skipBeforeMs_ - blockMs) * format_.sampleRate / 1000.0) * frameBytes);
        block.erase(block.begin(), block.begin() + std::ptrdiff_t(skip));
        blockMs += double(skip) / format_.bytesPerMs();
    }
    if (block.empty())
        return true;
    // pendingMs changes here only when pending was empty; otherwise it already holds the time of
    // its first byte.
    if (d.pending.empty())
        d.pendingMs = blockMs;
    d.pending.insert(d.pending.end(), block.begin(), block.end());
    return true;
}

// Decodes into pending until it holds the `frames` asked for or the source ends, then hands out up
// to that many from the front. Bytes already pending are still handed out as S_OK after a failure.
// KZM_E_DECODE comes only when the call that met the failure finds pending empty; later calls give
// S_FALSE.
HRESULT AudioBlockReader::read(std::int64_t frames, std::vector<std::uint8_t>& out, double& timeMs)
{
    Impl& d = *impl_;
    // timeMs is set before the argument check, so even an error answer tells the current position.
    timeMs = positionMs_;
    if (frames <= 0)
        return E_INVALIDARG;
    const std::size_t want = std::size_t(frames) * std::size_t(format_.frameBytes());
    bool broken = false;
    while (d.pending.size() < want && !d.ended) {
        const int got = source_->next(d.frame.get());
        if (got <= 0) {
            d.ended = true;
            broken = got < 0;
            break;
        }
        const bool converted = convert(d.frame.get());
        av_frame_unref(d.frame.get());
        if (!converted) {
            d.ended = broken = true;
            break;
        }
    }
    if (d.pending.empty())
        return broken ? KZM_E_DECODE : S_FALSE;
    const std::size_t take = std::min(want, d.pending.size());
    timeMs = d.pendingMs;
    out.insert(out.end(), d.pending.begin(), d.pending.begin() + std::ptrdiff_t(take));
    d.pending.erase(d.pending.begin(), d.pending.begin() + std::ptrdiff_t(take));
    const double tookMs = double(take) / format_.bytesPerMs();
    d.pendingMs += tookMs;
    // pendingMs and positionMs_ advance by the bytes taken, so the next block's time follows on
    // without needing a timestamp.
    positionMs_ = timeMs + tookMs;
    // Clearing the cut point after the first handout keeps later frames, even ones stamped
    // earlier, from being trimmed.
    skipBeforeMs_ = 0.0;
    return S_OK;
}

} // namespace kzm
