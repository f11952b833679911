// The dialogs' texts in the shipped language file.
#include "platform/lang/LanguageFile.h"
#include "platform/lang/SiLang.h"
#include "platform/skin/SkinStdControls.h"
#include "ui/LanguageDataModule.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/MessageDlg.h"
#include "ui/dialogs/ProfileEditorForm.h"
#include "ui/dialogs/ProfileEditorFrame.h"
#include "ui/dialogs/ProfileNameForm.h"

#include <gtest/gtest.h>

namespace {

// REELFORM_SOURCE_DIR must be defined by the build; all three tests use this one shipped file.
const std::string kLanguageFile = std::string(REELFORM_SOURCE_DIR) + "/data/reelform.sil";

// The message dialog's string keys; the numbers have gaps (no 12 to 17, 24 or 26 to 32), and only
// these are checked.
const char* const kMessageKeys[] = {"IDS_0",  "IDS_1",  "IDS_2",  "IDS_3",  "IDS_4",  "IDS_5",  "IDS_6",  "IDS_7",
                                    "IDS_8",  "IDS_9",  "IDS_10", "IDS_11", "IDS_18", "IDS_19", "IDS_20", "IDS_21",
                                    "IDS_22", "IDS_23", "IDS_25", "IDS_33", "IDS_34", "IDS_35", "IDS_36"};
const char* const kAboutKeys[] = {"IDS_12", "IDS_13"};

// Every built-in text of the list matches the file in the first six languages, and the
// file holds all seven.
void expectInFile(const lang::LanguageFile& file, const std::string& form, TsiCustomLang& list,
                  const std::vector<std::string>& keys, const std::vector<std::string>& properties)
{
    // A missing form section ends the whole helper, as ASSERT returns from this void function.
    const auto section = file.forms.find(form);
    ASSERT_NE(section, file.forms.end()) << form;
    // Compares one key of either table with the list's built-in text; builtIn is generic so one
    // lambda serves both the text and the property getter. A failing ASSERT here returns only from
    // the lambda, so the loops go on with the next key.
    const auto check = [&](const std::map<std::string, lang::LangTexts>& table, const std::string& key, auto builtIn) {
        const auto texts = table.find(key);
        ASSERT_NE(texts, table.end()) << form << " " << key;
        ASSERT_EQ(texts->second.size(), 7u) << key;
        // Languages count from 1 and texts from 0, so language 3 reads texts[2]. The seventh text
        // only has to be non-empty, because the file's seventh column differs from the built-in
        // one (IDS_2 is "Igen" through the file but "はい" built in).
        for (int language = 1; language <= 7; ++language) {
            EXPECT_FALSE(texts->second[language - 1].empty()) << key << " " << language;
            if (language < 7) {
                // Switching the list is what makes builtIn return that language's text.
                list.SetActiveLanguage(language);
                EXPECT_EQ(texts->second[language - 1], builtIn(key)) << key << " " << language;
            }
        }
    };
    for (const std::string& key : keys)
        check(section->second.strings, key, [&](const std::string& k) { return list.GetTextOrDefault(k); });
    for (const std::string& key : properties)
        check(section->second.properties, key, [&](const std::string& k) { return list.GetPropertyOrDefault(k); });
    list.SetActiveLanguage(1);
}

} // namespace

TEST(DialogTexts, TheLanguageFileHoldsEveryTextInSevenLanguages)
{
    const auto file = lang::ReadLanguageFile(kLanguageFile);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->languages, BuiltInLanguageNames());
    // Each form is built without an owner only to reach its language list, siLang1 here and Lang
    // on the others.
    TFormMessageDlg message(nullptr);
    expectInFile(*file, "FormMessageDlg", *message.siLang1,
                 std::vector<std::string>(std::begin(kMessageKeys), std::end(kMessageKeys)), {"chbCheck.Caption"});
    TFormAbout about(nullptr);
    expectInFile(*file, "FormAbout", *about.Lang,
                 std::vector<std::string>(std::begin(kAboutKeys), std::end(kAboutKeys)),
                 {"btnLicense.Caption", "btnCredits.Caption", "btnClose.Caption"});
}

