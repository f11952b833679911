/*
 * Puts AudioBlockReader behind IAudioFile3. OpenFile opens either a raw VOX reader, at the rate
 * SetFormatVOX stored, or a general reader. SeekFileToMs and ReadFile then drive that one reader.
 * get_AudioInfo copies its format and duration into a separate AudioInfo object, which later opens
 * do not change. Without an open file, seeking, reading and get_AudioInfo return KZM_E_NOTOPEN.
 */
#include "platform/engine/AudioFile3.h"

#include "platform/engine/private/AudioBlockReader.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kMaxReadBytes = 64 << 20;

class AudioInfo final : public kzm::Object<IAudioInfo> {
public:
    AudioInfo(const KZMPcmFormat& format, double durationMs) : format_(format), durationMs_(durationMs) {}
    HRESULT get_Duration(KZMVariant* ms) override
    {
        // Negative durations become 0, and the result is rounded to whole milliseconds in a VT_I8.
        return KZMCopyOut(ms, KZMVariant::fromI8(std::llround(std::max(0.0, durationMs_))));
    }
    HRESULT get_SampleRate(std::int32_t* value) override { return KZMCopyOut(value, format_.sampleRate); }
    HRESULT get_Channels(std::int32_t* value) override { return KZMCopyOut(value, format_.channels); }
    HRESULT get_SampleSize(std::int32_t* value) override { return KZMCopyOut(value, format_.bits); }
    HRESULT get_ChannelsMask(std::int32_t* value) override
    {
        // The top bit is masked off so that the mask fits a non-negative int32.
        return KZMCopyOut(value, static_cast<std::int32_t>(format_.channelMask & 0x7FFFFFFF));
    }
    HRESULT get_CompressRate(double* value) override { return KZMCopyOut(value, 1.0); }

private:
    const KZMPcmFormat format_;
    const double durationMs_;
};

class AudioFile3 final : public kzm::Object<IAudioFile3> {
public:
    HRESULT OpenFile(const std::string& path) override
    {
        CloseFile();
        // CloseFile runs first, so a failed open leaves no reader open. A voxRate_ of 0 selects
        // the general reader.
        return voxRate_ > 0 ? kzm::AudioBlockReader::openVox(path, voxRate_, reader_)
                            : kzm::AudioBlockReader::openFile(path, 0, reader_);
    }

    HRESULT CloseFile() override
    {
        reader_.reset();
        return S_OK;
    }

    HRESULT SeekFileToMs(const KZMVariant& time, std::int32_t, KZMVariant* reached) override
    {
        // Emptied first, so that it stays empty on every failure.
        if (reached)
            *reached = KZMVariant();
        if (!reader_)
            return KZM_E_NOTOPEN;
        // Clamps the time to 0 .. duration; a duration of 0 or below clamps every time to 0.
        const double ms = std::clamp(time.toDouble(), 0.0, std::max(0.0, reader_->durationMs()));
        reader_->seek(ms);
        if (reached)
            *reached = KZMVariant::fromI8(std::llround(ms));
        return S_OK;
    }

    HRESULT ReadFile(std::int32_t length, KZMSampleArray* samples) override
    {
        if (!samples)
            return E_POINTER;
        *samples = KZMSampleArray();
        if (!reader_)
            return KZM_E_NOTOPEN;
        if (length <= 0 || length > kMaxReadBytes)
            return E_INVALIDARG;
        const KZMPcmFormat& format = reader_->format();
        // The byte count becomes whole frames, with at least one: 1000 bytes of 16-bit stereo (4
        // bytes a frame) give 250 frames.
        const std::int64_t frames = std::max<std::int64_t>(1, length / format.frameBytes());
        double timeMs = 0.0;
        const HRESULT hr = reader_->read(frames, samples->bytes, timeMs);
        samples->format = format;
        // The format is attached even on failure, and success codes such as S_FALSE are reported
        // as S_OK.
        return FAILED(hr) ? hr : S_OK;
    }

    HRESULT get_AudioInfo(IUnknown** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (!reader_)
            return KZM_E_NOTOPEN;
        *info = KZMComPtr<IUnknown>::query(kzm::make<AudioInfo>(reader_->format(), reader_->durationMs())).detach();
        return S_OK;
    }

    HRESULT SetFormatVOX(std::int32_t sampleRate) override
    {
        // 0 turns VOX off; a rejected rate keeps the earlier setting.
        if (sampleRate != 0 && (sampleRate < 1000 || sampleRate > 192000))
            return E_INVALIDARG;
        voxRate_ = sampleRate;
        return S_OK;
    }

    // Both setters are accepted and ignored.
    HRESULT set_wmaFormatEnabled(VARIANT_BOOL) override { return S_OK; }
    HRESULT set_VariantTypeRangeMode(std::int32_t) override { return S_OK; }

private:
    std::unique_ptr<kzm::AudioBlockReader> reader_;
    std::int32_t voxRate_ = 0;
};

} // namespace

KZMComPtr<IUnknown> KZMCreateAudioFile3() { return KZMComPtr<IUnknown>::query(kzm::make<AudioFile3>()); }

// reader_ may stay empty, and AudioInfo() then returns null.
TAudioFile3::TAudioFile3(TComponent* owner) : TComponent(owner) { KZMCreateInstance("CAudioFile3", reader_); }

KZMComPtr<IAudioInfo> TAudioFile3::AudioInfo() const
{
    KZMComPtr<IUnknown> info;
    if (!reader_ || FAILED(reader_->get_AudioInfo(info.put())))
        return nullptr;
    return KZMComPtr<IAudioInfo>::query(info);
}
