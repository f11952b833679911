/*
 * Binds the form shadow's skin keywords to its fields through one shared key table. Each new
 * instance calls ApplyOwnDefaults after its base is built.
 */
#include "ui/FormShadowSkinData.h"

using namespace skin;

TKZMFormShadowSkinData::TKZMFormShadowSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMFormShadowSkinData>& TKZMFormShadowSkinData::Keys()
{
    using C = TKZMFormShadowSkinData;
    // Built once on first call and shared by every instance; none of these keys passes a trailing
    // value.
    static const SkinKeyTable<C> table({
        PictureKey("FormImageIndex", &C::FormImageIndex),
        IntKey("LeftSpacing", &C::LeftSpacing),
        IntKey("TopSpacing", &C::TopSpacing),
        IntKey("RightSpacing", &C::RightSpacing),
        IntKey("BottomSpacing", &C::BottomSpacing),
    });
    return table;
}
