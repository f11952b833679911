/*
 * Checks how the language module picks its file and its language. A .sil file beside the
 * executable wins over a .lczd one, the stored CurLang setting chooses the language, and without
 * any file the built-in English remains. StoreCurLang writes that setting into the scratch
 * settings store before each TLanguageData is built.
 */
#include "platform/lang/LanguageFile.h"
#include "tests/support/SettingsTestSupport.h"
#include "ui/LanguageDataModule.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const kSevenLanguages = "languages: English, Russian, German, French, Spanish, Italian, Hungarian\n"
                                    "[LanguageData]\nstring SMsgDlgYes\n  English = Yes\n  German = Ja\n";

class LanguageModule : public testing::Test {
protected:
    void StoreCurLang(const std::string& value)
    {
        scratch.write("local-machine.settings", "[Software\\Brightmill\\Reelform]\n\"CurLang\"=" + value + "\n");
    }
    // The executable path only tells the module where to look for language files; no file is ever
    // written at it.
    std::string exe() const { return dir.file("reelform"); }

    settingstest::ScratchSettings scratch;
    testsupport::TempDir dir;
};

} // namespace

TEST_F(LanguageModule, ActivatesTheStoredLanguageWhenAFileIsPresent)
{
    dir.write("reelform.sil", kSevenLanguages);
    // The stored value counts from 0 and ActiveLanguage counts from 1, so dword:2 gives 3. The
    // values 7 and 9 lie past the seven languages; they, -1 and a string value all fall back to
    // English, 1.
    const std::pair<const char*, int> cases[] = {{"dword:2", 3}, {"dword:0", 1},  {"dword:6", 7}, {"dword:7", 1},
                                                 {"dword:9", 1}, {"dword:-1", 1}, {"sz:\"2\"", 1}};
    for (const auto& [value, expected] : cases) {
        StoreCurLang(value);
        TLanguageData module(nullptr, exe());
        EXPECT_EQ(LanguageData, &module);
        EXPECT_EQ(module.LangDispatcher->ActiveLanguage(), expected) << value;
        EXPECT_EQ(module.LangDispatcher->FileName, dir.file("reelform.sil"));
    }
    // LanguageData points at the live module and is null again once that module is destroyed.
    EXPECT_EQ(LanguageData, nullptr);
    StoreCurLang("dword:2");
    TLanguageData module(nullptr, exe());
    EXPECT_EQ(module.LangDispatcher->Language(), "German");
    EXPECT_EQ(module.Lang->GetTextOrDefault("SMsgDlgYes"), "Ja");
    // SMsgDlgNo is not in the file, yet German text still comes back.
    EXPECT_EQ(module.Lang->GetTextOrDefault("SMsgDlgNo"), "Nein");
}

TEST_F(LanguageModule, WithoutAFileEnglishStays)
{
    StoreCurLang("dword:2");
    TLanguageData module(nullptr, exe());
    // Without a file the seven built-in languages are still counted, but English stays active
    // despite the stored 2.
    EXPECT_EQ(module.LangDispatcher->ActiveLanguage(), 1);
    EXPECT_EQ(module.LangDispatcher->NumOfLanguages(), 7);
    EXPECT_TRUE(module.LangDispatcher->FileName.empty());
    EXPECT_EQ(module.Lang->GetTextOrDefault("SMsgDlgCancel"), "Cancel");
}

TEST_F(LanguageModule, TheSilFileComesBeforeTheLczdFile)
{
    EXPECT_EQ(LanguageFileFor(exe()), "");
    dir.write("reelform.lczd", "languages: English, Deutsch\n");
    EXPECT_EQ(LanguageFileFor(exe()), dir.file("reelform.lczd"));
    StoreCurLang("dword:1");
    {
        TLanguageData module(nullptr, exe());
        EXPECT_EQ(module.LangDispatcher->Language(), "Deutsch");
    }
    dir.write("reelform.sil", kSevenLanguages);
    EXPECT_EQ(LanguageFileFor(exe()), dir.file("reelform.sil"));
    // The extension of the executable path is swapped, so reelform.bin also finds reelform.sil.
    EXPECT_EQ(LanguageFileFor(dir.file("reelform.bin")), dir.file("reelform.sil"));
}

// The shipped file must list exactly the built-in language names and give every string and
// property of every form a non-empty text in each of them.
TEST(ShippedLanguageFile, HoldsEveryTextInAllSevenLanguages)
{
    const auto path = std::filesystem::path(REELFORM_SOURCE_DIR) / "data/reelform.sil";
    const auto file = lang::ReadLanguageFile(path.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->languages, BuiltInLanguageNames());
    ASSERT_FALSE(file->forms.empty());
    for (const auto& [form, texts] : file->forms)
        for (const auto* table : {&texts.strings, &texts.properties})
            for (const auto& [key, values] : *table)
                for (std::size_t i = 0; i < values.size(); ++i)
                    EXPECT_FALSE(values[i].empty()) << form << " " << key << " " << file->languages[i];
}
