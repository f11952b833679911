/*
 * Turns a time into an element's phase and its effect amount, ramping linearly or, for type 2,
 * with smoothstep.
 */
#include "platform/engine/private/Timeline.h"

#include <algorithm>

namespace kzm {

namespace {

constexpr std::int32_t kSmoothRamp = 2;

double ramp(std::int32_t type, double share)
{
    share = std::clamp(share, 0.0, 1.0);
    return type == kSmoothRamp ? share * share * (3.0 - 2.0 * share) : share;
}

} // namespace

TimelinePoint Timeline::at(double time) const
{
    const double span = end - begin;
    const double local = std::clamp(time, begin, end) - begin;
    // When the fades overlap, the entrance wins. Example: begin 0, end 100, fadeOut 20 and time 95
    // give Exit at 0.25 times completeness.
    if (fadeIn > 0.0 && local < fadeIn)
        return {TimelinePhase::Entrance, ramp(type, local / fadeIn) * completeness};
    if (fadeOut > 0.0 && local > span - fadeOut)
        return {TimelinePhase::Exit, ramp(type, (span - local) / fadeOut) * completeness};
    return {TimelinePhase::Shown, completeness};
}

} // namespace kzm
