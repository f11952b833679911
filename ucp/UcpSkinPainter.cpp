/*
 * Draws the painter's named element from a skin entry onto a descriptor's bitmap as a nine-part
 * picture. The source is the entry's RGBA image, blended, when the entry supports it and rgba mode
 * is on; otherwise it is the entry's picture, copied opaque. With caching on, composedPicture asks
 * the shared picture cache for a picture composed at the draw size, and DrawSkinRect copies its
 * frame (and client, if wanted) to the target. Without caching, the element is composed straight
 * into the target. Setters that change what is drawn drop the painter's reference to the last
 * picture, and ChangeSkinData resolves the entry again. UcpTextColor reads a font colour from an
 * entry found by name.
 */
#include "ucp/UcpSkinPainter.h"

#include "foundation/DrawingHelpers.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinPictureCache.h"
#include "platform/vcl/Bitmap.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpSkinData.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpSkinImage.h"

#include <QImage>

#include <cstring>

namespace {

// How a painter composes an element, as its kept pictures are told apart.
constexpr int kCopiedLook = 1;
constexpr int kBlendedLook = 2;

} // namespace

UcpSkinPainter::UcpSkinPainter() = default;
UcpSkinPainter::~UcpSkinPainter() = default;

// Releases only this painter's reference to the last composed picture; afterwards HasCache answers
// false.
void UcpSkinPainter::dropCache() { cache_.reset(); }

// The key holds the source's change stamp, the element and client rectangles, the four client
// corners, the target size and the look, so a blended and a copied picture of the same geometry
// never share an entry.
std::shared_ptr<TBitmap> UcpSkinPainter::composedPicture(TBitmap* source, bool blended, const TRect& element,
                                                         const TRect& client, const TSize& size)
{
    // The client corners are relative to the element's top-left, as UcpCreateSkinImage expects its
    // source coordinates.
    const TPoint leftTop = client.TopLeft(), rightBottom = client.BottomRight();
    const TspComposedPictureKey key{source->ChangeStamp(),
                                    element,
                                    client,
                                    leftTop,
                                    TPoint(client.right, client.top),
                                    TPoint(client.left, client.bottom),
                                    rightBottom,
                                    size,
                                    blended ? kBlendedLook : kCopiedLook};
    // The lambda composes into the bitmap the cache hands in, covering it from (0,0) to the
    // requested size.
    return TspComposedPictureCache::Shared().Picture(key, [&](TBitmap& composed) {
        const TRect whole(0, 0, size.cx, size.cy);
        if (!blended) {
            // Opaque look: every part is copied, the client included, whatever drawClient_ says;
            // the client is left out only when the picture is copied to the target.
            UcpDrawSkinRect(source, &composed, whole, element, leftTop, rightBottom);
            return;
        }
        // Blended pictures start transparent and take the element's pixels as they are.
        for (int y = 0; y < composed.Height(); ++y)
            std::memset(composed.ScanLine(y), 0, 4 * static_cast<std::size_t>(composed.Width()));
        // A constant alpha of 255 with no per-pixel alpha format makes AlphaBlend write the
        // element's pixels unchanged, alpha included; the painter's own blend is applied later,
        // when the picture is copied to the target.
        const BLENDFUNCTION copy{AC_SRC_OVER, 0, 255, 0};
        UcpCreateSkinImage(source->Canvas(), element, leftTop, rightBottom, composed.Canvas(), whole, copy);
    });
}

void UcpSkinPainter::ChangeSkinData()
{
    // The entry resolves only when both a skin and a non-empty name are set; otherwise entry_ is
    // null and DrawSkinRect answers false.
    entry_ = skinData_ && !skinDataName_.empty() ? skinData_->FindControl<UcpSkinData>(skinDataName_) : nullptr;
    dropCache();
}

void UcpSkinPainter::SetSkinData(TspSkinData* skinData)
{
    // Setting the same skin again does nothing; changes inside that skin need an explicit
    // ChangeSkinData.
    if (skinData == skinData_)
        return;
    skinData_ = skinData;
    ChangeSkinData();
}

void UcpSkinPainter::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    ChangeSkinData();
}

TRect UcpSkinPainter::GetSkinRect() const
{
    return entry_ && !rectName_.empty() ? entry_->GetRect(rectName_) : TRect();
}

TRect UcpSkinPainter::GetClRect() const
{
    // The client rectangle is read under the element's name plus ".Client", for example
    // "Item.Client" for the element "Item".
    return entry_ && !rectName_.empty() ? entry_->GetRect(rectName_ + ".Client") : TRect();
}

TPoint UcpSkinPainter::GetSkinRectBounds() const
{
    const TRect r = GetSkinRect();
    return {r.Width(), r.Height()};
}

// This is the inverse of the clientRect that DrawSkinRect reports. With an element 20×10 and a
// client (4,3,16,7), the client (10,10,50,30) gives (6,7,54,33); drawing there reports (6+4, 7+3,
// 54−4, 33−3) = (10,10,50,30).
TRect UcpSkinPainter::ClientToDrawRect(const TRect& r) const
{
    if (!entry_ || rectName_.empty())
        return {};
    const TRect element = GetSkinRect();
    const TRect client = GetClRect();
    return {r.left - client.left, r.top - client.top, r.right + element.Width() - client.right,
            r.bottom + element.Height() - client.bottom};
}

void UcpSkinPainter::SetRectName(const std::string& name)
{
    if (name != rectName_) {
        rectName_ = name;
        // Another element name means another element, so the last picture is dropped.
        dropCache();
    }
}

void UcpSkinPainter::SetDrawClientEnabled(bool enabled)
{
    if (enabled != drawClient_) {
        drawClient_ = enabled;
        dropCache();
    }
}

