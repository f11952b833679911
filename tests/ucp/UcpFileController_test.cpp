/*
 * Exercises a file controller that lists a folder's children as item-ID lists and watches that
 * folder for changes on a worker thread. The Watched helper hooks the controller's two callbacks:
 * it turns each listed ID list back into a path and records each change, along with whether every
 * change arrived on the thread that built it. List both lists a folder and points the watcher at
 * it, so changes come only after a List. Changes reach the test only while messages are handled,
 * so each test pumps until a marker file's change appears.
 */
#include "ucp/UcpFileController.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadCount.h"
#include "tests/ucp/UcpPumping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using testsupport::TempDir;
using ucptest::PumpUntil;

namespace {

// Frees an ID list through DisposePIDL, so a Pidl releases its list on every way out of its scope.
struct PidlDeleter {
    void operator()(ITEMIDLIST* pidl) const { KZMUTILS::DisposePIDL(pidl); }
};
using Pidl = std::unique_ptr<ITEMIDLIST, PidlDeleter>;

// One reported change; the defaulted equality lets whole vectors of them be compared in one
// EXPECT_EQ.
struct Change {
    int action;
    std::string path;
    bool operator==(const Change&) const = default;
};

// A controller that records what it reports and on which thread.
class Watched {
public:
    Watched()
    {
        // Each listed ID list is turned into a path and then disposed by this handler, so nothing
        // from a listing outlives the callback.
        controller.OnAddFile = [this](TObject*, LPITEMIDLIST pidl) {
            listed.push_back(KZMUTILS::PIDLToPath(pidl));
            KZMUTILS::DisposePIDL(pidl);
        };
        // Every change must name the controller's own watcher as sender; onMainThread turns false
        // for good once any call runs off the constructing thread.
        controller.OnFileChange = [this](TObject* sender, int action, const std::string& path) {
            EXPECT_EQ(sender, &controller.Watcher());
            onMainThread = onMainThread && std::this_thread::get_id() == main;
            changes.push_back({action, path});
        };
    }

    void List(const std::string& path)
    {
        // The ID list lives only for this call; listed is cleared first so it holds just this
        // folder's children.
        Pidl pidl(KZMUTILS::PathToPIDL(path));
        listed.clear();
        controller.CheckDirectory(pidl.get());
    }

    // The changes before a marker file made in the folder after the actions under test.
    std::vector<Change> ChangesThroughMarker(const TempDir& dir)
    {
        // The marker is written after the actions under test, so once its change has been
        // delivered, the changes queued before it have been delivered too.
        const std::string marker = dir.write("zz-marker", "");
        // PumpUntil handles messages while it waits, and that is when queued changes reach
        // OnFileChange.
        const bool seen = PumpUntil([&] {
            return std::any_of(changes.begin(), changes.end(), [&](const Change& c) { return c.path == marker; });
        });
        EXPECT_TRUE(seen);
        std::vector<Change> before;
        // Copies up to the marker, not including it; anything delivered after the marker is
        // dropped along with it.
        for (const Change& change : changes) {
            if (change.path == marker)
                break;
            before.push_back(change);
        }
        // Clearing lets a later call start from an empty record.
        changes.clear();
        return before;
    }

    UcpFileController controller;
    std::vector<std::string> listed;
    std::vector<Change> changes;
    bool onMainThread = true;
    // Captured at construction, so a Watched must be built on the thread that later pumps
    // messages.
    std::thread::id main = std::this_thread::get_id();
};

} // namespace

// Only direct children come back, hidden ones included: sub is listed but sub/inner is not.
// Sorting removes any dependence on listing order.
TEST(UcpFileController, ListsEveryChildAsAnAbsoluteList)
{
    TempDir dir;
    dir.write("clip.mp4", "");
    dir.write(".hidden", "");
    fs::create_directory(dir.file("sub"));
    dir.write("sub/inner", "");
    Watched watched;
    watched.List(dir.path());
    std::sort(watched.listed.begin(), watched.listed.end());
    EXPECT_EQ(watched.listed, (std::vector<std::string>{dir.file(".hidden"), dir.file("clip.mp4"), dir.file("sub")}));
    EXPECT_EQ(watched.controller.Watcher().DirectoryPath(), dir.path());
    ASSERT_TRUE(watched.controller.CurrentFolder());
    EXPECT_EQ(watched.controller.CurrentFolder()->Path(), dir.path());
}

// The write inside sub must produce no entry, so changes in subfolders are not reported. The
// rename shows up as two entries, the first with the old path and the second with the new one.
TEST(UcpFileController, DeliversChangesInOrderWithFullPathsOnTheMainThread)
{
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    Watched watched;
    watched.List(dir.path());
    const std::string file = dir.write("new.png", "x");
    std::ofstream(file, std::ios::app) << "more";
    fs::rename(file, dir.file("renamed.png"));
    dir.write("sub/ignored", "");
    fs::create_directory(dir.file("folder"));
    fs::remove(dir.file("renamed.png"));

    using C = Change;
    EXPECT_EQ(watched.ChangesThroughMarker(dir), (std::vector<Change>{
                                                     C{1, file},
                                                     C{3, file},
                                                     C{3, file},
                                                     C{4, file},
                                                     C{5, dir.file("renamed.png")},
                                                     C{1, dir.file("folder")},
                                                     C{2, dir.file("renamed.png")},
                                                 }));
    // Every delivery ran on the test's thread, not the watcher's worker.
    EXPECT_TRUE(watched.onMainThread);
}

