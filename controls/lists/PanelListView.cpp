// The panel list view's model side: construction, properties, selection, columns,
// the client area, row positions and the scroll range.
#include "controls/lists/PanelListView.h"

#include "controls/lists/PanelListViewSkinData.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Regions.h"
#include "platform/vcl/SystemInfo.h"
#include "controls/lists/private/PanelListMetrics.h"

#include <algorithm>
#include <climits>

using namespace panellist;

namespace {

// Gives columns from `last` down to 0 up the excess over `width`: each by the whole excess
// when that leaves it wider than the minimum, else down to the minimum.
void shrinkColumns(std::vector<TKZMHeaderSection>& sections, int last, int width)
{
    // For example widths 100, 100, 100 fitted into 250 from the last: the last column alone loses
    // the excess of 50 when that keeps it above the minimum.
    int total = 0;
    for (const TKZMHeaderSection& s : sections)
        total += s.Width;
    for (int k = last; k >= 0 && total > width; --k) {
        TKZMHeaderSection& s = sections[static_cast<std::size_t>(k)];
        const int excess = total - width;
        if (s.Width - excess > kMinColumnWidth) {
            s.Width -= excess;
            total -= excess;
        } else {
            total -= s.Width - kMinColumnWidth;
            s.Width = kMinColumnWidth;
        }
    }
}

} // namespace

// Starts with one column as wide as the view, and a hidden scroll bar that shows once rows outgrow
// the client area.
TKZMPanelListView::TKZMPanelListView(TComponent* owner)
    : TspSkinCustomControl(owner), TKZMHeaderSections(this), items_(std::make_unique<TKZMPanelListItems>(this)),
      rowScratch_(std::make_unique<TKZMPanelListItem>())
{
    SetSkinDataName("KZMPanelListView");
    DoubleBuffered = true;
    SetControlStyle(TControlStyle() << csCaptureMouse << csClickEvents << csOpaque << csDoubleClicks);
    textFont_.Assign(Font());
    scrollBar_ = new TspSkinScrollBar(this);
    scrollBar_->SetKind(sbVertical);
    scrollBar_->SetSkinDataName("vscrollbar");
    scrollBar_->SetVisible(false);
    scrollBar_->SmallChange = itemHeight_;
    scrollBar_->LargeChange = 100;
    scrollBar_->SetBounds(Width() - ScrollBarWidth(), 0, ScrollBarWidth(), Height());
    scrollBar_->SetParent(this);
    scrollBar_->OnChange = [this](TObject*) { Invalidate(); };
    SetBounds(Left(), Top(), 200, 200);
    // The first column is made after the 200-pixel bounds, so it takes that width; geometry calls
    // before it return early on the empty section list.
    sections_.push_back({Width(), "", taLeftJustify, -1});
    OnMouseWheel = [this](TObject*, TShiftState, int wheelDelta, TPoint, bool& handled) {
        handled = wheel(wheelDelta);
    };
    SetClientRect();
}

TKZMPanelListView::~TKZMPanelListView()
{
    // A hosted control is hidden and handed back to the view's parent rather than going down with
    // the view.
    Destroying();
    if (control_) {
        control_->Hide();
        releaseControl();
    }
    for (TCustomImageList* list : {images_, headerImages_})
        if (list)
            list->RemoveFreeNotification(this);
}

int TKZMPanelListView::ScrollBarWidth() { return GetSystemMetrics(SM_CYVSCROLL); }

void TKZMPanelListView::SetSkinData(TspSkinData* skinData)
{
    scrollBar_->SetSkinData(skinData);
    TspSkinCustomControl::SetSkinData(skinData);
}

void TKZMPanelListView::Notification(TComponent* component, TOperation operation)
{
    TspSkinCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    // The control is being freed: it is forgotten without releasing it, and the scroll range is
    // redone only while the view itself lives on.
    if (component == control_) {
        control_ = nullptr;
        controlCut_ = false;
        if (!ComponentState().Contains(csDestroying)) {
            ChangeScrollSize();
            Invalidate();
        }
    }
    if (component == images_)
        images_ = nullptr;
    if (component == headerImages_)
        headerImages_ = nullptr;
    if (!ComponentState().Contains(csDestroying))
        Invalidate();
}

// One list can serve as both images and header images; its free notification goes only when
// neither field still names it, e.g. L in both, SetImages(nullptr) keeps L's notification for the
// header.
void TKZMPanelListView::trackImages(TCustomImageList*& field, TCustomImageList* images)
{
    if (field == images)
        return;
    TCustomImageList* old = field;
    field = images;
    if (old && old != images_ && old != headerImages_)
        old->RemoveFreeNotification(this);
    if (images)
        images->FreeNotification(this);
}

void TKZMPanelListView::SetImages(TCustomImageList* images)
{
    trackImages(images_, images);
    Invalidate();
}

void TKZMPanelListView::SetHeaderImages(TCustomImageList* images)
{
    trackImages(headerImages_, images);
    // The header grows to hold its images plus 2 pixels.
    if (headerImages_ && headerHeight_ < headerImages_->Height() + 2)
        SetHeaderHeight(headerImages_->Height() + 2);
    Invalidate();
}

