/*
 * Thin wrappers over the engine's frame objects: making, deep-copying and sizing them. Each one
 * turns any engine failure or null input into an empty pointer or 0, so callers test one result.
 */
#include "app/preview/WatermarkFrames.h"

#include "platform/engine/HRCheck.h"

KZMFramePtr KZMNewFrame(std::uint32_t colorSpace, int width, int height)
{
    KZMComPtr<IKZMUncompressedVideoFrameSerialize> frame;
    if (KZMCreateInstance("CKZMUncompressedVideoFrame", frame) != S_OK || !frame)
        return {};
    // The size and colour space must be set before SetDefaultStrides, and the strides before the
    // buffer is allocated.
    if (FAILED(frame->set_ColorSpace(colorSpace)) || FAILED(frame->set_Width(width)) ||
        FAILED(frame->set_Height(height)) || FAILED(frame->SetDefaultStrides()) || FAILED(frame->AllocateBuffer(-1)))
        return {};
    return frame;
}

KZMFramePtr KZMDuplicateFrame(IKZMUncompressedVideoFrameSerialize* frame)
{
    KZMComPtr<IUnknown> copy;
    // A deep duplicate copies the pixels, so later drawing on either frame leaves the other alone.
    if (!frame || FAILED(HRCHECK(frame->CreateDuplicate(KZM_DUPLICATE_DEEP, copy.putUnknown()))))
        return {};
    return KZMFramePtr::query(copy);
}

int KZMFrameWidth(IKZMUncompressedVideoFrame* frame)
{
    return frame ? HRCHECK_GET(frame, IKZMUncompressedVideoFrame, Width) : 0;
}

int KZMFrameHeight(IKZMUncompressedVideoFrame* frame)
{
    return frame ? HRCHECK_GET(frame, IKZMUncompressedVideoFrame, Height) : 0;
}
