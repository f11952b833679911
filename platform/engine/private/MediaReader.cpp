#include "platform/engine/private/MediaReader.h"
#include "platform/engine/private/SourceSpan.h"

#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/private/DisplayRotation.h"
#include "platform/engine/private/FollowedClock.h"
#include "platform/engine/private/InputFormats.h"
#include "platform/engine/private/SourceRate.h"
#include "platform/engine/private/StreamChoice.h"
#include "platform/engine/private/StreamEnd.h"
#include "platform/engine/private/TranscodeByteSourceIo.h"
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/VideoFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace kzm {
namespace {

// After a seek the reader starts this far before the target when the demuxer landed
// after the key frame it needs (demuxers without an index land near, not before).
constexpr double kSeekBackoffMs[] = {0.0, 1000.0, 4000.0, 15000.0};
// A decode run gives up after this many packets without a frame (a broken stream).
constexpr int kMaxPacketsWithoutFrame = 2000;
// Each of the decoder's threads holds pictures of its own, some 80 MB a thread at 8192x4320:
// large pictures get as many threads as this many bytes of them allow, at least two.
constexpr std::int64_t kDecoderThreadsPictureBytes = std::int64_t(128) << 20;

std::string videoCodecName(AVCodecID id)
{
    static const std::map<AVCodecID, const char*> names{{AV_CODEC_ID_H264, "H.264"},
                                                        {AV_CODEC_ID_HEVC, "H.265"},
                                                        {AV_CODEC_ID_MPEG4, "MPEG-4"},
                                                        {AV_CODEC_ID_MPEG2VIDEO, "MPEG-2"},
                                                        {AV_CODEC_ID_MPEG1VIDEO, "MPEG-1"},
                                                        {AV_CODEC_ID_FLV1, "Sorenson H.263 (Flash Video)"},
                                                        {AV_CODEC_ID_MJPEG, "Motion JPEG"},
                                                        {AV_CODEC_ID_WMV1, "Windows Media Video 7"},
                                                        {AV_CODEC_ID_WMV2, "Windows Media Video 8"},
                                                        {AV_CODEC_ID_WMV3, "Windows Media Video 9"},
                                                        {AV_CODEC_ID_VC1, "VC-1"},
                                                        {AV_CODEC_ID_MSMPEG4V3, "MS MPEG-4 v3"},
                                                        {AV_CODEC_ID_VP8, "VP8"},
                                                        {AV_CODEC_ID_VP9, "VP9"},
                                                        {AV_CODEC_ID_AV1, "AV1"},
                                                        {AV_CODEC_ID_THEORA, "Theora"},
                                                        {AV_CODEC_ID_H263, "H.263"},
                                                        {AV_CODEC_ID_DVVIDEO, "DV"},
                                                        {AV_CODEC_ID_VP6F, "On2 VP6"}};
    const auto found = names.find(id);
    if (found != names.end())
        return found->second;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    return descriptor ? (descriptor->long_name ? descriptor->long_name : descriptor->name) : "";
}

std::string audioCodecName(AVCodecID id)
{
    static const std::map<AVCodecID, const char*> names{{AV_CODEC_ID_MP3, "MP3"},
                                                        {AV_CODEC_ID_MP2, "MPEG Layer 2"},
                                                        {AV_CODEC_ID_AAC, "AAC"},
                                                        {AV_CODEC_ID_AC3, "AC-3"},
                                                        {AV_CODEC_ID_EAC3, "E-AC-3"},
                                                        {AV_CODEC_ID_DTS, "DTS"},
                                                        {AV_CODEC_ID_WMAV1, "Windows Media Audio 7"},
                                                        {AV_CODEC_ID_WMAV2, "Windows Media Audio 8"},
                                                        {AV_CODEC_ID_WMAPRO, "Windows Media Audio Pro"},
                                                        {AV_CODEC_ID_VORBIS, "Vorbis"},
                                                        {AV_CODEC_ID_OPUS, "Opus"},
                                                        {AV_CODEC_ID_FLAC, "FLAC"},
                                                        {AV_CODEC_ID_NELLYMOSER, "Nellymoser"},
                                                        {AV_CODEC_ID_SPEEX, "Speex"},
                                                        {AV_CODEC_ID_ADPCM_SWF, "ADPCM (Flash)"}};
    const auto found = names.find(id);
    if (found != names.end())
        return found->second;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    if (descriptor && std::strncmp(descriptor->name, "pcm_", 4) == 0)
        return "PCM";
    return descriptor ? (descriptor->long_name ? descriptor->long_name : descriptor->name) : "";
}

KZMVideoCodecType engineVideoType(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_FLV1: return kzmVideoCodecSorensonH263;
    case AV_CODEC_ID_H264: return kzmVideoCodecH264;
    case AV_CODEC_ID_MJPEG: return kzmVideoCodecMotionJpeg;
    default: return kzmVideoCodecUnknown;
    }
}

std::int32_t clampToInt(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

// Reduced display aspect; the pixel size itself for square or unknown pixels.
void displayAspect(const AVCodecParameters* par, AVRational sar, std::int32_t& x, std::int32_t& y)
{
    x = par->width;
    y = par->height;
    if (sar.num <= 0 || sar.den <= 0 || sar.num == sar.den || par->width <= 0 || par->height <= 0)
        return;
    int num = 0, den = 0;
    av_reduce(&num, &den, std::int64_t(par->width) * sar.num, std::int64_t(par->height) * sar.den, 1 << 16);
    x = num;
    y = den;
}

// The decoder's threads for pictures of this size; 0: as many as the machine has.
int decoderThreads(const AVCodecParameters* par)
{
    const std::int64_t pictureBytes = std::max<std::int64_t>(1, std::int64_t(par->width) * par->height * 3 / 2);
    const std::int64_t allowed = kDecoderThreadsPictureBytes / pictureBytes;
    const std::int64_t machine = std::max(1u, std::thread::hardware_concurrency());
    return allowed > machine ? 0 : int(std::max<std::int64_t>(2, allowed));
}

// Broken input is answered by results; FFmpeg's own complaints are not the program's.
void quietFfmpeg()
{
    static const bool quiet = (av_log_set_level(AV_LOG_FATAL), true);
    (void)quiet;
}

std::int64_t fileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
}

// Demuxers that find a time by searching the byte stream for timestamps (program and
// transport streams): a search for the start may land after the first key frame, while
// the first byte is where the first group of pictures begins.
bool searchesTimestamps(const AVInputFormat* format)
{
    return std::strcmp(format->name, "mpeg") == 0 || std::strcmp(format->name, "mpegts") == 0;
}

// Copies a BGRA picture into `view` turned `rotation` degrees clockwise (0: as it is), opaque.
void turnPicture(const AVFrame* picture, int rotation, const KZMFrameView& view)
{
    const int width = picture->width, height = picture->height;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(picture->data[0] + std::ptrdiff_t(y) * picture->linesize[0]);
        if (rotation == 0) {
            for (int x = 0; x < width; ++x)
                view.row(y)[x] = row[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x] | 0xFF000000u;
            switch (rotation) {
            case 90: view.row(x)[height - 1 - y] = pixel; break;
            case 180: view.row(height - 1 - y)[width - 1 - x] = pixel; break;
            default: view.row(width - 1 - x)[y] = pixel; break;
            }
        }
    }
}

} // namespace

