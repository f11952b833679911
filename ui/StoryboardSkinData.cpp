/*
 * Defines the key tables of the storyboard, thumbnail browser, disk-usage bar and view, relation
 * view and device picture skin entries. Every Keys() builds its static table on first call and
 * returns the same reference afterwards, so all instances share one table. Each table binds skin
 * keywords to members. Tables with font groups add move lists that pair each height key with its
 * style key. Constructors pass the name to SkinDataClass and then call ApplyOwnDefaults.
 */
#include "ui/StoryboardSkinData.h"

using namespace skin;

// The same two steps as the other constructors: the name goes to the base first, then
// ApplyOwnDefaults runs on the finished object.
TKZMStoryBoardSkinData::TKZMStoryBoardSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMStoryBoardSkinData>& TKZMStoryBoardSkinData::Keys()
{
    using C = TKZMStoryBoardSkinData;
    // Frame, transition and caption areas repeat in four states: plain, and with the Act, Sel and
    // Dis prefixes. Each area is a rectangle with LT and RB points; EmptyTransImage is the only
    // lone rectangle. Two font groups follow, each with "Arial" and height 14. The read list is
    // empty, while the write list moves TextFontHeight before TextFontStyle and CaptionFontHeight
    // before CaptionFontStyle. A font group added later gets no such move unless a pair is added
    // here.
    static const SkinKeyTable<C> table(
        {
        RectKey("EmptyTransImage", &C::EmptyTransImage),
        RectKey("FrameRect", &C::FrameRect),
        PointKey("FrameLTPoint", &C::FrameLTPoint),
        PointKey("FrameRBPoint", &C::FrameRBPoint),
        RectKey("TransRect", &C::TransRect),
        PointKey("TransLTPoint", &C::TransLTPoint),
        PointKey("TransRBPoint", &C::TransRBPoint),
        RectKey("CaptionRect", &C::CaptionRect),
        PointKey("CaptionLTPoint", &C::CaptionLTPoint),
        PointKey("CaptionRBPoint", &C::CaptionRBPoint),
        RectKey("ActFrameRect", &C::ActFrameRect),
        PointKey("ActFrameLTPoint", &C::ActFrameLTPoint),
        PointKey("ActFrameRBPoint", &C::ActFrameRBPoint),
        RectKey("ActTransRect", &C::ActTransRect),
        PointKey("ActTransLTPoint", &C::ActTransLTPoint),
        PointKey("ActTransRBPoint", &C::ActTransRBPoint),
        RectKey("ActCaptionRect", &C::ActCaptionRect),
        PointKey("ActCaptionLTPoint", &C::ActCaptionLTPoint),
        PointKey("ActCaptionRBPoint", &C::ActCaptionRBPoint),
        RectKey("SelFrameRect", &C::SelFrameRect),
        PointKey("SelFrameLTPoint", &C::SelFrameLTPoint),
        PointKey("SelFrameRBPoint", &C::SelFrameRBPoint),
        RectKey("SelTransRect", &C::SelTransRect),
        PointKey("SelTransLTPoint", &C::SelTransLTPoint),
        PointKey("SelTransRBPoint", &C::SelTransRBPoint),
        RectKey("SelCaptionRect", &C::SelCaptionRect),
        PointKey("SelCaptionLTPoint", &C::SelCaptionLTPoint),
        PointKey("SelCaptionRBPoint", &C::SelCaptionRBPoint),
        RectKey("DisFrameRect", &C::DisFrameRect),
        PointKey("DisFrameLTPoint", &C::DisFrameLTPoint),
        PointKey("DisFrameRBPoint", &C::DisFrameRBPoint),
        RectKey("DisTransRect", &C::DisTransRect),
        PointKey("DisTransLTPoint", &C::DisTransLTPoint),
        PointKey("DisTransRBPoint", &C::DisTransRBPoint),
        RectKey("DisCaptionRect", &C::DisCaptionRect),
        PointKey("DisCaptionLTPoint", &C::DisCaptionLTPoint),
        PointKey("DisCaptionRBPoint", &C::DisCaptionRBPoint),
        TextKey("TextFontName", &C::TextFontName, "Arial"),
        StyleKey("TextFontStyle", &C::TextFontStyle),
        IntKey("TextFontHeight", &C::TextFontHeight, 14),
        ColorKey("TextFontColor", &C::TextFontColor),
        TextKey("CaptionFontName", &C::CaptionFontName, "Arial"),
        StyleKey("CaptionFontStyle", &C::CaptionFontStyle),
        IntKey("CaptionFontHeight", &C::CaptionFontHeight, 14),
        ColorKey("CaptionFontColor", &C::CaptionFontColor),
        ColorKey("TransparentColor", &C::TransparentColor),
        },
        {}, {{"TextFontHeight", "TextFontStyle"}, {"CaptionFontHeight", "CaptionFontStyle"}});
    return table;
}

