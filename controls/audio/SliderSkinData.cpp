/*
 * Gives each slider and track-bar skin entry its constructor and its key table. Each table pairs a
 * key name in the skin data with the member it fills, and the matching kind of key: rect, point,
 * colour, text, style or int. The table is built on the first call to Keys and is then shared by
 * every instance of that class.
 */
#include "controls/audio/SliderSkinData.h"

using namespace skin;

// The name moves into the base. ApplyOwnDefaults runs in the body, after the base is fully built.
TKZMScaleSliderSkinData::TKZMScaleSliderSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMScaleSliderSkinData>& TKZMScaleSliderSkinData::Keys()
{
    using C = TKZMScaleSliderSkinData;
    // A function-local static: it is built once on first use, even when several threads call, and
    // is returned by reference after that.
    static const SkinKeyTable<C> table({
        RectKey("SelectAreaRect", &C::SelectAreaRect),
        RectKey("ClSARect", &C::ClSARect),
        PointKey("LTSAPoint", &C::LTSAPoint),
        PointKey("RTSAPoint", &C::RTSAPoint),
        PointKey("LBSAPoint", &C::LBSAPoint),
        PointKey("RBSAPoint", &C::RBSAPoint),
        RectKey("CursorRect", &C::CursorRect),
        RectKey("MoveCursorRect", &C::MoveCursorRect),
        RectKey("MarkerRect", &C::MarkerRect),
        RectKey("ActivedMarkerRect", &C::ActivedMarkerRect),
        RectKey("FixedMarkerRect", &C::FixedMarkerRect),
        ColorKey("TransparentColor", &C::TransparentColor),
    });
    return table;
}

TKZMBoundlessSliderSkinData::TKZMBoundlessSliderSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMBoundlessSliderSkinData>& TKZMBoundlessSliderSkinData::Keys()
{
    using C = TKZMBoundlessSliderSkinData;
    static const SkinKeyTable<C> table({
        RectKey("ThumbRect", &C::ThumbRect),
        PointKey("ThumbLT", &C::ThumbLT),
        PointKey("ThumbRB", &C::ThumbRB),
        RectKey("ProgressArea", &C::ProgressArea),
    });
    return table;
}

TKZMEditTrackBarSkinData::TKZMEditTrackBarSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMEditTrackBarSkinData>& TKZMEditTrackBarSkinData::Keys()
{
    using C = TKZMEditTrackBarSkinData;
    static const SkinKeyTable<C> table(
        {
            RectKey("RectForDrawTrackArea", &C::RectForDrawTrackArea),
            RectKey("DisRectForDrawTrackArea", &C::DisRectForDrawTrackArea),
            PointKey("dtaLTPoint", &C::dtaLTPoint),
            PointKey("dtaRBPoint", &C::dtaRBPoint),
            RectKey("ValueScaleRect", &C::ValueScaleRect),
            RectKey("DisValueScaleRect", &C::DisValueScaleRect),
            PointKey("TBVSLTPoint", &C::TBVSLTPoint),
            PointKey("TBVSRBPoint", &C::TBVSRBPoint),
            RectKey("EditRect", &C::EditRect),
            TextKey("SkinEditName", &C::SkinEditName, "edit"),
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
        },
        {}, HeightBeforeStyle());
    return table;
}

// Both sliders take their members and key table from SliderSkinDataKeys; they differ only in type
// and keyword.
TKZMSliderSkinData::TKZMSliderSkinData(std::string name) : SliderSkinDataKeys(std::move(name)) { ApplyOwnDefaults(); }

TOZUSliderSkinData::TOZUSliderSkinData(std::string name) : SliderSkinDataKeys(std::move(name)) { ApplyOwnDefaults(); }
