/*
 * Defines the constructors and key tables of seven skin entry classes for tree, list, combo box,
 * tab, spin and action-button controls. Each class's Keys() builds a SkinKeyTable once and keeps
 * it in a static. The table binds each key name to one member through a member pointer and a typed
 * key maker (text, colour, rectangle, point, integer, style or flag). Where a key has a third
 * argument, that argument is the key's default value. Each constructor hands its name to
 * SkinDataClass and then calls ApplyOwnDefaults. Several tables also take two KeyMove lists that
 * pair a font height key with its style key.
 */
#include "ui/TreeListSkinData.h"

using namespace skin;

namespace {
// Default for every transparent-colour key in these tables: Transparent, TransparentColor,
// TriangleTransparentColor and ButtonTransparentColor.
constexpr TColor kMagenta = 0xFF00FF;
} // namespace

// Each constructor in this file follows the same pattern. The entry name is moved, not copied,
// into the base, and ApplyOwnDefaults runs in the body after the base is fully built.
TKZMTreeViewSkinData::TKZMTreeViewSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

// The table is a function-local static. It is built on the first call with the language's
// thread-safe initialisation, and every later call returns the same object by reference.
const SkinKeyTable<TKZMTreeViewSkinData>& TKZMTreeViewSkinData::Keys()
{
    using C = TKZMTreeViewSkinData;
    // In each entry, the string is the key name read from the skin data and the member pointer is
    // where the value lands. Renaming a member only means changing its pointer, but changing the
    // string changes which skin key is read. GridColor, LevelDrawColor, FontSelectedColor and all
    // thirteen rectangles have no default argument.
    static const SkinKeyTable<C> table({
        TextKey("SkinHeaderName", &C::SkinHeaderName, "resizebutton"),
        TextKey("SkinVScrollName", &C::SkinVScrollName, "vscrollbar"),
        TextKey("SkinHScrollName", &C::SkinHScrollName, "hscrollbar"),
        ColorKey("LineColor", &C::LineColor, clGray),
        ColorKey("ActiveLineColor", &C::ActiveLineColor, clInactiveCaptionText),
        ColorKey("GridColor", &C::GridColor),
        ColorKey("LevelDrawColor", &C::LevelDrawColor),
        ColorKey("Transparent", &C::Transparent, kMagenta),
        ColorKey("FontActiveColor", &C::FontActiveColor, clBlue),
        ColorKey("FontSelectedColor", &C::FontSelectedColor),
        RectKey("Expand", &C::Expand),
        RectKey("NotExpand", &C::NotExpand),
        RectKey("SelectExpand", &C::SelectExpand),
        RectKey("SelectNotExpand", &C::SelectNotExpand),
        RectKey("NotChecked", &C::NotChecked),
        RectKey("AllChecked", &C::AllChecked),
        RectKey("Checked", &C::Checked),
        RectKey("ClickNotChecked", &C::ClickNotChecked),
        RectKey("ClickAllChecked", &C::ClickAllChecked),
        RectKey("ClickChecked", &C::ClickChecked),
        RectKey("ActiveNotChecked", &C::ActiveNotChecked),
        RectKey("ActiveAllChecked", &C::ActiveAllChecked),
        RectKey("ActiveChecked", &C::ActiveChecked),
    });
    return table;
}

