/*
 * Keeps the statistic's state from Start through the progress reports and reads it back as texts.
 * SetProgress records the first report that shows progress as the base and adds each stall of 20 s
 * or more to paused_; when an estimate is due, it hands estimate() the average milliseconds per
 * unit. GetRemainingText counts remaining_ down by the clock time since countdownTick_, which both
 * estimate() and GetRemainingText move to now. Thresholds given in units of 10000 pass through
 * scaled() onto the actual total. Reports before Start update only the progress and its change
 * time.
 */
#include "app/preview/ProgressStatistic.h"

#include "platform/vcl/Threads.h"

#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace {

// Progress that does not move for this long counts as standing still.
constexpr std::uint32_t kStallMs = 20000;
// No estimate from less progress or less time than this (units of 10000).
constexpr std::int32_t kFirstEstimateUnits = 30;
constexpr std::uint32_t kFirstEstimateMs = 1000;
// From here on (units of 10000) every report takes a new estimate.
constexpr std::int32_t kFinalStretch = 9400;
// Progress values (units of 10000) strictly between which every report takes a new estimate.
constexpr std::int32_t kWindows[][2] = {{90, 110},    {950, 1050},  {1950, 2050}, {3950, 4050},
                                        {6950, 7050}, {7950, 8050}, {8950, 9050}};
// Far beyond any conversion, and safe to format.
constexpr double kLongestEstimateMs = 1e12;

// Truncates to whole seconds: 3725999 ms gives 3725 s, shown as "1:02:05".
std::string hoursMinutesSeconds(std::uint64_t milliseconds)
{
    const std::uint64_t s = milliseconds / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
    return text;
}

} // namespace

CProgressStatistic::CProgressStatistic(std::int32_t total, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(GetTickCount)), total_(total > 0 ? total : 100)
{
    Reset();
}

void CProgressStatistic::Reset()
{
    started_ = false;
    startTick_ = countdownTick_ = changeTick_ = 0;
    progress_ = mark_ = 0;
    base_.reset();
    paused_ = 0;
    hasEstimate_ = false;
    remaining_ = 0;
}

void CProgressStatistic::Start()
{
    Reset();
    started_ = true;
    startTick_ = countdownTick_ = changeTick_ = clock_();
}

// With a total of 1000, the window {90, 110} becomes 9..11, so only a progress of 10 lies strictly
// inside it; the final stretch begins at 940.
std::int64_t CProgressStatistic::scaled(std::int32_t units) const
{
    return static_cast<std::int64_t>(units) * total_ / 10000;
}

bool CProgressStatistic::inEstimateWindow(std::int32_t progress) const
{
    return std::any_of(std::begin(kWindows), std::end(kWindows), [&](const auto& window) {
        return progress > scaled(window[0]) && progress < scaled(window[1]);
    });
}

void CProgressStatistic::SetProgress(std::int32_t progress)
{
    const std::uint32_t now = clock_();
    if (progress != progress_) {
        const std::uint32_t still = now - changeTick_;
        // A stall counts only once a base exists, and it counts in full: a pause of 25 s adds
        // 25000 ms to paused_.
        if (base_ && still >= kStallMs)
            paused_ += still;
        changeTick_ = now;
    }
    progress_ = progress;
    // Before Start, and for reports of 0 or below, no base is taken and no estimate is made.
    if (!started_ || progress <= 0)
        return;
    if (!base_) {
        base_ = Base{now, progress};
        return;
    }
    const std::int64_t units = static_cast<std::int64_t>(progress) - base_->progress;
    const std::uint64_t since = static_cast<std::uint32_t>(now - base_->tick);
    // Paused time larger than the time since the base gives 0 active ms, which waits for more
    // time.
    const std::uint64_t active = since > paused_ ? since - paused_ : 0;
    if (active <= kFirstEstimateMs || units < std::max<std::int64_t>(1, scaled(kFirstEstimateUnits)))
        return;
    // Worked trace: the base is at tick 0 with progress 10, and at tick 61000 the progress is 310
    // after a 20000 ms stall. That gives 41000 active ms over 300 units, about 136.7 ms per unit;
    // with a total of 10000 the estimate is 9690 × 136.7 ≈ 1324300 ms, shown as "0:22:04".
    const double perUnit = static_cast<double>(active) / static_cast<double>(units);
    if (!hasEstimate_ || progress >= scaled(kFinalStretch) || inEstimateWindow(progress))
        estimate(progress, perUnit, now);
}

void CProgressStatistic::estimate(std::int32_t progress, double perUnit, std::uint32_t now)
{
    // Progress beyond the total gives 0, and the result is capped so that the integer conversion
    // cannot overflow.
    const double left = std::max(0.0, (static_cast<double>(total_) - progress) * perUnit);
    remaining_ = static_cast<std::int64_t>(std::min(left, kLongestEstimateMs));
    hasEstimate_ = true;
    // The estimate holds as of now: the countdown starts here.
    countdownTick_ = now;
}

double CProgressStatistic::GetPercent() const { return progress_ * 100.0 / total_; }

std::string CProgressStatistic::GetPercentText() const
{
    // Compared unsigned, so the exact total reads "100 %" instead of a locale-formatted "100.00
    // %".
    if (static_cast<std::uint32_t>(progress_) >= static_cast<std::uint32_t>(total_))
        return "100 %";
    return QLocale().toString(GetPercent(), 'f', 2).toStdString() + " %";
}

std::string CProgressStatistic::GetElapsedText() const
{
    return hoursMinutesSeconds(started_ ? static_cast<std::uint32_t>(clock_() - startTick_) : 0);
}

std::string CProgressStatistic::GetRemainingText()
{
    const std::uint32_t now = clock_();
    // While the progress stands still the countdown rests: the time passes without counting.
    if (hasEstimate_ && now - changeTick_ < kStallMs)
        remaining_ -= static_cast<std::uint32_t>(now - countdownTick_);
    countdownTick_ = now;
    if (!hasEstimate_)
        return {};
    remaining_ = std::max<std::int64_t>(remaining_, 0);
    // Once the progress is past half of the total, the countdown stops at 1000 ms and does not
    // show zero before the end.
    if (static_cast<std::uint32_t>(total_ >> 1) < static_cast<std::uint32_t>(progress_) && remaining_ < 1000)
        remaining_ = 1000;
    return hoursMinutesSeconds(static_cast<std::uint64_t>(remaining_));
}

bool CProgressStatistic::HasAdvanced()
{
    // Compared unsigned: with a mark of 100, a progress of 108 gives false, and 109 gives true and
    // moves the mark to 109.
    if (static_cast<std::uint32_t>(progress_) - static_cast<std::uint32_t>(mark_) < 9)
        return false;
    mark_ = progress_;
    return true;
}
