// The waveform source: decodes on a worker, answers no arrays until then, tells its watchers,
// and gives each column's extremes as the decoded samples hold them.
#include "platform/engine/AudioEditor5.h"
#include "platform/engine/AudioFile3.h"
#include "tests/support/engine/PlayerHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using testmedia::ClipRecipe;
using testmedia::Container;

// Recipe for a sound-only WAV clip; with no codec given, the tests below read it back as 44100 Hz
// 16-bit.
ClipRecipe wav(double seconds, int channels, const std::string& codec = "")
{
    ClipRecipe recipe;
    recipe.container = Container::Wav;
    recipe.video = false;
    recipe.seconds = seconds;
    recipe.channels = channels;
    recipe.audioCodec = codec;
    return recipe;
}

// Every decoded sample of a file, channel by channel, as 32-bit values.
std::vector<std::vector<std::int32_t>> decodedChannels(const std::string& path)
{
    KZMComPtr<IAudioFile3> reader;
    EXPECT_EQ(KZMCreateInstance("CAudioFile3", reader), S_OK);
    EXPECT_EQ(reader->OpenFile(path), S_OK);
    std::vector<std::vector<std::int32_t>> channels;
    KZMSampleArray block;
    // Reading stops at the first result other than S_OK or at an empty block; the channel vectors
    // are sized from each block's format.
    while (reader->ReadFile(1 << 20, &block) == S_OK && !block.empty()) {
        // Two-byte samples are sign-extended through int16_t, and any other size is copied as four
        // bytes, so only 16- and 32-bit PCM come out right.
        const int bytes = block.format.bits / 8;
        channels.resize(std::size_t(block.format.channels));
        // Only whole frames are walked, so a trailing partial frame in a block is ignored; samples
        // are interleaved, so channel c sits at at + c times the sample size.
        for (std::size_t at = 0; at + std::size_t(block.format.frameBytes()) <= block.bytes.size();
             at += std::size_t(block.format.frameBytes()))
            for (int c = 0; c < block.format.channels; ++c) {
                std::int32_t v = 0;
                if (bytes == 2) {
                    std::int16_t s = 0;
                    std::memcpy(&s, &block.bytes[at + std::size_t(c * 2)], 2);
                    v = s;
                } else
                    std::memcpy(&v, &block.bytes[at + std::size_t(c * 4)], 4);
                channels[std::size_t(c)].push_back(v);
            }
    }
    return channels;
}

class AudioEditor5 : public testing::Test {
protected:
    // The directory is shared by the whole suite so make() can reuse a clip an earlier test
    // already wrote instead of encoding it again.
    static void SetUpTestSuite() { dir_ = std::make_unique<testsupport::TempDir>(); }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string make(const std::string& name, const ClipRecipe& recipe)
    {
        const std::string path = dir_->file(name);
        // An existing file is reused as it is; makeClip returns an empty string on success,
        // otherwise a message the EXPECT shows.
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(testmedia::makeClip(path, recipe), "");
        }
        return path;
    }
    // Opens the file and records what the editor tells.
    void open(const std::string& path)
    {
        // The watcher captures the opening thread's ID, so every event can be checked to arrive on
        // that thread and not on the decoding worker.
        editor_.AddWatcher(this,
                           [this, ui = std::this_thread::get_id()](TAudioEditor5* sender, TAudioEditor5Event event) {
                               EXPECT_EQ(sender, &editor_);
                               EXPECT_EQ(std::this_thread::get_id(), ui) << "told on the user-interface thread";
                               told_.push_back(event);
                           });
        ASSERT_EQ(editor_.OpenFile(path), S_OK);
    }
    bool waitReady()
    {
        // Runs the harness's event pump until Ready() turns true; a false result is treated as
        // fatal by the callers.
        return playertest::pumpUntil([this] { return editor_.Ready(); });
    }
    static std::unique_ptr<testsupport::TempDir> dir_;
    // gtest builds a new fixture for each test, so each test starts with a fresh editor and an
    // empty event list.
    TAudioEditor5 editor_{nullptr};
    std::vector<TAudioEditor5Event> told_;
};
std::unique_ptr<testsupport::TempDir> AudioEditor5::dir_;

