#pragma once
// The rate a source's pictures come at (private to the engine).
extern "C" {
#include <libavutil/rational.h>
}

struct AVStream;

namespace kzm::transcode {

// The rate a video stream's pictures come at, as the window shows it and "Same as source"
// converts it: the rate the stream states, where it is a real rate (240 a second at most; above
// that it is a clock's) and no slower than its average, since a stream of varying rate (a
// phone's) states its full rate, at which no picture of a full-rate stretch is lost; else its
// average, as the common rate it rounds to (a clock of whole milliseconds or a recorder's wander
// leaves it a little off, either way: 240.3 is 240). Where the pictures were measured
// (`measuredRate`, the fastest rate they came at over a second over the whole source; 0: not
// measured) to come at another rate by more than 1 %, they come at the common rate the measure
// rounds to: faster, where a remuxer stated the average as the rate or a screen recording
// states its slow rate and bursts faster; slower, where the demuxer guessed a rate that holds
// every time (120 for a phone's 24 and 30 on a 90 kHz clock) that no pictures come at. A
// measure below the average missed pictures that tell no time of their own, and counts not. An
// average or a measure is counted over the pictures' own times, so it is taken above 240 a
// second too, up to a picture a millisecond. 25 where nothing tells.
AVRational sourceFrameRate(const AVStream* stream, double measuredRate = 0);

} // namespace kzm::transcode
