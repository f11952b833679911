/*
 * Checks TRegistry against settings files kept in a per-test scratch folder. Values go through
 * typed reads and writes, and keys are opened by relative and absolute paths. Failures surface as
 * ERegistryException messages, which ErrorOf turns into strings. Most tests use the fixture's
 * single registry, which Open points at the program key, while some first seed a file with
 * scratch.write. Key and value names are matched without regard to case, including non-ASCII
 * letters.
 */
#include "platform/win/Registry.h"
#include "platform/win/SettingsTree.h"

#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The trailing backslash lets tests append subkeys directly; prefixed with a backslash, it is
// opened from the root.
const std::string kProgramKey = "Software\\Brightmill\\Reelform\\";

class RegistryTest : public ::testing::Test {
protected:
    // Opens the program key under the root for writing.
    TRegistry& Open(HKEY root = HKEY_CURRENT_USER)
    {
        // Each call resets the root and mask of the one shared registry, so calling Open with
        // another root moves it to that root's file.
        registry.SetRootKey(root);
        registry.SetAccess(KEY_ALL_ACCESS);
        EXPECT_TRUE(registry.OpenKey(kProgramKey, true));
        return registry;
    }

    // Returns the ERegistryException message, or "no error" if the action completes; any other
    // exception escapes and fails the test.
    std::string ErrorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ERegistryException& error) {
            return error.what();
        }
        return "no error";
    }

    settingstest::ScratchSettings scratch;
    TRegistry registry;
};

} // namespace

// Lookups ignore case ("TEXT" finds "Text"), a true boolean reads as integer 1, and the double is
// compared bytewise, so 0.1 + 0.2 must round-trip exactly.
TEST_F(RegistryTest, TypedValuesReadBackAsWritten)
{
    TRegistry& reg = Open();
    reg.WriteString("Text", "Vidéos/été");
    reg.WriteString("EmptyText", "");
    reg.WriteInteger("Negative", -5);
    reg.WriteInteger("Max", 2147483647);
    reg.WriteBool("On", true);
    reg.WriteBool("Off", false);
    const double awkward = 0.1 + 0.2;
    reg.WriteFloat("Awkward", awkward);
    reg.CloseKey();

    TRegistry reader(KEY_READ);
    ASSERT_TRUE(reader.OpenKey(kProgramKey, false));
    EXPECT_EQ(reader.ReadString("TEXT"), "Vidéos/été");
    EXPECT_EQ(reader.ReadString("EmptyText"), "");
    EXPECT_TRUE(reader.ValueExists("EmptyText"));
    EXPECT_EQ(reader.ReadInteger("negative"), -5);
    EXPECT_EQ(reader.ReadInteger("Max"), 2147483647);
    EXPECT_EQ(reader.ReadInteger("On"), 1);
    EXPECT_FALSE(reader.ReadBool("Off"));
    const double read = reader.ReadFloat("Awkward");
    EXPECT_EQ(std::memcmp(&read, &awkward, sizeof read), 0);
}

TEST_F(RegistryTest, NamesKeepTheirFirstCase)
{
    TRegistry& reg = Open();
    // Writing a name again in another case replaces the value but keeps the first spelling in the
    // name list, and this holds for Ä and ä too.
    reg.WriteInteger("CurSkin", 1);
    reg.WriteInteger("CURSKIN", 2);
    reg.WriteString("Ärger", "x");
    reg.WriteString("äRGER", "y");
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"CurSkin", "Ärger"}));
    EXPECT_EQ(reg.ReadInteger("curskin"), 2);
    EXPECT_EQ(reg.ReadString("ärger"), "y");
    reg.CloseKey();
    // Opened in another case, the key still lists its subkey in the stored spelling.
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\brightmill", false));
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Reelform"}));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\brightmill"); // as the caller spelt it
}

