/*
 * Checks the reader's sound-only path: with the SoundOnly parameter it opens WAV, MP3, FLAC, M4A,
 * WMA and Matroska clips made once per suite in a shared temp directory, and readAll joins every
 * ReadAudio block into one interleaved PCM buffer with the first block's format. The tests cover
 * decoded format and the 440 Hz tone, seeking, cover pictures, channel masks, tags read and
 * written through a temporary copy, bounded memory when checking ASF headers, absurd sample rates,
 * tag text cleaning and damaged files. Without SoundOnly the same reader still refuses sound-only
 * files.
 */
#include "platform/engine/AudioData.h"
#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/ExtraData.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/private/AsfHeader.h"
#include "platform/engine/private/TagFile.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/LargestAllocation.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testmedia::ClipRecipe;
using testmedia::Container;

// A reader that opens sound-only files.
KZMComPtr<IVideoFile3> soundReader(bool tags = false)
{
    // The ordinary video reader; SoundOnly lets it open files with no video, and tags are read
    // when extra data is enabled.
    auto r = readertest::newReader();
    r->SetAdditionalParam("SoundOnly", KZMVariant::fromBool(true));
    r->set_ExtraDataEnabled(tags ? VARIANT_TRUE : VARIANT_FALSE);
    return r;
}

// Every block of the reader from where it stands, with the format of the first.
std::vector<std::uint8_t> readAll(IVideoFile3* r, KZMPcmFormat& format, double blockMs = 1000.0)
{
    std::vector<std::uint8_t> all;
    KZMComPtr<IUnknown> data;
    // Blocks of blockMs are read until ReadAudio returns anything but S_OK, so both the end of the
    // sound and an error end the loop.
    while (r->ReadAudio(blockMs, data.put()) == S_OK) {
        KZMSampleArray samples;
        EXPECT_TRUE(KZMReadAudioData(data.get(), samples));
        // Only the first block's format is kept; later blocks are taken to share it.
        if (all.empty())
            format = samples.format;
        all.insert(all.end(), samples.bytes.begin(), samples.bytes.end());
    }
    return all;
}

// The first channel as 16-bit samples, whatever the sample size.
std::vector<std::int16_t> firstChannel16(const std::vector<std::uint8_t>& bytes, const KZMPcmFormat& f)
{
    std::vector<std::int16_t> out;
    const std::size_t step = std::size_t(f.frameBytes());
    // Steps a whole frame at a time, so only channel 0 is read and a trailing partial frame is
    // dropped.
    for (std::size_t i = 0; i + step <= bytes.size(); i += step) {
        std::int32_t v = 0;
        // On a little-endian host this puts the sample in the top bytes of an int32 so its sign
        // lands in bit 31, then keeps the top 16 bits; a 24-bit sample fills bytes 1 to 3, and a
        // 16-bit one comes back unchanged.
        std::memcpy(reinterpret_cast<char*>(&v) + (4 - f.bits / 8), &bytes[i], std::size_t(f.bits / 8));
        out.push_back(std::int16_t(v >> 16));
    }
    return out;
}

class AudioRead : public testing::Test {
protected:
    static void SetUpTestSuite() { dir_ = std::make_unique<testsupport::TempDir>(); }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string make(const std::string& name, ClipRecipe recipe)
    {
        const std::string path = dir_->file(name);
        // A clip already made under this name is reused, so a recipe changed under the same name
        // is not rewritten within a run.
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(testmedia::makeClip(path, recipe), "");
        }
        return path;
    }
    static ClipRecipe sound(Container container, const std::string& codec = "")
    {
        ClipRecipe recipe;
        recipe.container = container;
        recipe.video = false;
        recipe.audioCodec = codec;
        // The decoding tests check 1.5 s against the decoded length with 0.1 s tolerance.
        recipe.seconds = 1.5;
        return recipe;
    }
    static std::string dir() { return dir_->path(); }
    static std::unique_ptr<testsupport::TempDir> dir_;
};
std::unique_ptr<testsupport::TempDir> AudioRead::dir_;

struct SoundCase {
    const char* name;
    Container container;
    const char* codec;
    std::int32_t bits; // of the decoded PCM
};