struct MediaReader::Impl {
    AVFormatContext* fmt = nullptr;
    std::unique_ptr<transcode::ByteSourceIo> io; // a byte source's input
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* shown = av_frame_alloc(); // the frame a read gives out
    AVFrame* next = av_frame_alloc();  // decoded past a seek's target: the next read's frame
    bool heldBack = false;
    int videoIndex = -1;
    int rotation = 0; // degrees the stored picture is turned clockwise to show it
    // The decoded picture in BGRA, before its turn: the scaler writes whole blocks of pixels
    // past a row's end, so it writes into FFmpeg's own picture rather than into the frame.
    AVFrame* picture = av_frame_alloc();
    AVRational timeBase{1, 1000};
    double startMs = 0.0;
    double frameMs = 40.0;
    bool endOfFile = false;
    bool seekPending = false;
    double targetMs = 0.0;
    double keyFrameMs = 0.0;
    // The times read follow on where the file's clock restarts or jumps, as the converter
    // follows them (by the pictures and the sound track it converts with them, its first).
    std::optional<transcode::FollowedClock> clock;

    ~Impl()
    {
        sws_freeContext(scaler);
        avcodec_free_context(&decoder);
        avformat_close_input(&fmt); // before the input it reads goes
        av_frame_free(&frame);
        av_frame_free(&shown);
        av_frame_free(&next);
        av_frame_free(&picture);
        av_packet_free(&packet);
    }

