/*
 * Writes test clips with FFmpeg from a ClipRecipe. makeClip checks the recipe and hands it to
 * encodeClip, which picks a muxer and default encoders for the container, adds a video track and
 * any sound tracks, and writes the header. It then repeatedly encodes one frame for whichever
 * unfinished track is furthest behind, until all are flushed or the recipe's stop point is
 * reached. Pictures carry a pattern whose top band shows the frame number in eight cells, which
 * frameNumberOf reads back, and sound carries sine tones with an optional quiet pilot. Recipe
 * fields bend the timing: variable rates, wandering picture times, a still picture, sound holes,
 * and a scaled or wandering sound clock. After the trailer, an ASF file may have its index cut
 * off, or an AVI file may have its sound header rewritten to be timed by bytes.
 */
#include "tests/support/media/TestClip.h"

#include "tests/support/media/FFmpegPtr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace testmedia {

namespace {

// Deleter for FormatPtr. The file handle is closed only for muxers that do not carry AVFMT_NOFILE,
// since only those have pb opened by encodeClip; the context is freed in every case.
struct FormatCloser {
    void operator()(AVFormatContext* c) const
    {
        if (c && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

std::string averr(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Muxer name and default encoder names. An empty codec name means the container is used here
// without that kind of stream, and encodeClip rejects a recipe that asks for it.
struct ContainerInfo {
    const char* muxer;
    const char* videoCodec;
    const char* audioCodec;
};

// The three WMV variants share the ASF muxer and differ only in how encodeClip writes or patches
// the file. A value outside the enum falls back to the MP4 settings.
ContainerInfo containerInfo(Container c)
{
    switch (c) {
    case Container::Mp4: return {"mp4", "libx264", "aac"};
    case Container::Avi: return {"avi", "mpeg4", "libmp3lame"};
    case Container::Mkv: return {"matroska", "libx264", "aac"};
    case Container::Wmv:
    case Container::WmvNoIndex:
    case Container::WmvPiped: return {"asf", "wmv2", "wmav2"};
    case Container::MpegPs: return {"dvd", "mpeg2video", "ac3"};
    case Container::RawH264: return {"h264", "libx264", ""};
    case Container::MpegTs: return {"mpegts", "libx264", "aac"};
    case Container::Mpg: return {"mpeg", "mpeg2video", "mp2"};
    case Container::Mp3: return {"mp3", "", "libmp3lame"};
    case Container::Wav: return {"wav", "", "pcm_s16le"};
    case Container::Flac: return {"flac", "", "flac"};
    case Container::M4a: return {"mp4", "", "aac"};
    case Container::Wma: return {"asf", "", "wmav2"};
    case Container::Flv: return {"flv", "flv", "libmp3lame"};
    case Container::Mov: return {"mov", "libx264", "aac"};
    case Container::Webm: return {"webm", "libvpx", "libvorbis"};
    }
    return {"mp4", "libx264", "aac"};
}

// One encoder feeding one output stream.
struct Track {
    // Encoder context. Its time_base is the unit of next, delay and every packet time until
    // sendFrame rescales to the stream's.
    CodecPtr codec;
    // Owned by the output context, not by the track.
    AVStream* stream = nullptr;
    // Reused for each frame of this track and unref'd before every refill.
    FramePtr frame;
    int64_t next = 0;  // next frame's pts (frames for video, samples for audio)
    int64_t delay = 0; // added to every pts (samples, for a sound track that starts late)
    // Video frames or sound samples the track writes. Once next reaches it, the next step flushes
    // the encoder and sets done.
    int64_t total = 0;
    int64_t bytes = 0; // of the packets written
    // Set once the encoder has been flushed; the interleaving loop in encodeClip never picks a
    // done track.
    bool done = false;
    std::function<int64_t(int64_t pts)> duration; // of a packet, when the encoder cannot tell
    std::function<bool(int64_t pts)> keeps;       // whether a packet is written; null: every one
    std::function<int64_t(int64_t ts)> retime;    // a packet's time as written; null: as encoded
};

// Opens the encoder and adds a matching stream. The global-header flag must be set before
// avcodec_open2 so that containers such as MP4 receive the codec's extradata in codecpar. The
// stream's time base is only a request, since the muxer may change it in avformat_write_header, so
// sendFrame rescales every packet. Returns an empty string on success, otherwise the reason.
std::string openEncoder(Track& t, const AVCodec* codec, AVFormatContext* out, AVDictionary** opts)
{
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        t.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(t.codec.get(), codec, opts);
    if (rc < 0)
        return std::string("cannot open encoder ") + codec->name + ": " + averr(rc);
    t.stream = avformat_new_stream(out, nullptr);
    if (!t.stream)
        return "cannot add a stream";
    t.stream->time_base = t.codec->time_base;
    rc = avcodec_parameters_from_context(t.stream->codecpar, t.codec.get());
    if (rc < 0)
        return "cannot copy codec parameters: " + averr(rc);
    // the program-stream muxer sizes its buffers from the encoder's buffer properties
    for (int i = 0; i < t.codec->nb_coded_side_data; ++i) {
        const AVPacketSideData& sd = t.codec->coded_side_data[i];
        // A side-data entry whose allocation fails is skipped without an error.
        if (uint8_t* copy = av_stream_new_side_data(t.stream, sd.type, sd.size))
            std::memcpy(copy, sd.data, sd.size);
    }
    t.frame.reset(av_frame_alloc());
    return {};
}

bool variableRate(const ClipRecipe& recipe) { return recipe.slowFps > 0; }
bool wanders(const ClipRecipe& recipe) { return recipe.wanderMs > 0; }

// Ticks per second used when picture times wander: each picture's time is its grid time in these
// ticks plus a hashed offset.
constexpr int kRecorderClock = 90000;
constexpr int kEncoderThreads = 3;

// The video's time base: one frame at a constant rate; with a slow stretch, fine enough for
// both rates; a recorder's clock for times that wander.
AVRational videoTimeBase(const ClipRecipe& recipe)
{
    if (wanders(recipe))
        return AVRational{1, kRecorderClock};
    // With a slow stretch, one tick is 1/(fpsNum*slowFps) s. For example, 30 fps with slowFps 10
    // gives a 1/300 s base, where a fast frame spans 10 ticks and a slow one 30.
    return variableRate(recipe) ? AVRational{1, recipe.fpsNum * recipe.slowFps}
                                : AVRational{recipe.fpsDen, recipe.fpsNum};
}

// A picture's time off the grid, in recorder ticks: the same pseudo-random spread every run,
// either way, none for the first picture.
int64_t wanderOf(const ClipRecipe& recipe, int64_t index)
{
    if (index == 0)
        return 0;
    // Offsets lie in [-widest, widest]. For example, wanderMs 2 gives widest 180 and 361 possible
    // offsets. The index is multiplied by a fixed constant with 32-bit wrap and reduced modulo
    // that count, so an index always gets the same offset. A wanderMs small enough to round widest
    // to 0 gives no offset at all.
    const int64_t widest = std::llround(recipe.wanderMs * kRecorderClock / 1000.0);
    const uint32_t hash = uint32_t(index) * 2654435761u;
    return int64_t(hash % uint32_t(2 * widest + 1)) - widest;
}

// Seconds of the clip without its still.
double pictureSeconds(const ClipRecipe& recipe) { return recipe.seconds - recipe.stillSeconds; }

// Frames before the slow stretch, and in it.
int64_t fastFrames(const ClipRecipe& recipe) { return std::llround(recipe.slowAfterSeconds * recipe.fpsNum); }
// The slow stretch ends at slowUntilSeconds, or at the end of the pictures when that is unset. For
// example, a stretch from 2 s to 4 s at slowFps 10 holds 20 frames.
int64_t slowFrames(const ClipRecipe& recipe)
{
    const double until = recipe.slowUntilSeconds > 0 ? recipe.slowUntilSeconds : pictureSeconds(recipe);
    return std::llround((until - recipe.slowAfterSeconds) * recipe.slowFps);
}

// A variable-rate frame's time on its grid, in ticks of 1 / (fpsNum * slowFps) s.
int64_t variableGridTicks(const ClipRecipe& recipe, int64_t index)
{
    // A fast frame spans slowFps ticks and a slow one fpsNum ticks. For example, with fpsNum 30,
    // slowFps 10 and a stretch from 1 s to 2 s, fast is 30 and slow is 10. Frame 35 then sits at
    // 30*10+5*30 = 450 ticks, which is 1.5 s.
    const int64_t fast = fastFrames(recipe);
    const int64_t slow = slowFrames(recipe);
    if (index <= fast)
        return index * recipe.slowFps;
    if (index <= fast + slow)
        return fast * recipe.slowFps + (index - fast) * recipe.fpsNum;
    return fast * recipe.slowFps + slow * recipe.fpsNum + (index - fast - slow) * recipe.slowFps;
}

// Converts a frame index to a time in the video time base. The multiplication comes before the
// division so that integer division drops less than a tick. For example, at 30000/1001 fps with
// wandering times, frame 1 lands on 90000*1001/30000 = 3003 ticks before its offset.
int64_t gridPts(const ClipRecipe& recipe, int64_t index)
{
    if (wanders(recipe)) {
        const int64_t onGrid = variableRate(recipe) ? variableGridTicks(recipe, index) * kRecorderClock /
                                                          (int64_t(recipe.fpsNum) * recipe.slowFps)
                                                    : index * kRecorderClock * recipe.fpsDen / recipe.fpsNum;
        return onGrid + wanderOf(recipe, index);
    }
    return variableRate(recipe) ? variableGridTicks(recipe, index) : index;
}

bool standsStill(const ClipRecipe& recipe) { return recipe.stillSeconds > 0; }

// The picture that stands still: the last whose time is not after `stillFromSeconds`.
int64_t stillPicture(const ClipRecipe& recipe)
{
    // Scans forward from picture 0 until the next picture's time passes stillFromSeconds. The 1e-9
    // slack keeps a picture that falls exactly on that moment despite rounding. For example, at 25
    // fps with stillFromSeconds 1.0, picture 25 at 1.0 s qualifies and picture 26 at 1.04 s stops
    // the scan, so the result is 25.
    const double secondsPerTick = av_q2d(videoTimeBase(recipe));
    int64_t still = 0;
    while (double(gridPts(recipe, still + 1)) * secondsPerTick <= recipe.stillFromSeconds + 1e-9)
        ++still;
    return still;
}

// Pictures after the still one are pushed later by stillSeconds, converted to ticks, so the still
// picture stays on screen that long. For example, at 25 fps with the still at picture 25 and
// stillSeconds 2, picture 26 gets pts 26+50 = 76.
int64_t framePts(const ClipRecipe& recipe, int64_t index)
{
    if (!standsStill(recipe) || index <= stillPicture(recipe))
        return gridPts(recipe, index);
    return gridPts(recipe, index) + std::llround(recipe.stillSeconds / av_q2d(videoTimeBase(recipe)));
}

// Tells players to turn the picture `degrees` clockwise.
std::string setRotation(AVStream* stream, int degrees)
{
    // Nine 32-bit entries, the size the display-matrix side data requires.
    auto* matrix =
        reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
    if (!matrix)
        return "cannot add a display matrix";
    // the matrix a phone writes for such a picture (FFmpeg's setter turns the opposite way
    // round from its getter, which counts counter-clockwise)
    av_display_rotation_set(matrix, degrees);
    return {};
}

// Configures the video encoder from the recipe, using the container's codec unless the recipe
// names one, and opens it. It then sets the stream-level timing: the average rate, per-packet
// durations for variable rates or a long last picture, the aspect ratio and the rotation. Returns
// an error text, or an empty string on success.
std::string addVideo(Track& t, const ClipRecipe& recipe, const ContainerInfo& info, AVFormatContext* out)
{
    const std::string name = recipe.videoCodec.empty() ? info.videoCodec : recipe.videoCodec;
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec)
        return "no video encoder " + name;
    t.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = t.codec.get();
    c->width = recipe.width;
    c->height = recipe.height;
    c->time_base = videoTimeBase(recipe);
    c->framerate = AVRational{recipe.fpsNum, recipe.fpsDen};
    // Uses the encoder's first listed pixel format, or YUV420P when it lists none; MJPEG is given
    // the full-range J variant. A recipe format overrides both, and an unknown name yields
    // AV_PIX_FMT_NONE, which is reported as an error.
    c->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    if (codec->id == AV_CODEC_ID_MJPEG)
        c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    if (!recipe.pixelFormat.empty())
        c->pix_fmt = av_get_pix_fmt(recipe.pixelFormat.c_str());
    if (c->pix_fmt == AV_PIX_FMT_NONE)
        return "no pixel format " + recipe.pixelFormat;
    // The default keyframe interval is about one second and at least one frame. For example,
    // 30000/1001 rounds to 30.
    c->gop_size =
        recipe.gopFrames > 0 ? recipe.gopFrames : std::max(1, int(std::lround(double(recipe.fpsNum) / recipe.fpsDen)));
    // The default bitrate is width*height*4 bits per second, with a floor of 200 kbit/s. For
    // example, 320x240 gives 307200.
    c->bit_rate = recipe.videoBitrate > 0 ? recipe.videoBitrate
                                          : std::max<int64_t>(200000, int64_t(recipe.width) * recipe.height * 4);
    // A set number, not one per processor: an encoder's output depends on how many threads
    // share its work, and a clip must hold the same bytes on every machine.
    c->thread_count = kEncoderThreads;
    AVDictionary* opts = nullptr;
    // The x264 and x265 presets go through the private options dictionary. H.264 defaults to
    // superfast and HEVC to ultrafast, and x265's own logging is reduced to errors.
    if (codec->id == AV_CODEC_ID_H264)
        av_dict_set(&opts, "preset", recipe.preset.empty() ? "superfast" : recipe.preset.c_str(), 0);
    if (codec->id == AV_CODEC_ID_HEVC) {
        av_dict_set(&opts, "preset", recipe.preset.empty() ? "ultrafast" : recipe.preset.c_str(), 0);
        av_dict_set(&opts, "x265-params", "log-level=error", 0);
    }
    // AVI keeps no presentation times, so B-frames would shift its frame times.
    if ((codec->id == AV_CODEC_ID_MPEG4 || codec->id == AV_CODEC_ID_MPEG2VIDEO) && recipe.container != Container::Avi)
        c->max_b_frames = 2;
    if (recipe.container == Container::MpegPs) {
        // What DVD players and authoring tools expect of the elementary stream.
        c->rc_max_rate = 9000000;
        c->rc_min_rate = 0;
        c->rc_buffer_size = 1835008;
        c->gop_size = std::min(c->gop_size, recipe.height == 576 ? 15 : 18);
        c->bit_rate = recipe.videoBitrate > 0 ? recipe.videoBitrate : 6000000;
        // 4:3 display aspect
        av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den, 4LL * recipe.height, 3LL * recipe.width,
                  1 << 16);
    }
    // avcodec_open2 leaves any options it did not use in opts, and they are freed here without
    // being reported.
    std::string error = openEncoder(t, codec, out, &opts);
    av_dict_free(&opts);
    if (!error.empty())
        return error;
    // A varying rate's average, as a recorder or a remuxer states it (Matroska as its pictures'
    // default duration).
    t.stream->avg_frame_rate =
        variableRate(recipe) ? av_d2q(double(frameCount(recipe)) / recipe.seconds, 100000) : c->framerate;
    if (variableRate(recipe)) // the encoder stamps each packet one tick long; the container needs the real length
        t.duration = [recipe](int64_t pts) {
            for (int64_t i = 0; i < frameCount(recipe); ++i)
                if (framePts(recipe, i) == pts)
                    return framePts(recipe, i + 1) - pts;
            return int64_t(0);
        };
    // Only the last frame's packet gets the set length. Every other pts falls through to the
    // variable-rate lookup when there is one, and otherwise to 0. For example, 500 ms in a 1/25
    // base is 12.5 ticks, which rounds to 13.
    if (recipe.lastPictureMs > 0) {
        const int64_t last = framePts(recipe, frameCount(recipe) - 1);
        const int64_t lasts = std::llround(recipe.lastPictureMs / 1000.0 / av_q2d(c->time_base));
        t.duration = [others = t.duration, last, lasts](int64_t pts) {
            return pts == last ? lasts : others ? others(pts) : int64_t(0);
        };
    }
    // The stream's aspect ratio mirrors the encoder's, which only the DVD branch sets.
    t.stream->sample_aspect_ratio = c->sample_aspect_ratio;
    t.total = frameCount(recipe);
    // A rotation of 0 adds no display matrix.
    return recipe.rotation ? setRotation(t.stream, recipe.rotation) : std::string();
}

// The settings of every audio track after the first.
ClipRecipe furtherAudioTrack(const ClipRecipe& recipe)
{
    // Further tracks are 22050 Hz mono. Only their length can differ from the first track's, and
    // only when furtherTrackSeconds is set.
    ClipRecipe further = recipe;
    further.sampleRate = 22050;
    further.channels = 1;
    if (recipe.furtherTrackSeconds > 0)
        further.soundSeconds = recipe.furtherTrackSeconds;
    return further;
}

// Returns the first format in the preferred list that the encoder supports, floats first. An
// encoder that lists no formats is given S16, and one that lists none of the preferred ones gets
// its own first. writeSample can fill FLT, DBL, S16, S32 and U8 in packed or planar form.
AVSampleFormat pickSampleFormat(const AVCodec* codec)
{
    static const AVSampleFormat preferred[] = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT,  AV_SAMPLE_FMT_S16P,
                                               AV_SAMPLE_FMT_S16,  AV_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_S32};
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    for (AVSampleFormat want : preferred)
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == want)
                return want;
    return codec->sample_fmts[0];
}

// Configures a sound encoder at the recipe's rate and channel count. The time base is one sample,
// so next and delay count samples directly. The bitrate follows this order: quality mode for
// variable-bitrate sound, else the recipe's rate, else 192 kbit/s for AC-3, else 64 kbit/s per
// channel up to two; PCM is given none.
std::string addAudio(Track& t, const ClipRecipe& recipe, const ContainerInfo& info, AVFormatContext* out)
{
    const std::string name = recipe.audioCodec.empty() ? info.audioCodec : recipe.audioCodec;
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec)
        return "no audio encoder " + name;
    t.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = t.codec.get();
    c->sample_rate = recipe.sampleRate;
    c->sample_fmt = pickSampleFormat(codec);
    av_channel_layout_default(&c->ch_layout, recipe.channels);
    c->time_base = AVRational{1, recipe.sampleRate};
    if (recipe.variableBitrateSound) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 4;
    } else if (recipe.audioBitrate > 0)
        c->bit_rate = recipe.audioBitrate;
    else if (codec->id == AV_CODEC_ID_AC3)
        c->bit_rate = 192000;
    else if (codec->id != AV_CODEC_ID_PCM_S16LE)
        c->bit_rate = 64000 * std::min(recipe.channels, 2);
    std::string error = openEncoder(t, codec, out, nullptr);
    if (!error.empty())
        return error;
    // Sound may last soundSeconds instead of the clip's length. For example, 2.5 s at 44100 Hz
    // gives 110250 samples.
    t.total = std::llround((recipe.soundSeconds > 0 ? recipe.soundSeconds : recipe.seconds) * recipe.sampleRate);
    // A hole drops whole encoded packets whose pts lies in [from, to), so the gap snaps to packet
    // edges while the samples are still encoded. For example, a hole from 1 s to 1.5 s at 48000 Hz
    // drops packets starting at 48000 up to, but not including, 72000.
    if (recipe.soundHoleTo > recipe.soundHoleFrom) {
        const int64_t from = std::llround(recipe.soundHoleFrom * recipe.sampleRate);
        const int64_t to = std::llround(recipe.soundHoleTo * recipe.sampleRate);
        t.keeps = [from, to](int64_t pts) { return pts < from || pts >= to; };
    }
    // Each time is scaled and then given a hashed offset of up to soundWanderMs, counted in
    // samples. The offset depends only on the value, so equal pts and dts get equal offsets.
    // AV_NOPTS_VALUE passes through unchanged. For example, a scale of 1.01 turns 48000 into
    // 48480.
    if (recipe.soundClockScale != 1.0 || recipe.soundWanderMs > 0)
        t.retime = [scale = recipe.soundClockScale,
                    widest = std::llround(recipe.soundWanderMs * recipe.sampleRate / 1000.0)](int64_t ts) -> int64_t {
            if (ts == AV_NOPTS_VALUE)
                return ts;
            const uint32_t hash = uint32_t(ts) * 2654435761u;
            const int64_t wander = widest > 0 ? int64_t(hash % uint32_t(2 * widest + 1)) - widest : 0;
            return int64_t(std::llround(double(ts) * scale)) + wander;
        };
    return {};
}