void TKZMPanelListView::SetHeaderHeight(int height)
{
    height = std::max(height, 0);
    if (headerImages_)
        height = std::max(height, headerImages_->Height() + 2);
    if (height == headerHeight_)
        return;
    headerHeight_ = height;
    ResizeComponent();
}

void TKZMPanelListView::SetItemHeight(int height)
{
    // Heights below 1 are ignored; row positions divide by this height.
    if (height < 1 || height == itemHeight_)
        return;
    itemHeight_ = height;
    ChangeScrollSize();
    Invalidate();
}

void TKZMPanelListView::SetOwnerData(bool ownerData)
{
    if (ownerData == ownerData_)
        return;
    // Stored items are cleared before the mode switches, so none carries over into virtual mode
    // and the count starts at 0.
    items_->Clear();
    ownerData_ = ownerData;
    Invalidate();
}

void TKZMPanelListView::SetShowCheckBoxes(bool show)
{
    if (show == showCheckBoxes_)
        return;
    showCheckBoxes_ = show;
    Invalidate();
}

void TKZMPanelListView::SetShowGrid(bool show)
{
    if (show == showGrid_)
        return;
    showGrid_ = show;
    Invalidate();
}

void TKZMPanelListView::SetShowHeader(bool show)
{
    if (show == showHeader_)
        return;
    showHeader_ = show;
    ResizeComponent();
}

void TKZMPanelListView::SetControl(TWinControl* control)
{
    if (control == control_ || control == this)
        return;
    releaseControl();
    control_ = control;
    if (control_) {
        control_->FreeNotification(this);
        control_->SetParent(this);
        // The control spans the client width at its top-left and keeps its own height; its row
        // follows from the selection.
        control_->SetBounds(clientRect_.left, clientRect_.top, clientRect_.Width(), control_->Height());
    }
    ChangeScrollSize();
    Invalidate();
}

void TKZMPanelListView::releaseControl()
{
    if (!control_)
        return;
    control_->RemoveFreeNotification(this);
    if (controlCut_)
        SetWindowRgn(control_->Handle(), nullptr, true);
    controlCut_ = false;
    // Given back to the view's parent, with any window region the view cut removed first.
    control_->SetParent(Parent());
    control_ = nullptr;
}

void TKZMPanelListView::ItemsChanged()
{
    ChangeScrollSize();
    Invalidate();
}

void TKZMPanelListView::ItemChanged()
{
    if (!items_->Updating())
        Invalidate();
}

void TKZMPanelListView::SetSelectedIndex(int index)
{
    // -1 clears; other out-of-range indexes are ignored. The scroll range is redone because the
    // selected row holds the control and may change the total height.
    if (index == selectedIndex_ || index < -1 || index >= items_->Count())
        return;
    selectedIndex_ = index;
    ChangeScrollSize();
    Invalidate();
    if (OnChangeSelected)
        OnChangeSelected(this, index);
}

TKZMPanelListItem* TKZMPanelListView::GetSelected() const { return items_->GetItem(selectedIndex_); }

void TKZMPanelListView::SetSelected(TKZMPanelListItem* item)
{
    if (!item) {
        SetSelectedIndex(-1);
        return;
    }
    // In virtual mode only clearing works here, as there are no stored items to select.
    if (ownerData_ || item == GetSelected())
        return;
    const int index = GetIndexOf(item);
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    ChangeScrollSize();
    Invalidate();
    if (OnChangeSelected)
        OnChangeSelected(this, index);
}

// ---- columns

void TKZMPanelListView::SetSectionWidth(int index, int width)
{
    // The width is traded with a neighbour (the right one, or the left for the last column) so the
    // total stays put; e.g. 100 and 60 make 160, and asking for 150 gives at most 160 minus the
    // minimum.
    const int count = GetSectionsCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    TKZMHeaderSection& section = sections_[static_cast<std::size_t>(index)];
    TKZMHeaderSection& neighbour = sections_[static_cast<std::size_t>(index == count - 1 ? index - 1 : index + 1)];
    const int common = section.Width + neighbour.Width;
    width = std::min(std::max(width, kMinColumnWidth), common - kMinColumnWidth);
    if (width == section.Width)
        return;
    section.Width = width;
    neighbour.Width = common - width;
    Invalidate();
}

void TKZMPanelListView::AddSection(const std::string& text)
{
    // Added only when every column can still have the minimum; the new one starts at the minimum
    // and the columns to its left give up the room.
    if (clientRect_.Width() < (GetSectionsCount() + 1) * kMinColumnWidth)
        return;
    sections_.push_back({kMinColumnWidth, text, taLeftJustify, -1});
    shrinkColumns(sections_, GetSectionsCount() - 2, clientRect_.Width());
    Invalidate();
}

void TKZMPanelListView::DeleteSection()
{
    if (GetSectionsCount() < 2)
        return;
    // The removed column's width goes to the new last one, so the total does not change.
    const int width = sections_.back().Width;
    sections_.pop_back();
    sections_.back().Width += width;
    Invalidate();
}

