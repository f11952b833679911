/*
 * Tests KZMVideoFile's opening of clips and DVD titles, the properties it reports, its output and
 * seek rules, audio track choice, its indexing and region callbacks, its CanOpen probe, and the
 * helpers KZMLanguageName and GetDriveRegionMask. The SourceVideo suite makes every clip and the
 * authored disc once in one shared temporary folder; each test opens those through path() or
 * copies them, and they are removed after the last test. Drive queries are routed through a
 * FakeDrives object handed to SetDriveAccess before Open, so the region check can run without a
 * real drive. The source's callbacks are assigned before Open because Open calls them.
 */
#include "app/preview/VideoFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/DvdAuthoring.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testmedia::ClipRecipe;
using testmedia::Container;

// Drives as a test wants them: every path on one drive of the given kind and mask.
class FakeDrives : public KZMDriveAccess {
public:
    // Every path maps to the same device and reports the same type and region mask. The tests
    // treat type 5 as an optical drive and describe type 3 as not one.
    FakeDrives(int type, std::uint8_t mask) : type_(type), mask_(mask) {}
    int DriveType(const std::string&) override { return type_; }
    std::string DriveOf(const std::string&) override { return "/dev/sr0"; }
    std::uint8_t RegionMask(const std::string&) override { return mask_; }

private:
    int type_;
    std::uint8_t mask_;
};

class SourceVideo : public testing::Test {
protected:
    // A failed ASSERT_EQ here returns from this function at once, so the files after it are never
    // made and the later tests fail on opening them.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        ClipRecipe mp4;
        mp4.seconds = 2.0;
        ASSERT_EQ(testmedia::makeClip(path("clip.mp4"), mp4), "");
        // The WMV without an index is the file that makes Open ask OnIndexingConfirm.
        for (auto [name, container] :
             {std::pair{"clip.wmv", Container::Wmv}, std::pair{"noindex.wmv", Container::WmvNoIndex}}) {
            ClipRecipe wmv;
            wmv.container = container;
            ASSERT_EQ(testmedia::makeClip(path(name), wmv), "");
        }
        ClipRecipe tracks;
        tracks.container = Container::Mkv;
        tracks.audioTracks = 2; // 44100 Hz stereo, then 22050 Hz mono
        ASSERT_EQ(testmedia::makeClip(path("tracks.mkv"), tracks), "");
        // The German audio language given here is reported later as "Deutsch (German)".
        ASSERT_EQ(testmedia::authorDvd(path("disc"), 1.0, "de"), "");
    }
    static void TearDownTestSuite() { dir_.reset(); }
    // Valid only while dir_ exists, between SetUpTestSuite and TearDownTestSuite.
    static std::string path(const std::string& name) { return dir_->file(name); }
    static std::string dvdIfo() { return path("disc") + "/VIDEO_TS/VIDEO_TS.IFO"; }

    // A copy of the disc without its title VOBs whose table allows only the regions
    // not in `discMask` (a set bit forbids).
    static std::string discWithoutVobs(const testsupport::TempDir& dir, std::uint8_t discMask)
    {
        // Only non-VOB files are copied, so the reader finds the disc's tables but no title video
        // and the open fails. The extension match is case-sensitive.
        const std::string folder = dir.file("VIDEO_TS");
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(path("disc") + "/VIDEO_TS"))
            if (entry.path().extension() != ".VOB")
                std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
        // The table and its backup get the same byte so the two copies agree. For example,
        // discMask 0xFE forbids every region except the one in bit 0, and the region callback
        // later reports discAllowed as 0x01.
        for (const char* name : {"/VIDEO_TS.IFO", "/VIDEO_TS.BUP"}) {
            std::fstream table(folder + name, std::ios::binary | std::ios::in | std::ios::out);
            table.seekp(0x23); // the region byte of the disc's category
            table.put(static_cast<char>(discMask));
        }
        return folder + "/VIDEO_TS.IFO";
    }

    // Owns the folder shared by every test in the suite; reset() in TearDownTestSuite deletes it.
    static std::unique_ptr<testsupport::TempDir> dir_;
};
std::unique_ptr<testsupport::TempDir> SourceVideo::dir_;