TEST_F(AudioRead, SoundOnlyFilesDecodeToTheirTone)
{
    // 8- and 16-bit sources decode to 16-bit output while 24-bit and float sources come out as
    // 32-bit, as the bits column expects.
    const SoundCase cases[] = {
        {"u8.wav", Container::Wav, "pcm_u8", 16},     {"s16.wav", Container::Wav, "", 16},
        {"s24.wav", Container::Wav, "pcm_s24le", 32}, {"f32.wav", Container::Wav, "pcm_f32le", 32},
        {"tone.mp3", Container::Mp3, "", 16},         {"tone.flac", Container::Flac, "", 16},
        {"tone.m4a", Container::M4a, "", 16},         {"tone.wma", Container::Wma, "", 16},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make(c.name, sound(c.container, c.codec));
        auto r = soundReader();
        ASSERT_EQ(r->OpenFile(path), S_OK);
        std::int32_t videoTracks = -1;
        r->get_videoTracksCount(&videoTracks);
        EXPECT_EQ(videoTracks, 0);
        KZMPcmFormat format;
        const auto bytes = readAll(r.get(), format);
        EXPECT_EQ(format.sampleRate, 44100);
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.bits, c.bits);
        EXPECT_EQ(format.channelMask, 3u);
        // Seconds are bytes / frame bytes / 44100; for 16-bit stereo, 1.5 s is 264600 bytes.
        const double seconds = double(bytes.size()) / format.frameBytes() / 44100.0;
        EXPECT_NEAR(seconds, 1.5, 0.1);
        EXPECT_NEAR(testmedia::toneFrequency(firstChannel16(bytes, format), 1, 44100), 440.0, 8.0);
    }
}

TEST_F(AudioRead, TheProgramsReaderStillRefusesSound)
{
    const std::string path = make("s16.wav", sound(Container::Wav));
    auto r = readertest::newReader();
    // Without SoundOnly the same WAV is refused, and probing gives type 0.
    EXPECT_EQ(r->OpenFile(path), KZM_E_UNSUPPORTED);
    std::int32_t type = -1;
    EXPECT_EQ(r->GetFileType(path, &type), S_OK);
    EXPECT_EQ(type, 0);
}

TEST_F(AudioRead, ACoverPictureIsNoVideo)
{
    ClipRecipe recipe = sound(Container::Mp3);
    recipe.coverPicture = true;
    const std::string path = make("cover.mp3", recipe);
    // A cover picture is no video track: the default reader refuses the file, and with SoundOnly
    // it opens with no track, ReadVideo fails and there is no video format.
    EXPECT_EQ(readertest::newReader()->OpenFile(path), KZM_E_UNSUPPORTED);
    auto r = soundReader();
    ASSERT_EQ(r->OpenFile(path), S_OK);
    std::int32_t videoTracks = -1;
    r->get_videoTracksCount(&videoTracks);
    EXPECT_EQ(videoTracks, 0);
    KZMComPtr<IUnknown> frame;
    EXPECT_EQ(r->ReadVideo(frame.put()), E_FAIL);
    KZMComPtr<IUnknown> format;
    EXPECT_EQ(r->get_videoFormat(format.put()), S_FALSE);
}

TEST_F(AudioRead, SeekPlacesTheNextBlock)
{
    const std::string path = make("s16.wav", sound(Container::Wav));
    auto r = soundReader();
    ASSERT_EQ(r->OpenFile(path), S_OK);
    // After a seek to 700 ms the next 100 ms block must be stamped 700 ms; what is left of the
    // 1500 ms clip after it, about 700 ms, is read as a length check.
    ASSERT_EQ(r->Seek(700.0), S_OK);
    KZMComPtr<IUnknown> data;
    ASSERT_EQ(r->ReadAudio(100.0, data.put()), S_OK);
    double at = 0.0, duration = 0.0;
    KZMComPtr<IKZMMediaData>::query(data)->get_TimeStamp(&at);
    KZMComPtr<IKZMMediaData>::query(data)->get_Duration(&duration);
    EXPECT_NEAR(at, 700.0, 1.0);
    EXPECT_NEAR(duration, 100.0, 0.5);
    KZMPcmFormat format;
    const auto rest = readAll(r.get(), format);
    // Bytes / frame bytes / 44.1 gives milliseconds.
    EXPECT_NEAR(double(rest.size()) / format.frameBytes() / 44.1, 700.0, 30.0);
}

