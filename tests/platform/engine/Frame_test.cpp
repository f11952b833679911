/*
 * Covers the uncompressed video frame, the frame view, the scaler and the masked painter. Frames
 * are made either directly with create or by class name. They are then read and written through
 * KZMFrameView, which is only produced when the stride and buffer size cover the whole picture.
 * The tests pin down stride and buffer rules, deep duplicates, buffer alignment and reuse, and the
 * timestamp shared with the media-data interface. They also check scaling of frames that end at
 * allocation edges, and colour-key and mask painting with clipping.
 */
#include "platform/engine/FramePainter.h"
#include "platform/engine/VideoFrame.h"
#include "platform/engine/private/FrameScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

KZMComPtr<IKZMUncompressedVideoFrame> filled(std::int32_t w, std::int32_t h, std::uint32_t color)
{
    // create returns a frame whose buffer the view accepts, so the fill can index rows by y.
    auto frame = CKZMUncompressedVideoFrame::create(w, h);
    const KZMFrameView view = KZMViewFrame(frame.get());
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            view.row(y)[x] = color;
    return frame;
}

TEST(VideoFrame, MadeByClassNameWithDefaultStrides)
{
    KZMComPtr<IKZMUncompressedVideoFrame> frame;
    ASSERT_EQ(KZMCreateInstance("CKZMUncompressedVideoFrame", frame), S_OK);
    EXPECT_EQ(frame->set_ColorSpace(KZM_COLORSPACE_BGRA32), S_OK);
    // 1 is not an accepted colour space value.
    EXPECT_EQ(frame->set_ColorSpace(1), E_INVALIDARG);
    frame->set_Width(10);
    frame->set_Height(3);
    frame->SetDefaultStrides();
    ASSERT_EQ(frame->AllocateBuffer(-1), S_OK);
    std::int32_t stride = 0, size = 0;
    frame->get_Stride(0, &stride);
    frame->get_BufferSize(&size);
    // The default stride is 10 * 4 = 40 bytes, and AllocateBuffer(-1) sizes the buffer as 40 * 3 =
    // 120 bytes.
    EXPECT_EQ(stride, 40);
    EXPECT_EQ(size, 120);
    EXPECT_TRUE(KZMViewFrame(frame.get()));
    // A zero width is refused too, and create returns an empty pointer in both cases.
    EXPECT_FALSE(CKZMUncompressedVideoFrame::create(100000, 100000)) << "absurd sizes are refused";
    EXPECT_FALSE(CKZMUncompressedVideoFrame::create(0, 10));
}

TEST(VideoFrame, AViewNeedsRowsAsWideAsThePictureAndABufferThatHoldsThem)
{
    // Each case sets the stride and buffer size by hand. The view needs stride >= width * 4 = 40
    // and buffer >= stride * height, so 36 and 119 fail while a padded 44-byte stride with 132
    // bytes passes. The last case fails because 0x40000001 * 4 overflows 32 bits.
    const struct {
        std::int32_t width, height, stride, bufferSize;
        bool view;
    } cases[] = {
        {10, 3, 40, 120, true},       {10, 3, 44, 132, true}, {10, 3, 36, 120, false}, // rows narrower than the picture
        {10, 3, 40, 119, false},                                                       // buffer too small
        {0x40000001, 1, 4, 4, false}, // a width whose row size does not fit 32 bits
    };
    for (const auto& c : cases) {
        KZMComPtr<IKZMUncompressedVideoFrame> frame;
        ASSERT_EQ(KZMCreateInstance("CKZMUncompressedVideoFrame", frame), S_OK);
        frame->set_Width(c.width);
        frame->set_Height(c.height);
        frame->set_Stride(0, c.stride);
        ASSERT_EQ(frame->AllocateBuffer(c.bufferSize), S_OK);
        EXPECT_EQ(bool(KZMViewFrame(frame.get())), c.view) << c.width << "x" << c.height << " stride " << c.stride;
    }
}

