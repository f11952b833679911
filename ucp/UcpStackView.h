#pragma once
// The framework's concrete view: a vertical list of equal-height rows, optionally cut
// into columns with a header strip (a report) and optionally shown in groups with a
// header per group. Geometry, hit tests, drawing, scroll stops and making an item
// visible live in UcpStackView.cpp; keys, pointer routing and selection in
// UcpStackViewInput.cpp.
//
// Content coordinates: 0 is the top of the first row (or group); a row's client top is
// V.top + its content top - the vertical scroll offset, its left V.left - the
// horizontal scroll offset, where V is the visible-items rectangle.
#include "ucp/UcpColumns.h"
#include "ucp/UcpGroupedView.h"

#include <functional>
#include <memory>
#include <optional>

using UcpSortColumnEvent = std::function<void(TObject* sender, int columnIndex, bool& accept)>;
using UcpColumnFitSizeEvent = std::function<void(TObject* sender, int columnIndex, int& columnWidth)>;

class UcpStackView : public UcpGroupedView {
public:
    // Whether DrawItemsGrouped paints rows, headers or both.
    enum UcpGroupDrawingMode { gdmAll = 0, gdmRows = 1, gdmHeaders = 2 };

    explicit UcpStackView(TComponent* owner);
    ~UcpStackView() override;

    // ---- settings (each relays out on a change)
    void SetUseColumns(bool v);
    void SetShowColumnHeader(bool v);
    // Ignored below 1.
    void SetColumnHeaderHeight(int v);
    void SetShowInGroups(bool v);
    // The next four ignore negative values.
    void SetGroupHeaderHeight(int v);
    void SetGroupBeforeSpacing(int v);
    void SetGroupAfterSpacing(int v);
    void SetLineSpacing(int v);
    // The next two ignore values below 1.
    void SetItemHeight(int v);
    void SetItemWidth(int v);
    void SetAutoItemWidth(bool v);
    void SetAutoItemWidthByColumns(bool v);
    bool GetUseColumns() const { return useColumns_; }
    bool GetShowColumnHeader() const { return showColumnHeader_; }
    int GetColumnHeaderHeight() const { return columnHeaderHeight_; }
    bool GetShowInGroups() const { return showInGroups_; }
    int GetGroupHeaderHeight() const { return groupHeaderHeight_; }
    int GetGroupBeforeSpacing() const { return groupBeforeSpacing_; }
    int GetGroupAfterSpacing() const { return groupAfterSpacing_; }
    int GetLineSpacing() const { return lineSpacing_; }
    int GetItemHeight() const { return itemHeight_; }
    int GetFixedItemWidth() const { return itemWidth_; }
    bool GetAutoItemWidth() const { return autoItemWidth_; }
    bool GetAutoItemWidthByColumns() const { return autoItemWidthByColumns_; }
    bool GetMouseInHeader() const { return mouseInHeader_; }
    bool GetForceViewportUpdate() const { return forceViewportUpdate_; }
    // The header strip is part of the view.
    bool HeaderShown() const { return useColumns_ && showColumnHeader_; }

