/*
 * Tests CTemporaryFolder, which the expectations show making a fresh folder under the directory
 * TMPDIR names, or under the folder given to Prepare when TMPDIR names no existing directory. It
 * must delete everything it made when it is destroyed or prepares again, and leave other folders
 * alone. The fixture points TMPDIR at a scratch directory, so each test can count exactly what was
 * created there.
 */
#include "app/shell/TemporaryFolder.h"

#include "tests/support/UserFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TemporaryFolderTest : public ::testing::Test {
protected:
    // TMPDIR is set in the constructor body, after all three members are built, so every Prepare
    // in a test sees the scratch directory.
    TemporaryFolderTest() { home.set("TMPDIR", temp.path()); }

    testsupport::TempDir temp;
    testsupport::TempDir fallback;
    shelltest::ScratchHome home;
};

} // namespace

TEST_F(TemporaryFolderTest, MakesAFolderOfItsOwnAndRemovesItWithItsContents)
{
    std::string made;
    {
        CTemporaryFolder folder;
        made = folder.Prepare(fallback.path());
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made, folder.Path());
        // Because the path ends in a slash, the first parent_path only drops the empty last name:
        // "/t/OZUTemp42/" gives "/t/OZUTemp42", and the second call gives "/t".
        EXPECT_EQ(fs::path(made).parent_path().parent_path(), fs::path(temp.path()));
        EXPECT_EQ(fs::path(made).parent_path().filename().string().rfind("OZUTemp", 0), 0u);
        EXPECT_EQ(made.back(), '/');
        ASSERT_TRUE(fs::is_directory(made));
        fs::create_directories(made + "part"); // what the converter might leave
        std::ofstream(made + "part/chunk.tmp") << "data";
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST_F(TemporaryFolderTest, LeavesFoldersItDidNotMake)
{
    // Folders of another running instance, and the folder the converter reports back.
    fs::create_directories(temp.file("OZUTemp1234/keep"));
    fs::create_directories(temp.file("elsewhere/keep"));
    std::string first;
    {
        CTemporaryFolder folder;
        first = folder.Prepare(fallback.path());
        const std::string second = folder.Prepare(fallback.path());
        EXPECT_NE(first, second);
        EXPECT_FALSE(fs::exists(first)); // the earlier folder of its own is gone
        EXPECT_TRUE(fs::is_directory(second));
    }
    EXPECT_TRUE(fs::is_directory(temp.file("OZUTemp1234/keep")));
    EXPECT_TRUE(fs::is_directory(temp.file("elsewhere/keep")));
    // Only the two folders made before the test remain, so both folders this object made were
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2);
}

TEST_F(TemporaryFolderTest, UsesTheFallbackWithoutASystemTemporaryFolder)
{
    home.set("TMPDIR", temp.file("missing"));
    CTemporaryFolder folder;
    const std::string made = folder.Prepare(fallback.path());
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(fs::path(made).parent_path().parent_path(), fs::path(fallback.path()));
}
