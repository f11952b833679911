/*
 * Draws skin elements as nine parts. The points lt and rb split the source element into four
 * corners, four edges and a client area. Each part is alpha-blended into the target rectangle,
 * split the same way by nlt and nrb. Edges and client are either stretched or tiled at their
 * unscaled size. The other functions build on this: a short form that keeps the corner sizes, a
 * frame-only copy that skips the inner area, a DrawSkinRect wrapper that composes into a temporary
 * bitmap and can leave the client undrawn, and an in-place premultiply.
 */
#include "ucp/UcpSkinImage.h"

#include "platform/skin/SkinPicture.h"
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Bundles the fixed source, target, origins and blend so that each part is one call, with
// coordinates relative to the element and target rectangles.
struct Blender {
    HDC source;
    HDC target;
    TRect element;
    TRect targetRect;
    BLENDFUNCTION blend;

    // Target (x, y, w, h) from source (sx, sy, sw, sh), both relative; empty parts skipped.
    void copy(int x, int y, int w, int h, int sx, int sy, int sw, int sh) const
    {
        // Parts of zero size, such as a corner when lt.x is 0, are skipped rather than passed to
        // AlphaBlend.
        if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
            return;
        AlphaBlend(target, targetRect.left + x, targetRect.top + y, w, h, source, element.left + sx, element.top + sy,
                   sw, sh, blend);
    }
};

// Tiles of `piece` from `start` over `length`: tile i covers [start + i * piece, ...),
// the last one cut to what is left.
template <class Fn>
void tile(int start, int length, int piece, Fn&& each)
{
    // A piece of zero would divide by zero below.
    if (piece <= 0)
        return;
    // The loop runs count + 1 times. For length 10 and piece 4, tiles start at 0 (size 4), 4 (size
    // 4) and 8 (size 2). For length 8, the third tile has size 0 and is skipped.
    const int count = length / piece;
    for (int i = 0; i <= count; ++i) {
        const int offset = i * piece;
        const int size = std::min(piece, length - offset);
        if (size > 0)
            each(start + offset, size);
    }
}

} // namespace