// Fills a tightly packed RGB24 buffer, three bytes a pixel with no row padding, which must hold at
// least w*h*3 bytes.
void fillPattern(std::vector<uint8_t>& rgb, int frame, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = patternPixel(frame, x, y, w, h);
            uint8_t* d = &rgb[(size_t(y) * w + x) * 3];
            d[0] = p.r;
            d[1] = p.g;
            d[2] = p.b;
        }
}

// Noise below the picture's number: the same every run.
void fillDetail(std::vector<uint8_t>& rgb, int w, int h)
{
    // Overwrites every byte from the first row of the second quarter to the end with the top byte
    // of a fixed-seed generator, so the top band with the number still reads back. For example,
    // with h = 240 the overwrite starts at row 60.
    uint32_t state = 12345;
    for (size_t i = size_t(w) * 3 * (h / 4); i < rgb.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        rgb[i] = uint8_t(state >> 24);
    }
}

// Sends a frame, where null means flush, then drains every packet that is ready. Each packet is
// filtered by keeps, given a duration, retimed, rescaled to the stream's time base, and written
// through the interleaver. keeps and duration see the encoder's pts before retime changes it.
// EAGAIN and EOF end the drain normally and become 0, while a write error returns at once.
int sendFrame(Track& t, AVFormatContext* out, AVFrame* frame)
{
    int rc = avcodec_send_frame(t.codec.get(), frame);
    if (rc < 0)
        return rc;
    PacketPtr pkt(av_packet_alloc());
    while ((rc = avcodec_receive_packet(t.codec.get(), pkt.get())) >= 0) {
        if (t.keeps && !t.keeps(pkt->pts)) {
            av_packet_unref(pkt.get());
            continue;
        }
        if (t.duration)
            pkt->duration = t.duration(pkt->pts);
        if (t.retime) {
            pkt->pts = t.retime(pkt->pts);
            pkt->dts = t.retime(pkt->dts);
        }
        // The muxer may have chosen another stream time base in avformat_write_header; FLV and
        // Matroska, for example, use 1/1000.
        av_packet_rescale_ts(pkt.get(), t.codec->time_base, t.stream->time_base);
        pkt->stream_index = t.stream->index;
        t.bytes += pkt->size;
        // The interleaver takes the packet's data and leaves pkt blank for the next receive.
        rc = av_interleaved_write_frame(out, pkt.get());
        if (rc < 0)
            return rc;
    }
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? 0 : rc;
}

