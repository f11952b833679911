/*
 * Describes the storyboard's skin entries as a table that maps each key name to a member of
 * TKZMStoryBoardSkinData, with the key's kind (rectangle, point, text, font style, integer or
 * colour) and, for a few keys, an explicit value. The constructor hands the name to the
 * SkinDataClass base and then calls ApplyOwnDefaults. Keys() serves one shared table to every
 * caller.
 */
#include "controls/lists/StoryboardSkinData.h"

using namespace skin;

TKZMStoryBoardSkinData::TKZMStoryBoardSkinData(std::string name) : SkinDataClass(std::move(name))
{
    // Runs in the body, so the base already holds the name; the fields have no in-class
    // initializers of their own.
    ApplyOwnDefaults();
}

// The table is a function-local static, so it is built on the first call, with initialization the
// language makes thread-safe. The same object is returned by reference for the rest of the
// program, so callers may keep the reference.
const SkinKeyTable<TKZMStoryBoardSkinData>& TKZMStoryBoardSkinData::Keys()
{
    using C = TKZMStoryBoardSkinData;
    // Each key helper takes the entry name and a pointer to the member it fills. A third argument,
    // where present, is that key's explicit value: "Arial" for both font names and 14 for both
    // font heights. The second constructor argument is empty. The third pairs TextFontHeight with
    // TextFontStyle and CaptionFontHeight with CaptionFontStyle.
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
