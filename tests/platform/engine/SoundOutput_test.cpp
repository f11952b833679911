/*
 * Tests sound output players and audio file readers. In each player test, a NullSound receives
 * what the player outputs: advance(ms) lets that much play, and received16 returns the samples it
 * took in. Player tests start a format, send sample arrays and advance. They then check times,
 * events, levels, conversion and refused input. The AudioFile tests generate a WMA clip or a VOX
 * tone in a per-test temporary directory, open it and read blocks of bytes.
 */
#include "platform/engine/AudioFile3.h"
#include "platform/engine/AudioPlayers.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/AudioFixtures.h"
#include "tests/support/media/NullSound.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testmedia::NullSound;

// Copies the samples as raw bytes, two per sample; for example, 8000 samples give 16000 bytes. The
// format stays default-built unless one is passed.
KZMSampleArray pcm16(const std::vector<std::int16_t>& samples, KZMPcmFormat format = {})
{
    KZMSampleArray array;
    array.bytes.resize(samples.size() * 2);
    std::memcpy(array.bytes.data(), samples.data(), array.bytes.size());
    array.format = format;
    return array;
}

// Widens to int before abs, so -32768 gives 32768 instead of overflowing a 16-bit value.
double peak(const std::vector<std::int16_t>& samples)
{
    int best = 0;
    for (std::int16_t s : samples)
        best = std::max(best, std::abs(int(s)));
    return best;
}

// Keeps the names of the player's events in the order they fire; timer calls are only counted.
struct Log {
    std::vector<std::string> events;
    void attach(TKZMSoundPlayer& p)
    {
        p.OnRequestOnLoadArray = [this](TObject*) { events.push_back("request"); };
        p.OnEndArrayPlay = [this](TObject*) { events.push_back("endArray"); };
        p.OnEndPlay = [this](TObject*) { events.push_back("endPlay"); };
        p.OnTimer = [this](TObject*, std::int64_t, const KZMSampleArray&) { ++timers; };
    }
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }
    int timers = 0;
};

// Zero channels, a zero rate, 7 bits, 9 channels and a rate of 10^9 are refused; 8 channels at 24
// bits and 96000 Hz are accepted.
TEST(SoundOutput, StartRefusesFormatsItCannotPlay)
{
    NullSound sound;
    TAudioDXPlayer3 player(nullptr);
    struct Case {
        std::int32_t rate, channels, bits;
        HRESULT result;
    } cases[] = {{44100, 2, 16, S_OK},         {8000, 1, 8, S_OK},
                 {96000, 8, 24, S_OK},         {44100, 0, 16, E_INVALIDARG},
                 {0, 2, 16, E_INVALIDARG},     {44100, 2, 7, E_INVALIDARG},
                 {44100, 9, 16, E_INVALIDARG}, {1000000000, 2, 16, E_INVALIDARG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.channels << " " << c.bits);
        // The same player is started again for each case, with no Stop in between.
        EXPECT_EQ(player.Start(c.rate, c.channels, c.bits, 0), c.result);
    }
}

TEST(SoundOutput, PlaysWhatItWasGivenAndTellsTheEventsInOrder)
{
    NullSound sound;
    TAudioDXPlayer3 player(nullptr);
    Log log;
    log.attach(player);
    ASSERT_EQ(player.Start(8000, 1, 16, 0), S_OK);
    // Half a second at 8000 Hz mono is 4000 samples (8000 bytes); the two arrays sent below make
    // 1000 ms in all.
    const auto tone = testmedia::toneSamples(8000, 1, 0.5, 400.0);
    auto given = pcm16(tone);
    ASSERT_EQ(player.SendAudioArray(given), S_OK);
    // received16 still equals two copies of the tone at the end, so clearing these bytes after the
    // call must not change what plays.
    given.bytes.assign(given.bytes.size(), 0); // the player keeps its own copy
    ASSERT_EQ(player.SendAudioArray(pcm16(tone)), S_OK);
    sound.advance(300);
    EXPECT_NEAR(player.get_CurrentTime().toDouble(), 300.0, 1.0);
    EXPECT_EQ(player.get_CurrentTime().vt(), VT_I8);
    EXPECT_EQ(log.count("endArray"), 0);
    // At 600 ms the first 500 ms array has ended, and with 400 ms left the player has asked once
    // for more.
    sound.advance(300);
    EXPECT_EQ(log.count("endArray"), 1);
    EXPECT_EQ(log.count("request"), 1); // less than a second left
    // 1100 ms passes the 1000 ms sent; pumping delivers the pending events, and endPlay must come
    // after the second endArray.
    sound.advance(500);
    NullSound::pump();
    EXPECT_EQ(log.count("endArray"), 2);
    EXPECT_EQ(log.count("endPlay"), 1);
    EXPECT_EQ(log.events.back(), "endPlay");
    std::vector<std::int16_t> both = tone;
    both.insert(both.end(), tone.begin(), tone.end());
    EXPECT_EQ(sound.received16(), both);
    EXPECT_GT(log.timers, 0);
}