// Encodes the next picture, or flushes the encoder once total frames have been sent. The picture
// is the pattern for frame firstPicture + next, optionally overlaid with detail, converted from
// RGB to the encoder's format and stamped with framePts.
int writeVideoFrame(Track& t, const ClipRecipe& recipe, AVFormatContext* out, SwsContext* sws,
                    std::vector<uint8_t>& rgb)
{
    AVCodecContext* c = t.codec.get();
    if (t.next >= t.total) {
        t.done = true;
        return sendFrame(t, out, nullptr);
    }
    AVFrame* f = t.frame.get();
    av_frame_unref(f);
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    // A fresh buffer is taken for every frame, since the encoder may still hold a reference to the
    // previous one.
    int rc = av_frame_get_buffer(f, 0);
    if (rc < 0)
        return rc;
    // The drawn number wraps every 256 frames, because patternPixel shows only its low eight bits.
    fillPattern(rgb, recipe.firstPicture + int(t.next), c->width, c->height);
    const bool detailed = recipe.detailedLastPicture && t.next + 1 == t.total;
    if (detailed)
        fillDetail(rgb, c->width, c->height);
    f->pict_type = detailed ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    const uint8_t* src[1] = {rgb.data()};
    const int srcStride[1] = {c->width * 3};
    sws_scale(sws, src, srcStride, 0, c->height, f->data, f->linesize);
    // next advances only here, after the picture was drawn for its old value.
    f->pts = framePts(recipe, t.next++);
    return sendFrame(t, out, f);
}

