#pragma once
// The list view: items with a caption, a picture and sub-items, shown in four styles
// (large icons in rows, small icons in rows, a list in columns, a report with a column
// header). The layer lays the items out itself (ListViewLayout.cpp; the rectangles are in
// docs/platform.md) and paints them through custom-draw hooks that descendants override.
// Items are stored, or with OwnerData only counted: an item object is then made and
// filled (OwnerDataFetch) when an index is first asked for, kept while it is in view and
// let go (through the Delete hook) when it scrolls away.
#include "platform/vcl/OwnerDrawState.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/OwnerDrawState.h"
#include "platform/vcl/Sets.h"
#include "platform/vcl/Strings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TBitmap;
class TChangeLink;
class TCustomImageList;
class TCustomListView;
class TListItems;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TCustomDrawTarget { dtControl, dtItem, dtSubItem };
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = TSet<TCustomDrawStateItem>;
// What an owner-data fetch is asked to fill; the layer always asks for all of it.
enum TItemRequestItem { irText, irImage, irParam, irState, irIndent };
using TItemRequest = TSet<TItemRequestItem>;
enum TItemChange { ctText, ctImage, ctState };

class TListItem;
class TListColumn;

using TLVCustomDrawItemEvent =
    std::function<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = std::function<void(TCustomListView* Sender, TListItem* Item, int SubItem,
                                                     TCustomDrawState State, bool& DefaultDraw)>;
using TLVDrawItemEvent =
    std::function<void(TCustomListView* Sender, TListItem* Item, const TRect& Rect, TOwnerDrawState State)>;
using TLVOwnerDataEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVDeletedEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;

class TListColumn {
public:
    TListColumn(TCustomListView* view, int index) : view_(view), index_(index) {}
    int Index() const { return index_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int Width() const { return width_; }
    // Held within 0 .. 2^20 pixels.
    void SetWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);

private:
    friend class TListColumns;
    TCustomListView* view_;
    int index_;
    std::string caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
};

class TListColumns {
public:
    explicit TListColumns(TCustomListView* view) : view_(view) {}
    int Count() const { return static_cast<int>(columns_.size()); }
    // Null out of range.
    TListColumn* Items(int index) const;
    TListColumn* Add();
    void Delete(int index);
    void Clear();
    // The sum of the widths.
    int TotalWidth() const;

private:
    TCustomListView* view_;
    std::vector<std::unique_ptr<TListColumn>> columns_;
};

class TListItem : public TObject {
public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    TListItems* Owner() const { return owner_; }
    TCustomListView* ListView() const;
    int Index() const { return index_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    // The texts of columns 1, 2 ... in report style.
    TStringList* SubItems() { return &subItems_; }
    const TStringList* SubItems() const { return &subItems_; }
    void* Data = nullptr;

    bool Selected() const;
    void SetSelected(bool selected);
    bool Focused() const;
    void SetFocused(bool focused);
    // The item's rectangles in client coordinates (layout in docs/platform.md).
    TRect DisplayRect(TDisplayCode code) const;
    // Scrolls the item into view (partialOK: a partly shown item is left where it is).
    void MakeVisible(bool partialOK);
    // Repaints the item.
    void Update();

private:
    friend class TListItems;
    friend class TCustomListView;
    TListItems* owner_;
    int index_ = -1;
    std::string caption_;
    int imageIndex_ = -1;
    TStringList subItems_;
    bool selected_ = false;
};

class TListItems {
public:
    explicit TListItems(TCustomListView* view) : view_(view) {}
    ~TListItems();
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;

    TCustomListView* Owner() const { return view_; }
    int Count() const;
    // With OwnerData: the number of rows the view shows (stored items are not kept).
    // Values below 0 count as 0.
    void SetCount(int count);
    // The item at the index (with OwnerData made and fetched on first use), null out of range.
    TListItem* Item(int index);
    TListItem* operator[](int index) { return Item(index); }
    // Stored items only (null with OwnerData).
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

private:
    friend class TCustomListView;
    void renumber(int from);
    // Owner data: lets go of the cached items outside [first, last] except the kept index.
    void releaseCached(int first, int last, int keep);
    void releaseAllCached();

