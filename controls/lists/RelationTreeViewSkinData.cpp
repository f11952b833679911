/*
 * Holds the relation tree view's skin values: the constructor hands its name to SkinDataClass and
 * calls ApplyOwnDefaults, and Keys returns the table binding each entry name to its member.
 */
#include "controls/lists/RelationTreeViewSkinData.h"

using namespace skin;

TKZMRelationTVSkinData::TKZMRelationTVSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMRelationTVSkinData>& TKZMRelationTVSkinData::Keys()
{
    using C = TKZMRelationTVSkinData;
    // Built once and shared: 26 entries, a block of six per side in the order left, top, right,
    // bottom (two rectangles, then four points whose names end in the side's letter), then
    // FootRect and TransparentColor; no entry names a value of its own and no move lists are
    // passed.
    static const SkinKeyTable<C> table({
        RectKey("LeftRect", &C::LeftRect),     RectKey("LeftClRect", &C::LeftClRect),
        PointKey("LTLPoint", &C::LTLPoint),    PointKey("RTLPoint", &C::RTLPoint),
        PointKey("LBLPoint", &C::LBLPoint),    PointKey("RBLPoint", &C::RBLPoint),
        RectKey("TopRect", &C::TopRect),       RectKey("TopClRect", &C::TopClRect),
        PointKey("LTTPoint", &C::LTTPoint),    PointKey("RTTPoint", &C::RTTPoint),
        PointKey("LBTPoint", &C::LBTPoint),    PointKey("RBTPoint", &C::RBTPoint),
        RectKey("RightRect", &C::RightRect),   RectKey("RightClRect", &C::RightClRect),
        PointKey("LTRPoint", &C::LTRPoint),    PointKey("RTRPoint", &C::RTRPoint),
        PointKey("LBRPoint", &C::LBRPoint),    PointKey("RBRPoint", &C::RBRPoint),
        RectKey("BottomRect", &C::BottomRect), RectKey("BottomClRect", &C::BottomClRect),
        PointKey("LTBPoint", &C::LTBPoint),    PointKey("RTBPoint", &C::RTBPoint),
        PointKey("LBBPoint", &C::LBBPoint),    PointKey("RBBPoint", &C::RBBPoint),
        RectKey("FootRect", &C::FootRect),     ColorKey("TransparentColor", &C::TransparentColor),
    });
    return table;
}