TEST_F(SourceVideo, OpensAFileAndReportsItsProperties)
{
    // With no progress callback and nothing opened, the source reports FileType -1, width 0 and
    // aspect -1.
    KZMVideoFile source(nullptr);
    EXPECT_FALSE(source.IsOpen());
    EXPECT_EQ(source.FileType, -1);
    EXPECT_EQ(source.GetWidth(), 0);
    EXPECT_EQ(source.GetAspectRatioX(), -1);
    ASSERT_TRUE(source.Open(path("clip.mp4")));
    EXPECT_EQ(source.FileType, 1);
    EXPECT_EQ(source.GetWidth(), 160);
    EXPECT_EQ(source.GetHeight(), 120);
    EXPECT_DOUBLE_EQ(source.GetFrameRate(), 25.0);
    EXPECT_NEAR(source.GetVideoDuration(), 2000, 100);
    EXPECT_EQ(source.GetDuration(), source.GetVideoDuration());
    // Frame count is whole milliseconds times 25 over 1000. A 2000 ms clip gives 50 frames, and 50
    // / 25.0 * 44100 gives 88200 output samples.
    EXPECT_EQ(source.GetFrameCount(), source.GetVideoDuration() * 25 / 1000);
    EXPECT_EQ(source.GetOutSampleCount(), static_cast<std::int64_t>(source.GetFrameCount() / 25.0 * 44100));
    EXPECT_GT(source.GetVideoBitrate(), 0);
    EXPECT_GT(source.GetAudioBitrate(), 0);
    EXPECT_NEAR(source.GetAudioDuration(), 2000, 100);
    EXPECT_EQ(source.GetVideoCodecName(), "H.264");
    EXPECT_EQ(source.GetAudioCodecName(), "AAC");
    EXPECT_EQ(source.GetSampleRate(), 44100);
    EXPECT_EQ(source.GetChannels(), 2);
    EXPECT_TRUE(source.HasAudio());
    EXPECT_TRUE(source.HasVideo());
    EXPECT_EQ(source.GetOutWidth(), 160);
    EXPECT_EQ(source.GetOutSampleRate(), 44100);
    EXPECT_EQ(source.GetOutAspectRatioX(), 0);
    EXPECT_EQ(source.GetFileSize(), static_cast<std::int64_t>(std::filesystem::file_size(path("clip.mp4"))));
    EXPECT_TRUE(source.IsIndexed());
    EXPECT_TRUE(source.IsSeekEnabled());
    EXPECT_FALSE(source.IsDVDSource());
    EXPECT_FALSE(source.IsOnCDROM());
    EXPECT_EQ(source.GetAudioLanguage(), "");
    EXPECT_TRUE(source.GetEngineFile());

    // Close clears the output values and the file size. A later failed open of a missing file does
    // not mark the source protected.
    source.Close();
    EXPECT_FALSE(source.IsOpen());
    EXPECT_EQ(source.GetOutWidth(), 0);
    EXPECT_EQ(source.GetFileSize(), 0);
    EXPECT_FALSE(source.Open(path("missing.mp4")));
    EXPECT_FALSE(source.IsProtected());
}

