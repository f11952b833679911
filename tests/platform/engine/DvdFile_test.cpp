/*
 * Checks the DVD-Video reader against discs authored at test time. One shared disc is built once
 * for the whole suite, and single tests author or copy their own disc when they need other cells
 * or scrambling. A reader from the harness is opened on the title's IFO or on one of its VOBs. It
 * is then queried through the generic reader calls for type, duration, formats and the title's
 * byte size, and through the internal DVD interface for language and region. The last tests check
 * that a scrambled copy is detected but refused, and that a folder without its VOBs does not open.
 */
#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFile3.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/DvdAuthoring.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using readertest::newReader;

class DvdFile : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        // authorDvd returns an empty string on success, and any other result fails the setup of
        // the whole suite.
        ASSERT_EQ(testmedia::authorDvd(dir_->file("disc"), 1.5, "de"), "");
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string videoTs() { return dir_->file("disc") + "/VIDEO_TS"; }

    static std::unique_ptr<testsupport::TempDir> dir_;
};
// The static member needs one definition outside the class, and TearDownTestSuite resets it so
// that the folder is removed after the last test.
std::unique_ptr<testsupport::TempDir> DvdFile::dir_;

TEST_F(DvdFile, OpensTheMainTitleFromTheIfoOrAVob)
{
    std::int64_t vobBytes = 0;
    // Sums the bytes of the title set's VOBs. VTS_01_0.VOB is the title set menu, so it is left
    // out of the bytes the title may claim.
    for (const auto& entry : std::filesystem::directory_iterator(videoTs()))
        if (entry.path().filename().string().rfind("VTS_01_", 0) == 0 && entry.path().extension() == ".VOB" &&
            entry.path().filename() != "VTS_01_0.VOB")
            vobBytes += static_cast<std::int64_t>(entry.file_size());
    // The IFO, the first title VOB and a lower-case copy of the IFO must all open the same title.
    for (const char* name : {"VIDEO_TS.IFO", "VTS_01_1.VOB", "video_ts.ifo"}) {
        SCOPED_TRACE(name);
        const std::string path = videoTs() + "/" + name;
        if (std::string(name) == "video_ts.ifo")
            std::filesystem::copy_file(videoTs() + "/VIDEO_TS.IFO", path, std::filesystem::copy_options::skip_existing);
        auto r = newReader();
        std::int32_t type = 0;
        EXPECT_EQ(r->GetFileType(path, &type), S_OK);
        // The type detected before opening must equal the type the reader reports once the file is
        // open.
        EXPECT_EQ(type, 11);
        ASSERT_EQ(r->OpenFile(path), S_OK);
        std::int32_t openType = 0;
        r->get_VideoFileType(&openType);
        EXPECT_EQ(openType, 11);
        double duration = 0;
        r->get_videoDuration(&duration);
        EXPECT_NEAR(duration, 1500.0, 120.0);
        KZMComPtr<IUnknown> format;
        ASSERT_EQ(r->get_videoFormat(format.put()), S_OK);
        KZMVideoFormatValues v;
        ASSERT_TRUE(KZMReadVideoFormat(format.get(), v));
        EXPECT_EQ(v.width, 720);
        EXPECT_EQ(v.height, 480);
        EXPECT_EQ(v.codecName, "MPEG-2");
        std::int32_t tracks = 0;
        r->get_audioTracksCount(&tracks);
        EXPECT_EQ(tracks, 1);
        ASSERT_EQ(r->get_audioFormat(format.put()), S_OK);
        KZMAudioFormatValues a;
        ASSERT_TRUE(KZMReadAudioFormat(format.get(), a));
        EXPECT_EQ(a.codecName, "AC-3");
        EXPECT_EQ(a.sampleRate, 48000);

        KZMVariant size;
        ASSERT_EQ(r->GetAdditionalParam("TSSize", &size), S_OK);
        EXPECT_EQ(size.vt(), VT_I8);
        EXPECT_GT(size.toInt64(), 0);
        EXPECT_LE(size.toInt64(), vobBytes);
        // The title size is counted in whole 2048-byte DVD sectors and may not exceed the VOB
        // bytes summed above.
        EXPECT_EQ(size.toInt64() % 2048, 0);

        KZMComPtr<IUnknown> inner;
        ASSERT_EQ(r->GetInternalInterface(inner.put()), S_OK);
        auto dvd = KZMComPtr<IDVDFile3>::query(inner);
        ASSERT_TRUE(dvd);
        // The internal object must be the DVD reader and not the WMV one.
        EXPECT_FALSE(KZMComPtr<IWMVFile3>::query(inner));
        std::uint16_t language = 0;
        dvd->get_audioLanguageCode(&language);
        // The language code comes as two ASCII letters with the first in the high byte, so "de"
        // becomes 0x6465.
        EXPECT_EQ(language, ('d' << 8) | 'e');
        std::int32_t region = -1;
        dvd->get_DVDRegionMask(&region);
        EXPECT_EQ(region, 0) << "dvdauthor allows every region";

        // After a seek into the title there must still be a frame to read.
        ASSERT_EQ(r->Seek(700.0), S_OK);
        KZMComPtr<IUnknown> frame;
        EXPECT_EQ(r->ReadVideo(frame.put()), S_OK);
    }
}

