#pragma once
// Ini files: "[section]" lines and "key=value" lines; section and key names match
// without regard to case (the first of duplicates wins); ";" starts a comment line.
// Integers are read in decimal, "$hex" or "0x" hex. TMemIniFile works in memory until
// UpdateFile; TIniFile writes its file after every change.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Strings.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    virtual std::string ReadString(const std::string& section, const std::string& ident,
                                   const std::string& defaultValue) const;
    virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    // Any integer other than 0 is true.
    bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    // '.' as the decimal separator.
    double ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const;
    void WriteFloat(const std::string& section, const std::string& ident, double value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;
    // Fills the list with the section's keys / "key=value" lines / every section name.
    void ReadSection(const std::string& section, TStrings& keys) const;
    void ReadSectionValues(const std::string& section, TStrings& values) const;
    void ReadSections(TStrings& sections) const;
    void DeleteKey(const std::string& section, const std::string& ident);
    void EraseSection(const std::string& section);
    // Writes the file; false when it cannot be written.
    virtual bool UpdateFile();

    // The whole text as lines (and from lines).
    void GetStrings(TStrings& lines) const;
    void SetStrings(const TStrings& lines);

protected:
    void LoadFile();
    virtual void Changed() {}

private:
    struct Entry {
        std::string key;
        std::string value;
        bool hasValue = true; // a line without "="
    };
    // Names are looked up through indexes by lower-cased name, so that a file of
    // thousands of sections and keys reads in linear time.
    using NameIndex = std::unordered_map<std::string, std::size_t>;
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        NameIndex keyIndex; // the first entry with a value of each key
        void Add(Entry entry);
        void Reindex();
    };
    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);
    Section& AddSection(const std::string& name);
    void ReindexSections();
    const Entry* FindEntry(const std::string& section, const std::string& ident) const;
    void Parse(const std::string& text);
    std::string fileName_;
    std::vector<Section> sections_;
    NameIndex sectionIndex_;
};

class TMemIniFile : public TCustomIniFile {
public:
    // Reads the file when it exists; an empty name makes an empty in-memory file.
    explicit TMemIniFile(const std::string& fileName = std::string());
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::string& fileName);
    // A value in matching quotes is read without them.
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) const override;

protected:
    void Changed() override { UpdateFile(); }
};

// Integer text in decimal, "$hex" or "0x"/"0X" hex with an optional sign; false (and
// value unchanged) for anything else, also for values outside 32 bits.
bool TryStrToInt(const std::string& text, int& value);
int StrToIntDef(const std::string& text, int defaultValue);
