/*
 * Lets FFmpeg read a ByteSource: the constructor makes a read-only AVIOContext whose read and seek
 * callbacks get the ByteSource as their opaque pointer, and the destructor frees the context and
 * its buffer.
 */
#include "platform/engine/private/TranscodeByteSourceIo.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cstdio>

namespace kzm::transcode {

namespace {

constexpr int kBufferSize = 64 * 1024;

int readBytes(void* opaque, std::uint8_t* buffer, int size)
{
    const int got = static_cast<ByteSource*>(opaque)->read(buffer, size);
    // A positive count passes through, 0 becomes AVERROR_EOF and a negative count becomes
    // AVERROR(EIO).
    return got > 0 ? got : got == 0 ? AVERROR_EOF : AVERROR(EIO);
}

std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto* bytes = static_cast<ByteSource*>(opaque);
    if (whence == AVSEEK_SIZE)
        return bytes->size();
    // Only absolute seeks are served, with the AVSEEK_FORCE bit masked off; SEEK_CUR and SEEK_END
    // get EINVAL.
    if ((whence & ~AVSEEK_FORCE) != SEEK_SET)
        return AVERROR(EINVAL);
    const std::int64_t at = bytes->seek(offset);
    return at >= 0 ? at : AVERROR(EIO);
}

} // namespace

ByteSourceIo::ByteSourceIo(std::unique_ptr<ByteSource> bytes) : bytes_(std::move(bytes))
{
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    if (buffer)
        io_ = avio_alloc_context(buffer, kBufferSize, 0, bytes_.get(), &readBytes, nullptr, &seekBytes);
    // Nothing owns the buffer when the context could not be made, so it is freed here and
    // context() answers null.
    if (!io_)
        av_free(buffer);
}

ByteSourceIo::~ByteSourceIo()
{
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

} // namespace kzm::transcode
