/*
 * Holds the panel list view's skin values: the constructor hands its name to SkinDataClass and
 * then calls ApplyOwnDefaults, and Keys gives the table that ties each skin entry name to one
 * member, most entries naming a value of their own such as "Arial" or 12.
 */
#include "controls/lists/PanelListViewSkinData.h"

using namespace skin;

TKZMPanelListViewSkinData::TKZMPanelListViewSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMPanelListViewSkinData>& TKZMPanelListViewSkinData::Keys()
{
    using C = TKZMPanelListViewSkinData;
    // Built on the first call and shared by every instance; the one-entry move list pairing
    // FontHeight with FontStyle is passed for both trailing arguments.
    static const std::vector<KeyMove> heightFirst = {{"FontHeight", "FontStyle"}};
    static const SkinKeyTable<C> table(
        {
            TextKey("SkinHeaderName", &C::SkinHeaderName, "resizebutton"),
            TextKey("SkinCheckBoxName", &C::SkinCheckBoxName, "checkbox"),
            TextKey("SkinVScrollName", &C::SkinVScrollName, "vscrollbar"),
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
            ColorKey("ItemColor", &C::ItemColor, clWhite),
            ColorKey("ItemSecondColor", &C::ItemSecondColor, clGray),
            ColorKey("ItemActiveColor", &C::ItemActiveColor, clInactiveCaptionText),
            ColorKey("GridColor", &C::GridColor),
        },
        heightFirst, heightFirst);
    return table;
}
