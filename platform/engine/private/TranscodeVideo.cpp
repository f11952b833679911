#include "platform/engine/private/TranscodeVideo.h"

#include "platform/engine/private/DisplayRotation.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/common.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace kzm::transcode {

namespace {

// Pictures waiting for the encoding thread: enough to even out the time each takes, few
// enough to cost little memory. Large-picture H.264 keeps pictures ahead of its own, in its
// look-ahead, so that two are enough there.
constexpr std::size_t kQueuedPictures = 4;
constexpr std::size_t kQueuedLargePictures = 2;

// Source frames the last picture is held for at most, to reach where the sound ends: more is a
// source whose sound goes on long after its pictures, whose last picture would otherwise stand
// still to its end, for minutes perhaps.
constexpr std::int64_t kHeldToTheEndFrames = 2;

// How far a picture's time may lie past an output time and still count as shown from it: the
// whole milliseconds of Matroska, WebM, FLV and ASF clocks round a picture's time by up to half
// a millisecond, and recorders leave their pictures a millisecond or two off their even grid.
// It also absorbs the rounding of a time met in seconds and output pictures: on an exact
// 90 kHz clock at 30 a second, a picture's time in output pictures falls a hair over its whole
// number as often as not. At most half an output picture and half the time between two source
// pictures, so that a picture counts from its nearest output time at most, never from before
// the picture before it was due.
constexpr double kClockWanderSeconds = 0.003;
constexpr double kMostWanderInPictures = 0.5;

// A whole number of output pictures as a time stamp (a damaged file's times may lie beyond any).
std::int64_t wholeTicks(double pictures)
{
    constexpr double kFarthest = double(std::int64_t(1) << 62);
    return std::int64_t(std::clamp(pictures, -kFarthest, kFarthest));
}

// Frame rates written as a double: NTSC rates become their exact fractions.
AVRational rateOf(double fps)
{
    for (int base : {24, 30, 48, 60, 120}) {
        const double ntsc = base * 1000.0 / 1001.0;
        if (std::fabs(fps - ntsc) < 0.005)
            return AVRational{base * 1000, 1001};
    }
    return av_d2q(fps, 100000);
}

// The encoder's own first choice (4:2:0 for every codec the catalogue offers).
AVPixelFormat pickPixelFormat(const AVCodec* codec)
{
    return codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

constexpr std::int64_t kQuadHdPicture = 2560 * 1440;

bool largeH264(const AVCodecContext* c, const AVCodec* codec)
{
    return codec->id == AV_CODEC_ID_H264 && pixelsOf(c) > kLargePicture;
}

// Large-picture H.264 as x264 chooses it for the processors the process may use (it counts
// those of the affinity mask, as FFmpeg's decoders do): one and a half frame threads per
// processor (twelve on eight, three on two) and a look-ahead of 40 pictures, so that it
// compresses as well as the ffmpeg tool does. Fewer frame threads or a shorter look-ahead would
// save memory at a cost a user sees: on grainy 1080p60 at 2 Mbit/s a look-ahead of twelve
// pictures lost 0.02 of SSIM. Two changes, measured on 1080p60 against the tool:
// - where there are processors to spare, x264 gives the look-ahead a thread per six frame
//   threads (two on eight processors), and its frame threads wait for it; a thread per two
//   processors keeps them fed: 0.95 of the tool's time on eight, for 0.0001 of SSIM;
// - on two processors or fewer none are spare: both keep them busy with the same work, so
//   only less work is faster. A third reference picture per search, and the weighted copies
//   of references x264 adds for fades (it still weights the fades themselves), are the
//   cheapest to give up: 0.92-0.98 of the tool's time, for 0.0001 of SSIM (a third reference
//   alone 0.0002, subpixel refinement 0.0007), and at 1440p at most 0.0001 under the tool's
//   SSIM on detail and on grain, in 0.91-0.95 of its time. Above 1440p the saving shrinks, as
//   decoding the source grows to a fifth of the work, while the loss grows: at 2160p alone it
//   came to 0.97-1.00 of the tool's time and lost 0.001 of SSIM on most clips, 0.003 on some.
//   There a frame thread per processor wins it back, most likely as x264's rate control then
//   knows the size of more of the pictures before it, which a bitrate this low for the size
//   rests on. With both, on five 2160p clips of detail and of grain: 0.95 of the tool's
//   processor time, and -0.0021 to +0.0042 of its SSIM, +0.0012 on average. Anything more
//   given up costs more than the 0.002 allowed on some pictures: one step less of subpixel
//   refinement lost 0.011-0.018 on a living pattern under grain, a look-ahead of 30 pictures
//   0.0027 on a fractal's detail at 2160p.
// One-thread mode keeps x264's own set-up on the calling thread alone.
std::string largeH264Params(int processors, std::int64_t pixels)
{
    if (processors <= 2)
        return (pixels > kQuadHdPicture ? "threads=" + std::to_string(processors) + ":" : std::string()) +
               "ref=2:weightp=1";
    if (processors / 2 > 1)
        return "lookahead-threads=" + std::to_string(processors / 2);
    return "";
}

void setUpLargeH264(const AVCodecContext* c, const AVCodec* codec, bool oneThread, AVDictionary** options)
{
    if (oneThread || !largeH264(c, codec))
        return;
    const std::string params = largeH264Params(usableProcessors(), pixelsOf(c));
    if (!params.empty())
        av_dict_set(options, "x264-params", params.c_str(), 0);
}

// An encoder that keeps its caller until each picture is done, or for a good part of it: one
// without threads of its own, or large-picture H.264, which waits in each call for its oldest
// frame thread to finish a picture while decoding and scaling could go on.
bool holdsUpItsCaller(const AVCodecContext* c, const AVCodec* codec)
{
    return worksOnOneThread(codec) || largeH264(c, codec);
}

std::string fraction(AVRational r) { return std::to_string(r.num) + "/" + std::to_string(r.den); }

// The part of the picture the crop keeps; none when it keeps all or nothing of it.
bool clampCrop(const TranscodeCrop& crop, int width, int height, TranscodeCrop& kept)
{
    kept.left = std::clamp(crop.left, 0, width);
    kept.top = std::clamp(crop.top, 0, height);
    kept.right = std::clamp(crop.right, 0, width);
    kept.bottom = std::clamp(crop.bottom, 0, height);
    if (kept.right <= kept.left || kept.bottom <= kept.top)
        return false;
    return !(kept.left == 0 && kept.top == 0 && kept.right == width && kept.bottom == height);
}

// The watermark as a picture with alpha: the colour key transparent, all else opaque.
FramePtr watermarkFrame(const TranscodeWatermark& mark)
{
    FramePtr frame = newFrame();
    frame->format = AV_PIX_FMT_BGRA;
    frame->width = mark.width;
    frame->height = mark.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    for (int y = 0; y < mark.height; ++y) {
        const std::uint8_t* src = mark.bgra.data() + std::size_t(y) * mark.width * 4;
        std::uint8_t* dst = frame->data[0] + std::size_t(y) * frame->linesize[0];
        for (int x = 0; x < mark.width; ++x, src += 4, dst += 4) {
            const std::uint32_t rgb = std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = rgb == (mark.colorKey & 0xFFFFFF) ? 0 : 255;
        }
    }
    frame->pts = 0;
    return frame;
}

// The filters that turn the picture `rotation` degrees clockwise ("" for none).
std::string turnFilter(int rotation)
{
    switch (rotation) {
    case 90: return ",transpose=dir=clock";
    case 180: return ",hflip,vflip";
    case 270: return ",transpose=dir=cclock";
    default: return "";
    }
}

struct InOutFree {
    void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFree>;

AVFilterInOut* endpoint(const char* name, AVFilterContext* filter, AVFilterInOut* next)
{
    AVFilterInOut* io = avfilter_inout_alloc();
    if (!io)
        return nullptr;
    io->name = av_strdup(name);
    io->filter_ctx = filter;
    io->pad_idx = 0;
    io->next = next;
    return io;
}

} // namespace

ConverterError VideoPath::openEncoder(const Setup& setup, Output& out)
{
    setup_ = setup;
    out_ = &out;
    const TranscodeVideo& format = *setup.format;
    const AVCodec* codec = nullptr;
    if (const ConverterError error = newEncoder(format.encoder, codec, encoder_); error != kConvertOk)
        return error;
    AVCodecContext* c = encoder_.get();
    // 4:2:0 pictures need even sizes; an odd size loses its last row or column. The
    // source's size is that of its picture shown upright.
    const bool across = turnsOnItsSide(setup.rotation);
    const int width = format.width > 0 ? format.width : across ? setup.decoder->height : setup.decoder->width;
    const int height = format.height > 0 ? format.height : across ? setup.decoder->width : setup.decoder->height;
    c->width = width > 1 ? width & ~1 : width;
    c->height = height > 1 ? height & ~1 : height;
    const AVRational rate = format.frameRate > 0 ? rateOf(format.frameRate) : setup.sourceRate;
    if (rate.num <= 0 || rate.den <= 0)
        return kConvertVideoEncoder;
    c->framerate = rate;
    c->time_base = av_inv_q(rate);
    c->pix_fmt = pickPixelFormat(codec);
    if (format.bitrate > 0)
        c->bit_rate = format.bitrate;
    if (format.aspectX > 0 && format.aspectY > 0 && c->width > 0 && c->height > 0)
        av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den, std::int64_t(format.aspectX) * c->height,
                  std::int64_t(format.aspectY) * c->width, 1 << 16);
    else
        c->sample_aspect_ratio = AVRational{1, 1};
    if (out.wantsGlobalHeader())
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    setThreads(c, setup.oneThread);
    AVDictionary* options = nullptr;
    setUpLargeH264(c, codec, setup.oneThread, &options);
    const bool opened = c->width > 0 && c->height > 0 && avcodec_open2(c, codec, &options) >= 0;
    av_dict_free(&options);
    if (!opened)
        return kConvertVideoEncoder;
    stream_ = out.addStream(c);
    if (!stream_)
        return kConvertInternal;
    filtered_ = newFrame();
    packet_ = newPacket();
    if (!filtered_ || !packet_)
        return kConvertInternal;
    if (format.frameRate <= 0 && out.keepsEachPictureTime()) {
        ownTimes_ = std::make_unique<OwnPictureTimes>(c->time_base);
        pending_ = newFrame();
        if (!pending_)
            return kConvertInternal;
    }
    // An encoder that keeps its caller while it works gets a thread of its own: decoding and
    // scaling go on meanwhile, so that it never waits for them.
    if (!setup.oneThread && holdsUpItsCaller(c, codec)) {
        try {
            encodeThread_ = std::make_unique<EncodeThread>(
                [this](AVFrame* frame) { return encodeNow(frame); },
                largeH264(c, codec) ? kQueuedLargePictures : kQueuedPictures);
        } catch (const std::system_error&) {
            // encodes on the calling thread
        }
    }
    return kConvertOk;
}

void VideoPath::setRange(std::int64_t rangeEnd)
{
    rangeEnd_ = rangeEnd;
    frameTicks_ = std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(setup_.sourceRate), setup_.source->time_base));
}

