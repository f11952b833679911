// The progress of a conversion as the main window shows it: the share done, the time
// since the start and the time left.
#include "app/MainForm.h"
#include "platform/vcl/Threads.h"

#include <cstdio>

namespace {

// Progress runs from 0 to 10000, so 10000 is 100 %. For example, 2537 shows as 25.37 %.
constexpr std::int32_t kProgressTotal = 10000;
// ProgressAdvanced reports true only once progress is at least 9 units, or 0.09 %, past the last
// mark.
constexpr std::int32_t kFrameStep = 9;

// Hours are not wrapped. For example, 3725000 ms is 3725 s, which gives "1:02:05".
std::string clockText(std::uint32_t milliseconds)
{
    const std::uint32_t s = milliseconds / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace

void TfrmMain::ProgressStart()
{
    progress_ = progressMark_ = 0;
    progressStartTick_ = GetTickCount();
}

void TfrmMain::ProgressReport(std::int32_t value) { progress_ = value; }

double TfrmMain::ProgressPercent() const { return progress_ * 100.0 / kProgressTotal; }

bool TfrmMain::ProgressAdvanced()
{
    // The difference is unsigned, so a value below the mark wraps to a large number and counts as
    // advanced.
    if (static_cast<std::uint32_t>(progress_ - progressMark_) < kFrameStep)
        return false;
    progressMark_ = progress_;
    return true;
}

std::string TfrmMain::ProgressPercentText() const
{
    // A value at or above the total shows as "100 %" without decimals.
    if (progress_ >= kProgressTotal)
        return "100 %";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", ProgressPercent());
    return text;
}

std::string TfrmMain::ProgressElapsedText() const { return clockText(GetTickCount() - progressStartTick_); }

std::string TfrmMain::ProgressRemainingText()
{
    const std::uint32_t elapsed = GetTickCount() - progressStartTick_;
    // Returns empty before any progress is reported, which also avoids dividing by zero.
    if (progress_ <= 0)
        return {};
    // Scales the elapsed time by the share still to do. For example, 60000 ms at 2500 gives 60000
    // × 7500 / 2500 = 180000 ms, shown as "0:03:00".
    return clockText(static_cast<std::uint32_t>(static_cast<double>(elapsed) * (kProgressTotal - progress_) /
                                                progress_));
}
