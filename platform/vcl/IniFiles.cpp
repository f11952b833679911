#include "platform/vcl/IniFiles.h"

#include "platform/vcl/Strings.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool TryStrToInt(const std::string& raw, int& value)
{
    const std::string text = trim(raw);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    bool hex = false;
    if (pos < text.size() && text[pos] == '$') {
        hex = true;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }
    if (pos >= text.size())
        return false;
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hex ? hexDigit(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (digit < 0)
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        if (magnitude > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return false;
    }
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        value = static_cast<int>(negative ? 0u - bits : bits);
        return true;
    }
    if (!negative && magnitude > 0x7FFFFFFFull)
        return false;
    value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const
{
    int value = 0;
    return TryStrToInt(ReadString(section, ident, {}), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value)
{
    WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

TMemIniFile::TMemIniFile(const std::string& fileName) : TCustomIniFile(fileName)
{
    if (fileName.empty())
        return;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    SetText(text.str());
}

const TMemIniFile::Section* TMemIniFile::findSection(const std::string& name) const
{
    for (const Section& section : sections_)
        if (sameText(section.name, name))
            return &section;
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::findSection(const std::string& name)
{
    return const_cast<Section*>(static_cast<const TMemIniFile*>(this)->findSection(name));
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) const
{
    if (const Section* found = findSection(section))
        for (const Entry& entry : found->entries)
            if (sameText(entry.key, ident))
                return entry.value;
    return defaultValue;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    Section* found = findSection(section);
    if (!found) {
        sections_.push_back({section, {}});
        found = &sections_.back();
    }
    for (Entry& entry : found->entries)
        if (sameText(entry.key, ident)) {
            entry.value = value;
            return;
        }
    found->entries.push_back({ident, value});
}

void TMemIniFile::ReadSection(const std::string& section, TStrings* strings) const
{
    if (!strings)
        return;
    strings->BeginUpdate();
    strings->Clear();
    if (const Section* found = findSection(section))
        for (const Entry& entry : found->entries)
            strings->Add(entry.key);
    strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* strings) const
{
    if (!strings)
        return;
    strings->BeginUpdate();
    strings->Clear();
    for (const Section& section : sections_)
        strings->Add(section.name);
    strings->EndUpdate();
}

void TMemIniFile::EraseSection(const std::string& section)
{
    std::erase_if(sections_, [&](const Section& s) { return sameText(s.name, section); });
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    if (Section* found = findSection(section))
        std::erase_if(found->entries, [&](const Entry& e) { return sameText(e.key, ident); });
}

bool TMemIniFile::SectionExists(const std::string& section) const { return findSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& ident) const
{
    if (const Section* found = findSection(section))
        for (const Entry& entry : found->entries)
            if (sameText(entry.key, ident))
                return true;
    return false;
}

void TMemIniFile::UpdateFile()
{
    std::ofstream out(FileName(), std::ios::binary | std::ios::trunc);
    out << Text();
}

void TMemIniFile::Clear() { sections_.clear(); }

std::string TMemIniFile::Text() const
{
    std::string text;
    for (const Section& section : sections_) {
        text += "[" + section.name + "]\n";
        for (const Entry& entry : section.entries)
            text += entry.key + "=" + entry.value + "\n";
        text += "\n";
    }
    return text;
}

void TMemIniFile::SetText(const std::string& text)
{
    sections_.clear();
    Section* current = nullptr;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            current = findSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const auto eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        current->entries.push_back({trim(line.substr(0, eq)), trim(line.substr(eq + 1))});
    }
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    TMemIniFile::WriteString(section, ident, value);
    UpdateFile();
}

void TIniFile::EraseSection(const std::string& section)
{
    TMemIniFile::EraseSection(section);
    UpdateFile();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    TMemIniFile::DeleteKey(section, ident);
    UpdateFile();
}