void UcpCreateSkinImage(HDC source, const TRect& element, const TPoint& lt, const TPoint& rb, HDC target,
                        const TRect& targetRect, const TPoint& nlt, const TPoint& nrb, bool drawClient,
                        bool stretchLeft, bool stretchTop, bool stretchRight, bool stretchBottom, bool stretchClient,
                        int stretchType, BLENDFUNCTION blend)
{
    if (!source || !target)
        return;
    const int w = element.Width(), h = element.Height();
    const int tw = targetRect.Width(), th = targetRect.Height();
    const int cw = rb.x - lt.x, ch = rb.y - lt.y;
    const int ncw = nrb.x - nlt.x, nch = nrb.y - nlt.y;
    // cw and ch are the source client size. This check rejects an empty client area or one that
    // reaches past the element.
    if (cw == 0 || ch == 0 || rb.x > w || rb.y > h || rb.x < lt.x || rb.y < lt.y)
        return;
    if (ncw == 0 || nch == 0 || nrb.x > tw || nrb.y > th || nrb.x < nlt.x || nrb.y < nlt.y)
        return;
    const Blender b{source, target, element, targetRect, blend};

    // Edges: stretched along their length, or tiled in pieces of the client size.
    if (stretchLeft)
        b.copy(0, nlt.y, nlt.x, nch, 0, lt.y, lt.x, ch);
    else
        tile(0, nch, ch, [&](int at, int size) { b.copy(0, nlt.y + at, nlt.x, size, 0, lt.y, lt.x, size); });
    // Tiled edges repeat slices of the source edge, each at most the source client length, so they
    // are never scaled along their length.
    if (stretchTop)
        b.copy(nlt.x, 0, ncw, nlt.y, lt.x, 0, cw, lt.y);
    else
        tile(0, ncw, cw, [&](int at, int size) { b.copy(nlt.x + at, 0, size, nlt.y, lt.x, 0, size, lt.y); });
    // The right edge is w - rb.x wide in the source and tw - nrb.x wide in the target, so it is
    // scaled across its width when the two differ.
    if (stretchRight)
        b.copy(nrb.x, nlt.y, tw - nrb.x, nch, rb.x, lt.y, w - rb.x, ch);
    else
        tile(0, nch, ch,
             [&](int at, int size) { b.copy(nrb.x, nlt.y + at, tw - nrb.x, size, rb.x, lt.y, w - rb.x, size); });
    if (stretchBottom)
        b.copy(nlt.x, nrb.y, ncw, th - nrb.y, lt.x, rb.y, cw, h - rb.y);
    else
        tile(0, ncw, cw,
             [&](int at, int size) { b.copy(nlt.x + at, nrb.y, size, th - nrb.y, lt.x, rb.y, size, h - rb.y); });

    // Corners keep their size (or take the new corner sizes).
    b.copy(0, 0, nlt.x, nlt.y, 0, 0, lt.x, lt.y);
    // Each corner is scaled when its new size differs from the source size; otherwise it is copied
    // 1:1.
    b.copy(nrb.x, 0, tw - nrb.x, nlt.y, rb.x, 0, w - rb.x, lt.y);
    b.copy(0, nrb.y, nlt.x, th - nrb.y, 0, rb.y, lt.x, h - rb.y);
    b.copy(nrb.x, nrb.y, tw - nrb.x, th - nrb.y, rb.x, rb.y, w - rb.x, h - rb.y);

    if (!drawClient)
        return;
    if (!stretchClient) {
        // Without stretching, the client is tiled in both directions, each tile taken from the
        // top-left of the source client.
        tile(0, ncw, cw, [&](int x, int width) {
            tile(0, nch, ch,
                 [&](int y, int height) { b.copy(nlt.x + x, nlt.y + y, width, height, lt.x, lt.y, width, height); });
        });
        return;
    }
    // spstHorz tiles across while stretching each tile from ch to nch. spstVert does the reverse.
    // Any other stretchType leaves the client undrawn.
    switch (stretchType) {
    case spstFull: b.copy(nlt.x, nlt.y, ncw, nch, lt.x, lt.y, cw, ch); break;
    case spstHorz:
        tile(0, ncw, cw, [&](int x, int width) { b.copy(nlt.x + x, nlt.y, width, nch, lt.x, lt.y, width, ch); });
        break;
    case spstVert:
        tile(0, nch, ch, [&](int y, int height) { b.copy(nlt.x, nlt.y + y, ncw, height, lt.x, lt.y, cw, height); });
        break;
    default: break;
    }
}

void UcpCreateSkinImage(HDC source, const TRect& element, const TPoint& leftTop, const TPoint& rightBottom, HDC target,
                        const TRect& targetRect, BLENDFUNCTION blend)
{
    // This keeps the right and bottom corner sizes. For example, a 40x20 element with rb (30,15)
    // drawn into 100x20 gives nrb (90,15), so the right corner is 10 wide in both.
    const TPoint newRightBottom(rightBottom.x + targetRect.Width() - element.Width(),
                                rightBottom.y + targetRect.Height() - element.Height());
    UcpCreateSkinImage(source, element, leftTop, rightBottom, target, targetRect, leftTop, newRightBottom, true, true,
                       true, true, true, true, spstFull, blend);
}

bool UcpCheckSkinRectParam(const TRect& element, const TRect& client, const TPoint& leftTop, const TPoint& rightTop,
                           const TPoint& leftBottom, const TPoint& rightBottom)
{
    // Adds to the shared check that the client must not start left of or above the element's
    // origin.
    return CheckCorrectSkinRectParam(element, client, leftTop, rightTop, leftBottom, rightBottom) && client.left >= 0 &&
           client.top >= 0;
}

