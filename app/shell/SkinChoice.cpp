/*
 * Writes the skin index to both machine settings keys, then hands it to the skin data to show.
 */
#include "app/shell/SkinChoice.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "platform/skin/SkinData.h"

void SetSkin(TspSkinData& skinData, int index)
{
    for (const char* key : {KZM_PROGRAM_KEY, KZM_SHARED_COMPONENTS_KEY})
        KZMRegistry(HKEY_LOCAL_MACHINE, key).WriteInteger("CurSkin", index);
    skinData.SetCompressedSkinIndex(index);
}