void UcpSkinPainter::SetCachingEnabled(bool enabled)
{
    if (enabled != caching_) {
        caching_ = enabled;
        // Only turning caching off releases the picture; turning it on has nothing to drop.
        if (!enabled)
            dropCache();
    }
}

void UcpSkinPainter::SetRgbaModeEnabled(bool enabled)
{
    if (enabled != rgbaMode_) {
        rgbaMode_ = enabled;
        dropCache();
    }
}

void UcpSkinPainter::SetBlendAlphaFormat(std::uint8_t format)
{
    if (format != alphaFormat_) {
        alphaFormat_ = format;
        // The format and constant alpha feed only the blend used in rgba mode, so an opaque
        // painter keeps its picture.
        if (rgbaMode_)
            dropCache();
    }
}

void UcpSkinPainter::SetBlendConstantAlpha(std::uint8_t alpha)
{
    if (alpha != constantAlpha_) {
        constantAlpha_ = alpha;
        if (rgbaMode_)
            dropCache();
    }
}

bool UcpSkinPainter::DrawSkinRect(UcpDrawDescriptor* descriptor, TRect* clientRect)
{
    if (!descriptor || !descriptor->GetBitmap() || !skinData_ || !entry_)
        return false;
    const TRect draw = descriptor->GetDrawRect();
    const TRect element = GetSkinRect();
    const TRect client = GetClRect();
    if (draw.Width() <= 0 || draw.Height() <= 0 || element.Width() <= 0 || element.Height() <= 0 ||
        client.Width() <= 0 || client.Height() <= 0)
        return false;
    // The corners outside the client rectangle keep their size: a smaller target cannot
    // hold them and nothing would be drawn.
    const int fixedWidth = element.Width() - client.Width();
    const int fixedHeight = element.Height() - client.Height();
    // Example: an element 20×10 with a client 12×4 has fixed parts 8×6. A draw rectangle 8 wide
    // fails; 9 wide stretches the client to 1.
    if (draw.Width() <= fixedWidth || draw.Height() <= fixedHeight)
        return false;
    if (!UcpCheckSkinRectParam(element, client, client.TopLeft(), TPoint(client.right, client.top),
                               TPoint(client.left, client.bottom), client.BottomRight()))
        return false;
    // When the RGBA image is used, the picture is never fetched, so the two sources are never
    // mixed in one paint.
    TBitmap* rgbaImage = entry_->RgbaSupport && rgbaMode_ ? entry_->GetRgbaImage(skinData_) : nullptr;
    TCanvas* rgba = rgbaImage ? rgbaImage->Canvas() : nullptr;
    TBitmap* picture = rgba ? nullptr : skinData_->Picture(entry_->PictureIndex);
    if (!rgba && !picture)
        return false;
    // Parts outside the picture would show whatever lies beyond it.
    const QImage* surface = rgba ? rgba->Surface() : picture->Surface();
    if (!surface || !UcpIsRectInside(element, TRect(0, 0, surface->width(), surface->height())))
        return false;
    const TPoint leftTop = client.TopLeft(), rightBottom = client.BottomRight();
    TBitmap* target = descriptor->GetBitmap();
    // This is the client part in coordinates relative to the draw rectangle's top-left. An element
    // 20×10 with a client (4,3,16,7), drawn 50×30, gives (4,3,46,27).
    const TRect drawClient(client.left, client.top, draw.Width() - (element.Width() - client.right),
                           draw.Height() - (element.Height() - client.bottom));
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha_, alphaFormat_};

    if (caching_) {
        // cache_ keeps the shared picture alive until the next paint or the next drop.
        cache_ = composedPicture(rgba ? rgbaImage : picture, rgba != nullptr, element, client,
                                 TSize(draw.Width(), draw.Height()));
        if (!cache_)
            return false;
        // An empty inner rectangle copies the whole picture. Without drawClient_, the client part
        // is cut out and the target keeps what it had there.
        const TRect inner = drawClient_ ? TRect(0, 0, 0, 0) : drawClient;
        UcpCopyFrame(target->Canvas(), draw, cache_->Canvas(), TPoint(0, 0), inner, rgba ? &blend : nullptr);
    } else if (rgba) {
        // The client's right-bottom moves by the growth of the target: (16,7) with an element
        // 20×10 drawn 50×30 becomes (46,27).
        const TPoint newRightBottom(rightBottom.x + draw.Width() - element.Width(),
                                    rightBottom.y + draw.Height() - element.Height());
        UcpCreateSkinImage(rgba, element, leftTop, rightBottom, target->Canvas(), draw, leftTop, newRightBottom,
                           drawClient_, true, true, true, true, true, spstFull, blend);
    } else {
        UcpDrawSkinRect(picture, target, draw, element, client, leftTop, TPoint(client.right, client.top),
                        TPoint(client.left, client.bottom), rightBottom, drawClient_);
    }
    if (clientRect)
        *clientRect =
            TRect(draw.left + client.left, draw.top + client.top, draw.right - (element.Width() - client.right),
                  draw.bottom - (element.Height() - client.bottom));
    return true;
}

TColor UcpTextColor(const TspSkinData* skinData, const std::string& entryName, const TCanvas* canvas, const TRect& box,
                    TColor plain)
{
    // The entry is looked up afresh by the given name and does not depend on any painter's entry.
    const UcpSkinData* entry = skinData && !entryName.empty() ? skinData->FindControl<UcpSkinData>(entryName) : nullptr;
    return KZMUTILS::ReadableTextColorOver(canvas, box, entry ? entry->FontColor : plain);
}
