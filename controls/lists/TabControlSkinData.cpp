/*
 * Maps the tab control's skin entry names to members of TKZMTabControlSkinData through a table
 * that is built once and shared. The constructor hands the name to the SkinDataClass base and then
 * calls ApplyOwnDefaults.
 */
#include "controls/lists/TabControlSkinData.h"

using namespace skin;

TKZMTabControlSkinData::TKZMTabControlSkinData(std::string name) : SkinDataClass(std::move(name))
{
    // Runs in the body, once the base holds the name.
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMTabControlSkinData>& TKZMTabControlSkinData::Keys()
{
    using C = TKZMTabControlSkinData;
    // The table is built on the first call of Keys() and kept for the program's life. Explicit
    // values are given for FontName ("Arial"), FontHeight (12), SelectedFontColor (clWhite),
    // ButtonTransparentColor (clFuchsia), both button offsets (2) and UnderTabsLineColor (clGray).
    // The last argument pairs FontHeight with FontStyle.
    static const SkinKeyTable<C> table(
        {
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
            ColorKey("SelectedFontColor", &C::SelectedFontColor, clWhite),
            ColorKey("ActivedFontColor", &C::ActivedFontColor),
            RectKey("TabRect", &C::TabRect),
            RectKey("ActiveTabRect", &C::ActiveTabRect),
            RectKey("FocusTabRect", &C::FocusTabRect),
            RectKey("TabRectClient", &C::TabRectClient),
            RectKey("TabsBackgroundRect", &C::TabsBackgroundRect),
            RectKey("TabsBackgroundRectClient", &C::TabsBackgroundRectClient),
            RectKey("ContentRect", &C::ContentRect),
            RectKey("ContentRectClient", &C::ContentRectClient),
            RectKey("CloseButtonRect", &C::CloseButtonRect),
            RectKey("CloseButtonActiveRect", &C::CloseButtonActiveRect),
            RectKey("CloseButtonDownRect", &C::CloseButtonDownRect),
            BoolKey("ButtonTransparent", &C::ButtonTransparent),
            ColorKey("ButtonTransparentColor", &C::ButtonTransparentColor, clFuchsia),
            IntKey("ButtonOffsetX", &C::ButtonOffsetX, 2),
            IntKey("ButtonOffsetY", &C::ButtonOffsetY, 2),
            RectKey("InsertTabDeviderRect", &C::InsertTabDeviderRect),
            TextKey("ScrollButtonSkinName", &C::ScrollButtonSkinName),
            ColorKey("UnderTabsLineColor", &C::UnderTabsLineColor, clGray),
        },
        {}, {{"FontHeight", "FontStyle"}});
    return table;
}
