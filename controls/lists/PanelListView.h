#pragma once
// The panel list view: a skinned, owner-drawn single-selection report list. A header
// with columns that always fill the width, one row per item (text, image and check box
// in column 0, a sub-item in every further column), and an optional window control
// shown in place of the selected row. Items are stored, or in virtual mode (OwnerData)
// supplied row by row by OnData. Content heights are 64-bit; the scroll bar's range is
// held inside what it can show.
#include "controls/lists/HeaderSections.h"
#include "controls/lists/PanelListItems.h"
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/ComCtrls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCustomImageList;
class TspSkinScrollBar;
class TKZMPanelListViewSkinData;
class TspDataSkinStdControl;

using TKZMPanelListSelectEvent = std::function<void(TObject* Sender, int ItemIndex)>;
using TKZMPanelListDataEvent = std::function<void(TObject* Sender, int ItemIndex, TKZMPanelListItem* Item)>;
using TKZMPanelListDataStateEvent = std::function<void(TObject* Sender, int ItemIndex, bool NewState)>;
using TKZMWMCharEvent = std::function<void(TObject* Sender, TMessage& Msg)>;

class TKZMPanelListView : public TspSkinCustomControl, public TKZMHeaderSections {
public:
    explicit TKZMPanelListView(TComponent* owner);
    ~TKZMPanelListView() override;

    TKZMPanelListItems* Items() { return items_.get(); }
    const TKZMPanelListItems* Items() const { return items_.get(); }

    TWinControl* Control() const { return control_; }
    void SetControl(TWinControl* control);
    int HeaderHeight() const { return headerHeight_; }
    void SetHeaderHeight(int height);
    TCustomImageList* HeaderImages() const { return headerImages_; }
    void SetHeaderImages(TCustomImageList* images);
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* images);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    bool OwnerData() const { return ownerData_; }
    void SetOwnerData(bool ownerData);
    bool ShowCheckBoxes() const { return showCheckBoxes_; }
    void SetShowCheckBoxes(bool show);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool show);
    bool ShowHeader() const { return showHeader_; }
    void SetShowHeader(bool show);

    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    TKZMPanelListItem* GetSelected() const;
    void SetSelected(TKZMPanelListItem* item);
    int GetIndexOf(const TKZMPanelListItem* item) const { return items_->IndexOf(item); }

    // Columns (the rest in TKZMHeaderSections). Moves the border to the neighbour (the next
    // column, the one before for the last).
    void SetSectionWidth(int index, int width);
    void AddSection(const std::string& text);
    void DeleteSection();
    void ClearSections();

    // Rows below the header, left of a shown scroll bar.
    TRect ClientArea() const { return clientRect_; }
    int ShownHeaderHeight() const { return showHeader_ ? headerHeight_ : 0; }
    std::int64_t GetHeight() const;
    // Row top relative to the client area's top.
    std::int64_t GetItemPosition(int index) const;
    int GetFirstVisibleItemPosition() const;
    // y in control coordinates; -1 below the rows in view.
    int GetItemAt(int x, int y) const;
    void SetClientRect();
    void ChangeScrollSize();
    void ResizeComponent();
    TspSkinScrollBar* ScrollBar() const { return scrollBar_; }
    // The width of the vertical scroll bar (the system's).
    static int ScrollBarWidth();

    TKZMPanelListSelectEvent OnChangeSelected;
    TKZMPanelListDataEvent OnData;
    TKZMPanelListDataStateEvent OnDataStateChange;
    TKZMWMCharEvent OnWMChar;

    void SetSkinData(TspSkinData* skinData);
    void Dispatch(TMessage& message) override;

protected:
    friend class TKZMPanelListItems;
    void Notification(TComponent* component, TOperation operation) override;
    void ChangeSkinData() override;
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;

    void DrawHeader(TBitmap* bitmap);
    void DrawItems(TBitmap* bitmap);
    void DrawImageFromList(TCustomImageList* list, int index, TBitmap* bitmap, const TRect& source, int x, int y);

    // The collection's changes: a new scroll range and a repaint unless updating.
    void ItemsChanged();
    void ItemChanged();
    void SelectionCleared() { selectedIndex_ = -1; }
    void SelectionShifted(int delta) { selectedIndex_ += delta; }

private:
    bool hasControlRow() const;
    std::int64_t scrollOffset() const;
    bool scrolling() const;
    int rowHeight(int index) const;
    // The row's item: the stored one, or the temporary one filled by OnData; null when
    // there is none to show.
    TKZMPanelListItem* rowItem(int index);
    // The check box's height: the skin's checked picture's, else the plain box's (as wide as
    // the check-box size, at most a row high).
    int checkBoxHeight() const;
    int column0ContentWidth(const TKZMPanelListItem& item, int textWidth) const;
    int column0X(const TKZMPanelListItem& item, TCanvas* canvas) const;
    void drawRow(TBitmap* bitmap, int index, int y, const TRect& band, TKZMPanelListItem& item);
    void drawRowImage(TBitmap* bitmap, int imageIndex, int x, int y, int right);
    void drawCheckBox(TBitmap* bitmap, const TKZMPanelListItem& item, int index, int x, int y);
    void placeControl(int y);
    void applyControlRegion(int top);
    // The control leaves the view: whole again, back with the view's parent.
    void releaseControl();
    void drawEmptyBands(TBitmap* bitmap, int index, int y);
    void fitColumns();
    bool pressOnCheckBox(int row, int x, int y);
    void moveInHeader(int x);
    void trackBorder(int x);
    void updateSplitCursor(bool inZone);
    void doubleClick();
    void fitColumn();
    int widestInColumn(int column);
    bool wheel(int wheelDelta);
    // Up and Down move the embedded control's row; other keys are not taken.
    bool keyDown(WORD key);
    void trackImages(TCustomImageList*& field, TCustomImageList* images);
    const TKZMPanelListViewSkinData* listSkin() const;
    // A standard entry (button, check box) of the skin by index, or null.
    const TspDataSkinStdControl* entryNamed(int index) const;

    std::unique_ptr<TKZMPanelListItems> items_;
    std::unique_ptr<TKZMPanelListItem> rowScratch_;
    TspSkinScrollBar* scrollBar_ = nullptr;
    TWinControl* control_ = nullptr;
    bool controlReached_ = false;
    // Whether the embedded control is cut to the part inside the client area, and that part.
    bool controlCut_ = false;
    TRect visibleBand_;
    TCustomImageList* headerImages_ = nullptr;
    TCustomImageList* images_ = nullptr;
    int headerHeight_ = 17;
    int itemHeight_ = 16;
    bool ownerData_ = false;
    bool showCheckBoxes_ = false;
    bool showGrid_ = false;
    bool showHeader_ = true;
    int selectedIndex_ = -1;
    TRect clientRect_;

    int pressedCheckRow_ = -1;
    TCursor savedCursor_ = crDefault;
    bool cursorSaved_ = false;
    int headerEntry_ = -1, checkBoxEntry_ = -1;
    int checkBoxSize_ = 16;
    TColor textColor_ = clBlack;
    TColor itemColor_ = 0xFFFFFF, itemSecondColor_ = 0xE9E9E9, itemActiveColor_ = clInactiveCaptionText,
           gridColor_ = 0x808080;
    TFont textFont_;
};
