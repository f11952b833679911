#include "profiles/XMLProfileList.h"

#include <stdexcept>

#include "profiles/XMLAttributes.h"

namespace ZQ3 {

namespace {

bool IsProfileSet(XML::XMLNodeWrapper root)
{
    std::string name;
    return root.GetName(name) && name == "profileset";
}

} // namespace

XMLProfileList::XMLProfileList(XMLProfile* prototype)
    : Profiles(std::make_unique<KZMSafeList<XMLProfile>>()), Prototype(prototype)
{
}

XMLProfileList::~XMLProfileList() { delete Prototype; }

bool XMLProfileList::GetVersion(const std::string& fileName, int32_t& version)
{
    version = 0;
    try {
        XML::XMLDocumentWrapper document;
        document.Load(fileName);
        XML::XMLNodeWrapper root = document.GetRootNode();
        if (!IsProfileSet(root))
            return false;
        version = GetIntAttribute(root, "ver", 0);
        return true;
    } catch (...) {
        return false;
    }
}

bool XMLProfileList::LoadFromFile(const std::string& fileName)
{
    try {
        XML::XMLDocumentWrapper document;
        document.Load(fileName);
        return Replace(document);
    } catch (...) {
        return false;
    }
}

bool XMLProfileList::LoadFromXML(const std::string& xml)
{
    try {
        XML::XMLDocumentWrapper document;
        document.LoadXML(xml);
        return Replace(document);
    } catch (...) {
        return false;
    }
}

// The profiles are read into a new list that takes the place of the old one only when it
// holds a profile: a missing, damaged or foreign file never empties the set in use.
bool XMLProfileList::Replace(XML::XMLDocumentWrapper document)
{
    auto fresh = std::make_unique<KZMSafeList<XMLProfile>>();
    int32_t version = 0;
    if (!LoadProfiles(document, *fresh, version) || fresh->GetCount() == 0)
        return false;
    Profiles.swap(fresh);
    Version = version;
    return true;
}

bool XMLProfileList::Load(XML::XMLDocumentWrapper document)
{
    return LoadProfiles(document, *Profiles, Version) && Profiles->GetCount() > 0;
}

// Appends the profiles of the document that load; false when the document is no set.
bool XMLProfileList::LoadProfiles(XML::XMLDocumentWrapper document, KZMSafeList<XMLProfile>& into, int32_t& version)
{
    if (!Prototype)
        return false;
    XML::XMLNodeWrapper root = document.GetRootNode();
    if (!IsProfileSet(root))
        return false;
    version = GetIntAttribute(root, "ver", 0);
    try {
        // Walked by sibling: a set of thousands of profiles loads in linear time.
        for (XML::XMLNodeWrapper child = root.GetNode(0); !child.IsEmpty(); child = child.GetNextSibling()) {
            std::unique_ptr<XMLProfile> profile(Prototype->Create());
            if (profile && profile->LoadFrom(child))
                into.Add(profile.release());
        }
    } catch (...) {
    }
    return true;
}

bool XMLProfileList::Save(XML::XMLDocumentWrapper document)
{
    try {
        document.Clear();
        XML::XMLNodeWrapper root = document.AppendNode("profileset");
        if (root.IsEmpty())
            return false;
        root.SetAttributeValue("ver", Version);
        bool wroteFormat = false;
        for (int i = 0; i < Profiles->GetCount(); ++i) {
            XML::XMLNodeWrapper node = root.AppendNode("profile");
            XMLProfile* profile = Profiles->Get(i);
            if (profile && !node.IsEmpty())
                wroteFormat = profile->SaveTo(node) || wroteFormat;
        }
        return wroteFormat;
    } catch (...) {
        return false;
    }
}

bool XMLProfileList::SaveToFile(const std::string& fileName)
{
    try {
        XML::XMLDocumentWrapper document;
        // The document's Save replaces the file whole (temporary file, flush, rename): a crash
        // or a full disk never leaves a half-written set behind.
        return !fileName.empty() && Save(document) && document.Save(fileName);
    } catch (...) {
        return false;
    }
}

bool XMLProfileList::SaveToXML(std::string& xml)
{
    try {
        XML::XMLDocumentWrapper document;
        std::string text;
        if (!Save(document) || !document.GetXML(text))
            return false;
        xml = text;
        return true;
    } catch (...) {
        return false;
    }
}

XMLProfile* XMLProfileList::Add() { return Insert(Profiles->GetCount()); }

XMLProfile* XMLProfileList::Insert(int index)
{
    if (index < 0 || index > Profiles->GetCount())
        throw std::out_of_range("profile list index out of bounds");
    if (!Prototype)
        return nullptr;
    std::unique_ptr<XMLProfile> profile(Prototype->Create());
    if (!profile)
        return nullptr;
    Profiles->Insert(index, profile.get());
    return profile.release();
}

void XMLProfileList::Delete(int index) { Profiles->Delete(index); }

void XMLProfileList::Clear() { Profiles->Clear(); }

int XMLProfileList::GetCount() { return Profiles->GetCount(); }

XMLProfile* XMLProfileList::GetProfile(int index) { return Profiles->Get(index); }

} // namespace ZQ3
