/*
 * Skin data keyed "panellistview": three sub-skin names (header, check box, vertical scroll bar),
 * the font's name, style, height and colour, and colours for items and grid, each bound to an
 * entry by Keys().
 */
#pragma once
// Skin entries of the panel list view.
#include "platform/skin/SkinDataControls.h"

class TKZMPanelListViewSkinData : public SkinDataClass<TKZMPanelListViewSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "panellistview";
    explicit TKZMPanelListViewSkinData(std::string name);

    std::string SkinHeaderName, SkinCheckBoxName, SkinVScrollName;
    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor, ItemColor, ItemSecondColor, ItemActiveColor, GridColor;

    static const skin::SkinKeyTable<TKZMPanelListViewSkinData>& Keys();
};
