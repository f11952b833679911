/*
 * Checks how FindPlayerTemplates pairs each SWF file under html/ with a skin.ini under
 * player/<same name>/, and which files it leaves out. The fixture lays out a temporary folder
 * through its helpers. names() returns the found names sorted, so the comparisons do not depend on
 * the order the search yields them.
 */
#include "app/webpage/PlayerTemplates.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using webpage::FindPlayerTemplates;
using webpage::PlayerTemplate;

// A "skins" folder with template SWF files and skins as each test lays them out.
class SkinsFolder : public testing::Test {
protected:
    void swf(const std::string& fileName) { dir_.write("html/" + fileName, "FWS"); }
    // A skin is the folder player/<name> holding a file named exactly skin.ini; the wrongname case
    // shows that a file with another name does not count.
    void skin(const std::string& name) { dir_.write("player/" + name + "/skin.ini", "[SKIN]\n"); }
    void folder(const std::string& path) { std::filesystem::create_directories(dir_.file(path)); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const PlayerTemplate& t : FindPlayerTemplates(dir_.path()))
            found.push_back(t.Name);
        // Sorted because the search order is not part of what these tests check.
        std::sort(found.begin(), found.end());
        return found;
    }

    testsupport::TempDir dir_;
};

TEST_F(SkinsFolder, TemplateIsAnSwfWithItsSkin)
{
    swf("classic.swf");
    skin("classic");
    // A trailing slash on the root must give the same paths as the bare root, because the expected
    // SkinFile and TemplateFile are built without it.
    const auto templates = FindPlayerTemplates(dir_.path() + "/");
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].Name, "classic");
    EXPECT_EQ(templates[0].SkinFile, dir_.file("player/classic/skin.ini"));
    EXPECT_EQ(templates[0].TemplateFile, dir_.file("html/classic.swf"));
}

// Only listed has both parts: noskin has no folder, emptyfolder has a folder without skin.ini,
// wrongname has the wrong file, orphan has no SWF, notes.txt is not an SWF, and folder.swf is a
// directory, not a file.
TEST_F(SkinsFolder, SwfFilesWithoutTheirSkinAreSkipped)
{
    swf("listed.swf");
    skin("listed");
    swf("noskin.swf");
    swf("emptyfolder.swf");
    folder("player/emptyfolder");
    swf("wrongname.swf");
    dir_.write("player/wrongname/Skin.txt", "");
    skin("orphan"); // a skin without its SWF
    dir_.write("html/notes.txt", "");
    folder("html/folder.swf");
    skin("folder");
    EXPECT_EQ(names(), std::vector<std::string>({"listed"}));
}

TEST_F(SkinsFolder, ExtensionMatchesWithoutRegardToCase)
{
    // An upper-case .SWF still counts, and the name keeps the case of the file name without its
    // extension.
    swf("Loud.SWF");
    skin("Loud");
    const auto templates = FindPlayerTemplates(dir_.path());
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].Name, "Loud");
    EXPECT_EQ(templates[0].TemplateFile, dir_.file("html/Loud.SWF"));
}

TEST_F(SkinsFolder, MissingFolderGivesNoTemplates)
{
    // A root with no html or player folder, a path that does not exist and an empty path all give
    // an empty list rather than an error.
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(FindPlayerTemplates(dir_.file("nothing")).empty());
    EXPECT_TRUE(FindPlayerTemplates("").empty());
}

} // namespace
