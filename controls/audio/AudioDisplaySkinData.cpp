/*
 * Maps skin entry names to the members of three skin data classes, each entry typed by kind:
 * rectangle, point, colour, integer, text or style. Each constructor hands its name to
 * SkinDataClass and then calls ApplyOwnDefaults. Each Keys() builds its table once, as a
 * function-local static, and gives every caller that same table. Some entries carry a default
 * value as a third argument, and the others give none here.
 */
#include "controls/audio/AudioDisplaySkinData.h"

using namespace skin;

TKZMAudioTransformDisplaySkinData::TKZMAudioTransformDisplaySkinData(std::string name) : SkinDataClass(std::move(name))
{
    // Called in the body, so the SkinDataClass part, which took the moved name, is fully built
    // before ApplyOwnDefaults runs.
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMAudioTransformDisplaySkinData>& TKZMAudioTransformDisplaySkinData::Keys()
{
    using C = TKZMAudioTransformDisplaySkinData;
    // Built on the first call only. C++ runs that initialisation once, even with concurrent first
    // callers. Defaults given here are an envelope point size of 4, a line size of 1, and Arial at
    // height 12. The two arguments after the entries are both HeightBeforeStyle().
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
        HeightBeforeStyle(), HeightBeforeStyle());
    // The reference stays valid for the rest of the program, because the table is static.
    return table;
}

TKZMTraffGraphicSkinData::TKZMTraffGraphicSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMTraffGraphicSkinData>& TKZMTraffGraphicSkinData::Keys()
{
    using C = TKZMTraffGraphicSkinData;
    // Each of the four moves pairs one font key with AxisColor. The same list is passed as both
    // trailing arguments of the table below.
    static const std::vector<KeyMove> fontFirst = {
        {"FontName", "AxisColor"}, {"FontStyle", "AxisColor"}, {"FontHeight", "AxisColor"}, {"FontColor", "AxisColor"}};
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

TKZMSimpleDiagramSkinData::TKZMSimpleDiagramSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMSimpleDiagramSkinData>& TKZMSimpleDiagramSkinData::Keys()
{
    using C = TKZMSimpleDiagramSkinData;
    // Unlike the other two tables, the first trailing argument is empty and only the second is
    // HeightBeforeStyle(). ActiveSectionColor's default is a plain literal rather than a named
    // colour.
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
        {}, HeightBeforeStyle());
    return table;
}
