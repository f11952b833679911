/*
 * Holds one block of PCM audio bytes with its format, timestamp and duration, and converts between
 * a PCM format and a little-endian WAVE format header. get_Buffer fails until AllocateBuffer or
 * create marks the buffer allocated. KZMReadAudioData accepts any object exposing the audio-data
 * interface and copies its bytes into a sample array. If the object has a format set, the whole
 * buffer is samples; otherwise the buffer must begin with a wave header, which supplies the format
 * and is skipped.
 */
#include "platform/engine/AudioData.h"

#include <algorithm>
#include <cstring>

namespace {

// Upper bound for AllocateBuffer: 256 << 20 is 268435456 bytes.
constexpr std::int32_t kMaxBufferBytes = 256 << 20;

// Little-endian writers and readers; the 32-bit forms split into two 16-bit halves, low half
// first.
void put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}
std::uint32_t get16(const std::uint8_t* p) { return p[0] | std::uint32_t(p[1]) << 8; }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

} // namespace

bool KZMPcmFormat::valid() const
{
    // Only the four listed sample widths pass, so 12 or 20 bits are rejected.
    return sampleRate >= 1000 && sampleRate <= 768000 && channels >= 1 && channels <= 8 &&
           (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

std::uint32_t KZMDefaultChannelMask(std::int32_t channels)
{
    // Mono, stereo, 2.1, quad, 5.0, 5.1, 6.1, 7.1.
    static const std::uint32_t masks[] = {0x4, 0x3, 0xB, 0x33, 0x37, 0x3F, 0x13F, 0x63F};
    return channels >= 1 && channels <= 8 ? masks[channels - 1] : 0;
}

// Writes the fields in WAVE format order: format tag 1 for PCM, channels, sample rate, bytes per
// second, bytes per frame, bits per sample and a zero extra-size word. For example, 48000 Hz with
// a 4-byte frame gives 192000 bytes per second.
void KZMWriteWaveHeader(const KZMPcmFormat& f, std::uint8_t* h)
{
    put16(h, 1);
    put16(h + 2, std::uint32_t(f.channels));
    put32(h + 4, std::uint32_t(f.sampleRate));
    put32(h + 8, std::uint32_t(f.sampleRate * f.frameBytes()));
    put16(h + 12, std::uint32_t(f.frameBytes()));
    put16(h + 14, std::uint32_t(f.bits));
    put16(h + 16, 0);
}

bool KZMReadWaveHeader(const std::uint8_t* h, std::size_t size, KZMPcmFormat& format)
{
    if (!h || size < kzmWaveHeaderSize || get16(h) != 1)
        return false;
    KZMPcmFormat f;
    f.channels = std::int32_t(get16(h + 2));
    // The clamp keeps an out-of-range rate positive, so valid() rejects it instead of it turning
    // negative.
    f.sampleRate = std::int32_t(std::min<std::uint32_t>(get32(h + 4), 0x7FFFFFFF));
    f.bits = std::int32_t(get16(h + 14));
    // The header holds no channel mask, so the default mask for the channel count is used.
    f.channelMask = KZMDefaultChannelMask(f.channels);
    // The stored frame size must equal the one derived from channels and bits, or the header is
    // refused.
    if (!f.valid() || get16(h + 12) != std::uint32_t(f.frameBytes()))
        return false;
    format = f;
    return true;
}

HRESULT CKZMAudioData::AllocateBuffer(std::int32_t size)
{
    if (size < 0 || size > kMaxBufferBytes)
        return E_INVALIDARG;
    try {
        // assign zero-fills the buffer and replaces any earlier content, including samples given
        // to create.
        buffer_.assign(std::size_t(size), 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    allocated_ = true;
    return S_OK;
}

HRESULT CKZMAudioData::get_DataSize(std::int32_t* size)
{
    return KZMCopyOut(size, static_cast<std::int32_t>(buffer_.size()));
}

HRESULT CKZMAudioData::get_Buffer(std::uint8_t** buffer)
{
    if (!buffer)
        return E_POINTER;
    *buffer = allocated_ ? buffer_.data() : nullptr;
    return allocated_ ? S_OK : E_FAIL;
}

HRESULT CKZMAudioData::set_Duration(double ms)
{
    durationMs_ = ms;
    return S_OK;
}
HRESULT CKZMAudioData::get_Duration(double* ms) { return KZMCopyOut(ms, durationMs_); }
HRESULT CKZMAudioData::get_TimeStamp(double* ms) { return KZMCopyOut(ms, timeMs_); }
HRESULT CKZMAudioData::set_TimeStamp(double ms)
{
    timeMs_ = ms;
    return S_OK;
}

HRESULT CKZMAudioData::get_Format(KZMPcmFormat* format)
{
    if (!format)
        return E_POINTER;
    *format = format_;
    // S_FALSE marks a format that was never set, since a valid format has a rate of at least 1000.
    return format_.sampleRate ? S_OK : S_FALSE;
}

HRESULT CKZMAudioData::set_Format(const KZMPcmFormat& format)
{
    if (!format.valid())
        return E_INVALIDARG;
    format_ = format;
    return S_OK;
}

KZMComPtr<CKZMAudioData> CKZMAudioData::create(const KZMPcmFormat& format, std::vector<std::uint8_t> samples,
                                               double timeMs)
{
    auto data = kzm::make<CKZMAudioData>();
    data->format_ = format;
    data->buffer_ = std::move(samples);
    data->allocated_ = true;
    data->timeMs_ = timeMs;
    // Duration is the byte count divided by bytes per millisecond; an invalid format gives 0.
    data->durationMs_ = format.valid() ? double(data->buffer_.size()) / format.bytesPerMs() : 0.0;
    return data;
}

bool KZMReadAudioData(IUnknown* object, KZMSampleArray& samples)
{
    auto data = KZMComPtr<IKZMAudioData>::query(object);
    std::uint8_t* buffer = nullptr;
    std::int32_t size = 0;
    if (!data || FAILED(data->get_Buffer(&buffer)) || FAILED(data->get_DataSize(&size)) || size < 0)
        return false;
    KZMPcmFormat format;
    // Only S_OK counts here; on S_FALSE the buffer is read as a header followed by samples.
    if (data->get_Format(&format) == S_OK) {
        samples.format = format;
        samples.bytes.assign(buffer, buffer + size);
        return true;
    }
    if (!KZMReadWaveHeader(buffer, std::size_t(size), format))
        return false;
    samples.format = format;
    samples.bytes.assign(buffer + kzmWaveHeaderSize, buffer + size);
    return true;
}
