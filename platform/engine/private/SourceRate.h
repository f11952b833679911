#pragma once
// The rate a source's pictures come at (private to the engine).
extern "C" {
#include <libavutil/rational.h>
}

struct AVStream;

namespace kzm::transcode {

// The rate a video stream's pictures come at, as the window shows it and "Same as source"
// converts it: the rate the stream states, where it is a real rate and no slower than its
// average, since a stream of varying rate (a phone's) states its full rate, at which no picture
// of a full-rate stretch is lost; else its average, as the common rate it rounds to (a clock of
// whole milliseconds or a recorder's wander leaves it a little off). Pictures measured to come
// faster than that (`measuredRate`, the fastest steady rate they were read at; 0: not
// measured), as where a remuxer stated the average as the rate, come at the common rate the
// measure rounds to. 25 where nothing tells.
AVRational sourceFrameRate(const AVStream* stream, double measuredRate = 0);

} // namespace kzm::transcode
