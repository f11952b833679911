/*
 * Tests the language-file text format through ParseLanguageText, WriteLanguageText,
 * ReadLanguageFile and IsValidUtf8. A file holds a languages line, [Form] sections and string or
 * property entries. The indented 'Language = text' lines of an entry fill a LangTexts vector
 * ordered like the language list. The tests check a complete file, which damaged input still gives
 * a result, that writing then parsing returns the same texts, that a second write gives the same
 * bytes, and how backslash escapes are read.
 */
#include "platform/lang/LanguageFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace lang;

TEST(LanguageFile, ReadsLanguagesFormsStringsAndProperties)
{
    // The byte-order mark and the # comment line are skipped and the names in the language list
    // are trimmed. The Klingon text is dropped because Klingon is not in the list. In the German
    // line, the outer spaces are cut while the escapes \s and \n become a space and a line break.
    const auto file = ParseLanguageText("\xEF\xBB\xBF# comment\nlanguages: English, Russian ,German\n\n"
                                        "[TfrmMain]\nstring SHello\n  English = Hello\n  Russian = Привет\n"
                                        "  Klingon = nuqneH\nproperty btnStart.Caption\n  German =  \\sStart\\n2 \n"
                                        "[TFormAbout]\nstring SEmpty\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->languages, (std::vector<std::string>{"English", "Russian", "German"}));
    const FormTexts& main = file->forms.at("TfrmMain");
    EXPECT_EQ(main.strings.at("SHello"), (LangTexts{"Hello", "Привет", ""}));
    EXPECT_EQ(main.properties.at("btnStart.Caption"), (LangTexts{"", "", " Start\n2"}));
    // An entry with no text lines still gets one empty text per language.
    EXPECT_EQ(file->forms.at("TFormAbout").strings.at("SEmpty"), (LangTexts{"", "", ""}));
}

TEST(LanguageFile, BrokenTextKeepsWhatCanBeRead)
{
    struct Case {
        const char* what;
        std::string text;
        bool readable;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"no language list", "[F]\nstring A\n English = a\n", false},
        {"binary", std::string("\0\xff\xfe\x01", 4), false},
        {"not UTF-8 line", "languages: English\n[F]\nstring A\n English = \xC3\x28\n", true},
        {"truncated", "languages: English, Rus", true},
        {"entry before any form", "languages: English\nstring A\n English = a\n", true},
        {"text before any entry", "languages: English\n[F]\n English = a\n", true},
    };
    for (const Case& c : cases) {
        const auto file = ParseLanguageText(c.text);
        EXPECT_EQ(file.has_value(), c.readable) << c.what;
        // Only the not-UTF-8 case yields form F with string A; its badly encoded line leaves the
        // English text empty instead of failing the whole file.
        if (file && file->forms.count("F") && file->forms.at("F").strings.count("A")) {
            EXPECT_EQ(file->forms.at("F").strings.at("A")[0], "") << c.what;
        }
    }
    // A missing path and a directory both give no result.
    EXPECT_FALSE(ReadLanguageFile("/nonexistent/reelform.sil"));
    testsupport::TempDir dir;
    EXPECT_FALSE(ReadLanguageFile(dir.path()));
}

TEST(LanguageFile, WrittenTextReadsBackTheSame)
{
    LanguageFile file;
    file.languages = {"English", "German"};
    // An embedded line break, leading spaces and a trailing backslash followed by a space must all
    // survive the round trip.
    file.forms["F"].strings["Key"] = {"Line one\nline two", "  padded\\ "};
    file.forms["F"].properties["Button.Hint"] = {"Hint", ""};
    const auto again = ParseLanguageText(WriteLanguageText(file));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->languages, file.languages);
    EXPECT_EQ(again->forms.at("F").strings, file.forms.at("F").strings);
    EXPECT_EQ(again->forms.at("F").properties, file.forms.at("F").properties);
}

TEST(LanguageFile, EveryCharacterWithAMeaningWritesBackToItself)
{
    const std::string texts[] = {
        "\r\r\r\r\r\r\\\r\r\r\r\r\r\r Forms $",
        "carriage\rreturn",
        "\r",
        "\r\n",
        " ",
        " lead and trail ",
        "\ttabs\t",
        "\\",
        "ends in a backslash\\",
        "\\n is no line break",
        "\\s\\t\\r\\\\",
        "# not a comment",
        "a = b",
    };
    for (const std::string& text : texts) {
        LanguageFile file;
        file.languages = {"English"};
        file.forms["F"].strings["Key"] = {text};
        const std::string written = WriteLanguageText(file);
        const auto again = ParseLanguageText(written);
        ASSERT_TRUE(again) << written;
        EXPECT_EQ(again->forms.at("F").strings.at("Key"), LangTexts{text}) << written;
        // Writing the parsed result again must give the same bytes, so the written form is stable
        // after one round.
        EXPECT_EQ(WriteLanguageText(*again), written);
    }
}

TEST(LanguageFile, ReadTextWritesBackToItself)
{
    // Carriage returns inside a text, one of them behind a backslash, in an ordinary file.
    const auto file = ParseLanguageText("languages: English\n[F]\nstring A\n English = "
                                        "\r\r\r\r\r\r\\\r\r\r\r\r\r\r Forms $\n");
    ASSERT_TRUE(file);
    const std::string once = WriteLanguageText(*file);
    const auto again = ParseLanguageText(once);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->forms.at("F").strings, file->forms.at("F").strings);
    EXPECT_EQ(WriteLanguageText(*again), once);
}

TEST(LanguageFile, EscapesOfEarlierFilesReadAsBefore)
{
    const auto file = ParseLanguageText("languages: English\n[F]\nstring A\n"
                                        " English = \\sa\\tb\\nc\\\\d\\q\\\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->forms.at("F").strings.at("A"), LangTexts{" a\tb\nc\\dq\\"});
}

TEST(LanguageFile, Utf8Validation)
{
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},     {"Ünïcödé ✓ 😀", true},       {"\xC3", false},
        {"\xC3\x28", false}, {"\xE2\x82", false},         {"\xED\xA0\x80", false},
        {"\xC0\xAF", false}, {"\xF4\x90\x80\x80", false}, {"\xFF", false},
    };
    // The false cases are byte sequences that UTF-8's encoding rules reject, each checked on its
    // own.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

TEST(LanguageFile, EntriesBeforeTheLanguageLineGetTheirTexts)
{
    // The language list may come after an entry; the German line is still placed by it, which
    // leaves English empty.
    const auto file = ParseLanguageText("[F]\nstring A\nlanguages: English, German\n German = Ja\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->forms.at("F").strings.at("A"), (LangTexts{"", "Ja"}));
}
