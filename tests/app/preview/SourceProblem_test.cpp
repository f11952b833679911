#include "app/preview/SourceProblem.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

// Permissions bind only an ordinary user, so the reasons are judged as one (tests may run
// as root).
TEST(SourceProblem, TellsWhatTheFileSystemKnowsAsAnOrdinaryUser)
{
    testsupport::TempDir dir;
    const std::string unreadable = dir.write("unreadable.mp4", std::string(4096, 'v'));
    ::chmod(unreadable.c_str(), 0200);
    const std::string locked = dir.file("locked");
    dir.write("locked/clip.mp4", std::string(4096, 'v'));
    ::chmod(locked.c_str(), 0);
    const std::string noVideo = dir.write("bare/VIDEO_TS/VIDEO_TS.IFO", std::string(4096, 'i'));
    dir.write("bare/VIDEO_TS/VIDEO_TS.VOB", std::string(4096, 'm')); // menus only
    const std::string withVideo = dir.write("disc/VIDEO_TS/video_ts.ifo", std::string(4096, 'i'));
    dir.write("disc/VIDEO_TS/vts_01_1.vob", std::string(4096, 'v'));
    dir.write("clips/clip.mp4", std::string(4096, 'v'));
    std::filesystem::create_directories(dir.file("nothing"));
    std::filesystem::create_directories(dir.file("blank/VIDEO_TS"));
    std::filesystem::create_directories(dir.file("lower/video_ts"));
    const struct {
        std::string path;
        TSourceProblem problem;
    } cases[] = {
        {dir.file("gone.mp4"), spMissing},
        {dir.file("empty.mp4/clip.mp4"), spMissing},
        {unreadable, spUnreadable},
        {locked + "/clip.mp4", spUnreadable},
        {dir.write("empty.mp4", ""), spEmpty},
        {noVideo, spNoDvdVideo},
        {dir.file("bare"), spNoDvdVideo},
        {dir.file("bare/VIDEO_TS"), spNoDvdVideo},
        // An empty VIDEO_TS folder, named itself (in any case, with or without a closing
        // slash) or through the folder that holds it.
        {dir.file("blank/VIDEO_TS"), spNoDvdVideo},
        {dir.file("blank/VIDEO_TS/"), spNoDvdVideo},
        {dir.file("lower/video_ts"), spNoDvdVideo},
        {dir.file("blank"), spNoDvdVideo},
        // Folders with nothing of a DVD in them.
        {dir.file("clips"), spPlainFolder},
        {dir.file("nothing"), spPlainFolder},
        {withVideo, spNotVideo},
        {dir.file("disc"), spNotVideo},
        {dir.write("notes.txt", std::string(4096, 't')), spNotVideo},
    };
    const std::string failure = settingstest::runAsOrdinaryUser(dir.path(), [&] {
        std::string wrong;
        for (const auto& c : cases)
            if (SourceProblem(c.path) != c.problem)
                wrong += c.path + " is " + std::to_string(SourceProblem(c.path)) + ", not " +
                         std::to_string(c.problem) + "\n";
        return wrong;
    });
    EXPECT_EQ(failure, "");
}
