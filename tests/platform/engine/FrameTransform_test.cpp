/*
 * Exercises the frame transform, the image resizer and the frame accessors on small BGRA frames
 * whose rows are tagged with their own picture row number. Each frame is made by class name,
 * sized, and given default strides and a buffer. A transform needs a target format set before
 * TransformFrame, and the resizer needs a picture from SetImage before Resize. Reading the tags
 * back from the top of the picture shows whether the output is upright, whichever row order its
 * memory uses. The remaining tests pin down sizes, strides and the error codes returned for bad
 * input.
 */
#include "platform/engine/ImageTransform3.h"
#include "platform/engine/VideoFrame.h"
#include "platform/engine/VideoFrameTransform.h"

#include <gtest/gtest.h>

namespace {

// A w x h frame of the colour space whose picture row y (from the top) is filled with y.
KZMComPtr<IKZMUncompressedVideoFrame> striped(std::int32_t w, std::int32_t h, std::uint32_t colorSpace)
{
    KZMComPtr<IKZMUncompressedVideoFrame> frame;
    EXPECT_EQ(KZMCreateInstance("CKZMUncompressedVideoFrame", frame), S_OK);
    frame->set_Width(w);
    frame->set_Height(h);
    frame->set_ColorSpace(colorSpace);
    frame->SetDefaultStrides();
    // Passing -1 lets the frame size its buffer from its strides and height.
    frame->AllocateBuffer(-1);
    std::uint8_t* pixels = nullptr;
    frame->get_Buffer(&pixels);
    for (std::int32_t row = 0; row < h; ++row) {
        // A bottom-up frame stores the picture's last row first in memory. With h = 5, memory row
        // 0 gets tag 4 and memory row 4 gets tag 0.
        const std::int32_t pictureRow = colorSpace == KZM_COLORSPACE_BGRA32 ? row : h - 1 - row;
        // The tag sits in the low bits with an opaque alpha, and the row step of w * 4 relies on
        // the default stride.
        std::fill_n(reinterpret_cast<std::uint32_t*>(pixels + row * w * 4), w, 0xFF000000u | pictureRow);
    }
    return frame;
}

// The blue byte of each picture row's first pixel, from the top.
std::vector<int> pictureRows(IUnknown* object)
{
    auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(object);
    std::int32_t w = 0, h = 0;
    std::uint32_t colorSpace = 0;
    std::uint8_t* pixels = nullptr;
    frame->get_Width(&w);
    frame->get_Height(&h);
    frame->get_ColorSpace(&colorSpace);
    frame->get_Buffer(&pixels);
    std::vector<int> rows;
    for (std::int32_t y = 0; y < h; ++y) {
        // This is the same row mapping as in striped, so a correct frame reads back 0, 1, 2 and so
        // on whatever its memory order.
        const std::int32_t row = colorSpace == KZM_COLORSPACE_BGRA32 ? y : h - 1 - y;
        // Only the first byte of each row's first pixel is read, which holds the tag for the few
        // rows used here.
        rows.push_back(pixels[row * w * 4]);
    }
    return rows;
}

KZMComPtr<IKZMVideoFrameTransform> transformTo(std::int32_t w, std::int32_t h, std::uint32_t colorSpace)
{
    KZMComPtr<IKZMVideoFormat> format;
    KZMComPtr<IKZMVideoFrameTransform> transform;
    EXPECT_EQ(KZMCreateInstance("CKZMVideoFormat", format), S_OK);
    EXPECT_EQ(KZMCreateInstance("CKZMVideoFrameTransform", transform), S_OK);
    format->SetDefaultProperties();
    format->set_Width(w);
    format->set_Height(h);
    // The 16:9 aspect ratio is set so the tests can check that it reaches the output frame.
    format->set_AspectRatioX(16);
    format->set_AspectRatioY(9);
    EXPECT_EQ(format->set_ColorSpace(colorSpace), S_OK);
    EXPECT_EQ(transform->SetVideoFormat(format.get()), S_OK);
    return transform;
}

TEST(FrameTransform, BothRowOrdersKeepThePictureUpright)
{
    // All four pairs of source and target row order are run. Every output must read back rows 0 to
    // 4 from top to bottom and carry the target colour space.
    for (std::uint32_t from : {KZM_COLORSPACE_BGRA32, KZM_COLORSPACE_BGRA32_BOTTOMUP}) {
        for (std::uint32_t to : {KZM_COLORSPACE_BGRA32, KZM_COLORSPACE_BGRA32_BOTTOMUP}) {
            auto source = striped(4, 5, from);
            KZMComPtr<IUnknown> out;
            ASSERT_EQ(transformTo(4, 5, to)->TransformFrame(source.get(), out.put()), S_OK);
            auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(out);
            std::uint32_t colorSpace = 0;
            std::int32_t aspect = 0;
            frame->get_ColorSpace(&colorSpace);
            frame->get_AspectRatioX(&aspect);
            EXPECT_EQ(colorSpace, to);
            EXPECT_EQ(aspect, 16);
            EXPECT_EQ(pictureRows(out.get()), (std::vector<int>{0, 1, 2, 3, 4})) << std::hex << from << "->" << to;
        }
    }
}

TEST(FrameTransform, ResizesToTheFormatOrKeepsTheSourceSize)
{
    auto source = striped(8, 6, KZM_COLORSPACE_BGRA32);
    // A format size of 0 x 0 keeps the source's 8 x 6, while other sizes are used as given, even 1
    // x 1. Output rows are packed, so stride = width * 4.
    const struct {
        std::int32_t w, h, outW, outH;
    } cases[] = {{16, 3, 16, 3}, {0, 0, 8, 6}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        KZMComPtr<IUnknown> out;
        ASSERT_EQ(transformTo(c.w, c.h, KZM_COLORSPACE_BGRA32)->TransformFrame(source.get(), out.put()), S_OK);
        auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(out);
        std::int32_t w = 0, h = 0, stride = 0;
        frame->get_Width(&w);
        frame->get_Height(&h);
        frame->get_Stride(0, &stride);
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
        EXPECT_EQ(stride, c.outW * 4);
    }
}

TEST(FrameTransform, BadInputFailsWithNothingHandedOut)
{
    KZMComPtr<IKZMVideoFrameTransform> bare;
    ASSERT_EQ(KZMCreateInstance("CKZMVideoFrameTransform", bare), S_OK);
    auto source = striped(2, 2, KZM_COLORSPACE_BGRA32);
    KZMComPtr<IUnknown> out;
    EXPECT_EQ(bare->TransformFrame(source.get(), out.put()), E_FAIL) << "no format yet";
    EXPECT_EQ(bare->SetVideoFormat(nullptr), E_POINTER);
    auto transform = transformTo(2, 2, KZM_COLORSPACE_BGRA32);
    // A null source and a frame with no pixel buffer are both invalid arguments, and out is still
    // null after these failures.
    EXPECT_EQ(transform->TransformFrame(nullptr, out.put()), E_INVALIDARG);
    KZMComPtr<IKZMUncompressedVideoFrame> empty;
    KZMCreateInstance("CKZMUncompressedVideoFrame", empty);
    EXPECT_EQ(transform->TransformFrame(empty.get(), out.put()), E_INVALIDARG) << "no pixels";
    EXPECT_FALSE(out);
    // 100000 * 4 * 100000 = 4e10 bytes, far beyond the 4294967296 that 32 bits can count.
    EXPECT_EQ(transformTo(100000, 100000, KZM_COLORSPACE_BGRA32)->TransformFrame(source.get(), out.put()),
              E_OUTOFMEMORY)
        << "w x 4 x h past 32 bits";
    KZMComPtr<IKZMVideoFormat> format;
    KZMCreateInstance("CKZMVideoFormat", format);
    // The format refuses a colour space value it does not know.
    EXPECT_EQ(format->set_ColorSpace(0x12345678), E_INVALIDARG);
}

TEST(FrameTransform, FrameFieldsOfTheHelpers)
{
    auto frame = striped(3, 2, KZM_COLORSPACE_BGRA32_BOTTOMUP);
    EXPECT_FALSE(KZMViewFrame(frame.get())) << "the engine's drawing takes top-down frames only";
    std::uint8_t* plane = nullptr;
    std::uint8_t* buffer = nullptr;
    // A packed frame's plane 0 is the buffer itself. Setting plane 0 back to that same pointer is
    // accepted, and any other pointer is refused.
    ASSERT_EQ(frame->get_Plane(0, &plane), S_OK);
    frame->get_Buffer(&buffer);
    EXPECT_EQ(plane, buffer);
    EXPECT_EQ(frame->set_Plane(0, plane), S_OK);
    std::uint8_t other = 0;
    EXPECT_EQ(frame->set_Plane(0, &other), E_INVALIDARG) << "the frame keeps its own memory";
    // There is no plane 1, and a zero aspect component is also refused.
    EXPECT_EQ(frame->get_Plane(1, &plane), E_INVALIDARG);
    EXPECT_EQ(frame->set_AspectRatioX(0), E_INVALIDARG);
    EXPECT_EQ(frame->set_Interlaced(true), S_OK);
    KZMComPtr<IUnknown> copy;
    // A deep duplicate carries the interlaced flag over to the copy.
    ASSERT_EQ(frame->CreateDuplicate(KZM_DUPLICATE_DEEP, copy.put()), S_OK);
    bool interlaced = false;
    KZMComPtr<IKZMUncompressedVideoFrame>::query(copy)->get_Interlaced(&interlaced);
    EXPECT_TRUE(interlaced);
}

TEST(ImageTransform3, TakesAPictureThenResizesIt)
{
    KZMComPtr<IImageTransform3> resizer;
    ASSERT_EQ(KZMCreateInstance("CImageTransform3", resizer), S_OK);
    KZMComPtr<IUnknown> out;
    EXPECT_EQ(resizer->Resize(4, 4, out.put(), 0, KZM_RESIZE_SMOOTH), E_FAIL) << "no picture yet";
    auto source = striped(2, 4, KZM_COLORSPACE_BGRA32_BOTTOMUP);
    // SetImage hands back an upright copy of the bottom-up source.
    ASSERT_EQ(resizer->SetImage(source.get(), out.put()), S_OK);
    ASSERT_TRUE(out);
    EXPECT_EQ(pictureRows(out.get()), (std::vector<int>{0, 1, 2, 3}));
    // The resized picture is 4 x 2 and top-down BGRA32 even though the source was bottom-up. The
    // rows only have to keep increasing, since their exact tags depend on the filter.
    ASSERT_EQ(resizer->Resize(4, 2, out.put(), 0, 0), S_OK);
    auto frame = KZMComPtr<IKZMUncompressedVideoFrame>::query(out);
    std::int32_t w = 0;
    std::uint32_t colorSpace = 0;
    frame->get_Width(&w);
    frame->get_ColorSpace(&colorSpace);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(colorSpace, KZM_COLORSPACE_BGRA32);
    const std::vector<int> rows = pictureRows(out.get());
    EXPECT_LT(rows[0], rows[1]) << "still upright";
    // A zero width is an invalid argument, and so is a null picture.
    EXPECT_EQ(resizer->Resize(0, 2, out.put(), 0, KZM_RESIZE_SMOOTH), E_INVALIDARG);
    EXPECT_EQ(resizer->SetImage(nullptr, nullptr), E_INVALIDARG);
}

} // namespace
