// Every codec of the catalogue of each output type converts, and the result reads back
// with the asked properties.
#include "platform/engine/CodecCatalogue.h"
#include "tests/platform/engine/ConverterHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// One conversion: the output file type, the indices of its video and audio catalogue entries, and
// the test's name.
struct FormatCase {
    std::int32_t fileType;
    int video;
    int audio;
    std::string name;
};

std::vector<FormatCase> catalogueCases()
{
    std::vector<FormatCase> cases;
    // Every video entry is paired with audio 0, then every audio entry from 1 on with video 0.
    // Audio 0 is already covered by the video cases. So 2 video and 6 audio entries give 2 + 5 = 7
    // cases, not 12.
    for (std::int32_t type : {kzm::kFileTypeFlv, kzm::kFileTypeSwf}) {
        const std::string prefix = type == kzm::kFileTypeFlv ? "flv_" : "swf_";
        const auto& videos = kzm::videoCatalogue(type);
        const auto& audios = kzm::audioCatalogue(type);
        for (int v = 0; v < int(videos.size()); ++v)
            cases.push_back({type, v, 0, prefix + "video_" + videos[v]->encoder});
        for (int a = 1; a < int(audios.size()); ++a)
            cases.push_back({type, 0, a, prefix + "audio_" + audios[a]->encoder});
    }
    return cases;
}

// The codec name a reader reports for what an encoder writes.
std::string decodedName(const std::string& encoder)
{
    // Built once. Encoders not listed are expected to be reported under their own name.
    static const std::map<std::string, std::string> names{
        {"flv", "flv1"},
        {"libx264", "h264"},
        {"libmp3lame", "mp3"},
        {"libspeex", "speex"},
    };
    const auto it = names.find(encoder);
    return it == names.end() ? encoder : it->second;
}

class ConverterFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(ConverterFormats, ConvertsAndReadsBack)
{
    const FormatCase& c = GetParam();
    testsupport::TempDir dir;
    testmedia::ClipRecipe clip;
    clip.seconds = 1.0;
    const std::string source = dir.file("source.mp4");
    // makeClip returns an error text, which is empty on success.
    ASSERT_EQ(testmedia::makeClip(source, clip), "");

    const auto* videoEntry = kzm::videoCatalogue(c.fileType).at(c.video);
    const auto* audioEntry = kzm::audioCatalogue(c.fileType).at(c.audio);
    // Video is set to 176x144 at 15 fps, while audio keeps every catalogue default.
    auto video = convtest::videoFormat(c.fileType, c.video, 176, 144, 15.0);
    auto audio = convtest::audioFormat(c.fileType, c.audio);
    const std::string out = dir.file(c.fileType == kzm::kFileTypeFlv ? "out.flv" : "out.swf");
    TCKZMSimpleConverter converter(nullptr);
    convtest::configure(converter, source, out, video.get(), audio.get(), c.fileType);
    const convtest::Events events = convtest::runConversion(converter);
    ASSERT_TRUE(events.stopped);
    // errors.front() is only streamed when the assertion fails, which is when the list is
    // non-empty.
    ASSERT_TRUE(events.errors.empty()) << events.errors.front();

    const testmedia::MediaInfo info = testmedia::probeMedia(out);
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.formatName, c.fileType == kzm::kFileTypeFlv ? "flv" : "swf");
    EXPECT_EQ(info.videoCodec, decodedName(videoEntry->encoder));
    EXPECT_EQ(info.width, 176);
    EXPECT_EQ(info.height, 144);
    EXPECT_NEAR(info.fps, 15.0, 0.01);
    // A one-second clip at 15 fps gives 15 decoded pictures.
    EXPECT_EQ(testmedia::decodeVideo(out).size(), 15u);

    const KZMAudioFormatValues& asked = audioEntry->defaults;
    EXPECT_EQ(info.audioCodec, decodedName(audioEntry->encoder));
    EXPECT_EQ(info.sampleRate, asked.sampleRate);
    // The channel count asked for is capped by the entry's maxChannels. Asking for stereo from an
    // entry whose maximum is 1 expects 1.
    EXPECT_EQ(info.channels, std::min(kzm::channelCount(asked.channels), audioEntry->maxChannels));
    const testmedia::DecodedAudio sound = testmedia::decodeAudio(out);
    // This allows a little slack around the one-second source for the audio codec's frame padding.
    EXPECT_GE(sound.seconds(), 0.95);
    EXPECT_LE(sound.seconds(), 1.15);
}

// Each case's name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(Catalogue, ConverterFormats, testing::ValuesIn(catalogueCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
