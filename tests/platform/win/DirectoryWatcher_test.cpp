/*
 * Checks the directory watcher. It reports changes to a folder's direct entries in order, with
 * full paths and names kept byte for byte, and ends when the folder is removed or moved away.
 * Wait, Wake and an injected overflow work across threads, and its handle can drive a Qt socket
 * notifier. Tests poll Wait and Read through helpers until a condition holds or the patience runs
 * out. A marker file created last marks where each test's own changes end.
 */
#include "platform/win/DirectoryWatcher.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using files::DirectoryWatcher;
using files::FolderChange;
using files::FolderChangeAction;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Upper bound for every wait in these tests.
constexpr int kPatienceMs = testsupport::PatienceMs(5000);

// Reads changes until `done` says enough has arrived or the patience runs out.
std::vector<FolderChange> ReadUntil(DirectoryWatcher& watcher,
                                    const std::function<bool(const std::vector<FolderChange>&)>& done)
{
    std::vector<FolderChange> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    // Waiting in steps of 100 lets the deadline be checked often even when nothing arrives. Read
    // is called only when Wait reports changes.
    while (!done(all) && std::chrono::steady_clock::now() < deadline) {
        if (watcher.Wait(100)) {
            auto more = watcher.Read();
            all.insert(all.end(), more.begin(), more.end());
        }
    }
    return all;
}

bool HasName(const std::vector<FolderChange>& changes, const std::string& name)
{
    for (const auto& change : changes) {
        if (change.name == name) {
            return true;
        }
    }
    return false;
}

// Reads until a marker file created after the actions under test shows up, so that every
// change of those actions has been read; returns what came before the marker.
std::vector<FolderChange> ReadThroughMarker(DirectoryWatcher& watcher, const TempDir& dir)
{
    // The marker is made after the actions under test, so once it shows up every earlier change
    // has been read; the marker and anything after it are dropped.
    dir.write("zz-marker", "");
    auto all = ReadUntil(watcher, [](const auto& changes) { return HasName(changes, "zz-marker"); });
    std::vector<FolderChange> before;
    for (const auto& change : all) {
        if (change.name == "zz-marker") {
            break;
        }
        before.push_back(change);
    }
    return before;
}

void AppendTo(const std::string& path, int writes)
{
    // All writes go through one descriptor, each followed by fsync, so they form one burst between
    // open and close.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < writes; ++i) {
        ASSERT_EQ(write(fd, "data", 4), 4);
        fsync(fd);
    }
    close(fd);
}

} // namespace

TEST(DirectoryWatcher, ReportsCreationWritesAndDeletionWithFullPaths)
{
    TempDir dir;
    DirectoryWatcher watcher(dir.path());
    ASSERT_TRUE(watcher.IsWatching());
    const std::string path = dir.write("clip.mp4", "");
    AppendTo(path, 5);
    fs::remove(path);

    auto changes = ReadThroughMarker(watcher, dir);
    // The empty file gives Added, five appends give one Modified and the removal gives Removed:
    // three changes, all for the same file.
    ASSERT_EQ(changes.size(), 3u);
    const FolderChangeAction expected[] = {FolderChangeAction::Added, FolderChangeAction::Modified,
                                           FolderChangeAction::Removed};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].action, expected[i]) << i;
        EXPECT_EQ(changes[i].name, "clip.mp4");
        EXPECT_EQ(changes[i].path, path);
        EXPECT_FALSE(changes[i].isFolder);
    }
}

TEST(DirectoryWatcher, EachBurstOfWritesIsOneModification)
{
    TempDir dir;
    const std::string path = dir.write("log.txt", "start");
    DirectoryWatcher watcher(dir.path());
    AppendTo(path, 20);
    AppendTo(path, 3);

    auto changes = ReadThroughMarker(watcher, dir);
    // Bursts of 20 and 3 writes, each in its own open and close, give one Modified each rather
    // than 23.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].action, FolderChangeAction::Modified);
    EXPECT_EQ(changes[1].action, FolderChangeAction::Modified);
}

