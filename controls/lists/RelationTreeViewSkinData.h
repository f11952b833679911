/*
 * Skin data keyed "relationTV": for each of the left, top, right and bottom sides two rectangles
 * and four points, then a foot rectangle and a transparent colour, each member bound to one entry
 * by Keys().
 */
#pragma once
// Skin entries of the relation tree view.
#include "platform/skin/SkinDataControls.h"

class TKZMRelationTVSkinData : public SkinDataClass<TKZMRelationTVSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "relationTV";
    explicit TKZMRelationTVSkinData(std::string name);

    TRect LeftRect, LeftClRect;
    TPoint LTLPoint, RTLPoint, LBLPoint, RBLPoint;
    TRect TopRect, TopClRect;
    TPoint LTTPoint, RTTPoint, LBTPoint, RBTPoint;
    TRect RightRect, RightClRect;
    TPoint LTRPoint, RTRPoint, LBRPoint, RBRPoint;
    TRect BottomRect, BottomClRect;
    TPoint LTBPoint, RTBPoint, LBBPoint, RBBPoint;
    TRect FootRect;
    TColor TransparentColor;

    static const skin::SkinKeyTable<TKZMRelationTVSkinData>& Keys();
};
