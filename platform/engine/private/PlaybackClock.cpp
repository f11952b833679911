/*
 * While running, media time is the base position plus the source time elapsed since the base was
 * set. hold folds the elapsed time into the base, and run restarts the base's source time. With no
 * source supplied, the steady clock in milliseconds is used.
 */
#include "platform/engine/private/PlaybackClock.h"

#include <chrono>

namespace kzm {

PlaybackClock::PlaybackClock(KZMPlayerClock source) : source_(std::move(source)) {}

double PlaybackClock::sourceNow() const
{
    if (source_)
        return source_();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double PlaybackClock::position() const { return running_ ? baseMs_ + (sourceNow() - baseSourceMs_) : baseMs_; }

void PlaybackClock::setPosition(double ms)
{
    baseMs_ = ms;
    baseSourceMs_ = sourceNow();
}

void PlaybackClock::run()
{
    if (running_)
        return;
    baseSourceMs_ = sourceNow();
    running_ = true;
}

void PlaybackClock::hold()
{
    if (!running_)
        return;
    baseMs_ = position();
    running_ = false;
}

} // namespace kzm
