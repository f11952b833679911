/*
 * Tests the ZQ3 media helpers. They convert between engine video frames, TBitmap and raw byte
 * arrays, fill and transform frames, build PCM audio data and set its times, and estimate DVD and
 * Blu-ray sizes and bitrates. readFrame writes each pixel's row into its low byte and its column
 * into the next byte, so a converted picture can be checked for orientation by reading those bytes
 * back. Each test builds its own frames; there is no shared state.
 */
#include "controls/audio/Mediautils.h"

#include "platform/engine/AudioData.h"
#include "platform/engine/ImageTransform3.h"
#include "platform/engine/VideoFrame.h"
#include "platform/engine/VideoFrameTransform.h"
#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A frame as the engine reads one: rows top down, picture row y (from the top) of colour
// 0xFF0000yy, column x of green x.
KZMComPtr<IUnknown> readFrame(std::int32_t w, std::int32_t h)
{
    KZMComPtr<IKZMUncompressedVideoFrame> frame;
    EXPECT_TRUE(ZQ3::CreateVideoData(w, h, 4, 3, frame));
    const KZMFrameView view = KZMViewFrame(frame.get());
    // For example, pixel (4, 2) is 0xFF000402. Both values fit in a byte only for widths and
    // heights up to 256.
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            view.row(y)[x] = 0xFF000000u | (std::uint32_t(x) << 8) | std::uint32_t(y);
    return KZMComPtr<IUnknown>::query(frame);
}

// Takes four bytes at x * 4 in row y, so the bitmap must be 32 bits a pixel. memcpy avoids reading
// the row through a misaligned uint32 pointer.
std::uint32_t bitmapPixel(TBitmap& bitmap, int x, int y)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, bitmap.ScanLine(y) + x * 4, 4);
    return pixel;
}

TEST(Mediautils, AFrameReadFromAFileComesOutUprightAndGoesBackUpright)
{
    auto frame = readFrame(5, 3);
    std::unique_ptr<TBitmap> bitmap;
    ASSERT_TRUE(ZQ3::VideoDataToBitmap(frame.get(), bitmap));
    ASSERT_EQ(bitmap->Width(), 5);
    ASSERT_EQ(bitmap->Height(), 3);
    // Column 4 gives 0x04 in the green byte, and the low byte must equal y, so bitmap row y holds
    // picture row y from the top.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(bitmapPixel(*bitmap, 4, y) & 0xFFFFFF, 0x000400u | std::uint32_t(y)) << "row " << y;

    // The round trip is tried in both row orders: in each, byte 0 of row y must read back as y.
    // The colour space differs only by the top bit.
    for (bool engineOrder : {true, false}) {
        KZMComPtr<IUnknown> back;
        ASSERT_TRUE(ZQ3::BitmapToVideoData(bitmap.get(), back, engineOrder, true));
        KZMComPtr<IUnknown> converted;
        std::uint8_t* bytes = nullptr;
        std::int32_t w = 0, h = 0;
        ASSERT_TRUE(ZQ3::VideoDataToByteArray(back.get(), converted, bytes, w, h));
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(bytes[y * w * 4], y) << "engine order " << engineOrder << " row " << y;
        std::uint32_t colorSpace = 0;
        KZMComPtr<IKZMUncompressedVideoFrame>::query(back)->get_ColorSpace(&colorSpace);
        EXPECT_EQ(colorSpace, engineOrder ? 0x80000040u : 0x40u);
    }
}

