/*
 * Implements the profile's XML reading and writing. LoadFrom checks that the element is named
 * "profile", then calls Load, and runs AfterLoad only when both succeed. LoadFromXML and SaveToXML
 * wrap these around a whole document. CopyFrom saves the other profile to text and loads that
 * text, so every subclass's Load and Save also decide what a copy holds.
 */
#include "profiles/XMLProfile.h"

#include "profiles/XMLAttributes.h"

namespace ZQ3 {

namespace {

bool IsProfileElement(XML::XMLNodeWrapper node)
{
    std::string name;
    return node.GetName(name) && name == "profile";
}

} // namespace

bool XMLProfile::CanLoad(XML::XMLNodeWrapper node) { return IsProfileElement(node); }

bool XMLProfile::CanSave(XML::XMLNodeWrapper node) { return IsProfileElement(node); }

bool XMLProfile::Load(XML::XMLNodeWrapper node)
{
    try {
        // Missing attributes give empty texts, which replace the initial name "New profile".
        SetName(GetStringAttribute(node, "name", std::string()));
        SetDescription(GetStringAttribute(node, "description", std::string()));
        SetComment(GetStringAttribute(node, "comment", std::string()));
        return true;
    } catch (...) {
        return false;
    }
}

bool XMLProfile::Save(XML::XMLNodeWrapper node)
{
    try {
        // Each text is written on its own: one the document cannot take does not cost the others.
        const bool name = node.SetAttributeValue("name", Name);
        const bool description = node.SetAttributeValue("description", Description);
        const bool comment = node.SetAttributeValue("comment", Comment);
        return name && description && comment;
    } catch (...) {
        return false;
    }
}

bool XMLProfile::LoadFrom(XML::XMLNodeWrapper node)
{
    if (!CanLoad(node) || !Load(node))
        return false;
    // AfterLoad runs only after a successful load.
    AfterLoad();
    return true;
}

bool XMLProfile::SaveTo(XML::XMLNodeWrapper node) { return CanSave(node) && Save(node); }

bool XMLProfile::LoadFromXML(const std::string& xml)
{
    XML::XMLDocumentWrapper document;
    if (!document.LoadXML(xml))
        return false;
    return LoadFrom(document.GetRootNode());
}

bool XMLProfile::SaveToXML(std::string& xml)
{
    XML::XMLDocumentWrapper document;
    // The "profile" element becomes the document's root, which is the form LoadFromXML reads back.
    if (!SaveTo(document.AppendNode("profile")))
        return false;
    return document.GetXML(xml);
}

bool XMLProfile::CopyFrom(XMLProfile* other)
{
    if (!other)
        return false;
    std::string xml;
    if (!other->SaveToXML(xml) || !LoadFromXML(xml))
        return false;
    // The hook runs only after both the save and the load succeed.
    AfterCopyFrom(*other);
    return true;
}

} // namespace ZQ3
