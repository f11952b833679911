/*
 * Fits the watermark image into a quarter of the output picture, places it by the alignment flags
 * and margins, and turns it into engine frames. OutputItem is the shared step. BuildConverterImage
 * draws the image at that output rectangle, while BuildPreviewImage and GetImagePosition carry the
 * same rectangle back onto the source picture with backOnto, so the preview shows the watermark
 * where the converter puts it. The converter path also centres the text watermark and, when both
 * are there, composes them on one colour-keyed frame. The loaded image stays in image_ until a
 * later successful LoadImage replaces it.
 */
#include "app/preview/ImageManager.h"

#include "platform/engine/ImageFile.h"
#include "platform/engine/ImagePaint.h"

#include <cmath>
#include <filesystem>

namespace {

// How an image goes into a video picture: at its own size when it fits into a quarter of
// the picture (half its width and half its height), else scaled down to fit there with
// its proportions kept (the side that is too large by the greater share decides). The
// rectangle is empty when nothing of at least a pixel comes out.
struct Fitting {
    bool fits = false;
    TRect rect;
};

Fitting fitImage(int width, int height, const TRect& video)
{
    // Integer halves: a picture 1921 pixels wide gives a half of 960.
    const int halfWidth = video.Width() / 2, halfHeight = video.Height() / 2;
    // This test comes before the sign checks, so a zero-sized image also counts as fitting.
    if (width <= halfWidth && height <= halfHeight)
        return {true, {0, 0, width, height}};
    if (width <= 0 || height <= 0 || halfWidth <= 0 || halfHeight <= 0)
        return {};
    // Cross-multiplied in 64 bits to compare width/halfWidth with height/halfHeight without
    // dividing or overflowing. Example: picture 1920x1080 (quarter 960x540) and image 2000x500:
    // 2000*540 = 1080000 >= 500*960 = 480000, so the width decides and the result is 960 by
    // 500*960/2000 = 240.
    if (static_cast<std::int64_t>(width) * halfHeight >= static_cast<std::int64_t>(height) * halfWidth)
        return {false, {0, 0, halfWidth, static_cast<int>(static_cast<std::int64_t>(height) * halfWidth / width)}};
    // The height decides: it becomes halfHeight and the width shrinks by the same ratio,
    // truncated; a very thin image can truncate to 0 and give an empty rectangle.
    return {false, {0, 0, static_cast<int>(static_cast<std::int64_t>(width) * halfHeight / height), halfHeight}};
}

TRect movedTo(const TRect& r, const TPoint& p) { return {p.x, p.y, p.x + r.Width(), p.y + r.Height()}; }

// A coordinate of the output picture where it lies in the picture the output was scaled
// from, to the nearest pixel.
int backAlong(int v, int outputSize, int pictureSize)
{
    // llround rounds halves away from zero. Example: an output 1280 wide scaled from a picture
    // 1920 wide maps 960 to 960*1920/1280 = 1440.
    return outputSize > 0 ? static_cast<int>(std::llround(static_cast<double>(v) * pictureSize / outputSize)) : 0;
}

// A rectangle of the output picture carried back onto the picture (the source, or its
// cropped part) that the converter stretched to the output's size.
TRect backOnto(const TRect& r, const TRect& output, const TRect& picture)
{
    const int w = output.Width(), h = output.Height(), pw = picture.Width(), ph = picture.Height();
    // Each edge is scaled on its own and offset by the picture's top-left corner, so a cropped
    // source gets coordinates in whole-source pixels.
    return {picture.left + backAlong(r.left, w, pw), picture.top + backAlong(r.top, h, ph),
            picture.left + backAlong(r.right, w, pw), picture.top + backAlong(r.bottom, h, ph)};
}

} // namespace

CImageManager::sImageInfo CImageManager::sImageInfo::Duplicate() const
{
    sImageInfo copy;
    // Only the frame is copied; x and y keep their defaults.
    copy.frame = KZMDuplicateFrame(frame.get());
    return copy;
}

