#pragma once
// The class library's ini files: sections of "key=value" lines. Section and key
// names match without regard to case; integers read as decimal, or hexadecimal
// after "$", "0x" or "0X".
#include "platform/vcl/Classes.h"

#include <memory>
#include <string>
#include <vector>

class TStrings;

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& FileName() const { return fileName_; }

    virtual std::string ReadString(const std::string& section, const std::string& ident,
                                   const std::string& defaultValue) const = 0;
    virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
    // Key names of a section, in file order.
    virtual void ReadSection(const std::string& section, TStrings* strings) const = 0;
    virtual void ReadSections(TStrings* strings) const = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
    virtual bool SectionExists(const std::string& section) const = 0;
    virtual bool ValueExists(const std::string& section, const std::string& ident) const = 0;
    virtual void UpdateFile() = 0;

    // Text that is no number gives the default.
    int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
    void WriteBool(const std::string& section, const std::string& ident, bool value);

private:
    std::string fileName_;
};

// The whole file held in memory; UpdateFile writes it back.
class TMemIniFile : public TCustomIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file gives an empty object.
    explicit TMemIniFile(const std::string& fileName);

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) const override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    void ReadSection(const std::string& section, TStrings* strings) const override;
    void ReadSections(TStrings* strings) const override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    bool SectionExists(const std::string& section) const override;
    bool ValueExists(const std::string& section, const std::string& ident) const override;
    // Writes the text to the file; the write's success is not reported.
    void UpdateFile() override;

    void Clear();
    // The whole contents as ini text, and replaced from ini text.
    std::string Text() const;
    void SetText(const std::string& text);

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section* findSection(const std::string& name) const;
    Section* findSection(const std::string& name);
    std::vector<Section> sections_;
};

// An ini file whose every change goes to the file at once.
class TIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
};

// The integer reading of the ini files: decimal with an optional sign, or
// hexadecimal after "$", "0x" or "0X" (32 bits, wrapping into the sign).
bool TryStrToInt(const std::string& text, int& value);
