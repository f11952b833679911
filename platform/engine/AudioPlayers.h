#pragma once
// The two sound players the audio components drive, over one sound output: blocks of
// PCM are queued (copied), converted to the format the device plays, and played; the
// player asks for more, tells each block played and the end, and every timer interval
// reports what plays. Events arrive on the user-interface thread as posted messages.
// Tests and machines without a sound device play on the null device (SoundDevice.h).
#include "platform/engine/AudioData.h"
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"
#include "platform/vcl/Component.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kzm {
class SoundStream;
}

// Sender, samples played since Start (of the started rate), what plays now.
using KZMSoundTimerEvent = std::function<void(TObject* Sender, std::int64_t samples, const KZMSampleArray& levels)>;

// What both players share: start and stop, the queue, the events, named parameters.
class TKZMSoundPlayer : public TComponent {
public:
    explicit TKZMSoundPlayer(TComponent* owner, std::int32_t maxVolume, std::int32_t initialVolume);
    ~TKZMSoundPlayer() override;

    // Opens the output for PCM of this rate, channel count, sample size and speaker mask
    // (0: the usual one of the count). E_INVALIDARG for a format outside 1000 .. 768000 Hz,
    // 1 .. 8 channels, 8, 16, 24 or 32 bits.
    HRESULT Start(std::int32_t sampleRate, std::int32_t channels, std::int32_t bits, std::int32_t channelMask);
    HRESULT Stop();
    // `bytes` bytes (whole frames) of what is playing now, with their format; empty when
    // nothing plays.
    KZMSampleArray GetCurrentArray(std::int32_t bytes);
    // 0 .. the player's maximum; E_INVALIDARG (volume kept) outside.
    HRESULT set_Volume(std::int32_t volume);
    std::int32_t get_Volume() const { return volume_; }
    // "Mute" (VT_BOOL), "Pause" and "Continue" (any value: halts and resumes the sound),
    // "VolumeVersion" (VT_I4), "CalibratePosition" and "RoomWidthHeight" (VT_CY),
    // "SetCalibrateEnabled" (VT_BOOL). The last four change nothing in the sound; their
    // values are kept and read back by GetAdditionalParam. Other names: E_INVALIDARG.
    HRESULT SetAdditionalParam(const std::string& name, const KZMVariant& value);
    KZMVariant GetAdditionalParam(const std::string& name) const;

    unsigned TimerInterval() const { return timerInterval_; }
    void SetTimerInterval(unsigned ms);

    TNotifyEvent OnRequestOnLoadArray;
    TNotifyEvent OnEndArrayPlay;
    TNotifyEvent OnEndPlay;
    KZMSoundTimerEvent OnTimer;

protected:
    HRESULT queue(const KZMSampleArray& samples);
    double playedMs() const;
    bool started() const;
    void setTimerEnabled(bool enabled);

private:
    void applyGain();
    std::unique_ptr<kzm::SoundStream> stream_;
    const std::int32_t maxVolume_;
    std::int32_t volume_;
    bool mute_ = false;
    unsigned timerInterval_ = 50;
    std::map<std::string, KZMVariant> stored_;
};

// Player 3: volume 0 .. 65535; arrays of samples in the started format (or carrying
// their own); the played time as a VT_I8 of milliseconds.
class TAudioDXPlayer3 : public TKZMSoundPlayer {
public:
    explicit TAudioDXPlayer3(TComponent* owner) : TKZMSoundPlayer(owner, 65535, 65535) {}
    HRESULT SendAudioArray(const KZMSampleArray& samples) { return queue(samples); }
    KZMVariant get_CurrentTime() const;
    // Kept for callers that set it: times are integer milliseconds whatever its value.
    std::int32_t VariantTypeRangeMode = 0;
};

// Player 4: volume 0 .. 100 (100 at creation); byte arrays of an 18-byte PCM header and
// the samples, or audio data objects; the played time in milliseconds.
class TAudioDxPlayer4 : public TKZMSoundPlayer {
public:
    explicit TAudioDxPlayer4(TComponent* owner) : TKZMSoundPlayer(owner, 100, 100) {}
    // E_INVALIDARG for an array without a valid header.
    HRESULT SendAudioArray(const KZMSampleArray& headerAndSamples);
    HRESULT SendAudioArray2(IUnknown* audioData);
    double get_CurrentTime() const { return playedMs(); }
    bool IsStarted() const { return started(); }
    bool TimerEnabled() const { return timerEnabled_; }
    void SetTimerEnabled(bool enabled);

private:
    bool timerEnabled_ = true;
};
