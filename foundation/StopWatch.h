#pragma once
// A high-resolution stop watch that subtracts its own cost of reading the clock.
#include <cstdint>

class KZMStopWatch {
public:
    // Calibrates itself and is started.
    KZMStopWatch();
    void Start();
    // Seconds since Start, less the calibrated overhead; the watch keeps running.
    double Stop() const;

private:
    std::int64_t start_ = 0;
    std::int64_t frequency_ = 1;
    double overhead_ = 0.0;
};
