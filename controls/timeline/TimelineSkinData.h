/*
 * Declares the timeline, envelope and ruler skin entries. Each is a SkinDataClass over a
 * custom-control skin base, with a kKeyword naming its section, a constructor taking the entry's
 * name, plain fields and a static Keys table mapping key names to those fields.
 */
#pragma once
// Skin entries of the timeline ("timeline"), envelope ("envelope") and time ruler ("scaleslider3").
#include "platform/skin/SkinDataControls.h"

class TKZMTimelineSkinData : public SkinDataClass<TKZMTimelineSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "timeline";
    explicit TKZMTimelineSkinData(std::string name);

    // The fields have no initializers; their values come from ApplyOwnDefaults in the constructors
    // and from the skin keys.
    TColor CursorColor, MoveCursorColor, FullLineColor, MarkerColor, ActivedMarkerColor, FixedMarkerColor,
        MoveRectColor;

    static const skin::SkinKeyTable<TKZMTimelineSkinData>& Keys();
};

class TKZMEnvelopeSkinData : public SkinDataClass<TKZMEnvelopeSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "envelope";
    explicit TKZMEnvelopeSkinData(std::string name);

    TColor LineColor, DisabledLineColor, SelectedLineColor, PointColor, DisabledPointColor, SelectedPointColor;

    static const skin::SkinKeyTable<TKZMEnvelopeSkinData>& Keys();
};

class TKZMScaleSliderSkinData3 : public SkinDataClass<TKZMScaleSliderSkinData3, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "scaleslider3";
    explicit TKZMScaleSliderSkinData3(std::string name);

    // Each of the three select areas repeats one shape: a rect, a Cl rect and four corner points.
    TRect SelectAreaRect, ClSARect;
    TPoint LTSAPoint, RTSAPoint, LBSAPoint, RBSAPoint;
    TRect BigSelectAreaRect, ClBSRect;
    TPoint LTBSPoint, RTBSPoint, LBBSPoint, RBBSPoint;
    TRect CriticalSelectAreaRect, ClCSRect;
    TPoint LTCSPoint, RTCSPoint, LBCSPoint, RBCSPoint;
    TRect CriticalLabelRect, CursorRect, SmallCursorRect;
    int YForSmallCursor;
    TRect MoveCursorRect, SmallMoveCursorRect;
    int YForMoveCursor;
    TRect MarkerRect, ActivedMarkerRect, FixedMarkerRect;
    int YForMarker;
    TColor TransparentColor;

    static const skin::SkinKeyTable<TKZMScaleSliderSkinData3>& Keys();
};
