/*
 * Gives the masked spin edit's skin data its two text keys, each with a default name, and applies
 * those defaults as soon as an instance is made.
 */
#include "controls/lists/MaskSpinSkinData.h"

using namespace skin;

TKZMMaskSpinSkinData::TKZMMaskSpinSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMMaskSpinSkinData>& TKZMMaskSpinSkinData::Keys()
{
    using C = TKZMMaskSpinSkinData;
    static const SkinKeyTable<C> table({
        TextKey("SkinUpDownName", &C::SkinUpDownName, "vupdown"),
        TextKey("SkinButtonName", &C::SkinButtonName, "resizebutton"),
    });
    return table;
}
