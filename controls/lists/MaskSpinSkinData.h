/*
 * Declares the masked spin edit's skin data: the names of its up-down and button sub-skins and the
 * key table that reads them.
 */
#pragma once
// Skin entries of the masked spin edit.
#include "platform/skin/SkinDataControls.h"

class TKZMMaskSpinSkinData : public SkinDataClass<TKZMMaskSpinSkinData, TspDataSkinEditControl> {
public:
    static constexpr const char* kKeyword = "maskspin";
    explicit TKZMMaskSpinSkinData(std::string name);

    std::string SkinUpDownName, SkinButtonName;

    static const skin::SkinKeyTable<TKZMMaskSpinSkinData>& Keys();
};
