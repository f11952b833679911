#pragma once
// Owning pointers for the FFmpeg objects of a conversion (private to the engine).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/cpu.h>
#include <libswresample/swresample.h>
}

#include "platform/engine/private/TranscodeRequest.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace kzm::transcode {

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct GraphFree {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;

// How much of a file's media its streams are studied over before it is read, in microseconds:
// enough for seven pictures of a slideshow of one picture every three seconds. The libraries
// place an H.264 stream's start only once they have decoded seven of its pictures; until then
// they give it the file's start, which puts every picture of a slow slideshow whose sound
// starts a little earlier one output picture late. The bytes read stay bounded by the
// libraries' probe size.
constexpr const char* kStudiedMicroseconds = "21000000";

// Opens a local media file as a file and nothing else: the name is never read as another
// protocol, and a file cannot make the demuxer fetch what it names (a playlist pointing at
// a web address, say). Custom byte sources pass an empty path. Frees *context on failure.
inline int openLocalInput(AVFormatContext** context, const std::string& path, const AVInputFormat* forced)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "analyzeduration", kStudiedMicroseconds, 0);
    if (!path.empty())
        av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int result = avformat_open_input(context, path.empty() ? "" : ("file:" + path).c_str(), forced, &options);
    av_dict_free(&options);
    return result;
}

inline FramePtr newFrame() { return FramePtr(av_frame_alloc()); }

// The encoder an output format names and a fresh context for it: audio and video alike.
inline ConverterError newEncoder(const std::string& name, const AVCodec*& codec, CodecPtr& context)
{
    codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec)
        return kConvertBadOutputFormat;
    context.reset(avcodec_alloc_context3(codec));
    return context ? kConvertOk : kConvertInternal;
}
inline PacketPtr newPacket() { return PacketPtr(av_packet_alloc()); }

// Pictures above 720p: the codecs' memory grows with their threads and look-ahead.
constexpr std::int64_t kLargePicture = 1280 * 720;

// A codec's picture size in pixels, without overflow.
inline std::int64_t pixelsOf(const AVCodecContext* c) { return std::int64_t(c->width) * c->height; }

// True for an encoder without threads of its own (Sorenson H.263, MP3, AAC, ...).
inline bool worksOnOneThread(const AVCodec* codec)
{
    return !(codec->capabilities &
             (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS));
}

// The processors this process may run on (those of its affinity mask), as the codecs count
// them when they choose their threads.
inline int usableProcessors() { return std::max(1, av_cpu_count()); }

// Threads for a codec: 1 in one-thread mode, else as many as the machine offers.
inline void setThreads(AVCodecContext* c, bool oneThread)
{
    c->thread_count = oneThread ? 1 : 0;
    if (!oneThread)
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
}

} // namespace kzm::transcode
