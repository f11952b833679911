/*
 * Checks how the program finds its data folder. FindAppPath maps the folder of the running
 * executable to the build tree's data folder, to an installed share folder beside a bin folder, or
 * else to that folder itself. ReadAppPath lets a stored AppPath setting override that search.
 */
#include "app/shell/AppPath.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(AppPath, TheBuildTreesDataFolderForAProgramRunFromTheBuild)
{
    // /proc/self/exe links to the running test binary, so its folder lies inside the build tree.
    const std::string testDir = fs::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(FindAppPath(testDir), std::string(REELFORM_BUILD_DATA_DIR) + "/");
    EXPECT_EQ(FindAppPath(std::string(REELFORM_BUILD_DIR) + "/app"), std::string(REELFORM_BUILD_DATA_DIR) + "/");
}

TEST(AppPath, TheInstalledShareFolderBesideTheBinFolder)
{
    testsupport::TempDir prefix;
    fs::create_directories(prefix.file("bin"));
    fs::create_directories(prefix.file(REELFORM_DATA_INSTALL_DIR));
    EXPECT_EQ(FindAppPath(prefix.file("bin")), prefix.file(REELFORM_DATA_INSTALL_DIR) + "/");
    // A trailing slash on the bin folder gives the same result.
    EXPECT_EQ(FindAppPath(prefix.file("bin/")), prefix.file(REELFORM_DATA_INSTALL_DIR) + "/");
}

TEST(AppPath, TheExecutablesFolderOtherwise)
{
    testsupport::TempDir folder;
    EXPECT_EQ(FindAppPath(folder.path()), folder.path() + "/");
}

TEST(AppPath, TheSettingWinsAndAlwaysEndsWithASlash)
{
    settingstest::ScratchSettings settings;
    testsupport::TempDir folder;
    KZMRegistry machine(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY);
    EXPECT_EQ(ReadAppPath(machine, folder.path()), FindAppPath(folder.path()));
    machine.WriteString("AppPath", "/opt/reelform");
    // A setting without a trailing slash gets one, and one that has it is not doubled.
    EXPECT_EQ(ReadAppPath(machine, folder.path()), "/opt/reelform/");
    machine.WriteString("AppPath", "/opt/reelform/");
    EXPECT_EQ(ReadAppPath(machine, folder.path()), "/opt/reelform/");
}
