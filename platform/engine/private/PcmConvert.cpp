/*
 * Converts integer PCM (8-bit offset by 128, wider sizes signed little-endian) between sample
 * sizes, channel layouts and rates by turning each sample into a double in -1 .. 1 and back.
 * convert takes the cheapest path that fits: a plain copy when rate, channel count and size match,
 * a sample-by-sample size change when only the size differs, and otherwise a libswresample context
 * working in interleaved doubles. That context is kept between calls and rebuilt only when either
 * format changes. applyGain and channelPeaks read and write samples through the same two helpers.
 */
#include "platform/engine/private/PcmConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kzm {
namespace {

// One sample as a value in -1 .. 1.
double sampleAt(const std::uint8_t* p, int bits)
{
    // Each size is divided by its full scale, so the most negative code gives exactly -1 and the
    // most positive falls just short of 1; e.g. 16-bit 0x8000 gives -32768 / 32768 = -1. Any size
    // but 8, 16 or 24 is read as 32 bits.
    switch (bits) {
    case 8: return (int(p[0]) - 128) / 128.0;
    case 16: return std::int16_t(p[0] | p[1] << 8) / 32768.0;
    case 24:
        // The three bytes fill the top of a 32-bit word, and the signed shift right by 8 brings
        // them back down with the third byte's sign carried; bytes 00 00 80 give -8388608, that is
        // -1.0.
        return (std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24) >> 8) /
               8388608.0;
    default:
        return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24) /
               2147483648.0;
    }
}

void putSample(std::uint8_t* p, int bits, double v)
{
    // The scaled value is clamped again because +1.0 times the full scale is one past the largest
    // code; e.g. 1.0 * 32768 is stored as 32767.
    v = std::clamp(v, -1.0, 1.0);
    switch (bits) {
    // With the offset, v = -1.0 gives 0 and v = 1.0 gives 256, clamped to 255.
    case 8: p[0] = std::uint8_t(std::lround(std::clamp(v * 128.0 + 128.0, 0.0, 255.0))); break;
    case 16: {
        const auto s = std::int16_t(std::clamp<long>(std::lround(v * 32768.0), -32768, 32767));
        p[0] = std::uint8_t(s);
        p[1] = std::uint8_t(std::uint16_t(s) >> 8);
        break;
    }
    case 24: {
        // Cast to unsigned, a negative value keeps its two's-complement bits, so the low three
        // bytes hold the 24-bit code; -1.0 gives -8388608, stored as 00 00 80.
        const auto s = std::uint32_t(std::clamp<long>(std::lround(v * 8388608.0), -8388608, 8388607));
        p[0] = std::uint8_t(s);
        p[1] = std::uint8_t(s >> 8);
        p[2] = std::uint8_t(s >> 16);
        break;
    }
    default: {
        const auto s = std::uint32_t(std::clamp<long long>(std::llround(v * 2147483648.0), INT32_MIN, INT32_MAX));
        p[0] = std::uint8_t(s);
        p[1] = std::uint8_t(s >> 8);
        p[2] = std::uint8_t(s >> 16);
        p[3] = std::uint8_t(s >> 24);
    }
    }
}

void layoutOf(const KZMPcmFormat& format, AVChannelLayout& layout)
{
    // A zero mask takes the default mask for the channel count. A mask whose set-bit count differs
    // from the channel count, or that libavutil rejects, falls back to libavutil's default layout
    // for that count.
    const std::uint64_t mask = format.channelMask ? format.channelMask : KZMDefaultChannelMask(format.channels);
    if (av_popcount64(mask) != format.channels || av_channel_layout_from_mask(&layout, mask) < 0)
        av_channel_layout_default(&layout, format.channels);
}

} // namespace

void PcmConverter::reset() { resampler_.reset(); }