TEST(DirectoryWatcher, RenameInsideIsOldNameThenNewName)
{
    TempDir dir;
    dir.write("before.png", "x");
    fs::create_directory(dir.file("folder"));
    DirectoryWatcher watcher(dir.path());
    fs::rename(dir.file("before.png"), dir.file("after.png"));
    fs::rename(dir.file("folder"), dir.file("renamed folder"));

    auto changes = ReadThroughMarker(watcher, dir);
    // Each rename arrives as the old name followed by the new one, and the folder flag is set on
    // both halves of the folder's rename.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].action, FolderChangeAction::RenamedOldName);
    EXPECT_EQ(changes[0].path, dir.file("before.png"));
    EXPECT_EQ(changes[1].action, FolderChangeAction::RenamedNewName);
    EXPECT_EQ(changes[1].path, dir.file("after.png"));
    EXPECT_EQ(changes[2].action, FolderChangeAction::RenamedOldName);
    EXPECT_TRUE(changes[2].isFolder);
    EXPECT_EQ(changes[3].path, dir.file("renamed folder"));
    EXPECT_TRUE(changes[3].isFolder);
}

TEST(DirectoryWatcher, MovesAcrossTheFolderEdgeAreRemovalsAndAdditions)
{
    TempDir dir;
    TempDir elsewhere;
    dir.write("leaving", "x");
    elsewhere.write("arriving", "y");
    DirectoryWatcher watcher(dir.path());
    fs::rename(dir.file("leaving"), elsewhere.file("leaving"));
    fs::rename(elsewhere.file("arriving"), dir.file("arriving"));

    auto changes = ReadThroughMarker(watcher, dir);
    // Moving out of the watched folder is a removal and moving in is an addition, since the other
    // folder is not watched.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].action, FolderChangeAction::Removed);
    EXPECT_EQ(changes[0].name, "leaving");
    EXPECT_EQ(changes[1].action, FolderChangeAction::Added);
    EXPECT_EQ(changes[1].name, "arriving");
}

TEST(DirectoryWatcher, ChangesInsideSubfoldersAreNotReported)
{
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    const std::string inner = dir.write("sub/inner.txt", "x");
    DirectoryWatcher watcher(dir.path());
    AppendTo(inner, 2);
    dir.write("sub/new.txt", "y");
    fs::remove(inner);

    // Only direct entries are watched, so nothing inside sub is reported before the marker.
    EXPECT_TRUE(ReadThroughMarker(watcher, dir).empty());
}

TEST(DirectoryWatcher, NamesKeepTheirBytesWhole)
{
    TempDir dir;
    DirectoryWatcher watcher(dir.path());
    // A UTF-8 name, a Latin-1 byte that is not valid UTF-8, a newline and a 255-byte name must all
    // come back byte for byte.
    const std::string names[] = {"Übersicht – 日本.mkv", std::string("latin1-\xE9t\xE9"), "line\nbreak",
                                 std::string(255, 'n')};
    for (const auto& name : names) {
        dir.write(name, "");
    }
    auto changes = ReadThroughMarker(watcher, dir);
    ASSERT_EQ(changes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i].name, names[i]);
        EXPECT_EQ(changes[i].path, dir.path() + "/" + names[i]);
    }
}

TEST(DirectoryWatcher, RemovingTheWatchedFolderEndsTheWatch)
{
    TempDir parent;
    const std::string folder = parent.file("watched");
    fs::create_directory(folder);
    DirectoryWatcher watcher(folder);
    fs::remove_all(folder);

    auto changes = ReadUntil(watcher, [](const auto& all) {
        return !all.empty() && all.back().action == FolderChangeAction::FolderRemoved;
    });
    ASSERT_FALSE(changes.empty());
    // The last change is FolderRemoved for the watched path, and after it the watcher no longer
    // watches.
    EXPECT_EQ(changes.back().action, FolderChangeAction::FolderRemoved);
    EXPECT_EQ(changes.back().path, folder);
    EXPECT_FALSE(watcher.IsWatching());
}

TEST(DirectoryWatcher, MovingTheWatchedFolderAwayEndsTheWatch)
{
    TempDir parent;
    fs::create_directory(parent.file("watched"));
    DirectoryWatcher watcher(parent.file("watched"));
    fs::rename(parent.file("watched"), parent.file("moved"));
    // The file written in the moved folder is not reported. Only one FolderRemoved arrives, and
    // Read gives nothing after it.
    parent.write("moved/late", "");

    auto changes = ReadUntil(watcher, [](const auto& all) { return !all.empty(); });
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].action, FolderChangeAction::FolderRemoved);
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_TRUE(watcher.Read().empty());
}

