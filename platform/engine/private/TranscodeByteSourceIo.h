#pragma once
// FFmpeg input over a ByteSource (a DVD title's sectors), shared by the media-file reader
// and the converter (private to the engine).
#include "platform/engine/private/MediaReader.h"

extern "C" {
#include <libavformat/avio.h>
}

#include <memory>

namespace kzm::transcode {

// Reading and seeking of the bytes through an AVIOContext; the bytes stay owned by this.
class ByteSourceIo {
public:
    explicit ByteSourceIo(std::unique_ptr<ByteSource> bytes);
    ~ByteSourceIo();
    ByteSourceIo(const ByteSourceIo&) = delete;
    ByteSourceIo& operator=(const ByteSourceIo&) = delete;

    // Null when it could not be made.
    AVIOContext* context() const { return io_; }

private:
    std::unique_ptr<ByteSource> bytes_;
    AVIOContext* io_ = nullptr;
};

} // namespace kzm::transcode
