/*
 * Tests KZMRegistry against text settings files kept in the fixture's scratch directory, one per
 * root, where a section names a key path and each line stores "name"=type:value. Store seeds the
 * current-user file directly, and written values are checked by reading that file back. The tests
 * cover reads with defaults and type mismatches, the written formats, which calls create a key,
 * listing and deleting names and subkeys, and writes that cannot be stored, which are dropped
 * without throwing. Key and value names match without regard to letter case, non-ASCII ones
 * included.
 */
#include "foundation/Registry.h"

#include "foundation/Definitions.h"
#include "platform/vcl/Strings.h"
#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

class KZMRegistryTest : public ::testing::Test {
protected:
    // The section header must name the same key path as user's KZM_PROGRAM_KEY, or the reads would
    // find nothing.
    void Store(const std::string& values)
    {
        scratch.write("current-user.settings", "[Software\\Brightmill\\Reelform]\n" + values);
    }

    settingstest::ScratchSettings scratch;
    // Opened for each test on the current-user root at the program key.
    KZMRegistry user{HKEY_CURRENT_USER, KZM_PROGRAM_KEY};
};

} // namespace

TEST_F(KZMRegistryTest, ReadsGiveTheStoredValueOrTheDefault)
{
    // Seeds one value of each stored type: sz, a signed dword, 8-byte and 4-byte binary,
    // expand_sz, and an sz with an escaped zero in the middle.
    Store("\"Text\"=sz:\"stored\"\n\"Empty\"=sz:\"\"\n\"Two\"=dword:2\n\"Zero\"=dword:0\n\"Minus\"=dword:-7\n"
          "\"Half\"=binary:00 00 00 00 00 00 e0 3f\n\"Four\"=binary:00 00 80 3f\n"
          "\"Expand\"=expand_sz:\"$HOME/x\"\n\"Cut\"=sz:\"before\\x00after\"\n");
    // Each read is wrapped to return a string so that one table covers every value type. "text"
    // reading "Text" shows that names ignore letter case, and any non-zero dword reads as true. A
    // value whose stored type does not match the read, such as 4-byte binary for a float or text
    // for an integer, gives the default.
    const struct {
        const char* what;
        std::function<std::string()> read;
        std::string expected;
    } cases[] = {
        {"stored text", [&] { return user.ReadString("text", "default"); }, "stored"},
        {"stored empty text is not the default", [&] { return user.ReadString("Empty", "default"); }, ""},
        {"missing text", [&] { return user.ReadString("Missing", "default"); }, "default"},
        {"expandable text, unexpanded", [&] { return user.ReadString("Expand", ""); }, "$HOME/x"},
        {"text ends at its first zero", [&] { return user.ReadString("Cut", ""); }, "before"},
        {"integer", [&] { return std::to_string(user.ReadInteger("Minus", 0)); }, "-7"},
        {"missing integer", [&] { return std::to_string(user.ReadInteger("Missing", 42)); }, "42"},
        {"2 as a boolean", [&] { return std::to_string(user.ReadBool("Two", false)); }, "1"},
        {"0 as a boolean", [&] { return std::to_string(user.ReadBool("Zero", true)); }, "0"},
        {"missing boolean", [&] { return std::to_string(user.ReadBool("Missing", true)); }, "1"},
        {"float", [&] { return std::to_string(user.ReadFloat("Half", 0)); }, "0.500000"},
        // Values stored with another type answer with the default instead of raising.
        {"float of 4 bytes", [&] { return std::to_string(user.ReadFloat("Four", 2.5)); }, "2.500000"},
        {"integer of a text", [&] { return std::to_string(user.ReadInteger("Text", 5)); }, "5"},
        {"integer of a short text", [&] { return std::to_string(user.ReadInteger("Empty", 5)); }, "5"},
        {"boolean of a text", [&] { return std::to_string(user.ReadBool("Text", true)); }, "1"},
        {"text of an integer", [&] { return user.ReadString("Two", "default"); }, "default"},
        {"float of an integer", [&] { return std::to_string(user.ReadFloat("Two", 1.25)); }, "1.250000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.what;
}

TEST_F(KZMRegistryTest, WritesStoreTheDocumentedTypes)
{
    // Writes land in the user file at once, since the file is read back with no other call in
    // between; text is stored as given, non-ASCII bytes included.
    user.WriteString("LastSourcePath", "/home/anna/Vidéos");
    user.WriteInteger("LastHtmlSkin", 5);
    // Booleans are stored as dword 1 or 0.
    user.WriteBool("BuldHTML", true);
    user.WriteBool("HtmlLoop", false);
    const double awkward = 1.0 / 3.0;
    // A value with no short exact decimal form checks that floats are stored as 8 raw bytes.
    user.WriteFloat("Ratio", awkward);

    const std::string text = testsupport::readFile(scratch.userFile());
    EXPECT_NE(text.find("\"LastSourcePath\"=sz:\"/home/anna/Vidéos\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"LastHtmlSkin\"=dword:5"), std::string::npos);
    EXPECT_NE(text.find("\"BuldHTML\"=dword:1"), std::string::npos);
    EXPECT_NE(text.find("\"HtmlLoop\"=dword:0"), std::string::npos);
    EXPECT_NE(text.find("\"Ratio\"=binary:55 55 55 55 55 55 d5 3f"), std::string::npos);
    const double read = user.ReadFloat("Ratio", 0);
    // memcmp demands that the bits come back identical, not merely close.
    EXPECT_EQ(std::memcmp(&read, &awkward, sizeof read), 0);

    // Writing text under a name that held a dword replaces that value.
    user.WriteString("BuldHTML", "now a text"); // replaces a value of another type
    EXPECT_EQ(user.ReadString("BuldHTML", ""), "now a text");
}

TEST_F(KZMRegistryTest, MissingKeyReadsCreateNothingButSubkeyListingCreatesTheKey)
{
    // The trailing backslash is accepted in the key path.
    KZMRegistry missing(HKEY_CURRENT_USER, "Software\\Brightmill\\Nothing\\");
    TStringList names;
    names.Add("stale");
    // Reads, existence checks and ReadNames on a missing key give the default, false and an
    // emptied list, and leave no user file behind.
    EXPECT_EQ(missing.ReadInteger("Any", 3), 3);
    EXPECT_FALSE(missing.ValueExists("Any"));
    EXPECT_FALSE(missing.KeyExists("Any"));
    missing.ReadNames(names);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_FALSE(fs::exists(scratch.userFile()));

    names.Add("stale");
    // ReadSubKeys also clears the list, but it creates the key, which KeyExists then finds under a
    // lower-case name.
    missing.ReadSubKeys(names);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_TRUE(KZMRegistry(HKEY_CURRENT_USER, "Software\\Brightmill").KeyExists("nothing"));
}

TEST_F(KZMRegistryTest, NamesSubkeysAndDeletion)
{
    user.WriteInteger("CurSkin", 1);
    user.WriteString("LastImagePath", "/tmp");
    // Writing under a deeper path creates the intermediate keys; ReadSubKeys on user lists only
    // the direct child, Colors.
    KZMRegistry(HKEY_CURRENT_USER, std::string(KZM_PROGRAM_KEY) + "Colors\\Scheme\\").WriteInteger("clBack", 3);

    TStringList names;
    user.ReadNames(names);
    EXPECT_EQ(names.Text(), "CurSkin\nLastImagePath\n");
    user.ReadSubKeys(names);
    EXPECT_EQ(names.Text(), "Colors\n");
    EXPECT_TRUE(user.KeyExists("COLORS"));
    EXPECT_TRUE(user.ValueExists("curskin"));

    // Each delete answers true only when something was removed, so a repeat answers false, as does
    // any delete under a missing key.
    EXPECT_TRUE(user.DeleteValue("CurSkin"));
    EXPECT_FALSE(user.DeleteValue("CurSkin"));
    EXPECT_TRUE(user.DeleteKey("Colors"));
    EXPECT_FALSE(user.DeleteKey("Colors"));
    EXPECT_FALSE(KZMRegistry(HKEY_CURRENT_USER, "Software\\Missing").DeleteValue("x"));
    EXPECT_FALSE(KZMRegistry(HKEY_CURRENT_USER, "Software\\Missing").DeleteKey("x"));
    user.ReadNames(names);
    EXPECT_EQ(names.Text(), "LastImagePath\n");
}

TEST_F(KZMRegistryTest, SeveralValuesGoInOneChange)
{
    Store("\"A\"=dword:1\n\"B\"=dword:2\n\"C\"=dword:3\n");
    // DeleteValues answers how many values it removed: a matches A, and missing is ignored.
    EXPECT_EQ(user.DeleteValues({"a", "C", "missing"}), 2);
    TStringList names;
    user.ReadNames(names);
    EXPECT_EQ(names.Text(), "B\n");
    EXPECT_EQ(user.DeleteValues({}), 0);
    EXPECT_EQ(KZMRegistry(HKEY_CURRENT_USER, "Software\\Missing").DeleteValues({"x"}), 0);
}

TEST_F(KZMRegistryTest, AnOperationLeavesTheObjectReadyForTheNext)
{
    // A read switches to read rights; the write after it must have all rights again.
    Store("\"Text\"=sz:\"abc\"\n");
    EXPECT_EQ(user.ReadInteger("Text", 1), 1);
    user.WriteInteger("After", 2);
    EXPECT_EQ(user.ReadInteger("After", 0), 2);
}

TEST_F(KZMRegistryTest, RootsThatRefuseWritesAreSkippedSilently)
{
    // Writes to the classes root are dropped without throwing or creating its file, and reads
    // there give the default.
    KZMRegistry classes(HKEY_CLASSES_ROOT, "http\\shell\\open\\command");
    EXPECT_NO_THROW(classes.WriteString("", "browser"));
    EXPECT_EQ(classes.ReadString("", "none"), "none");
    EXPECT_FALSE(fs::exists(scratch.classesFile()));

    // A directory in place of the user file makes the write fail silently, and later reads give
    // the default.
    fs::create_directory(scratch.userFile()); // a folder in place of the user's file
    EXPECT_NO_THROW(user.WriteInteger("CurSkin", 2));
    EXPECT_EQ(user.ReadInteger("CurSkin", 4), 4);
}

TEST_F(KZMRegistryTest, AValueTheStoreRefusesIsSkippedSilently)
{
    // The key exists, but no change can be made: its lock cannot be taken.
    Store("\"CurSkin\"=dword:3\n");
    // The lock path becomes a link into a directory that does not exist.
    fs::create_symlink(scratch.path() + "/missing/lock", scratch.userFile() + ".lock");
    const std::function<void()> writes[] = {
        [&] { user.WriteString("CurSkin", "x"); },
        [&] { user.WriteInteger("CurSkin", 5); },
        [&] { user.WriteBool("CurSkin", true); },
        [&] { user.WriteFloat("CurSkin", 1.5); },
    };
    // No write of any type may throw or change the stored 3.
    for (const auto& write : writes) {
        EXPECT_NO_THROW(write());
        EXPECT_EQ(user.ReadInteger("CurSkin", 4), 3);
    }
}

TEST_F(KZMRegistryTest, MachineSkinPersistsForAnOrdinaryUser)
{
    scratch.write("local-machine.settings", "[Software\\Brightmill\\Reelform]\n\"CurSkin\"=dword:4\n");
    // The machine file is made read-only before the ordinary-user run.
    fs::permissions(scratch.machineFile(), fs::perms(0444));
    // runAsOrdinaryUser runs the lambda with the scratch directory and returns its string; an
    // empty string means both machine keys read back 9.
    const std::string failure = settingstest::runAsOrdinaryUser(scratch.path(), [] {
        KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).WriteInteger("CurSkin", 9);
        KZMRegistry(HKEY_LOCAL_MACHINE, KZM_SHARED_COMPONENTS_KEY).WriteInteger("CurSkin", 9);
        const int program = KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).ReadInteger("CurSkin", 4);
        const int shared = KZMRegistry(HKEY_LOCAL_MACHINE, KZM_SHARED_COMPONENTS_KEY).ReadInteger("CurSkin", 4);
        return program == 9 && shared == 9 ? std::string() : "skin read back as " + std::to_string(program);
    });
    EXPECT_EQ(failure, "");
}

TEST_F(KZMRegistryTest, NonAsciiNamesAndKeys)
{
    // The key and value names are non-ASCII, and lookups in a different letter case still match.
    KZMRegistry key(HKEY_CURRENT_USER, "Software\\Brightmill\\Reelform\\Профиль\\");
    key.WriteString("Имя файла", "видео.flv");
    EXPECT_EQ(KZMRegistry(HKEY_CURRENT_USER, "software\\brightmill\\reelform\\ПРОФИЛЬ").ReadString("имя ФАЙЛА", ""),
              "видео.flv");
    EXPECT_TRUE(user.KeyExists("профиль"));
}
