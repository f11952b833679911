/*
 * Reads media files back with FFmpeg's libraries to check what the engine wrote, and damages files
 * in controlled ways for bad-input tests. Probing and decoding share a path: openInput opens the
 * file and analyses its streams, openDecoder opens the chosen stream's decoder with that stream's
 * time base, and decodeStream pulls that stream's packets through it. Each decoded frame goes to a
 * callback that converts it with swscale or swresample. Times are reported relative to the
 * stream's start, as given by streamStart. The damaging helpers rewrite bytes in place through
 * fstream, except spoilAudio, which remuxes into a new file.
 */
#include "tests/support/media/MediaProbe.h"

#include "tests/support/media/FFmpegPtr.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace testmedia {

namespace {

// Deleter for InputPtr, so an input closes on every return path, including a failed stream
// analysis in openInput.
struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;

// Returns null when the file cannot be opened or its streams cannot be analysed. Otherwise the
// context already carries stream parameters and durations.
InputPtr openInput(const std::string& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    InputPtr in(raw);
    if (avformat_find_stream_info(in.get(), nullptr) < 0)
        return nullptr;
    return in;
}

// Null when no decoder exists for the codec or it fails to open. The stream's time base is given
// to the decoder so best_effort_timestamp comes out in that stream's ticks.
CodecPtr openDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr c(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(c.get(), stream->codecpar);
    c->pkt_timebase = stream->time_base;
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        return nullptr;
    return c;
}

double streamStart(const AVStream* s)
{
    // A stream without a stated start time is taken to start at 0. For example, a start_time of
    // 90000 in a 1/90000 time base gives 1.0 second.
    return s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time * av_q2d(s->time_base);
}

// Feeds every packet of one stream to its decoder and hands each decoded frame to `onFrame`,
// which returns false to stop.
template <typename OnFrame>
// Decodes stream `index` alone, as the ffmpeg tool does the one stream it is given: the others
// are not read (an MP4 file's demuxer would stop at a sample of theirs that the file lacks).
void decodeStream(AVFormatContext* in, int index, AVCodecContext* dec, OnFrame onFrame)
{
    // The discard flags stay set on the caller's context after return. Each caller here opens its
    // own input, so this causes no harm.
    for (unsigned s = 0; s < in->nb_streams; ++s)
        if (int(s) != index)
            in->streams[s]->discard = AVDISCARD_ALL;
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // Receives frames until the decoder wants more input or is drained. It returns false as soon
    // as the callback asks to stop, and each frame is unreferenced before the next receive reuses
    // it.
    auto drain = [&]() {
        while (avcodec_receive_frame(dec, frame.get()) >= 0) {
            const bool more = onFrame(frame.get());
            av_frame_unref(frame.get());
            if (!more)
                return false;
        }
        return true;
    };
    while (av_read_frame(in, pkt.get()) >= 0) {
        if (pkt->stream_index == index) {
            avcodec_send_packet(dec, pkt.get());
            if (!drain()) {
                av_packet_unref(pkt.get());
                // An early stop skips the final flush below, so frames still buffered in the
                // decoder are dropped.
                return;
            }
        }
        av_packet_unref(pkt.get());
    }
    // The null packet flushes the decoder, so frames it still holds (e.g. delayed B-frames) reach
    // the callback.
    avcodec_send_packet(dec, nullptr);
    drain();
}

} // namespace