TEST_F(SourceVideo, OutputValuesAndSeekFollowTheirRules)
{
    KZMVideoFile source(nullptr);
    // Output audio cannot be set before a file is open.
    EXPECT_FALSE(source.SetOutAudioParams(44100, 2));
    ASSERT_TRUE(source.Open(path("clip.mp4")));
    const struct {
        std::int32_t rate, channels, keptRate, keptChannels;
    } audio[] = {{5999, 0, 44100, 2}, {6000, 1, 6000, 1}, {22050, -3, 22050, 2}};
    for (const auto& c : audio) {
        EXPECT_TRUE(source.SetOutAudioParams(c.rate, c.channels));
        EXPECT_EQ(source.GetOutSampleRate(), c.keptRate);
        EXPECT_EQ(source.GetOutChannels(), c.keptChannels);
    }
    // Setting the output aspect also changes what GetAspectRatioX reports.
    EXPECT_TRUE(source.SetOutAspectRatioX(16));
    EXPECT_EQ(source.GetOutAspectRatioX(), 16);
    EXPECT_EQ(source.GetAspectRatioX(), 16);

    const std::int64_t duration = source.GetVideoDuration();
    const struct {
        double time;
        std::int64_t current;
    } seeks[] = {{500.0, 500}, {-1.0, 500}, {duration + 1.0, 500}, {static_cast<double>(duration), duration}};
    for (const auto& s : seeks) {
        double time = s.time;
        source.Seek(time);
        EXPECT_EQ(source.GetVideoCurrentTime(), s.current) << s.time;
    }
}

TEST_F(SourceVideo, SelectingAnAudioTrackTakesItsFormat)
{
    KZMVideoFile source(nullptr);
    EXPECT_FALSE(source.SelectAudioTrack(1)) << "closed";
    ASSERT_TRUE(source.Open(path("tracks.mkv")));
    EXPECT_EQ(source.GetAudioTracksCount(), 2);
    const struct {
        std::uint32_t index;
        bool selected;
        std::int32_t current, sampleRate, channels;
    } cases[] = {{1, true, 1, 22050, 1}, {1, false, 1, 22050, 1}, {2, false, 1, 22050, 1}, {0, true, 0, 44100, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(source.SelectAudioTrack(c.index), c.selected) << c.index;
        EXPECT_EQ(source.GetAudioTrackNumber(), c.current) << c.index;
        EXPECT_EQ(source.GetSampleRate(), c.sampleRate) << c.index;
        EXPECT_EQ(source.GetChannels(), c.channels) << c.index;
    }
}

TEST_F(SourceVideo, AnUnindexedWmvAsksWhetherToIndex)
{
    const struct {
        const char* name;
        bool answer;
        bool asked;
        bool indexed;
    } cases[] = {
        {"noindex.wmv", true, true, true},
        {"noindex.wmv", false, true, false},
        {"clip.wmv", true, false, true},
        {"clip.mp4", true, false, true},
    };
    // A fresh source each time. The question comes only for the unindexed WMV, and the answer
    // decides both IsIndexed and IsSeekEnabled. The progress callback runs in every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int progressCalls = 0;
        KZMVideoFile source([&](TCVideoFile3*, std::int32_t, std::int32_t, std::int16_t&) { ++progressCalls; });
        bool asked = false;
        source.OnIndexingConfirm = [&](bool& confirm) {
            asked = true;
            // The question arrives with confirm already true, so leaving it unchanged means
            // indexing.
            EXPECT_TRUE(confirm);
            confirm = c.answer;
        };
        ASSERT_TRUE(source.Open(path(c.name)));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(source.IsIndexed(), c.indexed);
        EXPECT_EQ(source.IsSeekEnabled(), c.indexed);
        EXPECT_GT(progressCalls, 0);
    }
}

TEST_F(SourceVideo, ACancelledOpenFails)
{
    // The first progress report sets cancel, which makes Open fail and leaves the source closed
    // and not protected.
    KZMVideoFile source([](TCVideoFile3*, std::int32_t, std::int32_t, std::int16_t& cancel) { cancel = 1; });
    EXPECT_FALSE(source.Open(path("clip.mp4")));
    EXPECT_FALSE(source.IsOpen());
    EXPECT_FALSE(source.IsProtected());
}

