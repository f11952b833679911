#pragma once
// The source of a conversion: its demuxer and the decoders of the streams converted
// (private to the engine).
#include "platform/engine/TranscodeFFmpeg.h"
#include "platform/engine/TranscodeRequest.h"

#include <cstdint>
#include <deque>
#include <string>

namespace kzm::transcode {

class Source {
public:
    Source() = default;
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Opens the file and the decoders of its first video stream and of its `audioIndex`-th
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
    // The video's frame rate (25 when the file does not tell).
    AVRational frameRate() const;

    // Places reading at or before `ms` of the file's clock; reading from the start when the
    // file cannot seek there.
    void seek(double ms);
    // The next packet: 1, 0 at the end, or kConvertReadFailed.
    int read(AVPacket* packet);

private:
    bool landedAfter(std::int64_t target);
    void rewind();

    AVFormatContext* context_ = nullptr;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    CodecPtr videoDecoder_;
    CodecPtr audioDecoder_;
    std::string path_;
    std::int64_t sizeAtOpen_ = -1;
    std::deque<PacketPtr> pending_; // read while checking a seek, not yet handed out
};

} // namespace kzm::transcode
