/*
 * Tests TsiLang lists of translated strings and control properties, and the TsiLangDispatcher that
 * sets the active language of the lists linked to it. Languages are numbered from 1 in the order
 * of the list given at construction. Linking a list makes it take the dispatcher's language, and a
 * loaded file replaces the language names and texts of linked lists, including lists linked later.
 */
#include "platform/lang/SiLang.h"
#include "platform/vcl/Controls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kThree = {"English", "Russian", "German"};

// The dispatcher and the list are made with owner as their owner, and the test never deletes them.
struct Lists {
    TComponent owner{nullptr};
    TsiLangDispatcher* dispatcher = new TsiLangDispatcher(&owner, kThree);
    TsiLang* list = new TsiLang(&owner, "TForm1", kThree);
};

} // namespace

TEST(SiLang, TextFallsBackToTheDefaultLanguageThenToTheUntranslatedText)
{
    Lists l;
    l.list->AddString("Both", "raw", {"Yes", "Да", "Ja"});
    l.list->AddString("EnglishOnly", "raw", {"Only English"});
    l.list->AddString("None", "untranslated", {});
    l.list->SetLangDispatcher(l.dispatcher);
    // Language 3 is German. A missing German text falls back to English, the first language, and
    // an entry with no texts at all falls back to its untranslated text. An unknown key gives an
    // empty string.
    l.dispatcher->SetActiveLanguage(3);
    EXPECT_EQ(l.list->GetTextOrDefault("Both"), "Ja");
    EXPECT_EQ(l.list->GetTextOrDefault("EnglishOnly"), "Only English");
    EXPECT_EQ(l.list->GetTextOrDefault("None"), "untranslated");
    EXPECT_EQ(l.list->GetTextOrDefault("Missing"), "");
    // With the default language off, a missing text goes straight to the untranslated text.
    l.list->UseDefaultLanguage = false;
    EXPECT_EQ(l.list->GetTextOrDefault("EnglishOnly"), "raw");
}

TEST(SiLang, DispatcherIgnoresLanguagesOutOfRange)
{
    Lists l;
    l.list->SetLangDispatcher(l.dispatcher);
    // Valid languages run from 1 to 3, so 0, -1 and 4 leave the active language at 2; the linked
    // list follows each change.
    for (const auto& [set, expected] : std::vector<std::pair<int, int>>{{2, 2}, {0, 2}, {-1, 2}, {4, 2}, {3, 3}}) {
        l.dispatcher->SetActiveLanguage(set);
        EXPECT_EQ(l.dispatcher->ActiveLanguage(), expected) << set;
        EXPECT_EQ(l.list->ActiveLanguage(), expected) << set;
    }
    EXPECT_EQ(l.dispatcher->Language(), "German");
    l.dispatcher->SetLanguage("Russian");
    EXPECT_EQ(l.list->ActiveLanguage(), 2);
    // An unknown name changes nothing.
    l.dispatcher->SetLanguage("Klingon");
    EXPECT_EQ(l.list->ActiveLanguage(), 2);
}

TEST(SiLang, PropertiesReachTheControlsOfTheForm)
{
    TControl form(nullptr);
    form.Name = "TForm1";
    auto* button = new TControl(&form);
    button->Name = "btnStart";
    TsiLangDispatcher dispatcher(nullptr, kThree);
    auto* list = new TsiLang(&form, "TForm1", kThree);
    list->AddProperty("btnStart.Caption", "Start", {"Start", "Старт", "Los"});
    // At language 2 the Russian hint is empty, so it falls back to the English one and gives
    // Starts.
    list->AddProperty("btnStart.Hint", "", {"Starts", "", ""});
    list->AddProperty("TForm1.Caption", "", {"Main", "Главное", "Haupt"});
    // A property that names a control the form does not have is skipped.
    list->AddProperty("nobody.Caption", "", {"x", "y", "z"});
    list->SetLangDispatcher(&dispatcher);
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(button->Caption(), "Старт");
    EXPECT_EQ(button->Hint(), "Starts");
    EXPECT_EQ(form.Caption(), "Главное");
    // The dispatcher is declared after the form, so it is destroyed first; the link is removed
    // before that happens.
    list->SetLangDispatcher(nullptr);
}

TEST(SiLang, FileReplacesLanguagesAndTextsOfEveryListAlsoLaterOnes)
{
    testsupport::TempDir dir;
    const std::string path = dir.write("app.sil", "languages: English, German, French\n[TForm1]\nstring Hello\n"
                                                  "  French = Bonjour\n[TForm2]\nstring Bye\n  German = Tschüss\n");
    Lists l;
    l.list->AddString("Hello", "raw", {"Hello", "Привет", "Hallo"});
    l.list->SetLangDispatcher(l.dispatcher);
    EXPECT_FALSE(l.dispatcher->LoadAllFromFile(dir.file("missing.sil")));
    EXPECT_EQ(l.dispatcher->NumOfLanguages(), 3);
    ASSERT_TRUE(l.dispatcher->LoadAllFromFile(path));
    EXPECT_EQ(l.dispatcher->LangNames(), (std::vector<std::string>{"English", "German", "French"}));
    l.dispatcher->SetActiveLanguage(2);
    // The file has only a French text for Hello, yet German still gives the earlier Hallo. Texts
    // the list already had are kept for the languages the new list still names.
    EXPECT_EQ(l.list->GetTextOrDefault("Hello"), "Hallo");
    l.dispatcher->SetActiveLanguage(3);
    EXPECT_EQ(l.list->GetTextOrDefault("Hello"), "Bonjour");

    // A list linked after the load takes the loaded language list and the active language 3, and
    // gets the TForm2 text from the file.
    auto* later = new TsiLang(&l.owner, "TForm2", kThree);
    later->SetLangDispatcher(l.dispatcher);
    EXPECT_EQ(later->NumOfLanguages(), 3);
    EXPECT_EQ(later->ActiveLanguage(), 3);
    l.dispatcher->SetActiveLanguage(2);
    EXPECT_EQ(later->GetTextOrDefault("Bye"), "Tschüss");
}

TEST(SiLang, ListsHearOfEveryLanguageChange)
{
    Lists l;
    std::vector<int> heard;
    l.list->OnChangeLanguage = [&](TObject* sender) {
        EXPECT_EQ(sender, l.list);
        heard.push_back(l.list->ActiveLanguage());
    };
    l.list->SetLangDispatcher(l.dispatcher); // linking makes the dispatcher's language active
    l.dispatcher->SetActiveLanguage(2);
    l.dispatcher->SetActiveLanguage(7); // out of range: nothing
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}
