#include "platform/engine/private/SoundClock.h"

#include <algorithm>
#include <cmath>

namespace kzm::transcode {

namespace {

// A step must be this many times what the times have lately strayed from their drift.
constexpr double kStepOverWander = 2.0;
// The frame after a step agrees with it within this much: a recorder's clock after a hole is as
// steady as before it.
constexpr double kAgreementSeconds = SoundClock::kMinStepSeconds / 2;
// The sound's first quarter of a second after the range's start plays through: how far its
// times stray is learnt there (times garbled from the start would otherwise look like a hole).
constexpr double kLearningSeconds = 0.25;
// How much of each frame's offset the drift follows, and how fast the wander measured fades
// (by half every four seconds of sound): a slow drift is followed closely (0.1 % lags by a
// millisecond or two), scattered times barely move it.
constexpr double kDriftFollowed = 1.0 / 64;
constexpr double kWanderHalfLifeSeconds = 4.0;

} // namespace

SoundClock::SoundClock(int rate) : rate_(rate) {}

double SoundClock::threshold() const { return std::max(kMinStepSeconds * rate_, kStepOverWander * wander_); }

std::vector<SoundClock::Placement> SoundClock::place(std::optional<double> late, std::int64_t count)
{
    if (!started_) {
        // The range starts exactly: silence before sound that starts after it, and sound
        // before it left out.
        started_ = true;
        return {moved(false, late.value_or(0.0), count)};
    }
    if (debt_ > 0)
        return {payDebt(count)};
    std::vector<Placement> placed;
    if (!late) {
        if (const auto held = flush())
            placed.push_back(*held);
        placed.push_back(followOn(false, 0, count));
        return placed;
    }
    double offBy = *late - onTime_;
    if (heard_ < kLearningSeconds * rate_) {
        // How far the times stray is learnt before any of them may move the sound.
        heard_ += count;
        placed.push_back(followOn(false, offBy, count));
        return placed;
    }
    if (held_) {
        const Held held = *held_;
        held_.reset();
        offBy -= double(held.count); // as though the frame held followed on
        if (std::fabs(offBy - held.offBy) <= kAgreementSeconds * rate_) {
            // Both lie off by as much: sound is missing (or doubled) before the frame held.
            placed.push_back(moved(true, held.offBy, held.count));
            placed.push_back(debt_ > 0 ? payDebt(count) : followOn(false, offBy - held.offBy, count));
            return placed;
        }
        // A frame stamped astray alone, with this one on time, tells how far the times stray;
        // one astray before a frame off otherwise (the first after damage) tells nothing of
        // where "on time" lies, only that the times scatter by as much as the two disagree.
        placed.push_back(std::fabs(offBy) <= threshold() ? followOn(true, held.offBy, held.count)
                                                         : passOver(std::fabs(offBy - held.offBy)));
    }
    if (std::fabs(offBy) > threshold())
        held_ = Held{offBy, count};
    else
        placed.push_back(followOn(false, offBy, count));
    return placed;
}

std::optional<SoundClock::Placement> SoundClock::flush()
{
    if (!held_)
        return std::nullopt;
    const Held held = *held_;
    held_.reset();
    return followOn(true, held.offBy, held.count);
}

SoundClock::Placement SoundClock::followOn(bool held, double offBy, std::int64_t count)
{
    noteWander(std::fabs(offBy), count);
    onTime_ += kDriftFollowed * offBy;
    return {held, 0, 0};
}

SoundClock::Placement SoundClock::passOver(double scatter)
{
    noteWander(scatter, 0);
    return {true, 0, 0};
}

void SoundClock::noteWander(double samples, std::int64_t count)
{
    wander_ = std::max(samples, wander_ * std::exp2(-double(count) / (kWanderHalfLifeSeconds * rate_)));
}

SoundClock::Placement SoundClock::moved(bool held, double gap, std::int64_t count)
{
    const std::int64_t samples = std::llround(gap);
    if (samples >= 0)
        return {held, samples, 0};
    const std::int64_t skip = std::min(-samples, count);
    debt_ = -samples - skip;
    return {held, 0, skip};
}

SoundClock::Placement SoundClock::payDebt(std::int64_t count)
{
    const std::int64_t skip = std::min(debt_, count);
    debt_ -= skip;
    return {false, 0, skip};
}

} // namespace kzm::transcode
