/*
 * Defines the constructors and key tables of the three tree skin data classes. Each constructor
 * passes its name to SkinDataClass and then calls ApplyOwnDefaults. Each Keys() builds its table
 * once, as a function-local static, on the first call. A table entry joins a key name in the skin
 * data to a member pointer and, where a third argument is given, a default value. The two larger
 * tables also take an empty list and pairs of key names, each pairing a height key with its style
 * key.
 */
#include "controls/lists/TreeViewSkinData.h"

using namespace skin;

// The name goes to the base first; ApplyOwnDefaults runs only after that, once the base is built.
TKZMTreeViewSkinData::TKZMTreeViewSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMTreeViewSkinData>& TKZMTreeViewSkinData::Keys()
{
    using C = TKZMTreeViewSkinData;
    // A function-local static is built on the first call and is thread-safe under C++11, so every
    // later call returns the same table. Entries such as GridColor and the rectangles are given no
    // default value here.
    static const SkinKeyTable<C> table({
        TextKey("SkinHeaderName", &C::SkinHeaderName, "resizebutton"),
        TextKey("SkinVScrollName", &C::SkinVScrollName, "vscrollbar"),
        TextKey("SkinHScrollName", &C::SkinHScrollName, "hscrollbar"),
        ColorKey("LineColor", &C::LineColor, clGray),
        ColorKey("ActiveLineColor", &C::ActiveLineColor, clInactiveCaptionText),
        ColorKey("GridColor", &C::GridColor),
        ColorKey("LevelDrawColor", &C::LevelDrawColor),
        ColorKey("Transparent", &C::Transparent, clFuchsia),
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
    // The reference stays valid for the rest of the program, since the table is static.
    return table;
}

TKZMExtTreeViewSkinData::TKZMExtTreeViewSkinData(std::string name) : SkinDataClass(std::move(name))
{
    // Runs after the base constructor, as the other two constructors do.
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMExtTreeViewSkinData>& TKZMExtTreeViewSkinData::Keys()
{
    using C = TKZMExtTreeViewSkinData;
    // After the entry list come an empty list and two key pairs, each naming a font height key and
    // its style key.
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
            ColorKey("TransparentColor", &C::TransparentColor, clFuchsia),
            ColorKey("ActiveFontColor", &C::ActiveFontColor, clBlue),
            ColorKey("SelectedFontColor", &C::SelectedFontColor),
            ColorKey("DisabledFontColor", &C::DisabledFontColor),
            RectKey("Expand", &C::Expand),
            RectKey("NotExpand", &C::NotExpand),
        },
        {}, {{"FontHeight", "FontStyle"}, {"RootItemFontHeight", "RootItemFontStyle"}});
    return table;
}

TKZMTreeComboBoxSkinData::TKZMTreeComboBoxSkinData(std::string name) : SkinDataClass(std::move(name))
{
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMTreeComboBoxSkinData>& TKZMTreeComboBoxSkinData::Keys()
{
    using C = TKZMTreeComboBoxSkinData;
    // Same layout as the ext tree view table: entries, then an empty list, then the height and
    // style pairs of the main and the empty font.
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
            ColorKey("TriangleTransparentColor", &C::TriangleTransparentColor, clFuchsia),
        },
        {}, {{"FontHeight", "FontStyle"}, {"EmptyFontHeight", "EmptyFontStyle"}});
    return table;
}