ConverterError VideoPath::buildFilters(const AVFrame* first)
{
    const Setup& setup = setup_;
    graph_.reset(avfilter_graph_alloc());
    if (!graph_)
        return kConvertInternal;
    graph_->nb_threads = setup.oneThread ? 1 : 0;
    const AVCodecContext* enc = encoder_.get();
    const AVRational sar = first->sample_aspect_ratio.num > 0 ? first->sample_aspect_ratio : AVRational{1, 1};
    // Pictures come in stamped with the output time they are first shown at, or with their own
    // time in the encoder's base where they keep it (see send).
    const std::string inputArgs = "video_size=" + std::to_string(first->width) + "x" + std::to_string(first->height) +
                                  ":pix_fmt=" + std::to_string(first->format) +
                                  ":time_base=" + fraction(enc->time_base) + ":pixel_aspect=" + fraction(sar) +
                                  ":frame_rate=" + fraction(enc->framerate);
    if (avfilter_graph_create_filter(&input_, avfilter_get_by_name("buffer"), "in", inputArgs.c_str(), nullptr,
                                     graph_.get()) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     graph_.get()) < 0)
        return kConvertInternal;

    // The frame rate is converted first, so that frames dropped cost no scaling: each output
    // time shows the last picture stamped with it or before it, repeated over times none is.
    std::string chain = ownTimes_ ? "[in]null" : "[in]fps=fps=" + fraction(enc->framerate) + ":start_time=0";
    // The picture is turned upright before the crop, whose rectangle is in upright pixels.
    chain += turnFilter(setup.rotation);
    const bool across = turnsOnItsSide(setup.rotation);
    const int uprightWidth = across ? first->height : first->width;
    const int uprightHeight = across ? first->width : first->height;
    TranscodeCrop crop;
    if (setup.crop && clampCrop(*setup.crop, uprightWidth, uprightHeight, crop))
        chain += ",crop=w=" + std::to_string(crop.right - crop.left) + ":h=" + std::to_string(crop.bottom - crop.top) +
                 ":x=" + std::to_string(crop.left) + ":y=" + std::to_string(crop.top) + ":exact=1";
    chain += ",scale=w=" + std::to_string(enc->width) + ":h=" + std::to_string(enc->height) + ":flags=bicubic";
    const std::string finalFormat = std::string(",format=pix_fmts=") + av_get_pix_fmt_name(enc->pix_fmt) +
                                    ",setsar=sar=" + fraction(enc->sample_aspect_ratio) + "[out]";

    AVFilterContext* markInput = nullptr;
    FramePtr mark;
    const TranscodeWatermark* wm = setup.watermark;
    if (wm && wm->width > 0 && wm->height > 0 && wm->bgra.size() >= std::size_t(wm->width) * wm->height * 4) {
        mark = watermarkFrame(*wm);
        const std::string markArgs = "video_size=" + std::to_string(wm->width) + "x" + std::to_string(wm->height) +
                                     ":pix_fmt=" + std::to_string(int(AV_PIX_FMT_BGRA)) +
                                     ":time_base=" + fraction(enc->time_base) + ":pixel_aspect=1/1";
        if (!mark || avfilter_graph_create_filter(&markInput, avfilter_get_by_name("buffer"), "mark", markArgs.c_str(),
                                                  nullptr, graph_.get()) < 0)
            return kConvertInternal;
        chain += "[main];[main][mark]overlay=x=" + std::to_string(wm->left) + ":y=" + std::to_string(wm->top) +
                 ":eof_action=repeat:format=auto";
    }
    chain += finalFormat;

    AVFilterInOut* outputs = endpoint("in", input_, markInput ? endpoint("mark", markInput, nullptr) : nullptr);
    InOutPtr outs(outputs);
    InOutPtr ins(endpoint("out", sink_, nullptr));
    if (!outs || !ins)
        return kConvertInternal;
    AVFilterInOut* o = outs.release();
    AVFilterInOut* i = ins.release();
    const int parsed = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &i, &o, nullptr);
    avfilter_inout_free(&i);
    avfilter_inout_free(&o);
    if (parsed < 0 || avfilter_graph_config(graph_.get(), nullptr) < 0)
        return kConvertInternal;
    if (markInput &&
        (av_buffersrc_add_frame(markInput, mark.get()) < 0 || av_buffersrc_add_frame(markInput, nullptr) < 0))
        return kConvertInternal;
    return kConvertOk;
}