TEST_F(SourceVideo, OpensADvdTitle)
{
    KZMVideoFile source(nullptr);
    // A DVD title opens as FileType 11, and its size is a whole number of 2048-byte sectors.
    ASSERT_TRUE(source.Open(dvdIfo()));
    EXPECT_EQ(source.FileType, 11);
    EXPECT_TRUE(source.IsDVDSource());
    EXPECT_EQ(source.GetAudioLanguage(), "Deutsch (German)");
    EXPECT_GT(source.GetFileSize(), 0);
    EXPECT_EQ(source.GetFileSize() % 2048, 0);
    EXPECT_EQ(source.GetWidth(), 720);
    EXPECT_FALSE(source.SelectAudioTrack(0)) << "already the current track";
    EXPECT_FALSE(source.SelectAudioTrack(1));
    // The index -1 wraps to the largest uint32 and is refused like any other unknown track.
    EXPECT_FALSE(source.SelectAudioTrack(static_cast<std::uint32_t>(-1)));
}

TEST_F(SourceVideo, AnEncryptedDiscIsReportedAsProtected)
{
    // A copy is scrambled so the shared disc stays readable for the other tests.
    testsupport::TempDir dir;
    std::filesystem::copy(path("disc"), dir.file("disc"), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(testmedia::scrambleTitle(dir.file("disc")));
    KZMVideoFile source(nullptr);
    bool regionAsked = false;
    source.OnRegionMismatch = [&](auto...) { regionAsked = true; };
    // An optical drive whose mask differs from the disc's, yet Open stops at the protection and
    // never asks about regions.
    source.SetDriveAccess(std::make_unique<FakeDrives>(5, 0xFD));
    EXPECT_FALSE(source.Open(dir.file("disc") + "/VIDEO_TS/VIDEO_TS.IFO"));
    EXPECT_TRUE(source.IsProtected());
    EXPECT_FALSE(regionAsked) << "a protected disc never reaches the region check";
}

TEST_F(SourceVideo, AFailedOpenFromAnOpticalDriveChecksTheRegions)
{
    const struct {
        int driveType;
        std::uint8_t driveMask;
        std::uint8_t discMask;
        bool called;
        std::uint8_t driveAllowed, discAllowed;
        bool plainFile; // a file that is no disc: the reader offers no DVD interface
    } cases[] = {
        {5, 0xFD, 0xFD, false, 0, 0},       {5, 0xFD, 0xFE, true, 0xC2, 0x01},
        {5, 0x00, 0xFE, false, 0, 0}, // a failed drive query allows every region
        {3, 0xFD, 0xFE, false, 0, 0}, // not an optical drive
        {5, 0xFD, 0xFE, false, 0, 0, true},
    };
    // The callback comes only when the drive is optical, its query gave a non-zero mask, the masks
    // differ, and the reader has a DVD interface.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "drive type " << c.driveType << " drive " << int(c.driveMask) << " disc "
                                        << int(c.discMask) << (c.plainFile ? " plain file" : ""));
        testsupport::TempDir dir;
        // A missing plain file also fails to open, but gives no DVD interface and therefore no
        // region callback.
        const std::string ifo = c.plainFile ? dir.file("missing.mp4") : discWithoutVobs(dir, c.discMask);
        KZMVideoFile source(nullptr);
        source.SetDriveAccess(std::make_unique<FakeDrives>(c.driveType, c.driveMask));
        int calls = 0;
        source.OnRegionMismatch = [&](KZMVideoFile* sender, std::string& drive, std::uint8_t driveAllowed,
                                      std::uint8_t discAllowed, bool& retry) {
            ++calls;
            EXPECT_EQ(sender, &source);
            EXPECT_EQ(drive, "/dev/sr0");
            EXPECT_EQ(driveAllowed, c.driveAllowed);
            EXPECT_EQ(discAllowed, c.discAllowed);
            EXPECT_FALSE(retry);
            // After one retry the disc still lacks its VOBs, so Open fails without asking a second
            // time and calls stays at 1.
            retry = true; // tries once more; the disc still cannot be read
        };
        EXPECT_FALSE(source.Open(ifo));
        EXPECT_EQ(calls, c.called ? 1 : 0);
        EXPECT_FALSE(source.IsOpen());
        EXPECT_FALSE(source.IsProtected());
    }
}

