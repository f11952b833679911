/*
 * Tests the INI layer. TryStrToInt's integer forms are covered first, then how TMemIniFile parses
 * text into sections and keys. Typed reads fall back to their defaults. TIniFile writes to a file
 * and reads back, and TMemIniFile changes reach the file only through UpdateFile. Section and key
 * names match regardless of case, while the spelling first stored is the one listed and kept.
 */
#include "platform/vcl/IniFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(IniTest, IntegersInDecimalAndHex)
{
    struct Case {
        const char* text;
        int expected;
    };
    // "$" and "0x"/"0X" mark hex; "$FFFFFFFF" wraps to -1, surrounding spaces are trimmed, and
    // both ends of the 32-bit range parse.
    for (const Case& c : {Case{"42", 42}, Case{"-7", -7}, Case{"+3", 3}, Case{"$1F", 31}, Case{"0x1f", 31},
                          Case{"0XFF00", 0xFF00}, Case{"$FFFFFFFF", -1}, Case{" 12 ", 12},
                          Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1}}) {
        int v = 0;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    // "2147483648" is one past INT_MAX and "$100000000" needs 33 bits, so both fail. Every failure
    // leaves v at 99.
    for (const char* bad : {"", "abc", "12a", "$", "0x", "$1G", "2147483648", "$100000000", "1.5", "--1"}) {
        int v = 99;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
        EXPECT_EQ(v, 99) << bad;
    }
}

TEST(IniTest, ParsingTable)
{
    TStringList text;
    // Covers an orphan key before any section, padded names and values, a duplicate key, a section
    // repeated with other spacing and case, CRLF endings, and a value holding "=".
    text.SetText("; a comment\n"
                 "orphan=before any section\n"
                 "[Skin]\n"
                 "  Name = Blue Steel  \n"
                 "Color=$FF00FF\n"
                 "Hex=0x10\n"
                 "Bad=twelve\n"
                 "Flag=1\n"
                 "Ratio=0.75\n"
                 "Empty=\n"
                 "Name=second (ignored)\n"
                 "[ skin ]\n"
                 "Extra=yes\n"
                 "[Other]\r\n"
                 "key=value=with=equals\r\n");
    TMemIniFile ini;
    ini.SetStrings(text);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case strings[] = {
        {"skin", "name", "Blue Steel"}, {"SKIN", "extra", "yes"},    {"Other", "KEY", "value=with=equals"},
        {"Skin", "Empty", ""},          {"Skin", "missing", "dflt"}, {"Nowhere", "Name", "dflt"},
        {"", "orphan", "dflt"},
    };
    for (const Case& c : strings)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
    // Reads with text that does not parse, such as "twelve" or "Blue Steel" as a float, return the
    // caller's default.
    EXPECT_EQ(ini.ReadInteger("Skin", "Color", 0), 0xFF00FF);
    EXPECT_EQ(ini.ReadInteger("Skin", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Skin", "Bad", -5), -5);
    EXPECT_TRUE(ini.ReadBool("Skin", "Flag", false));
    EXPECT_TRUE(ini.ReadBool("Skin", "Missing", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Skin", "Ratio", 0), 0.75);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Skin", "Name", 2.5), 2.5);

    TStringList sections, keys;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 2); // "[ skin ]" joined "[Skin]"
    ini.ReadSection("skin", keys);
    EXPECT_EQ(keys[0], "Name");
    // Nine keys: the eight lines under [Skin], the ignored second Name included, plus Extra from
    // the joined "[ skin ]".
    EXPECT_EQ(keys.Count(), 9);
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_TRUE(ini.ValueExists("other", "Key"));
}

TEST(IniTest, WritesUpdateAndRoundTrip)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("skin.ini");
    {
        TIniFile ini(path); // missing file: empty, written on change
        ini.WriteString("Main", "Title", "\"Quoted\"");
        ini.WriteInteger("Main", "Count", -3);
        ini.WriteBool("Main", "On", true);
        ini.WriteFloat("Main", "Scale", 1.5);
    }
    TIniFile again(path);
    // TIniFile strips the surrounding quotes on reading; the TMemIniFile read further down returns
    // them intact.
    EXPECT_EQ(again.ReadString("main", "title", ""), "Quoted"); // quotes taken off
    EXPECT_EQ(again.ReadInteger("MAIN", "count", 0), -3);
    EXPECT_TRUE(again.ReadBool("Main", "On", false));
    EXPECT_DOUBLE_EQ(again.ReadFloat("Main", "Scale", 0), 1.5);
    again.WriteString("MAIN", "COUNT", "4"); // replaces, keeps the stored spelling of the key
    again.DeleteKey("Main", "On");
    TMemIniFile mem(path);
    EXPECT_EQ(mem.ReadString("Main", "Title", ""), "\"Quoted\"");
    EXPECT_EQ(mem.ReadInteger("Main", "Count", 0), 4);
    EXPECT_FALSE(mem.ValueExists("Main", "On"));
    mem.EraseSection("main");
    EXPECT_FALSE(mem.SectionExists("Main"));
    // mem erased Main only in memory, so a fresh read of the file still finds it.
    TMemIniFile reread(path); // memory changes stay in memory until UpdateFile
    EXPECT_TRUE(reread.SectionExists("Main"));
    EXPECT_TRUE(mem.UpdateFile());
    TMemIniFile after(path);
    EXPECT_FALSE(after.SectionExists("Main"));
    // With no file name, UpdateFile has nowhere to write and returns false.
    TMemIniFile unnamed;
    EXPECT_FALSE(unnamed.UpdateFile());
}

// Lookups stay right while sections and keys come and go around them.
TEST(IniTest, LookupsFollowErasedSectionsAndDeletedKeys)
{
    TStringList text;
    // Section A holds k and K, the same key in two spellings, plus a bare line.
    text.SetText("[A]\nk=a1\nK=a2\nbare\n[B]\nk=b\n[C]\nk=c\n");
    TMemIniFile ini;
    ini.SetStrings(text);
    EXPECT_FALSE(ini.ValueExists("A", "bare")); // a line without "=" is no key
    ini.DeleteKey("a", "K");                    // the first of two spellings goes, the second shows
    EXPECT_EQ(ini.ReadString("A", "k", ""), "a2");
    ini.EraseSection("b");
    ini.WriteString("D", "k", "d");
    // "c" finds the existing [C], so New joins it. D is new and is appended after C.
    ini.WriteString("c", "New", "n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    for (const Case& c :
         {Case{"A", "k", "a2"}, Case{"B", "k", "-"}, Case{"C", "k", "c"}, Case{"C", "new", "n"}, Case{"d", "K", "d"}})
        EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.expected) << c.section << "/" << c.key;
    TStringList sections;
    ini.ReadSections(sections);
    // B is gone and D follows C, so the sections list A, C, D in order.
    EXPECT_EQ(sections.Text(), "A\nC\nD\n");
}