TKZMExtTreeViewSkinData::TKZMExtTreeViewSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMExtTreeViewSkinData>& TKZMExtTreeViewSkinData::Keys()
{
    using C = TKZMExtTreeViewSkinData;
    // Fonts come in two groups, items and root items, and each group has a name, style, height and
    // colour key. Both groups default to Arial at height 12. The trailing list pairs each group's
    // height key with its style key, and the empty list before it gives no move of the first kind.
    static const SkinKeyTable<C> table(
        {
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
            TextKey("RootItemFontName", &C::RootItemFontName, "Arial"),
            StyleKey("RootItemFontStyle", &C::RootItemFontStyle),
            IntKey("RootItemFontHeight", &C::RootItemFontHeight, 12),
            ColorKey("RootItemFontColor", &C::RootItemFontColor),
            TextKey("SkinHeaderName", &C::SkinHeaderName, "resizebutton"),
            TextKey("SkinCheckBoxName", &C::SkinCheckBoxName, "checkbox"),
            TextKey("SkinVScrollName", &C::SkinVScrollName, "vscrollbar"),
            TextKey("SkinHScrollName", &C::SkinHScrollName, "hscrollbar"),
            ColorKey("ItemColor", &C::ItemColor, clWhite),
            ColorKey("ItemSecondColor", &C::ItemSecondColor, clGray),
            ColorKey("ItemActiveColor", &C::ItemActiveColor, clInactiveCaptionText),
            ColorKey("GridColor", &C::GridColor),
            ColorKey("LevelDrawColor", &C::LevelDrawColor),
            ColorKey("TransparentColor", &C::TransparentColor, kMagenta),
            ColorKey("ActiveFontColor", &C::ActiveFontColor, clBlue),
            ColorKey("SelectedFontColor", &C::SelectedFontColor),
            ColorKey("DisabledFontColor", &C::DisabledFontColor),
            RectKey("Expand", &C::Expand),
            RectKey("NotExpand", &C::NotExpand),
        },
        {}, {{"FontHeight", "FontStyle"}, {"RootItemFontHeight", "RootItemFontStyle"}});
    return table;
}

TKZMTreeComboBoxSkinData::TKZMTreeComboBoxSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMTreeComboBoxSkinData>& TKZMTreeComboBoxSkinData::Keys()
{
    using C = TKZMTreeComboBoxSkinData;
    // LTPoint and RBPoint are points, not rectangles. SkinExtTreeViewName, SkinPanelName and
    // SkinButtonName hold names of other skin entries, with defaults "TRNExtTreeView", "panel" and
    // "button". The normal font and the empty-state font each have their height paired with their
    // style in the trailing list. LeftOffset defaults to 1.
    static const SkinKeyTable<C> table(
        {
            PointKey("LTPoint", &C::LTPoint),
            PointKey("RBPoint", &C::RBPoint),
            RectKey("FocusedSkinRect", &C::FocusedSkinRect),
            RectKey("DisabledSkinRect", &C::DisabledSkinRect),
            TextKey("SkinExtTreeViewName", &C::SkinExtTreeViewName, "TRNExtTreeView"),
            TextKey("SkinPanelName", &C::SkinPanelName, "panel"),
            TextKey("SkinButtonName", &C::SkinButtonName, "button"),
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
            TextKey("EmptyFontName", &C::EmptyFontName, "Arial"),
            StyleKey("EmptyFontStyle", &C::EmptyFontStyle),
            IntKey("EmptyFontHeight", &C::EmptyFontHeight, 12),
            ColorKey("EmptyFontColor", &C::EmptyFontColor),
            IntKey("LeftOffset", &C::LeftOffset, 1),
            RectKey("TriangleSkinRect", &C::TriangleSkinRect),
            ColorKey("TriangleTransparentColor", &C::TriangleTransparentColor, kMagenta),
        },
        {}, {{"FontHeight", "FontStyle"}, {"EmptyFontHeight", "EmptyFontStyle"}});
    return table;
}

TKZMPanelListViewSkinData::TKZMPanelListViewSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMPanelListViewSkinData>& TKZMPanelListViewSkinData::Keys()
{
    using C = TKZMPanelListViewSkinData;
    // Declared before the table, so it is constructed first and, as statics are destroyed in
    // reverse order, destroyed after the table.
    static const std::vector<KeyMove> heightFirst = {{"FontHeight", "FontStyle"}};
    // This is the one table in the file that passes the same FontHeight/FontStyle move in both
    // lists; the others pass an empty first list.
    static const SkinKeyTable<C> table(
        {
            TextKey("SkinHeaderName", &C::SkinHeaderName, "resizebutton"),
            TextKey("SkinCheckBoxName", &C::SkinCheckBoxName, "checkbox"),
            TextKey("SkinVScrollName", &C::SkinVScrollName, "vscrollbar"),
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
            ColorKey("ItemColor", &C::ItemColor, clWhite),
            ColorKey("ItemSecondColor", &C::ItemSecondColor, clGray),
            ColorKey("ItemActiveColor", &C::ItemActiveColor, clInactiveCaptionText),
            ColorKey("GridColor", &C::GridColor),
        },
        heightFirst, heightFirst);
    return table;
}

