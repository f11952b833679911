/*
 * Keeps, for each channel of appended interleaved PCM, the smallest and largest sample of every
 * 256-frame block, and on finish stacks coarser levels whose entries each join two neighbours
 * below, so a span query combines only a few entries per level. append fills open_ and closeBlock
 * moves it into level 0; only finish closes the trailing partial block and builds the levels
 * above, which extremes climbs.
 */
#include "platform/engine/private/WaveformPyramid.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kzm {

namespace {

void widen(SampleExtremes& into, const SampleExtremes& other)
{
    into.lo = std::min(into.lo, other.lo);
    into.hi = std::max(into.hi, other.hi);
}

// Every accumulator starts inverted (lo at the largest value, hi at the smallest) so the first
// widen takes the other side whole, and a result nothing was widened into keeps lo above hi.
constexpr SampleExtremes kEmpty{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};

} // namespace

std::int32_t KZMSampleAt(const std::uint8_t* frame, int channel, int bits)
{
    if (bits == 16) {
        std::int16_t value = 0;
        std::memcpy(&value, frame + channel * 2, 2);
        return value;
    }
    std::int32_t value = 0;
    std::memcpy(&value, frame + channel * 4, 4);
    return value;
}

// A channel count outside 1..8 is clamped, any width other than 16 is read as 32 bits, and levels_
// starts with one empty level 0.
WaveformPyramid::WaveformPyramid(const KZMPcmFormat& format)
    : channels_(std::clamp(format.channels, 1, 8)), bits_(format.bits == 16 ? 16 : 32),
      open_(std::size_t(channels_), kEmpty), levels_(1)
{
}

void WaveformPyramid::append(const std::uint8_t* bytes, std::size_t size)
{
    const std::size_t frameBytes = std::size_t(channels_) * std::size_t(bits_ / 8);
    for (std::size_t at = 0; at + frameBytes <= size; at += frameBytes) {
        for (int c = 0; c < channels_; ++c) {
            const std::int32_t v = KZMSampleAt(bytes + at, c, bits_);
            SampleExtremes& e = open_[std::size_t(c)];
            e.lo = std::min(e.lo, v);
            e.hi = std::max(e.hi, v);
        }
        ++frames_;
        if (++inBlock_ == kBlockFrames)
            closeBlock();
    }
}

void WaveformPyramid::closeBlock()
{
    levels_[0].insert(levels_[0].end(), open_.begin(), open_.end());
    std::fill(open_.begin(), open_.end(), kEmpty);
    inBlock_ = 0;
}

void WaveformPyramid::finish()
{
    if (inBlock_ > 0)
        closeBlock();
    const std::size_t ch = std::size_t(channels_);
    while (levels_.back().size() > ch) {
        const std::vector<SampleExtremes>& below = levels_.back();
        const std::size_t blocks = below.size() / ch;
        // Pairs blocks 2j and 2j+1, and an odd last block is widened into kEmpty alone: 5 blocks
        // give levels of 5, 3, 2 and 1 blocks. The loop stops once the top holds one block, or
        // none when nothing was appended.
        std::vector<SampleExtremes> level((blocks + 1) / 2 * ch, kEmpty);
        for (std::size_t b = 0; b < blocks; ++b)
            for (std::size_t c = 0; c < ch; ++c)
                widen(level[b / 2 * ch + c], below[b * ch + c]);
        levels_.push_back(std::move(level));
    }
}

bool WaveformPyramid::extremes(int channel, std::int64_t first, std::int64_t end, SampleExtremes& out) const
{
    first = std::max<std::int64_t>(first, 0);
    end = std::min(end, frames_);
    if (channel < 0 || channel >= channels_ || first >= end)
        return false;
    const std::size_t ch = std::size_t(channels_);
    // a is the first block touched and b one past the last. Frames 300..999 give a = 1 and b = 4:
    // level 0 takes block 1, then level 1 with a = 1 and b = 2 takes its entry 1, which joins
    // blocks 2 and 3.
    std::size_t a = std::size_t(first / kBlockFrames);
    std::size_t b = std::size_t((end + kBlockFrames - 1) / kBlockFrames);
    SampleExtremes result = kEmpty;
    // Bottom up: an odd edge block is taken at its level, the rest is left to the level above.
    for (std::size_t level = 0; a < b && level < levels_.size(); ++level, a /= 2, b /= 2) {
        const std::vector<SampleExtremes>& blocks = levels_[level];
        if (a & 1)
            widen(result, blocks[a++ * ch + std::size_t(channel)]);
        if (b & 1)
            widen(result, blocks[--b * ch + std::size_t(channel)]);
    }
    out = result;
    // False when nothing was widened, since kEmpty leaves lo above hi.
    return result.lo <= result.hi;
}

} // namespace kzm
