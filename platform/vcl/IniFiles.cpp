#include "platform/vcl/IniFiles.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>

namespace {

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool Same(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

bool TryStrToInt(const std::string& text, int& value)
{
    std::string s = Trim(text);
    if (s.empty())
        return false;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.erase(0, 1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.erase(0, 2);
    }
    if (s.empty())
        return false;
    long long result = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        result = result * base + digit;
        if (result > 0xFFFFFFFFLL)
            return false;
    }
    // Hex texts may spell a negative number in its 32 bits ("$FFFFFFFF" is -1).
    if (base == 16 && result > 0x7FFFFFFFLL)
        result -= 0x100000000LL;
    else if (result > 0x7FFFFFFFLL + (negative ? 1 : 0))
        return false;
    value = static_cast<int>(negative ? -result : result);
    return true;
}

int StrToIntDef(const std::string& text, int defaultValue)
{
    int v = defaultValue;
    return TryStrToInt(text, v) ? v : defaultValue;
}

TCustomIniFile::TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

void TCustomIniFile::LoadFile()
{
    if (fileName_.empty())
        return;
    std::ifstream in(fileName_, std::ios::binary);
    if (!in)
        return;
    Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void TCustomIniFile::Parse(const std::string& text)
{
    sections_.clear();
    std::istringstream lines(text);
    std::string line;
    Section* current = nullptr;
    bool first = true;
    while (std::getline(lines, line)) {
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3); // byte-order mark
        first = false;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            const std::string name = Trim(t.substr(1, t.size() - 2));
            current = FindSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        if (!current)
            continue; // a value before any section belongs to none
        const auto eq = t.find('=');
        if (eq == std::string::npos)
            current->entries.push_back({t, std::string(), false});
        else
            current->entries.push_back({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), true});
    }
}

const TCustomIniFile::Section* TCustomIniFile::FindSection(const std::string& name) const
{
    for (const Section& s : sections_)
        if (Same(s.name, name))
            return &s;
    return nullptr;
}

TCustomIniFile::Section* TCustomIniFile::FindSection(const std::string& name)
{
    return const_cast<Section*>(static_cast<const TCustomIniFile*>(this)->FindSection(name));
}

const TCustomIniFile::Entry* TCustomIniFile::FindEntry(const std::string& section, const std::string& ident) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    for (const Entry& e : s->entries)
        if (e.hasValue && Same(e.key, ident))
            return &e;
    return nullptr;
}

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& ident,
                                       const std::string& defaultValue) const
{
    const Entry* e = FindEntry(section, ident);
    return e ? e->value : defaultValue;
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (Entry& e : s->entries) {
        if (e.hasValue && Same(e.key, ident)) {
            e.value = value;
            Changed();
            return;
        }
    }
    s->entries.push_back({ident, value, true});
    Changed();
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, std::string()), defaultValue);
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

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const
{
    const std::string text = Trim(ReadString(section, ident, std::string()));
    if (text.empty())
        return defaultValue;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail() || !in.eof())
        return defaultValue;
    return v;
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(15);
    out << value;
    WriteString(section, ident, out.str());
}

bool TCustomIniFile::SectionExists(const std::string& section) const
{
    return FindSection(section) != nullptr;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) const
{
    return FindEntry(section, ident) != nullptr;
}

void TCustomIniFile::ReadSection(const std::string& section, TStrings& keys) const
{
    keys.BeginUpdate();
    keys.Clear();
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            if (e.hasValue)
                keys.Add(e.key);
    keys.EndUpdate();
}

void TCustomIniFile::ReadSectionValues(const std::string& section, TStrings& values) const
{
    values.BeginUpdate();
    values.Clear();
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            if (e.hasValue)
                values.Add(e.key + "=" + e.value);
    values.EndUpdate();
}

void TCustomIniFile::ReadSections(TStrings& sections) const
{
    sections.BeginUpdate();
    sections.Clear();
    for (const Section& s : sections_)
        sections.Add(s.name);
    sections.EndUpdate();
}

void TCustomIniFile::DeleteKey(const std::string& section, const std::string& ident)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
        if (it->hasValue && Same(it->key, ident)) {
            s->entries.erase(it);
            Changed();
            return;
        }
    }
}

void TCustomIniFile::EraseSection(const std::string& section)
{
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (Same(it->name, section)) {
            sections_.erase(it);
            Changed();
            return;
        }
    }
}

void TCustomIniFile::GetStrings(TStrings& lines) const
{
    lines.BeginUpdate();
    lines.Clear();
    for (const Section& s : sections_) {
        lines.Add("[" + s.name + "]");
        for (const Entry& e : s.entries)
            lines.Add(e.hasValue ? e.key + "=" + e.value : e.key);
        lines.Add("");
    }
    lines.EndUpdate();
}

void TCustomIniFile::SetStrings(const TStrings& lines)
{
    Parse(lines.Text());
}

bool TCustomIniFile::UpdateFile()
{
    if (fileName_.empty())
        return false;
    TStringList lines;
    GetStrings(lines);
    std::ofstream out(fileName_, std::ios::binary | std::ios::trunc);
    out << lines.Text();
    return static_cast<bool>(out);
}

TMemIniFile::TMemIniFile(const std::string& fileName) : TCustomIniFile(fileName)
{
    LoadFile();
}

TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName)
{
    LoadFile();
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const
{
    if (!ValueExists(section, ident))
        return defaultValue;
    std::string v = TCustomIniFile::ReadString(section, ident, defaultValue);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}
