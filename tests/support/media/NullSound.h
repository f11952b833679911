#pragma once
// Sound output for tests: every player plays on the null device, on a clock the test moves,
// and what the devices took is kept for comparison. No sound device is needed.
#include "platform/engine/SoundDevice.h"
#include "platform/vcl/Forms.h"
#include "tests/support/Patience.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace testmedia {

class NullSound {
public:
    NullSound()
    {
        KZMSetSoundDeviceFactory([this](const KZMPcmFormat& wanted) {
            lastFormat = wanted;
            ++opened;
            return KZMNewNullSoundDevice(
                wanted, [this] { return clockMs; },
                [this](const std::uint8_t* data, std::size_t size) {
                    received.insert(received.end(), data, data + size);
                },
                bufferMs);
        });
    }
    ~NullSound() { KZMSetSoundDeviceFactory({}); }
    NullSound(const NullSound&) = delete;
    NullSound& operator=(const NullSound&) = delete;

    // Moves the clock in steps of `stepMs`, handling messages after each (timers, events).
    void advance(double ms, double stepMs = 20.0)
    {
        for (double done = 0; done < ms; done += stepMs) {
            clockMs += stepMs;
            pump(1);
        }
    }
    // Handles messages for a moment of real time (the output's timers run on it).
    static void pump(int rounds = 3)
    {
        for (int i = 0; i < rounds; ++i) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(11));
        }
    }
    // Handles messages until the condition holds (false when the patience for `limitMs` of
    // real time has run out).
    static bool pumpUntil(const std::function<bool()>& condition, int limitMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::PatienceMs(limitMs));
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The received bytes as 16-bit samples.
    std::vector<std::int16_t> received16() const
    {
        std::vector<std::int16_t> samples(received.size() / 2);
        std::memcpy(samples.data(), received.data(), samples.size() * 2);
        return samples;
    }

    double clockMs = 0.0;
    double bufferMs = 200.0;
    std::vector<std::uint8_t> received;
    KZMPcmFormat lastFormat;
    int opened = 0;
};

} // namespace testmedia
