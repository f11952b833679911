// Every profile of the program's own set converts a generated clip.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

#include "platform/engine/Converter.h"
#include "profiles/SWFProfile.h"
#include "profiles/XMLProfileList.h"
#include "tests/profiles/ProfileTestSupport.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

namespace {

// The clip size is used both for the generated clip and for the source format handed to each
// profile.
constexpr int kClipWidth = 160;
constexpr int kClipHeight = 120;

// Filled by the converter's callbacks while Convert pumps events. `stopped` ends the wait, and
// `errors` collects every reported code in order.
struct Outcome {
    bool started = false;
    bool stopped = false;
    std::vector<int32_t> errors;
};

// Runs one conversion to its stop event, handling messages meanwhile.
Outcome Convert(TCKZMSimpleConverter& converter)
{
    // The callbacks capture this local by reference. They are cleared before returning, so the
    // converter never calls into it after Convert ends.
    Outcome outcome;
    converter.OnError = [&](TObject*, int32_t code) { outcome.errors.push_back(code); };
    converter.OnStop = [&](TObject*, int32_t) { outcome.stopped = true; };
    // A start that does not return VARIANT_TRUE skips the wait loop entirely.
    outcome.started = converter.Start() == VARIANT_TRUE;
    QElapsedTimer clock;
    clock.start();
    // Events are pumped in slices of at most 20 ms until stop or the scaled 60-second patience
    // runs out. A timeout leaves `stopped` false, and the test then fails.
    while (outcome.started && !outcome.stopped && clock.elapsed() < testsupport::PatienceMs(60000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    converter.OnError = nullptr;
    converter.OnStop = nullptr;
    return outcome;
}

TEST(ShippedSet, EveryProfileConvertsAGeneratedClip)
{
    testsupport::TempDir dir;
    testmedia::ClipRecipe recipe;
    recipe.width = kClipWidth;
    recipe.height = kClipHeight;
    recipe.seconds = 0.6;
    const std::string clip = dir.file("clip.mp4");
    // The assertion expects makeClip to return no error text.
    ASSERT_EQ(testmedia::makeClip(clip, recipe), "");

    // The source's formats as the main window hands them to the profile.
    KZMVideoFormatValues sourcePicture = profiletest::Sorenson(kClipWidth, kClipHeight, 25.0);
    // 4:3 matches the 160 by 120 clip, since 160/120 = 4/3.
    sourcePicture.aspectX = 4;
    sourcePicture.aspectY = 3;
    auto sourceVideo = KZMNewVideoFormat(sourcePicture);
    auto sourceAudio = KZMNewAudioFormat(profiletest::Mp3(44100, 2));

    // The SWFProfile passed in is the prototype that the list uses to make each loaded profile.
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    ASSERT_TRUE(list.LoadFromFile(std::string(REELFORM_SOURCE_DIR) + "/data/AppLocalized.dll"));
    for (int i = 0; i < list.GetCount(); ++i) {
        auto* profile = static_cast<ZQ3::SWFProfile*>(list.GetProfile(i));
        SCOPED_TRACE(profile->Name);
        KZMComPtr<IUnknown> video, audio;
        // Each profile adapts its formats to the source. The adapted values, not the profile's
        // stored ones, are what the output is checked against, which matters for profiles that
        // keep the source size.
        ASSERT_EQ(profile->GetVideoFormatFor(video.put(), sourceVideo.get()), S_OK);
        ASSERT_EQ(profile->GetAudioFormatFor(audio.put(), sourceAudio.get()), S_OK);
        const KZMVideoFormatValues output = profiletest::VideoValues(video.get());

        // The index keeps the outputs apart, for example "out3.flv" for a profile at index 3 of
        // file type 10.
        const std::string destination = dir.file("out" + std::to_string(i) + profile->GetExtension());
        TCKZMSimpleConverter converter(nullptr);
        converter.set_SourceFile(clip);
        converter.set_DestinationFile(destination);
        converter.set_DestinationFileType(profile->GetFileType());
        converter.set_VideoFormat(video.get());
        converter.set_AudioFormat(audio.get());
        const Outcome outcome = Convert(converter);
        ASSERT_TRUE(outcome.started);
        ASSERT_TRUE(outcome.stopped);
        // gtest evaluates the streamed message only when the check fails, so front() is reached
        // only when the error list is non-empty.
        EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();

        const testmedia::MediaInfo info = testmedia::probeMedia(destination);
        ASSERT_TRUE(info.opened);
        EXPECT_TRUE(info.hasVideo);
        EXPECT_TRUE(info.hasAudio);
        EXPECT_EQ(info.width, output.width);
        EXPECT_EQ(info.height, output.height);
        EXPECT_GT(info.videoPackets, 0);
        // kFLV profiles must produce an "flv" container, and every other file type an "swf" one.
        EXPECT_EQ(info.formatName, profile->GetFileType() == ZQ3::SWFProfile::kFLV ? "flv" : "swf");
        EXPECT_EQ(info.videoCodec, output.internalCodecType == kzmVideoCodecH264 ? "h264" : "flv1");
        // The frame rate is checked only when the adapted rate differs from 25.0, with half a
        // frame per second of tolerance.
        if (output.frameRate != 25.0) {
            EXPECT_NEAR(info.fps, output.frameRate, 0.5);
        }
    }
}

} // namespace