// Registered in the system kinds under "thumbnailbrowser" like the others, despite the shorter
// class name.
TKZMThumbnailBrowserData::TKZMThumbnailBrowserData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMThumbnailBrowserData>& TKZMThumbnailBrowserData::Keys()
{
    using C = TKZMThumbnailBrowserData;
    // Three item layouts follow one pattern under the PT, PL and PWI prefixes: item, selected and
    // active rectangles, each with LT and RB points. PT and PL add text rectangles in the same
    // three states; PT's text and PWI's item each get a client rectangle. Then comes the to-insert
    // item. PT has one font group and PL two, the second marked by a 1 suffix. Each group's height
    // is moved ahead of its style for both reading and writing. The two button keys carry the
    // trailing text "button".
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
        {{"PTFontHeight", "PTFontStyle"}, {"PLFontHeight", "PLFontStyle"}, {"PLFontHeight1", "PLFontStyle1"}}, {{"PTFontHeight", "PTFontStyle"}, {"PLFontHeight", "PLFontStyle"}, {"PLFontHeight1", "PLFontStyle1"}});
    return table;
}

TKZMDiskInfoSkinData::TKZMDiskInfoSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMDiskInfoSkinData>& TKZMDiskInfoSkinData::Keys()
{
    using C = TKZMDiskInfoSkinData;
    // The font group leads and is spelled in lowercase here, and the move pairs use that same
    // lowercase spelling. It is followed by used, free and remaining bars, each split into L, M
    // and R rectangles, and then three legend rectangles.
    static const SkinKeyTable<C> table(
        {
        TextKey("fontname", &C::FontName, "Arial"),
        StyleKey("fontstyle", &C::FontStyle),
        IntKey("fontheight", &C::FontHeight, 14),
        ColorKey("fontcolor", &C::FontColor),
        RectKey("UsedLRect", &C::UsedLRect),
        RectKey("UsedMRect", &C::UsedMRect),
        RectKey("UsedRRect", &C::UsedRRect),
        RectKey("FreeLRect", &C::FreeLRect),
        RectKey("FreeMRect", &C::FreeMRect),
        RectKey("FreeRRect", &C::FreeRRect),
        RectKey("RemainingLRect", &C::RemainingLRect),
        RectKey("RemainingMRect", &C::RemainingMRect),
        RectKey("RemainingRRect", &C::RemainingRRect),
        RectKey("LegendUsedRect", &C::LegendUsedRect),
        RectKey("LegendFreeRect", &C::LegendFreeRect),
        RectKey("LegendRemainingRect", &C::LegendRemainingRect),
        },
        {{"fontheight", "fontstyle"}}, {{"fontheight", "fontstyle"}});
    return table;
}

// Registered separately from diskinfo, under "diskinfoview"; it has no font keys of its own.
TKZMDiskInfoViewSkinData::TKZMDiskInfoViewSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMDiskInfoViewSkinData>& TKZMDiskInfoViewSkinData::Keys()
{
    using C = TKZMDiskInfoViewSkinData;
    // Two rectangles only: no points, colors or move lists.
    static const SkinKeyTable<C> table({
        RectKey("FreeRect", &C::FreeRect),
        RectKey("UsedRect", &C::UsedRect),
    });
    return table;
}

// Its keyword, "relationTV", is the only mixed-case keyword among these classes.
TKZMRelationTVSkinData::TKZMRelationTVSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMRelationTVSkinData>& TKZMRelationTVSkinData::Keys()
{
    using C = TKZMRelationTVSkinData;
    // Four sides, Left, Top, Right and Bottom, each with a rectangle, a Cl rectangle and four
    // corner points whose third letter names the side. FootRect and a transparent color follow.
    static const SkinKeyTable<C> table({
        RectKey("LeftRect", &C::LeftRect),
        RectKey("LeftClRect", &C::LeftClRect),
        PointKey("LTLPoint", &C::LTLPoint),
        PointKey("RTLPoint", &C::RTLPoint),
        PointKey("LBLPoint", &C::LBLPoint),
        PointKey("RBLPoint", &C::RBLPoint),
        RectKey("TopRect", &C::TopRect),
        RectKey("TopClRect", &C::TopClRect),
        PointKey("LTTPoint", &C::LTTPoint),
        PointKey("RTTPoint", &C::RTTPoint),
        PointKey("LBTPoint", &C::LBTPoint),
        PointKey("RBTPoint", &C::RBTPoint),
        RectKey("RightRect", &C::RightRect),
        RectKey("RightClRect", &C::RightClRect),
        PointKey("LTRPoint", &C::LTRPoint),
        PointKey("RTRPoint", &C::RTRPoint),
        PointKey("LBRPoint", &C::LBRPoint),
        PointKey("RBRPoint", &C::RBRPoint),
        RectKey("BottomRect", &C::BottomRect),
        RectKey("BottomClRect", &C::BottomClRect),
        PointKey("LTBPoint", &C::LTBPoint),
        PointKey("RTBPoint", &C::RTBPoint),
        PointKey("LBBPoint", &C::LBBPoint),
        PointKey("RBBPoint", &C::RBBPoint),
        RectKey("FootRect", &C::FootRect),
        ColorKey("TransparentColor", &C::TransparentColor),
    });
    return table;
}

TKZMDeviceSkinData::TKZMDeviceSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMDeviceSkinData>& TKZMDeviceSkinData::Keys()
{
    using C = TKZMDeviceSkinData;
    // AspectX and AspectY are plain integers with no trailing value, next to the device and screen
    // rectangles.
    static const SkinKeyTable<C> table({
        RectKey("DeviceRect", &C::DeviceRect),
        RectKey("ScreenRect", &C::ScreenRect),
        IntKey("AspectX", &C::AspectX),
        IntKey("AspectY", &C::AspectY),
        ColorKey("TransparentColor", &C::TransparentColor),
    });
    return table;
}
