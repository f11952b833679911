#pragma once
// Where a conversion places each decoded sound frame (private to the engine).
#include <cstdint>
#include <optional>
#include <vector>

namespace kzm::transcode {

// The samples are the sound's clock: each frame follows on from the one before it, as the
// source holds it. A frame's time moves the sound only where sound is really missing or
// doubled: where it lies off the samples before it by far more than the times' own error (at
// least kMinStepSeconds, and twice what the times have lately wandered), and the frame after it
// agrees (a frame stamped a frame late whose successor is on time, as a program stream's
// estimates leave it, is no hole). Times that drift slowly against the samples (a sound clock
// a little fast or slow against the pictures) are followed by the measure of where "on time"
// lies, and the sound plays through, as do times that scatter (told from a varying bitrate's
// bytes, or garbled).
class SoundClock {
public:
    // Silence to put before a frame (`silence`), or samples to leave out of its start (`skip`).
    struct Placement {
        bool held = false; // of the frame held back by the call before, not of this one
        std::int64_t silence = 0;
        std::int64_t skip = 0;
    };

    // Less than a frame of the common sound coders (21-26 ms): sound after a hole plays within a
    // frame of its time. Above the whole milliseconds of the Matroska, WebM, FLV and ASF clocks.
    static constexpr double kMinStepSeconds = 0.015;

    // `rate`: samples a second.
    explicit SoundClock(int rate);

    // A frame of `count` samples whose time is `late` samples after where the sound placed so
    // far ends (nullopt: it has none). Answers the frames to place now, in order: the one held
    // back before (if any), then this one, unless this one is held back until the next tells
    // whether it lies off by a real hole.
    std::vector<Placement> place(std::optional<double> late, std::int64_t count);
    // The frame held back, with nothing after it: it follows on.
    std::optional<Placement> flush();

private:
    // How far off a frame must lie to be a step.
    double threshold() const;
    // Places a frame that follows on, noting how far off its time was.
    Placement followOn(bool held, double offBy, std::int64_t count);
    // Places the frame held where it follows on, noting only how far the times scatter.
    Placement passOver(double scatter);
    // Notes how far the times strayed, the earlier strays fading over `count` samples.
    void noteWander(double samples, std::int64_t count);
    // Places a frame `gap` samples after (before, where negative) the sound before it.
    Placement moved(bool held, double gap, std::int64_t count);
    // Leaves out of a frame what is left of an overlap.
    Placement payDebt(std::int64_t count);

    const double rate_;
    bool started_ = false;
    double onTime_ = 0;      // where the times lie against the samples, in samples: their drift
    double wander_ = 0;      // how far the times have lately strayed from it, in samples
    std::int64_t heard_ = 0; // samples followed on while learning how far the times stray
    std::int64_t debt_ = 0;  // samples still to leave out of an overlap
    struct Held {
        double offBy;
        std::int64_t count;
    };
    std::optional<Held> held_;
};

} // namespace kzm::transcode
