/*
 * Tests PlaybackAudio, which decodes one audio track of a file into a requested rate and channel
 * count and hands chunks out through a queue filled by a worker. open takes the file, the track
 * index, the output format and the queue length, and returns null when it cannot play that track
 * in that format. queue().seek returns a new serial, and every item after it carries that serial,
 * a start time in milliseconds and interleaved samples; an item with no samples marks the end.
 * Both clips are made once for the whole suite.
 */
#include "platform/engine/private/PlaybackAudio.h"
#include "tests/support/engine/PlayerHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace {

using kzm::AudioItem;
using kzm::PlaybackAudio;
using testmedia::ClipRecipe;
using testmedia::Container;

// The sound side of playback, decoding a 2 s tone (44.1 kHz stereo) into 48 kHz mono.
class PlaybackSound : public testing::Test {
protected:
    // ASSERT in this static function only returns from it, so a failed clip shows up in each test
    // that opens it.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        ClipRecipe recipe;
        recipe.container = Container::Mkv;
        recipe.seconds = 2.0;
        recipe.audioTracks = 2; // the second: 22050 Hz mono
        ASSERT_EQ(testmedia::makeClip(path("tone.mkv"), recipe), "");
        // The silent clip reuses the recipe with audio off and one track.
        recipe.audio = false;
        recipe.audioTracks = 1;
        ASSERT_EQ(testmedia::makeClip(path("silent.mkv"), recipe), "");
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string path(const std::string& name) { return dir_->file(name); }

    // The next item of the queue, waiting for the worker.
    static std::optional<AudioItem> next(PlaybackAudio& audio)
    {
        std::optional<AudioItem> item;
        // Pops repeatedly while the pump lets the worker run; if pumpUntil gives up, the optional
        // stays empty.
        playertest::pumpUntil([&] { return (item = audio.queue().pop()).has_value(); });
        return item;
    }
    // The items up to the end mark; their total length in milliseconds.
    static double playedToTheEnd(PlaybackAudio& audio, int serial)
    {
        double ms = 0;
        for (;;) {
            auto item = next(audio);
            // Stops at the end mark or when no item arrives in time.
            if (!item || item->samples.empty())
                return ms;
            EXPECT_EQ(item->serial, serial);
            // Samples are interleaved, so count / rate / channels gives seconds: 4800 samples at
            // 48 kHz mono are 100 ms.
            ms += item->samples.size() * 1000.0 / audio.format().rate / audio.format().channels;
        }
    }

    static std::unique_ptr<testsupport::TempDir> dir_;
};

std::unique_ptr<testsupport::TempDir> PlaybackSound::dir_;

TEST_F(PlaybackSound, DecodesATrackFromWhereASeekAsks)
{
    for (int track : {0, 1}) {
        SCOPED_TRACE(track);
        // Both tracks must decode to 48 kHz mono whatever their own rate and channel count.
        auto audio = PlaybackAudio::open(path("tone.mkv"), track, {48000, 1}, 8);
        ASSERT_TRUE(audio);
        const int serial = audio->queue().seek(0);
        auto first = next(*audio);
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->timeMs, 0.0, 30.0);
        // The first chunk's start, its own length at 48 samples per millisecond and the rest up to
        // the end mark must add up to the 2 s clip, within 60 ms.
        EXPECT_NEAR(first->timeMs + playedToTheEnd(*audio, serial) + first->samples.size() / 48.0, 2000.0, 60.0);

        const int later = audio->queue().seek(1234);
        first = next(*audio);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->serial, later);
        // A seek target inside the audio must start the first chunk at that exact time.
        EXPECT_NEAR(first->timeMs, 1234.0, 0.1) << "the sound before the target is cut";
    }
}

TEST_F(PlaybackSound, HandsOutNothingDecodedBeforeASeek)
{
    auto audio = PlaybackAudio::open(path("tone.mkv"), 0, {44100, 2}, 4);
    ASSERT_TRUE(audio);
    // With a queue of 4 the worker fills it and waits; the seek must then discard those items, so
    // all six after it carry the new serial and start at or after 1500 ms.
    audio->queue().seek(0);
    ASSERT_TRUE(next(*audio));
    playertest::pumpSteps(); // the worker waits with its queue full
    const int serial = audio->queue().seek(1500);
    for (int i = 0; i < 6; ++i) {
        auto item = next(*audio);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->serial, serial);
        EXPECT_GE(item->timeMs, 1500.0);
    }
}

TEST_F(PlaybackSound, GoesBackToTheStartAfterTheEnd)
{
    auto audio = PlaybackAudio::open(path("tone.mkv"), 0, {44100, 2}, 64);
    ASSERT_TRUE(audio);
    playedToTheEnd(*audio, audio->queue().seek(1900));
    // After playing to the end, a negative seek target must restart near the beginning.
    audio->queue().seek(-50);
    auto first = next(*audio);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->timeMs, 0.0, 30.0);
}

TEST_F(PlaybackSound, OpensNothingWithoutTheTrackOrAFormat)
{
    // Refused: a file without audio, track 2 of two, a negative track, a zero rate, six output
    // channels, and a missing file.
    EXPECT_FALSE(PlaybackAudio::open(path("silent.mkv"), 0, {44100, 2}, 8));
    EXPECT_FALSE(PlaybackAudio::open(path("tone.mkv"), 2, {44100, 2}, 8));
    EXPECT_FALSE(PlaybackAudio::open(path("tone.mkv"), -1, {44100, 2}, 8));
    EXPECT_FALSE(PlaybackAudio::open(path("tone.mkv"), 0, {0, 2}, 8));
    EXPECT_FALSE(PlaybackAudio::open(path("tone.mkv"), 0, {44100, 6}, 8));
    EXPECT_FALSE(PlaybackAudio::open(path("missing.mkv"), 0, {44100, 2}, 8));
}

TEST_F(PlaybackSound, EndsWhereAFileCutShortEnds)
{
    testsupport::TempDir dir;
    const std::string cut = dir.file("cut.mkv");
    std::filesystem::copy_file(path("tone.mkv"), cut);
    ASSERT_TRUE(testmedia::truncateFile(cut, 0.5));
    auto audio = PlaybackAudio::open(cut, 0, {44100, 2}, 64);
    ASSERT_TRUE(audio);
    // Half of the file is gone, so the sound must end early but still produce a real stretch of
    // it.
    const double ms = playedToTheEnd(*audio, audio->queue().seek(0));
    EXPECT_GT(ms, 300.0);
    EXPECT_LT(ms, 1800.0);
}

TEST_F(PlaybackSound, SoundThatCannotBeDecodedEndsWithoutAChunk)
{
    testsupport::TempDir dir;
    const std::string spoilt = dir.file("spoilt.mkv");
    ASSERT_TRUE(testmedia::spoilAudio(path("tone.mkv"), spoilt));
    auto audio = PlaybackAudio::open(spoilt, 0, {44100, 2}, 8);
    ASSERT_TRUE(audio);
    audio->queue().seek(0);
    auto item = next(*audio);
    ASSERT_TRUE(item);
    // When no chunk can be decoded, the first item handed out is already the end mark.
    EXPECT_TRUE(item->samples.empty()) << "the end mark, and nothing before it";
}

} // namespace
