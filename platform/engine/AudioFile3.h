#pragma once
// The audio-file reader (class "CAudioFile3"): decodes the sound of a file (the first audio
// track of any media file the engine reads, Windows Media included, or a raw VOX file)
// block by block into PCM.
#include "platform/engine/AudioData.h"
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"
#include "platform/vcl/Component.h"

#include <cstdint>
#include <string>

// The format of the decoded sound of the open file.
class IAudioInfo : public IUnknown {
public:
    static constexpr KZMIID iid{"IAudioInfo"};
    // Milliseconds as a VT_I8.
    virtual HRESULT get_Duration(KZMVariant* ms) = 0;
    virtual HRESULT get_SampleRate(std::int32_t* value) = 0;
    // A count of channels (1 .. 8).
    virtual HRESULT get_Channels(std::int32_t* value) = 0;
    // Bits of the decoded samples: 16, or 32 for sources of more than 16 bits.
    virtual HRESULT get_SampleSize(std::int32_t* value) = 0;
    virtual HRESULT get_ChannelsMask(std::int32_t* value) = 0;
    // Decoded bytes per byte read: always 1, as ReadFile gives decoded PCM.
    virtual HRESULT get_CompressRate(double* value) = 0;

protected:
    ~IAudioInfo() = default;
};

class IAudioFile3 : public IUnknown {
public:
    static constexpr KZMIID iid{"IAudioFile3"};
    // 0 when opened; KZM_E_NOTFOUND, KZM_E_UNSUPPORTED (no sound, not a media file, a
    // format it does not read), E_INVALIDARG (a VOX rate out of range). Closes first.
    virtual HRESULT OpenFile(const std::string& path) = 0;
    virtual HRESULT CloseFile() = 0;
    // Reading goes on at `time` milliseconds (VT_I4 or VT_I8) from the file's start, whatever
    // the origin; the time reached (VT_I8) in `reached`, which may be null.
    virtual HRESULT SeekFileToMs(const KZMVariant& time, std::int32_t origin, KZMVariant* reached) = 0;
    // Up to `length` bytes (whole frames, at most 64 MiB) of decoded PCM, carrying its format;
    // an empty array (upper bound -1) at the end of the sound.
    virtual HRESULT ReadFile(std::int32_t length, KZMSampleArray* samples) = 0;
    virtual HRESULT get_AudioInfo(IUnknown** info) = 0;
    // The next OpenFile reads a raw VOX file (mono Dialogic ADPCM) at this rate
    // (1000 .. 192000 Hz; E_INVALIDARG otherwise, leaving the setting as it was); 0 ends it.
    virtual HRESULT SetFormatVOX(std::int32_t sampleRate) = 0;
    // Kept for callers that set them: Windows Media is always read, times are integer
    // milliseconds.
    virtual HRESULT set_wmaFormatEnabled(VARIANT_BOOL value) = 0;
    virtual HRESULT set_VariantTypeRangeMode(std::int32_t value) = 0;

protected:
    ~IAudioFile3() = default;
};

// The wrapper components hold: makes the reader at construction.
class TAudioFile3 : public TComponent {
public:
    explicit TAudioFile3(TComponent* owner);
    // The reader; empty when it could not be made.
    KZMComPtr<IAudioFile3> DefaultInterface() const { return reader_; }
    // The open file's format (empty when none is open).
    KZMComPtr<IAudioInfo> AudioInfo() const;

private:
    KZMComPtr<IAudioFile3> reader_;
};
