/*
 * Reads and writes the language file's line format: a languages line, bracketed form headers, and
 * string or property key lines, each followed by "language = text" lines. ParseLanguageText walks
 * the lines keeping a current form and a current entry, so value lines attach to the latest key
 * and key lines to the latest form. ReadLanguageFile loads the bytes and hands them to it.
 * WriteLanguageText emits the same layout, escaping texts so that trimming and line splitting on
 * reading give them back.
 */
#include "platform/lang/LanguageFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace lang {
namespace {

// Files larger than 32 MiB are refused before any byte is read.
constexpr std::size_t kMaxFileSize = 32u * 1024u * 1024u;
constexpr const char* kLanguagesKey = "languages:";

// Strips spaces, tabs and carriage returns only: any other control character at an end
// belongs to the text, since the writer escapes just these and line ends.
std::string trimSpacesTabsAndReturns(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The characters a text cannot hold as they are, with the letter that stands for each
// behind a backslash: line ends would split the line, blanks at either end are trimmed
// and the backslash starts every such pair. A blank is written escaped only at an end.
constexpr std::pair<char, char> kEscapes[] = {
    {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'s', ' '}, {'\\', '\\'},
};

// A backslash before any other character stands for that character; a backslash that
// ends the text stands for itself.
std::string unescape(const std::string& text)
{
    // Example: \sab\t reads as a blank, ab and a tab, and a\q reads as aq.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        const auto* pair =
            std::find_if(std::begin(kEscapes), std::end(kEscapes), [next](const auto& p) { return p.first == next; });
        out += pair == std::end(kEscapes) ? next : pair->second;
    }
    return out;
}

std::string escape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool edge = i == 0 || i + 1 == text.size();
        const auto* pair =
            std::find_if(std::begin(kEscapes), std::end(kEscapes), [c](const auto& p) { return p.second == c; });
        // Blanks inside a text stay as they are, so " a b " is written \sa b\s; without the
        // escapes at the ends, trimming on reading would drop the outer blanks.
        if (pair != std::end(kEscapes) && (c != ' ' || edge))
            out += {'\\', pair->first};
        else
            out += c;
    }
    return out;
}

std::vector<std::string> splitNames(const std::string& list)
{
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    // Empty or blank-only names between commas are dropped and the rest are trimmed, so "en, , de"
    // gives en and de.
    while (std::getline(in, name, ','))
        if (!trimSpacesTabsAndReturns(name).empty())
            names.push_back(trimSpacesTabsAndReturns(name));
    return names;
}

} // namespace

bool IsValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        unsigned minimum = 0, code = 0;
        // The lead byte fixes how many continuation bytes follow and the lowest code point that
        // length may carry; lead bytes 0x80..0xBF and 0xF8 upward are rejected.
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, minimum = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms (0xC0 0x80 decodes to 0, below the two-byte minimum 0x80), code
        // points past 0x10FFFF, and the surrogate range.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::optional<LanguageFile> ParseLanguageText(const std::string& text)
{
    LanguageFile file;
    FormTexts* form = nullptr;
    LangTexts* entry = nullptr;
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw)) {
        // A line with malformed UTF-8 is dropped whole, whatever it holds.
        if (!IsValidUtf8(raw))
            continue;
        const std::string line = trimSpacesTabsAndReturns(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first languages line counts, so the positions of texts already stored stay
        // valid.
        if (line.rfind(kLanguagesKey, 0) == 0) {
            if (file.languages.empty())
                file.languages = splitNames(line.substr(std::char_traits<char>::length(kLanguagesKey)));
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = trimSpacesTabsAndReturns(line.substr(1, line.size() - 2));
            // A header makes a new current form and clears the entry, so value lines before the
            // next key go nowhere; an empty name discards every line up to the next header.
            form = name.empty() ? nullptr : &file.forms[name];
            entry = nullptr;
            continue;
        }
        const auto blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        // A key line needs a current form and a name after the word; "string" with nothing after
        // it falls through to the value-line test. A repeated key reuses the existing entry.
        if (form && (word == "string" || word == "property") && blank != std::string::npos) {
            const std::string name = trimSpacesTabsAndReturns(line.substr(blank + 1));
            auto& table = word == "string" ? form->strings : form->properties;
            entry = name.empty() ? nullptr : &table[name];
            if (entry)
                entry->resize(file.languages.size());
            continue;
        }
        const auto equals = line.find('=');
        if (!entry || equals == std::string::npos)
            continue;
        // The name must match a listed language exactly after trimming; value lines for other
        // languages are skipped.
        const std::string language = trimSpacesTabsAndReturns(line.substr(0, equals));
        const auto at = std::find(file.languages.begin(), file.languages.end(), language);
        if (at == file.languages.end())
            continue;
        // The entry may have begun before the language line.
        entry->resize(file.languages.size());
        (*entry)[static_cast<std::size_t>(at - file.languages.begin())] =
            unescape(trimSpacesTabsAndReturns(line.substr(equals + 1)));
    }
    // A text with no languages line yields nothing, even if it holds forms.
    if (file.languages.empty())
        return std::nullopt;
    return file;
}

std::optional<LanguageFile> ReadLanguageFile(const std::string& path)
{
    // Opening at the end lets tellg give the size, so the text is allocated once.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > kMaxFileSize)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    // Keeps only the bytes actually read, in case fewer arrive than the size said.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A leading three-byte mark is removed so that the first line can still match the languages
    // key at position 0.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return ParseLanguageText(text);
}

std::string WriteLanguageText(const LanguageFile& file)
{
    std::string out = "languages: ";
    for (std::size_t i = 0; i < file.languages.size(); ++i)
        out += (i ? ", " : "") + file.languages[i];
    out += "\n";
    // A key line is written even when it has no texts; empty texts are left out, which reads back
    // the same, since missing languages come back empty.
    const auto writeEntries = [&](const char* word, const std::map<std::string, LangTexts>& table) {
        for (const auto& [name, texts] : table) {
            out += std::string(word) + " " + name + "\n";
            for (std::size_t i = 0; i < file.languages.size() && i < texts.size(); ++i)
                if (!texts[i].empty())
                    out += "  " + file.languages[i] + " = " + escape(texts[i]) + "\n";
        }
    };
    // Forms and keys come out in map order, sorted by name, each form after a blank line.
    for (const auto& [name, form] : file.forms) {
        out += "\n[" + name + "]\n";
        writeEntries("string", form.strings);
        writeEntries("property", form.properties);
    }
    return out;
}

} // namespace lang
