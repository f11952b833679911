/*
 * Checks the codec catalogue behind the reader. The output file type decides which video and audio
 * formats are listed, and in what order. Each fetch hands back a new format object. The lookup
 * helpers agree with every entry and pull sample rates and channel counts into what a codec takes.
 * The two helpers collect codec names by index, from 0 up to the reader's count.
 */
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/VideoFile3.h"
#include "tests/support/engine/ReaderHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Names come in the reader's order, so comparing with an expected vector checks the order too; a
// failed fetch marks the test failed but still appends a name.
std::vector<std::string> videoNames(IVideoFile3* r)
{
    std::int32_t count = 0;
    r->get_availableVideoFormatsCount(&count);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < count; ++i) {
        KZMComPtr<IUnknown> format;
        EXPECT_EQ(r->get_availableVideoFormat(i, format.put()), S_OK);
        KZMVideoFormatValues v;
        EXPECT_TRUE(KZMReadVideoFormat(format.get(), v));
        names.push_back(v.codecName);
    }
    return names;
}

std::vector<std::string> audioNames(IVideoFile3* r)
{
    std::int32_t count = 0;
    r->get_availableAudioFormatsCount(&count);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < count; ++i) {
        KZMComPtr<IUnknown> format;
        EXPECT_EQ(r->get_availableAudioFormat(i, format.put()), S_OK);
        KZMAudioFormatValues a;
        EXPECT_TRUE(KZMReadAudioFormat(format.get(), a));
        names.push_back(a.codecName);
    }
    return names;
}

TEST(Catalogue, ListsTheCodecsOfEachOutputFileType)
{
    auto r = readertest::newReader();
    std::int32_t type = -1;
    r->get_VideoFileType(&type);
    // A new reader is at file type 0, which lists no video formats.
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(videoNames(r.get()).empty());

    ASSERT_EQ(r->set_VideoFileType(kzm::kFileTypeFlv), S_OK);
    r->get_VideoFileType(&type);
    EXPECT_EQ(type, 10);
    EXPECT_EQ(videoNames(r.get()), (std::vector<std::string>{"Sorenson H.263 (Flash Video)", "H.264"}));
    EXPECT_EQ(audioNames(r.get()),
              (std::vector<std::string>{"MP3", "AAC", "Nellymoser", "Speex", "ADPCM (Flash)", "PCM"}));

    ASSERT_EQ(r->set_VideoFileType(kzm::kFileTypeSwf), S_OK);
    EXPECT_EQ(videoNames(r.get()), (std::vector<std::string>{"Sorenson H.263 (Flash Video)", "Motion JPEG"}));
    EXPECT_EQ(audioNames(r.get()), (std::vector<std::string>{"MP3"}));

    KZMComPtr<IUnknown> none;
    // SWF lists two video entries, so 5 is past the end; -1 is refused as well.
    EXPECT_EQ(r->get_availableVideoFormat(5, none.put()), E_INVALIDARG);
    EXPECT_EQ(r->get_availableAudioFormat(-1, none.put()), E_INVALIDARG);
}

TEST(Catalogue, EntriesAreFreshObjectsWithDistinctIdentities)
{
    auto r = readertest::newReader();
    r->set_VideoFileType(kzm::kFileTypeFlv);
    KZMComPtr<IUnknown> first, second;
    r->get_availableVideoFormat(0, first.put());
    // The width set on the first object does not reach a second fetch of index 0, which still
    // reports 320, so each fetch makes its own object.
    KZMComPtr<IKZMVideoFormat>::query(first)->set_Width(1);
    r->get_availableVideoFormat(0, second.put());
    KZMVideoFormatValues v;
    KZMReadVideoFormat(second.get(), v);
    EXPECT_EQ(v.width, 320);

    std::set<std::pair<std::uint32_t, std::int32_t>> videoIds;
    for (std::int32_t type : {kzm::kFileTypeFlv, kzm::kFileTypeSwf})
        for (const auto* entry : kzm::videoCatalogue(type)) {
            EXPECT_EQ(kzm::findVideoCodec(entry->fcc, entry->type), entry);
            videoIds.insert({entry->fcc, entry->type});
        }
    // FLV and SWF list four video entries between them but only 3 distinct (fcc, type) pairs, so
    // the two file types share one identity.
    EXPECT_EQ(videoIds.size(), 3u);
    for (const auto* entry : kzm::audioCatalogue(kzm::kFileTypeFlv)) {
        EXPECT_EQ(kzm::findAudioCodec(entry->formatTag), entry);
        EXPECT_EQ(entry->defaults.formatTag, entry->formatTag);
        // Each entry's defaults pass its own checks unchanged: its default rate is one it offers,
        // and its default bitrate is accepted as it is.
        EXPECT_EQ(kzm::nearestSampleRate(*entry, entry->defaults.sampleRate), entry->defaults.sampleRate)
            << entry->name;
        EXPECT_EQ(kzm::acceptedAudioBitrate(*entry, entry->defaults.bitrate, entry->defaults.sampleRate,
                                            entry->defaults.sampleSize, entry->defaults.channels),
                  entry->defaults.bitrate)
            << entry->name;
    }
}

TEST(Catalogue, SampleRatesAndChannelsFollowTheCodec)
{
    const auto* nelly = kzm::findAudioCodec(0x4E4D);
    const auto* speex = kzm::findAudioCodec(0xA109);
    const auto* mp3 = kzm::findAudioCodec(0x55);
    ASSERT_TRUE(nelly && speex && mp3);
    // Rates move to the nearest one the codec has: 48000 goes down to 44100 and 8000 goes up to
    // 11025 for MP3, and 44100 goes to 16000 for Speex.
    EXPECT_EQ(kzm::nearestSampleRate(*mp3, 48000), 44100);
    EXPECT_EQ(kzm::nearestSampleRate(*mp3, 8000), 11025);
    EXPECT_EQ(kzm::nearestSampleRate(*speex, 44100), 16000);
    EXPECT_EQ(kzm::nearestSampleRate(*nelly, 12000), 11025);
    // Channels are capped, never raised: Nellymoser turns 2 into 1, and MP3 turns 9 into 2 and
    // keeps 1.
    EXPECT_EQ(kzm::outputChannelCount(*nelly, 2), 1);
    EXPECT_EQ(kzm::outputChannelCount(*mp3, 9), 2);
    EXPECT_EQ(kzm::outputChannelCount(*mp3, 1), 1);
    // Type 10 is the FLV type set above; a type with no muxer yields null.
    EXPECT_STREQ(kzm::muxerName(10), "flv");
    EXPECT_STREQ(kzm::muxerName(7), "swf");
    EXPECT_EQ(kzm::muxerName(3), nullptr);
}

} // namespace
