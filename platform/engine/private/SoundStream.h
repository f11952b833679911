#pragma once
// The one sound output behind both player facades (private to the engine). Everything
// runs on the user-interface thread: a 10 ms pump moves queued sound into the device,
// and the output's events reach the facade as posted messages, so a handler may stop
// or restart the output; events of an output that was stopped since are dropped.
#include "platform/engine/AudioData.h"
#include "platform/engine/Com.h"
#include "platform/engine/SoundDevice.h"
#include "platform/engine/private/PcmConvert.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TTimer;
struct HWND__;

namespace kzm {

class SoundStream {
public:
    struct Events {
        std::function<void()> requestMore; // less than a second of sound left unplayed
        std::function<void()> endArray;    // one queued array has been played
        std::function<void()> endPlay;     // everything queued has been played
        std::function<void()> timer;       // every timer interval while playing
    };

    explicit SoundStream(Events events);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Opens the device for the format (rates 1000 .. 768000 Hz, 1 .. 8 channels, 8, 16,
    // 24 or 32 bits; E_INVALIDARG otherwise, E_FAIL when no device opens). A running
    // output is stopped first.
    HRESULT start(const KZMPcmFormat& format);
    void stop();
    bool started() const { return device_ != nullptr; }
    const KZMPcmFormat& format() const { return format_; }

    // Copies the samples into the queue, converted to the device's format. Samples without
    // a format are taken as the started format. E_FAIL when not started, E_INVALIDARG for
    // an empty array or one above 64 MiB.
    HRESULT queue(const KZMSampleArray& samples);

    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Volume and mute together: 0 (silence) .. 1 (as given).
    void setGain(double gain) { gain_ = gain; }

    // Milliseconds and frames (of the started format) the device has played since start.
    double playedMs();
    std::int64_t playedFrames();
    // Up to `bytes` bytes (whole frames) of what is playing now, in the device's format;
    // empty while stopped or when nothing has played yet.
    KZMSampleArray currentArray(std::int32_t bytes);

    void setTimerInterval(unsigned ms);
    void setTimerEnabled(bool enabled);

private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        std::size_t offset = 0;
    };
    void pump();
    void feed();
    void post(unsigned kind);
    void deliver(unsigned kind, std::uintptr_t generation);
    void updateTimers();

    Events events_;
    std::unique_ptr<IKZMSoundDevice> device_;
    KZMPcmFormat format_;       // as started
    KZMPcmFormat deviceFormat_; // as the device plays
    PcmConverter converter_;
    std::deque<Block> pending_;          // not yet wholly in the device
    std::deque<std::int64_t> arrayEnds_; // device frames at which written arrays end
    std::int64_t written_ = 0;           // device frames written since start
    std::deque<std::uint8_t> history_;   // the last bytes written, for currentArray
    std::int64_t historyStart_ = 0;      // the device frame history_ begins with
    double gain_ = 1.0;
    bool paused_ = false;
    bool requested_ = false;
    bool endPosted_ = false;
    std::uintptr_t generation_ = 0;
    HWND__* window_ = nullptr;
    std::unique_ptr<TTimer> pumpTimer_;
    std::unique_ptr<TTimer> eventTimer_;
    unsigned timerInterval_ = 50;
    bool timerEnabled_ = true;
};

} // namespace kzm
