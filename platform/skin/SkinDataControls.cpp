/*
 * Builds the ini key table of each skin entry kind and runs the load and save steps over those
 * tables. Each class's Keys() builds a static table on its first call, mapping ini key names to
 * member fields, some with defaults. Constructors apply a table's defaults. Loading reads the base
 * kind's table before the class's own. Saving erases the section once, at the root, before each
 * table writes in the same base-first order. TspDataSkinStdControl adds a third table chosen by
 * its keyword, read and written after the shared ones; it and TspDataSkinCustomControl also turn
 * stored text and state into the stretch mode and check-mark picture a control draws.
 */
#include "platform/skin/SkinDataControls.h"

using namespace skin;

TspDataSkinControl::TspDataSkinControl(std::string name) : controlName_(std::move(name))
{
    // The table is static, so it can be used here while the object is still only a
    // TspDataSkinControl; derived constructors then apply their own tables' defaults to their own
    // fields.
    Keys().ApplyDefaults(*this);
}

// SkinDataClass calls this first, through its base chain, so the root fields are filled before any
// derived table reads its keys.
void TspDataSkinControl::LoadFromFile(const TCustomIniFile& ini) { Keys().Read(*this, ini, controlName_); }

void TspDataSkinControl::SaveToFile(TCustomIniFile& ini) const
{
    // Erasing drops keys that an earlier save left and that no table writes now. Each derived
    // SaveToFile calls its base before writing, so this erase runs before any class's keys are
    // written and never removes them.
    ini.EraseSection(controlName_);
    Keys().Write(*this, ini, controlName_);
}

const SkinKeyTable<TspDataSkinControl>& TspDataSkinControl::Keys()
{
    using C = TspDataSkinControl;
    // Built on the first call and shared by every instance. A key given a default, like
    // cursorindex's -1, puts that value in its field when constructors apply the defaults.
    static const SkinKeyTable<C> table({
        PictureKey("pictureindex", &C::PictureIndex),
        PictureKey("maskpictureindex", &C::MaskPictureIndex),
        IntKey("cursorindex", &C::CursorIndex, -1),
        RectKey("skinrect", &C::SkinRect),
    });
    return table;
}