TEST_F(AudioEditor5, NoArraysBeforeTheDecodingIsDoneThenTheWatchersAreTold)
{
    open(make("stereo.wav", wav(2.0, 2)));
    // Both vectors start non-empty so the test can see that a not-ready call clears them.
    std::vector<std::int32_t> minima{1}, maxima{1};
    // Decoding may already be finished on a fast machine, so the not-ready answer is checked only
    // while it is still pending.
    if (!editor_.Ready()) {
        EXPECT_EQ(editor_.GetMinMaxPointArray(0, 1000, 10, minima, maxima), S_FALSE);
        EXPECT_TRUE(minima.empty() && maxima.empty());
    }
    double duration = 0;
    editor_.FileInfo()->get_Duration(&duration);
    EXPECT_NEAR(duration, 2000, 30) << "the header's length at once";
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(told_, std::vector{aeFileReady});
    auto info = editor_.FileInfo();
    std::int32_t rate = 0, bits = 0, channels = 0;
    info->get_SampleRate(&rate);
    info->get_SampleSize(&bits);
    info->get_Channels(&channels);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    std::int64_t total = 0;
    editor_.Position()->get_TotalSamples(&total);
    // 2 s at 44100 Hz is 88200 frames per channel.
    EXPECT_EQ(total, 88200) << "exact once decoded";
    ASSERT_EQ(editor_.GetMinMaxPointArray(0, 1000, 10, minima, maxima), S_OK);
    // Results are laid out channel by channel: 2 channels times 10 columns gives 20 entries.
    EXPECT_EQ(minima.size(), 20u) << "ten columns a channel";
}

TEST_F(AudioEditor5, EveryColumnHoldsTheExtremesOfTheSamplesItCovers)
{
    const std::string path = make("stereo.wav", wav(2.0, 2));
    // The reference samples come from decoding the same file independently through CAudioFile3.
    const auto samples = decodedChannels(path);
    ASSERT_EQ(samples.size(), 2u);
    const auto total = std::int64_t(samples[0].size());
    open(path);
    ASSERT_TRUE(waitReady());
    const struct {
        double from, to;
        int count;
    } cases[] = {
        {0, 2000, 100},       // 882 frames a column: the extremes' blocks
        {0, 2000, 7},         // columns that do not end on blocks
        {500.25, 510.5, 300}, // a frame or two a column: decoded afresh
        {1990, 1999, 2000},   // less than a frame a column
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> minima, maxima;
        ASSERT_EQ(editor_.GetMinMaxPointArray(c.from, c.to, c.count, minima, maxima), S_OK);
        ASSERT_EQ(minima.size(), std::size_t(2 * c.count));
        // Milliseconds become frames at 44.1 a millisecond; for the third case 500.25 ms gives
        // llround(22061.025) = 22061 and 510.5 ms gives 22513, a span of 452 frames.
        const std::int64_t start = std::llround(c.from * 44.1), span = std::llround(c.to * 44.1) - start;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.count; ++i) {
                // Column i covers [start + span*i/count, start + span*(i+1)/count) with integer
                // division; in the first case 88200 frames over 100 columns gives 882 each, column
                // 0 being [0, 882).
                std::int64_t first = start + span * i / c.count, end = start + span * (i + 1) / c.count;
                // When columns are narrower than a frame, as in the last case (87759 to 88156, 397
                // frames over 2000 columns), the range would be empty, so each column keeps at
                // least the frame it starts on.
                end = std::max(end, first + 1);
                // From 256 frames a column upward the expected range widens to whole 256-frame
                // blocks, its end clamped to the sound; with 882-frame columns, column 1, [882,
                // 1764), becomes [768, 1792).
                if (span / c.count >= 256) { // whole blocks of 256 frames
                    first = first / 256 * 256;
                    end = std::min((end + 255) / 256 * 256, total);
                }
                const auto& s = samples[std::size_t(ch)];
                const auto [lo, hi] = std::minmax_element(s.begin() + first, s.begin() + end);
                // The index follows the channel-major layout: all columns of channel 0, then all
                // of channel 1.
                const std::size_t at = std::size_t(ch * c.count + i);
                ASSERT_EQ(minima[at], *lo) << c.from << " column " << i << " channel " << ch;
                ASSERT_EQ(maxima[at], *hi) << c.from << " column " << i << " channel " << ch;
            }
    }
}

TEST_F(AudioEditor5, TwentyFourBitSoundComesScaledToThirtyTwoBits)
{
    // A 24-bit source: the reported sample size stays 24 while the extremes come back as 32-bit
    // values.
    open(make("mono24.wav", wav(0.5, 1, "pcm_s24le")));
    ASSERT_TRUE(waitReady());
    std::int32_t bits = 0;
    editor_.FileInfo()->get_SampleSize(&bits);
    EXPECT_EQ(bits, 24);
    std::vector<std::int32_t> minima, maxima;
    ASSERT_EQ(editor_.GetMinMaxPointArray(0, 500, 1, minima, maxima), S_OK);
    ASSERT_EQ(maxima.size(), 1u);
    // Dividing by 2^31 maps a 32-bit value to full scale; a 24-bit value not shifted up would read
    // only 1/256 of the expected half.
    EXPECT_NEAR(maxima[0] / 2147483648.0, 0.5, 0.01) << "a tone at half scale";
    EXPECT_NEAR(minima[0] / 2147483648.0, -0.5, 0.01);
}

