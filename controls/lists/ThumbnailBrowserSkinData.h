/*
 * Declares the thumbnail browser's skin record: public rectangles and points, three font groups,
 * two intervals and two button skin names. The record derives from SkinDataClass, naming itself as
 * the first template argument. Keys() ties each field to a key string.
 */
#pragma once
// Skin entries of the thumbnail browser.
#include "platform/skin/SkinDataControls.h"

class TKZMThumbnailBrowserData : public SkinDataClass<TKZMThumbnailBrowserData, TspDataSkinCustomControl> {
public:
    // A compile-time constant pointing to a string literal, so it needs no definition elsewhere.
    static constexpr const char* kKeyword = "thumbnailbrowser";
    explicit TKZMThumbnailBrowserData(std::string name);

    // Members carry no initializers here; each one is named in the key table, rects through
    // RectKey and points through PointKey.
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
    TRect ToInsertItemRect;
    TPoint TIILTPoint, TIIRBPoint;
    // Each font group pairs a name, a style, a height and a colour. In the key table, names
    // default to "Arial" and heights to 14.
    std::string PTFontName;
    TFontStyles PTFontStyle;
    int PTFontHeight;
    TColor PTFontColor;
    std::string PLFontName;
    TFontStyles PLFontStyle;
    int PLFontHeight;
    TColor PLFontColor;
    std::string PLFontName1;
    TFontStyles PLFontStyle1;
    int PLFontHeight1;
    TColor PLFontColor1;
    // These two ints have no explicit default in the key table.
    int FirstTextInterval, SecondTextInterval;
    std::string LeftButtonSkinDataName, RightButtonSkinDataName;

    // Returns the one table shared by every instance.
    static const skin::SkinKeyTable<TKZMThumbnailBrowserData>& Keys();
};
