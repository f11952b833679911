/*
 * Tests how TspSkinData loads a skin from an ini file, from a compressed archive file or from a
 * stored compressed skin, and which notices it sends to its clients. The ini names the pictures,
 * colours and controls, and archive() packs it with a 2-pixel-high red a.bmp. A failing load has
 * to leave the skin empty, even after a good skin was loaded. A stored skin list switches skins by
 * index, and pictures whose header announces more pixels than their bytes hold are dropped.
 */
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Three pictures are named: one present, one whose path leads out of the skin folder and one
// missing. There are one colour and two controls, and only button has its own section.
const char* const kSkinText = "[SKIN]\nname=Test\n[PICTURES]\ncount=3\n0=a.bmp\n1=../outside.bmp\n2=missing.bmp\n"
                              "[SKINCOLORS]\ncBtnFace=255\n"
                              "[SKINCONTROLS]\ncount=2\n0=button:button\n1=panel:panel\n"
                              "[button]\npictureindex=0\nskinrect=0,0,2,2\n";

// Writes a filled bitmap to a temporary file and reads the bytes back, so a test gets the file
// form of a bitmap to put into a folder or an archive.
std::string bitmapBytes(int width, int height, TColor color)
{
    testsupport::TempDir dir;
    TBitmap bitmap(width, height);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect({0, 0, width, height});
    bitmap.SaveToFile(dir.file("b.bmp"));
    return testsupport::readFile(dir.file("b.bmp"));
}

// pictureWidth lets a test tell this archived a.bmp apart from another one by its width.
std::string archive(const std::string& iniText, int pictureWidth = 2)
{
    return skin::PackSkinArchive({{"skin.ini", iniText}, {"a.bmp", bitmapBytes(pictureWidth, 2, clRed)}});
}

struct Recorder : TspSkinClient {
    explicit Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    // Logs name:message:param:control count, so the log shows the order of the notices and how
    // many controls were loaded when each was sent.
    void SkinDataMessage(unsigned msg, TspSkinData* skinData, int param) override
    {
        log.push_back(name + ":" + std::to_string(msg) + ":" + std::to_string(param) + ":" +
                      std::to_string(skinData->ControlCount()));
    }
    void SkinDataFreed(TspSkinData*) override { log.push_back(name + ":freed"); }
    std::vector<std::string>& log;
    std::string name;
};

} // namespace

TEST(SkinData, LoadsAnIniFileWithItsPicturesColoursAndControls)
{
    testsupport::TempDir dir;
    dir.write("skin.ini", kSkinText);
    dir.write("a.bmp", bitmapBytes(2, 2, clRed));
    TspSkinData skinData;
    EXPECT_TRUE(skinData.Empty());
    ASSERT_TRUE(skinData.LoadFromIniFile(dir.file("skin.ini")));
    EXPECT_FALSE(skinData.Empty());
    EXPECT_EQ(skinData.SkinName(), "Test");
    EXPECT_EQ(skinData.PictureCount(), 3);
    ASSERT_NE(skinData.Picture(0), nullptr);
    EXPECT_EQ(skinData.Picture(0)->Width(), 2);
    EXPECT_EQ(skinData.Picture(0)->Canvas()->Pixel(1, 1), clRed);
    // Pictures 1 and 2 stay null, as does -1, which is out of range.
    EXPECT_EQ(skinData.Picture(1), nullptr);
    EXPECT_EQ(skinData.Picture(2), nullptr);
    EXPECT_EQ(skinData.Picture(-1), nullptr);
    EXPECT_EQ(skinData.SkinColors().Get("cBtnFace"), 255);
    // Colour names are matched without regard to case, and a name the skin does not set falls back
    // to the system colour.
    EXPECT_EQ(skinData.SkinColors().Get("cbtnface"), 255);
    EXPECT_EQ(skinData.SkinColors().Get("cWindow"), ColorToRGB(clWindow));
    // Controls are indexed in the order the [SKINCONTROLS] list gives them.
    EXPECT_EQ(skinData.GetControlIndex("panel"), 1);
    ASSERT_NE(skinData.FindControl<TspDataSkinStdControl>("button"), nullptr);
    EXPECT_EQ(skinData.FindControl<TspDataSkinStdControl>("button")->SkinRect, TRect(0, 0, 2, 2));
}

TEST(SkinData, BadSourcesLeaveAnEmptySkin)
{
    testsupport::TempDir dir;
    const std::string good = archive(kSkinText);
    dir.write("truncated.skn", good.substr(0, good.size() / 2));
    dir.write("empty.skn", "");
    dir.write("noini.skn", skin::PackSkinArchive({{"other.ini", kSkinText}}));
    dir.write("garbage.skn", std::string(5000, '\xAB'));
    for (const char* name : {"missing.skn", "truncated.skn", "empty.skn", "noini.skn", "garbage.skn"}) {
        TspSkinData skinData;
        // Each pass first loads a good skin, so the check is that a failing load clears it instead
        // of keeping it.
        ASSERT_TRUE(skinData.LoadCompressedStoredSkin([&] {
            TspCompressedStoredSkin stored;
            stored.SetData(good);
            return stored;
        }()));
        EXPECT_FALSE(skinData.LoadFromCompressFile(dir.file(name))) << name;
        EXPECT_TRUE(skinData.Empty()) << name;
        EXPECT_EQ(skinData.ControlCount(), 0) << name;
        EXPECT_EQ(skinData.PictureCount(), 0) << name;
    }
    TspSkinData skinData;
    EXPECT_FALSE(skinData.LoadFromIniFile(dir.file("nosuch.ini")));
    dir.write("empty.ini", "");
    // A missing ini file fails, but an empty one loads and simply gives no controls.
    EXPECT_TRUE(skinData.LoadFromIniFile(dir.file("empty.ini")));
    EXPECT_EQ(skinData.ControlCount(), 0);
}

