/*
 * Defines the key tables of the slider, track-bar, audio-transform, traffic-graph and diagram skin
 * entries. Each Keys() builds a static table once, binding each keyword to a member, some with a
 * trailing value such as 12 for FontHeight. A table can also take two lists of key moves; going by
 * kHeightBeforeStyle's note, the first list orders reading and the second writing. Each
 * constructor passes the entry name to its base and then calls ApplyOwnDefaults.
 */
#include "ui/SliderSkinData.h"

using namespace skin;

namespace {
// Most font groups here are written (and some read) height before style.
const std::vector<KeyMove> kHeightBeforeStyle = {{"FontHeight", "FontStyle"}};
} // namespace

// The name is moved into the base. The fields carry no initializers, so ApplyOwnDefaults is the
// one step in this constructor that can set them before a skin is read.
TKZMScaleSliderSkinData::TKZMScaleSliderSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMScaleSliderSkinData>& TKZMScaleSliderSkinData::Keys()
{
    using C = TKZMScaleSliderSkinData;
    // No move lists are passed here, unlike the font-bearing tables below; none of these geometry
    // and color keys belongs to a font group.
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
    // Four keys: a thumb rectangle with its two corner points, and a progress area.
    static const SkinKeyTable<C> table({
        RectKey("ThumbRect", &C::ThumbRect),
        PointKey("ThumbLT", &C::ThumbLT),
        PointKey("ThumbRB", &C::ThumbRB),
        RectKey("ProgressArea", &C::ProgressArea),
    });
    return table;
}

TKZMEditTrackBarSkinData::TKZMEditTrackBarSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMEditTrackBarSkinData>& TKZMEditTrackBarSkinData::Keys()
{
    using C = TKZMEditTrackBarSkinData;
    // The read list is empty and the write list is kHeightBeforeStyle, so only writing puts
    // FontHeight ahead of FontStyle. SkinEditName and FontName carry the trailing texts "edit" and
    // "Arial".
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
        {}, kHeightBeforeStyle);
    return table;
}

// TKZMSliderSkinData and TOZUSliderSkinData both build on SliderSkinDataKeys rather than
// SkinDataClass. Each constructor just passes the name on and calls ApplyOwnDefaults.
TKZMSliderSkinData::TKZMSliderSkinData(std::string name) : SliderSkinDataKeys(std::move(name)) { ApplyOwnDefaults(); }

TOZUSliderSkinData::TOZUSliderSkinData(std::string name) : SliderSkinDataKeys(std::move(name)) { ApplyOwnDefaults(); }

TKZMAudioTransformDisplaySkinData::TKZMAudioTransformDisplaySkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMAudioTransformDisplaySkinData>& TKZMAudioTransformDisplaySkinData::Keys()
{
    using C = TKZMAudioTransformDisplaySkinData;
    // The largest table here: four scale rectangles with corner points, waveform and envelope
    // colors, envelope sizes 4 and 1, and a font group. kHeightBeforeStyle is passed as both the
    // read and the write list, so FontHeight moves ahead of FontStyle in both directions.
    static const SkinKeyTable<C> table(
        {
            RectKey("RectForScale", &C::RectForScale),
            RectKey("LeftScaleRect", &C::LeftScaleRect),
            PointKey("LSLTPoint", &C::LSLTPoint),
            PointKey("LSRPPoint", &C::LSRPPoint),
            RectKey("RightScaleRect", &C::RightScaleRect),
            PointKey("RSLTPoint", &C::RSLTPoint),
            PointKey("RSRPPoint", &C::RSRPPoint),
            RectKey("TopScaleRect", &C::TopScaleRect),
            PointKey("TSLTPoint", &C::TSLTPoint),
            PointKey("TSRPPoint", &C::TSRPPoint),
            RectKey("BottomScaleRect", &C::BottomScaleRect),
            PointKey("BSLTPoint", &C::BSLTPoint),
            PointKey("BSRPPoint", &C::BSRPPoint),
            ColorKey("BezierLineColor", &C::BezierLineColor),
            ColorKey("WaveFormBorder", &C::WaveFormBorder),
            ColorKey("WaveForm", &C::WaveForm),
            ColorKey("ResultWaveFormBorder", &C::ResultWaveFormBorder),
            ColorKey("ResultWaveForm", &C::ResultWaveForm),
            ColorKey("EnvelopePointColor", &C::EnvelopePointColor),
            ColorKey("EnvelopeLineColor", &C::EnvelopeLineColor),
            ColorKey("EnvelopeActivePointColor", &C::EnvelopeActivePointColor),
            IntKey("EnvelopePointSize", &C::EnvelopePointSize, 4),
            IntKey("EnvelopeLineSize", &C::EnvelopeLineSize, 1),
            ColorKey("GridLinesColor", &C::GridLinesColor),
            ColorKey("CentralLineColor", &C::CentralLineColor),
            ColorKey("GainColor", &C::GainColor),
            ColorKey("PostAmplifyColor", &C::PostAmplifyColor),
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
        },
        kHeightBeforeStyle, kHeightBeforeStyle);
    return table;
}

TKZMTraffGraphicSkinData::TKZMTraffGraphicSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMTraffGraphicSkinData>& TKZMTraffGraphicSkinData::Keys()
{
    using C = TKZMTraffGraphicSkinData;
    // Each of the four font keys is moved ahead of AxisColor. The font group therefore comes
    // before the axis and grid keys, even though the table below lists it last.
    static const std::vector<KeyMove> fontFirst = {
        {"FontName", "AxisColor"}, {"FontStyle", "AxisColor"}, {"FontHeight", "AxisColor"}, {"FontColor", "AxisColor"}};
    // fontFirst serves as both the read and the write list. The axis and grid widths carry 1 and
    // the font height 14, where the other tables here use 12.
    static const SkinKeyTable<C> table(
        {
            ColorKey("AxisColor", &C::AxisColor, clGreen),
            IntKey("AxisWidth", &C::AxisWidth, 1),
            ColorKey("GridColor", &C::GridColor, clGray),
            IntKey("GridWidth", &C::GridWidth, 1),
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 14),
            ColorKey("FontColor", &C::FontColor),
        },
        fontFirst, fontFirst);
    return table;
}

TKZMSimpleDiagramSkinData::TKZMSimpleDiagramSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMSimpleDiagramSkinData>& TKZMSimpleDiagramSkinData::Keys()
{
    using C = TKZMSimpleDiagramSkinData;
    // Font keys first, then colors. Only the write list reorders anything, putting FontHeight
    // ahead of FontStyle.
    static const SkinKeyTable<C> table(
        {
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor, clWhite),
            ColorKey("BGColor", &C::BGColor),
            ColorKey("GridColor", &C::GridColor, clGray),
            ColorKey("AxisColor", &C::AxisColor, clYellow),
            ColorKey("ActiveSectionColor", &C::ActiveSectionColor, 0x323232),
            ColorKey("LineSectionColor", &C::LineSectionColor, clSilver),
        },
        {}, kHeightBeforeStyle);
    return table;
}
