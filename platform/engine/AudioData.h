#pragma once
// Decoded sound: the PCM format the engine hands sound in, sample arrays, and the audio
// data object (class "CKZMAudioData") that ReadAudio gives and the sound output takes.
#include "platform/engine/Com.h"
#include "platform/engine/MediaData.h"

#include <cstdint>
#include <vector>

// Interleaved signed little-endian PCM (8-bit samples are unsigned, as in WAV files).
// `bits` is 8, 16, 24 (three bytes a sample) or 32; `channelMask` the speakers' bits
// (front left 1, front right 2, front centre 4, low frequency 8, ...), 0 when unknown.
struct KZMPcmFormat {
    std::int32_t sampleRate = 0;
    std::int32_t channels = 0;
    std::int32_t bits = 0;
    std::uint32_t channelMask = 0;

    // Rates from 1000 to 768000 Hz, 1 to 8 channels, 8, 16, 24 or 32 bits.
    bool valid() const;
    std::int32_t frameBytes() const { return channels * (bits / 8); }
    double bytesPerMs() const { return sampleRate * double(frameBytes()) / 1000.0; }
    bool operator==(const KZMPcmFormat&) const = default;
};

// The usual speaker mask of a channel count (1 to 8), 0 for other counts.
std::uint32_t KZMDefaultChannelMask(std::int32_t channels);

// Samples as the engine's calls take and give them: bytes with, where known, their format
// (a format whose rate is 0 means "the format the receiver was started with").
struct KZMSampleArray {
    std::vector<std::uint8_t> bytes;
    KZMPcmFormat format;
    // The highest element index, -1 for an empty array.
    std::int32_t upperBound() const { return static_cast<std::int32_t>(bytes.size()) - 1; }
    bool empty() const { return bytes.empty(); }
};

// The 18-byte PCM header (WAVEFORMATEX: tag 1, channels, rate, bytes a second, block
// align, bits, extra size 0) that callers put before sample bytes.
constexpr std::size_t kzmWaveHeaderSize = 18;
void KZMWriteWaveHeader(const KZMPcmFormat& format, std::uint8_t* header);
// The format of such a header; false when it is no valid PCM header.
bool KZMReadWaveHeader(const std::uint8_t* header, std::size_t size, KZMPcmFormat& format);

// A block of sound. A block the reader gives carries its format and its buffer holds the
// samples alone; a block a caller fills without a format starts with the 18-byte header.
class IKZMAudioData : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMAudioData"};
    // A zeroed buffer of `size` bytes (0 .. 256 MiB).
    virtual HRESULT AllocateBuffer(std::int32_t size) = 0;
    virtual HRESULT get_DataSize(std::int32_t* size) = 0;
    // The buffer; E_FAIL when none was allocated.
    virtual HRESULT get_Buffer(std::uint8_t** buffer) = 0;
    virtual HRESULT set_Duration(double ms) = 0;
    // The samples' format; S_FALSE (and a zero format) when the block carries none.
    virtual HRESULT get_Format(KZMPcmFormat* format) = 0;
    virtual HRESULT set_Format(const KZMPcmFormat& format) = 0;

protected:
    ~IKZMAudioData() = default;
};

class CKZMAudioData final : public kzm::Object<IKZMAudioData, IKZMMediaData> {
public:
    HRESULT AllocateBuffer(std::int32_t size) override;
    HRESULT get_DataSize(std::int32_t* size) override;
    HRESULT get_Buffer(std::uint8_t** buffer) override;
    HRESULT set_Duration(double ms) override;
    HRESULT get_Duration(double* ms) override;
    HRESULT get_TimeStamp(double* ms) override;
    HRESULT set_TimeStamp(double ms) override;
    HRESULT get_Format(KZMPcmFormat* format) override;
    HRESULT set_Format(const KZMPcmFormat& format) override;

    // A new block holding a copy of the samples, with their format and time.
    static KZMComPtr<CKZMAudioData> create(const KZMPcmFormat& format, std::vector<std::uint8_t> samples,
                                           double timeMs);

private:
    std::vector<std::uint8_t> buffer_;
    bool allocated_ = false;
    KZMPcmFormat format_;
    double timeMs_ = 0.0;
    double durationMs_ = 0.0;
};

// The samples of any audio data object with their format (the header read off a block
// without one); false for an object that is none or whose format cannot be told.
bool KZMReadAudioData(IUnknown* data, KZMSampleArray& samples);