void TKZMPanelListView::ClearSections()
{
    if (GetSectionsCount() < 2)
        return;
    sections_.resize(1);
    sections_[0].Width = clientRect_.Width();
    Invalidate();
}

// ---- geometry

void TKZMPanelListView::SetClientRect()
{
    // Below the header when shown; the scroll bar's width is taken off when the rows are taller
    // than the client area.
    clientRect_ = TRect(0, ShownHeaderHeight(), Width(), Height());
    if (GetHeight() > clientRect_.Height())
        clientRect_.right -= ScrollBarWidth();
}

bool TKZMPanelListView::hasControlRow() const
{
    return control_ && selectedIndex_ >= 0 && selectedIndex_ < items_->Count();
}

int TKZMPanelListView::rowHeight(int index) const
{
    // Keys off control_ only, not the row count; the selected row is one pixel taller than the
    // control.
    return control_ && index == selectedIndex_ ? control_->Height() + 1 : itemHeight_;
}

std::int64_t TKZMPanelListView::GetHeight() const
{
    const std::int64_t count = items_->Count();
    // In 64 bits so many rows do not overflow: 5 rows of 20 with a 50-pixel control selected give
    // 4*20 + 51 = 131.
    if (hasControlRow())
        return (count - 1) * itemHeight_ + control_->Height() + 1;
    return count * itemHeight_;
}

bool TKZMPanelListView::scrolling() const { return GetHeight() > clientRect_.Height(); }

std::int64_t TKZMPanelListView::scrollOffset() const
{
    if (!scrolling())
        return 0;
    const std::int64_t last = GetHeight() - clientRect_.Height();
    return std::clamp<std::int64_t>(scrollBar_->Position(), 0, last);
}

std::int64_t TKZMPanelListView::GetItemPosition(int index) const
{
    std::int64_t position = static_cast<std::int64_t>(index) * itemHeight_;
    // Rows after the selected one move down by its extra height: rows of 20, control 50, selected
    // 1, row 3 starts at 60 + 31 = 91 before scrolling.
    if (hasControlRow() && selectedIndex_ < index)
        position += control_->Height() + 1 - itemHeight_;
    return position - scrollOffset();
}

int TKZMPanelListView::GetFirstVisibleItemPosition() const
{
    if (!scrolling())
        return 0;
    const int count = items_->Count();
    // A guess from uniform row heights, then stepped back while a row starts below the top and
    // forward while a row ends above it, because the control row breaks the uniform height.
    int index = static_cast<int>(std::min<std::int64_t>(scrollOffset() / itemHeight_, count));
    while (index > 0 && GetItemPosition(index) > 0)
        --index;
    while (index < count && GetItemPosition(index) + rowHeight(index) <= 0)
        ++index;
    return index;
}

int TKZMPanelListView::GetItemAt(int, int y) const
{
    // Only y counts; it is taken from view to client coordinates.
    const std::int64_t inClient = y - ShownHeaderHeight();
    for (int index = GetFirstVisibleItemPosition(); index < items_->Count(); ++index) {
        const std::int64_t top = GetItemPosition(index);
        // Rows from here on start below the client area, so none can be hit.
        if (top >= clientRect_.Height())
            return -1;
        if (inClient >= top && inClient < top + rowHeight(index))
            return index;
    }
    return -1;
}

void TKZMPanelListView::fitColumns()
{
    const int width = clientRect_.Width();
    const int total = GetSectionsWidth();
    // Spare width goes to the last column; excess is taken from the columns right to left.
    if (total < width)
        sections_.back().Width += width - total;
    else if (total > width)
        shrinkColumns(sections_, GetSectionsCount() - 1, width);
}

void TKZMPanelListView::ChangeScrollSize()
{
    if (sections_.empty())
        return;
    SetClientRect();
    const std::int64_t content = GetHeight();
    // The bar shows only when the rows are taller than the client area; the columns and control
    // then follow the client width it leaves.
    const bool needed = content > clientRect_.Height();
    scrollBar_->SetVisible(needed);
    fitColumns();
    if (control_)
        control_->SetWidth(clientRect_.Width());
    if (!needed)
        return;
    // The bar counts in int: a list taller than that scrolls within the first INT_MAX pixels.
    const int range = static_cast<int>(std::min<std::int64_t>(content, INT_MAX));
    scrollBar_->SetParams(scrollBar_->Position(), 0, range);
    scrollBar_->SetPageSize(clientRect_.Height());
    scrollBar_->SmallChange = itemHeight_;
    // A page click moves an eighth of the content height.
    scrollBar_->LargeChange = static_cast<int>(std::min<std::int64_t>(content / 8, INT_MAX));
}

void TKZMPanelListView::ResizeComponent()
{
    if (sections_.empty()) // still being made
        return;
    SetClientRect();
    // The bar keeps to the right edge at full height, header included.
    scrollBar_->SetBounds(Width() - ScrollBarWidth(), 0, ScrollBarWidth(), Height());
    ChangeScrollSize();
    if (control_)
        control_->SetLeft(clientRect_.left);
    Invalidate();
}
