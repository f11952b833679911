/*
 * Checks the text form of the settings store and the key tree behind it. A tree is built in
 * memory, written with formatSettings, read back with parseSettings and compared node by node,
 * while hand-written and damaged texts probe what the parser accepts and refuses. The tree tests
 * check that key and value names match regardless of case, keep their first spelling and their
 * insertion order, and survive many removals. Key paths are split with splitKeyPath and then
 * created or found with ensureKey and findKey.
 */
#include "platform/win/SettingsFormat.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {

// Builds a tree covering each value type and the awkward cases the format must carry: non-ASCII
// text, quotes, backslashes and control characters, an empty name with empty data, the largest
// dword, binary data with zero bytes, bytes that are not valid UTF-8, a key with no values, key
// names holding brackets and a percent sign, and a value on the root itself.
Key sampleTree()
{
    Key root;
    Key& program = ensureKey(root, splitKeyPath("Software\\Brightmill\\Reelform"));
    program.setValue("LastSourcePath", {ValueType::String, "/home/anna/Vidéos/été 2024"});
    program.setValue("Quote \"and\" back\\slash", {ValueType::String, "line\nbreak\ttab\rreturn"});
    program.setValue("", {ValueType::String, ""});
    program.setValue("Expand", {ValueType::ExpandString, "%HOME%\\bin"});
    program.setValue("CurSkin", Value::dword(4));
    program.setValue("Negative", Value::dword(0xFFFFFFFFu));
    // The std::string with an explicit length keeps the embedded zero bytes; built from the bare
    // literal, the data would stop at the first zero.
    program.setValue("Ratio", {ValueType::Binary, std::string("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8)});
    program.setValue("Empty", {ValueType::Binary, ""});
    // These bytes are not valid UTF-8, so the writer has to emit them as \x escapes and the parser
    // has to restore them exactly.
    program.setValue("Bytes", {ValueType::String, std::string("\x01\xff\xc3(\x7f", 5)});
    ensureKey(root, splitKeyPath("Software\\Brightmill\\Quillmesh\\Empty key"));
    ensureKey(root, splitKeyPath("Software\\Ключ [100%]\\日本")).setValue("Имя", Value::dword(7));
    root.setValue("at root", Value::dword(1));
    return root;
}

// Joins depth components with backslashes, e.g. depth 3 gives k\k\k; depth 0 and 1 both give a
// single k.
std::string deepPath(std::size_t depth)
{
    std::string path = "k";
    for (std::size_t i = 1; i < depth; ++i)
        path += "\\k";
    return path;
}

// Compares in order, not as sets: values must match as ordered lists and children pairwise by
// position, so a reordering parser fails here. ASSERT_EQ on the child count returns from this call
// only, which keeps the loop from indexing past the shorter list.
void expectSameTree(const Key& expected, const Key& actual)
{
    EXPECT_EQ(expected.name(), actual.name());
    EXPECT_EQ(expected.values(), actual.values()) << "in key " << expected.name();
    ASSERT_EQ(expected.children().size(), actual.children().size()) << "in key " << expected.name();
    for (std::size_t i = 0; i < expected.children().size(); ++i)
        expectSameTree(*expected.children()[i], *actual.children()[i]);
}

} // namespace

TEST(SettingsFormat, RoundTripKeepsEveryTypeNameAndByte)
{
    const Key tree = sampleTree();
    // The parse result tests false on failure, so it is checked before being dereferenced.
    const auto parsed = parseSettings(formatSettings(tree));
    ASSERT_TRUE(parsed);
    expectSameTree(tree, *parsed);
}

TEST(SettingsFormat, TextIsReadableUtf8WithEscapes)
{
    const std::string text = formatSettings(sampleTree());
    EXPECT_NE(text.find("[Software\\Brightmill\\Reelform]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"LastSourcePath\"=sz:\"/home/anna/Vidéos/été 2024\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"CurSkin\"=dword:4\n"), std::string::npos);
    // 0xFFFFFFFF is written in signed form as -1; the parser also takes the unsigned spelling
    // 4294967295, as the hand-written test shows.
    EXPECT_NE(text.find("\"Negative\"=dword:-1\n"), std::string::npos);
    EXPECT_NE(text.find("\"Ratio\"=binary:00 00 00 00 00 00 f0 3f\n"), std::string::npos);
    // Invalid or control bytes come out as \x with two hex digits, while the printable "(" stays
    // as it is.
    EXPECT_NE(text.find("\"Bytes\"=sz:\"\\x01\\xff\\xc3(\\x7f\"\n"), std::string::npos);
    // In key names the characters [, % and ] become %5b, %25 and %5d so a section header stays
    // unambiguous; other non-ASCII characters pass through unescaped.
    EXPECT_NE(text.find("[Software\\Ключ %5b100%25%5d\\日本]\n"), std::string::npos);
    EXPECT_NE(text.find("[Software\\Brightmill\\Quillmesh\\Empty key]\n"), std::string::npos);
    // The text ends with a newline; the damaged-text cases show that a last line without one is
    // refused.
    EXPECT_EQ(text.back(), '\n');
}

TEST(SettingsFormat, HandWrittenTextIsAccepted)
{
    // Tolerated forms: # and ; comment lines, blank lines, leading and trailing blanks, CRLF
    // endings, blanks around = and after the type colon, a trailing backslash in the path, and hex
    // digits in either case. The second section names the same key in other case, so its values
    // merge into the first key.
    const auto parsed = parseSettings("# comment\n"
                                      "; another\n"
                                      "\n"
                                      "  [Software\\Brightmill\\Reelform\\]  \r\n"
                                      "  \"CurSkin\" = dword: 4294967295 \r\n"
                                      "\"Bin\"=binary: 0A ff \n"
                                      "[software\\BRIGHTMILL\\reelform]\n"
                                      "\"curskin\"=dword:7\n");
    ASSERT_TRUE(parsed);
    const Key* key = findKey(*parsed, splitKeyPath("Software\\Brightmill\\Reelform"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->name(), "Reelform");
    // Two values, not three: "curskin" in the second section replaces CurSkin's value instead of
    // adding an entry, so 4294967295 becomes 7.
    ASSERT_EQ(key->values().size(), 2u);
    EXPECT_EQ(key->values()[0].first, "CurSkin"); // first spelling kept, last value wins
    EXPECT_EQ(key->value("CURSKIN")->asDword(), 7u);
    EXPECT_EQ(key->value("bin")->data, "\x0a\xff");
}

TEST(SettingsFormat, DamagedTextIsRefused)
{
    // Each case holds one small defect, and parseSettings must fail on the whole text rather than
    // give a partial tree. Accepted dwords run from -2147483648 to 4294967295, so one past either
    // end is refused.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"last line cut short", "[K]\n\"a\"=dword:42"},
        {"cut inside a quoted text", "[K]\n\"a\"=sz:\"abc\n"},
        {"value before any section", "\"a\"=dword:1\n"},
        {"unknown type", "[K]\n\"a\"=qword:1\n"},
        {"unquoted name", "[K]\na=dword:1\n"},
        {"missing equals", "[K]\n\"a\" dword:1\n"},
        {"missing type separator", "[K]\n\"a\"=dword 1\n"},
        {"dword out of range", "[K]\n\"a\"=dword:4294967296\n"},
        {"dword below range", "[K]\n\"a\"=dword:-2147483649\n"},
        {"dword not a number", "[K]\n\"a\"=dword:4x\n"},
        {"empty dword", "[K]\n\"a\"=dword:\n"},
        {"odd hex byte", "[K]\n\"a\"=binary:0 12\n"},
        {"not hex", "[K]\n\"a\"=binary:zz\n"},
        {"unknown escape", "[K]\n\"a\"=sz:\"\\q\"\n"},
        {"short hex escape", "[K]\n\"a\"=sz:\"\\x4\"\n"},
        {"text after the quote", "[K]\n\"a\"=sz:\"x\" y\n"},
        {"unclosed section", "[K\n"},
        {"bad percent escape", "[K%zz]\n"},
        {"stray text", "[K]\nhello\n"},
        {"binary garbage", std::string("\x00\x01\x02\xff\n", 5)},
        {"keys nested deeper than the store allows", "[" + deepPath(kMaxKeyDepth + 1) + "]\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(parseSettings(c.text)) << c.what;
}

TEST(SettingsFormat, DeepestAllowedKeysRoundTrip)
{
    // Depth kMaxKeyDepth itself is accepted and written back unchanged, the counterpart of the
    // refused kMaxKeyDepth + 1 case.
    const auto parsed = parseSettings("[" + deepPath(kMaxKeyDepth) + "]\n\"v\"=dword:1\n");
    ASSERT_TRUE(parsed);
    EXPECT_NE(formatSettings(*parsed).find("[" + deepPath(kMaxKeyDepth) + "]\n\"v\"=dword:1\n"), std::string::npos);
}

TEST(SettingsFormat, EmptyTextIsAnEmptyStore)
{
    // Empty input is a valid store rather than an error: a root with no keys and no values.
    const auto parsed = parseSettings("");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->children().empty());
    EXPECT_TRUE(parsed->values().empty());
}

TEST(SettingsTree, NamesCompareWithoutRegardToCase)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"CurSkin", "cURsKIN", true},
        {"Ärger", "äRGER", true},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
        {"Ключ", "КЛЮЧ", true},
        {"CurSkin", "CurSkin2", false},
        {"a", "á", false},
        {"\xff", "\xfe", false}, // not UTF-8: compared byte by byte
        {"\xffX", "\xffx", true},
        {"Kelvin", "\u212Aelvin", true}, // the Kelvin sign folds to an ASCII letter
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(SettingsTree, NamesStayFoundThroughChangesAndRemovals)
{
    Key key;
    constexpr int kCount = 1000;
    // Every name is later looked up in a spelling that differs from the stored one only in case.
    for (int i = 0; i < kCount; ++i) {
        key.setValue("Value" + std::to_string(i), Value::dword(static_cast<std::uint32_t>(i)));
        key.ensureChild("Child" + std::to_string(i));
    }
    // Removes i = 0, 3, ..., 999, which is 334 of 1000 entries and leaves 666, the kCount -
    // (kCount + 2) / 3 checked below.
    for (int i = 0; i < kCount; i += 3) {
        EXPECT_TRUE(key.removeValue("VALUE" + std::to_string(i)));
        EXPECT_TRUE(key.removeChild("child" + std::to_string(i)));
    }
    // These hit existing entries: the value is replaced in place and the existing child is
    // returned, so neither count grows and the stored spellings Value1 and Child1 stay.
    key.setValue("value1", Value::dword(99));
    key.ensureChild("CHILD1").setValue("x", Value::dword(1));
    ASSERT_EQ(key.values().size(), static_cast<std::size_t>(kCount - (kCount + 2) / 3));
    ASSERT_EQ(key.children().size(), key.values().size());
    for (int i = 0; i < kCount; ++i) {
        const std::string number = std::to_string(i);
        const Value* value = key.value("vAlUe" + number);
        const Key* child = key.child("cHiLd" + number);
        EXPECT_EQ(value != nullptr, i % 3 != 0) << i;
        EXPECT_EQ(child != nullptr, i % 3 != 0) << i;
        if (value) {
            EXPECT_EQ(value->asDword(), i == 1 ? 99u : static_cast<std::uint32_t>(i));
        }
        if (child) {
            EXPECT_EQ(child->name(), "Child" + number);
        }
    }
    EXPECT_EQ(key.values().front().first, "Value1") << "the first spelling and the order are kept";
    EXPECT_EQ(key.child("child1")->values().size(), 1u);
    // Names already removed report false.
    EXPECT_FALSE(key.removeValue("Value0"));
    EXPECT_FALSE(key.removeChild("Child0"));
}

TEST(SettingsTree, KeyPathsDropEmptyComponents)
{
    // Empty components from leading, doubled or trailing backslashes are dropped, so "" and "\"
    // both give an empty path.
    EXPECT_EQ(splitKeyPath("Software\\Brightmill\\Reelform\\"), (KeyPath{"Software", "Brightmill", "Reelform"}));
    EXPECT_EQ(splitKeyPath("\\\\a\\\\b"), (KeyPath{"a", "b"}));
    EXPECT_TRUE(splitKeyPath("").empty());
    EXPECT_TRUE(splitKeyPath("\\").empty());
}