TEST(SkinData, LoadsACompressedSkinFile)
{
    testsupport::TempDir dir;
    // The archived picture is 3 pixels wide, so its width proves it came from the archive.
    dir.write("skin.skn", archive(kSkinText, 3));
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadFromCompressFile(dir.file("skin.skn")));
    EXPECT_EQ(skinData.ControlCount(), 2);
    ASSERT_NE(skinData.Picture(0), nullptr);
    EXPECT_EQ(skinData.Picture(0)->Width(), 3);
}

TEST(SkinData, LoadsAnnounceThemselvesToTheOwnerFirst)
{
    std::vector<std::string> log;
    Recorder owner(log, "owner"), control(log, "control");
    TspSkinData skinData;
    skinData.AddClient(&control);
    skinData.AddClient(&owner);
    skinData.SetOwnerClient(&owner);
    TspCompressedStoredSkin stored;
    stored.SetData(archive(kSkinText));
    skinData.LoadCompressedStoredSkin(stored);
    // Each load sends three notices, 1225, 1226 and 1227, all with param 1000, and the owner gets
    // each one before the other client. The control count is 0 at the first notice and 2 at the
    // last two.
    EXPECT_EQ(log, (std::vector<std::string>{"owner:1225:1000:0", "control:1225:1000:0", "owner:1226:1000:2",
                                             "control:1226:1000:2", "owner:1227:1000:2", "control:1227:1000:2"}));
    log.clear();
    skinData.RemoveClient(&control);
    skinData.ClearAll();
    skinData.LoadCompressedStoredSkin(stored);
    // With the control client removed, only the owner's three notices remain.
    EXPECT_EQ(log.size(), 3u);
}

TEST(SkinData, StoredSkinIndexChangesOnlyToAnotherIndexInsideTheList)
{
    TspCompressedSkinList list;
    for (int i = 0; i < 3; ++i)
        list.Add("skin" + std::to_string(i),
                 archive("[SKIN]\nname=skin" + std::to_string(i) + "\n[PICTURES]\ncount=1\n0=a.bmp\n"));
    // The client outlives the skin object, which tells it when it goes.
    std::vector<std::string> log;
    Recorder client(log, "c");
    TspSkinData skinData;
    skinData.AddClient(&client);
    skinData.SetSkinList(&list);
    EXPECT_EQ(skinData.SkinName(), "skin0");
    struct Step {
        int index;
        int expectedIndex;
        const char* expectedName;
        std::size_t messages;
    };
    // Setting the list loads skin0 with three notices. Choosing the current index again, or 3 or
    // -1 outside 0..2, changes nothing, and each real change adds three notices.
    const Step steps[] = {{0, 0, "skin0", 3},  {2, 2, "skin2", 6}, {3, 2, "skin2", 6},
                          {-1, 2, "skin2", 6}, {2, 2, "skin2", 6}, {1, 1, "skin1", 9}};
    for (const Step& s : steps) {
        skinData.SetCompressedSkinIndex(s.index);
        EXPECT_EQ(skinData.SkinIndex(), s.expectedIndex) << s.index;
        EXPECT_EQ(skinData.SkinName(), s.expectedName) << s.index;
        EXPECT_EQ(log.size(), s.messages) << s.index;
    }
}

TEST(SkinData, APictureAnnouncingMorePixelsThanItsBytesHoldIsLeftOut)
{
    // 27 bytes announcing 4000 x 3000 pixels: decoded, they took 48 MB.
    const std::string tiny = testsupport::CoreBitmap(4000, 3000, std::string(1, '\0'), 54);
    testsupport::TempDir dir;
    dir.write("skin.ini", kSkinText);
    dir.write("a.bmp", tiny);
    // The ini load itself succeeds; only the oversized picture is left out.
    TspSkinData fromIni;
    ASSERT_TRUE(fromIni.LoadFromIniFile(dir.file("skin.ini")));
    EXPECT_EQ(fromIni.Picture(0), nullptr);

    TspSkinData fromArchive;
    ASSERT_TRUE(fromArchive.LoadFromCompressFile(
        dir.write("skin.skn", skin::PackSkinArchive({{"skin.ini", kSkinText}, {"a.bmp", tiny}}))));
    EXPECT_EQ(fromArchive.Picture(0), nullptr);
    EXPECT_EQ(fromArchive.PictureCount(), 3);
}
