#pragma once
// Small helpers for the tests of the media-file reader.
#include "platform/engine/VideoFile3.h"
#include "platform/engine/VideoFrame.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace readertest {

// A new reader, made by its class name.
inline KZMComPtr<IVideoFile3> newReader()
{
    KZMComPtr<IVideoFile3> r;
    EXPECT_EQ(KZMCreateInstance("CVideoFile3", r), S_OK);
    return r;
}

// How many frames ReadVideo gives from where the reader stands (at most `limit`).
inline int readFrames(IVideoFile3* r, int limit)
{
    int frames = 0;
    KZMComPtr<IUnknown> frame;
    while (frames < limit && r->ReadVideo(frame.put()) == S_OK)
        ++frames;
    return frames;
}

// A 32-bit engine frame as packed RGB bytes, row by row; empty for no frame.
inline std::vector<std::uint8_t> frameRgb(IUnknown* frame, int& width, int& height)
{
    const KZMFrameView view = KZMViewFrame(frame);
    width = view ? view.width : 0;
    height = view ? view.height : 0;
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = view.row(y)[x];
            std::uint8_t* o = &rgb[(std::size_t(y) * width + x) * 3];
            o[0] = (p >> 16) & 0xFF;
            o[1] = (p >> 8) & 0xFF;
            o[2] = p & 0xFF;
        }
    return rgb;
}

// The test pattern's frame number (mod 256) of a 32-bit engine frame; -1 for no frame.
inline int patternFrameNumber(IUnknown* frame)
{
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = frameRgb(frame, width, height);
    if (rgb.empty())
        return -1;
    return testmedia::frameNumberOf(rgb.data(), width, height, width * 3);
}

} // namespace readertest
