/*
 * Builds the action button's skin entry: the constructor passes its name to the base and applies
 * defaults, and Keys maps each keyword to a field, the three button-name keys defaulting to
 * "button".
 */
#include "controls/lists/ActionButtonSkinData.h"

using namespace skin;

TActionButtonSkinData::TActionButtonSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TActionButtonSkinData>& TActionButtonSkinData::Keys()
{
    using C = TActionButtonSkinData;
    // A function-local static, built on the first call and shared by every entry.
    static const SkinKeyTable<C> table({
        TextKey("LeftButton", &C::LeftButton, "button"),
        TextKey("CentralButton", &C::CentralButton, "button"),
        TextKey("RightButton", &C::RightButton, "button"),
        RectKey("LeftScrollButton", &C::LeftScrollButton),
        RectKey("LeftScrollButtonPos", &C::LeftScrollButtonPos),
        RectKey("RightScrollButton", &C::RightScrollButton),
        RectKey("RightScrollButtonPos", &C::RightScrollButtonPos),
    });
    return table;
}