TEST(DialogTexts, TheProfileEditorsTextsAreInTheFile)
{
    const auto file = lang::ReadLanguageFile(kLanguageFile);
    ASSERT_TRUE(file);
    TProfileEditorFrame frame(nullptr);
    std::vector<std::string> frameProperties;
    // Fifteen captions and fifteen hints make 30 property keys, each a control name plus .Caption
    // or .Hint.
    for (const char* control : {"lblProfile", "lblVideoCodec", "lblAudioCodec", "lblFrameSize", "lblWidth", "lblHeight",
                                "lblFrameRate", "lblVideoBitrate", "lblSampleRate", "lblSampleSize", "lblChannels",
                                "lblAudioBitrate", "btnSave", "btnDelete", "btnAdvanced"})
        frameProperties.push_back(std::string(control) + ".Caption");
    for (const char* control : {"cmbProfiles", "btnSave", "btnDelete", "cmbVideoCodec", "cmbAudioCodec", "cmbFrameSize",
                                "spWidth", "spHeight", "cmbFrameRate", "spVideoBitrate", "cmbSampleRate",
                                "cmbSampleSize", "cmbChannels", "cmbAudioBitrate", "btnAdvanced"})
        frameProperties.push_back(std::string(control) + ".Hint");
    expectInFile(*file, "ProfileEditorFrame", *frame.SiLang, {"IDS_0", "IDS_1", "IDS_2", "IDS_3", "IDS_4"},
                 frameProperties);
    TfrmSWFProfileEditor editor(nullptr);
    // These forms have no string keys; their own caption is keyed by the form name.
    expectInFile(*file, "frmSWFProfileEditor", *editor.Lang, {},
                 {"frmSWFProfileEditor.Caption", "btnOk.Caption", "btnCancel.Caption"});
    TProfileNameForm name(nullptr);
    expectInFile(*file, "ProfileNameForm", *name.Lang, {},
                 {"ProfileNameForm.Caption", "lblName.Caption", "btnOk.Caption", "btnCancel.Caption"});

    // Declared after frame, the dispatcher is destroyed first, so the frame's list is detached at
    // the end.
    TsiLangDispatcher dispatcher(nullptr, BuiltInLanguageNames());
    ASSERT_TRUE(dispatcher.LoadAllFromFile(kLanguageFile));
    frame.SiLang->SetLangDispatcher(&dispatcher);
    // Through the dispatcher, language 7 is the file's seventh column; after LoadTexts and
    // SetProfileList(nullptr) the Delete caption and the last frame-size item come from it.
    dispatcher.SetActiveLanguage(7);
    frame.LoadTexts();
    frame.SetProfileList(nullptr);
    EXPECT_EQ(frame.btnDelete->Caption(), "Törlés");
    EXPECT_EQ(frame.cmbFrameSize->Items()->Get(frame.cmbFrameSize->Items()->Count() - 1), "Egyéni...");
    frame.SiLang->SetLangDispatcher(nullptr);
}

TEST(DialogTexts, TheFileReplacesTheSeventhColumn)
{
    TsiLangDispatcher dispatcher(nullptr, BuiltInLanguageNames());
    ASSERT_TRUE(dispatcher.LoadAllFromFile(kLanguageFile));
    TFormMessageDlg message(nullptr);
    message.siLang1->SetLangDispatcher(&dispatcher);
    dispatcher.SetActiveLanguage(7);
    // With a dispatcher attached the list answers from the file, and the check box caption follows
    // the switch without another call.
    EXPECT_EQ(message.siLang1->GetTextOrDefault("IDS_2"), "Igen");
    EXPECT_EQ(message.chbCheck->Caption(), "Ne jelenjen meg többé ez az üzenet");
    message.SetDialogKind(mtError);
    EXPECT_EQ(message.Caption(), "Hiba");
    TFormAbout about(nullptr);
    about.Lang->SetLangDispatcher(&dispatcher);
    // The about caption is read only after UpdateTexts.
    about.UpdateTexts();
    EXPECT_EQ(about.Caption(), "Névjegy: Reelform");
    message.siLang1->SetLangDispatcher(nullptr);
    about.Lang->SetLangDispatcher(nullptr);
}
