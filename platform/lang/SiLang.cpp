/*
 * Holds each form's built-in texts in a list, picks a text for the active language with fallbacks,
 * and pushes property texts to the form. A dispatcher keeps its linked lists on one language and
 * hands them a loaded language file. SetLangDispatcher, Link and Unlink call each other to keep
 * the link two-way; each side updates its own pointer or vector first, so the nested call finds
 * nothing left to do. LoadFrom remaps a list's columns to the file's language order before merging
 * the file's texts.
 */
#include "platform/lang/SiLang.h"

#include "platform/vcl/Controls.h"

#include <algorithm>

TsiCustomLang::TsiCustomLang(TComponent* owner, std::string formName, std::vector<std::string> langNames)
    : TComponent(owner), formName_(std::move(formName)), langNames_(std::move(langNames))
{
}

// Unlinks so that the dispatcher keeps no pointer to the destroyed list.
TsiCustomLang::~TsiCustomLang() { SetLangDispatcher(nullptr); }

void TsiCustomLang::SetActiveLanguage(int language)
{
    if (language < 1 || language > NumOfLanguages())
        return;
    // Translate and the event run even when the language was already active.
    activeLanguage_ = language;
    Translate();
    if (OnChangeLanguage)
        OnChangeLanguage(this);
}

void TsiCustomLang::AddString(const std::string& key, const std::string& untranslated, std::vector<std::string> texts)
{
    // Texts are padded or cut to one column per language name; a repeated key replaces the earlier
    // entry.
    texts.resize(langNames_.size());
    strings_[key] = {untranslated, std::move(texts)};
}

void TsiCustomLang::AddProperty(const std::string& componentProperty, const std::string& untranslated,
                                std::vector<std::string> texts)
{
    texts.resize(langNames_.size());
    properties_[componentProperty] = {untranslated, std::move(texts)};
}

std::string TsiCustomLang::pick(const Entry* entry) const
{
    if (!entry)
        return {};
    const auto text = [&](int language) -> std::string {
        return language >= 1 && static_cast<std::size_t>(language) <= entry->texts.size()
                   ? entry->texts[static_cast<std::size_t>(language) - 1]
                   : std::string();
    };
    // With language 2 active and empty, and language 1 holding "Open", the result is "Open"; with
    // UseDefaultLanguage off it is the untranslated text.
    std::string result = text(activeLanguage_);
    if (result.empty() && UseDefaultLanguage)
        result = text(1);
    return result.empty() ? entry->untranslated : result;
}

std::string TsiCustomLang::GetTextOrDefault(const std::string& key) const
{
    const auto it = strings_.find(key);
    return pick(it == strings_.end() ? nullptr : &it->second);
}

std::string TsiCustomLang::GetPropertyOrDefault(const std::string& componentProperty) const
{
    const auto it = properties_.find(componentProperty);
    return pick(it == properties_.end() ? nullptr : &it->second);
}

void TsiCustomLang::Translate()
{
    for (const auto& [name, entry] : properties_) {
        // The last dot splits the name, so "Panel.Button.Caption" goes to component "Panel.Button"
        // and property "Caption"; names without a dot are skipped.
        const auto dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        if (OnApplyProperty)
            OnApplyProperty(name.substr(0, dot), name.substr(dot + 1), pick(&entry));
        else
            ApplyProperty(name.substr(0, dot), name.substr(dot + 1), pick(&entry));
    }
}

// The base list applies nothing, so without OnApplyProperty or an override, Translate changes
// nothing.
void TsiCustomLang::ApplyProperty(const std::string&, const std::string&, const std::string&) {}

void TsiLang::ApplyProperty(const std::string& component, const std::string& property, const std::string& text)
{
    TComponent* form = Owner();
    if (!form)
        return;
    // Only TControl targets are set, and only their Caption and Hint; other properties and unknown
    // names are ignored.
    TComponent* target = form->Name == component ? form : form->FindComponent(component);
    auto* control = dynamic_cast<TControl*>(target);
    if (!control)
        return;
    if (property == "Caption")
        control->SetCaption(text);
    else if (property == "Hint")
        control->SetHint(text);
}

void TsiCustomLang::SetLangDispatcher(TsiLangDispatcher* dispatcher)
{
    if (dispatcher == dispatcher_)
        return;
    // dispatcher_ changes before Unlink and Link run, so their calls back into this method see the
    // new value and return at once.
    TsiLangDispatcher* previous = dispatcher_;
    dispatcher_ = dispatcher;
    if (previous)
        previous->Unlink(this);
    if (dispatcher_)
        dispatcher_->Link(this);
}