MediaInfo probeMedia(const std::string& path)
{
    MediaInfo info;
    InputPtr in = openInput(path);
    if (!in)
        return info;
    info.opened = true;
    info.formatName = in->iformat->name;
    if (in->duration != AV_NOPTS_VALUE)
        info.duration = double(in->duration) / AV_TIME_BASE;
    const int videoIndex = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Counts every audio stream, while the audio fields below describe only the best one.
    for (unsigned i = 0; i < in->nb_streams; ++i)
        if (in->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            ++info.audioStreams;
    if (videoIndex >= 0) {
        const AVStream* s = in->streams[videoIndex];
        info.hasVideo = true;
        info.videoCodec = avcodec_get_name(s->codecpar->codec_id);
        info.width = s->codecpar->width;
        info.height = s->codecpar->height;
        // Falls back to r_frame_rate when the average rate is unknown, and reports 0 when the rate
        // has no denominator.
        const AVRational rate = s->avg_frame_rate.num ? s->avg_frame_rate : s->r_frame_rate;
        info.fps = rate.den ? av_q2d(rate) : 0;
        // av_display_rotation_get reports counterclockwise degrees, which are turned into
        // clockwise ones. A reading of -90 gives (360 + 90) % 360 = 90, and 90 gives 270.
        if (const auto* matrix =
                reinterpret_cast<const int32_t*>(av_stream_get_side_data(s, AV_PKT_DATA_DISPLAYMATRIX, nullptr)))
            info.rotation = (360 - int(std::lround(av_display_rotation_get(matrix)))) % 360;
    }
    if (audioIndex >= 0) {
        const AVStream* s = in->streams[audioIndex];
        info.hasAudio = true;
        info.audioCodec = avcodec_get_name(s->codecpar->codec_id);
        info.sampleRate = s->codecpar->sample_rate;
        info.channels = s->codecpar->ch_layout.nb_channels;
    }
    // Reads the whole file to count video packets, so the packet count is only gathered when a
    // video stream exists.
    if (videoIndex >= 0) {
        PacketPtr pkt(av_packet_alloc());
        while (av_read_frame(in.get(), pkt.get()) >= 0) {
            if (pkt->stream_index == videoIndex)
                ++info.videoPackets;
            av_packet_unref(pkt.get());
        }
    }
    return info;
}

std::vector<DecodedFrame> decodeVideo(const std::string& path, int maxFrames)
{
    std::vector<DecodedFrame> frames;
    InputPtr in = openInput(path);
    if (!in)
        return frames;
    const int index = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return frames;
    const AVStream* stream = in->streams[index];
    CodecPtr dec = openDecoder(stream);
    if (!dec)
        return frames;
    const double start = streamStart(stream);
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // The length of one frame in seconds, e.g. 1001/30000 ≈ 0.0334 at 29.97 fps. It is 0 when no
    // rate is known.
    const double frameSeconds = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 0;
    SwsContext* sws = nullptr;
    decodeStream(in.get(), index, dec.get(), [&](AVFrame* f) {
        DecodedFrame out;
        out.width = f->width;
        out.height = f->height;
        const int64_t pts = f->best_effort_timestamp;
        // A first frame without a timestamp keeps time 0.
        if (pts != AV_NOPTS_VALUE)
            out.time = pts * av_q2d(stream->time_base) - start;
        else if (!frames.empty())
            out.time = frames.back().time + frameSeconds; // program streams stamp only some frames
        out.rgb.resize(size_t(f->width) * f->height * 3);
        // The cached context is reused while the size and pixel format stay the same, and rebuilt
        // when they change. Output is tightly packed RGB24.
        sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                   AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                   nullptr, nullptr);
        uint8_t* dst[1] = {out.rgb.data()};
        const int dstStride[1] = {f->width * 3};
        sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
        frames.push_back(std::move(out));
        // Returning false stops decoding once maxFrames frames are held. A negative maxFrames
        // keeps every frame.
        return maxFrames < 0 || int(frames.size()) < maxFrames;
    });
    sws_freeContext(sws);
    return frames;
}

std::vector<double> soundOnsets(const DecodedAudio& sound, double level)
{
    std::vector<double> onsets;
    if (sound.channels <= 0)
        return onsets;
    // Half a second of samples, e.g. 24000 at 48 kHz. still starts at that value, so a sound
    // already loud at the first sample counts as an onset at 0.
    const std::size_t quiet = std::size_t(sound.sampleRate / 2);
    std::size_t still = quiet;
    for (std::size_t i = 0; i < sound.samples.size() / std::size_t(sound.channels); ++i) {
        // Only the first channel of each interleaved frame is tested.
        if (std::fabs(sound.samples[i * std::size_t(sound.channels)]) <= level) {
            ++still;
            continue;
        }
        if (still >= quiet)
            onsets.push_back(double(i) / sound.sampleRate);
        still = 0;
    }
    return onsets;
}

double videoStreamStart(const std::string& path)
{
    InputPtr in = openInput(path);
    if (!in)
        return 0;
    const int index = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    return index < 0 ? 0 : streamStart(in->streams[index]);
}

