/*
 * Keeps one picture and replaces it on each call. SetImage stores a same-size copy and Resize
 * stores the scaled result, and both hand the new picture back through handOut. Resize fails until
 * a SetImage has succeeded.
 */
#include "platform/engine/ImageTransform3.h"

#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/FrameScale.h"

namespace {

// A null out pointer is allowed and still gives S_OK; otherwise the caller gets its own new
// reference.
HRESULT handOut(const KZMComPtr<IUnknown>& object, IUnknown** out)
{
    if (out)
        *out = KZMComPtr<IUnknown>(object).detach();
    return S_OK;
}

} // namespace

HRESULT CImageTransform3::SetImage(IUnknown* source, IUnknown** image)
{
    if (image)
        *image = nullptr;
    const kzm::BgraRows rows = kzm::frameRows(source);
    if (!rows)
        return E_INVALIDARG;
    // Scaling to the source's own size without smoothing gives a pixel-for-pixel copy in the
    // engine colour space, so the held picture is independent of the caller's frame.
    auto copy = kzm::scaleFrame(source, rows.width, rows.height, KZM_COLORSPACE_BGRA32, false);
    if (!copy)
        return E_OUTOFMEMORY;
    picture_ = KZMComPtr<IUnknown>::query(copy);
    return handOut(picture_, image);
}

HRESULT CImageTransform3::Resize(std::int32_t width, std::int32_t height, IUnknown** image, std::int32_t,
                                 std::int32_t flags)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    if (!picture_)
        return E_FAIL;
    // Only bit 0x001 of flags is tested, and the fourth argument is ignored. A failed scale leaves
    // the held picture unchanged.
    auto resized = kzm::scaleFrame(picture_.get(), width, height, KZM_COLORSPACE_BGRA32, (flags & 0x001) != 0);
    if (!resized)
        return E_INVALIDARG;
    picture_ = KZMComPtr<IUnknown>::query(resized);
    return handOut(picture_, image);
}
