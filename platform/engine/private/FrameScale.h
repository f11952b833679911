#pragma once
// Scaling and re-ordering 32-bit frames of either row order (private to the engine).
#include "platform/engine/VideoFrame.h"

#include <cstddef>

namespace kzm {

// A 32-bit frame's rows from the picture's top: `step` is negative for bottom-up frames.
struct BgraRows {
    std::uint8_t* top = nullptr;
    std::ptrdiff_t step = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    explicit operator bool() const { return top != nullptr; }
};

// Empty for no frame, another colour space, an empty picture or a buffer too small.
BgraRows frameRows(IUnknown* frame);

// A new frame of that size and colour space holding the source's picture scaled (smooth:
// bicubic, else nearest pixel); the source's time, aspect and interlacing are kept. Empty
// when the source has no picture or the size is not positive or too large.
KZMComPtr<IKZMUncompressedVideoFrame> scaleFrame(IUnknown* source, std::int32_t width, std::int32_t height,
                                                 std::uint32_t colorSpace, bool smooth);

} // namespace kzm
