/*
 * Covers how the settings files behind TRegistry are read, replaced and guarded on disk, each case
 * in its own ScratchSettings folder. Most cases go through readSkin and writeSkin, which open the
 * program key with a fresh TRegistry and read or write CurSkin. A few drive settings::SettingsFile
 * directly: its update takes a callback that reports whether it changed the key, and its load
 * returns the parsed tree. Cases needing real permissions run their checks in runAsOrdinaryUser,
 * which returns a failure text that is empty on success, while the test process inspects the files
 * around it.
 */
#include "platform/win/Registry.h"
#include "platform/win/SettingsFile.h"
#include "platform/win/SettingsStore.h"

#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Opened from a fresh TRegistry with no key open, so the path runs from the root.
const std::string kReelformKey = "Software\\Brightmill\\Reelform\\";
// One section holding CurSkin 7; several tests count on the value 7 and the text dword:7.
const std::string kGoodFile = "[Software\\Brightmill\\Reelform]\n\"CurSkin\"=dword:7\n";

// Keeps the names that start with name followed by ".damaged-"; rfind from position 0 is a prefix
// test, and whatever follows the dash is not checked.
std::vector<std::string> damagedCopies(const std::string& folder, const std::string& name)
{
    std::vector<std::string> copies;
    for (const auto& file : testsupport::namesIn(folder))
        if (file.rfind(name + ".damaged-", 0) == 0)
            copies.push_back(file);
    return copies;
}

// Reports false, rather than throwing, when the key cannot be opened or holds no CurSkin; this is
// how damaged, unreadable or missing files show up here.
bool readSkin(HKEY root, int& skin)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    if (!reg.OpenKey(kReelformKey, false) || !reg.ValueExists("CurSkin"))
        return false;
    skin = reg.ReadInteger("CurSkin");
    return true;
}

// Uses the default mask and creates the key if needed; it reports false only when the key cannot
// be opened, since a failed WriteInteger throws instead.
bool writeSkin(HKEY root, int skin)
{
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(kReelformKey, true))
        return false;
    reg.WriteInteger("CurSkin", skin);
    return true;
}

} // namespace

TEST(SettingsFile, DamagedFilesReadEmptyAndAreKeptAsideOnTheNextWrite)
{
    // Each case is text a parse must reject. Dropping kGoodFile's last three characters leaves
    // "=dword" with no data. The binary literal is split after \x7f because E is a hex digit that
    // would otherwise extend the escape, and the length 11 is passed because the bytes hold a \x00
    // that would end a C string.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut inside the last line", kGoodFile.substr(0, kGoodFile.size() - 3)},
        {"cut inside a section header", "[Software\\Bright"},
        {"garbage", std::string("\x7f"
                                "ELF\x02\x01\x01\x00\n\xff\xfe",
                                11)},
        {"half a quoted value", "[K]\n\"a\"=sz:\"unterminated\n"},
    };
    for (const auto& c : cases) {
        settingstest::ScratchSettings scratch;
        scratch.write("current-user.settings", c.bytes);
        int skin = 0;
        EXPECT_FALSE(readSkin(HKEY_CURRENT_USER, skin)) << c.what;
        EXPECT_TRUE(damagedCopies(scratch.path(), "current-user.settings").empty()) << c.what << ": reads move nothing";

        // The write succeeds over the damaged file, moving the old bytes unchanged to one
        // .damaged- name and starting a new file.
        ASSERT_TRUE(writeSkin(HKEY_CURRENT_USER, 3)) << c.what;
        ASSERT_TRUE(readSkin(HKEY_CURRENT_USER, skin)) << c.what;
        EXPECT_EQ(skin, 3) << c.what;
        const auto copies = damagedCopies(scratch.path(), "current-user.settings");
        ASSERT_EQ(copies.size(), 1u) << c.what;
        EXPECT_EQ(testsupport::readFile(scratch.path() + "/" + copies[0]), c.bytes) << c.what;
    }
}

