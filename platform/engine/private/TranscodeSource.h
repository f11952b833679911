#pragma once
// The source of a conversion: its demuxer and the decoders of the streams converted
// (private to the engine).
#include "platform/engine/private/ContainerExtent.h"
#include "platform/engine/private/TranscodeByteSourceIo.h"
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace kzm::transcode {

class Source {
public:
    Source() = default;
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Opens the file (the main title of a DVD-Video folder for a ".ifo" or ".vob" path) and
    // the decoders of its first video stream and of its `audioIndex`-th
    // audio stream: kConvertSourceUnreadable, kConvertNoStream, kConvertVideoDecoder,
    // kConvertAudioDecoder.
    ConverterError open(const std::string& path, int audioIndex, bool oneThread);

    AVStream* videoStream() const { return video_; }
    AVStream* audioStream() const { return audio_; }
    AVCodecContext* videoDecoder() const { return videoDecoder_.get(); }
    AVCodecContext* audioDecoder() const { return audioDecoder_.get(); }
    // Length of the stream (of the file when the stream does not tell) in milliseconds;
    // 0 when the file does not tell either.
    double durationMs(const AVStream* stream) const;
    // Where the stream's clock starts, in seconds: its own start time, else the file's;
    // NaN when neither is known.
    double startSeconds(const AVStream* stream) const;
    // The video's frame rate (25 when the file does not tell).
    AVRational frameRate() const;
    // Degrees the video's picture is turned clockwise to show it upright.
    int rotation() const;

    // Places reading at or before `ms` of the file's clock; reading from the start when the
    // file cannot seek there.
    void seek(double ms);
    // The next packet: 1, 0 at the end, -1 when the source cannot be read on or its data ends
    // before the source does (cut short). A packet the end of the file cut through is left out.
    int read(AVPacket* packet);

    // Seconds of media a file may lack at its end and still convert, as one whole but for the
    // write that was going on when its writing stopped. That write is an MP4 sample or an AVI
    // chunk (a picture, or a fraction of a second of sound), or the fragment a recorder writing
    // fragmented MP4 had not closed yet: recorders close one at each key frame, which those made
    // for streaming place every two seconds. A file that lacks more was cut short.
    static constexpr double kLostWriteSeconds = 2.0;
    // The source's own index already tells, before anything is read, that its data ends
    // before `endSeconds` of the file's clock and lacks more than a lost write from there.
    bool cutShortBefore(double endSeconds) const;
    // The last read came to the end of a file cut off while it was written, no more than a lost
    // write short: its pictures and sound end there, not where the file said they would.
    bool endedAtCut() const { return endedAtCut_; }

private:
    // Media a file promises but does not hold: from where (seconds of the file's clock) and
    // how much (seconds).
    struct Shortfall {
        double from = 0;
        double lost = 0;
        bool any = false;
    };
    Shortfall indexShortfall(std::int64_t size) const;
    Shortfall extentShortfall(std::int64_t size) const;
    bool endedEarly();
    int nextPacket(AVPacket* packet);
    bool cutByTheEnd(const AVPacket* packet) const;
    bool landedAfter(std::int64_t target);
    void rewind();

    ConverterError openDemuxer(const std::string& path);
    ConverterError openFile(const std::string& path);

    std::unique_ptr<ByteSourceIo> dvd_; // outlives the demuxer reading it
    AVIOContext* file_ = nullptr;       // the source file, open for the demuxer and for its sizes
    AVFormatContext* context_ = nullptr;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    CodecPtr videoDecoder_;
    CodecPtr audioDecoder_;
    std::int64_t sizeAtOpen_ = -1;
    ContainerExtent extent_;    // the bytes the file says it holds
    double heldEndSeconds_ = 0; // where the packets read so far end, on the file's clock
    bool endedAtCut_ = false;
    double dvdDurationMs_ = 0;      // a DVD title's playback time
    std::deque<PacketPtr> pending_; // read while checking a seek, not yet handed out
};

} // namespace kzm::transcode
