/*
 * Tests the media format objects made by KZMNewVideoFormat and KZMNewAudioFormat: duplicating
 * them, writing them to XML and reading them back through a serializer created by class name,
 * snapping audio bitrates to ones the codec can encode, and mapping channel codes to masks and
 * counts. Values go in and out through the KZMVideoFormatValues and KZMAudioFormatValues structs,
 * compared field by field with ==.
 */
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/MediaFormatSerialize.h"

#include <gtest/gtest.h>

namespace {

// Creates the serializer by class name; EXPECT rather than ASSERT because the helper returns a
// value, so a failure leaves an empty pointer for the caller.
KZMComPtr<IKZMMediaFormatSerialize> serializer()
{
    KZMComPtr<IKZMMediaFormatSerialize> s;
    EXPECT_EQ(KZMCreateInstance("CKZMMediaFormatSerialize", s), S_OK);
    return s;
}

// Changing the duplicate's width to 640 must leave the original at 320, and the copy keeps the
// other values, codec name and FourCC included.
TEST(MediaFormat, DuplicateIsIndependent)
{
    auto format =
        KZMNewVideoFormat({320, 240, 25.0, 400000, 4, 3, "H.264", KZMFourCC('H', '2', '6', '4'), kzmVideoCodecH264});
    KZMComPtr<IUnknown> copy;
    ASSERT_EQ(format->CreateDuplicate(copy.put()), S_OK);
    auto video = KZMComPtr<IKZMVideoFormat>::query(copy);
    ASSERT_TRUE(video);
    video->set_Width(640);
    std::int32_t width = 0;
    format->get_Width(&width);
    EXPECT_EQ(width, 320);
    KZMVideoFormatValues values;
    ASSERT_TRUE(KZMReadVideoFormat(copy.get(), values));
    EXPECT_EQ(values.width, 640);
    EXPECT_EQ(values.codecName, "H.264");
    EXPECT_EQ(KZMFourCCText(values.fccHandler), "H264");
    EXPECT_FALSE(KZMComPtr<IKZMRMAudioFormat>::query(copy)) << "the engine makes no RealMedia formats";
}

TEST(MediaFormat, SerializerRoundTripsEveryValueExactly)
{
    auto s = serializer();
    // The rows cover a plain format, all zeros, the int32 and uint32 maxima, a negative codec id,
    // a fractional rate, XML special characters and non-ASCII text; the last row sets one more
    // trailing field.
    const KZMVideoFormatValues videos[] = {
        {320, 240, 25.0, 400000, 4, 3, "Sorenson H.263 (Flash Video)", KZMFourCC('F', 'L', 'V', '1'),
         kzmVideoCodecSorensonH263},
        {0, 0, 0.0, 0, 0, 0, "", 0, 0},
        {1920, 1080, 30000.0 / 1001.0, 2147483647, 16, 9, "Name with <&\"'> and ünïcode", 0xFFFFFFFFu, -5},
        {1080, 1920, 30.0, 8000000, 9, 16, "H.264", KZMFourCC('a', 'v', 'c', '1'), kzmVideoCodecH264, 90},
    };
    for (const auto& v : videos) {
        std::string xml;
        ASSERT_EQ(s->SaveToXML(KZMNewVideoFormat(v).get(), "format", &xml), S_OK);
        EXPECT_NE(xml.find("<format"), std::string::npos);
        KZMComPtr<IUnknown> back;
        ASSERT_EQ(s->LoadFromXML(xml, back.put()), S_OK) << xml;
        KZMVideoFormatValues read;
        ASSERT_TRUE(KZMReadVideoFormat(back.get(), read));
        // The whole struct must compare equal, so the rate 30000/1001 has to come back as the same
        // double, not a rounded one.
        EXPECT_EQ(read, v) << xml;
    }
    const KZMAudioFormatValues audios[] = {
        {44100, 16, 2, 128000, "MP3", 0x55},
        {22050, 8, 9, 352800, "PCM", 1},
        {0, 0, 0, 0, "", 0},
    };
    for (const auto& a : audios) {
        std::string xml;
        ASSERT_EQ(s->SaveToXML(KZMNewAudioFormat(a).get(), "format", &xml), S_OK);
        KZMComPtr<IUnknown> back;
        ASSERT_EQ(s->LoadFromXML(xml, back.put()), S_OK) << xml;
        KZMAudioFormatValues read;
        ASSERT_TRUE(KZMReadAudioFormat(back.get(), read));
        EXPECT_EQ(read, a) << xml;
        // An audio format read back must not answer as a video format.
        EXPECT_FALSE(KZMComPtr<IKZMVideoFormat>::query(back));
    }
}

TEST(MediaFormat, SerializerRefusesWhatItCannotRead)
{
    auto s = serializer();
    // Each text must fail with a negative result and a null object: empty, not XML, no kind, an
    // unknown kind, a non-numeric width, and a sample rate beyond the int32 range.
    const char* texts[] = {
        "",
        "not xml",
        "<format/>",
        "<format kind=\"picture\"/>",
        "<format kind=\"video\" width=\"12x\"/>",
        "<format kind=\"audio\" samplerate=\"99999999999\"/>",
    };
    for (const char* text : texts) {
        KZMComPtr<IUnknown> out;
        EXPECT_LT(s->LoadFromXML(text, out.put()), 0) << text;
        EXPECT_FALSE(out);
    }
    std::string xml;
    // An element name with spaces is refused with E_INVALIDARG and a null format with E_POINTER.
    EXPECT_EQ(s->SaveToXML(KZMNewAudioFormat({}).get(), "not a name", &xml), E_INVALIDARG);
    EXPECT_EQ(s->SaveToXML(nullptr, "format", &xml), E_POINTER);
}

// The caller's element name is written as given; on reading, attributes left out become zero, as
// the height does here.
TEST(MediaFormat, SerializerKeepsTheElementNameAndReadsMissingValuesAsZero)
{
    auto s = serializer();
    std::string xml;
    ASSERT_EQ(s->SaveToXML(KZMNewAudioFormat({8000, 16, 1, 16000, "AAC", 0xFF}).get(), "audio", &xml), S_OK);
    EXPECT_NE(xml.find("<audio "), std::string::npos);
    KZMComPtr<IUnknown> out;
    ASSERT_EQ(s->LoadFromXML("<format kind=\"video\" width=\"640\"/>", out.put()), S_OK);
    KZMVideoFormatValues v;
    ASSERT_TRUE(KZMReadVideoFormat(out.get(), v));
    EXPECT_EQ(v.width, 640);
    EXPECT_EQ(v.height, 0);
}

TEST(MediaFormat, OutputAudioFormatsKeepBitratesTheirCodecEncodes)
{
    struct Case {
        KZMAudioFormatValues format;
        std::int32_t asked;
        std::int32_t kept;
    };
    // set_Bitrate snaps to a rate the codec supports: MP3 288000 lies midway between 256000 and
    // 320000 and goes up, and 16000 rises to 32000. PCM ignores the request and keeps rate × bits
    // × channels, 22050 × 16 × 2 = 705600; the ADPCM row keeps 22050 × 4 = 88200.
    const Case cases[] = {
        {{44100, 16, 2, 128000, "MP3", 0x55}, 192000, 192000},
        {{44100, 16, 2, 128000, "MP3", 0x55}, 288000, 320000}, // a tie goes to the higher
        {{44100, 16, 2, 128000, "MP3", 0x55}, 16000, 32000},
        {{22050, 16, 1, 64000, "MP3", 0x55}, 144000, 144000},
        {{44100, 16, 2, 128000, "AAC", 0xFF}, 1000, 16000},
        {{22050, 16, 1, 44100, "Nellymoser", 0x4E4D}, 128000, 44100},
        {{22050, 16, 2, 0, "PCM", 1}, 8000, 705600},
        {{22050, 8, 1, 0, "PCM", 1}, 8000, 176400},
        {{22050, 16, 1, 0, "ADPCM (Flash)", 0x5346}, 8000, 88200},
        {{16000, 16, 1, 0, "Speex", 0xA109}, 100000, 44000},
        {{48000, 16, 6, 0, "AC-3", 0x2000}, 448000, 448000},
    };
    for (const Case& c : cases) {
        auto format = KZMNewAudioFormat(c.format);
        format->set_Bitrate(c.asked);
        std::int32_t kept = 0;
        format->get_Bitrate(&kept);
        EXPECT_EQ(kept, c.kept) << c.format.codecName << " asked " << c.asked;
    }
}

TEST(MediaFormat, ChannelCodesMapToLayouts)
{
    const struct {
        std::int32_t code;
        std::int32_t count;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {7, 5}, {8, 5}, {9, 6}, {10, 3}, {11, 7}, {12, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(kzm::channelCount(c.code), c.count) << c.code;
        EXPECT_EQ(kzm::channelCodeFor(kzm::channelMask(c.code), c.count), c.code);
    }
    // With an empty mask the count alone chooses the code: six channels give 9, one gives 1.
    EXPECT_EQ(kzm::channelCodeFor(0, 6), 9);
    EXPECT_EQ(kzm::channelCodeFor(0, 1), 1);
}

} // namespace
