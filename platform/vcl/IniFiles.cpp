/*
 * Keeps an INI text in memory as an ordered list of sections, each an ordered list of entries.
 * Indexes with case-folded names map section names and keys to positions in those lists. LoadFile
 * or SetStrings hands the text to Parse, which rebuilds everything. The typed Read and Write
 * methods go through ReadString and WriteString, and UpdateFile writes back the text GetStrings
 * builds. The indexes store positions, so each erase is followed by rebuilding an index; TIniFile
 * strips matching quotes from the values it reads.
 */
#include "platform/vcl/IniFiles.h"

#include "platform/vcl/Trim.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Names match without regard to the case of the letters A to Z.
std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

} // namespace

bool TryStrToInt(const std::string& text, int& value)
{
    // Accepts an optional sign, then decimal digits, or hex digits after $ or 0x: " -0x1F " gives
    // -31.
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
        // Checked after every digit, so the long long never overflows, and anything beyond 32 bits
        // fails. A decimal number must then fit an int, with one more allowed after a minus sign:
        // "-2147483648" passes, "2147483648" fails.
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
    // Any text TryStrToInt rejects, the empty one included, yields the default.
    return TryStrToInt(text, v) ? v : defaultValue;
}

TCustomIniFile::TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

void TCustomIniFile::LoadFile()
{
    if (fileName_.empty())
        return;
    // Without a name or a readable file, nothing is parsed and no error is raised.
    std::ifstream in(fileName_, std::ios::binary);
    if (!in)
        return;
    Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void TCustomIniFile::Section::Add(Entry entry)
{
    // Only key=value entries are indexed. emplace keeps an existing index entry, so with duplicate
    // keys the first one is found and written.
    if (entry.hasValue)
        keyIndex.emplace(Folded(entry.key), entries.size());
    entries.push_back(std::move(entry));
}

void TCustomIniFile::Section::Reindex()
{
    keyIndex.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].hasValue)
            keyIndex.emplace(Folded(entries[i].key), i);
}

TCustomIniFile::Section& TCustomIniFile::AddSection(const std::string& name)
{
    // The position is taken before the push, so it names the new section. The push may move the
    // vector, so Section pointers taken earlier are no longer valid.
    sectionIndex_.emplace(Folded(name), sections_.size());
    sections_.push_back({name, {}, {}});
    return sections_.back();
}

void TCustomIniFile::ReindexSections()
{
    sectionIndex_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.emplace(Folded(sections_[i].name), i);
}

void TCustomIniFile::Parse(const std::string& text)
{
    // Replaces all contents. Comment lines starting with ';' and blank lines are not kept, so
    // UpdateFile does not write them back.
    sections_.clear();
    sectionIndex_.clear();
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
            // A repeated header continues the existing section instead of making a second one.
            current = FindSection(name);
            if (!current)
                current = &AddSection(name);
            continue;
        }
        if (!current)
            continue; // a value before any section belongs to none
        // A line without '=' is kept unindexed and written back verbatim. Otherwise key and value
        // are trimmed around the first '=': " a = b=c " gives key a and value b=c.
        const auto eq = t.find('=');
        if (eq == std::string::npos)
            current->Add({t, std::string(), false});
        else
            current->Add({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), true});
    }
}

const TCustomIniFile::Section* TCustomIniFile::FindSection(const std::string& name) const
{
    const auto found = sectionIndex_.find(Folded(name));
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

TCustomIniFile::Section* TCustomIniFile::FindSection(const std::string& name)
{
    // Shares the const lookup; the result points into sections_.
    return const_cast<Section*>(static_cast<const TCustomIniFile*>(this)->FindSection(name));
}

const TCustomIniFile::Entry* TCustomIniFile::FindEntry(const std::string& section, const std::string& ident) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto found = s->keyIndex.find(Folded(ident));
    return found == s->keyIndex.end() ? nullptr : &s->entries[found->second];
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
    if (!s)
        s = &AddSection(section);
    // An existing key keeps its position and its original spelling; only the value is replaced.
    const auto found = s->keyIndex.find(Folded(ident));
    if (found != s->keyIndex.end())
        s->entries[found->second].value = value;
    else
        s->Add({ident, value, true});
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
    // Any nonzero integer is true; text such as "yes" is not an integer, so the default comes
    // back.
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
    // The classic locale makes '.' the decimal point whatever the user's locale. Trailing text
    // such as "1.5x" leaves eof unset and gives the default.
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
    // 15 significant digits: 0.1 is written as "0.1" and 1.0/3 as "0.333333333333333".
    out.precision(15);
    out << value;
    WriteString(section, ident, out.str());
}

bool TCustomIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) const
{
    return FindEntry(section, ident) != nullptr;
}

void TCustomIniFile::ReadSection(const std::string& section, TStrings& keys) const
{
    keys.BeginUpdate();
    keys.Clear();
    // Only entries with values are listed; a missing section leaves keys empty.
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
    const auto found = s->keyIndex.find(Folded(ident));
    if (found == s->keyIndex.end())
        return;
    // Removes the indexed entry, the first of any duplicates; Reindex then lets a later duplicate
    // be found.
    s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(found->second));
    s->Reindex();
    Changed();
}

void TCustomIniFile::EraseSection(const std::string& section)
{
    const auto found = sectionIndex_.find(Folded(section));
    if (found == sectionIndex_.end())
        return;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(found->second));
    ReindexSections();
    Changed();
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

void TCustomIniFile::SetStrings(const TStrings& lines) { Parse(lines.Text()); }

bool TCustomIniFile::UpdateFile()
{
    if (fileName_.empty())
        return false;
    TStringList lines;
    GetStrings(lines);
    // Rewrites the whole file; the result reports whether the stream is still good after writing.
    std::ofstream out(fileName_, std::ios::binary | std::ios::trunc);
    out << lines.Text();
    return static_cast<bool>(out);
}

TMemIniFile::TMemIniFile(const std::string& fileName) : TCustomIniFile(fileName) { LoadFile(); }

TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName) { LoadFile(); }

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const
{
    // Checked first, so a default is returned as given and is never stripped of quotes.
    if (!ValueExists(section, ident))
        return defaultValue;
    std::string v = TCustomIniFile::ReadString(section, ident, defaultValue);
    // Strips one pair of matching quotes: 'abc' gives abc, while "abc' and a lone quote stay as
    // they are.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}