TEST(DirectoryWatcher, WhatCannotBeWatchedSaysSo)
{
    TempDir dir;
    const std::string file = dir.write("plain", "x");
    // A missing path and a plain file both fail to be watched. Read then gives nothing and Wait(0)
    // returns false at once.
    for (const std::string& path : {dir.file("missing"), file}) {
        DirectoryWatcher watcher(path);
        EXPECT_FALSE(watcher.IsWatching()) << path;
        EXPECT_TRUE(watcher.Read().empty());
        EXPECT_FALSE(watcher.Wait(0));
    }
}

TEST(DirectoryWatcher, TwoWatchersKeepTheirOwnChanges)
{
    TempDir first;
    TempDir second;
    DirectoryWatcher a(first.path());
    DirectoryWatcher b(second.path());
    first.write("one", "");
    second.write("two", "");

    // Each watcher reports only the file made in its own folder.
    auto fromA = ReadThroughMarker(a, first);
    auto fromB = ReadThroughMarker(b, second);
    ASSERT_EQ(fromA.size(), 1u);
    EXPECT_EQ(fromA[0].path, first.file("one"));
    ASSERT_EQ(fromB.size(), 1u);
    EXPECT_EQ(fromB[0].path, second.file("two"));
}

TEST(DirectoryWatcher, InjectedOverflowWakesAWaitingWorkerAndComesFirst)
{
    TempDir dir;
    DirectoryWatcher watcher(dir.path());
    std::vector<FolderChange> seen;
    // Wait(-1) has no time limit, so the worker ends only after the injected overflow wakes it and
    // Read hands it over.
    std::thread worker([&] {
        while (seen.empty()) {
            if (watcher.Wait(-1)) {
                seen = watcher.Read();
            }
        }
    });
    watcher.InjectOverflowForTesting();
    worker.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].action, FolderChangeAction::Overflow);
    EXPECT_EQ(seen[0].path, dir.path());
    // The overflow is the only change and carries the watched folder's path. It is handed out
    // once, so a second Read gives nothing.
    EXPECT_TRUE(watcher.Read().empty());
}

TEST(DirectoryWatcher, WakeEndsAWaitWithNothingToRead)
{
    TempDir dir;
    DirectoryWatcher watcher(dir.path());
    bool result = true;
    // Wake ends an unbounded Wait with false when there is nothing to read.
    std::thread worker([&] { result = watcher.Wait(-1); });
    watcher.Wake();
    worker.join();
    EXPECT_FALSE(result);
}

TEST(DirectoryWatcher, TenThousandFilesAtOnceAreAllSeenOrOverflow)
{
    TempDir dir;
    DirectoryWatcher watcher(dir.path());
    for (int i = 0; i < 10000; ++i) {
        int fd = open(dir.file("f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    std::size_t added = 0;
    bool overflow = false;
    // all grows with every call, so added is recounted from zero each time, while overflow stays
    // true once seen.
    ReadUntil(watcher, [&](const auto& all) {
        added = 0;
        for (const auto& change : all) {
            added += change.action == FolderChangeAction::Added;
            overflow = overflow || change.action == FolderChangeAction::Overflow;
        }
        return overflow || added == 10000;
    });
    // A burst this large may be more than the watcher can hold, so either all 10000 Added changes
    // arrive or an Overflow does.
    EXPECT_TRUE(overflow || added == 10000) << added;
}

TEST(DirectoryWatcher, TheUserInterfaceThreadReadsThroughASocketNotifier)
{
    // QCoreApplication keeps references to argc and argv, so they must outlive it. It is needed
    // here for the event loop and the socket notifier.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    TempDir dir;
    DirectoryWatcher watcher(dir.path());
    // The handle becomes readable when changes are waiting, so the notifier lets the Qt thread
    // read without blocking in Wait.
    QSocketNotifier notifier(watcher.handle(), QSocketNotifier::Read);
    QEventLoop loop;
    std::vector<FolderChange> seen;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        auto more = watcher.Read();
        seen.insert(seen.end(), more.begin(), more.end());
        if (!seen.empty()) {
            loop.quit();
        }
    });
    // Ends the loop after the patience if nothing arrives, so the test fails instead of hanging.
    QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
    // The file is written only after the notifier is connected, so its change cannot be missed.
    dir.write("shown", "");
    loop.exec();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].action, FolderChangeAction::Added);
    EXPECT_EQ(seen[0].path, dir.file("shown"));
}