DecodedAudio decodeAudio(const std::string& path)
{
    DecodedAudio audio;
    InputPtr in = openInput(path);
    if (!in)
        return audio;
    const int index = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return audio;
    const AVStream* stream = in->streams[index];
    CodecPtr dec = openDecoder(stream);
    if (!dec)
        return audio;
    const double start = streamStart(stream);
    SwrContext* swr = nullptr;
    bool first = true;
    decodeStream(in.get(), index, dec.get(), [&](AVFrame* f) {
        // The sample rate, channel layout and format of the first frame set up the converter for
        // the whole stream.
        if (first) {
            audio.sampleRate = f->sample_rate;
            audio.channels = f->ch_layout.nb_channels;
            const int64_t pts = f->best_effort_timestamp;
            audio.firstTime = pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(stream->time_base) - start;
            audio.streamStart = start;
            // Converts to interleaved float with the same layout and rate, so one input sample
            // yields one output sample per channel.
            swr_alloc_set_opts2(&swr, &f->ch_layout, AV_SAMPLE_FMT_FLT, f->sample_rate, &f->ch_layout,
                                AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
            swr_init(swr);
            first = false;
        }
        const size_t at = audio.samples.size();
        audio.samples.resize(at + size_t(f->nb_samples) * audio.channels);
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(audio.samples.data() + at)};
        const int got =
            swr_convert(swr, dst, f->nb_samples, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        // Space was reserved for every input sample, then trimmed to what swr_convert returned. A
        // negative result counts as zero.
        audio.samples.resize(at + size_t(std::max(got, 0)) * audio.channels);
        return true;
    });
    swr_free(&swr);
    return audio;
}

bool corruptBytes(const std::string& path, double fraction, int count, unsigned seed)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0)
        return false;
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!f)
        return false;
    // The start is clamped to the last byte. With a size of 1000, fraction 0.5 and count 16, bytes
    // 500 to 515 change. A fraction of 1.5 starts at byte 999 and changes only that byte.
    const auto at = std::min<uintmax_t>(uintmax_t(double(size) * fraction), size - 1);
    f.seekp(std::streamoff(at));
    std::mt19937 random(seed);
    // Writing stops at the end of the file, never extending it. Each byte is the low 8 bits of one
    // mt19937 draw, so the same seed gives the same bytes.
    for (uintmax_t i = 0; i < uintmax_t(count) && at + i < size; ++i)
        f.put(char(random() & 0xFF));
    return bool(f);
}

bool truncateFile(const std::string& path, double fraction)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    // The new size is rounded down. For example, 1000 bytes at 0.25 become 250.
    std::filesystem::resize_file(path, uintmax_t(double(size) * fraction), ec);
    return !ec;
}

std::vector<PacketSpan> videoPacketSpans(const std::string& path)
{
    std::vector<PacketSpan> spans;
    InputPtr in = openInput(path);
    if (!in)
        return spans;
    const int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    PacketPtr packet(av_packet_alloc());
    while (video >= 0 && av_read_frame(in.get(), packet.get()) >= 0) {
        if (packet->stream_index == video)
            spans.push_back({packet->pos, packet->size, packet->pts});
        av_packet_unref(packet.get());
    }
    // Packets are ordered by their byte offset in the file, not by the order the demuxer returned
    // them.
    std::sort(spans.begin(), spans.end(), [](const PacketSpan& a, const PacketSpan& b) { return a.pos < b.pos; });
    return spans;
}

bool setStatedLength(const std::string& path, double seconds)
{
    // The segment's Duration element: its ID, a length of eight, and a big-endian double of
    // milliseconds (the muxer's time scale), near the start of the file.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    std::string head(4096, '\0');
    f.read(head.data(), std::streamsize(head.size()));
    // Only the first 4096 bytes are searched. The eight bytes after the three-byte match are
    // replaced.
    const std::size_t at = head.find("\x44\x89\x88");
    if (at == std::string::npos)
        return false;
    std::uint64_t bits = 0;
    const double ms = seconds * 1000.0;
    std::memcpy(&bits, &ms, sizeof bits);
    // Reading a file shorter than 4096 bytes sets eof and fail, and clearing them lets seekp and
    // put work.
    f.clear();
    f.seekp(std::streamoff(at + 3));
    // Written most significant byte first. For example, 2.5 seconds become the bit pattern of
    // 2500.0.
    for (int shift = 56; shift >= 0; shift -= 8)
        f.put(char((bits >> shift) & 0xFF));
    return bool(f);
}

bool statesMoreBytes(const std::string& path, std::uint64_t bytes)
{
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    std::string head(4096, '\0');
    f.read(head.data(), std::streamsize(head.size()));
    const std::size_t at = head.find("\x18\x53\x80\x67\x01");
    // The check makes sure all seven size bytes after the five matched ones lie inside the buffer
    // that was read.
    if (at == std::string::npos || at + 12 > head.size())
        return false;
    std::uint64_t size = 0;
    // The seven bytes are read as a big-endian number, the extra bytes are added, and the sum is
    // written back in the same seven bytes.
    for (std::size_t i = at + 5; i < at + 12; ++i)
        size = size << 8 | std::uint8_t(head[i]);
    size += bytes;
    f.clear();
    f.seekp(std::streamoff(at + 5));
    for (int shift = 48; shift >= 0; shift -= 8)
        f.put(char((size >> shift) & 0xFF));
    return bool(f);
}

