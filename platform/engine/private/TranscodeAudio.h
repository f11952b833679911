#pragma once
// The audio path of a conversion: the cut at the range's edges, resampling and channel
// conversion, and the encoder fed in its own frame size, on a thread of its own for one
// that works on one thread (private to the engine).
#include "platform/engine/private/SoundClock.h"
#include "platform/engine/private/TranscodeEncodeThread.h"
#include "platform/engine/private/TranscodeFFmpeg.h"
#include "platform/engine/private/TranscodeOutput.h"
#include "platform/engine/private/TranscodeRequest.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kzm::transcode {

class AudioPath {
public:
    struct Setup {
        const TranscodeAudio* format;
        const AVStream* source;
        const AVCodecContext* decoder;
        bool oneThread;
    };

    AudioPath() = default;
    ~AudioPath();
    AudioPath(const AudioPath&) = delete;
    AudioPath& operator=(const AudioPath&) = delete;

    // Opens the encoder (kConvertAudioEncoder when it refuses) and adds its stream to `out`.
    ConverterError openEncoder(const Setup& setup, Output& out);
    // `rangeSeconds`: the length of the range; negative when unknown.
    void setRange(double rangeSeconds);

    // A decoded frame starting at `seconds` relative to the range start (NaN: right after
    // the previous one). It follows on from the sound before it, unless its time tells of sound
    // missing before it (filled with silence) or doubled (left out): see SoundClock. A frame may
    // be held back until the next one tells which.
    ConverterError push(const AVFrame* frame, double seconds);
    // The source has no more sound: the frame held back follows on.
    ConverterError placeHeld();
    bool ended() const { return ended_; }
    // Where the sound pushed so far ends, in seconds after the range's start.
    double fedSeconds() const { return inRate_ > 0 ? double(inputFed_) / inRate_ : 0.0; }
    // Encodes sound only up to `seconds` of the output (the picture's progress), so that a
    // stop can end both together; what lies beyond waits, up to a few seconds of it.
    ConverterError encodeUpTo(double seconds);
    // Ends the sound at `seconds` of the output: what lies beyond is dropped.
    void endAt(double seconds);
    // Resamples and encodes what is left (up to the end set) and flushes the encoder.
    ConverterError finish();
    // Stops encoding at once, dropping what waits (after a failure elsewhere).
    void abandon();

    const AVStream* stream() const { return stream_; }

private:
    ConverterError feed(const AVFrame* frame, const SoundClock::Placement& placement);
    ConverterError resample(const std::uint8_t* const* data, int count);
    ConverterError pushSilence(std::int64_t count, const AVFrame* like);
    ConverterError ensureResampler(const AVFrame* frame);
    ConverterError encodeFrames(bool last);
    ConverterError encode(AVFrame* frame);

    Output* out_ = nullptr;
    CodecPtr encoder_;
    AVStream* stream_ = nullptr;
    SwrPtr resampler_;
    std::optional<SoundClock> clock_;
    FramePtr held_; // the frame the clock holds back
    int inRate_ = 0;
    int inFormat_ = -1;
    AVChannelLayout inLayout_{};
    FifoPtr fifo_;
    FramePtr frame_;
    PacketPtr packet_;
    // None in one-thread mode; declared after the encoder and packet it uses, so that it
    // stops before they go.
    std::unique_ptr<EncodeThread> encodeThread_;
    int frameSize_ = 1024;
    bool shortLastFrame_ = false;
    double rangeSeconds_ = -1;
    std::int64_t inputFed_ = 0;     // input samples fed, at the input rate
    std::int64_t outputQueued_ = 0; // output samples put into the queue
    std::int64_t outputLimit_ = -1; // output samples of the whole range; -1: unknown
    std::int64_t encodeLimit_ = -1; // output samples to encode for now; -1: all
    std::int64_t encodedSamples_ = 0;
    bool startedFeeding_ = false;
    bool ended_ = false;
};

} // namespace kzm::transcode
