/*
 * TKZMSoundPlayer owns a SoundStream and turns its callbacks into the component's On... events. It
 * computes the stream's gain from volume and mute, and stores a few named parameters for
 * read-back. The player classes hand it samples either as an array that starts with a wave header
 * or as an audio data object.
 */
#include "platform/engine/AudioPlayers.h"

#include "platform/engine/private/SoundStream.h"

#include <bit>
#include <cmath>

namespace {

// Only these names are stored for GetAdditionalParam; SetAdditionalParam rejects all others.
bool isKeptParam(const std::string& name)
{
    return name == "VolumeVersion" || name == "CalibratePosition" || name == "RoomWidthHeight" ||
           name == "SetCalibrateEnabled" || name == "Mute";
}

} // namespace

TKZMSoundPlayer::TKZMSoundPlayer(TComponent* owner, std::int32_t maxVolume, std::int32_t initialVolume)
    : TComponent(owner), maxVolume_(maxVolume), volume_(initialVolume)
{
    kzm::SoundStream::Events events;
    // Each callback checks its handler when it fires, so handlers can be set after construction.
    events.requestMore = [this] {
        if (OnRequestOnLoadArray)
            OnRequestOnLoadArray(this);
    };
    events.endArray = [this] {
        if (OnEndArrayPlay)
            OnEndArrayPlay(this);
    };
    events.endPlay = [this] {
        if (OnEndPlay)
            OnEndPlay(this);
    };
    events.timer = [this] {
        if (OnTimer)
            OnTimer(this, stream_->playedFrames(), stream_->currentArray(4096));
    };
    stream_ = std::make_unique<kzm::SoundStream>(std::move(events));
}

TKZMSoundPlayer::~TKZMSoundPlayer()
{
    Destroying();
    // The stream is destroyed in the body, so before the other members and the base class that its
    // callbacks reach through `this`.
    stream_.reset();
}

HRESULT TKZMSoundPlayer::Start(std::int32_t sampleRate, std::int32_t channels, std::int32_t bits,
                               std::int32_t channelMask)
{
    KZMPcmFormat format{sampleRate, channels, bits, std::uint32_t(channelMask)};
    // A mask of 0 or below, or one whose bit count differs from `channels`, is replaced by the
    // default mask. Mask 3 with 2 channels is kept; mask 4 with 2 channels is replaced.
    if (channelMask <= 0 || std::popcount(std::uint32_t(channelMask)) != channels)
        format.channelMask = KZMDefaultChannelMask(channels);
    const HRESULT hr = stream_->start(format);
    // The gain is applied after start, even when start fails.
    applyGain();
    return hr;
}

HRESULT TKZMSoundPlayer::Stop()
{
    stream_->stop();
    return S_OK;
}

KZMSampleArray TKZMSoundPlayer::GetCurrentArray(std::int32_t bytes) { return stream_->currentArray(bytes); }

HRESULT TKZMSoundPlayer::set_Volume(std::int32_t volume)
{
    if (volume < 0 || volume > maxVolume_)
        return E_INVALIDARG;
    volume_ = volume;
    applyGain();
    return S_OK;
}

HRESULT TKZMSoundPlayer::SetAdditionalParam(const std::string& name, const KZMVariant& value)
{
    // Pause and Continue act at once and are not stored.
    if (name == "Pause") {
        stream_->pause();
        return S_OK;
    }
    if (name == "Continue") {
        stream_->resume();
        return S_OK;
    }
    if (!isKeptParam(name))
        return E_INVALIDARG;
    stored_[name] = value;
    // Mute is stored like the others and also drives the gain.
    if (name == "Mute") {
        mute_ = value.toBool();
        applyGain();
    }
    return S_OK;
}

KZMVariant TKZMSoundPlayer::GetAdditionalParam(const std::string& name) const
{
    const auto found = stored_.find(name);
    return found == stored_.end() ? KZMVariant() : found->second;
}

void TKZMSoundPlayer::SetTimerInterval(unsigned ms)
{
    timerInterval_ = ms;
    stream_->setTimerInterval(ms);
}

HRESULT TKZMSoundPlayer::queue(const KZMSampleArray& samples) { return stream_->queue(samples); }
double TKZMSoundPlayer::playedMs() const { return stream_->playedMs(); }
bool TKZMSoundPlayer::started() const { return stream_->started(); }
void TKZMSoundPlayer::setTimerEnabled(bool enabled) { stream_->setTimerEnabled(enabled); }

// The gain is volume over maximum, so 50 of 100 gives 0.5; mute gives 0.
void TKZMSoundPlayer::applyGain() { stream_->setGain(mute_ ? 0.0 : double(volume_) / maxVolume_); }

KZMVariant TAudioDXPlayer3::get_CurrentTime() const { return KZMVariant::fromI8(std::llround(playedMs())); }

HRESULT TAudioDxPlayer4::SendAudioArray(const KZMSampleArray& headerAndSamples)
{
    KZMSampleArray samples;
    // The header is read off the front of the array; a missing or invalid header is rejected.
    if (!KZMReadWaveHeader(headerAndSamples.bytes.data(), headerAndSamples.bytes.size(), samples.format))
        return E_INVALIDARG;
    // Everything after the 18-byte header is sample data.
    samples.bytes.assign(headerAndSamples.bytes.begin() + std::ptrdiff_t(kzmWaveHeaderSize),
                         headerAndSamples.bytes.end());
    return queue(samples);
}

HRESULT TAudioDxPlayer4::SendAudioArray2(IUnknown* audioData)
{
    KZMSampleArray samples;
    if (!audioData)
        return E_POINTER;
    if (!KZMReadAudioData(audioData, samples))
        return E_INVALIDARG;
    return queue(samples);
}

void TAudioDxPlayer4::SetTimerEnabled(bool enabled)
{
    // Remembered here before it is forwarded to the stream.
    timerEnabled_ = enabled;
    setTimerEnabled(enabled);
}