TEST(SettingsFile, FolderOrPipeWhereTheFileShouldBeIsLeftAlone)
{
    const std::pair<const char*, std::function<void(const std::string&)>> kinds[] = {
        {"folder", [](const std::string& path) { fs::create_directory(path); }},
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& [kind, make] : kinds) {
        settingstest::ScratchSettings scratch;
        make(scratch.userFile());
        const fs::file_type type = fs::status(scratch.userFile()).type();
        int skin = 0;
        // Neither kind is moved aside as a damaged file would be: reads and writes fail, the node
        // keeps its type, and update fails even when the callback reports a change.
        EXPECT_FALSE(readSkin(HKEY_CURRENT_USER, skin)) << kind;
        EXPECT_FALSE(writeSkin(HKEY_CURRENT_USER, 1)) << kind; // the key cannot be opened for writing
        EXPECT_EQ(fs::status(scratch.userFile()).type(), type) << kind;
        EXPECT_FALSE(settings::SettingsFile(scratch.userFile()).update([](settings::Key&) { return true; })) << kind;
    }
}

TEST(SettingsFile, MissingFoldersAreMadeOnTheFirstWrite)
{
    settingstest::ScratchSettings scratch;
    // Two folder levels that do not exist yet, one with a non-ASCII name.
    const std::string nested = scratch.path() + "/Настройки/b";
    ::setenv("REELFORM_SETTINGS_DIR", nested.c_str(), 1);
    int skin = 0;
    EXPECT_FALSE(readSkin(HKEY_CURRENT_USER, skin));
    EXPECT_FALSE(fs::exists(nested)) << "reads create nothing";
    ASSERT_TRUE(writeSkin(HKEY_CURRENT_USER, 9));
    ASSERT_TRUE(readSkin(HKEY_CURRENT_USER, skin));
    EXPECT_EQ(skin, 9);
}

TEST(SettingsFile, WritesReplaceTheFileWholeAndLeaveNoTemporaryFiles)
{
    settingstest::ScratchSettings scratch;
    scratch.write("current-user.settings", kGoodFile);
    fs::permissions(scratch.userFile(), fs::perms(0640));
    // Holds the permission bits, not an inode, so the replacement can be checked for keeping 0640.
    const auto inodeBefore = fs::status(scratch.userFile()).permissions();

    std::ifstream heldOpen(scratch.userFile()); // a reader holding the old file keeps seeing it whole
    ASSERT_TRUE(writeSkin(HKEY_CURRENT_USER, 11));
    std::stringstream old;
    // The held stream is read only after the write, so seeing the old text shows that a new file
    // took the name's place; rewriting the old file would have shown the new text through the open
    // descriptor.
    old << heldOpen.rdbuf();
    EXPECT_EQ(old.str(), kGoodFile);

    int skin = 0;
    ASSERT_TRUE(readSkin(HKEY_CURRENT_USER, skin));
    EXPECT_EQ(skin, 11);
    EXPECT_EQ(fs::status(scratch.userFile()).permissions(), inodeBefore) << "the file's mode is kept";
    // Only the settings file and its .lock file remain, so no temporary file outlives a write.
    EXPECT_EQ(testsupport::namesIn(scratch.path()),
              (std::vector<std::string>{"current-user.settings", "current-user.settings.lock"}));
}