// A 7 x 4 frame at 4 bytes a pixel has a 28-byte stride and 112 bytes. The rebuilt frame must
// match the bytes exactly.
TEST(Mediautils, BytesAndBackKeepTheBytes)
{
    auto frame = readFrame(7, 4);
    KZMComPtr<IUnknown> converted;
    std::uint8_t* bytes = nullptr;
    std::int32_t w = 0, h = 0;
    ASSERT_TRUE(ZQ3::VideoDataToByteArray(frame.get(), converted, bytes, w, h));
    KZMComPtr<IUnknown> back;
    ASSERT_TRUE(ZQ3::ByteArrayToVideoData(bytes, w, h, back, true));
    auto f = KZMComPtr<IKZMUncompressedVideoFrame>::query(back);
    std::int32_t w2 = 0, h2 = 0, stride = 0, size = 0;
    std::uint8_t* bytes2 = nullptr;
    f->get_Width(&w2);
    f->get_Height(&h2);
    f->get_Stride(0, &stride);
    f->get_BufferSize(&size);
    f->get_Buffer(&bytes2);
    EXPECT_EQ(w2, 7);
    EXPECT_EQ(h2, 4);
    EXPECT_EQ(stride, 28);
    ASSERT_EQ(size, 7 * 4 * 4);
    EXPECT_EQ(std::memcmp(bytes, bytes2, std::size_t(size)), 0);
}

TEST(Mediautils, AlphaIsOpaqueUnlessKept)
{
    // Every byte is 0x10, so the alpha byte (offset 3 of each pixel) shows whether the bitmap's
    // alpha was kept or forced to 255.
    TBitmap bitmap(2, 2);
    bitmap.SetPixelFormat(pf32bit);
    for (int y = 0; y < 2; ++y)
        std::memset(bitmap.ScanLine(y), 0x10, 8);
    for (bool keep : {false, true}) {
        KZMComPtr<IUnknown> frame;
        ASSERT_TRUE(ZQ3::BitmapToVideoData(&bitmap, frame, true, keep));
        std::uint8_t* bytes = nullptr;
        KZMComPtr<IKZMUncompressedVideoFrame>::query(frame)->get_Buffer(&bytes);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bytes[i * 4 + 3], keep ? 0x10 : 255);
    }
}

TEST(Mediautils, FillTakesAWindowsColourWithAlpha)
{
    auto frame = readFrame(3, 2);
    KZMComPtr<IUnknown> filled;
    // 0x000000FF has red in its low byte, so each pixel comes out as bytes 00 00 FF 00: blue,
    // green, red, then an alpha of 0 taken from the colour's top byte.
    ASSERT_TRUE(ZQ3::FillMediaDataByColor(0x000000FF, frame.get(), filled));
    std::uint8_t* bytes = nullptr;
    KZMComPtr<IKZMUncompressedVideoFrame>::query(filled)->get_Buffer(&bytes);
    for (int i = 0; i < 6; ++i) {
        const std::uint8_t expected[4] = {0x00, 0x00, 0xFF, 0x00};
        EXPECT_EQ(std::memcmp(bytes + i * 4, expected, 4), 0) << i;
    }
    std::uint8_t* source = nullptr;
    KZMComPtr<IKZMUncompressedVideoFrame>::query(frame)->get_Buffer(&source);
    // The fill returns a new frame and leaves the source, whose alpha is 0xFF, as it was.
    EXPECT_EQ(source[3], 0xFF) << "the source is unchanged";
}

TEST(Mediautils, TransformsThroughBothTransformers)
{
    auto frame = readFrame(8, 8);
    KZMComPtr<IKZMVideoFrameTransform> transform;
    ASSERT_EQ(KZMCreateInstance("CKZMVideoFrameTransform", transform), S_OK);
    KZMComPtr<IUnknown> out;
    // One overload goes through the video-frame transform, the other through the resizer. Each
    // output takes the requested width: 4, then 3.
    ASSERT_TRUE(ZQ3::TransformVideoData(4, 2, 1, 1, 0x40, transform.get(), frame.get(), out));
    std::int32_t w = 0;
    KZMComPtr<IKZMUncompressedVideoFrame>::query(out)->get_Width(&w);
    EXPECT_EQ(w, 4);
    KZMComPtr<IImageTransform3> resizer;
    ASSERT_EQ(KZMCreateInstance("CImageTransform3", resizer), S_OK);
    ASSERT_TRUE(ZQ3::TransformVideoData(3, 5, resizer.get(), frame.get(), out));
    KZMComPtr<IKZMUncompressedVideoFrame>::query(out)->get_Width(&w);
    EXPECT_EQ(w, 3);
    // The cast picks the resizer overload; with no resizer it fails.
    EXPECT_FALSE(ZQ3::TransformVideoData(3, 5, static_cast<IImageTransform3*>(nullptr), frame.get(), out));
}

