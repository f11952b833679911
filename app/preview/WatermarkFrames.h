#pragma once
// The engine frames the watermark code builds and hands on.
#include "platform/engine/Com.h"
#include "platform/engine/VideoFrame.h"

#include <cstdint>

using KZMFramePtr = KZMComPtr<IKZMUncompressedVideoFrameSerialize>;

// A new frame of the engine's 32-bit colour space; empty when the engine cannot make one.
KZMFramePtr KZMNewFrame(std::uint32_t colorSpace, int width, int height);
// A frame's size, read with the engine-call check; 0 without a frame.
int KZMFrameWidth(IKZMUncompressedVideoFrame* frame);
int KZMFrameHeight(IKZMUncompressedVideoFrame* frame);
// An independent copy of the frame (its own pixels); empty for none.
KZMFramePtr KZMDuplicateFrame(IKZMUncompressedVideoFrameSerialize* frame);