TEST_F(AudioRead, AVideoFileGivesSoundAndPicturesUnlessTheVideoIsTurnedOff)
{
    ClipRecipe recipe;
    recipe.seconds = 1.0;
    const std::string path = make("clip.mp4", recipe);
    auto r = readertest::newReader();
    ASSERT_EQ(r->OpenFile(path), S_OK);
    KZMComPtr<IUnknown> data;
    EXPECT_EQ(r->ReadAudio(500.0, data.put()), S_OK);
    KZMComPtr<IUnknown> frame;
    EXPECT_EQ(r->ReadVideo(frame.put()), S_OK);
    // Track -1 turns video off so ReadVideo then fails; track 1 is refused on this one-track clip,
    // and block lengths of 0 ms and 1e9 ms are refused.
    EXPECT_EQ(r->set_videoTrackNumber(-1), S_OK);
    EXPECT_EQ(r->ReadVideo(frame.put()), E_FAIL);
    EXPECT_EQ(r->set_videoTrackNumber(1), E_INVALIDARG);
    EXPECT_EQ(r->ReadAudio(0.0, data.put()), E_INVALIDARG);
    EXPECT_EQ(r->ReadAudio(1e9, data.put()), E_INVALIDARG);
}

TEST_F(AudioRead, ChannelMasksFollowTheLayoutCode)
{
    // The layout code is no count: 5.1 is code 9, six channels (front, centre, low
    // frequency, two at the sides).
    EXPECT_EQ(kzm::channelCount(9), 6);
    auto format = KZMNewAudioFormat({48000, 16, 9, 0, "AC-3", 0});
    std::int32_t mask = 0;
    format->get_ChannelsMask(&mask);
    EXPECT_EQ(mask, 0x60F);
    auto stereo = KZMNewAudioFormat({44100, 16, 2, 0, "MP3", 0});
    stereo->get_ChannelsMask(&mask);
    EXPECT_EQ(mask, 3);
}

TEST_F(AudioRead, EightChannelsKeepTheirSpeakers)
{
    // Eight 16-bit channels make a 16-byte frame, so the buffer must hold whole frames.
    ClipRecipe recipe = sound(Container::Wav);
    recipe.channels = 8;
    recipe.seconds = 0.5;
    auto r = soundReader();
    ASSERT_EQ(r->OpenFile(make("eight.wav", recipe)), S_OK);
    KZMPcmFormat format;
    const auto bytes = readAll(r.get(), format);
    EXPECT_EQ(format.channels, 8);
    EXPECT_EQ(bytes.size() % 16, 0u);
    EXPECT_FALSE(bytes.empty());
}

TEST_F(AudioRead, TagsAreReadAndWrittenThroughACopy)
{
    ClipRecipe recipe = sound(Container::Mp3);
    // The track text 3/12 is expected back as number 3, and the date as year 2021.
    recipe.tags = {
        {"title", "Morning"}, {"artist", "Ensemble"}, {"album", "Tones"}, {"track", "3/12"}, {"date", "2021"}};
    const std::string path = make("tagged.mp3", recipe);
    auto r = soundReader(true);
    ASSERT_EQ(r->OpenFile(path), S_OK);
    KZMComPtr<IUnknown> object;
    ASSERT_EQ(r->get_ExtraData(object.put()), S_OK);
    auto tags = KZMComPtr<IKZMExtraData>::query(object);
    ASSERT_TRUE(tags);
    std::string text;
    std::int32_t number = 0;
    tags->get_Title(&text);
    EXPECT_EQ(text, "Morning");
    tags->get_Artist(&text);
    EXPECT_EQ(text, "Ensemble");
    tags->get_Track(&number);
    EXPECT_EQ(number, 3);
    tags->get_Year(&number);
    EXPECT_EQ(number, 2021);

    // Each change must survive closing and reopening the file; the title carries UTF-8 accented
    // text to check it round-trips.
    EXPECT_EQ(tags->set_Title("Evening \xC3\xA9t\xC3\xA9"), S_OK);
    EXPECT_EQ(tags->set_OriginalArtist("First"), S_OK);
    EXPECT_EQ(tags->set_URL("https://example.org/tones"), S_OK);
    EXPECT_EQ(tags->set_Year(1999), S_OK);
    r->CloseFile();
    ASSERT_EQ(r->OpenFile(path), S_OK);
    ASSERT_EQ(r->get_ExtraData(object.put()), S_OK);
    tags = KZMComPtr<IKZMExtraData>::query(object);
    tags->get_Title(&text);
    EXPECT_EQ(text, "Evening \xC3\xA9t\xC3\xA9");
    tags->get_OriginalArtist(&text);
    EXPECT_EQ(text, "First");
    tags->get_URL(&text);
    EXPECT_EQ(text, "https://example.org/tones");
    tags->get_Year(&number);
    EXPECT_EQ(number, 1999);
    // The sound is still there.
    KZMPcmFormat format;
    // Four bytes a frame assumes 16-bit stereo output.
    EXPECT_NEAR(double(readAll(r.get(), format).size()) / 4 / 44100.0, 1.5, 0.1);
    // No copy is left behind.
    int files = 0;
    // The copy is recognised by .tags- in its name; none may remain in the suite directory once
    // the write is done.
    for (const auto& entry : std::filesystem::directory_iterator(dir()))
        files += entry.path().filename().string().find(".tags-") != std::string::npos;
    EXPECT_EQ(files, 0);
}