bool PcmConverter::convert(const KZMSampleArray& in, const KZMPcmFormat& out, std::vector<std::uint8_t>& result)
{
    const KZMPcmFormat& from = in.format;
    if (!from.valid() || !out.valid())
        return false;
    // Only whole frames count; e.g. 10 bytes of 16-bit stereo (4 bytes a frame) give 2 frames, and
    // the last 2 bytes are ignored.
    const std::size_t inFrames = in.bytes.size() / std::size_t(from.frameBytes());
    if (inFrames == 0)
        return true;
    // The shape is identical: the bytes are appended unchanged and the resampler's state is not
    // touched.
    if (from.sampleRate == out.sampleRate && from.channels == out.channels && from.bits == out.bits) {
        result.insert(result.end(), in.bytes.begin(),
                      in.bytes.begin() + std::ptrdiff_t(inFrames * std::size_t(from.frameBytes())));
        return true;
    }
    if (from.sampleRate == out.sampleRate && from.channels == out.channels) {
        // Same rate and speakers: the sample size alone, without the resampler.
        const std::size_t start = result.size();
        result.resize(start + inFrames * std::size_t(out.frameBytes()));
        const int inBytes = from.bits / 8, outBytes = out.bits / 8;
        // Index i walks both interleaved buffers, each at its own sample size; e.g. going from 16
        // to 24 bits it reads at 2*i and writes at 3*i.
        for (std::size_t i = 0; i < inFrames * std::size_t(from.channels); ++i)
            putSample(result.data() + start + i * std::size_t(outBytes), out.bits,
                      sampleAt(in.bytes.data() + i * std::size_t(inBytes), from.bits));
        return true;
    }
    // Rebuilding drops any samples the old resampler held. Both sides are interleaved doubles, so
    // libswresample only remaps channels and rate, and the integer sizes are left to sampleAt and
    // putSample.
    if (!resampler_ || !(in_ == from) || !(out_ == out)) {
        AVChannelLayout inLayout{}, outLayout{};
        layoutOf(from, inLayout);
        layoutOf(out, outLayout);
        SwrContext* made = nullptr;
        const int rc = swr_alloc_set_opts2(&made, &outLayout, AV_SAMPLE_FMT_DBL, out.sampleRate, &inLayout,
                                           AV_SAMPLE_FMT_DBL, from.sampleRate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        resampler_.reset(made);
        // On failure the resampler is left empty, so the next call tries to build it again. The
        // recorded formats change only after a successful build.
        if (rc < 0 || !resampler_ || swr_init(resampler_.get()) < 0) {
            resampler_.reset();
            return false;
        }
        in_ = from;
        out_ = out;
    }
    std::vector<double> source(inFrames * std::size_t(from.channels));
    const int inBytes = from.bits / 8;
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = sampleAt(in.bytes.data() + i * std::size_t(inBytes), from.bits);
    // This bounds the output for this many input frames plus what the resampler holds; e.g. 441
    // frames going from 44100 to 48000 Hz give about 480.
    const int room = swr_get_out_samples(resampler_.get(), int(inFrames));
    // Nothing is due yet: the input stays held in the resampler and nothing is appended.
    if (room <= 0)
        return true;
    std::vector<double> converted(std::size_t(room) * std::size_t(out.channels));
    const std::uint8_t* inPlanes[] = {reinterpret_cast<const std::uint8_t*>(source.data())};
    std::uint8_t* outPlanes[] = {reinterpret_cast<std::uint8_t*>(converted.data())};
    // made may be fewer than room, and only that many frames are appended.
    const int made = swr_convert(resampler_.get(), outPlanes, room, inPlanes, int(inFrames));
    if (made < 0)
        return false;
    const std::size_t start = result.size();
    const int outBytes = out.bits / 8;
    result.resize(start + std::size_t(made) * std::size_t(out.frameBytes()));
    for (std::size_t i = 0; i < std::size_t(made) * std::size_t(out.channels); ++i)
        putSample(result.data() + start + i * std::size_t(outBytes), out.bits, converted[i]);
    return true;
}

void applyGain(std::uint8_t* data, std::size_t size, const KZMPcmFormat& format, double gain)
{
    // A gain of 1 or more returns with no change, so this only ever lowers the level. A negative
    // gain is treated as 0, which gives silence.
    if (gain >= 1.0 || !format.valid())
        return;
    const int bytes = format.bits / 8;
    // This steps sample by sample whatever the channel count; a trailing part of a sample is left
    // untouched.
    for (std::size_t i = 0; i + std::size_t(bytes) <= size; i += std::size_t(bytes))
        putSample(data + i, format.bits, sampleAt(data + i, format.bits) * std::max(0.0, gain));
}

std::vector<double> channelPeaks(const KZMSampleArray& samples)
{
    const KZMPcmFormat& f = samples.format;
    if (!f.valid())
        return {};
    std::vector<double> peaks(std::size_t(f.channels), 0.0);
    const std::size_t frames = samples.bytes.size() / std::size_t(f.frameBytes());
    const int bytes = f.bits / 8;
    for (std::size_t i = 0; i < frames * std::size_t(f.channels); ++i) {
        // In interleaved order, i modulo the channel count is the channel of sample i.
        double& peak = peaks[i % std::size_t(f.channels)];
        peak = std::max(peak, std::min(1.0, std::abs(sampleAt(samples.bytes.data() + i * std::size_t(bytes), f.bits))));
    }
    return peaks;
}

} // namespace kzm
