/*
 * Checks the version block built into the test program and read back by GetVersionInfo and
 * FileVersion, the part-by-part version comparison, the named shell-folder lookup and the stop
 * watch. The expected values come from the generated version header, and the program's own path is
 * read from /proc/self/exe.
 */
#include "foundation/CN_Useful.h"
#include "foundation/StopWatch.h"
#include "foundation/VersionInfo.h"

#include "reelform_version.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace KZMUTILS;

TEST(VersionInfo, TheProgramCarriesItsVersionBlock)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::pair<const char*, std::string> cases[] = {
        {"FileVersion", REELFORM_FILE_VERSION},
        {"ProductName", "Reelform"},
        {"CompanyName", "Brightmill"},
        {"ProductVersion", REELFORM_PRODUCT_VERSION},
        {"LegalCopyright", REELFORM_LEGAL_COPYRIGHT},
        {"FileDescription", REELFORM_FILE_DESCRIPTION},
        {"InternalName", REELFORM_INTERNAL_NAME},
        {"OriginalFileName", REELFORM_ORIGINAL_FILENAME},
        {"Language", "English"},
        {"fileversion", "0.0.0.0"},
        {"Comments", "0.0.0.0"},
        {"", "0.0.0.0"},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(GetVersionInfo(self, key), value) << key;
    EXPECT_EQ(FileVersion(self), REELFORM_FILE_VERSION);
}

TEST(VersionInfo, OtherFilesHaveNoVersionBlock)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("other", "x");
    // A plain file, a directory, a missing file and an empty path all give the default version.
    for (const std::string& path : {file, dir.path(), dir.file("missing"), std::string()})
        EXPECT_EQ(GetVersionInfo(path, "FileVersion"), "0.0.0.0") << path;
}

TEST(VersionInfo, FileVersionCutToParts)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string major = std::to_string(REELFORM_VERSION_MAJOR);
    const std::string minor = std::to_string(REELFORM_VERSION_MINOR);
    const std::string patch = std::to_string(REELFORM_VERSION_PATCH);
    // The second argument keeps that many dot-separated parts; a file without a block gives "0.0"
    // for two parts.
    EXPECT_EQ(FileVersion(self, 1), major);
    EXPECT_EQ(FileVersion(self, 2), major + "." + minor);
    EXPECT_EQ(FileVersion(self, 3), major + "." + minor + "." + patch);
    EXPECT_EQ(FileVersion(self, 4), REELFORM_FILE_VERSION);
    EXPECT_EQ(FileVersion("/nonexistent", 2), "0.0");
}

TEST(VersionInfo, CompareVersions)
{
    struct Case {
        const char* first;
        const char* second;
        int result;
    };
    // The result is the sign times the position of the first differing part: "1.2.3" and "1.2.10"
    // differ at part 3, giving -3. Missing or non-numeric parts count as 0, a comma acts as a dot,
    // surrounding whitespace is ignored, and 99999999999 still compares as greater than 1.
    const Case cases[] = {
        {"1.2.3", "1.2.10", -3},   {"2.0", "1.9.9", 1},     {"1.0", "1", 0},         {"1,5", "1.5", 0},
        {"1.2.3.4", "1.2.3.4", 0}, {" 1.2 \r\n", "1.2", 0}, {"1.x", "1.0", 0},       {"", "0.0", 0},
        {"", "0.1", -2},           {"1.2,3", "1.2.4", -3},  {"99999999999", "1", 1}, {"1..2", "1.0.3", -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.first, c.second), c.result) << c.first << " vs " << c.second;
}

TEST(VersionInfo, ShellFolders)
{
    // Unknown or empty names give an empty string, and a known folder ends with a slash.
    EXPECT_EQ(CN_Useful::AxGetShellFolder("No Such Folder"), "");
    EXPECT_EQ(CN_Useful::AxGetShellFolder(""), "");
    const std::string appData = CN_Useful::AxGetShellFolder("AppData");
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(appData.back(), '/');
}

TEST(VersionInfo, StopWatchMeasuresAtLeastTheWait)
{
    KZMStopWatch watch;
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Stop returns the seconds since Start; 0.015 rather than 0.020 leaves room for timer
    // coarseness.
    const double first = watch.Stop();
    EXPECT_GE(first, 0.015);
    EXPECT_GE(watch.Stop(), first); // it keeps running
}
