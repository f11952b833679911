#include "ucp/UcpSkinPainter.h"

#include "foundation/DrawingHelpers.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpSkinData.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpSkinImage.h"

#include <QImage>

#include <cstring>

UcpSkinPainter::UcpSkinPainter() = default;
UcpSkinPainter::~UcpSkinPainter() = default;

void UcpSkinPainter::dropCache() { cache_.reset(); }

void UcpSkinPainter::ChangeSkinData()
{
    entry_ = skinData_ && !skinDataName_.empty() ? skinData_->FindControl<UcpSkinData>(skinDataName_) : nullptr;
    dropCache();
}

void UcpSkinPainter::SetSkinData(TspSkinData* skinData)
{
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
    return entry_ && !rectName_.empty() ? entry_->GetRect(rectName_ + ".Client") : TRect();
}

TPoint UcpSkinPainter::GetSkinRectBounds() const
{
    const TRect r = GetSkinRect();
    return {r.Width(), r.Height()};
}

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
    if (draw.Width() <= fixedWidth || draw.Height() <= fixedHeight)
        return false;
    if (!UcpCheckSkinRectParam(element, client, client.TopLeft(), TPoint(client.right, client.top),
                               TPoint(client.left, client.bottom), client.BottomRight()))
        return false;
    TCanvas* rgba = entry_->RgbaSupport && rgbaMode_ ? entry_->GetRgbaHdc(skinData_) : nullptr;
    TBitmap* picture = rgba ? nullptr : skinData_->Picture(entry_->PictureIndex);
    if (!rgba && !picture)
        return false;
    // Parts outside the picture would show whatever lies beyond it.
    const QImage* surface = rgba ? rgba->Surface() : picture->Surface();
    if (!surface || !UcpIsRectInside(element, TRect(0, 0, surface->width(), surface->height())))
        return false;
    const TPoint leftTop = client.TopLeft(), rightBottom = client.BottomRight();
    TBitmap* target = descriptor->GetBitmap();
    const TRect drawClient(client.left, client.top, draw.Width() - (element.Width() - client.right),
                           draw.Height() - (element.Height() - client.bottom));
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha_, alphaFormat_};

    if (caching_) {
        if (!cache_)
            cache_ = std::make_unique<TBitmap>(0, 0);
        if (cache_->Width() != draw.Width() || cache_->Height() != draw.Height()) {
            cache_->SetSize(draw.Width(), draw.Height());
            const TRect whole(0, 0, draw.Width(), draw.Height());
            if (rgba) {
                for (int y = 0; y < cache_->Height(); ++y)
                    std::memset(cache_->ScanLine(y), 0, 4 * static_cast<std::size_t>(cache_->Width()));
                BLENDFUNCTION copy{AC_SRC_OVER, 0, 255, 0};
                UcpCreateSkinImage(rgba, element, leftTop, rightBottom, cache_->Canvas(), whole, copy);
            } else {
                UcpDrawSkinRect(picture, cache_.get(), whole, element, leftTop, rightBottom);
            }
        }
        const TRect inner = drawClient_ ? TRect(0, 0, 0, 0) : drawClient;
        UcpCopyFrame(target->Canvas(), draw, cache_->Canvas(), TPoint(0, 0), inner, rgba ? &blend : nullptr);
    } else if (rgba) {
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

TColor UcpTextColor(const TspSkinData* skinData, const std::string& entryName, const TCanvas* canvas,
                    const TPoint& at, TColor plain)
{
    const UcpSkinData* entry =
        skinData && !entryName.empty() ? skinData->FindControl<UcpSkinData>(entryName) : nullptr;
    return KZMUTILS::ReadableTextColorOn(canvas, at.x, at.y, entry ? entry->FontColor : plain);
}