void TsiCustomLang::remap(std::map<std::string, Entry>& table, const std::vector<int>& from, std::size_t count)
{
    for (auto& [name, entry] : table) {
        // from[i] is the built-in column for file language i, or -1. Built-in en, de with file de,
        // fr gives from = {1, -1}, so texts {"Open", "Auf"} become {"Auf", ""}.
        std::vector<std::string> texts(count);
        for (std::size_t i = 0; i < count; ++i)
            if (from[i] >= 0 && static_cast<std::size_t>(from[i]) < entry.texts.size())
                texts[i] = entry.texts[static_cast<std::size_t>(from[i])];
        entry.texts = std::move(texts);
    }
}

void TsiCustomLang::LoadFrom(const std::vector<std::string>& languages, const lang::FormTexts* texts)
{
    // Built-in columns follow the file's languages by name.
    std::vector<int> from(languages.size(), -1);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const auto at = std::find(langNames_.begin(), langNames_.end(), languages[i]);
        if (at != langNames_.end())
            from[i] = static_cast<int>(at - langNames_.begin());
    }
    remap(strings_, from, languages.size());
    remap(properties_, from, languages.size());
    langNames_ = languages;
    // The active number is kept while it still fits, even if it now names another language;
    // otherwise it falls back to 1.
    if (activeLanguage_ > NumOfLanguages())
        activeLanguage_ = 1;
    if (!texts)
        return;
    const auto merge = [&](std::map<std::string, Entry>& table, const std::map<std::string, lang::LangTexts>& file) {
        for (const auto& [name, fileTexts] : file) {
            // File keys that are not built in create entries with an empty untranslated text; only
            // non-empty file texts replace built-in ones.
            Entry& entry = table[name];
            entry.texts.resize(languages.size());
            for (std::size_t i = 0; i < languages.size() && i < fileTexts.size(); ++i)
                if (!fileTexts[i].empty())
                    entry.texts[i] = fileTexts[i];
        }
    };
    merge(strings_, texts->strings);
    merge(properties_, texts->properties);
}

TsiLangDispatcher::TsiLangDispatcher(TComponent* owner, std::vector<std::string> langNames)
    : TComponent(owner), langNames_(std::move(langNames))
{
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    // Iterates over a copy, because each SetLangDispatcher(nullptr) calls Unlink, which erases
    // from lists_.
    for (TsiCustomLang* list : std::vector<TsiCustomLang*>(lists_))
        list->SetLangDispatcher(nullptr);
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > NumOfLanguages())
        return;
    activeLanguage_ = language;
    // Each list checks the number against its own languages, so a list with fewer languages keeps
    // its current one.
    for (TsiCustomLang* list : lists_)
        list->SetActiveLanguage(language);
}

std::string TsiLangDispatcher::Language() const
{
    return langNames_.empty() ? std::string() : langNames_[static_cast<std::size_t>(activeLanguage_) - 1];
}

void TsiLangDispatcher::SetLanguage(const std::string& name)
{
    const auto at = std::find(langNames_.begin(), langNames_.end(), name);
    if (at != langNames_.end())
        SetActiveLanguage(static_cast<int>(at - langNames_.begin()) + 1);
}

bool TsiLangDispatcher::LoadAllFromFile(const std::string& path)
{
    auto file = lang::ReadLanguageFile(path);
    if (!file)
        return false;
    file_ = std::move(file);
    langNames_ = file_->languages;
    if (activeLanguage_ > NumOfLanguages())
        activeLanguage_ = 1;
    // Each linked list is remapped and applied again, which also raises its OnChangeLanguage.
    for (TsiCustomLang* list : lists_) {
        const auto form = file_->forms.find(list->FormName());
        list->LoadFrom(file_->languages, form == file_->forms.end() ? nullptr : &form->second);
        list->SetActiveLanguage(activeLanguage_);
    }
    return true;
}

void TsiLangDispatcher::Link(TsiCustomLang* list)
{
    if (!list || std::find(lists_.begin(), lists_.end(), list) != lists_.end())
        return;
    // Pushing first makes the nested Link from SetLangDispatcher return at the duplicate check.
    lists_.push_back(list);
    if (list->LangDispatcher() != this)
        list->SetLangDispatcher(this);
    // A list linked after LoadAllFromFile still receives its form's texts.
    if (file_) {
        const auto form = file_->forms.find(list->FormName());
        list->LoadFrom(file_->languages, form == file_->forms.end() ? nullptr : &form->second);
    }
    list->SetActiveLanguage(activeLanguage_);
}

void TsiLangDispatcher::Unlink(TsiCustomLang* list)
{
    // Erasing first means the Unlink that SetLangDispatcher(nullptr) makes back here finds
    // nothing; the pointer check then stops the calls going the other way.
    std::erase(lists_, list);
    if (list && list->LangDispatcher() == this)
        list->SetLangDispatcher(nullptr);
}