void CImageManager::sImageInfo::Clear()
{
    frame.reset();
    x = y = 0;
}

bool CImageManager::LoadImage(const std::string& path)
{
    std::error_code error;
    // The error_code overload keeps exists from throwing; a filesystem error counts as a missing
    // file.
    if (path.empty() || !std::filesystem::exists(path, error))
        return false;
    TImageFile3 file;
    VARIANT_BOOL success = VARIANT_FALSE;
    KZMComPtr<IUnknown> loaded;
    const HRESULT result = file.LoadImage2(path, &success, loaded.putUnknown());
    // The query gives an empty pointer when the loaded object is not a frame, which the test below
    // treats as failure.
    KZMFramePtr frame = KZMFramePtr::query(loaded);
    if (FAILED(result) || success != VARIANT_TRUE || !frame)
        return false;
    // The old image and its position are dropped only after the new one has loaded.
    image_.Clear();
    image_.frame = std::move(frame);
    return true;
}

TPoint CImageManager::PlaceRect(const TRect& area, const TRect& item, int marginX, int marginY, std::uint8_t flags)
{
    const int width = item.Width(), height = item.Height();
    TPoint p;
    // Left wins over right and right over centre; centring ignores the margin. Example: area
    // 0..1920 and item width 300 centre at 960 - 150 = 810.
    if (flags & kAlignLeft)
        p.x = area.left + marginX;
    else if (flags & kAlignRight)
        p.x = area.right - width - marginX;
    else if (flags & kAlignCenter)
        p.x = area.left + area.Width() / 2 - width / 2;
    if (flags & kAlignTop)
        p.y = area.top + marginY;
    else if (flags & kAlignBottom)
        p.y = area.bottom - height - marginY;
    else if (flags & kAlignCenter)
        p.y = area.top + area.Height() / 2 - height / 2;
    return p;
}

std::optional<TRect> CImageManager::OutputItem(const TRect& output) const
{
    const Fitting fitting = fitImage(image_.GetWidth(), image_.GetHeight(), output);
    // An image that does not fit and got no scaled rectangle (a degenerate picture or a truncation
    // to nothing) has no place.
    if (!fitting.fits && fitting.rect.IsEmpty())
        return std::nullopt;
    // The fitted rectangle starts at the origin, so moving it to the placed corner gives the final
    // output rectangle.
    return movedTo(fitting.rect, PlaceRect(output, fitting.rect, MarginX, MarginY, Alignment));
}

bool CImageManager::BuildPreviewImage(const TRect& picture, const TRect& output, KZMFramePtr& frame,
                                      TPoint& position) const
{
    if (image_.IsEmpty())
        return false;
    // From here on a false answer leaves frame empty; position changes only when a frame was
    // built.
    frame.reset();
    const std::optional<TRect> item = OutputItem(output);
    if (!item)
        return false;
    // The image is redrawn at the size its output rectangle takes in source pixels, so it matches
    // what the converter's output shows once stretched back.
    const TRect shown = backOnto(*item, output, picture);
    frame = SizedImage(shown);
    if (frame)
        position = {shown.left, shown.top};
    return static_cast<bool>(frame);
}

void CImageManager::GetImagePosition(TPoint& position, const TRect& picture, const TRect& output) const
{
    position = TPoint();
    if (const std::optional<TRect> item = OutputItem(output)) {
        const TRect shown = backOnto(*item, output, picture);
        position = {shown.left, shown.top};
    }
}