    double toMs(std::int64_t ts) const { return ts * av_q2d(timeBase) * 1000.0 - startMs; }
    std::int64_t fromMs(double ms) const { return std::llround((ms + startMs) / 1000.0 / av_q2d(timeBase)); }

    double frameTimeMs(const AVFrame* f, double previous) const
    {
        const std::int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        return ts != AV_NOPTS_VALUE ? toMs(ts) : previous + frameMs;
    }

    // The next decoded frame: S_OK, S_FALSE at the end, KZM_E_DECODE for a broken stream.
    HRESULT decodeNext()
    {
        if (heldBack) {
            av_frame_unref(frame);
            av_frame_move_ref(frame, next);
            heldBack = false;
            return S_OK;
        }
        int packetsWithoutFrame = 0;
        for (;;) {
            const int received = avcodec_receive_frame(decoder, frame);
            if (received == 0)
                return S_OK;
            if (received == AVERROR_EOF)
                return S_FALSE;
            if (endOfFile) {
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            if (++packetsWithoutFrame > kMaxPacketsWithoutFrame)
                return KZM_E_DECODE;
            if (av_read_frame(fmt, packet) < 0) {
                endOfFile = true;
                continue;
            }
            clock->follow(*packet);
            if (packet->stream_index == videoIndex)
                avcodec_send_packet(decoder, packet); // a corrupt packet is skipped
            av_packet_unref(packet);
        }
    }

    void seekDemuxer(double ms)
    {
        if (ms <= 0.0 && searchesTimestamps(fmt->iformat))
            clock->rewind();
        else
            clock->seek(fromMs(std::max(0.0, ms)));
        avcodec_flush_buffers(decoder);
        av_frame_unref(next);
        heldBack = false;
        endOfFile = false;
    }

    // Keeps the decoded frame as the one to give out.
    void keep()
    {
        av_frame_unref(shown);
        av_frame_move_ref(shown, frame);
    }

    // Keeps the decoded frame for the next read.
    void holdBack()
    {
        av_frame_unref(next);
        av_frame_move_ref(next, frame);
        heldBack = true;
    }

    // A BGRA picture of the frame's size in `picture`.
    bool pictureFits(const AVFrame* frame)
    {
        if (picture->data[0] && picture->width == frame->width && picture->height == frame->height)
            return true;
        av_frame_unref(picture);
        picture->format = AV_PIX_FMT_BGRA;
        picture->width = frame->width;
        picture->height = frame->height;
        return av_frame_get_buffer(picture, 0) >= 0;
    }

    KZMComPtr<IUnknown> toFrame(double timeMs)
    {
        const AVFrame* frame = shown;
        const bool across = turnsOnItsSide(rotation);
        auto out = CKZMUncompressedVideoFrame::create(across ? frame->height : frame->width,
                                                      across ? frame->width : frame->height);
        if (!out)
            return nullptr;
        scaler =
            sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return nullptr;
        if (!pictureFits(frame))
            return nullptr;
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, picture->data, picture->linesize);
        // Opaque pixels: the frames are pictures, not overlays.
        turnPicture(picture, rotation, KZMViewFrame(out.get()));
        out->set_Timestamp(timeMs);
        return KZMComPtr<IUnknown>::query(out);
    }
};

