/*
 * Declares the skin entries of a scale slider, a boundless slider, an edit track bar and two
 * sliders that share one layout. Each class names its kind with kKeyword and holds plain geometry,
 * colour and font fields. A static Keys table maps skin keys to those fields. SliderSkinDataKeys
 * takes the concrete class as Self and gives both the fields and the table to the last two
 * sliders, so each keeps its own type.
 */
#pragma once
// Skin entries of the component library's sliders and scales.
#include "platform/skin/SkinDataControls.h"

class TKZMScaleSliderSkinData : public SkinDataClass<TKZMScaleSliderSkinData, TspDataSkinCustomControl> {
public:
    // Every class here has its own keyword; no two share one.
    static constexpr const char* kKeyword = "scaleslider";
    explicit TKZMScaleSliderSkinData(std::string name);

    TRect SelectAreaRect, ClSARect;
    TPoint LTSAPoint, RTSAPoint, LBSAPoint, RBSAPoint;
    TRect CursorRect, MoveCursorRect, MarkerRect, ActivedMarkerRect, FixedMarkerRect;
    TColor TransparentColor;

    static const skin::SkinKeyTable<TKZMScaleSliderSkinData>& Keys();
};

class TKZMBoundlessSliderSkinData : public SkinDataClass<TKZMBoundlessSliderSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "boundlessslider";
    explicit TKZMBoundlessSliderSkinData(std::string name);

    TRect ThumbRect;
    TPoint ThumbLT, ThumbRB;
    TRect ProgressArea;

    static const skin::SkinKeyTable<TKZMBoundlessSliderSkinData>& Keys();
};

class TKZMEditTrackBarSkinData : public SkinDataClass<TKZMEditTrackBarSkinData, TspDataSkinTrackBarControl> {
public:
    static constexpr const char* kKeyword = "edittrackbar";
    explicit TKZMEditTrackBarSkinData(std::string name);

    TRect RectForDrawTrackArea, DisRectForDrawTrackArea;
    TPoint dtaLTPoint, dtaRBPoint;
    TRect ValueScaleRect, DisValueScaleRect;
    TPoint TBVSLTPoint, TBVSRBPoint;
    TRect EditRect;
    std::string SkinEditName;
    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;

    static const skin::SkinKeyTable<TKZMEditTrackBarSkinData>& Keys();
};

// The keys shared by the two sliders of identical layout; each slider keeps its own
// class so that a control accepts only entries of its own kind.
template <class Self>
class SliderSkinDataKeys : public SkinDataClass<Self, TspDataSkinCustomControl> {
public:
    using SkinDataClass<Self, TspDataSkinCustomControl>::SkinDataClass;

    int MaskButtonPicture;
    TRect LeftTrackFrame, RightTrackFrame, ButtonRect, DisabledLeftTrackFrame, DisabledRightTrackFrame,
        DisabledButtonRect;
    int FrameSize;
    int OrientationType;

    // As a member of a class template, this static table exists once per Self, so
    // TKZMSliderSkinData and TOZUSliderSkinData each get their own.
    static const skin::SkinKeyTable<Self>& Keys()
    {
        using namespace skin;
        static const SkinKeyTable<Self> table({
            PictureKey<Self>("MaskButtonPicture", &Self::MaskButtonPicture),
            RectKey<Self>("LeftTrackFrame", &Self::LeftTrackFrame),
            RectKey<Self>("RightTrackFrame", &Self::RightTrackFrame),
            RectKey<Self>("ButtonRect", &Self::ButtonRect),
            RectKey<Self>("DisabledLeftTrackFrame", &Self::DisabledLeftTrackFrame),
            RectKey<Self>("DisabledRightTrackFrame", &Self::DisabledRightTrackFrame),
            RectKey<Self>("DisabledButtonRect", &Self::DisabledButtonRect),
            IntKey<Self>("FrameSize", &Self::FrameSize),
            IntKey<Self>("OrientationType", &Self::OrientationType, -1),
        });
        return table;
    }
};

class TKZMSliderSkinData : public SliderSkinDataKeys<TKZMSliderSkinData> {
public:
    static constexpr const char* kKeyword = "kzmslider";
    explicit TKZMSliderSkinData(std::string name);
};

class TOZUSliderSkinData : public SliderSkinDataKeys<TOZUSliderSkinData> {
public:
    static constexpr const char* kKeyword = "ozuslider";
    explicit TOZUSliderSkinData(std::string name);
};