bool CImageManager::BuildConverterImage(TRect videoRect, sImageInfo& out)
{
    // Stored before anything can fail, so VideoRect reports this call's picture even when it
    // returns false.
    videoRect_ = videoRect;
    out.Clear();
    sImageInfo work;
    // Bit 1: the image frame was built; bit 2: a text watermark is there.
    int parts = 0;
    TRect item, textItem;
    if (!image_.IsEmpty() && ImageEnabled)
        if (const std::optional<TRect> placed = OutputItem(videoRect)) {
            item = *placed;
            work.frame = SizedImage(item);
            if (work.frame)
                parts |= 1;
        }
    if (!Watermark.IsEmpty()) {
        textItem = {0, 0, Watermark.GetWidth(), Watermark.GetHeight()};
        // The text is centred with no margin, whatever Alignment says.
        textItem = movedTo(textItem, PlaceRect(videoRect, textItem, 0, 0, kAlignCenter));
        parts |= 2;
    }
    if (parts == 1) {
        out.x = item.left;
        out.y = item.top;
        out.frame = std::move(work.frame);
    } else if (parts == 2) {
        out.x = textItem.left;
        out.y = textItem.top;
        out.frame = KZMDuplicateFrame(Watermark.Frame().get());
    } else if (parts == 3) {
        TRect both;
        UnionRect(&both, &item, &textItem);
        if (!both.IsEmpty()) {
            out.x = both.left;
            out.y = both.top;
            // Both rectangles are moved so the union's top-left becomes (0, 0), because
            // ComposeImage draws into a frame of the union's size and the union's corner is the
            // output position.
            OffsetRect(&item, -both.left, -both.top);
            OffsetRect(&textItem, -both.left, -both.top);
            out.frame = ComposeImage(both, item, work, textItem);
        }
    }
    return !out.IsEmpty();
}

KZMFramePtr CImageManager::SizedImage(const TRect& rect) const
{
    // Same size: a duplicate, so the caller owns a frame apart from image_.
    if (rect.Width() == image_.GetWidth() && rect.Height() == image_.GetHeight())
        return KZMDuplicateFrame(image_.frame.get());
    return ScaleImage(image_.frame.get(), {0, 0, rect.Width(), rect.Height()});
}

KZMFramePtr CImageManager::ScaleImage(IKZMUncompressedVideoFrameSerialize* source, const TRect& target)
{
    if (!source || target.Width() <= 0 || target.Height() <= 0)
        return {};
    // BGRA32 stays when the source does not report a colour space; the new frame takes the
    // source's colour space.
    std::uint32_t colorSpace = KZM_COLORSPACE_BGRA32;
    source->get_ColorSpace(&colorSpace);
    const KZMFramePtr frame = KZMNewFrame(colorSpace, target.Width(), target.Height());
    if (!frame)
        return {};
    TImagePaint3 painter;
    KZMComPtr<IUnknown> result;
    // StartMedia binds the painter to the new frame and hands back the drawing result, which the
    // query turns into the returned frame.
    if (FAILED(painter.StartMedia(frame.get(), result.putUnknown())) ||
        FAILED(painter.DrawMediaImageScale(target.left, target.top, target.right, target.bottom, source)))
        return {};
    return KZMFramePtr::query(result);
}

KZMFramePtr CImageManager::ComposeImage(const TRect& unionRect, const TRect& imageRect, const sImageInfo& image,
                                        const TRect& textRect) const
{
    if (unionRect.Width() <= 0 || unionRect.Height() <= 0)
        return {};
    const KZMFramePtr frame = KZMNewFrame(KZM_COLORSPACE_BGRA32, unionRect.Width(), unionRect.Height());
    if (!frame)
        return {};
    TImagePaint3 painter;
    KZMComPtr<IUnknown> result;
    if (FAILED(painter.StartMedia(frame.get(), result.putUnknown())))
        return {};
    // The whole frame is first filled with the text's colour key; the rectangle reaches one pixel
    // past every edge.
    painter.brushColor1 = Watermark.ColorKey;
    painter.DrawRectangle(-1, -1, unionRect.Width() + 1, unionRect.Height() + 1, true);
    if (image.frame)
        painter.DrawMediaImage(imageRect.left, imageRect.top, image.frame.get());
    // The text is drawn after the image, so it lies on top where the two overlap.
    if (textRect.Width() > 0 && textRect.Height() > 0)
        painter.DrawMediaImage(textRect.left, textRect.top, Watermark.Frame().get());
    return KZMFramePtr::query(result);
}
