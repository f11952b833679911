/*
 * Tests TKZMShellChangeNotify, which watches files by path with a reference count for each file.
 * Files are grouped under one element per folder, and the component's worker holds one handle for
 * each watched folder. A change arrives as OnDirChange for the folder and OnFileChange for the
 * file, delivered through the Qt event loop, so each test pumps events until the expected report
 * appears or patience runs out. The tests cover reference counting, names differing only in case,
 * dropping folders, folders removed from disk, handlers that release what is being reported, and
 * refused paths.
 */
#include "controls/lists/ShellChangeNotify.h"

#include "platform/win/PathNames.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

bool PumpUntil(const std::function<bool()>& condition)
{
    // PatienceMs scales the 5-second allowance. Past the deadline the function returns false, so
    // the caller's ASSERT fails rather than hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::PatienceMs(5000));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Reports reach the handlers only as Qt events are processed, and the short sleep keeps
        // the loop from spinning.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Appending changes both the size and the write time of the file.
void Append(const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }

// The component with what its events reported.
struct Watching {
    Watching()
    {
        notify.OnDirChange = [this](TObject*, const std::string& dir) { dirs.push_back(dir); };
        notify.OnFileChange = [this](TObject*, const std::string& dir, const std::string& file, long refs) {
            files.push_back(file);
            // Each reported file must lie in the folder reported with it.
            EXPECT_EQ(dir, FolderOf(file));
            // Keeps the reference count carried by the latest report.
            lastRefs = refs;
        };
    }
    bool Reported(const std::string& file) const { return std::find(files.begin(), files.end(), file) != files.end(); }

    TKZMShellChangeNotify notify{nullptr};
    std::vector<std::string> dirs;
    std::vector<std::string> files;
    long lastRefs = 0;
};

} // namespace