ConverterError VideoPath::push(AVFrame* frame, std::int64_t pts)
{
    if (ended_)
        return kConvertOk;
    if (pts >= rangeEnd_) {
        ended_ = true;
        return kConvertOk;
    }
    if (pts <= 0 && !shown_.seen()) {
        if (!held_)
            held_ = newFrame();
        av_frame_unref(held_.get());
        if (av_frame_ref(held_.get(), frame) < 0)
            return kConvertInternal;
        held_->pts = 0;
        return kConvertOk;
    }
    if (held_) {
        const ConverterError rc = send(held_.get());
        held_.reset();
        if (rc != kConvertOk)
            return rc;
    }
    frame->pts = pts;
    return send(frame);
}

ConverterError VideoPath::send(AVFrame* frame)
{
    if (!graph_) {
        const ConverterError built = buildFilters(frame);
        if (built != kConvertOk)
            return built;
    }
    // The last picture lasts as the measure of the source's length has it last (the last of a
    // slideshow or of a slow stretch as long as the others, whatever length the reader guessed
    // for it from the stream's nominal rate), at least a picture at the source's rate.
    shown_.add(frame->pts, frame->pkt_duration, av_q2d(setup_.source->time_base));
    lastEnd_ = av_sat_add64(frame->pts, std::max(frameTicks_, shown_.lastLengthTicks()));
    if (ownTimes_)
        frame->pts = ownTimes_->add(ownTicks(std::max<std::int64_t>(0, frame->pts)));
    else
        frame->pts = std::max<std::int64_t>(0, outputTimeAtOrAfter(frame->pts));
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    if (av_buffersrc_add_frame_flags(input_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        return kConvertInternal;
    return drain();
}

double VideoPath::inOutputPictures(std::int64_t pts) const
{
    return double(pts) * av_q2d(setup_.source->time_base) * av_q2d(encoder_->framerate);
}

std::int64_t VideoPath::outputTimeAtOrAfter(std::int64_t pts) const
{
    return wholeTicks(std::ceil(inOutputPictures(pts) - clockWander()));
}

double VideoPath::clockWander() const
{
    const double outputRate = av_q2d(encoder_->framerate);
    const double halfASourcePicture = kMostWanderInPictures * outputRate / av_q2d(setup_.sourceRate);
    return std::min({kClockWanderSeconds * outputRate, kMostWanderInPictures, halfASourcePicture});
}

std::int64_t VideoPath::outputTimeAtOrBefore(std::int64_t pts) const
{
    return wholeTicks(std::floor(inOutputPictures(pts) + clockWander()));
}

std::int64_t VideoPath::ownTicks(std::int64_t pts) const
{
    return av_rescale_q(pts, setup_.source->time_base, OwnPictureTimes::kTimeBase);
}

ConverterError VideoPath::drain()
{
    for (;;) {
        const int rc = av_buffersink_get_frame(sink_, filtered_.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return kConvertOk;
        if (rc < 0)
            return kConvertInternal;
        filtered_->pts = av_rescale_q(filtered_->pts, av_buffersink_get_time_base(sink_), encoder_->time_base);
        filtered_->pict_type = AV_PICTURE_TYPE_NONE;
        const ConverterError encoded = ownTimes_ ? encodeAfterTheOneBefore(filtered_.get()) : encode(filtered_.get());
        av_frame_unref(filtered_.get());
        if (encoded != kConvertOk)
            return encoded;
    }
}

ConverterError VideoPath::encodeAfterTheOneBefore(AVFrame* filtered)
{
    if (pending_->buf[0]) {
        const ConverterError encoded = encode(pending_.get());
        av_frame_unref(pending_.get());
        if (encoded != kConvertOk)
            return encoded;
    }
    if (filtered)
        av_frame_move_ref(pending_.get(), filtered);
    return kConvertOk;
}

ConverterError VideoPath::encode(AVFrame* frame)
{
    if (frame && ownTimes_)
        written_ = std::max(written_, double(ownTimes_->endOf(frame->pts)) * av_q2d(OwnPictureTimes::kTimeBase));
    else if (frame)
        written_ = std::max(written_, double(frame->pts + 1) * av_q2d(encoder_->time_base));
    if (encodeThread_)
        return frame ? encodeThread_->push(frame) : encodeThread_->finish();
    return encodeNow(frame);
}

ConverterError VideoPath::encodeNow(AVFrame* frame)
{
    if (!ownTimes_)
        return out_->encode(encoder_.get(), frame, packet_.get(), stream_);
    return out_->encode(encoder_.get(), frame, packet_.get(), stream_, [this](AVPacket& packet) {
        ownTimes_->stamp(packet);
        av_packet_rescale_ts(&packet, OwnPictureTimes::kTimeBase, stream_->time_base);
    });
}

void VideoPath::abandon()
{
    if (encodeThread_)
        encodeThread_->abandon();
}

ConverterError VideoPath::finish(bool endedEarly, double soundEnd)
{
    if (held_) {
        const ConverterError rc = send(held_.get());
        held_.reset();
        if (rc != kConvertOk)
            return rc;
    }
    if (!graph_)
        return encode(nullptr); // no picture came: nothing to filter
    ConverterError rc = kConvertOk;
    if (ownTimes_) {
        // The last picture shows to the end, which the file's length tells.
        ownTimes_->end(ownTicks(endTicks(endedEarly, soundEnd)));
        if (av_buffersrc_close(input_, ownTimes_->givenAtTheEnd(), 0) < 0)
            return kConvertInternal;
        if ((rc = drain()) != kConvertOk || (rc = encodeAfterTheOneBefore(nullptr)) != kConvertOk)
            return rc;
        return encode(nullptr);
    }
    // The filters fill the output with copies of the last picture up to the end they are
    // given: where the last picture stops showing, or the range cuts it. The sound that goes
    // on beyond the pictures holds the last only for the whole output pictures it lasts.
    std::int64_t end = outputTimeAtOrAfter(std::min(rangeEnd_, lastEnd_));
    const std::int64_t heldTo = endTicks(endedEarly, soundEnd);
    if (heldTo > std::min(rangeEnd_, lastEnd_))
        end = std::max(end, outputTimeAtOrBefore(heldTo));
    if (av_buffersrc_close(input_, end, 0) < 0)
        return kConvertInternal;
    if ((rc = drain()) != kConvertOk)
        return rc;
    return encode(nullptr);
}

std::int64_t VideoPath::endTicks(bool endedEarly, double soundEnd) const
{
    // Where the last picture stops showing, or the range cuts it; held on to where the sound
    // ends when that is a frame or two after it.
    const std::int64_t end = std::min(rangeEnd_, lastEnd_);
    if (endedEarly || !std::isfinite(soundEnd))
        return end;
    const double ticks = soundEnd / av_q2d(setup_.source->time_base);
    const std::int64_t heldTo = ticks < double(rangeEnd_) ? std::int64_t(ticks) : rangeEnd_;
    return lastEnd_ >= heldTo - kHeldToTheEndFrames * frameTicks_ ? std::max(end, heldTo) : end;
}

} // namespace kzm::transcode