TEST(VideoFrame, DuplicateCopiesThePixels)
{
    auto frame = filled(4, 4, 0xFF112233);
    KZMComPtr<IUnknown> copy;
    // 1 is not an accepted duplicate mode.
    EXPECT_EQ(frame->CreateDuplicate(1, copy.put()), E_INVALIDARG);
    ASSERT_EQ(frame->CreateDuplicate(KZM_DUPLICATE_DEEP, copy.put()), S_OK);
    // Changing the original after a deep duplicate must leave the copy's pixel at the old colour,
    // because the copy has its own memory.
    KZMViewFrame(frame.get()).row(0)[0] = 0;
    const KZMFrameView view = KZMViewFrame(copy.get());
    ASSERT_TRUE(view);
    EXPECT_EQ(view.row(0)[0], 0xFF112233u);
    EXPECT_NE(view.pixels, KZMViewFrame(frame.get()).pixels);
    // The duplicate also answers to the serialization interface.
    EXPECT_TRUE(KZMComPtr<IKZMUncompressedVideoFrameSerialize>::query(copy));
}

// FFmpeg's scaler reads past the last row of the picture it is given. A 63 x 64 picture
// takes 16128 bytes: with the address sanitizer's 256-byte header that is a whole 16 KiB
// block, so each buffer ends on a page boundary, and every few frames the newest one ends
// where the allocator's mapped memory ends. Frames are kept, so the allocator keeps growing.
TEST(VideoFrame, FramesWhoseRowsEndOnAPageBoundaryCanBeScaled)
{
    std::vector<KZMComPtr<IKZMUncompressedVideoFrame>> kept;
    for (int i = 0; i < 64; ++i) {
        kept.push_back(filled(63, 64, 0xFF204060));
        // Both the nearest (false) and smoothing (true) paths are run. Row 11, column 15 is the
        // last pixel of the 16 x 12 result, which must keep the uniform source colour unchanged.
        const auto nearest = kzm::scaleFrame(kept.back().get(), 16, 12, KZM_COLORSPACE_BGRA32, false);
        ASSERT_TRUE(nearest);
        EXPECT_EQ(KZMViewFrame(nearest.get()).row(11)[15], 0xFF204060u);
        EXPECT_TRUE(kzm::scaleFrame(kept.back().get(), 16, 12, KZM_COLORSPACE_BGRA32, true));
    }
}

// FFmpeg's vector code loads pictures from 64-byte boundaries and works past the last row;
// a frame given the size it has keeps its buffer, zeroed again, slack included.
TEST(VideoFrame, ABufferIsAlignedWithSlackAndKeptForTheSameSize)
{
    // The frame may use 128 bytes past its stated size, and the memset below writes them, so less
    // slack would overrun the buffer.
    constexpr std::size_t kSlack = 128;
    // 63 * 64 * 4 = 16128 bytes is the page-boundary size from the test above, and 1920 * 1080 * 4
    // = 8294400 bytes is a full HD frame.
    for (const std::int32_t size : {4, 120, 63 * 64 * 4, 1920 * 1080 * 4}) {
        KZMComPtr<IKZMUncompressedVideoFrame> frame;
        ASSERT_EQ(KZMCreateInstance("CKZMUncompressedVideoFrame", frame), S_OK);
        ASSERT_EQ(frame->AllocateBuffer(size), S_OK);
        std::uint8_t* first = nullptr;
        frame->get_Buffer(&first);
        ASSERT_TRUE(first);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 64, 0u) << size;
        std::memset(first, 0xAB, std::size_t(size) + kSlack); // the slack is the frame's to use

        // Asking again for the same size keeps the same pointer but zeroes size + 128 bytes.
        ASSERT_EQ(frame->AllocateBuffer(size), S_OK);
        std::uint8_t* again = nullptr;
        frame->get_Buffer(&again);
        EXPECT_EQ(again, first) << size << " bytes again: the same buffer";
        const std::vector<std::uint8_t> zeros(std::size_t(size) + kSlack, 0);
        EXPECT_EQ(std::memcmp(again, zeros.data(), zeros.size()), 0) << size << ": zeroed, slack included";

        // Four bytes more gives the new size, still 64-byte aligned, with the same slack writable.
        ASSERT_EQ(frame->AllocateBuffer(size + 4), S_OK);
        std::int32_t grown = 0;
        frame->get_BufferSize(&grown);
        frame->get_Buffer(&again);
        EXPECT_EQ(grown, size + 4);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again) % 64, 0u) << size + 4;
        std::memset(again, 0xCD, std::size_t(grown) + kSlack);
    }
}