bool setFlvMetadata(const std::string& path, const std::string& name, double value)
{
    // In the onMetaData array: the name's length (two bytes) and text, the type of a number
    // (0), and a big-endian double.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    std::string head(4096, '\0');
    f.read(head.data(), std::streamsize(head.size()));
    // The key is the name's two-byte big-endian length, the name, and a zero type byte. For
    // example, "duration" is 0x00 0x08, "duration", 0x00. The double goes right after the key.
    const std::string key = std::string{char(name.size() >> 8), char(name.size() & 0xFF)} + name + '\0';
    const std::size_t at = head.find(key);
    if (at == std::string::npos)
        return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    f.clear();
    f.seekp(std::streamoff(at + key.size()));
    for (int shift = 56; shift >= 0; shift -= 8)
        f.put(char((bits >> shift) & 0xFF));
    return bool(f);
}

bool zeroFrom(const std::string& path, double fraction) { return zeroBetween(path, fraction, 1.0); }

bool zeroBetween(const std::string& path, double from, double to)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || from < 0 || to > 1 || to < from)
        return false;
    // Both bounds are rounded down. For example, a size of 1000 with from 0.25 and to 0.5 zeroes
    // bytes 250 to 499.
    const auto first = std::uintmax_t(double(size) * from);
    const auto end = std::uintmax_t(double(size) * to);
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(first));
    const std::string zeros(end - first, '\0');
    f.write(zeros.data(), std::streamsize(zeros.size()));
    return bool(f);
}

bool appendFile(const std::string& path, const std::string& other)
{
    std::ifstream in(other, std::ios::binary);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // Copies the whole other file through its stream buffer onto the end of path.
    out << in.rdbuf();
    return in && out;
}

bool spoilAudio(const std::string& path, const std::string& out, unsigned seed)
{
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return false;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> input(
        in, [](AVFormatContext* c) { avformat_close_input(&c); });
    AVFormatContext* made = nullptr;
    if (avformat_find_stream_info(in, nullptr) < 0 ||
        avformat_alloc_output_context2(&made, nullptr, nullptr, out.c_str()) < 0)
        return false;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> output(made, [](AVFormatContext* c) {
        if (c && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    });
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream* s = avformat_new_stream(made, nullptr);
        if (!s || avcodec_parameters_copy(s->codecpar, in->streams[i]->codecpar) < 0)
            return false;
        // A zero tag lets the output muxer choose its own codec tag for the container.
        s->codecpar->codec_tag = 0;
        // Only a hint to the muxer, which may change it in avformat_write_header, so each packet
        // is rescaled below.
        s->time_base = in->streams[i]->time_base;
    }
    if (avio_open(&made->pb, out.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(made, nullptr) < 0)
        return false;
    std::mt19937 random(seed);
    PacketPtr packet(av_packet_alloc());
    while (av_read_frame(in, packet.get()) >= 0) {
        const AVStream* from = in->streams[packet->stream_index];
        // The packet is made writable first, so the random bytes never go into a buffer the
        // demuxer still shares. If that fails, the packet is copied unchanged.
        if (from->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && av_packet_make_writable(packet.get()) >= 0)
            for (int b = 0; b < packet->size; ++b)
                packet->data[b] = static_cast<uint8_t>(random());
        av_packet_rescale_ts(packet.get(), from->time_base, made->streams[packet->stream_index]->time_base);
        if (av_interleaved_write_frame(made, packet.get()) < 0)
            return false;
    }
    // An early return leaves a partial output file behind, and output's deleter still closes it.
    return av_write_trailer(made) >= 0;
}

std::string damagedStillPicture()
{
    static const unsigned char bytes[] = {0xff, 0x0a, 0xff, 0x41, 0x4c, 0x4c, 0x0a, 0x02, 0x00, 0x08, 0x80,
                                          0x0a, 0x00, 0x40, 0x46, 0x00, 0x0a, 0x02, 0x32, 0x00, 0x00};
    // The length comes from sizeof, so any zero bytes in the table stay inside the string.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace testmedia