// Where a stream's packets start and end (by the measure's own rule, so that the length
// learnt agrees with the one measured), and the bytes they take.
struct MediaReader::StreamExtent {
    std::int64_t first = INT64_MAX; // the earliest start, in stream units
    transcode::StreamEnd end;
    std::int64_t bytes = 0;

    void add(const AVPacket& packet, std::int64_t time, AVRational timeBase)
    {
        bytes += packet.size;
        if (time == AV_NOPTS_VALUE)
            return;
        first = std::min(first, time);
        end.add(time, packet.duration, av_q2d(timeBase));
    }

    double durationMs(AVRational timeBase) const
    {
        if (!end.seen())
            return 0.0;
        return std::max(0.0, end.end() - double(first) * av_q2d(timeBase)) * 1000.0;
    }
};

MediaReader::MediaReader() : impl_(std::make_unique<Impl>()) {}
MediaReader::~MediaReader() = default;

bool MediaReader::isRawStream(const std::string& name)
{
    static const char* const raw[] = {"h264", "hevc",     "mpegvideo", "m4v", "h263",
                                      "h261", "rawvideo", "cavsvideo", "vc1", "yuv4mpegpipe"};
    return std::any_of(std::begin(raw), std::end(raw), [&](const char* r) { return name == r; });
}

namespace {
// Percent of the opening where reading the file's end starts, and the part it takes.
constexpr std::int32_t kMeasuredFrom = 80;
constexpr double kMeasureShare = 19;
} // namespace