    TCustomListView* view_;
    std::vector<std::unique_ptr<TListItem>> items_;
    std::map<int, std::unique_ptr<TListItem>> cached_;
    int count_ = 0;
    int updateCount_ = 0;
};

// The geometry the layout works from (pixels).
struct TListViewMetrics {
    int textHeight = 16;
    int largeWidth = 32, largeHeight = 32;
    int smallWidth = 16, smallHeight = 16;
    int headerHeight = 0;
    // Icon view: cell size; small-icon and list views: cell size; report: row height.
    int cellWidth = 0, cellHeight = 0;
};

class TCustomListView : public TCustomControl {
public:
    explicit TCustomListView(TComponent* owner);
    ~TCustomListView() override;

    TListItems* Items() { return items_.get(); }
    TListColumns* Columns() { return columns_.get(); }
    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    TCustomImageList* LargeImages() const { return largeImages_; }
    virtual void SetLargeImages(TCustomImageList* images);
    TCustomImageList* SmallImages() const { return smallImages_; }
    virtual void SetSmallImages(TCustomImageList* images);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool hide);
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool rowSelect);
    bool MultiSelect() const { return multiSelect_; }
    // Turning it off keeps only the focused (or first) selected item.
    void SetMultiSelect(bool multiSelect);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool ownerDraw);
    bool OwnerData() const { return ownerData_; }
    // Switching empties the list.
    void SetOwnerData(bool ownerData);
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool show);
    // The width of a list-view column and of a small-icon cell's label (0 .. 2^20).
    int LabelWidth() const { return labelWidth_; }
    void SetLabelWidth(int width);

    // The first selected item, null for none; setting selects only that item (null clears).
    TListItem* Selected();
    void SetSelected(TListItem* item);
    int SelCount() const;
    // The focused item's index, or the first selected one's: -1 for none.
    int ItemIndex();
    void SetItemIndex(int index);
    TListItem* ItemFocused();
    void SetItemFocused(TListItem* item);
    void ClearSelection();
    void SelectAll();

    // The item whose rectangles hold the client point, or null.
    TListItem* GetItemAt(int x, int y);
    // The index under the point, -1 for none (no item is made).
    int IndexAt(int x, int y) const;
    // Repaints the items of the index range.
    void UpdateItems(int first, int last);
    void Clear() { items_->Clear(); }
    void BeginUpdate() { items_->BeginUpdate(); }
    void EndUpdate() { items_->EndUpdate(); }

    // Layout (ListViewLayout.cpp). The area the items show in, client coordinates.
    TRect ItemsArea() const;
    const TListViewMetrics& Metrics() const;
    // An item's rectangle of the kind, client coordinates, for any index.
    TRect ItemRect(int index, TDisplayCode code) const;
    // The content's size and the scroll offset (pixels).
    std::int64_t ContentWidth() const;
    std::int64_t ContentHeight() const;
    std::int64_t ScrollX() const { return scrollX_; }
    std::int64_t ScrollY() const { return scrollY_; }
    // Moves the view; held inside the content.
    void ScrollTo(std::int64_t x, std::int64_t y);
    void Scroll(int dx, int dy) { ScrollTo(scrollX_ + dx, scrollY_ + dy); }
    // The first and last index that show (first > last for none).
    void VisibleRange(int& first, int& last) const;
    // Rows of items per page in the current style.
    int ItemsPerPage() const;

    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
    TLVDrawItemEvent OnDrawItem;
    TLVOwnerDataEvent OnData;
    TLVSelectItemEvent OnSelectItem;
    TLVChangeEvent OnChange;
    TLVDeletedEvent OnDeletion;
    TLVColumnClickEvent OnColumnClick;

    void Dispatch(TMessage& message) override;

