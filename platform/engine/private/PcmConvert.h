#pragma once
// PCM from one format to another (private to the engine): sample size, channels (by
// their speaker masks) and rate, through libswresample; and a gain on PCM bytes.
#include "platform/engine/AudioData.h"
#include "platform/engine/private/TranscodeFFmpeg.h"

#include <cstdint>
#include <vector>

namespace kzm {

class PcmConverter {
public:
    // Appends `in` (whole frames; a trailing part frame is dropped) converted to `out`'s
    // format. The resampler keeps its state between blocks of the same input format, so
    // a stream converted block by block has no seams.
    bool convert(const KZMSampleArray& in, const KZMPcmFormat& out, std::vector<std::uint8_t>& result);
    // Forgets the resampler's held samples (a new stream begins).
    void reset();

private:
    transcode::SwrPtr resampler_;
    KZMPcmFormat in_;
    KZMPcmFormat out_;
};

// Multiplies every sample by `gain` (0 .. 1) in place.
void applyGain(std::uint8_t* data, std::size_t size, const KZMPcmFormat& format, double gain);

// The peak of each channel (0 .. 1) over the bytes.
std::vector<double> channelPeaks(const KZMSampleArray& samples);

} // namespace kzm
