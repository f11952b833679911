/*
 * Round-trips gradient pictures through ImageCodecs' PNG and JPEG encoders and decoders, and
 * checks how failures are reported. Pixels carry a width, a height and a row-major BGRA buffer of
 * 4 bytes per pixel with no row padding, which is the layout gradient() fills and the tests index.
 * PNG must come back byte for byte, and JPEG must come back within a per-channel tolerance and
 * fully opaque. Encoders answer bad input with an empty vector; decoders answer with false and
 * leave the output width at 0.
 */
#include "foundation/ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using ImageCodecs::Pixels;

// A picture with a colour gradient and a varying alpha.
Pixels gradient(int width, int height)
{
    Pixels p;
    p.width = width;
    p.height = height;
    // The cast makes the product be computed in size_t rather than int; for example, 33x17 gives
    // 2244 bytes.
    p.bgra.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p.bgra[(static_cast<size_t>(y) * width + x) * 4];
            // std::max(1, width - 1) keeps a one-pixel-wide picture from dividing by zero; with
            // width 33, x = 32 gives 255 and x = 16 gives 127.
            px[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            px[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            px[2] = 128;
            // The product wraps modulo 256 in the cast, so alpha keeps varying instead of
            // saturating; for 33x17 the far corner gives 48 * 10 = 480, stored as 224.
            px[3] = static_cast<std::uint8_t>((x + y) * 10);
        }
    return p;
}

TEST(ImageCodecs, PngRoundTripKeepsPixelsExactly)
{
    // A single pixel, a single column, a single row and an odd-sized picture, each encoded with
    // and without alpha.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1}, std::pair{33, 17}}) {
        Pixels source = gradient(w, h);
        for (bool alpha : {true, false}) {
            std::vector<std::uint8_t> file = ImageCodecs::EncodePng(source, alpha);
            ASSERT_FALSE(file.empty());
            Pixels back;
            ASSERT_TRUE(ImageCodecs::DecodePng(file.data(), file.size(), back));
            ASSERT_EQ(back.width, w);
            ASSERT_EQ(back.height, h);
            Pixels expected = source;
            // Without alpha, the decoder is expected to give every pixel alpha 255; alpha is every
            // fourth byte, starting at index 3.
            if (!alpha)
                for (size_t i = 3; i < expected.bgra.size(); i += 4)
                    expected.bgra[i] = 255;
            EXPECT_EQ(back.bgra, expected.bgra) << w << "x" << h << " alpha " << alpha;
        }
    }
}

TEST(ImageCodecs, JpegRoundTripIsCloseAndOpaque)
{
    // The sizes mix dimensions that are and are not multiples of 8, so partial JPEG blocks are
    // exercised.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 9}, std::pair{16, 1}, std::pair{40, 24}}) {
        Pixels source = gradient(w, h);
        std::vector<std::uint8_t> file = ImageCodecs::EncodeJpeg(source);
        ASSERT_GT(file.size(), 2u);
        // 0xFF 0xD8 is the JPEG start-of-image marker that a file must begin with.
        EXPECT_EQ(file[0], 0xFF);
        EXPECT_EQ(file[1], 0xD8);
        Pixels back;
        ASSERT_TRUE(ImageCodecs::DecodeJpeg(file.data(), file.size(), back));
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        // worst tracks the largest absolute difference over colour bytes only; alpha bytes must
        // instead be 255, because the decoded JPEG is expected to be opaque.
        int worst = 0;
        for (size_t i = 0; i < back.bgra.size(); ++i) {
            if (i % 4 == 3)
                EXPECT_EQ(back.bgra[i], 255);
            else
                worst = std::max(worst, std::abs(back.bgra[i] - source.bgra[i]));
        }
        EXPECT_LE(worst, 24) << w << "x" << h;
    }
}

TEST(ImageCodecs, HigherQualityGivesLargerFile)
{
    Pixels source = gradient(64, 64);
    // The same 64x64 gradient must give fewer bytes at quality 20 than at quality 85.
    EXPECT_LT(ImageCodecs::EncodeJpeg(source, 20).size(), ImageCodecs::EncodeJpeg(source, 85).size());
}

