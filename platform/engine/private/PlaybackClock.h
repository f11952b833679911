#pragma once
// The clock of playback (private to the engine): media time that runs from a position at
// the pace of a monotonic clock while playing and holds while not.
#include "platform/engine/PlayerCtrl.h"

namespace kzm {

class PlaybackClock {
public:
    // Empty: the steady clock.
    explicit PlaybackClock(KZMPlayerClock source = {});

    // The media time now, in milliseconds.
    double position() const;
    // Moves the media time (running on from there when running).
    void setPosition(double ms);
    void run();
    void hold();
    bool running() const { return running_; }

private:
    double sourceNow() const;

    KZMPlayerClock source_;
    bool running_ = false;
    double baseMs_ = 0.0;       // media time at the base
    double baseSourceMs_ = 0.0; // source time at the base
};

} // namespace kzm
