/*
 * Declares six skin-data entries: storyboard, thumbnail browser, disk-usage bar and view, relation
 * view and device picture. Each class passes itself to SkinDataClass, names its registration
 * keyword in kKeyword, and exposes a static Keys() table that binds skin keywords to its public
 * fields. The fields have no initializers, so their values depend on the constructor's
 * ApplyOwnDefaults call and on that table.
 */
#pragma once
// Skin entries of the storyboard, thumbnail browser, disk-usage displays, relation
// view and device picture.
#include "platform/skin/SkinDataControls.h"

class TKZMStoryBoardSkinData : public SkinDataClass<TKZMStoryBoardSkinData, TspDataSkinCustomControl> {
public:
    // The keyword kind<> pairs with this class's factory in the system kinds;
    // SystemSkinKindKeywords returns it as well.
    static constexpr const char* kKeyword = "storyboard";
    explicit TKZMStoryBoardSkinData(std::string name);

    // A lone rectangle; every other area rectangle below has LT and RB corner points next to it.
    TRect EmptyTransImage;
    TRect FrameRect;
    TPoint FrameLTPoint, FrameRBPoint;
    TRect TransRect;
    TPoint TransLTPoint, TransRBPoint;
    TRect CaptionRect;
    TPoint CaptionLTPoint, CaptionRBPoint;
    // The Act, Sel and Dis groups repeat the plain Frame, Trans and Caption layout for three
    // further states, keyed by the same names with the prefix added.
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
    // Two font groups, Text and Caption, each made of name, style, height and color.
    // TransparentColor shares the caption color's declaration but is not part of that group.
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

class TKZMThumbnailBrowserData : public SkinDataClass<TKZMThumbnailBrowserData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "thumbnailbrowser";
    explicit TKZMThumbnailBrowserData(std::string name);

    // PT, PL and PWI are three item layouts with the same item, selected and active rectangles. PT
    // and PL add text rectangles, while PT's text and PWI's item each get a client rectangle.
    TRect PTItemRect;
    TPoint PTLTIPoint, PTRBIPoint;
    TRect PTSelectItemRect;
    TPoint PTLTSIPoint, PTRBSIPoint;
    TRect PTActiveItemRect;
    TPoint PTLTSAPoint, PTRBSAPoint;
    TRect PTTextRect, PTTextClientRect;
    TPoint PTLTTPoint, PTRBTPoint;
    TRect PTSelectTextRect;
    TPoint PTLTSTPoint, PTRBSTPoint;
    TRect PTActiveTextRect;
    TPoint PTLTATPoint, PTRBATPoint;
    TRect PLItemRect;
    TPoint PLLTIPoint, PLRBIPoint;
    TRect PLSelectItemRect;
    TPoint PLLTSIPoint, PLRBSIPoint;
    TRect PLActiveItemRect;
    TPoint PLLTSAPoint, PLRBSAPoint;
    TRect PLTextRect;
    TPoint PLLTTPoint, PLRBTPoint;
    TRect PLSelectTextRect;
    TPoint PLLTSTPoint, PLRBSTPoint;
    TRect PLActiveTextRect;
    TPoint PLLTATPoint, PLRBATPoint;
    TRect PWIItemRect, PWIClientRect;
    TPoint PWILTIPoint, PWIRBIPoint;
    TRect PWISelectItemRect;
    TPoint PWILTSIPoint, PWIRBSIPoint;
    TRect PWIActiveItemRect;
    TPoint PWILTSAPoint, PWIRBSAPoint;
    // The to-insert item, with its own LT and RB points.
    TRect ToInsertItemRect;
    TPoint TIILTPoint, TIIRBPoint;
    std::string PTFontName;
    TFontStyles PTFontStyle;
    int PTFontHeight;
    TColor PTFontColor;
    std::string PLFontName;
    TFontStyles PLFontStyle;
    int PLFontHeight;
    TColor PLFontColor;
    // The second PL font group, told apart by the 1 suffix on every key and field.
    std::string PLFontName1;
    TFontStyles PLFontStyle1;
    int PLFontHeight1;
    TColor PLFontColor1;
    int FirstTextInterval, SecondTextInterval;
    // Text fields bound with the trailing value "button" in the key table.
    std::string LeftButtonSkinDataName, RightButtonSkinDataName;

    static const skin::SkinKeyTable<TKZMThumbnailBrowserData>& Keys();
};

class TKZMDiskInfoSkinData : public SkinDataClass<TKZMDiskInfoSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "diskinfo";
    explicit TKZMDiskInfoSkinData(std::string name);

    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;
    // Nine bar rectangles: L, M and R parts for each of used, free and remaining. The three legend
    // rectangles follow.
    TRect UsedLRect, UsedMRect, UsedRRect, FreeLRect, FreeMRect, FreeRRect, RemainingLRect, RemainingMRect,
        RemainingRRect;
    TRect LegendUsedRect, LegendFreeRect, LegendRemainingRect;

    static const skin::SkinKeyTable<TKZMDiskInfoSkinData>& Keys();
};

class TKZMDiskInfoViewSkinData : public SkinDataClass<TKZMDiskInfoViewSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "diskinfoview";
    explicit TKZMDiskInfoViewSkinData(std::string name);

    TRect FreeRect, UsedRect;

    static const skin::SkinKeyTable<TKZMDiskInfoViewSkinData>& Keys();
};

class TKZMRelationTVSkinData : public SkinDataClass<TKZMRelationTVSkinData, TspDataSkinCustomControl> {
public:
    // Mixed case, unlike the other keywords in this header.
    static constexpr const char* kKeyword = "relationTV";
    explicit TKZMRelationTVSkinData(std::string name);

    TRect LeftRect, LeftClRect;
    // Corner points for each side; the third letter of each name gives the side, L, T, R or B.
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

class TKZMDeviceSkinData : public SkinDataClass<TKZMDeviceSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "videodevice";
    explicit TKZMDeviceSkinData(std::string name);

    TRect DeviceRect, ScreenRect;
    // Plain integers bound by IntKey with no trailing value.
    int AspectX, AspectY;
    TColor TransparentColor;

    static const skin::SkinKeyTable<TKZMDeviceSkinData>& Keys();
};
