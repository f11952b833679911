#pragma once
// The language module: the one dispatcher through which every form is translated.
// Built first at start-up; loads the language file next to the executable when
// there is one and activates the language the settings name.
#include "platform/lang/SiLang.h"
#include "platform/vcl/Forms.h"

#include <string>
#include <vector>

class TLanguageData : public TDataModule {
public:
    // executable: the program's path, whose language file is looked for beside it.
    TLanguageData(TComponent* owner, const std::string& executable);
    ~TLanguageData() override;

    TsiLangDispatcher* LangDispatcher;
    TsiLang* Lang;
};

// The seven built-in languages, in language-number order (1 is English).
const std::vector<std::string>& BuiltInLanguageNames();

// The language file of an executable: its path with the extension ".sil", or else
// ".lczd"; empty when neither exists.
std::string LanguageFileFor(const std::string& executable);

// The one instance, set while it lives.
extern TLanguageData* LanguageData;