TEST(Mediautils, BadInputGivesFalseAndNothing)
{
    TBitmap empty;
    KZMComPtr<IUnknown> frame;
    // An empty bitmap, a null bitmap, a negative width, or 0x10000 x 0x10000 pixels at 4 bytes
    // (2^34 bytes) all fail and leave frame null.
    EXPECT_FALSE(ZQ3::BitmapToVideoData(&empty, frame, true, false)) << "0 x 0";
    EXPECT_FALSE(ZQ3::BitmapToVideoData(nullptr, frame, true, false));
    EXPECT_FALSE(ZQ3::ByteArrayToVideoData(nullptr, 0x10000, 0x10000, frame, true)) << "bytes past 32 bits";
    EXPECT_FALSE(ZQ3::ByteArrayToVideoData(nullptr, -1, 5, frame, true));
    EXPECT_FALSE(frame);
    std::unique_ptr<TBitmap> bitmap;
    EXPECT_FALSE(ZQ3::VideoDataToBitmap(nullptr, bitmap));
    KZMComPtr<IKZMUncompressedVideoFrame> unknownSpace;
    KZMCreateInstance("CKZMUncompressedVideoFrame", unknownSpace);
    EXPECT_FALSE(ZQ3::VideoDataToBitmap(unknownSpace.get(), bitmap)) << "a frame without pixels";
    EXPECT_FALSE(bitmap);
    // With the last flag false, null bytes are allowed and give a zeroed frame.
    EXPECT_TRUE(ZQ3::ByteArrayToVideoData(nullptr, 2, 2, frame, false)) << "no bytes: a zeroed frame";
}

TEST(Mediautils, AudioDataStartsWithItsPcmHeader)
{
    KZMComPtr<IUnknown> data;
    // 44100 Hz x 2 channels x 2 bytes is 176400 bytes a second, so 1000 ms takes 176400 bytes
    // after an 18-byte header. The header follows the little-endian WAVEFORMATEX layout: tag 1, 2
    // channels, 0xAC44 (44100), 0x02B110 (176400), block 4, 16 bits, no extra bytes.
    ASSERT_TRUE(ZQ3::CreateAudioData(44100, 16, 2, 1000, data));
    auto audio = KZMComPtr<IKZMAudioData>::query(data);
    std::int32_t size = 0;
    std::uint8_t* bytes = nullptr;
    audio->get_DataSize(&size);
    audio->get_Buffer(&bytes);
    ASSERT_EQ(size, 18 + 176400);
    const std::uint8_t header[18] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, header, 18), 0);
    EXPECT_EQ(bytes[size - 1], 0);
    double duration = 0;
    KZMComPtr<IKZMMediaData>::query(data)->get_Duration(&duration);
    EXPECT_EQ(duration, 1000);
    for (double bad : {-1.0, std::nan(""), 1e300})
        EXPECT_FALSE(ZQ3::CreateAudioData(44100, 16, 2, bad, data)) << bad;
    EXPECT_FALSE(ZQ3::CreateAudioData(0x7FFFFFFF, 32, 8, 1, data)) << "bytes a second past 32 bits";
}

TEST(Mediautils, SetTimeDataLeavesTheDurationForNegativeValues)
{
    KZMComPtr<IUnknown> data;
    ASSERT_TRUE(ZQ3::CreateAudioData(8000, 8, 1, 500, data));
    // A negative duration sets only the timestamp and keeps the 500 ms the data was made with.
    ASSERT_TRUE(ZQ3::SetTimeData(data.get(), 1234, -1));
    auto media = KZMComPtr<IKZMMediaData>::query(data);
    double time = 0, duration = 0;
    media->get_TimeStamp(&time);
    media->get_Duration(&duration);
    EXPECT_EQ(time, 1234);
    EXPECT_EQ(duration, 500);
    EXPECT_TRUE(ZQ3::SetTimeData(data.get(), 0, 40));
    media->get_Duration(&duration);
    EXPECT_EQ(duration, 40);
    EXPECT_FALSE(ZQ3::SetTimeData(nullptr, 0, 0));
}