TKZMTabControlSkinData::TKZMTabControlSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMTabControlSkinData>& TKZMTabControlSkinData::Keys()
{
    using C = TKZMTabControlSkinData;
    // ScrollButtonSkinName is the only text key in the file without a default. ButtonOffsetX and
    // ButtonOffsetY both default to 2, and ButtonTransparent has no default argument. Only
    // FontHeight and FontStyle are paired in the trailing list.
    static const SkinKeyTable<C> table(
        {
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
            ColorKey("SelectedFontColor", &C::SelectedFontColor, clWhite),
            ColorKey("ActivedFontColor", &C::ActivedFontColor),
            RectKey("TabRect", &C::TabRect),
            RectKey("ActiveTabRect", &C::ActiveTabRect),
            RectKey("FocusTabRect", &C::FocusTabRect),
            RectKey("TabRectClient", &C::TabRectClient),
            RectKey("TabsBackgroundRect", &C::TabsBackgroundRect),
            RectKey("TabsBackgroundRectClient", &C::TabsBackgroundRectClient),
            RectKey("ContentRect", &C::ContentRect),
            RectKey("ContentRectClient", &C::ContentRectClient),
            RectKey("CloseButtonRect", &C::CloseButtonRect),
            RectKey("CloseButtonActiveRect", &C::CloseButtonActiveRect),
            RectKey("CloseButtonDownRect", &C::CloseButtonDownRect),
            BoolKey("ButtonTransparent", &C::ButtonTransparent),
            ColorKey("ButtonTransparentColor", &C::ButtonTransparentColor, kMagenta),
            IntKey("ButtonOffsetX", &C::ButtonOffsetX, 2),
            IntKey("ButtonOffsetY", &C::ButtonOffsetY, 2),
            RectKey("InsertTabDeviderRect", &C::InsertTabDeviderRect),
            TextKey("ScrollButtonSkinName", &C::ScrollButtonSkinName),
            ColorKey("UnderTabsLineColor", &C::UnderTabsLineColor, clGray),
        },
        {}, {{"FontHeight", "FontStyle"}});
    return table;
}

TKZMMaskSpinSkinData::TKZMMaskSpinSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMMaskSpinSkinData>& TKZMMaskSpinSkinData::Keys()
{
    using C = TKZMMaskSpinSkinData;
    // The spin entry adds just two entry names, for its up-down part and its button, to what its
    // edit-control base carries.
    static const SkinKeyTable<C> table({
        TextKey("SkinUpDownName", &C::SkinUpDownName, "vupdown"),
        TextKey("SkinButtonName", &C::SkinButtonName, "resizebutton"),
    });
    return table;
}

TActionButtonSkinData::TActionButtonSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TActionButtonSkinData>& TActionButtonSkinData::Keys()
{
    using C = TActionButtonSkinData;
    // All three button keys default to the same entry name, "button". The four scroll button
    // rectangles, two images and two positions, have no default argument.
    static const SkinKeyTable<C> table({
        TextKey("LeftButton", &C::LeftButton, "button"),
        TextKey("CentralButton", &C::CentralButton, "button"),
        TextKey("RightButton", &C::RightButton, "button"),
        RectKey("LeftScrollButton", &C::LeftScrollButton),
        RectKey("LeftScrollButtonPos", &C::LeftScrollButtonPos),
        RectKey("RightScrollButton", &C::RightScrollButton),
        RectKey("RightScrollButtonPos", &C::RightScrollButtonPos),
    });
    return table;
}
