#include "profiles/SWFProfile.h"

#include "profiles/XMLAttributes.h"

namespace ZQ3 {

SWFProfile::SWFProfile()
    : AVProfile(kSWF)
{
}

bool SWFProfile::Load(XML::XMLNodeWrapper node)
{
    if (!AVProfile::Load(node))
        return false;
    try {
        XML::XMLNodeWrapper videoInfo = node.FindNode("videoinfo");
        if (!videoInfo.IsEmpty())
            SetFileType(GetIntAttribute(videoInfo, "filetype", kSWF));
        return true;
    } catch (...) {
        return false;
    }
}

std::string SWFProfile::GetExtension()
{
    return FileType == kFLV ? ".flv" : ".swf";
}

void SWFProfile::SetFileType(int32_t type)
{
    if (type == kSWF || type == kFLV)
        FileType = type;
}

} // namespace ZQ3
