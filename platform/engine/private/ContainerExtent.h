#pragma once
// The bytes a media file's outermost element declares it holds, read from its first bytes
// (private to the engine).
#include <cstddef>
#include <cstdint>

namespace kzm::transcode {

struct ContainerExtent {
    enum class Kind {
        None,     // no such element, or one of unknown size (a live recording promises nothing)
        Segment,  // a Matroska file's Segment: all its media, whose length its header states
        RiffFile, // the RIFF chunk of an AVI or WAV file, whose sizes are written once it is done
    };
    Kind kind = Kind::None;
    std::int64_t end = -1; // the byte offset where the element says it ends
};

// Reads the file's first `size` bytes: a Matroska file's EBML header and Segment, or a RIFF
// file's header. Bytes that are neither, or end before the size is read, declare nothing.
ContainerExtent containerExtent(const std::uint8_t* head, std::size_t size);

} // namespace kzm::transcode
