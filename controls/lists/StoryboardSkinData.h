/*
 * Holds the storyboard skin data as plain public fields, each of which Keys() in the matching
 * source binds to exactly one entry name.
 */
#pragma once
// Skin entries of the storyboard.
#include "platform/skin/SkinDataControls.h"

// The class passes itself as the first template argument of SkinDataClass, with
// TspDataSkinCustomControl as the second.
class TKZMStoryBoardSkinData : public SkinDataClass<TKZMStoryBoardSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "storyboard";
    explicit TKZMStoryBoardSkinData(std::string name);

    TRect EmptyTransImage;
    // Frame, Trans and Caption each come as a rectangle with an LT and an RB point. The whole
    // group repeats in four sets: unprefixed, then Act, Sel and Dis.
    TRect FrameRect;
    TPoint FrameLTPoint, FrameRBPoint;
    TRect TransRect;
    TPoint TransLTPoint, TransRBPoint;
    TRect CaptionRect;
    TPoint CaptionLTPoint, CaptionRBPoint;
    TRect ActFrameRect;
    TPoint ActFrameLTPoint, ActFrameRBPoint;
    TRect ActTransRect;
    TPoint ActTransLTPoint, ActTransRBPoint;
    TRect ActCaptionRect;
    TPoint ActCaptionLTPoint, ActCaptionRBPoint;
    TRect SelFrameRect;
    TPoint SelFrameLTPoint, SelFrameRBPoint;
    TRect SelTransRect;
    TPoint SelTransLTPoint, SelTransRBPoint;
    TRect SelCaptionRect;
    TPoint SelCaptionLTPoint, SelCaptionRBPoint;
    TRect DisFrameRect;
    TPoint DisFrameLTPoint, DisFrameRBPoint;
    TRect DisTransRect;
    TPoint DisTransLTPoint, DisTransRBPoint;
    TRect DisCaptionRect;
    TPoint DisCaptionLTPoint, DisCaptionRBPoint;
    // No field has an in-class initializer, so its first value depends on what the constructor
    // runs.
    std::string TextFontName;
    TFontStyles TextFontStyle;
    int TextFontHeight;
    TColor TextFontColor;
    std::string CaptionFontName;
    TFontStyles CaptionFontStyle;
    int CaptionFontHeight;
    TColor CaptionFontColor, TransparentColor;

    static const skin::SkinKeyTable<TKZMStoryBoardSkinData>& Keys();
};
