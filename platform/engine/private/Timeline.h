#pragma once
// The "timeline" of a script element: how far its effect has come at a time (private to
// the engine).
#include <cstdint>

namespace kzm {

enum class TimelinePhase { Entrance, Shown, Exit };

// Where an element stands: in its entrance, shown, or in its exit, with the amount of the
// effect (0: not at all, 1: whole), already scaled by the timeline's completeness.
struct TimelinePoint {
    TimelinePhase phase = TimelinePhase::Shown;
    double amount = 1.0;
};

// The effect rises from 0 to `completeness` over the first `fadeIn` units after `begin`,
// holds, and falls back to 0 over the last `fadeOut` units before `end`. Type 2 eases both
// ramps (3a^2 - 2a^3); every other type ramps linearly.
struct Timeline {
    std::int32_t type = 1;
    double begin = 0.0;
    double end = 100.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    double completeness = 1.0;

    // A time before `begin` counts as `begin`, one after `end` as `end`.
    TimelinePoint at(double time) const;
};

} // namespace kzm