    // ---- layout
    UcpItem* GetItemAt(int x, int y, TRect* itemRect) override;
    TRect GetItemRect(int index) override;
    void MakeVisible(int index, bool viaScrollBar) override;
    void SetSkinData(TspSkinData* skinData) override;
    void SetSkinDataName(const std::string& name) override;
    void ChangeSkinData() override;
    void DrawAfterItems(UcpDrawDescriptor* descriptor) override;
    void DrawItems(UcpDrawDescriptor* descriptor) override;
    void UpdateViewportParams() override;
    TRect ComputeBackgroundRect() override;
    TRect ComputeVisibleArea() override;
    TRect ComputeVisibleItemsRect() override;
    TSize ComputeItemsBound() override;
    int GetScrollIncrementSizeY(bool forward, int position) override;
    void MakeFocusedVisible(UcpEventDescription* description) override;
    bool IsActiveItemChanged(int x, int y) override;
    void AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, bool& handled) override;
    void AreaSelectionSelectItems() override;
    void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseMove(TShiftState shift, int x, int y) override;
    void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseEnter(int x, int y) override;
    void DispatchMouseLeave() override;
    void DispatchShowHint(int x, int y) override;
    UcpGroup* GetGroupAt(int x, int y, bool headerOnly, TRect& rect) override;
    void MakeVisibleGrouped(UcpGroupedItemInfo info, bool viaScrollBar) override;
    UcpGroupedItemInfo GetItemAtGrouped(int x, int y, TRect* itemRect) override;
    TRect GetItemRectGrouped(UcpGroupedItemInfo info) override;

    // V.left + the column's position - the horizontal scroll offset; 0 out of range.
    virtual int GetColumnOffset(int index);
    virtual void DrawItemsSimple(UcpDrawDescriptor* descriptor);
    virtual void DrawItemsGrouped(UcpDrawDescriptor* descriptor, UcpGroupDrawingMode mode);
    virtual TRect ComputeHeaderArea();
    virtual TSize ComputeItemsBoundSimple();
    virtual TSize ComputeItemsBoundGrouped();
    // 0 for a hidden group; the header alone for a collapsed or empty one.
    virtual int ComputeGroupHeight(int groupIndex);
    virtual void AreaSelectionSelectItemsSimple();
    virtual void AreaSelectionSelectItemsGrouped();
    virtual int GetScrollIncrementSizeYSimple(bool forward, int position);
    virtual int GetScrollIncrementSizeYGrouped(bool forward, int position);
    virtual void ProcessArrowKey(WORD& key, bool& handled);
    virtual void ProcessArrowKeySimple(WORD& key, bool& handled);
    virtual void ProcessArrowKeyGrouped(WORD& key, bool& handled);
    virtual void ProcessNavigateKey(WORD& key, bool& handled);
    virtual void ProcessNavigateKeySimple(WORD& key, bool& handled);
    virtual void ProcessNavigateKeyGrouped(WORD& key, bool& handled);
    // Ctrl+A selects all.
    virtual void ProcessHotKey(WORD& key, bool& handled);
    virtual int GetItemWidth();
    // Made on first use.
    virtual UcpColumns* GetColumns();
    virtual UcpColumns* CreateColumns();
    virtual void OnColumnChanged(UcpEventDescription* description);
    virtual void OnColumnsChanged(UcpEventDescription* description);
    virtual void ItemShiftSelectionSimple(int target);
    virtual void ItemShiftSelectionGrouped(UcpGroupedItemInfo target);

    // The model, or null while none was asked for.
    UcpColumns* ExistingColumns() const { return columns_.get(); }
    int GetColumnsWidth();
    // Content positions of a row.
    int GetItemPosition(int index);
    int GetItemPositionGrouped(UcpGroupedItemInfo info);
    // Content top of a group: the groups before it with their after-spacing.
    int GetGroupOffset(int groupIndex);

    UcpSortColumnEvent OnSortColumn;
    UcpColumnFitSizeEvent OnColumnFitSizeRequest;

private:
    long long pitch() const { return static_cast<long long>(itemHeight_) + lineSpacing_; }
    UcpGroups* groups() const;
    // ComputeGroupHeight's rule for a group at hand, unsaturated: the walks over all
    // groups use it without looking each group up again.
    long long heightOf(const UcpGroup* group) const;
    int itemCount() const;
    // The grouped collection in grouped mode, else null.
    UcpGroupedCollection* groupedMode() const;
    template <class Fn>
    void change(Fn&& apply);
    // Content point of a client point (false outside the visible area or the rows' span).
    bool contentPoint(int x, int y, long long& cx, long long& cy, bool testX);
    TRect rowRect(long long clientTop);
    void paintRow(UcpDrawDescriptor* descriptor, UcpItem* item, const TRect& rect, UcpItemStateFlags states);
    void paintGroupHeader(UcpDrawDescriptor* descriptor, UcpGroup* group, const TRect& rect);
    void setScrollTarget(long long target, bool viaScrollBar);
    int scrollPosition();
    UcpGroupedItemInfo stepGrouped(UcpGroupedItemInfo from, bool forward, bool skipEmpty);
    bool validPair(UcpGroupedItemInfo info) const;
    void selectOnly(int index);
    void selectOnlyGrouped(UcpGroupedItemInfo info);
    void refreshColumns(bool relayout);
    // The area selection's rectangle in item coordinates, the horizontal scroll offset
    // included as in the rectangle the view shows while dragging.
    struct ItemArea {
        long long left, top, right, bottom;
    };
    // The start of an area selection: without Shift or Ctrl the selection is cleared. The
    // area, none when a handler destroyed the view or the area misses the items.
    std::optional<ItemArea> areaToSelect(UcpSelectedItems* selection, const TLifeToken& token);

    bool useColumns_ = false;
    bool showColumnHeader_ = false;
    int columnHeaderHeight_ = 20;
    bool showInGroups_ = false;
    int groupHeaderHeight_ = 20;
    int groupBeforeSpacing_ = 10;
    int groupAfterSpacing_ = 10;
    int lineSpacing_ = 5;
    int itemHeight_ = 20;
    int itemWidth_ = 20;
    bool autoItemWidth_ = true;
    bool autoItemWidthByColumns_ = true;
    bool mouseInHeader_ = false;
    bool forceViewportUpdate_ = false;
    std::unique_ptr<UcpColumns> columns_;
};
