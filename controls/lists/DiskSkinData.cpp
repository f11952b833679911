/*
 * Each of the three disk and device skin data classes gets a constructor that hands its name to
 * SkinDataClass and calls ApplyOwnDefaults, and a Keys() table that pairs each skin key name with
 * one public field. Each table is a function-local static, so it is built on the first call, and
 * every later caller gets the same object by reference. Some keys carry a value right in the
 * table, such as "Arial" for fontname and 14 for fontheight. The other keys give only the key name
 * and the field.
 */
#include "controls/lists/DiskSkinData.h"

using namespace skin;

// ApplyOwnDefaults runs in the constructor body, after the base has been given the name.
TKZMDiskInfoSkinData::TKZMDiskInfoSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMDiskInfoSkinData>& TKZMDiskInfoSkinData::Keys()
{
    using C = TKZMDiskInfoSkinData;
    // Besides the key list, this table takes two more lists, each naming fontheight and fontstyle.
    // The two other tables pass only their key list.
    static const SkinKeyTable<C> table(
        {
            TextKey("fontname", &C::FontName, "Arial"),
            StyleKey("fontstyle", &C::FontStyle),
            IntKey("fontheight", &C::FontHeight, 14),
            ColorKey("fontcolor", &C::FontColor),
            RectKey("UsedLRect", &C::UsedLRect),
            RectKey("UsedMRect", &C::UsedMRect),
            RectKey("UsedRRect", &C::UsedRRect),
            RectKey("FreeLRect", &C::FreeLRect),
            RectKey("FreeMRect", &C::FreeMRect),
            RectKey("FreeRRect", &C::FreeRRect),
            RectKey("RemainingLRect", &C::RemainingLRect),
            RectKey("RemainingMRect", &C::RemainingMRect),
            RectKey("RemainingRRect", &C::RemainingRRect),
            RectKey("LegendUsedRect", &C::LegendUsedRect),
            RectKey("LegendFreeRect", &C::LegendFreeRect),
            RectKey("LegendRemainingRect", &C::LegendRemainingRect),
        },
        {{"fontheight", "fontstyle"}}, {{"fontheight", "fontstyle"}});
    return table;
}

TKZMDiskInfoViewSkinData::TKZMDiskInfoViewSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMDiskInfoViewSkinData>& TKZMDiskInfoViewSkinData::Keys()
{
    using C = TKZMDiskInfoViewSkinData;
    // Only two rectangle keys; the view data carries no font keys.
    static const SkinKeyTable<C> table({
        RectKey("FreeRect", &C::FreeRect),
        RectKey("UsedRect", &C::UsedRect),
    });
    return table;
}

TKZMDeviceSkinData::TKZMDeviceSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMDeviceSkinData>& TKZMDeviceSkinData::Keys()
{
    using C = TKZMDeviceSkinData;
    // AspectX and AspectY are given with no value in the table, unlike fontheight above.
    static const SkinKeyTable<C> table({
        RectKey("DeviceRect", &C::DeviceRect),
        RectKey("ScreenRect", &C::ScreenRect),
        IntKey("AspectX", &C::AspectX),
        IntKey("AspectY", &C::AspectY),
        ColorKey("TransparentColor", &C::TransparentColor),
    });
    return table;
}
