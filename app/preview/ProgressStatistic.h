#pragma once
// The texts shown while converting: the percentage, the elapsed time and an estimate of
// the remaining time, from progress reports of 0..total.
//
// The estimate comes from the average time per progress unit, measured from the first
// report that shows progress (the time the converter needs to get going is no measure of
// its speed) and without the time the progress stood still for 20 s or more. It is taken
// anew in a few progress windows (about 1, 10, 20, 40, 70, 80 and 90 %) and over the last
// 6 %, and counts down with the clock in between; the countdown rests while the progress
// stands still. There is no estimate until the progress has moved 30 units (on a total of
// 10000) over at least a second: until then the remaining text is empty.
//
// Times come from a millisecond clock that wraps like the system's tick count; every
// difference is taken modulo 2^32, so the wrap does no harm.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CProgressStatistic {
public:
    using Clock = std::function<std::uint32_t()>;

    // A total of 0 or below counts as 100. Without a clock the system's tick count is used.
    explicit CProgressStatistic(std::int32_t total, Clock clock = {});

    // Back to the state before a conversion: no start, no progress, no estimate.
    void Reset();
    // A conversion starts now.
    void Start();
    // A progress report; takes a new estimate where one is due.
    void SetProgress(std::int32_t progress);

    double GetPercent() const;
    // "12.34 %" (two decimals, the locale's decimal separator) below the total, else "100 %".
    std::string GetPercentText() const;
    // The time since Start, "h:mm:ss" (hours as many as it takes).
    std::string GetElapsedText() const;
    // Counts the estimate down and shows it as "h:mm:ss"; empty while there is none. Past
    // half of the total it shows at least 0:00:01 until the end.
    std::string GetRemainingText();
    bool HasEstimate() const { return hasEstimate_; }
    // True once the progress has moved 9 units or more (either way) since the last true answer.
    bool HasAdvanced();

private:
    // The progress value on this statistic's scale that stands for `units` of 10000.
    std::int64_t scaled(std::int32_t units) const;
    bool inEstimateWindow(std::int32_t progress) const;
    // The remaining time at this speed, valid as of now.
    void estimate(std::int32_t progress, double perUnit, std::uint32_t now);

    Clock clock_;
    std::int32_t total_;
    bool started_ = false;
    std::uint32_t startTick_ = 0;
    std::uint32_t countdownTick_ = 0;
    // When the progress last changed.
    std::uint32_t changeTick_ = 0;
    std::int32_t progress_ = 0;
    std::int32_t mark_ = 0;
    // The first report that showed progress: the speed is measured from there.
    struct Base {
        std::uint32_t tick;
        std::int32_t progress;
    };
    std::optional<Base> base_;
    // Milliseconds since the base during which the progress stood still.
    std::uint64_t paused_ = 0;
    bool hasEstimate_ = false;
    std::int64_t remaining_ = 0; // milliseconds
};
