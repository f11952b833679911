#pragma once
// Small helpers for the tests of the media-file reader.
#include "platform/engine/VideoFile3.h"

#include <gtest/gtest.h>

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

} // namespace readertest