TEST(SettingsFile, TemporaryFilesLeftByACrashedWriterAreRemovedAtTheNextWrite)
{
    settingstest::ScratchSettings scratch;
    scratch.write("current-user.settings", kGoodFile);
    // The child exits at once and is reaped, so its pid names a writer that is no longer running.
    const pid_t writer = ::fork(); // a writer that has ended, as a killed one has
    if (writer == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
    for (int n = 0; n < 3; ++n)
        scratch.write("current-user.settings.tmp-" + std::to_string(writer) + "-" + std::to_string(n), kGoodFile);
    ASSERT_TRUE(writeSkin(HKEY_CURRENT_USER, 4));
    EXPECT_EQ(testsupport::namesIn(scratch.path()),
              (std::vector<std::string>{"current-user.settings", "current-user.settings.lock"}));
}

TEST(SettingsFile, ALinkedFileIsWrittenThroughToItsTarget)
{
    settingstest::ScratchSettings scratch;
    const std::string target = scratch.write("dotfiles/brightmill/current-user.settings", kGoodFile);
    fs::permissions(target, fs::perms(0600));
    // A relative link, resolved from the scratch folder, pointing two folders down.
    fs::create_symlink("dotfiles/brightmill/current-user.settings", scratch.userFile());
    ASSERT_TRUE(writeSkin(HKEY_CURRENT_USER, 5));
    // The link survives, and the target takes the value, keeps its 0600 mode and gets no
    // temporaries beside it; the lock file sits next to the link.
    EXPECT_TRUE(fs::is_symlink(scratch.userFile()));
    EXPECT_NE(testsupport::readFile(target).find("\"CurSkin\"=dword:5"), std::string::npos);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    EXPECT_EQ(testsupport::namesIn(scratch.path() + "/dotfiles/brightmill"), std::vector<std::string>{"current-user.settings"});
    EXPECT_EQ(testsupport::namesIn(scratch.path()),
              (std::vector<std::string>{"current-user.settings", "current-user.settings.lock", "dotfiles"}));

    // A link whose target is not there yet gets it made at the first write.
    fs::remove(target);
    fs::remove(scratch.path() + "/dotfiles/brightmill");
    int skin = 0;
    // Only the empty brightmill folder was removed, so the link dangles: it reads as missing, and
    // the write then makes the folder and file through it.
    EXPECT_FALSE(readSkin(HKEY_CURRENT_USER, skin));
    ASSERT_TRUE(writeSkin(HKEY_CURRENT_USER, 6));
    EXPECT_TRUE(fs::is_symlink(scratch.userFile()));
    ASSERT_TRUE(readSkin(HKEY_CURRENT_USER, skin));
    EXPECT_EQ(skin, 6);
    EXPECT_NE(testsupport::readFile(target).find("\"CurSkin\"=dword:6"), std::string::npos);
}

TEST(SettingsFile, ALinkLoopIsMovedAsideLikeADamagedFile)
{
    const std::pair<const char*, std::vector<std::pair<std::string, std::string>>> loops[] = {
        {"link to itself", {{"current-user.settings", "current-user.settings"}}},
        {"two links to each other", {{"current-user.settings", "other"}, {"other", "current-user.settings"}}},
    };
    for (const auto& [what, links] : loops) {
        settingstest::ScratchSettings scratch;
        for (const auto& [link, target] : links)
            fs::create_symlink(target, scratch.path() + "/" + link);
        int skin = 0;
        EXPECT_FALSE(readSkin(HKEY_CURRENT_USER, skin)) << what;
        // The write breaks the loop by moving the link itself aside and writing a regular file
        // under the name.
        ASSERT_TRUE(writeSkin(HKEY_CURRENT_USER, 7)) << what;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scratch.userFile()))) << what;
        ASSERT_TRUE(readSkin(HKEY_CURRENT_USER, skin)) << what;
        EXPECT_EQ(skin, 7) << what;
        const auto copies = damagedCopies(scratch.path(), "current-user.settings");
        ASSERT_EQ(copies.size(), 1u) << what;
        // The damaged copy is the moved link, still pointing where the settings link did.
        EXPECT_EQ(fs::read_symlink(scratch.path() + "/" + copies[0]), links.front().second) << what;
    }
}

TEST(SettingsFile, UnchangedContentsAreNotRewritten)
{
    settingstest::ScratchSettings scratch;
    settings::SettingsFile file(scratch.userFile());
    // A callback returning false reports no change: update succeeds, but no file is written.
    EXPECT_TRUE(file.update([](settings::Key&) { return false; }));
    EXPECT_FALSE(fs::exists(scratch.userFile()));
}

