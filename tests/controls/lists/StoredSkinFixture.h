#pragma once
// The stored skins that tools/skingen drew into the build tree, loaded into a skin object
// for pixel tests of skinned controls.
#include "controls/lists/PanelListViewSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinKinds.h"
#include "platform/skin/StoredSkins.h"

#include <algorithm>
#include <filesystem>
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
    return LoadStoredSkinFile(skinData, std::string(REELFORM_STORED_SKINS_DIR) + "/" + name + ".skn");
}

// The names of the stored skins the build has drawn, sorted.
inline std::vector<std::string> StoredSkinNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(REELFORM_STORED_SKINS_DIR))
        if (entry.path().extension() == ".skn")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The plain look ("") and every stored skin.
inline std::vector<std::string> EveryLook()
{
    std::vector<std::string> looks = StoredSkinNames();
    looks.insert(looks.begin(), "");
    return looks;
}

inline bool LoadFirstStoredSkin(TspSkinData& skinData)
{
    const std::vector<std::string> names = StoredSkinNames();
    return !names.empty() && LoadStoredSkin(skinData, names.front());
}
