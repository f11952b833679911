#pragma once
// Bounded waits for the threaded item-view tests: the condition is looked at again and
// again until it holds or the patience runs out; the answer is its last value.
#include "tests/support/Patience.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace ucptest {

constexpr auto kPatience = std::chrono::milliseconds(testsupport::PatienceMs(5000));

// Waits, handling the user-interface thread's messages meanwhile or not.
inline bool Await(const std::function<bool()>& condition, bool handleMessages)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (handleMessages)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool PumpUntil(const std::function<bool()>& condition) { return Await(condition, true); }
inline bool WaitUntil(const std::function<bool()>& condition) { return Await(condition, false); }

} // namespace ucptest
