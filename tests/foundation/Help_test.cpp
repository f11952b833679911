/*
 * Tests the help launcher KZMHelp by putting an executable script named xchm first on PATH. The
 * script appends its argument count and first argument to args.txt and then sleeps, so a test can
 * read exactly what the viewer was given and check whether its process still runs. The fixture
 * also supplies the online check through SetOnlineCheck. TearDown deinitialises, resets to an
 * empty file-only setup, clears the check and restores PATH, so no state leaks between tests.
 * Tests call Initialize, then Show, then read ViewerProcessId or call Deinitialize.
 */
#include "foundation/Help.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

// Signal 0 only probes the process. An error other than ESRCH, such as a denied permission, still
// means the process exists.
bool processAlive(int pid) { return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH); }

// A stand-in CHM viewer on PATH that records its arguments and keeps running.
class HelpLauncher : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        // exec makes sleep take over the shell's process, so the process id the launcher records
        // is the one still running, and ending it ends the viewer.
        std::string script =
            "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + dir_.file("args.txt") + "'\nexec sleep 30\n";
        std::string viewer = dir_.write("xchm", script);
        chmod(viewer.c_str(), 0755);
        // The test folder comes first so its xchm is found; /usr/bin and /bin stay so sh and sleep
        // still resolve.
        setenv("PATH", (dir_.path() + ":/usr/bin:/bin").c_str(), 1);
        // The space and single quote in the name check that the path arrives as one argument,
        // shown as the "1|" count.
        helpFile_ = dir_.write("My Help 'x'.chm", "chm");
        KZMHelp::SetOnlineCheck([this] { return online_; });
    }
    void TearDown() override
    {
        KZMHelp::Deinitialize();
        KZMHelp::Initialize("", khtFileOnly);
        KZMHelp::SetOnlineCheck({});
        setenv("PATH", oldPath_.c_str(), 1);
    }
    // Arguments recorded by the stand-in, waiting for it to start.
    std::string recorded(size_t lines = 1)
    {
        // This polls up to 500 times at 10 ms, about 5 seconds, until enough lines are recorded;
        // on timeout it returns empty, which fails the comparison.
        for (int i = 0; i < 500; ++i) {
            std::string text = testsupport::readFile(dir_.file("args.txt"));
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    testsupport::TempDir dir_;
    std::string oldPath_;
    std::string helpFile_;
    bool online_ = true;
};

TEST_F(HelpLauncher, PassesHelpFileAsOneArgumentWithTopicByType)
{
    struct Case {
        KZMHelpType type;
        std::string topic;
        bool online;
        std::string suffix;
    };
    // The file-only type ignores the topic, and an empty topic passes the file alone. A topic is
    // appended after "::", and the online type swaps in NoConnection.htm when the check reports
    // offline.
    const Case cases[] = {
        {khtFileOnly, "intro.htm", true, ""},
        {khtTopics, "", true, ""},
        {khtTopics, "/intro.htm", true, "::/intro.htm"},
        {khtOnline, "/intro.htm", true, "::/intro.htm"},
        {khtOnline, "/intro.htm", false, "::/NoConnection.htm"},
    };
    for (const Case& c : cases) {
        // The record is removed so each case reads only its own launch.
        std::remove(dir_.file("args.txt").c_str());
        online_ = c.online;
        KZMHelp::Initialize(helpFile_, c.type);
        KZMHelp::Show(c.topic);
        EXPECT_EQ(recorded(), "1|" + helpFile_ + c.suffix + "\n") << c.type << " " << c.topic;
    }
}

TEST_F(HelpLauncher, SecondShowTerminatesFirstViewer)
{
    KZMHelp::Initialize(helpFile_, khtFileOnly);
    KZMHelp::Show("");
    int first = KZMHelp::ViewerProcessId();
    ASSERT_TRUE(processAlive(first));
    // A second Show must end the first viewer before starting another.
    KZMHelp::Show("");
    int second = KZMHelp::ViewerProcessId();
    EXPECT_NE(first, second);
    EXPECT_FALSE(processAlive(first));
    EXPECT_TRUE(processAlive(second));
    KZMHelp::Deinitialize();
    // Deinitialize ends the running viewer and resets the process id to 0.
    EXPECT_FALSE(processAlive(second));
    EXPECT_EQ(KZMHelp::ViewerProcessId(), 0);
}

TEST_F(HelpLauncher, ShowWithoutUsableFileStartsNothingButClosesViewer)
{
    KZMHelp::Initialize(helpFile_, khtFileOnly);
    KZMHelp::Show("");
    int first = KZMHelp::ViewerProcessId();
    ASSERT_TRUE(processAlive(first));

    // An empty path or a missing file starts no viewer, yet the viewer from before is still
    // closed.
    for (const std::string& path : {std::string(), dir_.file("missing.chm")}) {
        KZMHelp::Initialize(path, khtFileOnly);
        KZMHelp::Show("");
        EXPECT_EQ(KZMHelp::ViewerProcessId(), 0);
    }
    EXPECT_FALSE(processAlive(first));
    // GetPath returns the last path given, even though that file does not exist.
    EXPECT_EQ(KZMHelp::GetPath(), dir_.file("missing.chm"));
}

TEST_F(HelpLauncher, WithoutAHelpFileViewerTheBrowserGetsThePages)
{
    // Only the desktop's opener is there: it would download the help file.
    std::rename(dir_.file("xchm").c_str(), dir_.file("xdg-open").c_str());
    // With PATH holding only the test folder, just the desktop opener is found and no xchm.
    setenv("PATH", dir_.path().c_str(), 1);
    KZMHelp::Initialize(helpFile_, khtFileOnly);

    KZMHelp::Show("");
    EXPECT_EQ(recorded(), "1|" + helpFile_ + "\n") << "without pages the help file is all there is";

    // Once help/index.html exists beside the help file, the opener is given that page instead of
    // the help file.
    const std::string pages = dir_.write("help/index.html", "<html></html>");
    std::remove(dir_.file("args.txt").c_str());
    KZMHelp::Show("");
    EXPECT_EQ(recorded(), "1|" + pages + "\n");
}

TEST_F(HelpLauncher, NoViewerOnPathStartsNothing)
{
    // With no viewer found, no process id is recorded.
    setenv("PATH", "/nonexistent", 1);
    KZMHelp::Initialize(helpFile_, khtFileOnly);
    KZMHelp::Show("");
    EXPECT_EQ(KZMHelp::ViewerProcessId(), 0);
}

TEST_F(HelpLauncher, TerminatingAnEndedViewerIsHarmless)
{
    KZMHelp::Initialize(helpFile_, khtFileOnly);
    KZMHelp::Show("");
    int pid = KZMHelp::ViewerProcessId();
    ASSERT_GT(pid, 0);
    // The viewer is killed from outside; Deinitialize, called twice, must still leave the id at 0
    // without failing.
    kill(pid, SIGKILL);
    KZMHelp::Deinitialize();
    KZMHelp::Deinitialize();
    EXPECT_EQ(KZMHelp::ViewerProcessId(), 0);
}

} // namespace
