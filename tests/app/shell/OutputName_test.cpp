/*
 * Checks how the output-name record picks folders and file names for a conversion: the standard
 * user folders read from XDG settings, where an output file goes for a given source and drive
 * kind, how a chosen output file is written to the settings and remembered, and which folder a
 * file dialog starts in. Each test runs in a scratch home and scratch settings. The record takes a
 * drive query, here a fake that gives a drive kind by the folder a path starts in, and remembered
 * folders pass between records only through the user settings key.
 */
#include "app/shell/OutputName.h"

#include "foundation/DriveUtils.h"
#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "foundation/ShellFolders.h"
#include "tests/support/UserFolders.h"
#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Moves the documents, videos and pictures folders to names unlike the defaults, so a test can
// tell they were read.
constexpr const char* kUserDirs = "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                  "XDG_VIDEOS_DIR=\"$HOME/Films\"\n"
                                  "XDG_PICTURES_DIR=\"$HOME/Photos\"\n";

// A home with the three standard folders and four "drives": folders whose drive kind
// the record is told by the fake drive query.
class OutputNameTest : public ::testing::Test {
protected:
    OutputNameTest()
    {
        // Paths under cdrom, usb and net stand for optical, removable and network drives; fixed
        // and anything else count as fixed drives.
        for (const char* folder : {"Papers", "Films", "Photos", "fixed/movies", "fixed/out", "cdrom", "usb/out", "net"})
            fs::create_directories(home.file(folder));
    }

    int driveType(const std::string& path) const
    {
        // rfind at 0 tests for a prefix, so home/usb/out/film.flv counts as removable.
        for (const auto& [folder, type] :
             {std::pair{"cdrom", KZMUTILS::DRIVE_CDROM}, std::pair{"usb", KZMUTILS::DRIVE_REMOVABLE},
              std::pair{"net", KZMUTILS::DRIVE_REMOTE}})
            if (path.rfind(home.file(folder), 0) == 0)
                return type;
        return KZMUTILS::DRIVE_FIXED;
    }

    tagOutputName makeRecord() const
    {
        return tagOutputName([this](const std::string& path) { return driveType(path); });
    }

    std::string at(const std::string& name) const { return home.file(name); }

    // Members start in declaration order, so the scratch settings exist before the user key is
    // opened.
    settingstest::ScratchSettings settings;
    shelltest::ScratchHome home{kUserDirs};
    KZMRegistry user{HKEY_CURRENT_USER, KZM_PROGRAM_KEY};
};

} // namespace

TEST_F(OutputNameTest, SpecialFoldersAreTheXdgFoldersAndTheProgramsDataFolder)
{
    const tagOutputName record = makeRecord();
    EXPECT_EQ(record.SpecialFolders.Documents, at("Papers/"));
    EXPECT_EQ(record.SpecialFolders.Videos, at("Films/"));
    EXPECT_EQ(record.SpecialFolders.Pictures, at("Photos/"));
    // The data folder is the maker's and program's folder under .local/share, and it exists after
    // the record is made.
    EXPECT_EQ(record.SpecialFolders.ApplicationData, at(".local/share/Brightmill/Reelform/"));
    EXPECT_TRUE(fs::is_directory(record.SpecialFolders.ApplicationData));
}

TEST_F(OutputNameTest, MissingSpecialFoldersFallBack)
{
    fs::remove_all(at("Films"));
    fs::remove_all(at("Photos"));
    fs::remove_all(at("Papers"));
    const tagOutputName record = makeRecord();
    // With the XDG folders gone, each falls back to the home folder.
    EXPECT_EQ(record.SpecialFolders.Documents, at(""));
    EXPECT_EQ(record.SpecialFolders.Videos, at(""));
    EXPECT_EQ(record.SpecialFolders.Pictures, at(""));
}

