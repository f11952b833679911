/*
 * Holds the tab control's skin data as public fields, one for each key that Keys() binds by name;
 * kKeyword holds the name "trntabcontrol".
 */
#pragma once
// Skin entries of the tab control.
#include "platform/skin/SkinDataControls.h"

class TKZMTabControlSkinData : public SkinDataClass<TKZMTabControlSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "trntabcontrol";
    explicit TKZMTabControlSkinData(std::string name);

    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor, SelectedFontColor, ActivedFontColor;
    // The tab, tabs-background and content rectangles each have a Client companion. The close
    // button has plain, Active and Down rectangles.
    TRect TabRect, ActiveTabRect, FocusTabRect, TabRectClient, TabsBackgroundRect, TabsBackgroundRectClient,
        ContentRect, ContentRectClient;
    TRect CloseButtonRect, CloseButtonActiveRect, CloseButtonDownRect;
    bool ButtonTransparent;
    TColor ButtonTransparentColor;
    int ButtonOffsetX, ButtonOffsetY;
    TRect InsertTabDeviderRect;
    std::string ScrollButtonSkinName;
    TColor UnderTabsLineColor;

    static const skin::SkinKeyTable<TKZMTabControlSkinData>& Keys();
};