protected:
    friend class TListItems;
    friend class TListItem;
    friend class TListColumn;
    friend class TListColumns;
    // A new item object of the view's class; descendants make their own.
    virtual TListItem* CreateListItem();
    // An item is going (deleted, cleared, or an owner-data item let go): OnDeletion.
    virtual void Delete(TListItem* item);
    // Fills an owner-data item for its index: OnData; true when filled.
    virtual bool OwnerDataFetch(TListItem* item, TItemRequest request);
    // Whether the custom-draw hooks run for the target at the stage: items while
    // OnCustomDrawItem is set, sub-items while OnCustomDrawSubItem is set, pre-paint only.
    virtual bool IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage);
    // The hooks answer whether the default drawing follows.
    virtual bool CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage);
    virtual bool CustomDrawSubItem(TListItem* item, int subItem, TCustomDrawState state, TCustomDrawStage stage);
    // Owner drawing of report rows: OnDrawItem.
    virtual void DrawItem(TListItem* item, const TRect& rect, TOwnerDrawState state);
    // The default look of one item and of one sub-item (column >= 1).
    virtual void DefaultDrawItem(TCanvas* canvas, TListItem* item, TCustomDrawState state);
    virtual void DefaultDrawSubItem(TCanvas* canvas, TListItem* item, int subItem);
    // The frame and the header; the plain look here.
    virtual void DrawBorder(TCanvas* canvas);
    virtual void DrawHeader(TCanvas* canvas, const TRect& rect);
    // Space the frame and descendants' scroll bars take from the client rectangle.
    virtual TRect FrameInsets() const { return TRect(); }
    // The scroll range or offset changed (descendants move their scroll bars).
    virtual void ScrollChanged() {}
    // Selection changed for the item: OnSelectItem, OnChange.
    virtual void SelectionChanged(TListItem* item, bool selected);
    // The number of items: the stored count or the owner-data count.
    virtual int GetCount();

    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // The style's moves of the focus for a key; false for a key the list does not take.
    bool KeyMove(WORD key, TShiftState shift);
    // Items, columns, images or font changed: new layout, new scroll range, repaint.
    void LayoutChanged();
    void ItemsChanged();
    void ItemChanged(int index);
    // A stored item's caption or picture changed: repaint, OnChange.
    void ItemEdited(TListItem* item, TItemChange change);
    // The state the hooks see for an item.
    TCustomDrawState ItemState(int index);
    // Whether a selected item shows as selected now.
    bool SelectionShown() { return !hideSelection_ || Focused(); }
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool indexSelected(int index) const;
    void setIndexSelected(int index, bool selected, bool notify);
    void selectRange(int from, int to);
    void moveFocusTo(int index, TShiftState shift);
    void makeIndexVisible(int index, bool partialOK);
    void paintItem(TCanvas* canvas, int index);
    void computeMetrics() const;
    void clampScroll();
    // Layout helpers (ListViewLayout.cpp).
    int columnsPerRow() const;
    int rowsPerColumn() const;
    std::int64_t cellLeft(int index) const;
    std::int64_t cellTop(int index) const;
    int headerColumnAt(int x) const;
    int headerBorderAt(int x) const;
    void imageListChanged(TCustomImageList*& field, TCustomImageList* images, TChangeLink* link);

    std::unique_ptr<TListItems> items_;
    std::unique_ptr<TListColumns> columns_;
    std::unique_ptr<TChangeLink> largeLink_, smallLink_;
    std::unique_ptr<TBitmap> measure_;
    TViewStyle viewStyle_ = vsIcon;
    TCustomImageList* largeImages_ = nullptr;
    TCustomImageList* smallImages_ = nullptr;
    bool hideSelection_ = true;
    bool rowSelect_ = false;
    bool multiSelect_ = false;
    bool readOnly_ = false;
    bool ownerDraw_ = false;
    bool ownerData_ = false;
    bool showColumnHeaders_ = true;
    int labelWidth_ = 120;
    // Owner data keeps the selection by index.
    std::set<int> selectedIndexes_;
    int focusedIndex_ = -1;
    int anchorIndex_ = -1;
    std::int64_t scrollX_ = 0, scrollY_ = 0;
    mutable TListViewMetrics metrics_;
    mutable bool metricsValid_ = false;
    int resizingColumn_ = -1, resizeStartX_ = 0, resizeStartWidth_ = 0;
};
