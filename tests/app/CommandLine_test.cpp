/*
 * Checks how command-line arguments yield a thread count and a source path, using table cases and
 * files in a temporary folder. The thread count comes from "-th:" switches. The source is the
 * first openable file or a DVD folder's title set. Named sources resolve against the caller's
 * working folder.
 */
#include "app/CommandLine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(CommandLine, ThreadSwitch)
{
    // The last switch decides even when its number is bad (3 then x gives -1); case is ignored;
    // text before the dash ("/opt/-th:7") voids it.
    const struct {
        std::vector<std::string> arguments;
        int value;
    } cases[] = {
        {{}, -1},       {{"-th:1", "clip.avi"}, 1}, {{"x-th:1"}, -1}, // the fifth character is the colon
        {{"-TH:2"}, 2}, {{"-th:1", "-th:3"}, 3},    {{"-th:3", "-th:x"}, -1}, {{"-th:"}, -1},
        {{"-th:0"}, 0}, {{"/opt/-th:7"}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseThreadSwitch(c.arguments), c.value) << testing::PrintToString(c.arguments);
}

TEST(CommandLine, SourceIsTheFirstOpenableFileOrTheFirstFolder)
{
    testsupport::TempDir dir;
    const std::string refused = dir.write("notes.txt", "text");
    const std::string clip = dir.write("clip.avi", "video");
    const std::string later = dir.write("later.avi", "video");
    const auto canOpen = [](const std::string& path) { return path.ends_with(".avi"); };

    // missing.avi passes canOpen but is skipped, so a source must also exist.
    EXPECT_EQ(GetCommandLineSource({"-th:1", dir.file("missing.avi"), refused, clip, later}, canOpen), clip);
    EXPECT_EQ(GetCommandLineSource({"-th:1", refused}, canOpen), "");

    // A DVD folder: its VIDEO_TS.IFO, else the one in its VIDEO_TS folder.
    const std::string dvd = dir.file("dvd");
    std::filesystem::create_directories(dvd + "/VIDEO_TS");
    dir.write("dvd/VIDEO_TS/VIDEO_TS.IFO", "ifo");
    EXPECT_EQ(GetCommandLineSource({dvd, clip}, canOpen), dvd + "/VIDEO_TS/VIDEO_TS.IFO");
    dir.write("dvd/VIDEO_TS.IFO", "ifo");
    // Once both exist, the folder's own VIDEO_TS.IFO wins, and a trailing slash still names the
    // folder.
    EXPECT_EQ(GetCommandLineSource({dvd + "/"}, canOpen), dvd + "/VIDEO_TS.IFO");

    // A folder without a title set ends the search: the file after it is not tried.
    const std::string empty = dir.file("empty");
    std::filesystem::create_directories(empty);
    EXPECT_EQ(GetCommandLineSource({empty, clip}, canOpen), "");
}

TEST(CommandLine, RelativePathsAreTheCallersFiles)
{
    testsupport::TempDir dir;
    const std::string clip = dir.write("clip.avi", "video");
    std::filesystem::create_directories(dir.file("sub"));
    const auto canOpen = [](const std::string& path) { return path.ends_with(".avi"); };
    const std::filesystem::path caller = std::filesystem::current_path();
    // Paths are resolved from "sub", and the folder is restored at 132 before any check runs.
    std::filesystem::current_path(dir.file("sub"));
    const std::string source = GetCommandLineSource({"../clip.avi"}, canOpen);
    // A named source is the first argument not starting with a dash, taken even if missing or
    // unopenable, with "." and ".." folded away.
    const struct {
        std::vector<std::string> arguments;
        std::string named;
    } cases[] = {
        {{}, ""},
        {{"-th:1", "-x", "notes.txt", "clip.avi"}, dir.file("sub/notes.txt")},
        {{"./x/../film.mp4"}, dir.file("sub/film.mp4")},
        {{"/abs/film.mp4"}, "/abs/film.mp4"},
    };
    std::vector<std::string> named;
    for (const auto& c : cases)
        named.push_back(GetNamedCommandLineSource(c.arguments));
    std::filesystem::current_path(caller);

    EXPECT_EQ(source, clip);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(named[i], cases[i].named) << testing::PrintToString(cases[i].arguments);
}
