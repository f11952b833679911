#pragma once
// Follows a source's clock where it restarts or jumps (private to the engine).
#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVPacket;

namespace kzm::transcode {

// A transport or program stream whose clock restarts (recordings joined end to end, a
// broadcast's discontinuity) or jumps far ahead is followed, not trusted: a packet whose decode
// time goes back by more than a tenth of a second from the one before it in its stream, or
// that lies more than ten seconds both from where its stream was due and from where every
// other stream is (the whole clock jumped), moves the clock of every stream after it by as
// much, so that it follows on where its stream was due. A gap in one stream while another goes
// on (a picture that stands still, a sound that pauses) is the source's own and kept, however
// long; so is a gap ahead in a file of one stream, where a jump and a still look the same. The
// ffmpeg tool takes a gap of more than ten seconds in any one stream for a jump of them all,
// and so cuts a long still picture short. Formats whose clock cannot restart are left as they
// are.
class ClockFollower {
public:
    explicit ClockFollower(const AVFormatContext* context);

    // Moves `packet`'s times by what the clock has jumped so far, noting a new jump it makes.
    void follow(AVPacket& packet);
    // Forgets what was read: the next packet follows on from nothing (after a seek).
    void restart();
    // Whether a jump was met.
    bool jumped() const { return jumped_; }

private:
    struct StreamClock {
        std::int64_t lastDts = INT64_MIN; // microseconds, on the followed clock
        std::int64_t nextDts = INT64_MIN; // where its next packet is due
    };

    // How far the clock jumped at decode time `dts` of stream `index`: 0 where it did not.
    std::int64_t jumpAt(unsigned index, std::int64_t dts) const;
    // The latest decode time of the streams other than `index`; INT64_MIN before any.
    std::int64_t latestOfOthers(unsigned index) const;
    // How long `packet` lasts, in microseconds: how far after it the stream's next packet is due
    // (its own duration, else a picture at the stream's rate or a sound frame).
    std::int64_t lengthOf(const AVPacket& packet) const;
    void shift(AVPacket& packet, std::int64_t microseconds) const;

    const AVFormatContext* context_;
    bool follows_ = false;
    std::vector<StreamClock> streams_;
    std::int64_t offset_ = 0; // microseconds added to every time read
    bool jumped_ = false;
};

} // namespace kzm::transcode
