#include "platform/engine/PlayerCtrl.h"
#include "tests/support/engine/PlayerHarness.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadCount.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using playertest::ManualClock;
using playertest::pumpUntil;
using readertest::patternFrameNumber;
using testmedia::ClipRecipe;
using testmedia::Container;

class PlayerBadInput : public testing::Test {
protected:
    void SetUp() override
    {
        player_.SetClock(clock_.clock());
        player_.SetSoundEnabled(false);
        player_.OnPlayStop = [this](TObject*) { ++stops_; };
    }

    // Makes the clip, opens it in a reader and loads it into the player.
    void load(const std::string& name, const ClipRecipe& recipe,
              const std::function<void(const std::string&)>& spoil = nullptr)
    {
        const std::string path = dir_.file(name);
        ASSERT_EQ(testmedia::makeClip(path, recipe), "");
        if (spoil)
            spoil(path);
        reader_ = readertest::newReader();
        ASSERT_EQ(reader_->OpenFile(path), S_OK);
        ASSERT_TRUE(player_.SetVideoFileTemplate(reader_.get()));
        ASSERT_TRUE(pumpUntil([&] { return player_.State() == kzmPlayerPaused; }, waitMs_));
    }
    // Plays with the clock far beyond the end; true when the end was reached and told once.
    bool playsToTheEnd()
    {
        stops_ = 0;
        player_.Play();
        clock_.ms += player_.Duration() + 2000;
        return pumpUntil([&] { return player_.State() == kzmPlayerStopped; }, waitMs_) && stops_ == 1;
    }
    int shown() const { return patternFrameNumber(player_.ShownFrame().get()); }

    static constexpr int kWaitMs = 20000;
    static constexpr int kLargePictureWaitMs = 120000;
    static constexpr int kLargePictureDecoderThreads = 2;
    int waitMs_ = kWaitMs; // for the first picture and for the end

    testsupport::TempDir dir_;
    ManualClock clock_;
    TCVideoFilePlayerCtrl player_{nullptr};
    KZMComPtr<IVideoFile3> reader_;
    int stops_ = 0;
};

TEST_F(PlayerBadInput, PlaysASourceWithoutSound)
{
    ClipRecipe recipe;
    recipe.audio = false;
    load("silent.mp4", recipe);
    EXPECT_TRUE(playsToTheEnd());
    EXPECT_EQ(shown(), 24);
}