TEST(SoundOutput, PauseHoldsTheTimeAndContinueGoesOn)
{
    NullSound sound;
    TAudioDXPlayer3 player(nullptr);
    ASSERT_EQ(player.Start(8000, 1, 16, 0), S_OK);
    player.SendAudioArray(pcm16(testmedia::toneSamples(8000, 1, 1.0, 400.0)));
    // Paused at 200 ms, the next 300 ms do not count; after Continue, 100 ms more read 300, and
    // Stop resets the time to 0.
    sound.advance(200);
    player.SetAdditionalParam("Pause", KZMVariant());
    sound.advance(300);
    EXPECT_NEAR(player.get_CurrentTime().toDouble(), 200.0, 1.0);
    player.SetAdditionalParam("Continue", KZMVariant());
    sound.advance(100);
    EXPECT_NEAR(player.get_CurrentTime().toDouble(), 300.0, 1.0);
    player.Stop();
    EXPECT_EQ(player.get_CurrentTime().toDouble(), 0.0);
}

TEST(SoundOutput, VolumeAndMuteScaleTheSound)
{
    struct Case {
        std::int32_t volume;
        bool mute;
        double peak;
    } cases[] = {{65535, false, 16383}, {32768, false, 8192}, {0, false, 0}, {65535, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        NullSound sound;
        TAudioDXPlayer3 player(nullptr);
        // Volume and mute are set before Start; each case uses its own sound and player.
        ASSERT_EQ(player.set_Volume(c.volume), S_OK);
        player.SetAdditionalParam("Mute", KZMVariant::fromBool(c.mute));
        ASSERT_EQ(player.Start(8000, 1, 16, 0), S_OK);
        player.SendAudioArray(pcm16(testmedia::toneSamples(8000, 1, 0.1, 400.0)));
        sound.advance(200);
        EXPECT_NEAR(peak(sound.received16()), c.peak, 30);
    }
    TAudioDXPlayer3 player3(nullptr);
    // This player takes volumes from 0 to 65535 and starts at 65535; TAudioDxPlayer4 uses 0 to 100
    // and starts at 100.
    EXPECT_EQ(player3.set_Volume(70000), E_INVALIDARG);
    EXPECT_EQ(player3.set_Volume(-1), E_INVALIDARG);
    EXPECT_EQ(player3.get_Volume(), 65535);
    TAudioDxPlayer4 player4(nullptr);
    EXPECT_EQ(player4.get_Volume(), 100);
    EXPECT_EQ(player4.set_Volume(101), E_INVALIDARG);
}

TEST(SoundOutput, BlocksAreConvertedToTheStartedFormat)
{
    NullSound sound;
    TAudioDXPlayer3 player(nullptr);
    ASSERT_EQ(player.Start(44100, 2, 16, 3), S_OK);
    // A block that carries its own format: 22050 Hz mono, played at 44100 Hz stereo.
    player.SendAudioArray(pcm16(testmedia::toneSamples(22050, 1, 0.5, 500.0), {22050, 1, 16, 4}));
    // 0.5 s at 22050 Hz mono becomes 22050 stereo frames at 44100 Hz, that is 44100 values, hence
    // out.size() / 2; the 500 Hz pitch must survive the conversion.
    sound.advance(700);
    const auto out = sound.received16();
    EXPECT_NEAR(double(out.size()) / 2, 22050.0, 200.0);
    EXPECT_NEAR(testmedia::toneFrequency(out, 2, 44100), 500.0, 5.0);
}

TEST(SoundOutput, ArraysOfBadSizesAreRefusedOrTrimmed)
{
    NullSound sound;
    TAudioDxPlayer4 player(nullptr);
    KZMSampleArray samples;
    // Before Start, even an empty array is refused.
    EXPECT_EQ(player.SendAudioArray(samples), E_INVALIDARG); // not started
    ASSERT_EQ(player.Start(8000, 1, 16, 0), S_OK);
    // Arrays sent to this player begin with a wave header of kzmWaveHeaderSize bytes, so an empty
    // one is refused.
    EXPECT_EQ(player.SendAudioArray(samples), E_INVALIDARG); // empty, no header
    KZMSampleArray odd;
    // Five data bytes at 16-bit mono hold two whole samples; the trailing byte is dropped, giving
    // the 4 bytes checked at the end.
    odd.bytes.resize(kzmWaveHeaderSize + 5, 0);
    KZMWriteWaveHeader({8000, 1, 16, 4}, odd.bytes.data());
    EXPECT_EQ(player.SendAudioArray(odd), S_OK);
    KZMSampleArray huge;
    // A 100 MiB array is refused even with a valid header.
    huge.bytes.resize(100u << 20);
    KZMWriteWaveHeader({8000, 1, 16, 4}, huge.bytes.data());
    EXPECT_EQ(player.SendAudioArray(huge), E_INVALIDARG);
    KZMSampleArray badHeader;
    badHeader.bytes.assign(kzmWaveHeaderSize + 4, 0xFF);
    EXPECT_EQ(player.SendAudioArray(badHeader), E_INVALIDARG);
    EXPECT_EQ(player.SendAudioArray2(nullptr), E_POINTER);
    sound.advance(50);
    EXPECT_EQ(sound.received.size(), 4u); // two whole samples of the odd array
}

TEST(SoundOutput, NamedParametersAreKept)
{
    TAudioDxPlayer4 player(nullptr);
    // Values are kept with their variant type. The CY pair packs its first number into the high 32
    // bits, giving (640 << 32) | 480. "Volume" is refused as a name, and a name never set reads
    // empty.
    EXPECT_EQ(player.SetAdditionalParam("VolumeVersion", KZMVariant::fromI4(2)), S_OK);
    EXPECT_EQ(player.SetAdditionalParam("CalibratePosition", KZMVariant::fromCYPair(640, 480)), S_OK);
    EXPECT_EQ(player.SetAdditionalParam("SetCalibrateEnabled", KZMVariant::fromBool(true)), S_OK);
    EXPECT_EQ(player.SetAdditionalParam("Volume", KZMVariant::fromI4(2)), E_INVALIDARG);
    EXPECT_EQ(player.GetAdditionalParam("VolumeVersion").toInt64(), 2);
    const KZMVariant pair = player.GetAdditionalParam("CalibratePosition");
    EXPECT_EQ(pair.vt(), VT_CY);
    EXPECT_EQ(pair.toInt64(), (std::int64_t(640) << 32) | 480);
    EXPECT_TRUE(player.GetAdditionalParam("SetCalibrateEnabled").toBool());
    EXPECT_TRUE(player.GetAdditionalParam("RoomWidthHeight").isEmpty());
}

TEST(SoundOutput, TheCurrentArrayIsWhatPlaysNow)
{
    NullSound sound;
    TAudioDxPlayer4 player(nullptr);
    EXPECT_TRUE(player.GetCurrentArray(4096).empty());
    ASSERT_EQ(player.Start(8000, 2, 16, 3), S_OK);
    // 8000 values in stereo make 4000 frames, which is 500 ms at 8000 Hz; at 300 ms only the
    // silent block is playing, and at 700 ms only the loud one.
    std::vector<std::int16_t> silence(8000, 0), loud(8000, 20000);
    KZMSampleArray block = pcm16(silence, {8000, 2, 16, 3});
    auto loudBlock = pcm16(loud, {8000, 2, 16, 3});
    auto quiet = CKZMAudioData::create(block.format, block.bytes, 0);
    auto loudData = CKZMAudioData::create(loudBlock.format, loudBlock.bytes, 500);
    ASSERT_EQ(player.SendAudioArray2(static_cast<IKZMAudioData*>(quiet.get())), S_OK);
    ASSERT_EQ(player.SendAudioArray2(static_cast<IKZMAudioData*>(loudData.get())), S_OK);
    sound.advance(300);
    KZMSampleArray now = player.GetCurrentArray(4096);
    // The array returned holds exactly the 4096 bytes asked for.
    ASSERT_EQ(now.bytes.size(), 4096u);
    EXPECT_EQ(now.format.channels, 2);
    EXPECT_EQ(peak(std::vector<std::int16_t>(reinterpret_cast<std::int16_t*>(now.bytes.data()),
                                             reinterpret_cast<std::int16_t*>(now.bytes.data() + now.bytes.size()))),
              0);
    sound.advance(400);
    now = player.GetCurrentArray(4096);
    EXPECT_EQ(reinterpret_cast<std::int16_t*>(now.bytes.data())[0], 20000);
}

class AudioFile : public testing::Test {
protected:
    testsupport::TempDir dir;
};

TEST_F(AudioFile, ReadsDecodedBlocksOfTheFile)
{
    testmedia::ClipRecipe recipe;
    recipe.container = testmedia::Container::Wma;
    recipe.video = false;
    recipe.seconds = 1.0;
    const std::string path = dir.file("tone.wma");
    ASSERT_EQ(testmedia::makeClip(path, recipe), "");
    TAudioFile3 file(nullptr);
    auto r = file.DefaultInterface();
    ASSERT_TRUE(r);
    // WMA reading has to be enabled before OpenFile.
    EXPECT_EQ(r->set_wmaFormatEnabled(VARIANT_TRUE), S_OK);
    ASSERT_EQ(r->OpenFile(path), S_OK);
    auto info = file.AudioInfo();
    ASSERT_TRUE(info);
    std::int32_t rate = 0, channels = 0, bits = 0, mask = 0;
    double compress = 0;
    KZMVariant duration;
    info->get_SampleRate(&rate);
    info->get_Channels(&channels);
    info->get_SampleSize(&bits);
    info->get_ChannelsMask(&mask);
    info->get_CompressRate(&compress);
    info->get_Duration(&duration);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(mask, 3);
    EXPECT_EQ(compress, 1.0);
    EXPECT_NEAR(duration.toDouble(), 1000.0, 100.0);
    KZMSampleArray block;
    // 22050 × 4 bytes is 22050 stereo 16-bit frames, half a second; the read returns exactly that.
    ASSERT_EQ(r->ReadFile(22050 * 4, &block), S_OK);
    EXPECT_EQ(block.bytes.size(), 22050u * 4);
    EXPECT_EQ(block.format.sampleRate, 44100);
    KZMVariant reached;
    // After a seek to 900 ms, a whole second's read yields only the roughly 100 ms left (about
    // 4410 frames). The read after that still answers S_OK, but with upperBound -1.
    EXPECT_EQ(r->SeekFileToMs(KZMVariant::fromI4(900), 3, &reached), S_OK);
    EXPECT_EQ(reached.toInt64(), 900);
    ASSERT_EQ(r->ReadFile(44100 * 4, &block), S_OK);
    EXPECT_NEAR(double(block.bytes.size()) / 4, 0.1 * 44100, 3000);
    EXPECT_EQ(r->ReadFile(44100 * 4, &block), S_OK);
    EXPECT_EQ(block.upperBound(), -1);
    // A read of zero bytes is refused.
    EXPECT_EQ(r->ReadFile(0, &block), E_INVALIDARG);
}

TEST_F(AudioFile, ReadsRawVoxAtTheGivenRate)
{
    const std::string path = dir.file("speech.vox");
    ASSERT_EQ(testmedia::makeVoxTone(path, 8000, 1.0, 500.0), "");
    TAudioFile3 file(nullptr);
    auto r = file.DefaultInterface();
    // Rates of 1, -5 and 10^9 are refused before any file is opened.
    for (std::int32_t bad : {1, -5, 1000000000})
        EXPECT_EQ(r->SetFormatVOX(bad), E_INVALIDARG);
    ASSERT_EQ(r->SetFormatVOX(8000), S_OK);
    ASSERT_EQ(r->OpenFile(path), S_OK);
    std::int32_t rate = 0, channels = 0;
    file.AudioInfo()->get_SampleRate(&rate);
    file.AudioInfo()->get_Channels(&channels);
    EXPECT_EQ(rate, 8000);
    EXPECT_EQ(channels, 1);
    std::vector<std::int16_t> all;
    KZMSampleArray block;
    // Reads until a call fails or returns an empty block; one second at 8000 Hz mono must total
    // 8000 samples.
    while (r->ReadFile(8000, &block) == S_OK && !block.empty()) {
        const auto* s = reinterpret_cast<const std::int16_t*>(block.bytes.data());
        all.insert(all.end(), s, s + block.bytes.size() / 2);
    }
    EXPECT_EQ(all.size(), 8000u);
    EXPECT_NEAR(testmedia::toneFrequency(all, 1, 8000), 500.0, 10.0);
    EXPECT_GT(peak(all), 10000);
}

TEST_F(AudioFile, RefusesWhatIsNoSound)
{
    TAudioFile3 file(nullptr);
    auto r = file.DefaultInterface();
    EXPECT_EQ(r->OpenFile(dir.file("missing.wav")), KZM_E_NOTFOUND);
    // A file with an .mp3 name but no sound data is refused as unsupported, and reading before any
    // successful open answers KZM_E_NOTOPEN.
    EXPECT_EQ(r->OpenFile(dir.write("words.mp3", "nothing to hear")), KZM_E_UNSUPPORTED);
    KZMSampleArray block;
    EXPECT_EQ(r->ReadFile(4096, &block), KZM_E_NOTOPEN);
    EXPECT_FALSE(file.AudioInfo());
}

} // namespace
