/*
 * Tests the profile's format logic. GetVideoFormatFor and GetAudioFormatFor build an output format
 * from the profile's values, filling zeros from a source format or from defaults, and leave the
 * profile unchanged. Format handlers decide whether two formats use the same codec, and
 * ApplyAudioSettings writes profile values into a format. The codec catalogue hands out fresh
 * handlers for each file type, and SetVideoCodec and SetAudioCodec take these while keeping the
 * profile's values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "profiles/SWFProfile.h"
#include "tests/profiles/ProfileTestSupport.h"

using namespace profiletest;

namespace {

// A RealMedia audio format: our engine never produces one, so the branches that tell such
// formats apart are exercised with this stand-in.
class FakeRMAudioFormat final : public kzm::Object<IKZMAudioFormat, IKZMRMAudioFormat> {
public:
    // Most fields report fixed values and ignore their setters. Only the sample rate can change,
    // starting at 8000, which lets the apply test see whether settings were written. The two
    // indexes are what the audio handler compares.
    FakeRMAudioFormat(int32_t formatIndex, int32_t codecIndex) : formatIndex_(formatIndex), codecIndex_(codecIndex) {}

    HRESULT get_SampleRate(int32_t* v) override { return get(v, sampleRate_); }
    HRESULT set_SampleRate(int32_t v) override { return set(sampleRate_, v); }
    HRESULT get_SampleSize(int32_t* v) override { return get(v, 16); }
    HRESULT set_SampleSize(int32_t) override { return S_OK; }
    HRESULT get_Channels(int32_t* v) override { return get(v, 2); }
    HRESULT set_Channels(int32_t) override { return S_OK; }
    HRESULT get_Bitrate(int32_t* v) override { return get(v, 64000); }
    HRESULT set_Bitrate(int32_t) override { return S_OK; }
    HRESULT get_CodecName(std::string* v) override
    {
        *v = "RealAudio";
        return S_OK;
    }
    HRESULT get_FormatTag(int32_t* v) override { return get(v, 0x2004); }
    HRESULT get_ChannelsMask(int32_t* v) override { return get(v, 3); }
    // The duplicate shares only the two indexes with this object.
    HRESULT CreateDuplicate(IUnknown** copy) override
    {
        auto duplicate = kzm::make<FakeRMAudioFormat>(formatIndex_, codecIndex_);
        return duplicate->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(copy));
    }
    HRESULT get_FormatIndex(int32_t* v) override { return get(v, formatIndex_); }
    HRESULT get_CodecIndex(int32_t* v) override { return get(v, codecIndex_); }

private:
    static HRESULT get(int32_t* out, int32_t value)
    {
        *out = value;
        return S_OK;
    }
    static HRESULT set(int32_t& field, int32_t value)
    {
        field = value;
        return S_OK;
    }
    int32_t sampleRate_ = 8000;
    int32_t formatIndex_;
    int32_t codecIndex_;
};

// Hands the fake out through the audio-format interface, the form that handlers and the profile
// take.
KZMComPtr<IKZMAudioFormat> RMAudio(int32_t formatIndex, int32_t codecIndex)
{
    return KZMComPtr<IKZMAudioFormat>::query(kzm::make<FakeRMAudioFormat>(formatIndex, codecIndex));
}

// The profile's width, height, aspect and frame rate; whether a source is passed; the source's
// picture; then the expected output.
struct PictureCase {
    int width, height, aspectX, aspectY;
    double frameRate;
    bool withSource;
    int sourceWidth, sourceHeight, sourceAspectX, sourceAspectY;
    int expectedWidth, expectedHeight, expectedAspectX, expectedAspectY;
    double expectedFrameRate;
};

class VideoFormatFor : public testing::TestWithParam<PictureCase> {};

TEST_P(VideoFormatFor, AdaptsTheProfilesZerosToTheSource)
{
    const PictureCase& c = GetParam();
    ZQ3::SWFProfile profile;
    KZMVideoFormatValues mine = Sorenson(c.width, c.height, c.frameRate);
    mine.aspectX = c.aspectX;
    mine.aspectY = c.aspectY;
    ASSERT_TRUE(profile.SetVideoFormat(KZMNewVideoFormat(mine).get(), true));

    KZMVideoFormatValues source = Sorenson(c.sourceWidth, c.sourceHeight, 29.97);
    source.aspectX = c.sourceAspectX;
    source.aspectY = c.sourceAspectY;
    auto sourceFormat = KZMNewVideoFormat(source);
    KZMComPtr<IUnknown> result;
    // Passes the source only when the case asks for one, so the no-source default path is also
    // covered.
    ASSERT_EQ(profile.GetVideoFormatFor(result.put(), c.withSource ? sourceFormat.get() : nullptr), S_OK);
    const KZMVideoFormatValues out = VideoValues(result.get());
    EXPECT_EQ(out.width, c.expectedWidth);
    EXPECT_EQ(out.height, c.expectedHeight);
    EXPECT_EQ(out.aspectX, c.expectedAspectX);
    EXPECT_EQ(out.aspectY, c.expectedAspectY);
    EXPECT_DOUBLE_EQ(out.frameRate, c.expectedFrameRate);
    // The profile keeps its own values.
    EXPECT_EQ(VideoValues(profile.VideoHandler.Format.get()), mine);
}

// With no source and all zeros the output is 320 x 240 at 25 fps, and its aspect equals its own
// size.
INSTANTIATE_TEST_SUITE_P(Cases, VideoFormatFor,
                         testing::Values(
                             // No source: 320 x 240 at 25 fps.
                             PictureCase{0, 0, 0, 0, 0.0, false, 0, 0, 0, 0, 320, 240, 320, 240, 25.0},
                             PictureCase{0, 0, 0, 0, 0.0, true, 720, 576, 4, 3, 768, 576, 768, 576, 29.97},
                             PictureCase{0, 0, 0, 0, 0.0, true, 720, 480, 4, 3, 720, 540, 720, 540, 29.97},
                             PictureCase{0, 0, 0, 0, 15.0, true, 641, 363, 0, 0, 640, 362, 640, 362, 15.0},
                             PictureCase{0, 360, 0, 0, 25.0, true, 1280, 720, 16, 9, 640, 360, 640, 360, 25.0},
                             PictureCase{0, 100, 0, 0, 25.0, true, 1280, 720, 16, 9, 176, 100, 176, 100, 25.0},
                             PictureCase{0, 100, 0, 0, 25.0, true, 1280, 720, 0, 9, 1280, 100, 1280, 100, 25.0},
                             PictureCase{320, 0, 0, 0, 25.0, true, 1920, 1080, 16, 9, 320, 180, 320, 180, 25.0},
                             PictureCase{320, 0, 0, 0, 25.0, true, 1920, 1080, 0, 0, 320, 1080, 320, 1080, 25.0},
                             PictureCase{321, 241, 0, 0, 25.0, true, 1920, 1080, 16, 9, 320, 240, 320, 240, 25.0},
                             PictureCase{640, 480, 4, 3, 0.0, true, 1920, 1080, 16, 9, 640, 480, 4, 3, 29.97},
                             // Absurd values give a defined result.
                             PictureCase{-641, -3, 0, 0, 1e9, true, 720, 576, 4, 3, -640, -2, -640, -2, 1e9},
                             // The product 2e9 x 16 wraps to 32 bits as the engine's values are 32-bit.
                             PictureCase{0, 2000000000, 0, 0, 25.0, true, 720, 576, 16, 9, 215025436, 2000000000,
                                         215025436, 2000000000, 25.0}));

TEST(VideoFormatFor, RefusesWithoutOutOrFormat)
{
    ZQ3::SWFProfile profile;
    // A null out pointer is refused before anything else is looked at.
    EXPECT_EQ(profile.GetVideoFormatFor(nullptr, nullptr), E_POINTER);
    profile.VideoHandler.Format = nullptr;
    // out is preset to a non-null address so the test can see that the failure path clears it.
    IUnknown* out = reinterpret_cast<IUnknown*>(&profile);
    EXPECT_EQ(profile.GetVideoFormatFor(&out, nullptr), E_FAIL);
    EXPECT_EQ(out, nullptr);
}

TEST(AudioFormatFor, FillsZerosFromTheSourceOrDefaults)
{
    ZQ3::SWFProfile profile;
    // With no source, zero sample rate, sample size and channels become 44100, 16 and 2; with a
    // source, the zeros take its 22050 and mono.
    KZMAudioFormatValues zeros = Mp3(0, 0);
    zeros.sampleSize = 0;
    ASSERT_TRUE(profile.SetAudioFormat(KZMNewAudioFormat(zeros).get(), true));

    KZMComPtr<IUnknown> out;
    ASSERT_EQ(profile.GetAudioFormatFor(out.put(), nullptr), S_OK);
    KZMAudioFormatValues values = AudioValues(out.get());
    EXPECT_EQ(values.sampleRate, 44100);
    EXPECT_EQ(values.sampleSize, 16);
    EXPECT_EQ(values.channels, 2);

    auto source = KZMNewAudioFormat(Mp3(22050, 1));
    ASSERT_EQ(profile.GetAudioFormatFor(out.put(), source.get()), S_OK);
    values = AudioValues(out.get());
    EXPECT_EQ(values.sampleRate, 22050);
    EXPECT_EQ(values.channels, 1);

    // Non-zero profile values win over the source: the profile's 22050 stereo stays despite a
    // 48000 mono source.
    ASSERT_TRUE(profile.SetAudioFormat(KZMNewAudioFormat(Mp3(22050, 2)).get(), true));
    ASSERT_EQ(profile.GetAudioFormatFor(out.put(), KZMNewAudioFormat(Mp3(48000, 1)).get()), S_OK);
    EXPECT_EQ(AudioValues(out.get()).sampleRate, 22050);
    EXPECT_EQ(AudioValues(out.get()).channels, 2);

    EXPECT_EQ(profile.GetAudioFormatFor(nullptr, nullptr), E_POINTER);
    // Without a format the call fails with E_FAIL even though out is valid.
    profile.AudioHandler.Format = nullptr;
    EXPECT_EQ(profile.GetAudioFormatFor(out.put(), nullptr), E_FAIL);
}

TEST(FormatHandlers, VideoCodecsCompareFourCCWithoutCase)
{
    KZMVideoFormatValues lower = Sorenson(320, 240);
    // Same codec identifier in lower case and a different picture size still count as the same
    // codec; changing only the internal codec type makes it different.
    lower.fccHandler = KZMFourCC('f', 'l', 'v', '1');
    ZQ3::VideoFormatHandler upper(KZMNewVideoFormat(Sorenson(640, 480)).detach());
    ZQ3::VideoFormatHandler small(KZMNewVideoFormat(lower).detach());
    EXPECT_TRUE(upper.IsSameCodec(&small));
    EXPECT_FALSE(upper.IsSameCodec(nullptr));
    lower.internalCodecType = kzmVideoCodecH264;
    ZQ3::VideoFormatHandler otherType(KZMNewVideoFormat(lower).detach());
    EXPECT_FALSE(upper.IsSameCodec(&otherType));
    EXPECT_EQ(upper.GetCodecName(), "Sorenson H.263 (Flash Video)");
    EXPECT_EQ(upper.GetInternalCodecType(), kzmVideoCodecSorensonH263);
}

TEST(FormatHandlers, AudioCodecsCompareByTagAndRealMediaIndexes)
{
    ZQ3::AudioFormatHandler mp3(KZMNewAudioFormat(Mp3()).detach());
    ZQ3::AudioFormatHandler mp3Mono(KZMNewAudioFormat(Mp3(22050, 1)).detach());
    ZQ3::AudioFormatHandler rmA(RMAudio(1, 2).detach());
    ZQ3::AudioFormatHandler rmSame(RMAudio(1, 2).detach());
    ZQ3::AudioFormatHandler rmOtherCodec(RMAudio(1, 3).detach());
    ZQ3::AudioFormatHandler rmOtherFormat(RMAudio(4, 2).detach());
    ZQ3::AudioFormatHandler empty;
    // Plain audio formats match on format tag alone, so sample rate and channels don't matter. The
    // fake's formats match only when both the format index and the codec index agree, and they do
    // not match the plain format. Two empty handlers count as the same.
    EXPECT_TRUE(mp3.IsSameCodec(&mp3Mono));
    EXPECT_FALSE(mp3.IsSameCodec(&rmA));
    EXPECT_FALSE(mp3.IsSameCodec(nullptr));
    EXPECT_TRUE(rmA.IsSameCodec(&rmSame));
    EXPECT_FALSE(rmA.IsSameCodec(&rmOtherCodec));
    EXPECT_FALSE(rmA.IsSameCodec(&rmOtherFormat));
    EXPECT_TRUE(empty.IsSameCodec(&empty));
}

TEST(ApplySettings, RealMediaAudioKeepsItsValues)
{
    ZQ3::SWFProfile profile;
    profile.SetSampleRate(44100);
    auto rm = RMAudio(1, 1);
    // The fake format keeps its 8000 rate: the call reports success but leaves that format's
    // values alone.
    EXPECT_TRUE(profile.ApplyAudioSettings(rm.get(), false));
    int32_t rate = 0;
    rm->get_SampleRate(&rate);
    EXPECT_EQ(rate, 8000);

    auto mp3 = KZMNewAudioFormat(Mp3(22050, 1));
    // With true the format's own 22050 stays; with false the profile's sample rate and channels
    // are written into it.
    EXPECT_TRUE(profile.ApplyAudioSettings(mp3.get(), true));
    EXPECT_EQ(AudioValues(mp3.get()).sampleRate, 22050);
    EXPECT_TRUE(profile.ApplyAudioSettings(mp3.get(), false));
    EXPECT_EQ(AudioValues(mp3.get()).sampleRate, 44100);
    EXPECT_EQ(AudioValues(mp3.get()).channels, profile.GetChannels());
}

TEST(Catalogue, FlvOffersCopiesOfItsCodecs)
{
    ZQ3::SWFProfile profile;
    profile.SetFileType(10);
    ASSERT_GE(profile.GetVideoFormatsCount(), 2);
    ASSERT_GE(profile.GetAudioFormatsCount(), 2);
    ZQ3::VideoFormatHandler* first = nullptr;
    ZQ3::VideoFormatHandler* again = nullptr;
    // Two requests for index 0 give distinct format objects of the same codec, and the caller owns
    // each returned handler, hence the unique_ptr.
    ASSERT_EQ(profile.CreateVideoFormatHandler(0, &first), S_OK);
    ASSERT_EQ(profile.CreateVideoFormatHandler(0, &again), S_OK);
    std::unique_ptr<ZQ3::VideoFormatHandler> a(first), b(again);
    EXPECT_NE(a->Format.get(), b->Format.get());
    EXPECT_TRUE(a->IsSameCodec(b.get()));

    // Again preset to a non-null address: an index one past the end, or -1, gives E_FAIL and
    // clears the out pointer.
    ZQ3::VideoFormatHandler* none = reinterpret_cast<ZQ3::VideoFormatHandler*>(&profile);
    EXPECT_EQ(profile.CreateVideoFormatHandler(profile.GetVideoFormatsCount(), &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(profile.CreateVideoFormatHandler(0, nullptr), E_POINTER);
    ZQ3::AudioFormatHandler* audio = nullptr;
    EXPECT_EQ(profile.CreateAudioFormatHandler(-1, &audio), E_FAIL);
}

TEST(Catalogue, SwitchingCodecKeepsTheProfilesValues)
{
    ZQ3::SWFProfile profile;
    profile.SetFileType(10);
    // A null handler gives E_POINTER, and a handler without a format gives E_FAIL and leaves the
    // profile's format object untouched.
    ASSERT_EQ(profile.SetVideoCodec(nullptr), E_POINTER);
    ZQ3::VideoFormatHandler empty;
    const auto before = profile.VideoHandler.Format;
    EXPECT_EQ(profile.SetVideoCodec(&empty), E_FAIL);
    EXPECT_EQ(profile.VideoHandler.Format, before);

    profile.SetWidth(512);
    profile.SetHeight(288);
    profile.SetFrameRate(24.0);
    // Takes each catalogue codec in turn. The profile gets its own format object rather than the
    // handler's, and it keeps the size and frame rate set before.
    for (int i = 0; i < profile.GetVideoFormatsCount(); ++i) {
        ZQ3::VideoFormatHandler* raw = nullptr;
        ASSERT_EQ(profile.CreateVideoFormatHandler(i, &raw), S_OK);
        std::unique_ptr<ZQ3::VideoFormatHandler> codec(raw);
        ASSERT_EQ(profile.SetVideoCodec(codec.get()), S_OK);
        EXPECT_TRUE(profile.VideoHandler.IsSameCodec(codec.get()));
        EXPECT_NE(profile.VideoHandler.Format.get(), codec->Format.get());
        EXPECT_EQ(profile.GetWidth(), 512);
        EXPECT_EQ(profile.GetHeight(), 288);
        EXPECT_EQ(profile.GetFrameRate(), 24.0);
    }
    for (int i = 0; i < profile.GetAudioFormatsCount(); ++i) {
        ZQ3::AudioFormatHandler* raw = nullptr;
        ASSERT_EQ(profile.CreateAudioFormatHandler(i, &raw), S_OK);
        std::unique_ptr<ZQ3::AudioFormatHandler> codec(raw);
        ASSERT_EQ(profile.SetAudioCodec(codec.get()), S_OK);
        EXPECT_TRUE(profile.AudioHandler.IsSameCodec(codec.get()));
    }
}

// The one engine object behind the catalogue switches its output file type with every
// request: profiles of both types asking in turn each get their own type's codecs.
TEST(Catalogue, FollowsTheFileTypeOfEachRequest)
{
    ZQ3::SWFProfile swf;
    ZQ3::SWFProfile flv;
    flv.SetFileType(10);
    // Lists the names of all video codecs and then all audio codecs offered to a profile. An empty
    // name stands in for a handler that was not created, so the lists still line up.
    auto codecNames = [](ZQ3::AVProfile& profile) {
        std::vector<std::string> names;
        for (int i = 0; i < profile.GetVideoFormatsCount(); ++i) {
            ZQ3::VideoFormatHandler* raw = nullptr;
            EXPECT_EQ(profile.CreateVideoFormatHandler(i, &raw), S_OK);
            std::unique_ptr<ZQ3::VideoFormatHandler> codec(raw);
            names.push_back(codec ? codec->GetCodecName() : std::string());
        }
        for (int i = 0; i < profile.GetAudioFormatsCount(); ++i) {
            ZQ3::AudioFormatHandler* raw = nullptr;
            EXPECT_EQ(profile.CreateAudioFormatHandler(i, &raw), S_OK);
            std::unique_ptr<ZQ3::AudioFormatHandler> codec(raw);
            names.push_back(codec ? codec->GetCodecName() : std::string());
        }
        return names;
    };
    const std::vector<std::string> swfCodecs = codecNames(swf);
    const std::vector<std::string> flvCodecs = codecNames(flv);
    ASSERT_FALSE(swfCodecs.empty());
    EXPECT_NE(swfCodecs, flvCodecs);
    // The requests alternate swf, flv, swf, flv, and each profile must see the same list again
    // after the other type's request.
    EXPECT_EQ(codecNames(swf), swfCodecs);
    EXPECT_EQ(codecNames(flv), flvCodecs);
}

TEST(Catalogue, SwitchingAudioCodecKeepsTheProfilesValues)
{
    ZQ3::SWFProfile profile;
    profile.SetFileType(10);
    ASSERT_EQ(profile.SetAudioCodec(nullptr), E_POINTER);
    ZQ3::AudioFormatHandler empty;
    const auto before = profile.AudioHandler.Format;
    EXPECT_EQ(profile.SetAudioCodec(&empty), E_FAIL);
    EXPECT_EQ(profile.AudioHandler.Format, before);

    // Sets 22050 Hz, mono and, going by the GetAudioBitrate check below, a bitrate of 32000.
    ASSERT_TRUE(profile.SetAudioFormat(KZMNewAudioFormat(Mp3(22050, 1, 32000)).get(), true));
    for (int i = 0; i < profile.GetAudioFormatsCount(); ++i) {
        ZQ3::AudioFormatHandler* raw = nullptr;
        ASSERT_EQ(profile.CreateAudioFormatHandler(i, &raw), S_OK);
        std::unique_ptr<ZQ3::AudioFormatHandler> codec(raw);
        // Only the codec named AAC is tried. Switching to it keeps the profile's rate, channels
        // and bitrate, and the sample size reads 16.
        if (codec->GetCodecName() != "AAC")
            continue;
        ASSERT_EQ(profile.SetAudioCodec(codec.get()), S_OK);
        EXPECT_EQ(profile.AudioHandler.GetCodecName(), "AAC");
        EXPECT_EQ(profile.GetSampleRate(), 22050);
        EXPECT_EQ(profile.GetChannels(), 1);
        EXPECT_EQ(profile.GetSampleSize(), 16);
        EXPECT_EQ(profile.GetAudioBitrate(), 32000);
        return;
    }
    // Reached only when no catalogue entry is named AAC.
    FAIL() << "the FLV catalogue offers AAC";
}

} // namespace