// Stores sample i of channel ch. A planar format keeps one plane per channel, while a packed one
// interleaves the channels in plane 0. Integer formats scale v from [-1, 1] to their range; for
// example, 0.5 becomes 16383 as S16. Formats not listed are left untouched.
void writeSample(AVFrame* f, AVSampleFormat fmt, int channels, int i, int ch, float v)
{
    const bool planar = av_sample_fmt_is_planar(fmt);
    const int index = planar ? i : i * channels + ch;
    uint8_t* base = f->data[planar ? ch : 0];
    switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[index] = v; break;
    case AV_SAMPLE_FMT_DBL: reinterpret_cast<double*>(base)[index] = v; break;
    case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(base)[index] = int16_t(v * 32767); break;
    case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(base)[index] = int32_t(v * 2147483647.0); break;
    case AV_SAMPLE_FMT_U8: base[index] = uint8_t(128 + v * 127); break;
    default: break;
    }
}

// Encodes the next block of samples, or flushes once total samples have been written. The block
// size is the encoder's frame_size, or else soundPacketSeconds worth, or else 1024. Only encoders
// allowing a small or variable frame get a shortened last block. Other encoders get a full block
// whose samples past total are silent.
int writeAudioFrame(Track& t, AVFormatContext* out, const ClipRecipe& recipe)
{
    AVCodecContext* c = t.codec.get();
    if (t.next >= t.total) {
        t.done = true;
        return sendFrame(t, out, nullptr);
    }
    const int anySize =
        recipe.soundPacketSeconds > 0 ? int(std::lround(recipe.soundPacketSeconds * c->sample_rate)) : 1024;
    const int frameSize = c->frame_size > 0 ? c->frame_size : anySize;
    const bool shortLast = c->codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
    const int count = shortLast ? int(std::min<int64_t>(frameSize, t.total - t.next)) : frameSize;
    AVFrame* f = t.frame.get();
    av_frame_unref(f);
    f->format = c->sample_fmt;
    f->nb_samples = count;
    f->sample_rate = c->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
    int rc = av_frame_get_buffer(f, 0);
    if (rc < 0)
        return rc;
    const int channels = c->ch_layout.nb_channels;
    const int64_t toneFrom = std::llround(recipe.toneFromSeconds * c->sample_rate);
    // A beep lasts a tenth of a second at the start of each second after toneFrom. For example, at
    // 48000 Hz, samples 0 to 4799 of each such second sound.
    const int64_t beep = c->sample_rate / 10;
    for (int i = 0; i < count; ++i) {
        const int64_t n = t.next + i;
        for (int ch = 0; ch < channels; ++ch) {
            // each channel a little higher, so that a swapped or dropped channel shows
            const double hz = recipe.toneHz * (1.0 + 0.25 * ch);
            const bool sounding =
                n < t.total && n >= toneFrom && (!recipe.beepEverySecond || (n - toneFrom) % c->sample_rate < beep);
            // The tone at 0.5 plus the pilot at 0.05 stays inside [-1, 1]. Both use the absolute
            // sample index, so their phase runs on unbroken across blocks.
            double v = sounding ? 0.5 * std::sin(2 * M_PI * hz * double(n) / c->sample_rate) : 0.0;
            if (recipe.pilotHz > 0 && n < t.total)
                v += 0.05 * std::sin(2 * M_PI * recipe.pilotHz * double(n) / c->sample_rate);
            writeSample(f, c->sample_fmt, channels, i, ch, float(v));
        }
    }
    // The pts counts samples from the track's own start plus its delay, so a delayed further track
    // begins later in the file.
    f->pts = t.delay + t.next;
    t.next += count;
    return sendFrame(t, out, f);
}