TEST_F(AudioRead, AFailedTagWriteLeavesTheFileAsItWas)
{
    // Tags of a Matroska file are read (through FFmpeg) but cannot be written.
    ClipRecipe recipe = sound(Container::Mkv);
    recipe.tags = {{"title", "Kept"}};
    const std::string path = make("tagged.mka", recipe);
    // The size before is kept to show the failed write left the file untouched.
    const auto before = std::filesystem::file_size(path);
    auto r = soundReader(true);
    ASSERT_EQ(r->OpenFile(path), S_OK);
    KZMComPtr<IUnknown> object;
    ASSERT_EQ(r->get_ExtraData(object.put()), S_OK);
    auto tags = KZMComPtr<IKZMExtraData>::query(object);
    std::string text;
    tags->get_Title(&text);
    EXPECT_EQ(text, "Kept");
    // The title write fails and a negative track is refused as invalid; the title read after both
    // is still the old one.
    EXPECT_EQ(tags->set_Title("Changed"), E_FAIL);
    EXPECT_EQ(tags->set_Track(-1), E_INVALIDARG);
    tags->get_Title(&text);
    EXPECT_EQ(text, "Kept");
    EXPECT_EQ(std::filesystem::file_size(path), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir()))
        EXPECT_EQ(entry.path().filename().string().find(".tags-"), std::string::npos);
}

