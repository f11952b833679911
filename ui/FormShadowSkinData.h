/*
 * Declares the form shadow skin entry, registered under "formshadow", with a picture index and
 * four spacing values bound through its key table.
 */
#pragma once
// Skin entries of the form shadow ("formshadow").
#include "platform/skin/SkinDataControls.h"

class TKZMFormShadowSkinData : public SkinDataClass<TKZMFormShadowSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "formshadow";
    explicit TKZMFormShadowSkinData(std::string name);

    int FormImageIndex;
    int LeftSpacing, TopSpacing, RightSpacing, BottomSpacing;

    static const skin::SkinKeyTable<TKZMFormShadowSkinData>& Keys();
};
