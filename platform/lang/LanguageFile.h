#pragma once
// The language file: a UTF-8 text with the list of languages and, per form, keyed
// strings and component properties in every language (docs/language-format.md).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lang {

// One text in every language of the file, by language position.
using LangTexts = std::vector<std::string>;

struct FormTexts {
    std::map<std::string, LangTexts> strings;    // key -> texts
    std::map<std::string, LangTexts> properties; // "Component.Property" -> texts
};

struct LanguageFile {
    std::vector<std::string> languages;
    std::map<std::string, FormTexts> forms;
};

// The file's contents; nothing when it cannot be read or names no language. Lines
// that are not UTF-8 or not understood are skipped.
std::optional<LanguageFile> ReadLanguageFile(const std::string& path);
std::optional<LanguageFile> ParseLanguageText(const std::string& text);
std::string WriteLanguageText(const LanguageFile& file);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

} // namespace lang
