// The colour schemes in a settings store of a temporary folder: the default scheme,
// names compared without case, the fall-back of missing or mistyped values.
#include "controls/audio/ColorSchemes.h"
#include "foundation/Registry.h"
#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The colour schemes' key. key() opens one scheme's own subkey below it.
const std::string kPath = "SOFTWARE\\KZM\\AudioEditor\\Colors";

class ColorSchemes : public testing::Test {
protected:
    KZMColorSchemeStore store() const { return {HKEY_CURRENT_USER, kPath}; }
    // Lets a test delete or change single values inside one scheme.
    KZMRegistry key(const std::string& name) const { return {HKEY_CURRENT_USER, kPath + "\\" + name}; }
    static TKZMColorSet filled(TColor color)
    {
        TKZMColorSet colors{};
        colors.fill(color);
        return colors;
    }

    settingstest::ScratchSettings scratch_;
};

} // namespace

TEST_F(ColorSchemes, AnEmptyStoreGetsTheDefaultSchemeWithTheGivenColours)
{
    // On an empty store, LoadNames writes the default scheme from the colours it is given and
    // lists only that scheme.
    const auto names = store().LoadNames(DefaultColorSet());
    EXPECT_EQ(names, std::vector<std::string>{"Default Color Scheme"});
    KZMRegistry scheme = key("Default Color Scheme");
    // Each element is stored as an integer under its value name.
    EXPECT_EQ(scheme.ReadInteger("DigWaveform", -1), 0xABF01C);
    EXPECT_EQ(scheme.ReadInteger("MarkerBorder", -1), 0xFFBC24);
    EXPECT_EQ(store().Read("Default Color Scheme", filled(1)), DefaultColorSet());
}

TEST_F(ColorSchemes, TheDefaultSchemeIsListedFirstInAnySpelling)
{
    for (const char* name : {"Alpha", "default color SCHEME", "Zeta"})
        store().Write(name, filled(7));
    const auto names = store().LoadNames(filled(1));
    // "default color SCHEME" counts as the default, so LoadNames adds no second one. It is listed
    // first, in its stored spelling.
    ASSERT_EQ(names.size(), 3u) << "no second default scheme in another spelling";
    EXPECT_EQ(names[0], "default color SCHEME");
    EXPECT_EQ(store().Read(names[0], filled(1)), filled(7));
}

TEST_F(ColorSchemes, NamesCompareWithoutCase)
{
    // "Ärger" checks that a letter outside ASCII also compares without case.
    const std::vector<std::string> names = {"Default Color Scheme", "Bright", "Ärger"};
    const struct {
        const char* name;
        int index;
        bool isDefault;
    } cases[] = {
        {"Default Color Scheme", 0, true},
        {"default color scheme", 0, true},
        {"DEFAULT COLOR SCHEME", 0, true},
        {"bright", 1, false},
        {"BRIGHT", 1, false},
        {"ärger", 2, false},
        {"Bright ", -1, false},
        {"Default", -1, false},
        {"0", -1, false},
    };
    // A trailing space or a bare prefix gives -1: names are not trimmed and must match in full.
    for (const auto& c : cases) {
        EXPECT_EQ(KZMColorSchemeStore::IndexOf(names, c.name), c.index) << c.name;
        EXPECT_EQ(KZMColorSchemeStore::IsDefaultName(c.name), c.isDefault) << c.name;
    }
}

TEST_F(ColorSchemes, BlankAndSeparatedNames)
{
    // A tab counts as blank, like spaces and the empty name.
    for (const char* blank : {"", " ", "   ", "\t"})
        EXPECT_TRUE(KZMColorSchemeStore::IsBlankName(blank)) << '"' << blank << '"';
    for (const char* name : {"0", " a", "Night"})
        EXPECT_FALSE(KZMColorSchemeStore::IsBlankName(name)) << name;
    // Only the backslash counts as a separator; a forward slash is allowed in a name.
    EXPECT_TRUE(KZMColorSchemeStore::HasSeparator("a\\b"));
    EXPECT_FALSE(KZMColorSchemeStore::HasSeparator("a/b"));
}

TEST_F(ColorSchemes, MissingOrMistypedValuesKeepTheCurrentColour)
{
    store().Write("Half", filled(0x123456));
    KZMRegistry scheme = key("Half");
    // Asserted, since the per-value check below relies on Grid being gone.
    ASSERT_TRUE(scheme.DeleteValue("Grid"));
    scheme.WriteString("Cursor", "red");
    // A float in Select counts as mistyped, like the string in Cursor.
    scheme.WriteFloat("Select", 2.5);
    const TKZMColorSet current = DefaultColorSet();
    const TKZMColorSet read = store().Read("Half", current);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::string value = ColorElements()[i].ValueName;
        const bool kept = value == "Grid" || value == "Cursor" || value == "Select";
        EXPECT_EQ(read[i], kept ? current[i] : 0x123456) << value;
    }
    // A scheme that does not exist gives back the current colours unchanged.
    EXPECT_EQ(store().Read("No such scheme", current), current);
}

TEST_F(ColorSchemes, WriteDeleteAndExistsWithoutCase)
{
    store().Write("Night", filled(5));
    EXPECT_TRUE(store().Exists("NIGHT"));
    // "night" reaches the same scheme as "Night" and overwrites it.
    store().Write("night", filled(6));
    EXPECT_EQ(store().Read("Night", filled(0)), filled(6)) << "one scheme, overwritten";
    // Two names: the default and the single Night scheme.
    EXPECT_EQ(store().LoadNames(filled(0)).size(), 2u);
    EXPECT_TRUE(store().Delete("NiGhT"));
    EXPECT_FALSE(store().Exists("Night"));
    // A second delete returns false once the scheme is gone.
    EXPECT_FALSE(store().Delete("Night"));
}

TEST_F(ColorSchemes, ManySchemesAndLongNames)
{
    std::string file;
    for (int i = 0; i < 5000; ++i)
        file += "[" + kPath + "\\Scheme " + std::to_string(i) + "]\n\"Grid\"=dword:" + std::to_string(i) + "\n";
    scratch_.write("current-user.settings", file);
    const auto names = store().LoadNames(DefaultColorSet());
    ASSERT_EQ(names.size(), 5001u);
    EXPECT_EQ(names[0], "Default Color Scheme");
    // Grid is element 7, so scheme 4999 gives 4999 there and the defaults everywhere else.
    EXPECT_EQ(store().Read("Scheme 4999", DefaultColorSet())[7], 4999);

    const std::string longName(10000, 'x');
    store().Write(longName, filled(9));
    // The store may refuse a very long name. Only if it was stored must it read back whole.
    if (store().Exists(longName)) {
        EXPECT_EQ(store().Read(longName, filled(0)), filled(9));
    }
}