TEST(KZMShellChangeNotify, AWriteReportsTheFolderOnceAndOnlyThatFile)
{
    TempDir dir;
    const std::string a = dir.write("a.txt", "a");
    const std::string b = dir.write("b.txt", "b");
    Watching w;
    ASSERT_TRUE(w.notify.AddFile(a));
    ASSERT_TRUE(w.notify.AddFile(b));
    // Two files in one folder share one folder element and one worker handle.
    EXPECT_EQ(w.notify.GetDirElementsCount(), 1);
    EXPECT_EQ(w.notify.Worker()->GetHandleCount(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a write time that differs
    Append(a);
    ASSERT_TRUE(PumpUntil([&] { return w.Reported(a); }));
    // The folder is reported once, with a trailing slash, and only the written file is reported.
    EXPECT_EQ(w.dirs, std::vector<std::string>{dir.path() + "/"});
    EXPECT_EQ(w.files, std::vector<std::string>{a});
    // a was added once, so its count is 1.
    EXPECT_EQ(w.lastRefs, 1);
}

TEST(KZMShellChangeNotify, ReferencesKeepFilesAndFoldersWatched)
{
    TempDir dir;
    const std::string a = dir.write("a.txt", "a");
    Watching w;
    ASSERT_TRUE(w.notify.AddFile(a));
    // Adding twice makes the count 2, so the file stays watched until it is released twice.
    ASSERT_TRUE(w.notify.AddFile(a));
    ASSERT_TRUE(w.notify.ReleaseFile(a));
    EXPECT_EQ(w.notify.GetDirElementsCount(), 1);
    EXPECT_EQ(w.notify.GetDirElement(0)->GetFileElement(0)->RefCount(), 1);
    ASSERT_TRUE(w.notify.ReleaseFile(a));
    // The last release drops the folder and its handle, and releasing again fails.
    EXPECT_EQ(w.notify.GetDirElementsCount(), 0);
    EXPECT_EQ(w.notify.Worker()->GetHandleCount(), 0);
    EXPECT_FALSE(w.notify.ReleaseFile(a));
}

TEST(KZMShellChangeNotify, NamesKeepTheirCase)
{
    TempDir dir;
    const std::string lower = dir.write("name.txt", "a");
    const std::string upper = dir.write("NAME.txt", "b");
    Watching w;
    ASSERT_TRUE(w.notify.AddFile(lower));
    ASSERT_TRUE(w.notify.AddFile(upper));
    // The two names are kept as separate entries, and a change to one does not report the other.
    EXPECT_EQ(w.notify.GetDirElement(0)->GetFileElementsCount(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Append(upper);
    ASSERT_TRUE(PumpUntil([&] { return w.Reported(upper); }));
    EXPECT_FALSE(w.Reported(lower));
}

TEST(KZMShellChangeNotify, DroppingAMiddleFolderKeepsTheOthersOnTheirOwnFolders)
{
    TempDir root;
    std::vector<std::string> files;
    for (const char* name : {"one", "two", "three"}) {
        fs::create_directory(root.file(name));
        files.push_back(root.write(std::string(name) + "/f.txt", "x"));
    }
    Watching w;
    for (const std::string& file : files)
        ASSERT_TRUE(w.notify.AddFile(file));
    // Releasing the only file of the middle folder drops that folder while the first and third
    // stay watched.
    ASSERT_TRUE(w.notify.ReleaseFile(files[1]));
    EXPECT_EQ(w.notify.GetDirElementsCount(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Append(files[2]);
    ASSERT_TRUE(PumpUntil([&] { return w.Reported(files[2]); }));
    // Only the third folder is reported, not its neighbours.
    EXPECT_EQ(w.dirs, std::vector<std::string>{root.file("three") + "/"});
    Append(files[0]);
    ASSERT_TRUE(PumpUntil([&] { return w.Reported(files[0]); }));
}

TEST(KZMShellChangeNotify, AFolderThatGoesStopsOnlyItsOwnWatch)
{
    TempDir root;
    fs::create_directory(root.file("gone"));
    fs::create_directory(root.file("kept"));
    const std::string gone = root.write("gone/f.txt", "x");
    const std::string kept = root.write("kept/f.txt", "x");
    Watching w;
    ASSERT_TRUE(w.notify.AddFile(gone));
    ASSERT_TRUE(w.notify.AddFile(kept));
    fs::remove_all(root.file("gone"));
    // The removed folder's handle is closed and the kept one remains.
    ASSERT_TRUE(PumpUntil([&] { return w.notify.Worker()->GetHandleCount() == 1; }));
    EXPECT_FALSE(w.Reported(gone)); // a file that no longer exists never changed
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Append(kept);
    ASSERT_TRUE(PumpUntil([&] { return w.Reported(kept); }));
    EXPECT_EQ(w.dirs.back(), root.file("kept") + "/");
}

TEST(KZMShellChangeNotify, AHandlerMayReleaseWhatIsBeingReported)
{
    TempDir dir;
    const std::string a = dir.write("a.txt", "a");
    const std::string b = dir.write("b.txt", "b");
    Watching w;
    ASSERT_TRUE(w.notify.AddFile(a));
    ASSERT_TRUE(w.notify.AddFile(b));
    // Replaces Watching's handler, so the file is recorded here; the first report releases both
    // files.
    w.notify.OnFileChange = [&](TObject*, const std::string&, const std::string& file, long) {
        w.files.push_back(file);
        w.notify.ReleaseFile(a);
        w.notify.ReleaseFile(b);
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Append(a);
    Append(b);
    ASSERT_TRUE(PumpUntil([&] { return !w.files.empty(); }));
    // The second change is not reported, because its file was released while the first was being
    // handled.
    EXPECT_EQ(w.files.size(), 1u);
    EXPECT_EQ(w.notify.GetDirElementsCount(), 0);
}

TEST(KZMShellChangeNotify, UnwatchableFoldersAreRefused)
{
    Watching w;
    EXPECT_FALSE(w.notify.AddFile("/no/such/folder/file.txt"));
    // A relative name is refused just as a missing folder is.
    EXPECT_FALSE(w.notify.AddFile("relative-name"));
    EXPECT_EQ(w.notify.GetDirElementsCount(), 0);
    // Releasing a file that was never added fails.
    EXPECT_FALSE(w.notify.ReleaseFile("/no/such/folder/file.txt"));
}