TEST(ImageCodecs, RefusesEmptyAndOversizedPictures)
{
    Pixels empty;
    EXPECT_TRUE(ImageCodecs::EncodeJpeg(empty).empty());
    EXPECT_TRUE(ImageCodecs::EncodePng(empty, true).empty());
    // The buffer holds 4 * 4 * 4 = 64 bytes, but a height of 5 claims 80, so both encoders must
    // refuse rather than read past the end.
    Pixels shortBuffer = gradient(4, 4);
    shortBuffer.height = 5;
    EXPECT_TRUE(ImageCodecs::EncodePng(shortBuffer, true).empty());
    EXPECT_TRUE(ImageCodecs::EncodeJpeg(shortBuffer).empty());

    // Headers that announce far more pixels than are accepted.
    std::vector<std::uint8_t> png = ImageCodecs::EncodePng(gradient(2, 2), false);
    // Bytes 16 to 23 are the big-endian width and height of the PNG header chunk, which follow the
    // 8-byte signature and the chunk's length and type.
    png[16] = 0x00, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0; // width 100000
    png[20] = 0x00, png[21] = 0x01, png[22] = 0x86, png[23] = 0xA0; // height 100000
    Pixels out;
    EXPECT_FALSE(ImageCodecs::DecodePng(png.data(), png.size(), out));

    std::vector<std::uint8_t> jpeg = ImageCodecs::EncodeJpeg(gradient(8, 8));
    // Searches for the 0xFF 0xC0 frame marker. After the marker come a 2-byte length and a 1-byte
    // precision, so height starts at i + 5 and width at i + 7. The bound i + 8 < size keeps all
    // four patched bytes inside the file.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0xFF, jpeg[i + 6] = 0xF0; // height 65520
            jpeg[i + 7] = 0xFF, jpeg[i + 8] = 0xF0; // width 65520
            break;
        }
    EXPECT_FALSE(ImageCodecs::DecodeJpeg(jpeg.data(), jpeg.size(), out));
    // A refused decode must leave out untouched, at width 0.
    EXPECT_EQ(out.width, 0);
}

TEST(ImageCodecs, CorruptDataGivesFalseWithoutEndingTheProgram)
{
    std::vector<std::uint8_t> png = ImageCodecs::EncodePng(gradient(20, 20), true);
    std::vector<std::uint8_t> jpeg = ImageCodecs::EncodeJpeg(gradient(20, 20));
    // A fixed seed makes the garbage bytes the same on every run; each 32-bit draw is truncated to
    // its low byte.
    std::mt19937 random(7);
    std::vector<std::uint8_t> garbage(4000);
    for (auto& b : garbage)
        b = static_cast<std::uint8_t>(random());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool png;
    };
    // The truncated cases cut the PNG after its signature, inside its header and halfway, and cut
    // the JPEG after its start marker and after 40 bytes.
    std::vector<Case> cases = {
        {"empty png", {}, true},
        {"garbage png", garbage, true},
        {"png signature only", {png.begin(), png.begin() + 8}, true},
        {"png cut in header", {png.begin(), png.begin() + 30}, true},
        {"png cut in data", {png.begin(), png.begin() + png.size() / 2}, true},
        {"empty jpeg", {}, false},
        {"garbage jpeg", garbage, false},
        {"jpeg marker only", {0xFF, 0xD8}, false},
        {"jpeg cut in header", {jpeg.begin(), jpeg.begin() + 40}, false},
    };
    for (Case& c : cases) {
        Pixels out;
        bool ok = c.png ? ImageCodecs::DecodePng(c.bytes.data(), c.bytes.size(), out)
                        : ImageCodecs::DecodeJpeg(c.bytes.data(), c.bytes.size(), out);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(out.width, 0) << c.name;
    }

    // Damage inside the compressed data: decoding either fails or gives a picture
    // of the announced size.
    for (size_t at = 100; at < jpeg.size() && at < png.size(); at += 37) {
        for (auto* file : {&png, &jpeg}) {
            std::vector<std::uint8_t> damaged = *file;
            damaged[at] ^= 0x5A;
            Pixels out;
            // The address of the source vector picks which decoder to call.
            bool ok = file == &png ? ImageCodecs::DecodePng(damaged.data(), damaged.size(), out)
                                   : ImageCodecs::DecodeJpeg(damaged.data(), damaged.size(), out);
            if (ok) {
                EXPECT_EQ(out.bgra.size(), static_cast<size_t>(out.width) * out.height * 4);
            }
        }
    }
}

} // namespace