TEST_F(PlayerBadInput, PlaysAtTheExtremesOfFrameRate)
{
    const struct {
        const char* name;
        int fps;
        double seconds;
        int last;
    } cases[] = {{"one.mp4", 1, 3.0, 2}, {"thousand.mp4", 1000, 0.3, 299 % 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRecipe recipe;
        recipe.fpsNum = c.fps;
        recipe.seconds = c.seconds;
        recipe.audio = false;
        load(c.name, recipe);
        EXPECT_EQ(shown(), 0);
        EXPECT_TRUE(playsToTheEnd());
        EXPECT_EQ(shown(), c.last);
        player_.Seek(player_.Duration() / 2);
        EXPECT_TRUE(pumpUntil([&] { return shown() == int(c.fps * c.seconds / 2) % 256; }));
    }
}

// An 8192x4320 picture is some 50 MB decoded and 140 MB shown: the decoder works on a few
// threads, not on one per processor each holding pictures of its own, and the waits allow
// for a loaded machine short of memory.
TEST_F(PlayerBadInput, PlaysTheSmallestAndALargePicture)
{
    const struct {
        const char* name;
        int width, height;
        const char* codec;
        bool large;
    } cases[] = {{"dot.mkv", 1, 1, "ffv1", false}, {"huge.mp4", 8192, 4320, "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRecipe recipe;
        recipe.container = std::string(c.name).ends_with(".mkv") ? Container::Mkv : Container::Mp4;
        recipe.width = c.width;
        recipe.height = c.height;
        recipe.videoCodec = c.codec;
        recipe.seconds = 0.08;
        recipe.audio = false;
        waitMs_ = c.large ? kLargePictureWaitMs : kWaitMs;
        const int threadsBefore = testsupport::LiveThreadCount();
        load(c.name, recipe);
        if (c.large) { // two readers (the test's and the player's) and the player's worker
            EXPECT_LE(testsupport::LiveThreadCount() - threadsBefore, 2 * kLargePictureDecoderThreads + 1);
        }
        EXPECT_EQ(player_.VideoWidth(), c.width);
        EXPECT_EQ(player_.VideoHeight(), c.height);
        EXPECT_TRUE(player_.ShownFrame());
        EXPECT_TRUE(playsToTheEnd());
    }
}

TEST_F(PlayerBadInput, EndsWhereASourceCutShortEnds)
{
    ClipRecipe recipe;
    recipe.container = Container::Mkv;
    recipe.seconds = 3.0;
    load("cut.mkv", recipe, [](const std::string& path) { ASSERT_TRUE(testmedia::truncateFile(path, 0.5)); });
    EXPECT_NEAR(player_.Duration(), 3000.0, 50.0) << "the header still tells the whole length";
    EXPECT_TRUE(playsToTheEnd());
    EXPECT_GT(shown(), 10);
    EXPECT_LT(shown(), 70);
    player_.Seek(2900); // beyond what is left
    player_.Play();
    EXPECT_TRUE(pumpUntil([&] { return player_.State() == kzmPlayerStopped; }));
}

// A raw stream cannot seek: only the way back to its start is taken.
TEST_F(PlayerBadInput, ASourceThatCannotSeekOnlyGoesBackToItsStart)
{
    ClipRecipe recipe;
    recipe.container = Container::RawH264;
    recipe.audio = false;
    load("clip.h264", recipe);
    player_.Play();
    clock_.ms += 400;
    // (The reader times an unstamped stream's frames from the end of the first.)
    ASSERT_TRUE(pumpUntil([&] { return shown() >= 9; }));
    const int reached = shown();
    player_.Seek(800);
    EXPECT_EQ(player_.Position(), 400.0);
    player_.Pause();
    EXPECT_EQ(shown(), reached);
    player_.Seek(0);
    EXPECT_TRUE(pumpUntil([&] { return shown() == 0; }));
    EXPECT_EQ(player_.Position(), 0.0);
    player_.Play();
    clock_.ms += 200;
    EXPECT_TRUE(pumpUntil([&] { return shown() >= 4; }));
}

// A Windows Media file that the program indexed: the player indexes its own reading of it
// before it first seeks. Written to a pipe, the file tells its length only to the index
// pass, so the player knows it from the program's reading.
TEST_F(PlayerBadInput, SeeksInAWindowsMediaFileOnceIndexed)
{
    for (const Container container : {Container::WmvNoIndex, Container::WmvPiped}) {
        SCOPED_TRACE(int(container));
        ClipRecipe recipe;
        recipe.container = container;
        recipe.seconds = 2.0;
        const std::string path = dir_.file("unindexed" + std::to_string(int(container)) + ".wmv");
        ASSERT_EQ(testmedia::makeClip(path, recipe), "");
        reader_ = readertest::newReader();
        ASSERT_EQ(reader_->OpenFile(path), S_OK);
        KZMComPtr<IUnknown> inner;
        reader_->GetInternalInterface(inner.put());
        auto wmv = KZMComPtr<IWMVFile3>::query(inner);
        ASSERT_TRUE(wmv);
        ASSERT_EQ(wmv->set_IndexingEnabled(VARIANT_TRUE), S_OK);
        ASSERT_TRUE(player_.SetVideoFileTemplate(reader_.get()));
        ASSERT_TRUE(pumpUntil([&] { return player_.State() == kzmPlayerPaused; }));
        EXPECT_NEAR(player_.Duration(), 2000.0, 50.0);
        player_.Seek(1400);
        EXPECT_TRUE(pumpUntil([&] { return shown() == 35; }));
        EXPECT_EQ(player_.Position(), 1400.0);
        player_.Seek(99999);
        EXPECT_TRUE(pumpUntil([&] { return shown() == 49; })) << "beyond the end: the last frame";
        EXPECT_EQ(player_.Position(), player_.Duration());
    }
}

} // namespace
