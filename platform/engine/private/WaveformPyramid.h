#pragma once
// The extremes of a sound (private to the engine): the smallest and largest sample of every
// channel over blocks of 256 sample frames, and over pairs of those, pairs of pairs and so
// on, so that the extremes of any span of blocks take a few look-ups whatever its length.
#include "platform/engine/AudioData.h"

#include <cstdint>
#include <vector>

namespace kzm {

struct SampleExtremes {
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

// Interleaved 16-bit or 32-bit PCM as 32-bit values (16-bit samples keep their scale).
std::int32_t KZMSampleAt(const std::uint8_t* frame, int channel, int bits);

class WaveformPyramid {
public:
    static constexpr std::int64_t kBlockFrames = 256;

    // PCM as the engine decodes it: 16 or 32 bits, 1 to 8 channels.
    explicit WaveformPyramid(const KZMPcmFormat& format);

    // Appends whole frames of interleaved PCM (a trailing part of a frame is dropped).
    void append(const std::uint8_t* bytes, std::size_t size);
    // Closes the last, partial block and builds the coarser levels; appending ends.
    void finish();

    std::int64_t frames() const { return frames_; }
    int channels() const { return channels_; }
    // The extremes of a channel over the blocks that frames [first, end) touch; false for
    // an empty span or one outside the sound.
    bool extremes(int channel, std::int64_t first, std::int64_t end, SampleExtremes& out) const;

private:
    void closeBlock();
    const int channels_;
    const int bits_;
    std::int64_t frames_ = 0;
    std::int64_t inBlock_ = 0;
    std::vector<SampleExtremes> open_; // the block being filled, one per channel
    // levels_[0] holds every block's extremes (channel by channel within a block);
    // levels_[k + 1][j] joins levels_[k][2j] and levels_[k][2j + 1].
    std::vector<std::vector<SampleExtremes>> levels_;
};

} // namespace kzm