TEST_F(RegistryTest, ReadErrorsNameTheValue)
{
    // Each line holds "name"=type:data; Float holds 8 bytes, Four 4 bytes and Sixteen 16 bytes.
    scratch.write("current-user.settings",
                  "[Software\\Brightmill\\Reelform]\n"
                  "\"Short\"=sz:\"abc\"\n\"Long\"=sz:\"a long text\"\n\"Number\"=dword:3\n"
                  "\"Float\"=binary:00 00 00 00 00 00 f8 3f\n"
                  "\"Four\"=binary:00 00 80 3f\n\"Sixteen\"=binary:00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n");
    TRegistry& reg = Open();
    // Data longer than the type being read gives "Failed to get data", as with a long text or an
    // 8-byte float read as a 4-byte integer. Data that fits but has the wrong type or size gives
    // "Invalid data type". A missing string reads as empty, but a missing integer or boolean
    // throws.
    const struct {
        const char* what;
        std::function<void()> read;
        std::string error;
    } cases[] = {
        {"integer of a short text", [&] { reg.ReadInteger("Short"); }, "Invalid data type for 'Short'"},
        {"integer of a long text", [&] { reg.ReadInteger("Long"); }, "Failed to get data for 'Long'"},
        {"missing integer", [&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
        {"missing boolean", [&] { reg.ReadBool("Missing"); }, "Failed to get data for 'Missing'"},
        {"string of an integer", [&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'"},
        {"float of an integer", [&] { reg.ReadFloat("Number"); }, "Invalid data type for 'Number'"},
        {"float of 4 bytes", [&] { reg.ReadFloat("Four"); }, "Invalid data type for 'Four'"},
        {"float of 16 bytes", [&] { reg.ReadFloat("Sixteen"); }, "Failed to get data for 'Sixteen'"},
        {"integer of a float", [&] { reg.ReadInteger("Float"); }, "Failed to get data for 'Float'"},
        {"missing string", [&] { EXPECT_EQ(reg.ReadString("Missing"), ""); }, "no error"},
        {"float", [&] { EXPECT_EQ(reg.ReadFloat("Float"), 1.5); }, "no error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.read), c.error) << c.what;
}

TEST_F(RegistryTest, ExpandStringsReadAsRawText)
{
    scratch.write("current-user.settings", "[K]\n\"Path\"=expand_sz:\"%HOME%\\\\bin\"\n");
    // expand_sz data comes back unexpanded, with the file's doubled backslash read as one.
    ASSERT_TRUE(registry.OpenKeyReadOnly("K"));
    EXPECT_EQ(registry.ReadString("Path"), "%HOME%\\bin");
}

TEST_F(RegistryTest, OpeningFollowsPathsAndRights)
{
    EXPECT_FALSE(registry.OpenKey("Software\\Missing", false));
    EXPECT_FALSE(registry.KeyIsOpen());
    EXPECT_FALSE(registry.KeyExists("Software"));

    ASSERT_TRUE(registry.OpenKey("Software", true));
    ASSERT_TRUE(registry.OpenKey("Brightmill\\Reelform", true)); // relative to the open key
    EXPECT_EQ(registry.CurrentPath(), "Software\\Brightmill\\Reelform");
    ASSERT_TRUE(registry.OpenKey("\\Software", false)); // from the root
    EXPECT_EQ(registry.CurrentPath(), "Software");
    EXPECT_TRUE(registry.KeyExists("brightmill\\reelform"));

    registry.CloseKey();
    // With read rights only, a write throws and a delete reports false.
    registry.SetAccess(KEY_READ);
    ASSERT_TRUE(registry.OpenKey("Software", false));
    EXPECT_EQ(ErrorOf([&] { registry.WriteInteger("X", 1); }), "Failed to set data for 'X'");
    EXPECT_FALSE(registry.DeleteValue("X"));
    // Creation is a right of the store, not of the mask.
    EXPECT_TRUE(registry.OpenKey("\\Software\\Created", true));

    // With no key open, reads throw naming the value, and queries come back false or empty.
    registry.CloseKey();
    EXPECT_EQ(ErrorOf([&] { registry.ReadInteger("X"); }), "Failed to get data for 'X'");
    EXPECT_FALSE(registry.ValueExists("X"));
    EXPECT_TRUE(registry.GetValueNames().empty());

    // Starts at one level and adds kMaxKeyDepth more, one level past the limit.
    std::string tooDeep = "\\k";
    for (std::size_t depth = 1; depth <= settings::kMaxKeyDepth; ++depth)
        tooDeep += "\\k";
    EXPECT_FALSE(registry.OpenKey(tooDeep, true));

    registry.SetRootKey(0x80000003u); // a root the store does not keep
    EXPECT_FALSE(registry.OpenKey("Software", true));
}

TEST_F(RegistryTest, ClassesRootIsReadOnly)
{
    scratch.write("classes-root.settings", "[http\\shell\\open\\command]\n\"\"=sz:\"\\\"/usr/bin/browser\\\" %1\"\n");
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    // An open with the mask a new TRegistry starts with is refused, and so is creating a key. Only
    // OpenKeyReadOnly succeeds; it matches the path without case and switches the mask to
    // KEY_READ.
    EXPECT_FALSE(registry.OpenKey("http\\shell\\open\\command", false)); // all access refused
    EXPECT_FALSE(registry.OpenKey("http\\new", true));
    ASSERT_TRUE(registry.OpenKeyReadOnly("HTTP\\Shell\\Open\\Command"));
    EXPECT_EQ(registry.Access(), KEY_READ);
    EXPECT_EQ(registry.ReadString(""), "\"/usr/bin/browser\" %1");
    EXPECT_FALSE(registry.DeleteKey("\\http"));
    EXPECT_TRUE(registry.KeyExists("\\http"));
}

TEST_F(RegistryTest, MissingClassesFileIsAnEmptyRoot)
{
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    // With no classes-root file in the scratch folder, the open fails instead of throwing.
    EXPECT_FALSE(registry.OpenKeyReadOnly("http\\shell\\open\\command"));
}

TEST_F(RegistryTest, DeletingValuesAndWholeBranches)
{
    TRegistry& reg = Open();
    reg.WriteInteger("Keep", 1);
    reg.WriteInteger("Drop", 2);
    // Builds a branch whose deepest key holds a value, then an empty sibling, Scheme B.
    ASSERT_TRUE(reg.OpenKey("Colors\\Scheme A\\Deep", true));
    reg.WriteInteger("clBack", 3);
    ASSERT_TRUE(reg.OpenKey("\\" + kProgramKey + "Colors\\Scheme B", true));
    ASSERT_TRUE(reg.OpenKey("\\" + kProgramKey, false));

    EXPECT_TRUE(reg.DeleteValue("DROP"));
    EXPECT_FALSE(reg.DeleteValue("Drop"));
    // Deletes ignore case, a branch goes with its subkeys but not its sibling, and a second delete
    // of either kind reports false.
    EXPECT_TRUE(reg.DeleteKey("colors\\scheme a"));
    EXPECT_FALSE(reg.DeleteKey("Colors\\Scheme A"));
    EXPECT_FALSE(reg.KeyExists("Colors\\Scheme A\\Deep"));
    EXPECT_TRUE(reg.KeyExists("Colors\\Scheme B"));
    EXPECT_EQ(reg.GetValueNames(), std::vector<std::string>{"Keep"});
    EXPECT_FALSE(reg.DeleteKey("")); // the open key itself is never deleted this way
}

TEST_F(RegistryTest, EachRootHasItsOwnFile)
{
    // Open hands back the shared registry, so each chained call works under the root it just set.
    Open(HKEY_CURRENT_USER).WriteInteger("Where", 1);
    Open(HKEY_LOCAL_MACHINE).WriteInteger("Where", 2);
    EXPECT_EQ(Open(HKEY_CURRENT_USER).ReadInteger("Where"), 1);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE).ReadInteger("Where"), 2);
    EXPECT_NE(testsupport::readFile(scratch.userFile()).find("\"Where\"=dword:1"), std::string::npos);
    EXPECT_NE(testsupport::readFile(scratch.machineFile()).find("\"Where\"=dword:2"), std::string::npos);
}