// Each controller has its own watcher, so a sees nothing from second and b nothing from first.
TEST(UcpFileController, TwoControllersKeepTheirOwnFolders)
{
    TempDir first;
    TempDir second;
    Watched a;
    Watched b;
    a.List(first.path());
    b.List(second.path());
    first.write("one", "");
    second.write("two", "");
    EXPECT_EQ(a.ChangesThroughMarker(first), (std::vector<Change>{{1, first.file("one")}}));
    EXPECT_EQ(b.ChangesThroughMarker(second), (std::vector<Change>{{1, second.file("two")}}));
}

TEST(UcpFileController, SwitchingFoldersDropsTheOldFoldersChanges)
{
    TempDir first;
    TempDir second;
    Watched watched;
    watched.List(first.path());
    first.write("old", "");
    // The worker may already hold this change for delivery; it must not arrive now.
    watched.List(second.path());
    // Written after the switch, this change in the old folder must not show up either.
    first.write("older", "");
    second.write("new", "");
    EXPECT_EQ(watched.ChangesThroughMarker(second), (std::vector<Change>{{1, second.file("new")}}));
}

// Listing a missing folder clears everything from the last good one: no children, no current
// folder, no watch and an empty directory path.
TEST(UcpFileController, AFolderThatCannotBeOpenedStopsTheWatch)
{
    TempDir dir;
    Watched watched;
    watched.List(dir.path());
    ASSERT_TRUE(watched.controller.Watcher().Watching());
    watched.List(dir.file("missing"));
    EXPECT_TRUE(watched.listed.empty());
    EXPECT_FALSE(watched.controller.CurrentFolder());
    EXPECT_FALSE(watched.controller.Watcher().Watching());
    EXPECT_EQ(watched.controller.Watcher().DirectoryPath(), "");
}

TEST(UcpFileController, RemovalOfTheWatchedFolderAndOverflowAreReported)
{
    TempDir parent;
    fs::create_directory(parent.file("watched"));
    Watched watched;
    watched.List(parent.file("watched"));
    // An overflow is reported with the watched folder's own path as its path.
    watched.controller.Watcher().InjectOverflowForTesting();
    ASSERT_TRUE(PumpUntil([&] { return !watched.changes.empty(); }));
    EXPECT_EQ(watched.changes[0], (Change{ucpFileActionOverflow, parent.file("watched")}));

    // Removing the watched folder itself is reported with that folder's path and ends the watch.
    fs::remove(parent.file("watched"));
    ASSERT_TRUE(PumpUntil([&] { return watched.changes.back().action == ucpFileActionFolderRemoved; }));
    EXPECT_EQ(watched.changes.back().path, parent.file("watched"));
    EXPECT_FALSE(watched.controller.Watcher().Watching());

    // The controller goes on with another folder.
    watched.changes.clear();
    // After the watch has ended, a new List starts watching again.
    watched.List(parent.path());
    parent.write("after", "");
    EXPECT_EQ(watched.ChangesThroughMarker(parent), (std::vector<Change>{{1, parent.file("after")}}));
}

TEST(UcpFileController, NamesBecomeListsOfExistingItems)
{
    TempDir dir;
    dir.write("Übersicht.mkv", "");
    UcpFileController controller;
    // A non-ASCII name must round-trip through the ID list; missing and empty names give null.
    Pidl found(controller.GetPidlByName(dir.file("Übersicht.mkv")));
    ASSERT_TRUE(found);
    EXPECT_EQ(KZMUTILS::PIDLToPath(found.get()), dir.file("Übersicht.mkv"));
    EXPECT_FALSE(controller.GetPidlByName(dir.file("missing")));
    EXPECT_FALSE(controller.GetPidlByName(""));
}

TEST(UcpFileController, SpecialFoldersFollowTheirOrder)
{
    UcpFileController controller;
    ASSERT_TRUE(controller.SpecialFolder(2)); // the desktop: the root
    EXPECT_EQ(KZMUTILS::PIDLSize(controller.SpecialFolder(2)), 2u);
    EXPECT_FALSE(controller.SpecialFolder(1)); // no network folder here
    // Indexes outside the table give null rather than failing.
    EXPECT_FALSE(controller.SpecialFolder(-1));
    EXPECT_FALSE(controller.SpecialFolder(15));
}

TEST(UcpFileController, TheDesktopIsListedWithoutBinding)
{
    Watched watched;
    // The root is listed like any folder, with /tmp expected among its children, and the watcher
    // takes "/" as its path.
    watched.List("/");
    EXPECT_NE(std::find(watched.listed.begin(), watched.listed.end(), "/tmp"), watched.listed.end());
    EXPECT_EQ(watched.controller.Watcher().DirectoryPath(), "/");
}

TEST(UcpFileController, DestructionEndsTheWatcherWatchingOrNot)
{
    TempDir dir;
    // Taken once, before both rounds, so a thread left behind by either round shows up as a
    // difference.
    const int threads = testsupport::LiveThreadCount();
    for (bool watching : {false, true}) {
        {
            Watched watched;
            if (watching) {
                watched.List(dir.path());
                // No message is handled before the end: the worker may be waiting for this
                // change's delivery when the controller goes.
                watched.controller.Watcher().InjectOverflowForTesting();
                dir.write("pending", "");
            }
        }
        // Leaving the scope above must have joined the watcher's worker even with a change waiting
        // to be delivered.
        EXPECT_EQ(testsupport::LiveThreadCount(), threads) << (watching ? "watching" : "idle");
    }
}
