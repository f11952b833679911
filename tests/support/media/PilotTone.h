#pragma once
#include "tests/support/media/MediaProbe.h"

#include <cmath>
#include <vector>

// Reads a steady pilot tone back from decoded sound (ClipRecipe::pilotHz): where it sounds, and
// where it is not steady. A cut, a hole or samples dropped or doubled inside the sound shift
// the tone's phase or drop its level there, which a listener hears as a click or a gap.
namespace testmedia {

struct PilotReading {
    // Seconds from the sound's first sample where the tone starts and stops sounding (NaN: it
    // never does).
    double from = std::nan("");
    double to = std::nan("");
    // Seconds from the sound's first sample where its phase jumps, and where its level dips,
    // between `from` and `to`; one entry for each place, however long.
    std::vector<double> jumps;
    std::vector<double> dips;
    double seconds() const { return to - from; }
};

// The pilot of `hz` in the first channel of `sound`.
PilotReading readPilot(const DecodedAudio& sound, double hz);

} // namespace testmedia
