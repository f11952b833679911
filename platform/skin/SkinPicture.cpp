/*
 * Draws a rectangle of a skin picture stretched to any size as nine parts. The four corners are
 * copied unscaled at their shifted places, and the four edges and the client area are stretched
 * between them. The parts are composed in a bitmap of the target size and then drawn at the
 * destination in one step. All points and the client rectangle are given relative to the source
 * rectangle's top-left and must lie within its size.
 */
#include "platform/skin/SkinPicture.h"

#include "platform/vcl/Bitmap.h"

#include <memory>

namespace {

bool hasArea(const TRect& r) { return r.Width() >= 1 && r.Height() >= 1; }

// The bounds are inclusive, so a point may sit on the far edge, as a corner point at full width
// does.
bool within(const TPoint& p, int width, int height) { return p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height; }

// Copies a part of the skin picture into a part of the composed picture, scaled
// when the sizes differ; parts that came out empty are left out.
void copyPart(TCanvas* to, const TRect& destination, TCanvas* from, const TRect& source)
{
    // Parts of zero or negative size, such as a corner point lying on an edge, are skipped rather
    // than copied.
    if (hasArea(destination) && hasArea(source))
        to->CopyRect(destination, from, source);
}

} // namespace

bool CheckCorrectSkinRectParam(const TRect& source, const TRect& client, const TPoint& leftTop, const TPoint& rightTop,
                               const TPoint& leftBottom, const TPoint& rightBottom)
{
    const int w = source.Width();
    const int h = source.Height();
    // Each point, and both corners of the client, must lie from 0 to the source's width and height
    // inclusive.
    return within(client.TopLeft(), w, h) && within(client.BottomRight(), w, h) && within(leftTop, w, h) &&
           within(rightTop, w, h) && within(leftBottom, w, h) && within(rightBottom, w, h);
}

void DrawSkinRect(TBitmap* skin, TBitmap* destination, const TRect& dest, const TRect& source, const TRect& client,
                  const TPoint& leftTop, const TPoint& rightTop, const TPoint& leftBottom, const TPoint& rightBottom)
{
    if (!skin || !destination || !hasArea(dest) || !hasArea(source) || !hasArea(client))
        return;
    // The geometry is checked as given, against the source it describes: checked
    // after moving to the destination's size, every enlargement would fail.
    if (!CheckCorrectSkinRectParam(source, client, leftTop, rightTop, leftBottom, rightBottom))
        return;
    // dw and dh are how much larger the target is than the source. For a 30×20 source drawn at
    // 100×40, dw = 70 and dh = 20. A right-top corner at x 25 then starts at x 95, and the right
    // edge ends at 100.
    const int dw = dest.Width() - source.Width();
    const int dh = dest.Height() - source.Height();
    const int sw = source.Width(), sh = source.Height();
    const int aw = dest.Width(), ah = dest.Height();

    auto composed = std::make_unique<TBitmap>(aw, ah);
    TCanvas* to = composed->Canvas();
    TCanvas* from = skin->Canvas();
    // Turns source-relative coordinates into positions in the skin picture.
    auto src = [&](int l, int t, int r, int b) {
        return TRect(source.left + l, source.top + t, source.left + r, source.top + b);
    };

    // Edges and client, stretched.
    copyPart(to, TRect(leftTop.x, 0, rightTop.x + dw, client.top), from, src(leftTop.x, 0, rightTop.x, client.top));
    copyPart(to, TRect(leftBottom.x, client.bottom + dh, rightBottom.x + dw, ah), from,
             src(leftBottom.x, client.bottom, rightBottom.x, sh));
    copyPart(to, TRect(0, leftTop.y, client.left, leftBottom.y + dh), from,
             src(0, leftTop.y, client.left, leftBottom.y));
    copyPart(to, TRect(client.right + dw, rightTop.y, aw, rightBottom.y + dh), from,
             src(client.right, rightTop.y, sw, rightBottom.y));
    copyPart(to, TRect(client.left, client.top, client.right + dw, client.bottom + dh), from,
             src(client.left, client.top, client.right, client.bottom));
    // Corners, unscaled, at their new places.
    copyPart(to, TRect(0, 0, leftTop.x, leftTop.y), from, src(0, 0, leftTop.x, leftTop.y));
    copyPart(to, TRect(rightTop.x + dw, 0, aw, rightTop.y), from, src(rightTop.x, 0, sw, rightTop.y));
    copyPart(to, TRect(0, leftBottom.y + dh, leftBottom.x, ah), from, src(0, leftBottom.y, leftBottom.x, sh));
    copyPart(to, TRect(rightBottom.x + dw, rightBottom.y + dh, aw, ah), from,
             src(rightBottom.x, rightBottom.y, sw, sh));

    destination->Canvas()->Draw(dest.left, dest.top, composed.get());
}

void DrawSkinRect(TBitmap* skin, TBitmap* destination, const TRect& dest, const TRect& source, const TPoint& p1,
                  const TPoint& p2)
{
    // Two points give a single client rectangle whose corners also serve as the four corner
    // points.
    DrawSkinRect(skin, destination, dest, source, TRect(p1, p2), p1, TPoint(p2.x, p1.y), TPoint(p1.x, p2.y), p2);
}
