#pragma once
// The ordered set of conversion profiles and its XML file: a "profileset" document with
// one "profile" element per profile. New profiles come from the prototype's Create, so
// the list never names a concrete profile class.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/SafeList.h"
#include "foundation/XMLWrapper.h"
#include "profiles/XMLProfile.h"

namespace ZQ3 {

class XMLProfileList {
public:
    // Takes ownership of the prototype (may be null).
    explicit XMLProfileList(XMLProfile* prototype);
    XMLProfileList(const XMLProfileList&) = delete;
    XMLProfileList& operator=(const XMLProfileList&) = delete;
    virtual ~XMLProfileList();

    // The "ver" of a set file, without touching the list; true when the root is "profileset".
    virtual bool GetVersion(const std::string& fileName, int32_t& version);
    // Replace the profiles by those read; true when at least one profile was read. A load
    // that reads none leaves the list and its version as they were.
    virtual bool LoadFromFile(const std::string& fileName);
    // Writes the set; true when a profile wrote a format and the file was written. The
    // file is replaced whole or not at all.
    virtual bool SaveToFile(const std::string& fileName);
    virtual bool LoadFromXML(const std::string& xml);
    virtual bool SaveToXML(std::string& xml);
    // A new profile from the prototype, appended or inserted (index 0 to count; another
    // index throws std::out_of_range); null without a prototype.
    virtual XMLProfile* Add();
    virtual XMLProfile* Insert(int index);
    // An index outside 0 to count - 1 does nothing.
    virtual void Delete(int index);
    virtual void Clear();
    virtual int GetCount();
    // Null outside 0 to count - 1.
    virtual XMLProfile* GetProfile(int index);
    virtual std::string GetFileName() { return FileName; }
    virtual void SetFileName(const std::string& fileName) { FileName = fileName; }
    // Appends the profiles of a loaded document; true when the list then holds a profile.
    virtual bool Load(XML::XMLDocumentWrapper document);
    // Replaces the document's content by the set; true when a profile wrote a format.
    virtual bool Save(XML::XMLDocumentWrapper document);

    int32_t GetSetVersion() const { return Version; }

private:
    bool LoadProfiles(XML::XMLDocumentWrapper document, KZMSafeList<XMLProfile>& into, int32_t& version);
    bool Replace(XML::XMLDocumentWrapper document);

    std::unique_ptr<KZMSafeList<XMLProfile>> Profiles;
    std::string FileName;
    XMLProfile* Prototype;
    int32_t Version = 0;
};

} // namespace ZQ3
