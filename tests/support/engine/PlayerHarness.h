#pragma once
// Helpers for the tests of the player control and of what plays through it.
#include "platform/engine/PlayerCtrl.h"
#include "platform/vcl/Forms.h"
#include "tests/support/Patience.h"

#include <chrono>
#include <functional>
#include <thread>

namespace playertest {

// A clock that moves only when the test moves it.
struct ManualClock {
    double ms = 0.0;
    KZMPlayerClock clock()
    {
        return [this] { return ms; };
    }
};

// What the player's workers get on a quiet machine to bring what a test waits for (a first
// frame, a frame due): many times what they need, grown by testsupport::PatienceMs.
inline constexpr int kPlayerPatienceMs = 20000;

// Handles messages until the condition holds; false when it has not within the patience for
// `limitMs` (the player's workers decode meanwhile). A bound against a hang, not a measure of
// speed.
inline bool pumpUntil(const std::function<bool()>& condition, int limitMs = kPlayerPatienceMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::PatienceMs(limitMs));
    for (;;) {
        Application->ProcessMessages();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Handles the messages of a few steps of the player, during which nothing is due.
inline void pumpSteps(int steps = 20)
{
    for (int i = 0; i < steps; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace playertest