// ASF top-level object GUIDs, as stored in the file.
const uint8_t kAsfDataObject[16] = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const uint8_t kAsfFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                        0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

// Reads a little-endian 64-bit value at offset at; the caller makes sure eight bytes are there.
uint64_t readLe64(const std::string& s, size_t at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | uint8_t(s[at + i]);
    return v;
}

// Overwrites eight existing bytes in little-endian order without growing the string.
void writeLe64(std::string& s, size_t at, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The ASF muxer always appends a simple index object after the data object. A file without
// one (as written by streaming tools) is made by cutting the file after the data object and
// putting the new length into the file properties object.
std::string stripAsfIndex(const std::string& path)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The header object's size field follows its 16-byte identifier. A header under 30 bytes
    // cannot hold its fixed fields, and the data object's identifier and size must fit after it.
    const uint64_t headerSize = bytes.size() >= 24 ? readLe64(bytes, 16) : 0;
    if (headerSize < 30 || headerSize + 24 > bytes.size())
        return "not an ASF file";
    if (std::memcmp(bytes.data() + headerSize, kAsfDataObject, 16) != 0)
        return "no ASF data object after the header";
    // The data object's own size gives its end, and everything after that end is cut away.
    const uint64_t end = headerSize + readLe64(bytes, headerSize + 16);
    if (end > bytes.size())
        return "ASF data object runs past the end";
    bytes.resize(end);
    // Walks the header's child objects, starting 30 bytes in, by their size fields. A size under
    // 24 ends the walk rather than stepping by nothing or by too little.
    for (size_t at = 30; at + 24 <= headerSize;) {
        const uint64_t size = readLe64(bytes, at + 16);
        if (size < 24)
            break;
        if (std::memcmp(bytes.data() + at, kAsfFileProperties, 16) == 0) {
            // Offset 40 within the file properties object holds the file size, which becomes the
            // cut length.
            writeLe64(bytes, at + 40, end);
            break;
        }
        at += size;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out ? std::string() : "cannot rewrite " + path;
}

void writeLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Rewrites an AVI file's sound stream header as older writers left sound of a varying bitrate:
// a sample size of one byte at the average byte rate, so that a packet's time is told by the
// bytes before it.
std::string timeSoundByBytes(const std::string& path, int64_t bytes, double seconds, int statedRate)
{
    std::string file;
    {
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Takes the first "auds" match with "strh" eight bytes before it, since the same letters can
    // also occur in other data. header then points at the strh chunk id.
    size_t header = file.find("auds");
    while (header != std::string::npos && (header < 8 || file.compare(header - 8, 4, "strh") != 0))
        header = file.find("auds", header + 4);
    header = header == std::string::npos ? header : header - 8;
    // The format chunk after that header must exist and have room for the fields changed below.
    const size_t format = header == std::string::npos ? header : file.find("strf", header);
    if (format == std::string::npos || format + 8 + 14 > file.size())
        return "no sound stream header in " + path;
    // A stated rate wins. Otherwise the rate is the average of the written sound bytes over the
    // seconds; for example, 240000 bytes over 10 s gives 24000.
    const uint32_t rate = statedRate > 0 ? uint32_t(statedRate) : uint32_t(std::llround(double(bytes) / seconds));
    writeLe32(file, header + 8 + 20, 1);               // dwScale
    writeLe32(file, header + 8 + 24, rate);            // dwRate
    writeLe32(file, header + 8 + 32, uint32_t(bytes)); // dwLength
    writeLe32(file, header + 8 + 44, 1);               // dwSampleSize
    writeLe32(file, format + 8 + 8, rate);             // nAvgBytesPerSec
    // nBlockAlign is a 16-bit field, set to 1 across its two bytes.
    file[format + 8 + 12] = 1;                         // nBlockAlign
    file[format + 8 + 13] = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), std::streamsize(file.size()));
    return out ? std::string() : "cannot rewrite " + path;
}

