/*
 * Declares three skin data classes. Each passes itself as the first template argument of
 * SkinDataClass, and a base skin data type as the second. Each has a keyword, a constructor taking
 * the entry name, public fields, and a static Keys table that names the fields in the skin data.
 */
#pragma once
// Skin entries of the tree views and the tree combo box.
#include "platform/skin/SkinDataControls.h"

// Takes the keyword "exttreeview", and its base data type is TspDataSkinTreeView. Its fields
// follow the order of the entries in its Keys table.
class TKZMTreeViewSkinData : public SkinDataClass<TKZMTreeViewSkinData, TspDataSkinTreeView> {
public:
    static constexpr const char* kKeyword = "exttreeview";
    explicit TKZMTreeViewSkinData(std::string name);

    // They default to "resizebutton", "vscrollbar" and "hscrollbar" through the key table.
    std::string SkinHeaderName, SkinVScrollName, SkinHScrollName;
    TColor LineColor, ActiveLineColor, GridColor, LevelDrawColor, Transparent, FontActiveColor, FontSelectedColor;
    // The key table gives no default for any of these rectangles.
    TRect Expand, NotExpand, SelectExpand, SelectNotExpand;
    TRect NotChecked, AllChecked, Checked, ClickNotChecked, ClickAllChecked, ClickChecked, ActiveNotChecked,
        ActiveAllChecked, ActiveChecked;

    static const skin::SkinKeyTable<TKZMTreeViewSkinData>& Keys();
};

// Takes the keyword "trntreeview" and has TspDataSkinControl as its base data type. It adds
// separate font settings for root items.
class TKZMExtTreeViewSkinData : public SkinDataClass<TKZMExtTreeViewSkinData, TspDataSkinControl> {
public:
    static constexpr const char* kKeyword = "trntreeview";
    explicit TKZMExtTreeViewSkinData(std::string name);

    std::string FontName;
    TFontStyles FontStyle;
    // Defaults to 12, and is paired with FontStyle in the key table.
    int FontHeight;
    TColor FontColor;
    std::string RootItemFontName;
    TFontStyles RootItemFontStyle;
    int RootItemFontHeight;
    TColor RootItemFontColor;
    std::string SkinHeaderName, SkinCheckBoxName, SkinVScrollName, SkinHScrollName;
    TColor ItemColor, ItemSecondColor, ItemActiveColor, GridColor, LevelDrawColor, TransparentColor, ActiveFontColor,
        SelectedFontColor, DisabledFontColor;
    TRect Expand, NotExpand;

    static const skin::SkinKeyTable<TKZMExtTreeViewSkinData>& Keys();
};

// Takes the keyword "treecombobox". Its font fields come in two sets: the main one and one named
// Empty.
class TKZMTreeComboBoxSkinData : public SkinDataClass<TKZMTreeComboBoxSkinData, TspDataSkinControl> {
public:
    static constexpr const char* kKeyword = "treecombobox";
    explicit TKZMTreeComboBoxSkinData(std::string name);

    TPoint LTPoint, RBPoint;
    TRect FocusedSkinRect, DisabledSkinRect;
    std::string SkinExtTreeViewName, SkinPanelName, SkinButtonName;
    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;
    std::string EmptyFontName;
    TFontStyles EmptyFontStyle;
    int EmptyFontHeight;
    TColor EmptyFontColor;
    // Defaults to 1 through the key table.
    int LeftOffset;
    TRect TriangleSkinRect;
    TColor TriangleTransparentColor;

    static const skin::SkinKeyTable<TKZMTreeComboBoxSkinData>& Keys();
};