HRESULT MediaReader::open(const std::string& path, std::unique_ptr<ByteSource> bytes, const ProgressFn& progress,
                          std::unique_ptr<MediaReader>& out, unsigned options)
{
    out.reset();
    quietFfmpeg();
    std::unique_ptr<MediaReader> reader(new MediaReader());
    Impl& d = *reader->impl_;
    if (!bytes && fileSize(path) < 0)
        return KZM_E_NOTFOUND;
    if (progress && progress(0))
        return KZM_E_CANCELLED;

    d.fmt = avformat_alloc_context();
    d.fmt->interrupt_callback = {&MediaReader::interrupt, reader.get()};
    reader->openProgress_ = &progress;
    if (bytes) {
        d.io = std::make_unique<transcode::ByteSourceIo>(std::move(bytes));
        if (!d.io->context())
            return E_OUTOFMEMORY;
        d.fmt->pb = d.io->context();
        d.fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    const AVInputFormat* forced = d.io ? av_find_input_format("mpeg") : nullptr;
    if (transcode::openLocalInput(&d.fmt, d.io ? "" : path, forced) < 0)
        return reader->abort_ ? KZM_E_CANCELLED : KZM_E_UNSUPPORTED; // the context is freed
    if (isStillPictureFormat(d.fmt->iformat))
        return KZM_E_UNSUPPORTED;
    if (progress && progress(reader->openPercent_ = 30))
        return KZM_E_CANCELLED;
    if (avformat_find_stream_info(d.fmt, nullptr) < 0 || reader->abort_)
        return reader->abort_ ? KZM_E_CANCELLED : KZM_E_UNSUPPORTED;
    if (progress && progress(reader->openPercent_ = 80))
        return KZM_E_CANCELLED;

    const AVCodec* codec = nullptr;
    d.videoIndex = transcode::videoStreamOf(d.fmt, &codec);
    const bool soundOnly = d.videoIndex < 0 && (options & kOpenSoundOnly);
    if (!soundOnly && (d.videoIndex < 0 || !codec))
        return KZM_E_UNSUPPORTED;
    reader->formatName_ = d.fmt->iformat->name;
    const double formatMs = transcode::statedLengthMs(d.fmt);
    // The length is where the media the file holds ends, read from its end where its header
    // cannot tell (the last fifth of the opening's progress).
    const transcode::MeasureProgress measured = [&](double part) {
        return progress && progress(reader->openPercent_ = kMeasuredFrom + std::int32_t(part * kMeasureShare));
    };
    std::optional<transcode::SourceSpan> span = transcode::SourceSpan{};
    if (!d.io && !(options & kOpenForItsKind))
        span = transcode::measureSpan(d.fmt, path, measured);
    if (!span || reader->abort_)
        return KZM_E_CANCELLED;
    d.clock.emplace(d.fmt, d.videoIndex, transcode::soundTrackOf(d.fmt, 0),
                    span->clockJumps || (options & kOpenClockRestarts));
    // Each stream's length as the converter converts it, the video's the source's.
    auto streamMs = [&](const AVStream* s) {
        const double ms = transcode::lengthMs(d.fmt, *span, s);
        return ms > 0 ? ms : formatMs;
    };
    const std::int64_t audioBits = reader->listAudioTracks(streamMs);
    if (soundOnly && reader->audio_.empty())
        return KZM_E_UNSUPPORTED;
    if (!soundOnly) {
        const HRESULT hr = reader->openVideo(codec, streamMs, span->of(d.videoIndex).pictureRate, audioBits);
        if (hr != S_OK)
            return hr;
    }
    reader->readTags();

    const bool seekableIo = d.fmt->pb && (d.fmt->pb->seekable & AVIO_SEEKABLE_NORMAL);
    reader->seekable_ = seekableIo && !isRawStream(d.fmt->iformat->name);
    if (progress && progress(100))
        return KZM_E_CANCELLED;
    reader->openProgress_ = nullptr;
    out = std::move(reader);
    return S_OK;
}

HRESULT MediaReader::openVideo(const AVCodec* codec, const std::function<double(const AVStream*)>& streamMs,
                               double measuredRate, std::int64_t audioBits)
{
    Impl& d = *impl_;
    AVStream* stream = d.fmt->streams[d.videoIndex];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || std::int64_t(par->width) * par->height > std::int64_t(16384) * 16384)
        return KZM_E_UNSUPPORTED;
    d.decoder = avcodec_alloc_context3(codec);
    d.decoder->thread_count = decoderThreads(par);
    if (avcodec_parameters_to_context(d.decoder, par) < 0 || avcodec_open2(d.decoder, codec, nullptr) < 0)
        return KZM_E_UNSUPPORTED;
    d.timeBase = stream->time_base;
    if (stream->start_time != AV_NOPTS_VALUE)
        d.startMs = stream->start_time * av_q2d(d.timeBase) * 1000.0;
    else if (d.fmt->start_time != AV_NOPTS_VALUE)
        d.startMs = d.fmt->start_time / 1000.0;

    KZMVideoFormatValues& video = video_;
    video.width = par->width;
    video.height = par->height;
    video.frameRate = av_q2d(transcode::sourceFrameRate(stream, measuredRate));
    d.frameMs = 1000.0 / video.frameRate;
    displayAspect(par, av_guess_sample_aspect_ratio(d.fmt, stream, nullptr), video.aspectX, video.aspectY);
    // Sizes are those of the picture shown upright.
    d.rotation = video.rotation = displayRotation(stream);
    if (turnsOnItsSide(d.rotation)) {
        std::swap(video.width, video.height);
        std::swap(video.aspectX, video.aspectY);
    }
    video.codecName = videoCodecName(par->codec_id);
    const AVCodecTag* videoTags[] = {avformat_get_riff_video_tags(), nullptr};
    video.fccHandler = par->codec_tag ? par->codec_tag : av_codec_get_tag(videoTags, par->codec_id);
    video.internalCodecType = engineVideoType(par->codec_id);

    videoDurationMs_ = streamMs(stream);
    video.bitrate = clampToInt(par->bit_rate > 0 ? par->bit_rate : d.fmt->bit_rate - audioBits);
    return S_OK;
}