TEST_F(AudioEditor5, BadArgumentsAreRefusedAndColumnsBeyondTheSoundHoldZero)
{
    open(make("stereo.wav", wav(2.0, 2)));
    ASSERT_TRUE(waitReady());
    std::vector<std::int32_t> minima, maxima;
    const struct {
        double from, to;
        int count;
    } bad[] = {{NAN, 100, 10}, {0, INFINITY, 10}, {100, 100, 10}, {200, 100, 10}, {0, 100, 0}, {0, 100, 65537}};
    for (const auto& b : bad)
        EXPECT_EQ(editor_.GetMinMaxPointArray(b.from, b.to, b.count, minima, maxima), E_INVALIDARG)
            << b.from << " " << b.to << " " << b.count;
    // Counted from 0, the four columns cover 1000 ms each, so column 3 (3000 to 4000 ms) lies past
    // the 2 s sound; index 7 is that column in the second channel.
    ASSERT_EQ(editor_.GetMinMaxPointArray(-1e300, 4000, 4, minima, maxima), S_OK);
    EXPECT_NE(maxima[0], 0) << "a start before the sound counts from its start";
    EXPECT_EQ(maxima[3], 0);
    EXPECT_EQ(minima[7], 0) << "beyond the sound, in the second channel too";
    // A range wholly past the end still succeeds, with all 8 values (2 channels times 4 columns)
    // zero.
    ASSERT_EQ(editor_.GetMinMaxPointArray(1e300, 2e300, 4, minima, maxima), S_OK);
    EXPECT_EQ(std::count(maxima.begin(), maxima.end(), 0), 8);
}

TEST_F(AudioEditor5, TheSelectionIsClampedAndTold)
{
    EXPECT_EQ(editor_.SetSelection(0, 10), KZM_E_NOTOPEN);
    open(make("stereo.wav", wav(2.0, 2)));
    ASSERT_TRUE(waitReady());
    told_.clear();
    EXPECT_EQ(editor_.SetSelection(10, 5), E_INVALIDARG);
    // A negative start clamps to 0 and an end past the sound clamps to its 88200 frames; the
    // refused call before it sends no event, so exactly one selection event is recorded.
    EXPECT_EQ(editor_.SetSelection(-5, 1000000), S_OK);
    std::int64_t start = -1, end = -1;
    editor_.Position()->get_StartSelect(&start);
    editor_.Position()->get_EndSelect(&end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 88200);
    EXPECT_EQ(told_, std::vector{aeSelectionChanged});
    // Closing sends aeFileClosed last, resets the duration to zero, and arrays are answered as not
    // ready again.
    EXPECT_EQ(editor_.CloseFile(), S_OK);
    EXPECT_EQ(told_.back(), aeFileClosed);
    double duration = -1;
    editor_.FileInfo()->get_Duration(&duration);
    EXPECT_EQ(duration, 0);
    std::vector<std::int32_t> minima, maxima;
    EXPECT_EQ(editor_.GetMinMaxPointArray(0, 100, 4, minima, maxima), S_FALSE);
}

TEST_F(AudioEditor5, FilesItCannotReadAreRefused)
{
    EXPECT_EQ(editor_.OpenFile(dir_->file("missing.wav")), KZM_E_NOTFOUND);
    EXPECT_EQ(editor_.OpenFile(dir_->write("text.wav", "not a sound")), KZM_E_UNSUPPORTED);
    double duration = -1;
    editor_.FileInfo()->get_Duration(&duration);
    EXPECT_EQ(duration, 0);
}

TEST_F(AudioEditor5, ClosingOrDestroyingWhileDecodingWaitsForTheWorker)
{
    const std::string path = make("long.wav", wav(20.0, 2));
    // Each close lands while the 20 s clip is still decoding; the watcher is added again on every
    // open.
    for (int i = 0; i < 3; ++i) {
        open(path);
        EXPECT_EQ(editor_.CloseFile(), S_OK);
    }
    // Pumping afterwards delivers any ready event a worker might have queued, so a count of zero
    // shows none was sent.
    playertest::pumpSteps();
    EXPECT_FALSE(editor_.Ready());
    EXPECT_EQ(std::count(told_.begin(), told_.end(), aeFileReady), 0) << "a closed decoding tells nothing";
    // An editor destroyed mid-decode; the pump after it runs anything its worker left queued.
    auto doomed = std::make_unique<TAudioEditor5>(nullptr);
    ASSERT_EQ(doomed->OpenFile(path), S_OK);
    doomed.reset();
    playertest::pumpSteps();
}

} // namespace
