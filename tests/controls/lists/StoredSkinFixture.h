#pragma once
// The stored skins that tools/skingen drew into the build tree, loaded into a skin object
// for pixel tests of skinned controls.
#include "controls/lists/PanelListViewSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinKinds.h"
#include "platform/skin/StoredSkins.h"
#include "tests/support/Looks.h"

#include <memory>
#include <string>
#include <vector>

inline void RegisterListSkinKinds()
{
    // The program registers its controls' kinds at start; these tests stand in for it.
    RegisterSkinKind(TKZMPanelListViewSkinData::kKeyword,
                     [](const std::string& name) { return std::make_unique<TKZMPanelListViewSkinData>(name); });
}

inline bool LoadStoredSkinFile(TspSkinData& skinData, const std::string& file)
{
    RegisterListSkinKinds();
    TspCompressedStoredSkin stored;
    return stored.LoadFromCompressFile(file) && skinData.LoadCompressedStoredSkin(stored);
}

// The stored skin of that name ("Corvale" for Corvale.skn).
inline bool LoadStoredSkin(TspSkinData& skinData, const std::string& name)
{
    return LoadStoredSkinFile(skinData, testsupport::StoredSkinFile(name));
}

inline bool LoadFirstStoredSkin(TspSkinData& skinData)
{
    const std::vector<std::string> names = testsupport::StoredSkinNames();
    return !names.empty() && LoadStoredSkin(skinData, names.front());
}
