/*
 * Holds the skin settings of three audio display controls, one data class each. Every class
 * derives from SkinDataClass with itself and TspDataSkinCustomControl as arguments. Each one
 * carries a kKeyword string for its skin entry, takes its name in its constructor and provides a
 * static Keys() table typed on itself. All other members are plain colors, rectangles, points,
 * sizes and font values.
 */
#pragma once
// Skin entries of the audio displays: transform display, traffic graph and simple diagram.
#include "platform/skin/SkinDataControls.h"

class TKZMAudioTransformDisplaySkinData
    : public SkinDataClass<TKZMAudioTransformDisplaySkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "audiotransformdisplay";
    explicit TKZMAudioTransformDisplaySkinData(std::string name);

    // RectForScale comes first; after it, each scale side (left, right, top, bottom) has a
    // rectangle followed by two points.
    TRect RectForScale, LeftScaleRect;
    TPoint LSLTPoint, LSRPPoint;
    TRect RightScaleRect;
    TPoint RSLTPoint, RSRPPoint;
    TRect TopScaleRect;
    TPoint TSLTPoint, TSRPPoint;
    TRect BottomScaleRect;
    TPoint BSLTPoint, BSRPPoint;
    TColor BezierLineColor, WaveFormBorder, WaveForm, ResultWaveFormBorder, ResultWaveForm, EnvelopePointColor,
        EnvelopeLineColor, EnvelopeActivePointColor;
    int EnvelopePointSize, EnvelopeLineSize;
    TColor GridLinesColor, CentralLineColor, GainColor, PostAmplifyColor;
    // The same four font members, with the same types, recur in all three classes.
    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;

    static const skin::SkinKeyTable<TKZMAudioTransformDisplaySkinData>& Keys();
};

class TKZMTraffGraphicSkinData : public SkinDataClass<TKZMTraffGraphicSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "traffgraphic";
    explicit TKZMTraffGraphicSkinData(std::string name);

    TColor AxisColor;
    int AxisWidth;
    TColor GridColor;
    int GridWidth;
    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;

    static const skin::SkinKeyTable<TKZMTraffGraphicSkinData>& Keys();
};

class TKZMSimpleDiagramSkinData : public SkinDataClass<TKZMSimpleDiagramSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "simplediagram";
    explicit TKZMSimpleDiagramSkinData(std::string name);

    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor, BGColor, GridColor, AxisColor, ActiveSectionColor, LineSectionColor;

    static const skin::SkinKeyTable<TKZMSimpleDiagramSkinData>& Keys();
};
