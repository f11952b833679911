#pragma once
// The clock the window's reader reads a file by: the converter's (private to the engine).
#include "platform/engine/private/ClockFollower.h"

#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVPacket;

namespace kzm::transcode {

// Follows a file's clock where it restarts or jumps as the converter follows it, by the pictures
// and the sound track the converter converts with them, so that a time read is the time the
// conversion puts it at. A file whose clock was found to jump places nothing a seek on its own
// clock could find: it is read from its start, or from a key picture met so far reading on from
// there, with the clock as it was followed up to it.
class FollowedClock {
public:
    FollowedClock(AVFormatContext* context, int videoIndex, int soundIndex, bool jumps);

    // Moves `packet`'s times as the clock was followed, noting a key picture not met before.
    void follow(AVPacket& packet);
    // Places reading at or before `pts` of the video stream on the followed clock: where the clock
    // jumps, at the last key picture met at or before it (at the file's start where none was),
    // else by a seek on the file's own clock, which the clock is followed on from.
    void seek(std::int64_t pts);
    // Places reading at the file's first byte, the clock followed anew.
    void rewind();

private:
    struct KeyPicture {
        std::int64_t pts;    // on the followed clock
        std::int64_t pos;    // the byte where its packet starts
        ClockFollower clock; // as followed up to it
    };

    AVFormatContext* context_;
    int videoIndex_;
    int soundIndex_;
    bool jumps_;
    ClockFollower clock_;
    std::vector<KeyPicture> met_; // in the order of the file
};

} // namespace kzm::transcode