TEST_F(OutputNameTest, SourceNamesTheOutput)
{
    const std::string data = at(".local/share/Brightmill/Reelform/");
    const struct {
        const char* what;
        std::string source;
        std::string remembered;
        bool webPage;
        std::string expected;
    } cases[] = {
        {"beside a source on a fixed drive", at("fixed/movies/clip.avi"), "", false, at("fixed/movies/clip_NEW.flv")},
        {"in the page folder with the web page", at("fixed/movies/clip.avi"), "", true,
         at("fixed/movies/clip/clip_NEW.flv")},
        {"a name without extension", at("fixed/movies/clip"), "", false, at("fixed/movies/clip_NEW.flv")},
        {"only the last extension is replaced", at("fixed/movies/a.b.mpg"), "", false, at("fixed/movies/a.b_NEW.flv")},
        {"a source on an optical drive", at("cdrom/clip.avi"), "", false, data + "clip_NEW.flv"},
        {"a source on a removable drive", at("usb/clip.avi"), "", false, data + "clip_NEW.flv"},
        {"a source on a network drive", at("net/clip.avi"), "", true, data + "clip/clip_NEW.flv"},
        {"the remembered output folder", at("fixed/movies/clip.avi"), at("fixed/out/"), false,
         at("fixed/out/clip_NEW.flv")},
        {"the remembered folder also for an optical drive", at("cdrom/clip.avi"), at("usb/out"), false,
         at("usb/out/clip_NEW.flv")},
        {"a remembered folder that is gone", at("fixed/movies/clip.avi"), at("gone/"), false,
         at("fixed/movies/clip_NEW.flv")},
    };
    // The name is the source's stem plus _NEW.flv, and a web page adds a subfolder named after the
    // stem. Sources on optical, removable or network drives go to the data folder; a remembered
    // folder that exists wins even then, and a missing one is ignored. Example: a.b.mpg loses only
    // .mpg, giving a.b_NEW.flv.
    for (const auto& c : cases) {
        // A fresh record per case keeps a remembered folder from carrying over.
        tagOutputName record = makeRecord();
        record.SetRememberedOutputFolder(c.remembered);
        record.SetSourceFile(c.source);
        EXPECT_EQ(record.GetOutputFileName(c.webPage), c.expected) << c.what;
    }
}

TEST_F(OutputNameTest, TheAutomaticFolderCanIgnoreTheRememberedOne)
{
    tagOutputName record = makeRecord();
    record.SetRememberedOutputFolder(at("fixed/out"));
    // true takes the remembered folder, returned as stored, without a slash added.
    EXPECT_EQ(record.ChooseOutputFolder(at("cdrom/clip.avi"), true), at("fixed/out"));
    // false ignores it: an optical source goes to the data folder, a fixed-drive source to its own
    // folder with a trailing slash.
    EXPECT_EQ(record.ChooseOutputFolder(at("cdrom/clip.avi"), false), record.SpecialFolders.ApplicationData);
    EXPECT_EQ(record.ChooseOutputFolder(at("fixed/movies/clip.avi"), false), at("fixed/movies/"));
}

TEST_F(OutputNameTest, ChosenOutputIsTakenOnAnyDriveAndWrittenAtOnce)
{
    const struct {
        const char* what;
        std::string chosen;
        std::string expected;
        std::string expectedPage;
    } cases[] = {
        {"a removable drive", at("usb/out/film"), at("usb/out/film.flv"), at("usb/out/film/film.flv")},
        {"a fixed drive", at("fixed/out/film.flv"), at("fixed/out/film.flv"), at("fixed/out/film/film.flv")},
        {"an extension other than .flv", at("fixed/out/clip.FLV"), at("fixed/out/clip.FLV.flv"),
         at("fixed/out/clip.FLV/clip.FLV.flv")},
    };
    // A chosen name is used on any drive kind; .flv is appended unless the name ends in exactly
    // .flv, so clip.FLV becomes clip.FLV.flv, and the page form puts the file in a folder of the
    // same name.
    for (const auto& c : cases) {
        tagOutputName record = makeRecord();
        record.SetSourceFile(at("fixed/movies/clip.avi"));
        record.ChooseOutputFile(c.chosen, user);
        EXPECT_EQ(record.GetOutputFileName(false), c.expected) << c.what;
        EXPECT_EQ(record.GetOutputFileName(true), c.expectedPage) << c.what;
        const std::string folder = fs::path(c.expected).parent_path().string() + "/";
        // The chosen folder is in LastOutputPath right after the call, with a trailing slash:
        // usb/out/film gives usb/out/.
        EXPECT_EQ(user.ReadString("LastOutputPath", "none"), folder) << c.what;
    }
}