std::int64_t MediaReader::listAudioTracks(const std::function<double(const AVStream*)>& streamMs)
{
    Impl& d = *impl_;
    std::int64_t audioBits = 0;
    const AVCodecTag* audioTags[] = {avformat_get_riff_audio_tags(), nullptr};
    for (unsigned i = 0; i < d.fmt->nb_streams; ++i) {
        const AVStream* s = d.fmt->streams[i];
        const AVCodecParameters* a = s->codecpar;
        if (a->codec_type != AVMEDIA_TYPE_AUDIO || a->sample_rate <= 0)
            continue;
        AudioTrack track;
        track.streamIndex = static_cast<int>(i);
        track.streamId = s->id;
        track.durationMs = streamMs(s);
        track.format.sampleRate = a->sample_rate;
        track.format.sampleSize = a->bits_per_raw_sample > 0 ? a->bits_per_raw_sample
                                  : a->bits_per_coded_sample > 0 && avcodec_get_name(a->codec_id)[0] == 'p'
                                      ? a->bits_per_coded_sample
                                      : 16;
        const std::uint64_t mask = a->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? a->ch_layout.u.mask : 0;
        track.format.channels = channelCodeFor(mask, a->ch_layout.nb_channels);
        track.format.bitrate = clampToInt(a->bit_rate);
        track.format.codecName = audioCodecName(a->codec_id);
        track.format.formatTag = static_cast<std::int32_t>(av_codec_get_tag(audioTags, a->codec_id));
        audioBits += a->bit_rate;
        audio_.push_back(track);
    }
    return audioBits;
}

