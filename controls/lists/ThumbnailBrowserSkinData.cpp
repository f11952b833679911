/*
 * Defines how the thumbnail browser's skin data is built and which skin keys fill which fields.
 * The constructor hands the name to the SkinDataClass base and then calls ApplyOwnDefaults. Keys()
 * builds one shared table that ties each key string to a member pointer through typed helpers for
 * rects, points, texts, font styles, ints and colours. A few entries carry an explicit default:
 * "Arial" for font names, 14 for font heights and "button" for the two button skin names. The
 * table is built once and returned by reference to every caller.
 */
#include "controls/lists/ThumbnailBrowserSkinData.h"

using namespace skin;

// The name is taken by value and moved into the base, so a caller passing a temporary makes no
// extra copy.
TKZMThumbnailBrowserData::TKZMThumbnailBrowserData(std::string name) : SkinDataClass(std::move(name))
{
    // Runs in the constructor body, after the base has been built with the name and before any
    // caller can reach the object.
    ApplyOwnDefaults();
}

// Static, so no instance is needed to reach the key table.
const SkinKeyTable<TKZMThumbnailBrowserData>& TKZMThumbnailBrowserData::Keys()
{
    using C = TKZMThumbnailBrowserData;
    // A function-local static, initialised once on first call; C++11 makes that first
    // initialisation thread-safe. Each key string is spelled exactly like the member it points to,
    // so keep that when adding a field. The two trailing arguments each list the same three
    // height/style pairs, one per font group.
    static const SkinKeyTable<C> table(
        {
            RectKey("PTItemRect", &C::PTItemRect),
            PointKey("PTLTIPoint", &C::PTLTIPoint),
            PointKey("PTRBIPoint", &C::PTRBIPoint),
            RectKey("PTSelectItemRect", &C::PTSelectItemRect),
            PointKey("PTLTSIPoint", &C::PTLTSIPoint),
            PointKey("PTRBSIPoint", &C::PTRBSIPoint),
            RectKey("PTActiveItemRect", &C::PTActiveItemRect),
            PointKey("PTLTSAPoint", &C::PTLTSAPoint),
            PointKey("PTRBSAPoint", &C::PTRBSAPoint),
            RectKey("PTTextRect", &C::PTTextRect),
            RectKey("PTTextClientRect", &C::PTTextClientRect),
            PointKey("PTLTTPoint", &C::PTLTTPoint),
            PointKey("PTRBTPoint", &C::PTRBTPoint),
            RectKey("PTSelectTextRect", &C::PTSelectTextRect),
            PointKey("PTLTSTPoint", &C::PTLTSTPoint),
            PointKey("PTRBSTPoint", &C::PTRBSTPoint),
            RectKey("PTActiveTextRect", &C::PTActiveTextRect),
            PointKey("PTLTATPoint", &C::PTLTATPoint),
            PointKey("PTRBATPoint", &C::PTRBATPoint),
            RectKey("PLItemRect", &C::PLItemRect),
            PointKey("PLLTIPoint", &C::PLLTIPoint),
            PointKey("PLRBIPoint", &C::PLRBIPoint),
            RectKey("PLSelectItemRect", &C::PLSelectItemRect),
            PointKey("PLLTSIPoint", &C::PLLTSIPoint),
            PointKey("PLRBSIPoint", &C::PLRBSIPoint),
            RectKey("PLActiveItemRect", &C::PLActiveItemRect),
            PointKey("PLLTSAPoint", &C::PLLTSAPoint),
            PointKey("PLRBSAPoint", &C::PLRBSAPoint),
            RectKey("PLTextRect", &C::PLTextRect),
            PointKey("PLLTTPoint", &C::PLLTTPoint),
            PointKey("PLRBTPoint", &C::PLRBTPoint),
            RectKey("PLSelectTextRect", &C::PLSelectTextRect),
            PointKey("PLLTSTPoint", &C::PLLTSTPoint),
            PointKey("PLRBSTPoint", &C::PLRBSTPoint),
            RectKey("PLActiveTextRect", &C::PLActiveTextRect),
            PointKey("PLLTATPoint", &C::PLLTATPoint),
            PointKey("PLRBATPoint", &C::PLRBATPoint),
            RectKey("PWIItemRect", &C::PWIItemRect),
            RectKey("PWIClientRect", &C::PWIClientRect),
            PointKey("PWILTIPoint", &C::PWILTIPoint),
            PointKey("PWIRBIPoint", &C::PWIRBIPoint),
            RectKey("PWISelectItemRect", &C::PWISelectItemRect),
            PointKey("PWILTSIPoint", &C::PWILTSIPoint),
            PointKey("PWIRBSIPoint", &C::PWIRBSIPoint),
            RectKey("PWIActiveItemRect", &C::PWIActiveItemRect),
            PointKey("PWILTSAPoint", &C::PWILTSAPoint),
            PointKey("PWIRBSAPoint", &C::PWIRBSAPoint),
            RectKey("ToInsertItemRect", &C::ToInsertItemRect),
            PointKey("TIILTPoint", &C::TIILTPoint),
            PointKey("TIIRBPoint", &C::TIIRBPoint),
            TextKey("PTFontName", &C::PTFontName, "Arial"),
            StyleKey("PTFontStyle", &C::PTFontStyle),
            IntKey("PTFontHeight", &C::PTFontHeight, 14),
            ColorKey("PTFontColor", &C::PTFontColor),
            TextKey("PLFontName", &C::PLFontName, "Arial"),
            StyleKey("PLFontStyle", &C::PLFontStyle),
            IntKey("PLFontHeight", &C::PLFontHeight, 14),
            ColorKey("PLFontColor", &C::PLFontColor),
            TextKey("PLFontName1", &C::PLFontName1, "Arial"),
            StyleKey("PLFontStyle1", &C::PLFontStyle1),
            IntKey("PLFontHeight1", &C::PLFontHeight1, 14),
            ColorKey("PLFontColor1", &C::PLFontColor1),
            IntKey("FirstTextInterval", &C::FirstTextInterval),
            IntKey("SecondTextInterval", &C::SecondTextInterval),
            TextKey("LeftButtonSkinDataName", &C::LeftButtonSkinDataName, "button"),
            TextKey("RightButtonSkinDataName", &C::RightButtonSkinDataName, "button"),
        },
        {{"PTFontHeight", "PTFontStyle"}, {"PLFontHeight", "PLFontStyle"}, {"PLFontHeight1", "PLFontStyle1"}},
        {{"PTFontHeight", "PTFontStyle"}, {"PLFontHeight", "PLFontStyle"}, {"PLFontHeight1", "PLFontStyle1"}});
    // The reference stays valid for the rest of the program.
    return table;
}