void UcpCopyFrame(HDC target, const TRect& targetRect, HDC source, const TPoint& sourceOrigin, const TRect& inner,
                  const BLENDFUNCTION* blend)
{
    const int w = targetRect.Width(), h = targetRect.Height();
    // The top and bottom bands span the full width and hold the corners. The side bands cover only
    // the rows between them, so no band overlaps another and the inner area is left untouched. All
    // coordinates are relative to targetRect.
    const TRect bands[] = {{0, 0, w, inner.top},
                           {0, inner.bottom, w, h},
                           {0, inner.top, inner.left, inner.bottom},
                           {inner.right, inner.top, w, inner.bottom}};
    for (const TRect& band : bands) {
        // Bands are clipped to the target size, so an inner rectangle reaching past it yields
        // empty bands, which are skipped.
        const TRect part(std::max(band.left, 0), std::max(band.top, 0), std::min(band.right, w),
                         std::min(band.bottom, h));
        if (part.IsEmpty())
            continue;
        const int x = targetRect.left + part.left, y = targetRect.top + part.top;
        const int sx = sourceOrigin.x + part.left, sy = sourceOrigin.y + part.top;
        // Without a blend, the pixels are copied opaquely.
        if (blend)
            AlphaBlend(target, x, y, part.Width(), part.Height(), source, sx, sy, part.Width(), part.Height(), *blend);
        else
            BitBlt(target, x, y, part.Width(), part.Height(), source, sx, sy, SRCCOPY);
    }
}

void UcpDrawSkinRect(TBitmap* source, TBitmap* target, const TRect& targetRect, const TRect& element,
                     const TRect& client, const TPoint& leftTop, const TPoint& rightTop, const TPoint& leftBottom,
                     const TPoint& rightBottom, bool drawClient)
{
    const auto tooSmall = [](const TRect& r) { return r.Width() < 1 || r.Height() < 1; };
    if (!source || !target || tooSmall(targetRect) || tooSmall(client) || tooSmall(element))
        return;
    if (!UcpCheckSkinRectParam(element, client, leftTop, rightTop, leftBottom, rightBottom))
        return;
    // dx and dy are how much the target exceeds the element. The client grows by exactly this
    // amount, so the corners keep their size.
    const int dx = targetRect.Width() - element.Width();
    const int dy = targetRect.Height() - element.Height();
    const TRect composedRect(0, 0, targetRect.Width(), targetRect.Height());
    auto composed = std::make_unique<TBitmap>(targetRect.Width(), targetRect.Height());
    // The full image, client included, is composed at target size first, so the frame can then be
    // copied out on its own.
    DrawSkinRect(source, composed.get(), composedRect, element, client, leftTop, rightTop, leftBottom, rightBottom);
    if (drawClient) {
        target->Canvas()->Draw(targetRect.left, targetRect.top, composed.get());
        return;
    }
    // For example, with an element 40 wide, client right at 30 and a target 100 wide, the client's
    // right edge moves to 90.
    const TRect newClient(client.left, client.top, client.right + dx, client.bottom + dy);
    UcpCopyFrame(target->Canvas(), targetRect, composed->Canvas(), TPoint(0, 0), newClient, nullptr);
}

void UcpDrawSkinRect(TBitmap* source, TBitmap* target, const TRect& targetRect, const TRect& element,
                     const TPoint& leftTop, const TPoint& rightBottom)
{
    // The client is the area between the two corner points. The other two corners are derived from
    // them.
    const TRect client(leftTop.x, leftTop.y, rightBottom.x, rightBottom.y);
    UcpDrawSkinRect(source, target, targetRect, element, client, leftTop, TPoint(rightBottom.x, leftTop.y),
                    TPoint(leftTop.x, rightBottom.y), rightBottom, true);
}

void UcpScaleRgbByAlpha(TBitmap* bitmap)
{
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return;
    for (int y = 0; y < bitmap->Height(); ++y) {
        unsigned char* row = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x) {
            unsigned char* pixel = row + 4 * x;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<unsigned char>(pixel[channel] * pixel[3] >> 8);
        }
    }
}
