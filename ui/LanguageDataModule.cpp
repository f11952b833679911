/*
 * Creates the program's translation module: a dispatcher and one string set holding the standard
 * dialog captions in seven languages. The constructor fills in the captions and attaches the set
 * to the dispatcher. Then, if a language file sits beside the executable, it loads that file and
 * activates the language named by the "CurLang" machine setting. The global LanguageData points at
 * the module once construction finishes, and the destructor clears it.
 */
#include "ui/LanguageDataModule.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"

#include <filesystem>

TLanguageData* LanguageData = nullptr;

namespace {

// The captions of the standard dialogs, in the seven built-in languages.
struct DialogCaption {
    const char* key;
    // One text per built-in language, in BuiltInLanguageNames order; front() is the English text
    // passed as the string's first value.
    std::vector<std::string> texts;
};

const std::vector<DialogCaption>& dialogCaptions()
{
    static const std::vector<DialogCaption> captions = {
        {"SMsgDlgAbort", {"Abort", "Прервать", "Abbrechen", "Abandonner", "Anular", "Interrompi", "Megszakítás"}},
        {"SMsgDlgAll", {"All", "Все", "Alle", "Tous", "Todos", "Tutti", "Mind"}},
        {"SMsgDlgCancel", {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "Mégse"}},
        {"SMsgDlgConfirm",
         {"Confirm", "Подтверждение", "Bestätigen", "Confirmation", "Confirmar", "Conferma", "Megerősítés"}},
        {"SMsgDlgError", {"Error", "Ошибка", "Fehler", "Erreur", "Error", "Errore", "Hiba"}},
        {"SMsgDlgHelp", {"Help", "Справка", "Hilfe", "Aide", "Ayuda", "Guida", "Súgó"}},
        {"SMsgDlgIgnore", {"Ignore", "Пропустить", "Ignorieren", "Ignorer", "Omitir", "Ignora", "Kihagyás"}},
        {"SMsgDlgInformation",
         {"Information", "Информация", "Information", "Information", "Información", "Informazioni", "Információ"}},
        {"SMsgDlgNo", {"No", "Нет", "Nein", "Non", "No", "No", "Nem"}},
        {"SMsgDlgNoToAll",
         {"No To All", "Нет для всех", "Nein für alle", "Non pour tout", "No a todo", "No a tutti", "Mindre nem"}},
        {"SMsgDlgOK", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
        {"SMsgDlgRetry", {"Retry", "Повторить", "Wiederholen", "Réessayer", "Reintentar", "Riprova", "Újra"}},
        {"SMsgDlgWarning",
         {"Warning", "Предупреждение", "Warnung", "Avertissement", "Advertencia", "Avviso", "Figyelmeztetés"}},
        {"SMsgDlgYes", {"Yes", "Да", "Ja", "Oui", "Sí", "Sì", "Igen"}},
        {"SMsgDlgYesToAll",
         {"Yes To All", "Да для всех", "Ja für alle", "Oui pour tout", "Sí a todo", "Sì a tutti", "Mindre igen"}},
    };
    return captions;
}

} // namespace

const std::vector<std::string>& BuiltInLanguageNames()
{
    static const std::vector<std::string> names = {"English", "Russian", "German",   "French",
                                                   "Spanish", "Italian", "Hungarian"};
    return names;
}

std::string LanguageFileFor(const std::string& executable)
{
    // ".sil" is tried first, so when both files exist the ".lczd" one is ignored; e.g. "prog.exe"
    // is checked as "prog.sil", then as "prog.lczd".
    for (const char* extension : {".sil", ".lczd"}) {
        std::filesystem::path candidate(executable);
        candidate.replace_extension(extension);
        // The error_code overload keeps a missing or unreadable path from throwing:
        // is_regular_file just reports false and the loop moves to the next extension.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return {};
}

TLanguageData::TLanguageData(TComponent* owner, const std::string& executable)
    : TDataModule(owner), LangDispatcher(new TsiLangDispatcher(this, BuiltInLanguageNames())),
      Lang(new TsiLang(this, "LanguageData", BuiltInLanguageNames()))
{
    Name = "LanguageData";
    LangDispatcher->Name = "LangDispatcher";
    LangDispatcher->UseDefaultLanguage = true;
    Lang->Name = "Lang";
    Lang->UseDefaultLanguage = true;
    for (const DialogCaption& caption : dialogCaptions())
        Lang->AddString(caption.key, caption.texts.front(), caption.texts);
    Lang->SetLangDispatcher(LangDispatcher);

    // CurLang is a zero-based index that defaults to 0, while the dispatcher numbers languages
    // from 1, hence the + 1 below. E.g. CurLang 2 with seven loaded languages activates language
    // 3, while 9 or -1 fall back to 1.
    const int curLang = KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).ReadInteger("CurLang", 0);
    const std::string file = LanguageFileFor(executable);
    // With no language file, nothing is loaded and no language is activated here.
    if (!file.empty()) {
        LangDispatcher->FileName = file;
        LangDispatcher->LoadAllFromFile(file);
        const int count = LangDispatcher->NumOfLanguages();
        // A negative index is as much out of range as one past the end.
        if (count >= 1)
            LangDispatcher->SetActiveLanguage(curLang >= 0 && curLang < count ? curLang + 1 : 1);
    }
    // Set last, so the global never points at a half-built module.
    LanguageData = this;
}

TLanguageData::~TLanguageData()
{
    // Cleared only while it still points here, so destroying some other instance leaves the live
    // one reachable.
    if (LanguageData == this)
        LanguageData = nullptr;
}
