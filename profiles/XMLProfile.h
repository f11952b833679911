#pragma once
// The root of the profile classes: a named profile that reads and writes itself as a
// "profile" element of XML.
#include <string>

#include "foundation/XMLWrapper.h"

namespace ZQ3 {

class XMLProfile {
public:
    XMLProfile() = default;
    XMLProfile(const XMLProfile&) = delete;
    XMLProfile& operator=(const XMLProfile&) = delete;
    virtual ~XMLProfile() = default;

    // A new profile of the same concrete class with that class's initial values.
    virtual XMLProfile* Create() = 0;
    // True when the node is an element named exactly "profile".
    virtual bool CanLoad(XML::XMLNodeWrapper node);
    virtual bool CanSave(XML::XMLNodeWrapper node);
    // Reads and writes the "name", "description" and "comment" attributes.
    virtual bool Load(XML::XMLNodeWrapper node);
    virtual bool Save(XML::XMLNodeWrapper node);
    virtual void AfterLoad() {}
    virtual void SetName(const std::string& name) { Name = name; }
    virtual void SetDescription(const std::string& description) { Description = description; }
    virtual void SetComment(const std::string& comment) { Comment = comment; }

    // CanLoad, Load, AfterLoad; true when both tests pass.
    bool LoadFrom(XML::XMLNodeWrapper node);
    // CanSave, Save; true when both pass.
    bool SaveTo(XML::XMLNodeWrapper node);
    // Reads the profile from the root element of an XML text.
    bool LoadFromXML(const std::string& xml);
    // Writes the profile as a document whose root is a "profile" element.
    bool SaveToXML(std::string& xml);
    // Makes this profile a copy of the other, through the same XML as a file. False, with
    // nothing changed, for null or for a profile that cannot be saved.
    bool CopyFrom(XMLProfile* other);

    std::string Name = "New profile";
    std::string Description;
    std::string Comment;

protected:
    // Called after a successful copy: items the source lacks are given up here, so that a
    // copy never keeps values of its own that the source does not have.
    virtual void AfterCopyFrom(XMLProfile& source) { (void)source; }
};

} // namespace ZQ3