// The pattern's first frame as a PNG picture.
std::string encodeCover(const ClipRecipe& recipe, PacketPtr& picture)
{
    // Encodes picture 0 of the pattern as an RGB24 PNG. Rows are copied one at a time because the
    // frame's linesize may be padded beyond width*3. One send and one receive yield the single
    // packet.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec)
        return "no PNG encoder";
    CodecPtr c(avcodec_alloc_context3(codec));
    c->width = recipe.width;
    c->height = recipe.height;
    c->pix_fmt = AV_PIX_FMT_RGB24;
    // A video encoder will not open without a time base, even though a single still picture does
    // not use it.
    c->time_base = AVRational{1, 25};
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        return "cannot open the PNG encoder";
    FramePtr frame(av_frame_alloc());
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = c->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return "no memory for the cover";
    std::vector<uint8_t> rgb(size_t(c->width) * c->height * 3);
    fillPattern(rgb, 0, c->width, c->height);
    for (int y = 0; y < c->height; ++y)
        std::memcpy(frame->data[0] + size_t(y) * frame->linesize[0], &rgb[size_t(y) * c->width * 3],
                    size_t(c->width) * 3);
    picture.reset(av_packet_alloc());
    if (avcodec_send_frame(c.get(), frame.get()) < 0 || avcodec_receive_packet(c.get(), picture.get()) < 0)
        return "cannot encode the cover";
    return {};
}

// A stream holding the cover picture, written once before any sound.
std::string addCover(const ClipRecipe& recipe, AVFormatContext* out, PacketPtr& picture)
{
    // Only MP3 is handled. The stream is described by hand as an attached picture, and the packet
    // is marked as a key frame and bound to the new stream, so that encodeClip can write it once
    // after the header.
    if (recipe.container != Container::Mp3)
        return "only an MP3 file carries a cover picture here";
    std::string error = encodeCover(recipe, picture);
    if (!error.empty())
        return error;
    AVStream* stream = avformat_new_stream(out, nullptr);
    if (!stream)
        return "cannot add a stream";
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_PNG;
    stream->codecpar->width = recipe.width;
    stream->codecpar->height = recipe.height;
    stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
    picture->stream_index = stream->index;
    picture->flags |= AV_PKT_FLAG_KEY;
    return {};
}

