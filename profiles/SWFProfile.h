#pragma once
// The concrete profile: an AVProfile with the engine's output file type (7 SWF, 10 FLV).
#include <cstdint>

#include "profiles/AVProfile.h"

namespace ZQ3 {

class SWFProfile : public AVProfile {
public:
    static constexpr int32_t kSWF = 7;
    static constexpr int32_t kFLV = 10;

    SWFProfile();

    XMLProfile* Create() override { return new SWFProfile; }
    // AVProfile's Load, then the "filetype" of "videoinfo" (7 when missing).
    bool Load(XML::XMLNodeWrapper node) override;
    int32_t GetFileType() override { return FileType; }
    // ".flv" for FLV, ".swf" for any other type.
    std::string GetExtension() override;
    // Takes 7 or 10; any other value leaves the type. The formats are not touched.
    virtual void SetFileType(int32_t type);

private:
    int32_t FileType = kSWF;
};

} // namespace ZQ3
