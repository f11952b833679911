#pragma once
// Translation lists and the dispatcher that switches every list at once.
// A list (one per form) holds its form's texts in each of its languages: keyed
// strings, read with GetTextOrDefault, and component properties (captions, hints),
// handed to the form through OnApplyProperty whenever the language changes.
// Languages are numbered from 1; language 1 is the default language.
#include "platform/lang/LanguageFile.h"
#include "platform/vcl/Component.h"

#include <functional>
#include <string>
#include <vector>

class TsiLangDispatcher;

class TsiCustomLang : public TComponent {
public:
    // formName: the name under which the language file holds this list's texts.
    TsiCustomLang(TComponent* owner, std::string formName, std::vector<std::string> langNames);
    ~TsiCustomLang() override;
    TsiCustomLang(const TsiCustomLang&) = delete;
    TsiCustomLang& operator=(const TsiCustomLang&) = delete;

    const std::string& FormName() const { return formName_; }
    int NumOfLanguages() const { return static_cast<int>(langNames_.size()); }
    const std::vector<std::string>& LangNames() const { return langNames_; }
    int ActiveLanguage() const { return activeLanguage_; }
    // A language outside 1..NumOfLanguages is ignored.
    void SetActiveLanguage(int language);
    bool UseDefaultLanguage = true;

    // Built-in texts: the untranslated text and one text per language (in the order
    // of LangNames; missing ones are empty).
    void AddString(const std::string& key, const std::string& untranslated, std::vector<std::string> texts);
    void AddProperty(const std::string& componentProperty, const std::string& untranslated,
                     std::vector<std::string> texts);

    // The key's text in the active language; when that is empty and UseDefaultLanguage
    // is on, in the default language; when that is empty too, the untranslated text.
    std::string GetTextOrDefault(const std::string& key) const;
    // The same rule for a component property ("Component.Property").
    std::string GetPropertyOrDefault(const std::string& componentProperty) const;

    // When set, receives (component, property, text) for every property on each
    // translation instead of the list's own way of applying it.
    std::function<void(const std::string& component, const std::string& property, const std::string& text)>
        OnApplyProperty;
    // Applies every property in the active language.
    void Translate();
    // Raised after a language was made active (its properties applied), also when it
    // was active already.
    TNotifyEvent OnChangeLanguage;

    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
    // Links the list (null unlinks): it takes the dispatcher's languages and file texts.
    void SetLangDispatcher(TsiLangDispatcher* dispatcher);

    // Takes the languages and texts of a language file; built-in texts of languages
    // the file does not name are dropped, texts the file does not hold are kept.
    void LoadFrom(const std::vector<std::string>& languages, const lang::FormTexts* texts);

protected:
    virtual void ApplyProperty(const std::string& component, const std::string& property, const std::string& text);

private:
    struct Entry {
        std::string untranslated;
        std::vector<std::string> texts;
    };
    std::string pick(const Entry* entry) const;
    static void remap(std::map<std::string, Entry>& table, const std::vector<int>& from, std::size_t count);

    std::string formName_;
    std::vector<std::string> langNames_;
    int activeLanguage_ = 1;
    std::map<std::string, Entry> strings_;
    std::map<std::string, Entry> properties_;
    TsiLangDispatcher* dispatcher_ = nullptr;
};

// The list of one form: "Caption" and "Hint" properties go to the controls of the
// form (its owner) found by name; the owner's own name addresses the form itself.
class TsiLang : public TsiCustomLang {
public:
    using TsiCustomLang::TsiCustomLang;

protected:
    void ApplyProperty(const std::string& component, const std::string& property, const std::string& text) override;
};

class TsiLangDispatcher : public TComponent {
public:
    TsiLangDispatcher(TComponent* owner, std::vector<std::string> langNames);
    ~TsiLangDispatcher() override;
    TsiLangDispatcher(const TsiLangDispatcher&) = delete;
    TsiLangDispatcher& operator=(const TsiLangDispatcher&) = delete;

    int NumOfLanguages() const { return static_cast<int>(langNames_.size()); }
    const std::vector<std::string>& LangNames() const { return langNames_; }
    int ActiveLanguage() const { return activeLanguage_; }
    // Switches every linked list; a language outside 1..NumOfLanguages is ignored.
    void SetActiveLanguage(int language);
    // The active language's name; setting a name that is not in the list is ignored.
    std::string Language() const;
    void SetLanguage(const std::string& name);
    bool UseDefaultLanguage = true;
    std::string FileName;

    // Reads a language file and gives its languages and texts to every linked list
    // (and to lists linked later). False, changing nothing, when the file cannot be read.
    bool LoadAllFromFile(const std::string& path);

    void Link(TsiCustomLang* list);
    void Unlink(TsiCustomLang* list);

private:
    std::vector<std::string> langNames_;
    int activeLanguage_ = 1;
    std::vector<TsiCustomLang*> lists_;
    std::optional<lang::LanguageFile> file_;
};
