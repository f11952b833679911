/*
 * Measures intervals with the steady clock in raw ticks and converts them to seconds on each Stop.
 * The constructor times one Start/Stop pair and keeps that as the overhead that later Stops
 * subtract.
 */
#include "foundation/StopWatch.h"

#include <chrono>

namespace {

std::int64_t counterNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

} // namespace

KZMStopWatch::KZMStopWatch()
    : frequency_(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num)
{
    Start();
    overhead_ = Stop();
}

void KZMStopWatch::Start() { start_ = counterNow(); }

double KZMStopWatch::Stop() const
{
    const auto ticks = static_cast<std::uint64_t>(counterNow() - start_);
    return static_cast<double>(ticks) / static_cast<double>(frequency_) - overhead_;
}
