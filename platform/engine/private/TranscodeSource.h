#pragma once
// The source of a conversion: its demuxer and the decoders of the streams converted
// (private to the engine).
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
    // before the source does (cut short).
    int read(AVPacket* packet);

private:
    bool endedEarly() const;
    bool landedAfter(std::int64_t target);
    void rewind();

    ConverterError openDemuxer(const std::string& path);

    std::unique_ptr<ByteSourceIo> dvd_; // outlives the demuxer reading it
    AVFormatContext* context_ = nullptr;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    CodecPtr videoDecoder_;
    CodecPtr audioDecoder_;
    std::string path_;
    std::int64_t sizeAtOpen_ = -1;
    double dvdDurationMs_ = 0;      // a DVD title's playback time
    std::deque<PacketPtr> pending_; // read while checking a seek, not yet handed out
};

} // namespace kzm::transcode
