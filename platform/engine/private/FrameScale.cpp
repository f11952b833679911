/*
 * Reads a 32-bit BGRA frame's rows top first whatever its stored order, and builds a new frame
 * holding a source frame scaled by libswscale. frameRows checks the colour space and that the
 * buffer holds every row at its stride, then points at the picture's top row, with a negative step
 * for bottom-up storage. scaleFrame reads both source and target this way, so the scaler always
 * walks the picture top to bottom, then copies the source's timestamp, aspect and interlacing onto
 * the target.
 */
#include "platform/engine/private/FrameScale.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <memory>

namespace kzm {

BgraRows frameRows(IUnknown* frame)
{
    auto f = KZMComPtr<IKZMUncompressedVideoFrame>::query(frame);
    BgraRows rows;
    std::uint32_t colorSpace = 0;
    std::int32_t stride = 0, size = 0;
    std::uint8_t* pixels = nullptr;
    if (!f || FAILED(f->get_ColorSpace(&colorSpace)))
        return rows;
    f->get_Width(&rows.width);
    f->get_Height(&rows.height);
    f->get_Stride(0, &stride);
    f->get_BufferSize(&size);
    f->get_Buffer(&pixels);
    const bool known = colorSpace == KZM_COLORSPACE_BGRA32 || colorSpace == KZM_COLORSPACE_BGRA32_BOTTOMUP;
    // A stride under four bytes a pixel, or rows running past the buffer's size, give no rows; the
    // products are taken in 64 bits so stride times height cannot overflow.
    if (!known || !pixels || rows.width <= 0 || rows.height <= 0 || stride < std::int64_t(rows.width) * 4 ||
        std::int64_t(stride) * rows.height > size)
        return BgraRows{};
    const bool bottomUp = colorSpace == KZM_COLORSPACE_BGRA32_BOTTOMUP;
    // Example: height 3, stride 40, bottom-up: top is pixels + 80, the last stored row, and step
    // is -40.
    rows.top = bottomUp ? pixels + std::ptrdiff_t(rows.height - 1) * stride : pixels;
    rows.step = bottomUp ? -std::ptrdiff_t(stride) : stride;
    return rows;
}

KZMComPtr<IKZMUncompressedVideoFrame> scaleFrame(IUnknown* source, std::int32_t width, std::int32_t height,
                                                 std::uint32_t colorSpace, bool smooth)
{
    const BgraRows from = frameRows(source);
    auto target = CKZMUncompressedVideoFrame::create(width, height);
    // The target's colour space is set before its rows are read, so frameRows takes the target's
    // row order from the requested space.
    if (!from || !target || FAILED(target->set_ColorSpace(colorSpace)))
        return nullptr;
    const BgraRows to = frameRows(target.get());
    const int flags = smooth ? SWS_BICUBIC : SWS_POINT;
    std::unique_ptr<SwsContext, void (*)(SwsContext*)> scaler(sws_getContext(from.width, from.height, AV_PIX_FMT_BGRA,
                                                                             to.width, to.height, AV_PIX_FMT_BGRA,
                                                                             flags, nullptr, nullptr, nullptr),
                                                              sws_freeContext);
    if (!scaler)
        return nullptr;
    const std::uint8_t* const sourcePlanes[4] = {from.top, nullptr, nullptr, nullptr};
    // A negative step passes to the scaler as a negative stride, which walks memory upward.
    const int sourceStrides[4] = {static_cast<int>(from.step), 0, 0, 0};
    std::uint8_t* const targetPlanes[4] = {to.top, nullptr, nullptr, nullptr};
    const int targetStrides[4] = {static_cast<int>(to.step), 0, 0, 0};
    // sws_scale returns the height of the output it wrote, so anything short of the target's full
    // height counts as failure.
    if (sws_scale(scaler.get(), sourcePlanes, sourceStrides, 0, from.height, targetPlanes, targetStrides) != to.height)
        return nullptr;
    auto f = KZMComPtr<IKZMUncompressedVideoFrame>::query(source);
    double time = 0.0;
    std::int32_t aspectX = 1, aspectY = 1;
    bool interlaced = false;
    f->get_Timestamp(&time);
    f->get_AspectRatioX(&aspectX);
    f->get_AspectRatioY(&aspectY);
    f->get_Interlaced(&interlaced);
    target->set_Timestamp(time);
    target->set_AspectRatioX(aspectX);
    target->set_AspectRatioY(aspectY);
    target->set_Interlaced(interlaced);
    return target;
}

} // namespace kzm
