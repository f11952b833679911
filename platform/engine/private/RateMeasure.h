#pragma once
// The rate the span's measure finds a stream's pictures came at: the fastest over any second, over
// the pictures read or over the times an MP4 file's index places them at (private to the
// engine).
#include "platform/engine/private/SourceSpan.h"

#include <cstdint>
#include <vector>

struct AVFormatContext;

namespace kzm::transcode {

// The fastest rate pictures came at over a second, from their presentation times (ticks of
// `secondsPerTick`): the most pictures a second over any run of about a second's worth of them.
// 0 for too few.
double fastestRateOverASecond(std::vector<std::int64_t> times, double secondsPerTick);
// The rate each stream's pictures came at over the whole file, from the times its index places
// them at (`indexedTimes`, by stream): an MP4 file's pictures are read from near its end only,
// and a full-rate stretch may lie anywhere. Decode times come at the rate the pictures do.
void takeIndexedRates(const AVFormatContext* opened, const std::vector<std::vector<std::int64_t>>& indexedTimes,
                      SourceSpan& span);

} // namespace kzm::transcode