TspDataSkinCustomControl::TspDataSkinCustomControl(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

// The text is compared exactly, so "StFull" or an empty value falls through to spstHorz. With the
// table default "stfull", a missing key gives spstFull.
TspStretchType TspDataSkinCustomControl::StretchType() const
{
    if (StretchTypeText == "stfull")
        return spstFull;
    if (StretchTypeText == "stvert")
        return spstVert;
    return spstHorz;
}

const SkinKeyTable<TspDataSkinCustomControl>& TspDataSkinCustomControl::Keys()
{
    using C = TspDataSkinCustomControl;
    // clientrect is measured from the skin rectangle's top-left: the edit and form code take its
    // right and bottom margins as SkinRect's width and height minus its right and bottom.
    static const SkinKeyTable<C> table({
        PointKey("lefttoppoint", &C::LeftTopPoint),
        PointKey("righttoppoint", &C::RightTopPoint),
        PointKey("leftbottompoint", &C::LeftBottomPoint),
        PointKey("rightbottompoint", &C::RightBottomPoint),
        RectKey("clientrect", &C::ClientRect),
        BoolKey("leftstretch", &C::LeftStretch),
        BoolKey("topstretch", &C::TopStretch),
        BoolKey("rightstretch", &C::RightStretch),
        BoolKey("bottomstretch", &C::BottomStretch),
        BoolKey("stretcheffect", &C::StretchEffect),
        TextKey("stretchtype", &C::StretchTypeText, "stfull"),
    });
    return table;
}

TspDataSkinTrackBarControl::TspDataSkinTrackBarControl(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TspDataSkinTrackBarControl>& TspDataSkinTrackBarControl::Keys()
{
    using C = TspDataSkinTrackBarControl;
    static const SkinKeyTable<C> table({
        RectKey("activeskinrect", &C::ActiveSkinRect),
        RectKey("disableSkinRect", &C::DisableSkinRect), // written with this spelling
        RectKey("trackarea", &C::TrackArea),
        RectKey("buttonrect", &C::ButtonRect),
        RectKey("activebuttonrect", &C::ActiveButtonRect),
        RectKey("disablebuttonrect", &C::DisableButtonRect),
        BoolKey("vertical", &C::Vertical),
        BoolKey("buttontransparent", &C::ButtonTransparent),
        ColorKey("buttontransparentcolor", &C::ButtonTransparentColor),
    });
    return table;
}

TspDataSkinEditControl::TspDataSkinEditControl(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TspDataSkinEditControl>& TspDataSkinEditControl::Keys()
{
    using C = TspDataSkinEditControl;
    // fontheight is stored as written, with either sign; the edit and form code use its absolute
    // value as a negative height.
    static const SkinKeyTable<C> table({
        RectKey("activeskinrect", &C::ActiveSkinRect),
        TextKey("fontname", &C::FontName, "Arial"),
        IntKey("fontheight", &C::FontHeight, 14),
        StyleKey("fontstyle", &C::FontStyle),
        ColorKey("fontcolor", &C::FontColor),
        ColorKey("disabledfontcolor", &C::DisabledFontColor),
        ColorKey("defaultfontcolor", &C::DefaultFontColor),
        ColorKey("activefontcolor", &C::ActiveFontColor),
        RectKey("buttonrect", &C::ButtonRect),
        RectKey("activebuttonrect", &C::ActiveButtonRect),
        RectKey("downbuttonrect", &C::DownButtonRect),
        RectKey("unenabledbuttonrect", &C::UnEnabledButtonRect),
        TextKey("ButtonSkin", &C::ButtonSkin, "button"),
    });
    return table;
}

TspDataSkinTreeView::TspDataSkinTreeView(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TspDataSkinTreeView>& TspDataSkinTreeView::Keys()
{
    using C = TspDataSkinTreeView;
    static const SkinKeyTable<C> table({
        TextKey("fontname", &C::FontName, "Arial"),
        IntKey("fontheight", &C::FontHeight, 14),
        StyleKey("fontstyle", &C::FontStyle),
        ColorKey("fontcolor", &C::FontColor),
        ColorKey("bgcolor", &C::BGColor),
    });
    return table;
}

TspDataSkinPanelControl::TspDataSkinPanelControl(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TspDataSkinPanelControl>& TspDataSkinPanelControl::Keys()
{
    using C = TspDataSkinPanelControl;
    // The "form" entry is read as one of these. SkinForm takes its frame insets from clientrect
    // and aligns the caption by alignment: "tacenter" centres, "tarightjustify" right-aligns and
    // any other text left-aligns.
    static const SkinKeyTable<C> table({
        PictureKey("bgpictureindex", &C::BGPictureIndex),
        RectKey("captionrect", &C::CaptionRect),
        TextKey("alignment", &C::Alignment, "tacenter"),
        TextKey("fontname", &C::FontName, "Arial"),
        IntKey("fontheight", &C::FontHeight, 14),
        StyleKey("fontstyle", &C::FontStyle),
        ColorKey("fontcolor", &C::FontColor),
        RectKey("checkimagerect", &C::CheckImageRect),
        RectKey("uncheckimagerect", &C::UnCheckImageRect),
        RectKey("markframerect", &C::MarkFrameRect),
        RectKey("framerect", &C::FrameRect),
        RectKey("frametextrect", &C::FrameTextRect),
        IntKey("frameleftoffset", &C::FrameLeftOffset),
        IntKey("framerightoffset", &C::FrameRightOffset),
        RectKey("gripperrect", &C::GripperRect),
        BoolKey("grippertransparent", &C::GripperTransparent),
        ColorKey("grippertransparentcolor", &C::GripperTransparentColor),
    });
    return table;
}

// keyword_ decides which extra table KindKeys returns on load and save; the constructor applies
// only the shared table's defaults.
TspDataSkinStdControl::TspDataSkinStdControl(std::string name, std::string keyword)
    : SkinDataClass(std::move(name)), keyword_(std::move(keyword))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TspDataSkinStdControl>& TspDataSkinStdControl::Keys()
{
    using C = TspDataSkinStdControl;
    static const SkinKeyTable<C> table({
        RectKey("activeskinrect", &C::ActiveSkinRect),
        RectKey("downskinrect", &C::DownSkinRect),
        RectKey("disabledskinrect", &C::DisabledSkinRect),
        RectKey("focusedskinrect", &C::FocusedSkinRect),
        RectKey("checkedskinrect", &C::CheckedSkinRect),
        RectKey("activecheckedskinrect", &C::ActiveCheckedSkinRect),
        RectKey("itemrect", &C::ItemRect),
        RectKey("activeitemrect", &C::ActiveItemRect),
        RectKey("downitemrect", &C::DownItemRect),
        PointKey("itemlefttoppoint", &C::ItemLeftTopPoint),
        PointKey("itemrightbottompoint", &C::ItemRightBottomPoint),
        TextKey("fontname", &C::FontName, "Arial"),
        IntKey("fontheight", &C::FontHeight, 14),
        StyleKey("fontstyle", &C::FontStyle),
        ColorKey("fontcolor", &C::FontColor),
        ColorKey("activefontcolor", &C::ActiveFontColor),
        ColorKey("disabledfontcolor", &C::DisabledFontColor),
        ColorKey("bgcolor", &C::BGColor),
    });
    return table;
}

// Both tables are static and shared. The keyword is compared exactly, so any keyword other than
// "checkradio" or "scrollbar" gets no extra keys, and Load and Save then stop after the shared
// chain.
const SkinKeyTable<TspDataSkinStdControl>* TspDataSkinStdControl::KindKeys() const
{
    using C = TspDataSkinStdControl;
    static const SkinKeyTable<C> checkRadio({
        RectKey("grayedskinrect", &C::GrayedSkinRect),
        RectKey("activegrayedskinrect", &C::ActiveGrayedSkinRect),
        RectKey("disabledcheckedskinrect", &C::DisabledCheckedSkinRect),
        RectKey("disabledgrayedskinrect", &C::DisabledGrayedSkinRect),
    });
    static const SkinKeyTable<C> scrollBar({
        RectKey("upbuttonrect", &C::UpButtonRect),
        RectKey("activeupbuttonrect", &C::ActiveUpButtonRect),
        RectKey("downupbuttonrect", &C::DownUpButtonRect),
        RectKey("downbuttonrect", &C::DownButtonRect),
        RectKey("activedownbuttonrect", &C::ActiveDownButtonRect),
        RectKey("downdownbuttonrect", &C::DownDownButtonRect),
    });
    if (keyword_ == "checkradio")
        return &checkRadio;
    if (keyword_ == "scrollbar")
        return &scrollBar;
    return nullptr;
}

void TspDataSkinStdControl::LoadFromFile(const TCustomIniFile& ini)
{
    // Runs the whole base chain (root, custom control, shared std keys) first; the keyword's keys
    // are read last from the same section.
    SkinDataClass::LoadFromFile(ini);
    if (const auto* keys = KindKeys())
        keys->Read(*this, ini, ControlName());
}

void TspDataSkinStdControl::SaveToFile(TCustomIniFile& ini) const
{
    // The base chain erases the section before writing; the keyword's keys must come after it, or
    // that erase would remove them.
    SkinDataClass::SaveToFile(ini);
    if (const auto* keys = KindKeys())
        keys->Write(*this, ini, ControlName());
}

TRect TspDataSkinStdControl::CheckImageRect(int state, bool active, bool enabled) const
{
    // States other than 1 and 2 count as unchecked and use SkinRect.
    const TRect& plain = state == 1 ? CheckedSkinRect : state == 2 ? GrayedSkinRect : SkinRect;
    // Disabled wins over active. An enabled mark that is not active uses the plain rectangle
    // directly.
    const TRect& variant = !enabled ? (state == 1   ? DisabledCheckedSkinRect
                                       : state == 2 ? DisabledGrayedSkinRect
                                                    : DisabledSkinRect)
                           : active ? (state == 1   ? ActiveCheckedSkinRect
                                       : state == 2 ? ActiveGrayedSkinRect
                                                    : ActiveSkinRect)
                                    : plain;
    // For example, state 2, enabled and active: plain is GrayedSkinRect and variant is
    // ActiveGrayedSkinRect; if that rectangle is empty, the grayed one is returned instead. An
    // empty plain rectangle is returned as it is.
    return variant.IsEmpty() ? plain : variant;
}
