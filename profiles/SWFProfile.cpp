#include "profiles/SWFProfile.h"

#include "profiles/XMLAttributes.h"

namespace ZQ3 {

SWFProfile::SWFProfile() : AVProfile(kSWF) {}

bool SWFProfile::Load(XML::XMLNodeWrapper node)
{
    if (!AVProfile::Load(node))
        return false;
    // The formats are read: an unreadable file type leaves the type as it was and the
    // profile still loads.
    try {
        XML::XMLNodeWrapper videoInfo = node.FindNode("videoinfo");
        if (!videoInfo.IsEmpty())
            SetFileType(GetIntAttribute(videoInfo, "filetype", kSWF));
    } catch (...) {
    }
    return true;
}

std::string SWFProfile::GetExtension() { return FileType == kFLV ? ".flv" : ".swf"; }

void SWFProfile::SetFileType(int32_t type)
{
    if (type == kSWF || type == kFLV)
        FileType = type;
}

} // namespace ZQ3
