/*
 * Builds the three skin entries declared in the header. Each constructor passes its name to
 * SkinDataClass and then applies the class's own defaults. Each Keys builds, on its first call, a
 * function-local static table that binds key names to member fields by kind (colour, rect, point
 * or integer). Keys hands out a reference to that single table.
 */
#include "controls/timeline/TimelineSkinData.h"

using namespace skin;

// The defaults are applied in the body, after the base has been built with the name.
TKZMTimelineSkinData::TKZMTimelineSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMTimelineSkinData>& TKZMTimelineSkinData::Keys()
{
    using C = TKZMTimelineSkinData;
    // The static is built once, on the first call, and later calls return the same table. Here it
    // holds seven colour keys.
    static const SkinKeyTable<C> table({
        ColorKey("CursorColor", &C::CursorColor),
        ColorKey("MoveCursorColor", &C::MoveCursorColor),
        ColorKey("FullLineColor", &C::FullLineColor),
        ColorKey("MarkerColor", &C::MarkerColor),
        ColorKey("ActivedMarkerColor", &C::ActivedMarkerColor),
        ColorKey("FixedMarkerColor", &C::FixedMarkerColor),
        ColorKey("MoveRectColor", &C::MoveRectColor),
    });
    return table;
}

TKZMEnvelopeSkinData::TKZMEnvelopeSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMEnvelopeSkinData>& TKZMEnvelopeSkinData::Keys()
{
    using C = TKZMEnvelopeSkinData;
    // There are six colour keys, in the order given.
    static const SkinKeyTable<C> table({
        ColorKey("LineColor", &C::LineColor),
        ColorKey("DisabledLineColor", &C::DisabledLineColor),
        ColorKey("SelectedLineColor", &C::SelectedLineColor),
        ColorKey("PointColor", &C::PointColor),
        ColorKey("DisabledPointColor", &C::DisabledPointColor),
        ColorKey("SelectedPointColor", &C::SelectedPointColor),
    });
    return table;
}

TKZMScaleSliderSkinData3::TKZMScaleSliderSkinData3(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMScaleSliderSkinData3>& TKZMScaleSliderSkinData3::Keys()
{
    using C = TKZMScaleSliderSkinData3;
    // This table gets three lists. The entries come first; the second list is empty here, while
    // the trim bar passes a pair in it. The third list holds the key moves.
    static const SkinKeyTable<C> table(
        {
            RectKey("SelectAreaRect", &C::SelectAreaRect),
            RectKey("ClSARect", &C::ClSARect),
            PointKey("LTSAPoint", &C::LTSAPoint),
            PointKey("RTSAPoint", &C::RTSAPoint),
            PointKey("LBSAPoint", &C::LBSAPoint),
            PointKey("RBSAPoint", &C::RBSAPoint),
            RectKey("BigSelectAreaRect", &C::BigSelectAreaRect),
            RectKey("ClBSRect", &C::ClBSRect),
            PointKey("LTBSPoint", &C::LTBSPoint),
            PointKey("RTBSPoint", &C::RTBSPoint),
            PointKey("LBBSPoint", &C::LBBSPoint),
            PointKey("RBBSPoint", &C::RBBSPoint),
            RectKey("CriticalSelectAreaRect", &C::CriticalSelectAreaRect),
            RectKey("ClCSRect", &C::ClCSRect),
            PointKey("LTCSPoint", &C::LTCSPoint),
            PointKey("RTCSPoint", &C::RTCSPoint),
            PointKey("LBCSPoint", &C::LBCSPoint),
            PointKey("RBCSPoint", &C::RBCSPoint),
            RectKey("CriticalLabelRect", &C::CriticalLabelRect),
            RectKey("CursorRect", &C::CursorRect),
            RectKey("SmallCursorRect", &C::SmallCursorRect),
            IntKey("YForSmallCursor", &C::YForSmallCursor),
            RectKey("MoveCursorRect", &C::MoveCursorRect),
            RectKey("SmallMoveCursorRect", &C::SmallMoveCursorRect),
            IntKey("YForMoveCursor", &C::YForMoveCursor),
            RectKey("MarkerRect", &C::MarkerRect),
            RectKey("ActivedMarkerRect", &C::ActivedMarkerRect),
            RectKey("FixedMarkerRect", &C::FixedMarkerRect),
            IntKey("YForMarker", &C::YForMarker),
            ColorKey("TransparentColor", &C::TransparentColor),
        },
        {},
        // The three cursor keys are written right after the normal select area.
        {{"CursorRect", "BigSelectAreaRect"},
         {"SmallCursorRect", "BigSelectAreaRect"},
         {"YForSmallCursor", "BigSelectAreaRect"}});
    return table;
}
