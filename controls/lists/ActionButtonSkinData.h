#pragma once
// Skin entries of the action button.
#include "platform/skin/SkinDataControls.h"

// A panel entry of the action button row; no keyword creates it, and written
// through the control list it carries its base kind's keyword, "panel".
class TActionButtonSkinData : public SkinDataClass<TActionButtonSkinData, TspDataSkinPanelControl> {
public:
    static constexpr const char* kKeyword = "panel";
    explicit TActionButtonSkinData(std::string name);

    std::string LeftButton, CentralButton, RightButton;
    TRect LeftScrollButton, LeftScrollButtonPos, RightScrollButton, RightScrollButtonPos;

    static const skin::SkinKeyTable<TActionButtonSkinData>& Keys();
};
