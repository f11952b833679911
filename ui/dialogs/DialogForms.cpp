/*
 * Builds the per-dialog language list and skin frame. It reaches the skin and language modules
 * through their global pointers and falls back when either is null.
 */
#include "ui/dialogs/DialogForms.h"

#include "platform/lang/SiLang.h"
#include "platform/skin/SkinForm.h"
#include "ui/FormShadow.h"
#include "ui/LanguageDataModule.h"
#include "ui/SkinDataModule.h"

TspSkinData* GlobalSkin() { return SkinData ? &SkinData->GlobalSkinData : nullptr; }

TsiLang* MakeDialogLang(TComponent* form, const std::string& formName, const std::vector<DialogText>& texts)
{
    auto* lang = new TsiLang(form, formName, BuiltInLanguageNames());
    lang->UseDefaultLanguage = true;
    for (const DialogText& text : texts) {
        const std::string key = text.key;
        // Every column goes to the list, and the first column, English, is also the entry's
        // default text.
        if (key.find('.') != std::string::npos)
            lang->AddProperty(key, text.texts.front(), text.texts);
        else
            lang->AddString(key, text.texts.front(), text.texts);
    }
    // With no language module there is no dispatcher, so the list is translated on the spot.
    if (LanguageData)
        lang->SetLangDispatcher(LanguageData->LangDispatcher);
    else
        lang->Translate();
    return lang;
}

DialogSkin MakeDialogSkin(TComponent* form)
{
    auto* skinForm = new TspDynamicSkinForm(form);
    skinForm->SetSkinData(GlobalSkin());
    auto* shadow = new TKZMFormShadow(form);
    shadow->SetSkinDataName("FormNoShadow");
    shadow->SetAlpha(255);
    shadow->SetSkinData(GlobalSkin());
    return {skinForm, shadow};
}
