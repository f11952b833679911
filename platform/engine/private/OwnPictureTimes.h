#pragma once
// The times of an output that keeps its source's own picture times (private to the engine).
// The file gets each picture at the time the source shows it, however the rate varies or a
// picture stands still. The encoder counts time in its own base, one tick a picture at the
// source's rate, which its rate control reads as the nominal rate: each picture is given its
// time in that base, rounded (and moved on a tick where it would meet the picture before), so
// that the encoder spends its bitrate by the pictures' times. Packets come back stamped with
// what was given and leave with the pictures' own times, and with how long each shows.
extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace kzm::transcode {

class OwnPictureTimes {
public:
    // The pictures' own times are counted in milliseconds, the clock of every container that
    // keeps them.
    static constexpr AVRational kTimeBase{1, 1000};

    explicit OwnPictureTimes(AVRational encoderBase) : encoderBase_(encoderBase) {}

    // The next picture, shown from `time` (kTimeBase): what the encoder is given for it. A
    // time not after the last picture's (a damaged stretch, a clock finer than the output's)
    // moves on to the tick after it, so that every picture keeps a time of its own.
    std::int64_t add(std::int64_t time);
    // Where the last picture stops showing (kTimeBase); no later picture is added.
    void end(std::int64_t time);
    // What the encoder would be given for a picture at the end: where its input closes.
    std::int64_t givenAtTheEnd() const;
    // Where the picture given as `given` stops showing (kTimeBase): the next picture's time or
    // the end; none (-1) when neither is known yet.
    std::int64_t endOf(std::int64_t given) const;
    // Gives `packet` (in the encoder's base) its pictures' times (kTimeBase), and its length to
    // where its picture stops showing where that is known. A reordering encoder's first
    // decoding times, before its first picture, lie a millisecond apart before it. Packets come
    // in decoding order: what lies before one is no longer asked for.
    void stamp(AVPacket& packet);

private:
    struct Picture {
        std::int64_t given, time;
    };
    std::int64_t givenFor(std::int64_t time) const;
    std::optional<std::size_t> placeOf(std::int64_t given) const;
    std::int64_t endAfter(std::size_t place) const;
    std::int64_t decodingTime(std::int64_t given) const;

    const AVRational encoderBase_;
    mutable std::mutex mutex_;
    std::deque<Picture> pictures_; // those a later packet may still ask for
    Picture first_{};
    bool added_ = false;
    std::int64_t end_ = -1;
};

} // namespace kzm::transcode