TEST(SettingsFile, AnUnchangedFileIsParsedOnceAndEveryChangeIsSeen)
{
    settingstest::ScratchSettings scratch;
    const std::string path = scratch.write("current-user.settings", kGoodFile);
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(path, anHourAgo);
    const settings::SettingsFile file(path);
    const auto tree = file.load();
    // Two loads of the same text compare unequal further down, so the equality here shows the same
    // loaded tree was handed back rather than parsed afresh.
    EXPECT_EQ(file.load(), tree) << "the tree of an unchanged file is kept";

    // Each change keeps the size and puts the modification time back.
    const std::pair<const char*, std::function<void(const std::string&)>> changes[] = {
        {"rewritten in place",
         [&](const std::string& text) { std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << text; }},
        {"replaced by another file",
         [&](const std::string& text) {
             scratch.write("replacement", text);
             fs::rename(scratch.path() + "/replacement", path);
         }},
    };
    int value = 7;
    for (const auto& [what, change] : changes) {
        ++value;
        std::string text = kGoodFile;
        // Swaps dword:7, seven characters, for dword:8 and then dword:9, so the size never
        // changes.
        text.replace(text.find("dword:7"), 7, "dword:" + std::to_string(value));
        change(text);
        // With the size kept and the time put back, the new value must still be read, so change
        // detection cannot rest on size and modification time alone.
        fs::last_write_time(path, anHourAgo);
        int skin = 0;
        ASSERT_TRUE(readSkin(HKEY_CURRENT_USER, skin)) << what;
        EXPECT_EQ(skin, value) << what;
    }

    // A file modified just now may change again within the clock's step unnoticed.
    scratch.write("current-user.settings", kGoodFile);
    EXPECT_NE(file.load(), file.load()) << "a file modified just now is parsed at each read";
}