TEST_F(OutputNameTest, LaterSourcesGoToTheChosenFolderAcrossRestartsWhileItExists)
{
    {
        // The first record ends before the next is made, so the folder reaches it only through the
        // settings, as across a restart.
        tagOutputName first = makeRecord();
        first.ChooseOutputFile(at("usb/out/film.flv"), user);
    }
    tagOutputName next = makeRecord();
    next.LoadRememberedFolders(user);
    next.SetSourceFile(at("fixed/movies/clip.avi"));
    EXPECT_EQ(next.GetOutputFileName(false), at("usb/out/clip_NEW.flv"));

    fs::remove_all(at("usb/out")); // the stick was taken away
    // Once the folder is deleted, the remembered folder reads as empty and output falls back
    // beside the source.
    EXPECT_EQ(next.GetRememberedOutputFolder(), "");
    next.SetSourceFile(at("fixed/movies/clip.avi"));
    EXPECT_EQ(next.GetOutputFileName(false), at("fixed/movies/clip_NEW.flv"));
}

TEST_F(OutputNameTest, SourceAndImageFoldersAreWrittenOnlyOnFixedDrives)
{
    tagOutputName record = makeRecord();
    // Folders on optical or removable drives are kept in the record but not written to the
    // settings.
    record.RememberSourceFolder(at("cdrom/clip.avi"), user);
    record.RememberImageFolder(at("usb/out/logo.bmp"), user);
    EXPECT_EQ(record.GetSourceFolder(), at("cdrom/"));
    EXPECT_EQ(record.GetImageFolder(), at("usb/out/"));
    EXPECT_FALSE(user.ValueExists("LastSourcePath"));
    EXPECT_FALSE(user.ValueExists("LastImagePath"));

    record.RememberSourceFolder(at("fixed/movies/clip.avi"), user);
    record.RememberImageFolder(at("fixed/out/logo.bmp"), user);
    EXPECT_EQ(user.ReadString("LastSourcePath", ""), at("fixed/movies/"));
    EXPECT_EQ(user.ReadString("LastImagePath", ""), at("fixed/out/"));

    tagOutputName next = makeRecord();
    // A new record loads the fixed-drive folders back from the settings.
    next.LoadRememberedFolders(user);
    EXPECT_EQ(next.GetSourceFolder(), at("fixed/movies/"));
    EXPECT_EQ(next.GetImageFolder(), at("fixed/out/"));
}

TEST_F(OutputNameTest, DialogsStartInTheShownFolderThenTheRememberedThenTheStandardOne)
{
    tagOutputName record = makeRecord();
    // With nothing remembered and no file shown, each kind gets its standard folder; for documents
    // a shown file does not change that.
    EXPECT_EQ(record.GetDialogFolder(CSIDL_MYVIDEO, ""), at("Films/"));
    EXPECT_EQ(record.GetDialogFolder(CSIDL_MYPICTURES, ""), at("Photos/"));
    EXPECT_EQ(record.GetDialogFolder(CSIDL_PERSONAL, at("fixed/movies/clip.avi")), at("Papers/"));

    // The fields are set directly: videos use the remembered source folder, pictures the image
    // folder, here one that does not exist.
    record.RememberedSourceFolder = at("fixed/out/");
    record.RememberedImageFolder = at("gone/");
    EXPECT_EQ(record.GetDialogFolder(CSIDL_MYVIDEO, ""), at("fixed/out/"));
    // A shown file's folder wins when it exists; a shown file in a missing folder falls back to
    // the remembered folder, and a missing remembered folder to the standard one.
    EXPECT_EQ(record.GetDialogFolder(CSIDL_MYVIDEO, at("fixed/movies/clip.avi")), at("fixed/movies/"));
    EXPECT_EQ(record.GetDialogFolder(CSIDL_MYVIDEO, at("gone/clip.avi")), at("fixed/out/"));
    EXPECT_EQ(record.GetDialogFolder(CSIDL_MYPICTURES, at("gone/logo.bmp")), at("Photos/"));
}

TEST(FlvOutputPath, AppendsTheExtensionUnlessItIsExactlyFlv)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/v/film", "/v/film.flv"},         {"/v/film.flv", "/v/film.flv"},     {"/v/film.FLV", "/v/film.FLV.flv"},
        {"/v/film.avi", "/v/film.avi.flv"}, {"/v.flv/film", "/v.flv/film.flv"},
    };
    // Only an exact lower-case .flv at the end counts; a dot in a parent folder, as in
    // /v.flv/film, does not.
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(FlvOutputPath(chosen), expected) << chosen;
}
