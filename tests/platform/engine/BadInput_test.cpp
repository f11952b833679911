/*
 * Feeds the video reader files it cannot use and checks that each gets a defined result rather
 * than a crash. In the table test each bad file is probed and opened, every query after the failed
 * open must answer not-open, and a good clip is then opened on the same reader to show nothing
 * carried over. Further tests cover an unreadable file, a forged AVI picture size, video with no
 * audio, damaged packets mid-file and a playlist naming a loopback server that must see no
 * connection.
 */
#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFile3.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/MediaProbe.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

using testmedia::ClipRecipe;
using testmedia::Container;

struct BadFile {
    const char* name;
    std::function<void(const testsupport::TempDir&, const std::string& path)> make;
    HRESULT open;        // the result of OpenFile
    std::int32_t probed; // the type GetFileType gives
};

std::string randomBytes(std::size_t count)
{
    // The fixed seed 3 gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(3);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

void clip(const std::string& path, Container container, bool video, bool audio)
{
    ClipRecipe recipe;
    recipe.container = container;
    recipe.video = video;
    recipe.audio = audio;
    // An ASSERT inside a void helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(testmedia::makeClip(path, recipe), "");
}

TEST(BadInput, EachFileGetsItsDefinedResultAndTheNextOpenStartsClean)
{
    testsupport::TempDir dir;
    const std::string good = dir.file("good.mp4");
    clip(good, Container::Mp4, true, true);
    const BadFile cases[] = {
        {"missing.mp4", [](auto&, auto&) {}, KZM_E_NOTFOUND, 0},
        {"folder.mp4", [](auto&, auto& p) { std::filesystem::create_directory(p); }, KZM_E_NOTFOUND, 0},
        {"empty.mp4", [](auto& d, auto&) { d.write("empty.mp4", ""); }, KZM_E_UNSUPPORTED, 0},
        {"noise.mp4", [](auto& d, auto&) { d.write("noise.mp4", randomBytes(1024)); }, KZM_E_UNSUPPORTED, 0},
        {"text.mp4", [](auto& d, auto&) { d.write("text.mp4", std::string(4000, 'a') + "\nplain text\n"); },
         KZM_E_UNSUPPORTED, 0},
        {"still.jxl", [](auto& d, auto&) { d.write("still.jxl", testmedia::damagedStillPicture()); }, KZM_E_UNSUPPORTED,
         0},
        // the probe answers what opening does: sound alone is no video source
        {"audio.mkv", [](auto&, auto& p) { clip(p, Container::Mkv, false, true); }, KZM_E_UNSUPPORTED, 0},
        {"audio.mp3", [](auto&, auto& p) { clip(p, Container::Mp3, false, true); }, KZM_E_UNSUPPORTED, 0},
        {"cover.mp3",
         [](auto&, auto& p) {
             ClipRecipe recipe;
             recipe.container = Container::Mp3;
             recipe.video = false;
             recipe.coverPicture = true;
             ASSERT_EQ(testmedia::makeClip(p, recipe), "");
         },
         KZM_E_UNSUPPORTED, 0},
        {"truncated.mp4",
         [&](auto&, auto& p) {
             // Copies the good clip, captured by reference, and cuts it to half its size.
             std::filesystem::copy_file(good, p);
             testmedia::truncateFile(p, 0.5);
         },
         KZM_E_UNSUPPORTED, 0},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        c.make(dir, path);
        KZMComPtr<IVideoFile3> r;
        ASSERT_EQ(KZMCreateInstance("CVideoFile3", r), S_OK);
        std::int32_t type = -1;
        r->GetFileType(path, &type);
        // Every bad case probes as type 0, the same type a sound-only file gets.
        EXPECT_EQ(type, c.probed);
        EXPECT_EQ(r->OpenFile(path), c.open);
        KZMComPtr<IUnknown> format;
        // After a failed open the format, frame and TSSize queries all answer not-open, so nothing
        // of the bad file lingers.
        EXPECT_EQ(r->get_videoFormat(format.put()), KZM_E_NOTOPEN);
        EXPECT_EQ(r->ReadVideo(format.put()), KZM_E_NOTOPEN);
        KZMVariant size;
        EXPECT_EQ(r->GetAdditionalParam("TSSize", &size), KZM_E_NOTOPEN);

        // Reopening the good clip on the same reader must give its one audio track and a frame.
        ASSERT_EQ(r->OpenFile(good), S_OK);
        std::int32_t tracks = 0;
        r->get_audioTracksCount(&tracks);
        EXPECT_EQ(tracks, 1);
        ASSERT_EQ(r->ReadVideo(format.put()), S_OK);
    }
}

TEST(BadInput, AnUnreadableFileIsNotFound)
{
    // The superuser ignores the removed permissions, so the file would open.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    testsupport::TempDir dir;
    clip(dir.file("locked.mp4"), Container::Mp4, true, true);
    // With every permission removed, probing must report not found and opening any failure.
    std::filesystem::permissions(dir.file("locked.mp4"), std::filesystem::perms::none);
    KZMComPtr<IVideoFile3> r;
    KZMCreateInstance("CVideoFile3", r);
    std::int32_t type = -1;
    EXPECT_EQ(r->GetFileType(dir.file("locked.mp4"), &type), KZM_E_NOTFOUND);
    EXPECT_LT(r->OpenFile(dir.file("locked.mp4")), 0);
}

// An AVI whose stream header claims 60000 x 60000 pixels: it either opens at the size its
// bitstream really has or is refused; nothing of the claimed size is ever allocated.
TEST(BadInput, AbsurdDimensionsAreRefusedOrCorrected)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("absurd.avi");
    clip(path, Container::Avi, true, false);
    std::string bytes = testsupport::readFile(path);
    const auto strf = bytes.find("strf");
    ASSERT_NE(strf, std::string::npos);
    // strf + 8 is the 4-byte biSize after the chunk's tag and size, so +12 and +16 reach width and
    // height, each set to 60000 little-endian.
    for (std::size_t field : {strf + 12, strf + 16}) // biWidth, biHeight
        for (int b = 0; b < 4; ++b)
            bytes[field + b] = static_cast<char>((60000 >> (8 * b)) & 0xFF);
    dir.write("absurd.avi", bytes);
    KZMComPtr<IVideoFile3> r;
    KZMCreateInstance("CVideoFile3", r);
    const HRESULT hr = r->OpenFile(path);
    if (hr == S_OK) {
        KZMComPtr<IUnknown> format;
        r->get_videoFormat(format.put());
        KZMVideoFormatValues v;
        ASSERT_TRUE(KZMReadVideoFormat(format.get(), v));
        // Widened to 64 bits before multiplying; an opened file must stay within 16384 by 16384
        // pixels.
        EXPECT_LE(std::int64_t(v.width) * v.height, std::int64_t(16384) * 16384);
        KZMComPtr<IUnknown> frame;
        r->ReadVideo(frame.put());
    } else {
        EXPECT_EQ(hr, KZM_E_UNSUPPORTED);
    }
}

