#include "platform/skin/SkinData.h"
#include "platform/skin/IniText.h"
#include "platform/vcl/IniFiles.h"
#include "ui/SkinControlList.h"
#include "ucp/UcpSkinData.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any ini text reads into a control list that writes out and reads back without
// crashing (names that the ini syntax cannot carry may change on the way).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (RegisterSystemSkinKinds(), true);
    (void)registered;
    TMemIniFile ini("");
    skin::SetIniText(ini, std::string(reinterpret_cast<const char*>(data), size));
    TspSkinData skinData;
    skinData.ReadCtrls(ini);
    skinData.SkinColors().LoadFromFile(ini);
    for (int i = 0; i < skinData.ControlCount(); ++i)
        if (auto* ucp = dynamic_cast<UcpSkinData*>(skinData.Control(i)))
            ucp->GetRect("a.Client");
    TMemIniFile once("");
    skinData.WriteCtrls(once);
    TspSkinData again;
    again.ReadCtrls(once);
    TMemIniFile twice("");
    again.WriteCtrls(twice);
    return 0;
}
