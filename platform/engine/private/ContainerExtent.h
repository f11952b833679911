#pragma once
// The bytes a media file's header declares the file holds, read from its first bytes
// (private to the engine).
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kzm::transcode {

struct ContainerExtent {
    enum class Kind {
        None,     // no size stated: a format that never states one, or bytes of no format known here
        LeftOpen, // the size left open: by a writer that never came back to fill it in (a live or
                  // interrupted recording), or by one that writes the file whole wherever it stops
                  // (an MP4 file in fragments)
        Stated,   // the file says it ends at byte `end`
    };
    Kind kind = Kind::None;
    std::int64_t end = -1;
    // The length of the media the header states, where the demuxer takes another in its place
    // (an AVI file's frames, an FLV file's "duration"); NaN when it states none here.
    double seconds = std::nan("");
};

// Reads the file's first `size` bytes for the size its header states:
// - a Matroska file's Segment (of unknown size while a recording is live);
// - the RIFF chunk of an AVI or WAV file (every bit set, or none, until the writer is done);
// - an FLV file's "filesize" in its metadata (0 until the writer is done);
// - an ASF file's size in its file properties (0, or flagged as a broadcast, until it is done);
// - an MP4 file written in fragments (its movie header announces them) states none: a
//   recorder writes it so that it is whole wherever its writing stops.
// Bytes that are none of these, or end before the size is read, state nothing.
ContainerExtent containerExtent(const std::uint8_t* head, std::size_t size);

} // namespace kzm::transcode