TEST(VideoFrame, IsMediaDataWithItsTimestampAndADurationThatDuplicatesKeep)
{
    auto frame = CKZMUncompressedVideoFrame::create(4, 4);
    auto media = KZMComPtr<IKZMMediaData>::query(frame);
    ASSERT_TRUE(media);
    media->set_TimeStamp(1234.5);
    media->set_Duration(40);
    double timestamp = 0;
    frame->get_Timestamp(&timestamp);
    EXPECT_EQ(timestamp, 1234.5) << "one time for both interfaces";
    KZMComPtr<IUnknown> copy;
    ASSERT_EQ(frame->CreateDuplicate(KZM_DUPLICATE_DEEP, copy.put()), S_OK);
    double duration = 0, time = 0;
    KZMComPtr<IKZMMediaData>::query(copy)->get_Duration(&duration);
    KZMComPtr<IKZMMediaData>::query(copy)->get_TimeStamp(&time);
    // A deep duplicate keeps both the duration and the timestamp.
    EXPECT_EQ(duration, 40);
    EXPECT_EQ(time, 1234.5);
    EXPECT_TRUE(KZMComPtr<IKZMUncompressedVideoFrame>::query(media)) << "back to the frame";
}

TEST(FramePainter, DrawMaskedLeavesTheColourKeyTransparentAndClips)
{
    auto destination = filled(8, 8, 0xFF000000);
    auto overlay = filled(4, 4, 0xFFFF00FF); // all key
    // Only these two pixels differ from the key colour.
    KZMViewFrame(overlay.get()).row(1)[1] = 0xFF00FF00;
    KZMViewFrame(overlay.get()).row(3)[3] = 0xFF0000FF;
    TCKZMVideoFramePainter painter;
    // At (5, 5), overlay pixel (1, 1) lands on (6, 6) and pixel (0, 0) on (5, 5). The overlay's
    // last column and row would fall on index 8 of the 8 x 8 frame and are clipped.
    ASSERT_EQ(painter.DrawMasked(destination.get(), 5, 5, overlay.get(), nullptr), S_OK);
    const KZMFrameView out = KZMViewFrame(destination.get());
    EXPECT_EQ(out.row(6)[6], 0xFF00FF00u);
    EXPECT_EQ(out.row(5)[5], 0xFF000000u) << "key pixel stays unpainted";
    // At (-3, -3), only overlay pixel (3, 3) lands inside the frame, on (0, 0).
    EXPECT_EQ(painter.DrawMasked(destination.get(), -3, -3, overlay.get(), nullptr), S_OK);
    EXPECT_EQ(out.row(0)[0], 0xFF0000FFu) << "clipped at the top-left";
    // A null overlay is a null-pointer error, while the mask may be null.
    EXPECT_EQ(painter.DrawMasked(destination.get(), 0, 0, nullptr, nullptr), E_POINTER);
}

TEST(FramePainter, AMaskDecidesWhichPixelsArePainted)
{
    auto destination = filled(2, 1, 0xFF000000);
    auto source = filled(2, 1, 0xFFFF00FF);
    auto mask = filled(2, 1, 0xFFFF00FF);
    KZMViewFrame(mask.get()).row(0)[1] = 0xFFFFFFFF;
    TCKZMVideoFramePainter painter;
    // With a mask, the mask's key-coloured pixel 0 leaves the destination unpainted. Its non-key
    // pixel 1 lets the source through, even though that source pixel is itself the key colour.
    ASSERT_EQ(painter.DrawMasked(destination.get(), 0, 0, source.get(), mask.get()), S_OK);
    EXPECT_EQ(KZMViewFrame(destination.get()).row(0)[0], 0xFF000000u);
    EXPECT_EQ(KZMViewFrame(destination.get()).row(0)[1], 0xFFFF00FFu);
}

} // namespace