TEST(SettingsLocations, FollowTheEnvironment)
{
    settingstest::ScratchSettings scratch;
    // Copied into strings because a later setenv may overwrite the storage getenv pointed to.
    const char* savedHome = std::getenv("HOME");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string home = savedHome ? savedHome : "";
    const std::string config = savedConfig ? savedConfig : "";

    // A non-empty REELFORM_SETTINGS_DIR holds both files. Otherwise the user file goes under
    // XDG_CONFIG_HOME/Brightmill when that path is absolute, or else under
    // HOME/.config/Brightmill, and the machine file goes under /etc/xdg/Brightmill. Empty values
    // count as unset.
    const struct {
        const char* single;
        const char* xdg;
        std::string user;
        std::string machine;
    } cases[] = {
        {"/tmp/one", "/cfg", "/tmp/one/current-user.settings", "/tmp/one/local-machine.settings"},
        {nullptr, "/cfg", "/cfg/Brightmill/current-user.settings", "/etc/xdg/Brightmill/local-machine.settings"},
        {nullptr, nullptr, "/home/someone/.config/Brightmill/current-user.settings",
         "/etc/xdg/Brightmill/local-machine.settings"},
        {nullptr, "relative/cfg", "/home/someone/.config/Brightmill/current-user.settings",
         "/etc/xdg/Brightmill/local-machine.settings"},
        {"", "", "/home/someone/.config/Brightmill/current-user.settings",
         "/etc/xdg/Brightmill/local-machine.settings"},
    };
    ::setenv("HOME", "/home/someone", 1);
    for (const auto& c : cases) {
        const auto set = [](const char* name, const char* value) {
            // A null value unsets the variable; an empty string is set as empty.
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        };
        set("REELFORM_SETTINGS_DIR", c.single);
        set("XDG_CONFIG_HOME", c.xdg);
        const auto places = settings::settingsLocations();
        EXPECT_EQ(places.currentUser, c.user);
        EXPECT_EQ(places.localMachine, c.machine);
        // The overlay lives beside the user file and the classes root beside the machine file,
        // whichever rule applied.
        EXPECT_EQ(fs::path(places.localMachineOverlay).parent_path(), fs::path(places.currentUser).parent_path());
        EXPECT_EQ(fs::path(places.classesRoot).parent_path(), fs::path(places.localMachine).parent_path());
    }
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    savedConfig ? ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

// Permission cases run in a child process as an ordinary user, where permissions apply.
// Made by the test process, the files are the user's own, or root's when the tests run
// as root (as a file left behind by a run under sudo would be).
TEST(SettingsFile, UnreadableFilesAreMovedAsideWhenTheFolderAllowsIt)
{
    // movedAside says whether the write should succeed by moving the unreadable file aside; a
    // read-only folder forbids that, so the write must fail and the file stay as it was.
    const struct {
        const char* what;
        fs::perms file;
        fs::perms folder;
        bool movedAside;
    } cases[] = {
        {"unreadable file in a writable folder", fs::perms(0000), fs::perms(0777), true},
        {"unreadable file in a read-only folder", fs::perms(0000), fs::perms(0555), false},
        {"file of another user in a writable folder", fs::perms(0600), fs::perms(0777), true},
    };
    for (const auto& c : cases) {
        if (c.file == fs::perms(0600) && ::geteuid() != 0)
            continue; // only root's own files belong to another user here
        settingstest::ScratchSettings scratch;
        const std::string folder = scratch.path() + "/settings";
        const std::string file = scratch.write("settings/current-user.settings", kGoodFile);
        ::setenv("REELFORM_SETTINGS_DIR", folder.c_str(), 1);
        fs::permissions(file, c.file);
        fs::permissions(folder, c.folder);
        const bool movedAside = c.movedAside;
        const std::string failure = settingstest::runAsOrdinaryUser(scratch.path(), [movedAside] {
            int skin = 0;
            if (readSkin(HKEY_CURRENT_USER, skin))
                return std::string("an unreadable file gave a value");
            if (writeSkin(HKEY_CURRENT_USER, 2) != movedAside)
                return std::string(movedAside ? "the write was dropped" : "a write went through a read-only folder");
            if (movedAside && (!readSkin(HKEY_CURRENT_USER, skin) || skin != 2))
                return std::string("the written value did not read back");
            return std::string();
        });
        EXPECT_EQ(failure, "") << c.what;
        // Opened up again so the test process can list the folder and read what is in it.
        fs::permissions(folder, fs::perms(0777));
        const auto copies = damagedCopies(folder, "current-user.settings");
        // Read back by its owner, who may be an ordinary user: made readable again first.
        const auto contents = [](const std::string& path) {
            fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
            return testsupport::readFile(path);
        };
        if (c.movedAside) {
            ASSERT_EQ(copies.size(), 1u) << c.what;
            EXPECT_EQ(contents(folder + "/" + copies[0]), kGoodFile) << c.what;
        } else {
            EXPECT_TRUE(copies.empty()) << c.what;
            EXPECT_EQ(contents(file), kGoodFile) << c.what << ": the file is untouched";
        }
    }
}

TEST(SettingsFile, LockFileOfAnotherUserStillServes)
{
    settingstest::ScratchSettings scratch;
    scratch.write("local-machine.settings", kGoodFile);
    scratch.write("local-machine.settings.lock", "");
    fs::permissions(scratch.machineFile(), fs::perms(0666));
    // A read-only lock file, so the ordinary user's write must work with a lock it cannot write.
    fs::permissions(scratch.machineFile() + ".lock", fs::perms(0444));
    const std::string failure = settingstest::runAsOrdinaryUser(scratch.path(), [] {
        int skin = 0;
        if (!writeSkin(HKEY_LOCAL_MACHINE, 12) || !readSkin(HKEY_LOCAL_MACHINE, skin) || skin != 12)
            return std::string("the write through a read-only lock file failed");
        return std::string();
    });
    EXPECT_EQ(failure, "");
    EXPECT_NE(testsupport::readFile(scratch.machineFile()).find("\"CurSkin\"=dword:12"), std::string::npos);
}

TEST(SettingsOverlay, MachineValuesAnOrdinaryUserWritesLandInTheOverlay)
{
    settingstest::ScratchSettings scratch;
    scratch.write("local-machine.settings", kGoodFile + "\"CurLang\"=dword:2\n");
    // A read-only machine file, so the ordinary user's writes must go to the overlay.
    fs::permissions(scratch.machineFile(), fs::perms(0444));
    const std::string failure = settingstest::runAsOrdinaryUser(scratch.path(), [] {
        int skin = 0;
        if (!readSkin(HKEY_LOCAL_MACHINE, skin) || skin != 7)
            return std::string("the machine value was not read");
        if (!writeSkin(HKEY_LOCAL_MACHINE, 5))
            return std::string("the write was refused");
        if (!readSkin(HKEY_LOCAL_MACHINE, skin) || skin != 5)
            return std::string("the overlay value was not read first");
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kReelformKey, false))
            return std::string("the key did not open");
        if (reg.ReadInteger("CurLang") != 2)
            return std::string("a machine value not in the overlay was lost");
        // Each name is listed once, in this order, though CurSkin is in both files.
        if (reg.GetValueNames() != std::vector<std::string>{"CurSkin", "CurLang"})
            return std::string("the names of both files are not listed once each");
        if (!reg.OpenKey("New\\Sub", true) || !reg.KeyExists("\\" + kReelformKey + "New"))
            return std::string("a new key was not made in the overlay");
        // CurLang exists only in the read-only machine file, so its delete reports false.
        if (reg.DeleteValue("CurLang"))
            return std::string("a value only the machine file holds was reported deleted");
        // The delete of CurSkin is expected to report false, while the read after it gives the
        // machine file's 7.
        if (!reg.OpenKey("\\" + kReelformKey, false) || reg.DeleteValue("CurSkin") || reg.ReadInteger("CurSkin") != 7)
            return std::string("deleting the overlay's copy did not uncover the machine value");
        return std::string();
    });
    EXPECT_EQ(failure, "");
    // The machine file keeps its exact text, and the new key shows up as a section of the overlay.
    EXPECT_EQ(testsupport::readFile(scratch.machineFile()), kGoodFile + "\"CurLang\"=dword:2\n");
    EXPECT_NE(testsupport::readFile(scratch.overlayFile()).find("[Software\\Brightmill\\Reelform\\New\\Sub]"),
              std::string::npos);
}