std::string encodeClip(const std::string& path, const ClipRecipe& recipe)
{
    const ContainerInfo info = containerInfo(recipe.container);
    AVFormatContext* raw = nullptr;
    // The context is allocated before the recipe checks, and FormatPtr frees it on every return.
    int rc = avformat_alloc_output_context2(&raw, nullptr, info.muxer, path.c_str());
    if (rc < 0 || !raw)
        return "cannot make output context: " + averr(rc);
    FormatPtr out(raw);

    if (!recipe.video && !recipe.audio)
        return "a clip needs video or audio";
    if (recipe.audio && !*info.audioCodec)
        return "this container holds video only";
    if (recipe.video && !*info.videoCodec)
        return "this container holds sound only";
    // fastFrames and the variable grid count fast frames as fpsNum per second, which holds only
    // when fpsDen is 1.
    if (variableRate(recipe) && recipe.fpsDen != 1)
        return "a variable rate needs a whole frame rate";
    Track video;
    // There are audioTracks sound tracks when the clip has sound. The first follows the recipe,
    // and the rest use furtherAudioTrack and start furtherTrackDelaySeconds late, converted at
    // their own rate.
    std::vector<Track> audio(recipe.audio ? std::size_t(recipe.audioTracks) : 0);
    if (recipe.video) {
        std::string error = addVideo(video, recipe, info, out.get());
        if (!error.empty())
            return error;
    }
    for (std::size_t i = 0; i < audio.size(); ++i) {
        std::string error = addAudio(audio[i], i == 0 ? recipe : furtherAudioTrack(recipe), info, out.get());
        if (i > 0)
            audio[i].delay = std::llround(recipe.furtherTrackDelaySeconds * audio[i].codec->sample_rate);
        if (!error.empty())
            return error;
    }
    PacketPtr cover;
    if (recipe.coverPicture) {
        std::string error = addCover(recipe, out.get(), cover);
        if (!error.empty())
            return error;
    }

    // Muxers flagged AVFMT_NOFILE open their own output; every other muxer gets pb opened here.
    if (!(out->oformat->flags & AVFMT_NOFILE)) {
        rc = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0)
            return "cannot open " + path + ": " + averr(rc);
        // A muxer writing to a pipe cannot go back to complete its header.
        if (recipe.container == Container::WmvPiped || recipe.unseekable)
            out->pb->seekable = 0;
    }
    // AVI counts frames rather than storing times: shifting every stream to make the MP3
    // encoder's negative start time positive would push the first video frame one slot late.
    if (recipe.container == Container::Avi)
        out->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
    for (const auto& [key, value] : recipe.tags)
        av_dict_set(&out->metadata, key.c_str(), value.c_str(), 0);
    // A stopped clip is cut off at stoppedAfterSeconds without a trailer, while the context still
    // states the full intended duration.
    const bool stopped = recipe.stoppedAfterSeconds > 0;
    if (stopped)
        out->duration = std::llround(recipe.seconds * AV_TIME_BASE);
    // Shifts every written time by startSeconds, so the clip can begin at a time other than zero.
    out->output_ts_offset = std::llround(recipe.startSeconds * AV_TIME_BASE);
    AVDictionary* muxOpts = nullptr;
    if (recipe.indexFirst)
        av_dict_set(&muxOpts, "movflags", "+faststart", 0);
    // av_dict_set replaces an existing key, so fragmenting overrides faststart, and muxerOptions
    // come last and can override both.
    if (recipe.fragmented)
        av_dict_set(&muxOpts, "movflags", "+frag_keyframe+empty_moov+delay_moov", 0);
    for (const auto& [key, value] : recipe.muxerOptions)
        av_dict_set(&muxOpts, key.c_str(), value.c_str(), 0);
    if (recipe.container == Container::MpegPs) {
        av_dict_set(&muxOpts, "packetsize", "2048", 0);
        av_dict_set(&muxOpts, "muxrate", "10080000", 0);
    }
    // Options the muxer did not use remain in muxOpts and are dropped.
    rc = avformat_write_header(out.get(), &muxOpts);
    av_dict_free(&muxOpts);
    if (rc < 0)
        return "cannot write header: " + averr(rc);
    // The cover goes out once, directly, ahead of any interleaved packet.
    if (cover && (rc = av_write_frame(out.get(), cover.get())) < 0)
        return "cannot write the cover picture: " + averr(rc);

    SwsContext* sws = nullptr;
    std::vector<uint8_t> rgb;
    if (recipe.video) {
        sws = sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_RGB24, recipe.width, recipe.height,
                             video.codec->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr,
                             nullptr, nullptr);
        rgb.resize(size_t(recipe.width) * recipe.height * 3);
    }
    // Without video, the video track counts as done, so the loop picks only sound tracks.
    video.done = !recipe.video;
    // Each step writes the track that is furthest behind.
    auto position = [&](const Track& t) { return &t == &video ? framePts(recipe, t.next) : t.delay + t.next; };
    for (;;) {
        // Picks the unfinished track with the earliest next time, and a tie keeps the earlier
        // choice, so video comes first. For example, video at pts 2 in 1/25 is 0.08 s, and sound
        // at sample 3072 at 48 kHz is 0.064 s, so sound is written next.
        Track* next = video.done ? nullptr : &video;
        for (Track& t : audio)
            if (!t.done &&
                (!next || av_compare_ts(position(t), t.codec->time_base, position(*next), next->codec->time_base) < 0))
                next = &t;
        // Stops once all tracks are done. A stopped clip also stops when the chosen track reaches
        // stoppedAfterSeconds, leaving the encoders unflushed.
        if (!next || (stopped && av_compare_ts(position(*next), next->codec->time_base,
                                               std::llround(recipe.stoppedAfterSeconds * 1000), {1, 1000}) >= 0))
            break;
        rc = next == &video ? writeVideoFrame(video, recipe, out.get(), sws, rgb)
                            : writeAudioFrame(*next, out.get(), recipe);
        if (rc < 0)
            break;
    }
    sws_freeContext(sws);
    if (rc < 0)
        return "encoding failed: " + averr(rc);
    // A stopped clip only closes the file, so the file ends with whatever was written, with no
    // trailer.
    if (stopped) {
        avio_closep(&out->pb);
        return {};
    }
    rc = av_write_trailer(out.get());
    if (rc < 0)
        return "cannot write trailer: " + averr(rc);
    // Closes the file before the on-disk patches below reopen it.
    out.reset();
    // Byte timing uses the packet bytes written for the first sound track.
    if (recipe.soundTimedByBytes && !audio.empty())
        return timeSoundByBytes(path, audio.front().bytes,
                                recipe.soundSeconds > 0 ? recipe.soundSeconds : recipe.seconds,
                                recipe.statedSoundByteRate);
    return recipe.container == Container::WmvNoIndex ? stripAsfIndex(path) : std::string();
}

} // namespace

