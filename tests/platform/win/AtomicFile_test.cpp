/*
 * Checks ReplaceFile. After writing a target, it deletes leftover temporary files named after that
 * target whose pid belongs to an ended process, or which are old enough, and keeps everything
 * else. It also writes through symbolic links to the final file, keeping the links and that file's
 * permissions. FollowLinks resolves the chain, or gives no value for a loop.
 */
#include "platform/win/AtomicFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Forks a child that exits at once and reaps it, so the returned pid belongs to a process that has
// ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(AtomicFile, StaleTemporaryFilesOfTheTargetAreRemovedAndNoOthers)
{
    testsupport::TempDir dir;
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getpid());
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    // Only set.xml.tmp-<pid>-<digits> names count. A fresh file of the running process is kept and
    // one two minutes old is removed. Other targets, missing or malformed numbers, pid 0, an
    // overflowing pid and other suffixes are all kept.
    const struct {
        std::string name;
        bool removed;
        bool isOld = false;
    } entries[] = {
        {"set.xml.tmp-" + ended + "-0", true},
        {"set.xml.tmp-" + ended + "-41", true},
        {"set.xml.tmp-" + running + "-7", false}, // a save in progress
        {"set.xml.tmp-" + running + "-8", true, true},
        {"other.xml.tmp-" + ended + "-0", false},
        {"set.xml.tmp-" + ended, false},
        {"set.xml.tmp-" + ended + "-", false},
        {"set.xml.tmp-" + ended + "-1x", false},
        {"set.xml.tmp--" + ended + "-1", false},
        {"set.xml.tmp-0-1", false},
        {"set.xml.tmp-99999999999999999999-1", false},
        {"xset.xml.tmp-" + ended + "-0", false},
        {"set.xml.damaged-20260101T000000Z", false},
    };
    for (const auto& entry : entries) {
        dir.write(entry.name, "leftover");
        if (entry.isOld)
            fs::last_write_time(dir.file(entry.name), old);
    }
    // A directory and a symbolic link are kept even though their names match.
    fs::create_directory(dir.file("set.xml.tmp-" + ended + "-100")); // not a file of ours
    fs::create_symlink("set.xml", dir.file("set.xml.tmp-" + ended + "-101"));

    ASSERT_TRUE(files::ReplaceFile(dir.file("set.xml"), "<set/>"));

    std::vector<std::string> expected{"set.xml", "set.xml.tmp-" + ended + "-100", "set.xml.tmp-" + ended + "-101"};
    for (const auto& entry : entries)
        if (!entry.removed)
            expected.push_back(entry.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testsupport::namesIn(dir.path()), expected);
    EXPECT_EQ(testsupport::readFile(dir.file("set.xml")), "<set/>");
}

TEST(AtomicFile, LinksAreWrittenThrough)
{
    testsupport::TempDir dir;
    const std::string target = dir.write("real/set.xml", "old");
    fs::permissions(target, fs::perms(0640));
    fs::create_symlink("real/set.xml", dir.file("middle"));
    fs::create_symlink(dir.file("middle"), dir.file("set.xml")); // absolute, then relative
    ASSERT_TRUE(files::ReplaceFile(dir.file("set.xml"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.file("set.xml")));
    EXPECT_TRUE(fs::is_symlink(dir.file("middle")));
    // The file behind both links gets the new text and keeps mode 0640, and no temporary file is
    // left beside it.
    EXPECT_EQ(testsupport::readFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(testsupport::namesIn(dir.file("real")), std::vector<std::string>{"set.xml"});
    EXPECT_EQ(files::FollowLinks(dir.file("set.xml")), target);

    // A link loop leads nowhere: the link itself is replaced.
    fs::create_symlink("loop", dir.file("loop"));
    EXPECT_EQ(files::FollowLinks(dir.file("loop")), std::nullopt);
    ASSERT_TRUE(files::ReplaceFile(dir.file("loop"), "plain"));
    // symlink_status looks at the name itself rather than through it, so this shows the loop link
    // became a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("loop"))));
    EXPECT_EQ(testsupport::readFile(dir.file("loop")), "plain");
}