TEST(BadInput, VideoWithoutAudioOpensWithoutAudioFormat)
{
    testsupport::TempDir dir;
    clip(dir.file("silent.mp4"), Container::Mp4, true, false);
    KZMComPtr<IVideoFile3> r;
    KZMCreateInstance("CVideoFile3", r);
    ASSERT_EQ(r->OpenFile(dir.file("silent.mp4")), S_OK);
    std::int32_t tracks = -1;
    r->get_audioTracksCount(&tracks);
    EXPECT_EQ(tracks, 0);
    KZMComPtr<IUnknown> format;
    EXPECT_EQ(r->get_audioFormat(format.put()), S_FALSE);
    EXPECT_FALSE(format);
    double duration = -1;
    r->get_audioDuration(&duration);
    EXPECT_EQ(duration, 0.0);
}

TEST(BadInput, CorruptPacketsInTheMiddleAreSkipped)
{
    testsupport::TempDir dir;
    for (Container container : {Container::Mp4, Container::Avi, Container::MpegPs}) {
        const std::string path = dir.file(container == Container::Mp4   ? "c.mp4"
                                          : container == Container::Avi ? "c.avi"
                                                                        : "c.mpg");
        // The MPEG-PS case uses the DVD recipe at one second; the others use the default recipe.
        ClipRecipe recipe = container == Container::MpegPs ? ClipRecipe::dvd(false, 1.0) : ClipRecipe{};
        recipe.container = container;
        ASSERT_EQ(testmedia::makeClip(path, recipe), "");
        ASSERT_TRUE(testmedia::corruptBytes(path, 0.5, 3000));
        KZMComPtr<IVideoFile3> r;
        KZMCreateInstance("CVideoFile3", r);
        ASSERT_EQ(r->OpenFile(path), S_OK) << path;
        // At most 100 frames are read; more than 5 shows reading goes on past the damage, fewer
        // than 100 that the end of the clip is reached.
        const int frames = readertest::readFrames(r.get(), 100);
        EXPECT_GT(frames, 5) << path;
        EXPECT_LT(frames, 100) << path << ": the end is reached";
        // A seek to 800 ms must still give a frame after the damage.
        EXPECT_EQ(r->Seek(800.0), S_OK);
        KZMComPtr<IUnknown> frame;
        EXPECT_EQ(r->ReadVideo(frame.put()), S_OK) << path;
    }
}

} // namespace

// A local file is only read: a playlist naming a web address opens nothing on the network.
TEST(BadInput, APlaylistNamingAWebAddressReachesNoServer)
{
    testsupport::TempDir dir;
    testsupport::LoopbackListener server;
    // The segment names the loopback listener's port; the playlist must be refused and the
    // listener must count no connection.
    const std::string segment = "http://127.0.0.1:" + std::to_string(server.port()) + "/segment.ts";
    dir.write("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + segment + "\n#EXT-X-ENDLIST\n");
    KZMComPtr<IVideoFile3> r = readertest::newReader();
    EXPECT_LT(r->OpenFile(dir.file("list.m3u8")), 0);
    EXPECT_EQ(server.connections(), 0);
}