TEST_F(DvdFile, ReadsTheWholeTitleAcrossItsCells)
{
    testsupport::TempDir dir;
    // A second disc with its own cell list, so that reading has to cross from one cell to the
    // next.
    ASSERT_EQ(testmedia::authorDvd(dir.file("disc"), 2.0, "en", "0,0.5,1.0,1.5"), "");
    auto r = newReader();
    ASSERT_EQ(r->OpenFile(dir.file("disc") + "/VIDEO_TS/VIDEO_TS.IFO"), S_OK);
    int frames = 0;
    KZMComPtr<IUnknown> frame;
    // The 200-frame cap ends the loop even if the reader never reports a failure.
    while (frames < 200 && r->ReadVideo(frame.put()) == S_OK)
        ++frames;
    EXPECT_NEAR(frames, 60, 2);
    KZMComPtr<IUnknown> inner;
    r->GetInternalInterface(inner.put());
    std::uint16_t language = 0;
    KZMComPtr<IDVDFile3>::query(inner)->get_audioLanguageCode(&language);
    EXPECT_EQ(language, ('e' << 8) | 'n');
}

TEST_F(DvdFile, AnEncryptedTitleGivesTheProtectionResult)
{
    testsupport::TempDir dir;
    // The shared disc is copied first so that scrambling it does not affect the other tests.
    std::filesystem::copy(dir_->file("disc"), dir.file("disc"), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(testmedia::scrambleTitle(dir.file("disc")));
    auto r = newReader();
    EXPECT_EQ(r->OpenFile(dir.file("disc") + "/VIDEO_TS/VIDEO_TS.IFO"), KZM_E_PROTECTED);
    KZMComPtr<IUnknown> inner;
    ASSERT_EQ(r->GetInternalInterface(inner.put()), S_OK);
    EXPECT_TRUE(KZMComPtr<IDVDFile3>::query(inner)) << "the region mask stays readable after the failure";
    std::int32_t type = 0;
    // Detection is unaffected by the scrambling and still gives type 11.
    EXPECT_EQ(r->GetFileType(dir.file("disc") + "/VIDEO_TS/VIDEO_TS.IFO", &type), S_OK);
    EXPECT_EQ(type, 11);
}

TEST_F(DvdFile, AFolderWithoutItsVobsDoesNotOpen)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("VIDEO_TS"));
    // Copies every file except the VOBs, leaving the disc's metadata without any video.
    for (const auto& entry : std::filesystem::directory_iterator(videoTs()))
        if (entry.path().extension() != ".VOB")
            std::filesystem::copy_file(entry.path(), dir.file("VIDEO_TS") + "/" + entry.path().filename().string());
    auto r = newReader();
    // Any failing HRESULT is accepted here. Afterwards the reader counts as not open, and
    // detection gives type 0.
    EXPECT_LT(r->OpenFile(dir.file("VIDEO_TS") + "/VIDEO_TS.IFO"), 0);
    KZMComPtr<IUnknown> format;
    EXPECT_EQ(r->get_videoFormat(format.put()), KZM_E_NOTOPEN);
    std::int32_t type = -1;
    r->GetFileType(dir.file("VIDEO_TS") + "/VIDEO_TS.IFO", &type);
    EXPECT_EQ(type, 0);
}

} // namespace
