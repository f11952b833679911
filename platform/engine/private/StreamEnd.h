#pragma once
// Where one stream's packets end, met one after another by presentation time: what the span's
// measure finds of each stream, and the reader and the converter of what they read and
// delivered (private to the engine).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kzm::transcode {

// The end of one stream's packets met one after another, by presentation time. The packet
// shown last lasts its own duration; where it tells none, or one shorter than the pictures
// before it were apart (a writer's nominal duration in a stream of varying rate), as long as
// it comes after the one shown before it. (The pictures lost with a cut between the two, as
// B-frames stored after the last, leave a gap that is not its length.)
class StreamEnd {
public:
    // A packet at `ts` lasting `duration` (0: not told), both in ticks of `secondsPerTick`.
    void add(std::int64_t ts, std::int64_t duration, double secondsPerTick);
    // A packet as read, in decode order: one without a presentation time (`pts` AV_NOPTS_VALUE;
    // a program stream leaves it out of some reference pictures) is placed among the pictures,
    // not at its decode time: a reference picture shows after every picture decoded before it
    // and after the pictures decoded after it up to the next reference picture (those shown as
    // soon as they are decoded, their presentation time their decode time).
    void addAsRead(std::int64_t pts, std::int64_t dts, std::int64_t duration, bool key, double secondsPerTick);
    bool seen() const { return last_ != INT64_MIN || untimed_; }
    // Seconds where the packet shown last ends; -HUGE_VAL when none was met.
    double end() const;
    // Seconds that packet lasts: what losing it takes off the stream's end; the same in ticks.
    double lastLength() const;
    std::int64_t lastLengthTicks() const;
    // Where the pictures read end one after another, in a stream whose reading was cut: those
    // shown up to the last decode time read are all there (a picture shows no earlier than it is
    // decoded), and after them each that follows the one before it within half a picture more
    // than the closest pictures lie apart. A picture shown after a gap (a reference picture whose
    // B-frames, stored after it, were cut off) is not, nor any after it, but for the gaps of
    // `placesLost` single pictures known lost (a torn last write's picture, which an MP4 file's
    // index places): the pictures after such a gap are whole.
    double wholeRunEnd(int placesLost = 0) const;

private:
    struct Untimed {
        std::int64_t dts;
        std::int64_t duration;
    };
    // Places the reference picture without a presentation time read last after those shown so far.
    void placeUntimed();
    // This end with that picture placed.
    StreamEnd placed() const;

    std::int64_t last_ = INT64_MIN;       // the latest time met
    std::int64_t before_ = INT64_MIN;     // the latest before it
    std::int64_t beforeThat_ = INT64_MIN; // and the one before that
    std::int64_t duration_ = 0;           // told of the packet at `last_`
    double secondsPerTick_ = 0;
    std::optional<Untimed> untimed_; // a reference picture read without a presentation time
    // The latest times met (at most kLatestKept, in order), and the latest decode time read.
    static constexpr std::size_t kLatestKept = 32;
    std::vector<std::int64_t> latest_;
    std::int64_t lastDts_ = INT64_MIN;
};

} // namespace kzm::transcode