TEST(Mediautils, DiscEstimatesInvertEachOther)
{
    // Each size estimate fed back into its bitrate estimate must return the starting bitrate to
    // within 1 bit/s.
    const long double dvd = ZQ3::EstimateDVDSize(5000000, 192000, 25, 3600000);
    EXPECT_NEAR(ZQ3::EstimateDVDVideoBitrate(double(dvd), 25, 3600000, 192000), 5000000, 1);
    const long double bd = ZQ3::EstimateBluRaySize(20000000, 23.976, 16, 2, 48000, 3600000);
    EXPECT_NEAR(ZQ3::EstimateBluRayVideoBitrate(double(bd), 3600000, 23.976, 16, 2, 48000), 20000000, 1);
    // 20-bit audio is sized the same as 24-bit.
    EXPECT_EQ(ZQ3::EstimateBluRaySize(20000000, 25, 20, 6, 48000, 1000),
              ZQ3::EstimateBluRaySize(20000000, 25, 24, 6, 48000, 1000));
}

TEST(Mediautils, BluRayAudioShareOfCommonLpcmDoesNotOverflow)
{
    // 24 bits x 8 channels x 96 kHz x 240 passes 2^31: the share must still grow with the rate.
    const long double at48 = ZQ3::EstimateBluRaySize(0, 25, 24, 8, 48000, 1000);
    // The expected figure below is spelled out from the code's own terms. 48000 Hz x 2 x 2 bytes
    // over 200 units gives t = 960 bytes. Each unit is padded by 20, divided by 184, given one
    // more and multiplied by 192, for 200 units. Video is handled the same way for 25 frames, and
    // the total is scaled by 1.002.
    const long double at96 = ZQ3::EstimateBluRaySize(0, 25, 24, 8, 96000, 1000);
    EXPECT_GT(at96, at48);
    const long double bd = ZQ3::EstimateBluRaySize(30000000, 25, 24, 8, 96000, 60000);
    EXPECT_NEAR(ZQ3::EstimateBluRayVideoBitrate(double(bd), 60000, 25, 24, 8, 96000), 30000000, 1);
    // Inside the old range: the known figure of 16-bit stereo at 48 kHz, t = 960 bytes.
    EXPECT_NEAR(double(ZQ3::EstimateBluRaySize(0, 25, 16, 2, 48000, 1000)),
                double(((960 + 20) / 184.0L + 1) * 192 * 200 + (((0 / 25.0 / 8 + 20) / 184 + 1) * 192 * 25)) * 1.002,
                1e-6);
}

TEST(Mediautils, EstimatesWithoutDurationOrFrameRateAreZero)
{
    const double nan = std::nan("");
    for (double bad : {0.0, -1.0, nan}) {
        // A frame rate or duration that is zero, negative or NaN makes every estimate 0.
        EXPECT_EQ(ZQ3::EstimateDVDSize(1, 1, bad, 1000), 0);
        EXPECT_EQ(ZQ3::EstimateDVDSize(1, 1, 25, bad), 0);
        EXPECT_EQ(ZQ3::EstimateDVDVideoBitrate(1e6, bad, 1000, 0), 0);
        EXPECT_EQ(ZQ3::EstimateDVDVideoBitrate(1e6, 25, bad, 0), 0);
        EXPECT_EQ(ZQ3::EstimateBluRaySize(1, bad, 16, 2, 48000, 1000), 0);
        EXPECT_EQ(ZQ3::EstimateBluRayVideoBitrate(1e6, bad, 25, 16, 2, 48000), 0);
    }
    // A bitrate too large for 32 bits also gives 0.
    EXPECT_EQ(ZQ3::EstimateDVDVideoBitrate(1e300, 25, 1, 0), 0) << "a rate no 32-bit value holds";
}

} // namespace