// A DVD-shaped recipe: 720 wide, either PAL with 576 lines at 25 fps or NTSC with 480 lines at
// 30000/1001, with 48 kHz stereo in a program stream. Every other field keeps its default.
ClipRecipe ClipRecipe::dvd(bool pal, double seconds)
{
    ClipRecipe recipe;
    recipe.container = Container::MpegPs;
    recipe.width = 720;
    recipe.height = pal ? 576 : 480;
    recipe.fpsNum = pal ? 25 : 30000;
    recipe.fpsDen = pal ? 1 : 1001;
    recipe.seconds = seconds;
    recipe.sampleRate = 48000;
    recipe.channels = 2;
    return recipe;
}

// Seconds from the clip's start, with the still and any variable rate included, but without
// output_ts_offset.
double frameTime(const ClipRecipe& recipe, int64_t index)
{
    return double(framePts(recipe, index)) * av_q2d(videoTimeBase(recipe));
}

// Counts the frames over the picture seconds, still excluded; for example, 10 s at 30000/1001
// rounds 299.7 to 300. With a slow stretch, the count adds fast frames before the stretch, slow
// frames within it, and fast frames after slowUntilSeconds.
int64_t frameCount(const ClipRecipe& recipe)
{
    if (!variableRate(recipe))
        return std::llround(pictureSeconds(recipe) * recipe.fpsNum / recipe.fpsDen);
    const int64_t fastAgain = recipe.slowUntilSeconds > 0
                                  ? std::llround((pictureSeconds(recipe) - recipe.slowUntilSeconds) * recipe.fpsNum)
                                  : 0;
    return fastFrames(recipe) + slowFrames(recipe) + fastAgain;
}

std::string makeClip(const std::string& path, const ClipRecipe& recipe)
{
    // Sets FFmpeg's log level for the whole process, not only for this clip.
    av_log_set_level(AV_LOG_ERROR);
    if (recipe.width <= 0 || recipe.height <= 0 || recipe.fpsNum <= 0 || recipe.fpsDen <= 0 || recipe.seconds <= 0 ||
        recipe.sampleRate <= 0 || recipe.channels <= 0 || recipe.audioTracks < 1)
        return "invalid clip recipe";
    // On any error, it tries to remove whatever was partly written at path.
    std::string error = encodeClip(path, recipe);
    if (!error.empty())
        std::remove(path.c_str());
    return error;
}

// Draws four horizontal bands. The top band shows the frame's low eight bits in eight cells, most
// significant on the left; for example, frame 5 lights cells 5 and 7. The second band is a cyan
// bar that moves width/32 pixels each frame and wraps. The lower two bands are fixed colour
// halves.
Rgb patternPixel(int frame, int x, int y, int width, int height)
{
    const int quarter = y * 4 / height;
    const bool left = x * 2 < width;
    switch (quarter) {
    case 0: {
        const int cell = x * 8 / width;
        const bool bit = ((frame & 0xFF) >> (7 - cell)) & 1;
        return bit ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    }
    case 1: {
        const int step = std::max(1, width / 32);
        const int barWidth = std::max(1, width / 8);
        // The 64-bit product keeps large frame numbers from overflowing before the wrap.
        const int start = int((int64_t(frame) * step) % width);
        const int offset = (x - start + width) % width;
        return offset < barWidth ? Rgb{0, 255, 255} : Rgb{128, 128, 128};
    }
    case 2: return left ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
    default: return left ? Rgb{0, 0, 255} : Rgb{255, 255, 0};
    }
}

std::vector<uint8_t> turnBack(const uint8_t* rgb, int width, int height, int rotation, int& storedWidth,
                              int& storedHeight)
{
    // Builds the stored picture that shows the given one after turning it by rotation clockwise.
    // For 90 or 270, width and height swap; for example, 640x360 is stored as 360x640. Any other
    // rotation copies the picture unchanged.
    const bool across = rotation == 90 || rotation == 270;
    storedWidth = across ? height : width;
    storedHeight = across ? width : height;
    std::vector<uint8_t> stored(size_t(width) * height * 3);
    for (int y = 0; y < storedHeight; ++y)
        for (int x = 0; x < storedWidth; ++x) {
            // where the stored pixel (x, y) shows
            int sx = x, sy = y;
            switch (rotation) {
            case 90:
                sx = storedHeight - 1 - y;
                sy = x;
                break;
            case 180:
                sx = storedWidth - 1 - x;
                sy = storedHeight - 1 - y;
                break;
            case 270:
                sx = y;
                sy = storedWidth - 1 - x;
                break;
            default: break;
            }
            std::memcpy(&stored[(size_t(y) * storedWidth + x) * 3], rgb + (size_t(sy) * width + sx) * 3, 3);
        }
    return stored;
}

Rgb pixelAt(const uint8_t* rgb, int stride, int x, int y)
{
    // stride is bytes per row, which may exceed width*3 for decoded frames.
    const uint8_t* p = rgb + size_t(y) * stride + size_t(x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

int frameNumberOf(const uint8_t* rgb, int width, int height, int stride)
{
    // Samples the centre of each cell at height/8, inside the top band, and counts a cell as lit
    // when its summed channels exceed 3*128. For example, at width 320, cell 0 is read at x 20 and
    // cell 7 at x 300.
    int number = 0;
    for (int cell = 0; cell < 8; ++cell) {
        const Rgb p = pixelAt(rgb, stride, (2 * cell + 1) * width / 16, height / 8);
        number = (number << 1) | ((p.r + p.g + p.b) > 3 * 128 ? 1 : 0);
    }
    return number;
}

bool near(Rgb a, Rgb b, int tolerance)
{
    // Each of the three channels must lie within tolerance, inclusive.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace testmedia
