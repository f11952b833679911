#pragma once
// Where the sound output's samples go: the machine's output through Qt Multimedia, or a
// null device that plays nothing at the format's pace on a clock (machines without an
// output, and the tests, which give it a clock they move by hand).
#include "platform/engine/AudioData.h"

#include <cstdint>
#include <functional>
#include <memory>

class IKZMSoundDevice {
public:
    virtual ~IKZMSoundDevice() = default;
    // The format the device plays (the output converts every block to it).
    virtual KZMPcmFormat format() const = 0;
    // Takes up to `size` bytes (whole frames) while it has room; the bytes it took.
    virtual std::int64_t write(const std::uint8_t* data, std::int64_t size) = 0;
    // Frames played since the device was opened.
    virtual std::int64_t playedFrames() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

// Opens a device for a format (the device may pick a near one); null when it cannot.
using KZMSoundDeviceFactory = std::function<std::unique_ptr<IKZMSoundDevice>(const KZMPcmFormat& wanted)>;

// Replaces how outputs open their device; empty: the default, the machine's default
// output, or the null device on the steady clock when there is none.
void KZMSetSoundDeviceFactory(KZMSoundDeviceFactory factory);
std::unique_ptr<IKZMSoundDevice> KZMOpenSoundDevice(const KZMPcmFormat& wanted);

// Plays nothing: holds at most `bufferMs` of sound and consumes it at the format's rate
// on `clock` (milliseconds; it only has to move forward). `received`, when given, is
// handed every byte the device takes, in order.
std::unique_ptr<IKZMSoundDevice>
KZMNewNullSoundDevice(const KZMPcmFormat& format, std::function<double()> clock,
                      std::function<void(const std::uint8_t*, std::size_t)> received = {}, double bufferMs = 200.0);