TEST_F(SourceVideo, ARetryAfterARegionMismatchOpensWhatHasBecomeReadable)
{
    testsupport::TempDir dir;
    // The drive and disc masks differ, so the failed open reaches the region callback. The
    // callback copies the VOBs in before asking for a retry, and the retry then succeeds.
    const std::string ifo = discWithoutVobs(dir, 0xFE);
    KZMVideoFile source(nullptr);
    source.SetDriveAccess(std::make_unique<FakeDrives>(5, 0xFD));
    bool asked = false;
    source.OnIndexingConfirm = [&](bool&) { asked = true; };
    source.OnRegionMismatch = [&](KZMVideoFile*, std::string&, std::uint8_t, std::uint8_t, bool& retry) {
        for (const auto& entry : std::filesystem::directory_iterator(path("disc") + "/VIDEO_TS"))
            if (entry.path().extension() == ".VOB")
                std::filesystem::copy_file(entry.path(), dir.file("VIDEO_TS/" + entry.path().filename().string()));
        retry = true;
    };
    ASSERT_TRUE(source.Open(ifo));
    EXPECT_EQ(source.FileType, 11);
    EXPECT_EQ(source.GetWidth(), 720);
    // Reported as on a CD-ROM because FakeDrives gives drive type 5.
    EXPECT_TRUE(source.IsOnCDROM());
    EXPECT_FALSE(asked) << "no index question on this road";
}

TEST_F(SourceVideo, CanOpenAsksTheCheapProbe)
{
    testsupport::TempDir dir;
    dir.write("text.mp4", "just some text, not a video");
    const struct {
        std::string path;
        bool can;
    } cases[] = {{path("clip.mp4"), true},
                 {path("noindex.wmv"), true},
                 {dvdIfo(), true},
                 {dir.file("text.mp4"), false},
                 {dir.file("missing.avi"), false}};
    // One source that is never opened answers every probe. The text file named .mp4 is refused, so
    // the probe goes by content and not by extension.
    KZMVideoFile source(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(source.CanOpen(c.path), c.can) << c.path;
}

TEST(LanguageNames, TwoLetterCodesGiveTheirNames)
{
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"en", "English"}, {"sd", "Sindhi"}, {"gd", "Scots Gaelic"}, {"zu", "Zulu"}, {"ab", "Abkhazian"}, {"EN", ""},
        {"xx", ""},        {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(KZMLanguageName(c.code), c.name) << c.code;
}

TEST(DriveRegion, TheCommandAsksForEightBytesOfTheRegionState)
{
    std::array<std::uint8_t, 12> sent{};
    std::size_t room = 0;
    bool answers = true;
    // Stands in for the drive: it records the command and the answer buffer's size, writes the
    // mask byte and reports success as `answers` says.
    const auto drive = [&](int, const std::array<std::uint8_t, 12>& command, std::span<std::uint8_t> answer) {
        sent = command;
        room = answer.size();
        answer[5] = 0xFB; // the region mask byte of the answer: only region 3 allowed
        return answers;
    };
    // The mask is read from byte 5 of the answer when the drive answers. When it does not answer,
    // the result is 0.
    EXPECT_EQ(GetDriveRegionMask("/dev/null", drive), 0xFB);
    const std::array<std::uint8_t, 12> reportKey{0xA4, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x08, 0};
    EXPECT_EQ(sent, reportKey) << "REPORT KEY, allocation length 8 most significant byte first, key format 8";
    EXPECT_EQ(room, 8u);
    answers = false;
    EXPECT_EQ(GetDriveRegionMask("/dev/null", drive), 0) << "a drive that does not answer";
}

TEST(DriveRegion, NoDriveAnswersNoMask)
{
    // Through the default drive access, an empty path, a device that does not exist and a device
    // that is not a drive all give 0.
    EXPECT_EQ(GetDriveRegionMask(""), 0);
    EXPECT_EQ(GetDriveRegionMask("/dev/no-such-drive"), 0);
    EXPECT_EQ(GetDriveRegionMask("/dev/null"), 0);
}

} // namespace
