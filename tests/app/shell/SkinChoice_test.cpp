/*
 * Checks that choosing a skin stores its index under both the program and the shared components
 * settings keys, shows that skin, and is read back by the next skin data at start-up.
 */
#include "app/shell/SkinChoice.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "tests/support/SettingsTestSupport.h"
#include "ui/SkinDataModule.h"

#include <gtest/gtest.h>

namespace {

// Returns -1 when the CurSkin value is missing.
int storedSkin(const char* key) { return KZMRegistry(HKEY_LOCAL_MACHINE, key).ReadInteger("CurSkin", -1); }

} // namespace

TEST(SkinChoice, StoresTheIndexInBothKeysAndShowsTheSkin)
{
    settingstest::ScratchSettings settings;
    TSkinData skins(nullptr);
    ASSERT_EQ(skins.GlobalSkinData.SkinIndex(), TSkinData::kDefaultSkinIndex);

    SetSkin(skins.GlobalSkinData, 9);
    EXPECT_EQ(skins.GlobalSkinData.SkinIndex(), 9);
    EXPECT_EQ(skins.GlobalSkinData.SkinName(), skins.GlobalSkinList.Get(9)->Name);
    EXPECT_EQ(storedSkin(KZM_PROGRAM_KEY), 9);
    EXPECT_EQ(storedSkin(KZM_SHARED_COMPONENTS_KEY), 9);

    // Start-up stores the skin in use again; the skin stays as it is.
    KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).DeleteValue("CurSkin");
    // Setting the index in use again rewrites the deleted value without changing the skin.
    SetSkin(skins.GlobalSkinData, skins.GlobalSkinData.SkinIndex());
    EXPECT_EQ(skins.GlobalSkinData.SkinIndex(), 9);
    EXPECT_EQ(storedSkin(KZM_PROGRAM_KEY), 9);

    TSkinData next(nullptr); // the next start
    EXPECT_EQ(next.GlobalSkinData.SkinIndex(), 9);
}
