/*
 * Implements the masked copy of one frame onto another: the source rectangle is clipped to the
 * destination, and key-coloured pixels are skipped.
 */
#include "platform/engine/FramePainter.h"

#include "platform/engine/VideoFrame.h"

#include <algorithm>

HRESULT TCKZMVideoFramePainter::DrawMasked(IUnknown* destination, std::int32_t x, std::int32_t y, IUnknown* source,
                                           IUnknown* mask)
{
    const KZMFrameView to = KZMViewFrame(destination);
    const KZMFrameView from = KZMViewFrame(source);
    if (!to || !from)
        return E_POINTER;
    // Without a mask, the source's own pixels serve as the key. A mask smaller than the source is
    // refused because its rows are indexed with source coordinates.
    const KZMFrameView keyFrame = mask ? KZMViewFrame(mask) : from;
    if (!keyFrame || keyFrame.width < from.width || keyFrame.height < from.height)
        return E_INVALIDARG;
    // Clipping is done in source coordinates. For example, x = -3 with a 10-wide source and an
    // 8-wide destination gives x0 = 3 and x1 = min(10, 11) = 10, so source columns 3..9 land on
    // destination columns 0..6.
    const std::int32_t x0 = std::max(0, -x), y0 = std::max(0, -y);
    const std::int32_t x1 = std::min(from.width, to.width - x), y1 = std::min(from.height, to.height - y);
    for (std::int32_t sy = y0; sy < y1; ++sy) {
        const std::uint32_t* src = from.row(sy);
        const std::uint32_t* key = keyFrame.row(sy);
        std::uint32_t* dst = to.row(sy + y);
        // Only the low 24 bits are compared, so the alpha byte never affects whether a pixel
        // counts as key.
        for (std::int32_t sx = x0; sx < x1; ++sx)
            if ((key[sx] & 0xFFFFFF) != KZM_COLOR_KEY)
                dst[sx + x] = src[sx];
    }
    return S_OK;
}
