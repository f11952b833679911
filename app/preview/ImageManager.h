#pragma once
// The watermark of a conversion: an image the user picks, loaded as an engine frame, and a
// text watermark. The manager places the watermark inside the video picture by its
// alignment flags and margins, scales an image larger than a quarter of the picture down
// to fit, and builds the frames that leave it: one for the converter (in output
// coordinates) and one for the preview, drawn over the source's still frame where and as
// large as the converter's lands in the output.
#include "app/preview/Watermark.h"
#include "app/preview/WatermarkFrames.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <optional>
#include <string>

// Alignment flags: an edge flag puts the watermark against that edge (at the margin);
// centre applies in each direction whose two edge flags are both clear.
constexpr std::uint8_t kAlignLeft = 1;
constexpr std::uint8_t kAlignTop = 2;
constexpr std::uint8_t kAlignRight = 4;
constexpr std::uint8_t kAlignBottom = 8;
constexpr std::uint8_t kAlignCenter = 16;

class CImageManager {
public:
    // A frame with the position of its top-left corner in video coordinates.
    struct sImageInfo {
        std::int32_t x = 0;
        std::int32_t y = 0;
        KZMFramePtr frame;

        // An independent copy of the frame at position (0, 0).
        sImageInfo Duplicate() const;
        void Clear();
        bool IsEmpty() const { return !frame; }
        int GetWidth() const { return KZMFrameWidth(frame.get()); }
        int GetHeight() const { return KZMFrameHeight(frame.get()); }
    };

    CImageManager() = default;
    CImageManager(const CImageManager&) = delete;
    CImageManager& operator=(const CImageManager&) = delete;

    // The text watermark.
    CWatermark Watermark;
    // Where the image goes (kAlign... flags); right-bottom at first.
    std::uint8_t Alignment = kAlignRight | kAlignBottom;
    // The image takes part in the converter's frame.
    bool ImageEnabled = false;
    // Distance from the edges the watermark is aligned to.
    std::int32_t MarginX = 0;
    std::int32_t MarginY = 0;

    // Loads a BMP, JPEG or PNG file as the image. A path that is empty, missing or that
    // cannot be read answers false and keeps the image loaded before (so the overlay the
    // user sees and the watermark the converter gets stay the same).
    bool LoadImage(const std::string& path);
    const sImageInfo& Image() const { return image_; }

    // The preview's watermark: the converter's watermark for an output picture of `output`
    // (0, 0, width, height), carried back onto the part of the source the output shows
    // (`picture`, in source pixels: the whole source or its cropped part, which the
    // converter scales to the output size). A new frame of the size it takes there and its
    // position in source pixels; false without an image.
    bool BuildPreviewImage(const TRect& picture, const TRect& output, KZMFramePtr& frame, TPoint& position) const;
    // The position BuildPreviewImage gives, without building a frame.
    void GetImagePosition(TPoint& position, const TRect& picture, const TRect& output) const;
    // The converter's watermark for an output picture: the enabled image and the text,
    // composed onto the colour key when both are there, placed in output pixels. False
    // when there is nothing to lay over.
    bool BuildConverterImage(TRect videoRect, sImageInfo& out);
    // The picture the last converter frame was built for.
    TRect VideoRect() const { return videoRect_; }

private:
    // Where the image lies in an output picture, for the converter and the preview alike;
    // empty when nothing of it remains there.
    std::optional<TRect> OutputItem(const TRect& output) const;
    // A copy of the image at the rectangle's size: the image itself, or redrawn.
    KZMFramePtr SizedImage(const TRect& rect) const;
    // The top-left corner of an item placed in an area by flags and margins.
    static TPoint PlaceRect(const TRect& area, const TRect& item, int marginX, int marginY, std::uint8_t flags);
    // The source redrawn at the target's size; empty when the target has no area or the
    // engine cannot make the frame.
    static KZMFramePtr ScaleImage(IKZMUncompressedVideoFrameSerialize* source, const TRect& target);
    // The image and the text frames on one frame of the union's size, on the colour key.
    KZMFramePtr ComposeImage(const TRect& unionRect, const TRect& imageRect, const sImageInfo& image,
                             const TRect& textRect) const;

    sImageInfo image_;
    TRect videoRect_;
};
