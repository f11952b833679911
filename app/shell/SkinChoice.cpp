#include "app/shell/SkinChoice.h"

#include "foundation/KZMDefinitions.h"
#include "foundation/KZMRegistry.h"
#include "platform/skin/SkinData.h"

void SetSkin(TspSkinData& skinData, int index)
{
    for (const char* key : {KZM_PROGRAM_KEY, KZM_SHARED_COMPONENTS_KEY})
        KZMRegistry(HKEY_LOCAL_MACHINE, key).WriteInteger("CurSkin", index);
    skinData.SetCompressedSkinIndex(index);
}
