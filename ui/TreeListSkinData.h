/*
 * Declares the seven entry classes whose tables the matching source file fills. Each class derives
 * from SkinDataClass, passing itself and a base entry class. Each pairs a static kKeyword with a
 * static Keys() table whose member pointers reach the public fields declared beside it.
 */
#pragma once
// Skin entries of the tree, list, tab and spin controls of the component library.
#include "platform/skin/SkinDataControls.h"

class TKZMTreeViewSkinData : public SkinDataClass<TKZMTreeViewSkinData, TspDataSkinTreeView> {
public:
    static constexpr const char* kKeyword = "exttreeview";
    // explicit, so a plain string never converts silently into an entry.
    explicit TKZMTreeViewSkinData(std::string name);

    // Entry names read by the text keys, with defaults "resizebutton", "vscrollbar" and
    // "hscrollbar".
    std::string SkinHeaderName, SkinVScrollName, SkinHScrollName;
    TColor LineColor, ActiveLineColor, GridColor, LevelDrawColor, Transparent, FontActiveColor, FontSelectedColor;
    TRect Expand, NotExpand, SelectExpand, SelectNotExpand;
    // Nine rectangles: three states (plain, Click and Active), each with the three check values
    // NotChecked, AllChecked and Checked.
    TRect NotChecked, AllChecked, Checked, ClickNotChecked, ClickAllChecked, ClickChecked, ActiveNotChecked,
        ActiveAllChecked, ActiveChecked;

    // Returns the single static table. Each member pointer in it must be a field of this class,
    // which the template argument enforces.
    static const skin::SkinKeyTable<TKZMTreeViewSkinData>& Keys();
};

class TKZMExtTreeViewSkinData : public SkinDataClass<TKZMExtTreeViewSkinData, TspDataSkinControl> {
public:
    static constexpr const char* kKeyword = "trntreeview";
    explicit TKZMExtTreeViewSkinData(std::string name);

    std::string FontName;
    // FontStyle and FontHeight are read as a pair, and the table's KeyMove lists reorder them. The
    // same holds for the RootItem group.
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor;
    std::string RootItemFontName;
    TFontStyles RootItemFontStyle;
    int RootItemFontHeight;
    TColor RootItemFontColor;
    std::string SkinHeaderName, SkinCheckBoxName, SkinVScrollName, SkinHScrollName;
    TColor ItemColor, ItemSecondColor, ItemActiveColor, GridColor, LevelDrawColor, TransparentColor,
        ActiveFontColor, SelectedFontColor, DisabledFontColor;
    TRect Expand, NotExpand;

    static const skin::SkinKeyTable<TKZMExtTreeViewSkinData>& Keys();
};

class TKZMTreeComboBoxSkinData : public SkinDataClass<TKZMTreeComboBoxSkinData, TspDataSkinControl> {
public:
    static constexpr const char* kKeyword = "treecombobox";
    explicit TKZMTreeComboBoxSkinData(std::string name);

    // Two points and two rectangles read by PointKey and RectKey; they have no defaults.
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
    int LeftOffset;
    TRect TriangleSkinRect;
    TColor TriangleTransparentColor;

    static const skin::SkinKeyTable<TKZMTreeComboBoxSkinData>& Keys();
};

class TKZMPanelListViewSkinData : public SkinDataClass<TKZMPanelListViewSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "panellistview";
    explicit TKZMPanelListViewSkinData(std::string name);

    // Entry names of the header, check box and vertical scroll bar parts. This entry has no
    // horizontal one.
    std::string SkinHeaderName, SkinCheckBoxName, SkinVScrollName;
    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor, ItemColor, ItemSecondColor, ItemActiveColor, GridColor;

    static const skin::SkinKeyTable<TKZMPanelListViewSkinData>& Keys();
};

class TKZMTabControlSkinData : public SkinDataClass<TKZMTabControlSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "trntabcontrol";
    explicit TKZMTabControlSkinData(std::string name);

    std::string FontName;
    TFontStyles FontStyle;
    int FontHeight;
    TColor FontColor, SelectedFontColor, ActivedFontColor;
    TRect TabRect, ActiveTabRect, FocusTabRect, TabRectClient, TabsBackgroundRect, TabsBackgroundRectClient,
        ContentRect, ContentRectClient;
    TRect CloseButtonRect, CloseButtonActiveRect, CloseButtonDownRect;
    bool ButtonTransparent;
    TColor ButtonTransparentColor;
    // Both offsets default to 2 in the table.
    int ButtonOffsetX, ButtonOffsetY;
    TRect InsertTabDeviderRect;
    std::string ScrollButtonSkinName;
    TColor UnderTabsLineColor;

    static const skin::SkinKeyTable<TKZMTabControlSkinData>& Keys();
};

class TKZMMaskSpinSkinData : public SkinDataClass<TKZMMaskSpinSkinData, TspDataSkinEditControl> {
public:
    static constexpr const char* kKeyword = "maskspin";
    explicit TKZMMaskSpinSkinData(std::string name);

    // Default names are "vupdown" and "resizebutton".
    std::string SkinUpDownName, SkinButtonName;

    static const skin::SkinKeyTable<TKZMMaskSpinSkinData>& Keys();
};

// A panel entry of the action button row; no keyword creates it, and written
// through the control list it carries its base kind's keyword, "panel".
class TActionButtonSkinData : public SkinDataClass<TActionButtonSkinData, TspDataSkinPanelControl> {
public:
    static constexpr const char* kKeyword = "panel";
    explicit TActionButtonSkinData(std::string name);

    // Names of entries for the three buttons, all defaulting to "button".
    std::string LeftButton, CentralButton, RightButton;
    TRect LeftScrollButton, LeftScrollButtonPos, RightScrollButton, RightScrollButtonPos;

    static const skin::SkinKeyTable<TActionButtonSkinData>& Keys();
};