// TagLib reads an ASF file's tags once its header has been checked, which the file must hold
// whole; the size the header claims gets room only when the file holds that much, so 30 bytes
// claiming 60 MB take none. A file refused keeps the tags FFmpeg read.
TEST_F(AudioRead, AnAsfHeaderIsCheckedOnlyWhenTheFileHoldsIt)
{
    ClipRecipe recipe = sound(Container::Wma);
    recipe.tags = {{"title", "Whole"}};
    std::ifstream in(make("tagged.wma", recipe), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    // The header size of the real file, which must exceed the 30 bytes the forged case keeps.
    const std::uint64_t headerBytes =
        kzm::transcode::asfHeaderBytes(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size());
    ASSERT_GT(headerBytes, 30u);
    // The file's first 30 bytes, its header's size (after the header's ID) set to 60 MB.
    const std::string claim60Mb =
        whole.substr(0, 16) + std::string("\x00\x00\xC0\x03\0\0\0\0", 8) + whole.substr(24, 6);
    const struct {
        const char* name;
        std::string bytes;
        const char* title;
    } cases[] = {
        {"whole", whole, "Whole"},
        {"cut inside its header", whole.substr(0, std::size_t(headerBytes) - 1), "From FFmpeg"},
        {"30 bytes claiming 60 MB", claim60Mb, "From FFmpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir() + "/asf-header.wma";
        // Each case rewrites the same path, truncating what the previous case left.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        // The largest allocation made while this object lives must stay under 1 MiB, so nothing
        // near the claimed 60 MB is allocated.
        const testsupport::LargestAllocation largest;
        EXPECT_EQ(kzm::readTags(path, {{"title", "From FFmpeg"}}).texts[kzmTagTitle], c.title);
        EXPECT_LT(largest.bytes(), std::size_t(1) << 20);
    }
}

// A WAV file whose header claims `rate` samples a second.
std::string wavWithRate(const std::string& path, std::uint32_t rate)
{
    // Appends v as `bytes` little-endian bytes.
    auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    // 4000 data bytes are 1000 frames of 16-bit stereo, every byte 0x10.
    const std::uint32_t data = 4000;
    std::string bytes = "RIFF";
    // The RIFF size counts the 36 header bytes after it plus the data.
    le(bytes, 36 + data, 4);
    bytes += "WAVEfmt ";
    le(bytes, 16, 4);
    // PCM format 1, two channels, the rate, a byte rate of rate times 4, a block of 4 bytes and 16
    // bits.
    le(bytes, 1, 2);
    le(bytes, 2, 2);
    le(bytes, rate, 4);
    le(bytes, rate * 4, 4);
    le(bytes, 4, 2);
    le(bytes, 16, 2);
    bytes += "data";
    le(bytes, data, 4);
    bytes += std::string(data, '\x10');
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST_F(AudioRead, AbsurdRatesAreRefused)
{
    auto r = soundReader();
    // 2000000 and 1 sample a second are both out of range; the reader may fail at open with any
    // failure code, or open and then refuse to read with KZM_E_UNSUPPORTED and no data.
    for (std::uint32_t rate : {2000000u, 1u}) {
        SCOPED_TRACE(rate);
        const HRESULT opened = r->OpenFile(wavWithRate(dir() + "/absurd.wav", rate));
        if (opened != S_OK) {
            EXPECT_TRUE(FAILED(opened));
            continue;
        }
        KZMComPtr<IUnknown> data;
        EXPECT_EQ(r->ReadAudio(1000.0, data.put()), KZM_E_UNSUPPORTED);
        EXPECT_FALSE(data);
    }
    // An 8000 Hz header still opens, so the same reader stays usable after the refusals.
    EXPECT_EQ(r->OpenFile(wavWithRate(dir() + "/usual.wav", 8000)), S_OK);
}

TEST_F(AudioRead, TagTextIsCleanedUtf8OfBoundedLength)
{
    EXPECT_EQ(kzm::cleanTagText("plain"), "plain");
    // A byte that is not valid UTF-8 is taken as Latin-1 and re-encoded as two bytes.
    EXPECT_EQ(kzm::cleanTagText("caf\xE9"), "caf\xC3\xA9"); // Latin-1 byte
    // NUL and control bytes are dropped.
    EXPECT_EQ(kzm::cleanTagText(std::string("a\0b\x01"
                                            "c",
                                            5)),
              "abc");
    // Longer text is cut to kMaxTagBytes.
    EXPECT_EQ(kzm::cleanTagText(std::string(200000, 'x')).size(), kzm::kMaxTagBytes);
    // A truncated multibyte sequence is re-read byte by byte as Latin-1 rather than dropped.
    EXPECT_EQ(kzm::cleanTagText("\xE2\x82"), "\xC3\xA2\xC2\x82"); // a cut character
}

TEST_F(AudioRead, BadFilesGiveResultsNotCrashes)
{
    // Damaged inputs: words named .mp3, an empty WAV, a FLAC cut to half its size, an MP3 with
    // 3000 0xFF bytes written over its middle, and an MP4 with no sound.
    const std::string text = dir() + "/text.mp3";
    std::ofstream(text) << "this is no sound at all, only words\n";
    const std::string empty = dir() + "/empty.wav";
    std::ofstream{empty};
    const std::string whole = make("cut.flac", sound(Container::Flac));
    const std::string cut = dir() + "/cut-short.flac";
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
    const std::string damaged = dir() + "/damaged.mp3";
    std::filesystem::copy_file(make("tone.mp3", sound(Container::Mp3)), damaged,
                               std::filesystem::copy_options::overwrite_existing);
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(std::filesystem::file_size(damaged) / 2));
        const std::string junk(3000, '\xFF');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    ClipRecipe silent;
    silent.audio = false;
    const std::string mute = make("silent.mp4", silent);

    auto r = soundReader();
    EXPECT_EQ(r->OpenFile(dir() + "/missing.mp3"), KZM_E_NOTFOUND);
    EXPECT_EQ(r->OpenFile(text), KZM_E_UNSUPPORTED);
    EXPECT_EQ(r->OpenFile(empty), KZM_E_UNSUPPORTED);
    ASSERT_EQ(r->OpenFile(mute), S_OK);
    KZMComPtr<IUnknown> data;
    // The silent video opens, but ReadAudio answers S_FALSE at once.
    EXPECT_EQ(r->ReadAudio(1000.0, data.put()), S_FALSE);
    for (const std::string& path : {cut, damaged}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(r->OpenFile(path), S_OK);
        KZMPcmFormat format;
        const auto bytes = readAll(r.get(), format);
        // Cut and damaged files must still open and end their reading, giving no more than the 1.5
        // s clip plus 0.1 s at 4 bytes a frame.
        EXPECT_LT(double(bytes.size()) / 4 / 44100.0, 1.6);
    }
}

} // namespace
