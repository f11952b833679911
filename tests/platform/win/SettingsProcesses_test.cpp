/*
 * Runs two writer processes at once against one scratch settings store and checks that none of
 * their writes is lost. Values written by separate processes must not overwrite each other.
 */
#include "platform/win/Registry.h"

#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <spawn.h>

extern char** environ;

namespace {

// Starts the SETTINGS_WRITER program with a prefix and a count, and returns -1 if posix_spawn
// fails; the argument strings need only live until the call returns.
pid_t spawnWriter(const std::string& prefix, int count)
{
    const std::string countText = std::to_string(count);
    std::vector<char*> arguments{const_cast<char*>(SETTINGS_WRITER), const_cast<char*>(prefix.c_str()),
                                 const_cast<char*>(countText.c_str()), nullptr};
    pid_t child = -1;
    if (::posix_spawn(&child, SETTINGS_WRITER, nullptr, nullptr, arguments.data(), environ) != 0)
        return -1;
    return child;
}

bool exitedCleanly(pid_t child)
{
    int status = 0;
    // The child > 0 check turns a failed spawn into a failure without calling waitpid(-1), which
    // would wait for any child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(SettingsProcesses, TwoWritersAtOnceLoseNothing)
{
    settingstest::ScratchSettings scratch; // inherited by the writers through the environment
    constexpr int kCount = 60;
    const pid_t first = spawnWriter("First", kCount);
    const pid_t second = spawnWriter("Second", kCount);
    ASSERT_TRUE(exitedCleanly(first));
    ASSERT_TRUE(exitedCleanly(second));

    TRegistry reg(KEY_READ);
    ASSERT_TRUE(reg.OpenKey("Software\\Brightmill\\Reelform", false));
    EXPECT_EQ(reg.GetValueNames().size(), 2u * kCount);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(reg.ReadInteger("First" + std::to_string(i)), i);
        EXPECT_EQ(reg.ReadInteger("Second" + std::to_string(i)), i);
    }
}
