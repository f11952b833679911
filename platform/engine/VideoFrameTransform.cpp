/*
 * Builds new frames in a stored video format: SetVideoFormat keeps the values read from a format
 * object, and TransformFrame, which fails until that has succeeded, makes a target of that size
 * and colour space from a source with BGRA rows, then gives it the format's aspect.
 */
#include "platform/engine/VideoFrameTransform.h"

#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/FrameScale.h"

HRESULT CKZMVideoFrameTransform::SetVideoFormat(IUnknown* format)
{
    KZMVideoFormatValues values;
    if (!KZMReadVideoFormat(format, values))
        return E_POINTER;
    format_ = values;
    hasFormat_ = true;
    return S_OK;
}

HRESULT CKZMVideoFrameTransform::TransformFrame(IUnknown* source, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!hasFormat_)
        return E_FAIL;
    const kzm::BgraRows from = kzm::frameRows(source);
    if (!from)
        return E_INVALIDARG;
    const KZMVideoFormatValues& f = format_;
    // A width or height of 0 keeps the source's own, so format 0 x 720 on a 1920 x 1080 source
    // gives 1920 x 720.
    auto target = kzm::scaleFrame(source, f.width > 0 ? f.width : from.width, f.height > 0 ? f.height : from.height,
                                  f.colorSpace, true);
    if (!target)
        return E_OUTOFMEMORY;
    if (f.aspectX > 0 && f.aspectY > 0) {
        target->set_AspectRatioX(f.aspectX);
        target->set_AspectRatioY(f.aspectY);
    }
    *out = target.detach();
    return S_OK;
}