TEST(SettingsOverlay, WritingTheMachineFileRetiresTheOverlayCopy)
{
    settingstest::ScratchSettings scratch;
    scratch.write("local-machine.settings", kGoodFile);
    // The overlay's CurSkin 1 wins over the machine file's 7 on the first read.
    scratch.write("local-machine-overlay.settings", "[Software\\Brightmill\\Reelform]\n\"CurSkin\"=dword:1\n");
    int skin = 0;
    ASSERT_TRUE(readSkin(HKEY_LOCAL_MACHINE, skin));
    EXPECT_EQ(skin, 1);
    ASSERT_TRUE(writeSkin(HKEY_LOCAL_MACHINE, 8)); // the machine file is writable here
    ASSERT_TRUE(readSkin(HKEY_LOCAL_MACHINE, skin));
    EXPECT_EQ(skin, 8);
    EXPECT_NE(testsupport::readFile(scratch.machineFile()).find("\"CurSkin\"=dword:8"), std::string::npos);
    // The machine write also drops CurSkin from the overlay, which would otherwise hide the new 8.
    EXPECT_EQ(testsupport::readFile(scratch.overlayFile()).find("CurSkin"), std::string::npos);
}

TEST(SettingsOverlay, DamagedMachineFileThatCannotBeWrittenStaysInPlace)
{
    settingstest::ScratchSettings scratch;
    const std::string damaged = "[Software\\Brightmill\\Reelform]\n\"CurSkin\"=dwo";
    scratch.write("local-machine.settings", damaged);
    fs::permissions(scratch.machineFile(), fs::perms(0444));
    const std::string failure = settingstest::runAsOrdinaryUser(scratch.path(), [] {
        int skin = 0;
        if (readSkin(HKEY_LOCAL_MACHINE, skin))
            return std::string("a damaged file gave a value");
        if (!writeSkin(HKEY_LOCAL_MACHINE, 6) || !readSkin(HKEY_LOCAL_MACHINE, skin) || skin != 6)
            return std::string("the overlay did not take the value");
        return std::string();
    });
    EXPECT_EQ(failure, "");
    // The read-only damaged file keeps its exact text; the value went to the overlay instead of
    // the file being moved aside.
    EXPECT_EQ(testsupport::readFile(scratch.machineFile()), damaged);
}