// The file's tags and those of its audio streams (some containers keep them there).
void MediaReader::readTags()
{
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(impl_->fmt->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
        tags_.emplace_back(entry->key, entry->value);
    for (const AudioTrack& track : audio_) {
        entry = nullptr;
        while (
            (entry = av_dict_get(impl_->fmt->streams[track.streamIndex]->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
            tags_.emplace_back(entry->key, entry->value);
    }
}

int MediaReader::interrupt(void* opaque)
{
    constexpr std::int64_t kReportEveryUs = 100000;
    auto* reader = static_cast<MediaReader*>(opaque);
    if (reader->abort_)
        return 1;
    if (!reader->openProgress_ || !*reader->openProgress_)
        return 0;
    const std::int64_t now = av_gettime_relative();
    if (now - reader->lastReportUs_ < kReportEveryUs)
        return 0;
    reader->lastReportUs_ = now;
    if ((*reader->openProgress_)(reader->openPercent_))
        reader->abort_ = true;
    return reader->abort_ ? 1 : 0;
}

HRESULT MediaReader::seek(double ms)
{
    if (!seekable_)
        return E_FAIL;
    impl_->seekPending = true;
    impl_->targetMs = std::max(0.0, ms);
    currentMs_ = impl_->targetMs;
    return S_OK;
}

HRESULT MediaReader::readVideo(IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Impl& d = *impl_;
    if (!d.decoder)
        return E_FAIL; // a sound-only file has no picture
    double previousMs = currentMs_;
    if (!d.seekPending) {
        const HRESULT hr = d.decodeNext();
        if (hr != S_OK)
            return FAILED(hr) ? hr : KZM_E_DECODE;
        currentMs_ = d.frameTimeMs(d.frame, previousMs);
        d.keep();
        KZMComPtr<IUnknown> frame = d.toFrame(currentMs_);
        *out = frame.detach();
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Exact seek: start at the key frame before the target and decode up to the last frame
    // that starts at or before it. The last frame stands for targets beyond the end.
    d.seekPending = false;
    const double target = d.targetMs;
    for (double backoff : kSeekBackoffMs) {
        const bool lastTry = backoff == kSeekBackoffMs[std::size(kSeekBackoffMs) - 1] || target - backoff <= 0.0;
        d.seekDemuxer(target - backoff);
        bool sawKeyFrame = false;
        bool haveFrame = false;
        double frameMs = 0.0;
        HRESULT hr = S_OK;
        while ((hr = d.decodeNext()) == S_OK) {
            const double t = d.frameTimeMs(d.frame, previousMs);
            previousMs = t;
            if (!sawKeyFrame) {
                if (!d.frame->key_frame)
                    continue;
                sawKeyFrame = true;
                d.keyFrameMs = t;
                if (t > target + 0.001 && !lastTry)
                    break; // landed after the key frame the target needs: start earlier
            } else if (t < d.keyFrameMs) {
                continue; // leading frames that refer to the previous group
            }
            // The frame on screen at the target is the last one starting at or before it:
            // only the next frame's time tells where it ends (frame durations vary).
            if (haveFrame && t > target + 0.001) {
                d.holdBack();
                break;
            }
            haveFrame = true;
            frameMs = t;
            d.keep();
        }
        if (FAILED(hr))
            return hr;
        if (!haveFrame) {
            if (lastTry)
                break;
            continue;
        }
        currentMs_ = frameMs;
        KZMComPtr<IUnknown> frame = d.toFrame(frameMs);
        *out = frame.detach();
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    return KZM_E_DECODE;
}

HRESULT MediaReader::buildKeyFrameIndex(const ProgressFn& progress)
{
    Impl& d = *impl_;
    if (!d.decoder)
        return E_FAIL;
    av_seek_frame(d.fmt, -1, 0, AVSEEK_FLAG_BACKWARD);
    const std::int64_t size = std::max<std::int64_t>(1, avio_size(d.fmt->pb));
    AVStream* stream = d.fmt->streams[d.videoIndex];
    std::vector<StreamExtent> extents(d.fmt->nb_streams);
    int lastPercent = -1;
    HRESULT result = S_OK;
    while (av_read_frame(d.fmt, d.packet) >= 0) {
        const std::int64_t ts = d.packet->pts != AV_NOPTS_VALUE ? d.packet->pts : d.packet->dts;
        if (d.packet->stream_index == d.videoIndex && (d.packet->flags & AV_PKT_FLAG_KEY) && d.packet->pos >= 0 &&
            ts != AV_NOPTS_VALUE)
            av_add_index_entry(stream, d.packet->pos, ts, 0, 0, AVINDEX_KEYFRAME);
        if (d.packet->stream_index >= 0 && unsigned(d.packet->stream_index) < extents.size())
            extents[unsigned(d.packet->stream_index)].add(*d.packet, ts,
                                                          d.fmt->streams[d.packet->stream_index]->time_base);
        const int percent = static_cast<int>(std::clamp<std::int64_t>(avio_tell(d.fmt->pb) * 100 / size, 0, 99));
        av_packet_unref(d.packet);
        if (percent != lastPercent) {
            lastPercent = percent;
            if (progress && progress(percent)) {
                result = KZM_E_CANCELLED;
                break;
            }
        }
    }
    d.seekDemuxer(0.0);
    d.seekPending = false;
    currentMs_ = 0.0;
    if (result == S_OK) {
        learnExtents(extents);
        seekable_ = d.fmt->pb && (d.fmt->pb->seekable & AVIO_SEEKABLE_NORMAL);
        if (progress)
            progress(100);
    }
    return result;
}

// A file whose header leaves its length open (written to a pipe) tells its durations and
// bitrates only through its packets: the pass over all of them fills in what is missing.
void MediaReader::learnExtents(const std::vector<StreamExtent>& extents)
{
    const Impl& d = *impl_;
    auto learn = [&](int index, double& durationMs, std::int32_t& bitrate) {
        const StreamExtent& extent = extents[unsigned(index)];
        const AVRational timeBase = d.fmt->streams[index]->time_base;
        if (durationMs <= 0.0)
            durationMs = extent.durationMs(timeBase);
        if (bitrate <= 0 && durationMs > 0.0)
            bitrate = std::int32_t(std::min(double(extent.bytes) * 8.0 * 1000.0 / durationMs, double(INT32_MAX)));
    };
    learn(d.videoIndex, videoDurationMs_, video_.bitrate);
    for (AudioTrack& track : audio_)
        learn(track.streamIndex, track.durationMs, track.format.bitrate);
}

} // namespace kzm
