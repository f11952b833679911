// The panel list view's input: presses, clicks, header hot and pressed columns, border
// drags and fitting, check boxes, the wheel and the arrow keys of the embedded control.
#include "controls/lists/PanelListView.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SystemInfo.h"
#include "controls/lists/private/PanelListMetrics.h"

#include <algorithm>
#include <climits>

using namespace panellist;

// A press in the header presses a section and reports header coordinates to OnHeaderMouseDown. The
// row test still runs, but only a point inside the client area counts as on a row. A press on a
// row's check box toggles it and ends here, with no selection change and no OnMouseDown.
void TKZMPanelListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (CanFocus() && !Focused())
        SetFocus();
    const int header = ShownHeaderHeight();
    if (y < header) {
        pressSection(x);
        if (OnHeaderMouseDown)
            OnHeaderMouseDown(this, button, shift, x, y);
    }
    const int row = GetItemAt(x, y);
    const bool onRow =
        row >= 0 && x >= clientRect_.left && x <= clientRect_.right && y >= clientRect_.top && y <= clientRect_.bottom;
    // The check box is tested before selection so that toggling a box neither selects its row nor
    // reaches OnMouseDown.
    if (onRow && pressOnCheckBox(row, x, y))
        return;
    if (onRow && row != selectedIndex_) {
        SetSelectedIndex(row);
        Invalidate();
    }
    // OnMouseDown gets y measured from the header's bottom: with a 17-pixel header, a press at y
    // 20 arrives as 3.
    if (y >= header && OnMouseDown)
        OnMouseDown(this, button, shift, x, y - header);
}

bool TKZMPanelListView::pressOnCheckBox(int row, int x, int y)
{
    if (!showCheckBoxes_)
        return false;
    TKZMPanelListItem* item = rowItem(row);
    // Rows past the item count take no press, even when a row item was produced for them.
    if (!item || row >= items_->Count())
        return false;
    TBitmap measure;
    measure.Canvas()->SetFont(&textFont_);
    const int boxX = column0X(*item, measure.Canvas());
    const int boxHeight = checkBoxHeight();
    // The box is centred in the row: with itemHeight_ 16 and a 13-pixel box, its top lies (16 -
    // 13) / 2 = 1 pixel below the row top.
    const std::int64_t boxTop = GetItemPosition(row) + clientRect_.top + (itemHeight_ - boxHeight) / 2;
    // The bounds are inclusive, so the hit area is one pixel wider and higher than the box.
    if (x < boxX || x > boxX + checkBoxSize_ || y < boxTop || y > boxTop + boxHeight)
        return false;
    const bool newState = !item->Checked();
    // While pressedCheckRow_ is set, drawCheckBox paints the row's pressed picture; MouseUp clears
    // it.
    pressedCheckRow_ = row;
    // In virtual mode the view stores no check state: the handler gets the new state and must
    // return it through OnData on the next paint.
    if (ownerData_) {
        if (OnDataStateChange)
            OnDataStateChange(this, row, newState);
    } else {
        item->SetChecked(newState);
    }
    Invalidate();
    return true;
}

void TKZMPanelListView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // MouseUp ends any border drag, reporting tsTrackEnd with the final width, clears the pressed
    // column and check box, and repaints only if one of them was active.
    SetMouseCapture(false);
    const int header = ShownHeaderHeight();
    if (y < header && OnHeaderMouseUp)
        OnHeaderMouseUp(this, button, shift, x, y);
    bool changed = pressedColumn_ >= 0 || pressedCheckRow_ >= 0;
    if (resizedColumn_ >= 0) {
        const int column = resizedColumn_;
        // The drag state is cleared before the event, so a handler already sees no drag in
        // progress.
        resizedColumn_ = -1;
        changed = true;
        if (OnSectionTrack)
            OnSectionTrack(this, column, GetSectionWidth(column), tsTrackEnd);
    }
    pressedColumn_ = pressedCheckRow_ = -1;
    if (changed)
        Invalidate();
    if (y >= header && OnMouseUp)
        OnMouseUp(this, button, shift, x, y - header);
}

// The section pressed is clicked even when the press started resizing.
void TKZMPanelListView::Click() { click(true); }

void TKZMPanelListView::MouseMove(TShiftState shift, int x, int y)
{
    const int oldHot = hotColumn_;
    // The hot column is dropped on every move except during a border drag, where it keeps the
    // column being resized.
    inResizeZone_ = false;
    if (resizedColumn_ < 0)
        hotColumn_ = -1;
    const int header = ShownHeaderHeight();
    if (y < header && resizedColumn_ < 0) {
        moveInHeader(x);
        if (OnHeaderMouseMove)
            OnHeaderMouseMove(this, shift, x, y);
    }
    // The drag follows the pointer even when it leaves the header, since the header test above is
    // skipped while dragging.
    if (resizedColumn_ >= 0)
        trackBorder(x);
    updateSplitCursor(inResizeZone_);
    // Only a change of hot column repaints here; trackBorder repaints its own width changes.
    if (hotColumn_ != oldHot)
        Invalidate();
    if (y >= header && OnMouseMove)
        OnMouseMove(this, shift, x, y - header);
}

void TKZMPanelListView::moveInHeader(int x)
{
    const int count = GetSectionsCount();
    const int column = sectionAt(x);
    // Past the last section the hot column becomes the section count, which matches no section
    // drawn by DrawHeader.
    hotColumn_ = column < 0 ? count : column;
    if (column < 0)
        return;
    const int left = sectionLeft(column), right = left + GetSectionWidth(column);
    // Only inner borders count as resize zones: the first column's left edge and the last column's
    // right edge are excluded, because the columns always fill the width.
    const bool nearLeft = x - left <= kBorderZone && column > 0;
    const bool nearRight = right - x <= kBorderZone && column < count - 1;
    inResizeZone_ = nearLeft || nearRight;
}

void TKZMPanelListView::trackBorder(int x)
{
    inResizeZone_ = true;
    const int column = resizedColumn_;
    // The last column pairs with the one before it, the same neighbour SetSectionWidth gives width
    // to.
    const int next = column + 1 < GetSectionsCount() ? column + 1 : column - 1;
    const int common = GetSectionWidth(column) + GetSectionWidth(next);
    // The new width is the start width plus the pointer's travel, clamped so that both columns
    // keep kMinColumnWidth. From width 80 at x 100, moving to x 130 asks for 110, which is capped
    // at common - kMinColumnWidth.
    const int width =
        std::min(std::max(x - resizeStartX_ + resizeStartWidth_, kMinColumnWidth), common - kMinColumnWidth);
    // An unchanged width sends no tsTrackMove and causes no repaint.
    if (width == GetSectionWidth(column))
        return;
    SetSectionWidth(column, width);
    if (OnSectionTrack)
        OnSectionTrack(this, column, GetSectionWidth(column), tsTrackMove);
    Invalidate();
}

void TKZMPanelListView::updateSplitCursor(bool inZone)
{
    if (inZone) {
        // The cursor is saved only on entering the zone. Without this, a second move in the zone
        // would save crHSplit as the cursor to restore.
        if (!cursorSaved_) {
            savedCursor_ = Cursor();
            cursorSaved_ = true;
        }
        SetCursor(crHSplit);
    } else if (cursorSaved_) {
        cursorSaved_ = false;
        // On leaving the zone, the saved cursor is restored once, and only if it differs from the
        // current one.
        if (Cursor() != savedCursor_)
            SetCursor(savedCursor_);
    }
}

// ---- double click: fitting a column to the widest content in view

void TKZMPanelListView::doubleClick()
{
    if (hotColumn_ >= 0 && OnSectionDblClick)
        OnSectionDblClick(this, hotColumn_);
    // A double click is reported for any hot column, but fitting needs a border zone. In virtual
    // mode without OnData, the rows cannot be measured, so there is no fitting.
    if (hotColumn_ < 0 || !inResizeZone_ || (ownerData_ && !OnData))
        return;
    fitColumn();
}

void TKZMPanelListView::fitColumn()
{
    const int count = GetSectionsCount();
    // A single column has no neighbour to trade width with.
    if (count < 2)
        return;
    // The fitted column is the one whose border lies at resizeStartX_.
    const int column = sectionBorderAt(resizeStartX_);
    const int widest = widestInColumn(column);
    const int next = column + 1 < count ? column + 1 : column - 1;
    const int common = GetSectionWidth(column) + GetSectionWidth(next);
    // The same clamp as a drag, so the neighbour keeps at least kMinColumnWidth.
    const int width = std::min(std::max(widest, kMinColumnWidth), common - kMinColumnWidth);
    SetSectionWidth(column, width);
    Invalidate();
}

int TKZMPanelListView::widestInColumn(int column)
{
    TBitmap measure;
    TCanvas* canvas = measure.Canvas();
    canvas->SetFont(&textFont_);
    int widest = 0;
    for (int index = GetFirstVisibleItemPosition();
         index < items_->Count() && GetItemPosition(index) + clientRect_.top < clientRect_.bottom; ++index) {
        // Only rows in view are measured, and the selected row is left out.
        if (index == selectedIndex_)
            continue;
        const TKZMPanelListItem* item = rowItem(index);
        // Column k shows sub-item k - 1, so the item needs at least k sub-items.
        if (!item || item->SubItemsCount() < column)
            continue;
        // Widths start at clientRect_.left, matching where column content is drawn.
        int width = clientRect_.left;
        if (column == 0) {
            width += column0ContentWidth(*item, canvas->TextWidth(item->Text()));
            if (sections_[0].Alignment == taLeftJustify)
                width += kMargin;
        } else {
            const TKZMPanelListSubItem* sub = item->GetSubItem(column - 1);
            width += canvas->TextWidth(sub->Text()) + kMargin + kMargin;
            if (images_ && sub->ImageIndex() >= 0)
                width += images_->Width() + kMargin;
        }
        widest = std::max(widest, width);
    }
    return widest;
}

// ---- wheel and keys

bool TKZMPanelListView::wheel(int wheelDelta)
{
    // Without a visible scroll bar the wheel is not taken, so the message goes on.
    if (!scrollBar_->Visible())
        return false;
    unsigned lines = 3;
    // The system's wheel-lines setting is used, falling back to 3 lines if it cannot be read.
    if (!SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        lines = 3;
    // Each line is one row: 3 lines of 16 pixels scroll 48 pixels. A zero or negative delta
    // scrolls down.
    const int step = static_cast<int>(lines) * itemHeight_;
    scrollBar_->SetPosition(scrollBar_->Position() + (wheelDelta <= 0 ? step : -step));
    return true;
}

bool TKZMPanelListView::keyDown(WORD key)
{
    if (!control_ || (key != VK_UP && key != VK_DOWN))
        return false;
    if (key == VK_UP && selectedIndex_ > 0) {
        SetSelectedIndex(selectedIndex_ - 1);
        // Row positions and the client area compared in one frame: both from the client top.
        if (control_ && selectedIndex_ >= 0 && GetItemPosition(selectedIndex_) < 0)
            scrollBar_->SetPosition(static_cast<int>(
                std::min<std::int64_t>(static_cast<std::int64_t>(selectedIndex_) * itemHeight_, INT_MAX)));
    } else if (key == VK_DOWN && selectedIndex_ >= 0 && selectedIndex_ < items_->Count() - 1) {
        SetSelectedIndex(selectedIndex_ + 1);
        if (control_ && selectedIndex_ >= 0) {
            const std::int64_t position = GetItemPosition(selectedIndex_);
            // The embedded control's height is used because the selected row shows the control. If
            // it would reach past the client bottom, the row's offset is added to the current
            // scroll, bringing the row to the top.
            if (position + control_->Height() > clientRect_.Height())
                scrollBar_->SetPosition(static_cast<int>(std::min<std::int64_t>(scrollOffset() + position, INT_MAX)));
        }
    }
    // Up and Down are taken even at the first or last row, so the message stops here.
    Invalidate();
    return true;
}

void TKZMPanelListView::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    // A double click is handled here alone and not passed to the base class.
    case WM_LBUTTONDBLCLK: doubleClick(); return;
    case WM_CONTEXTMENU: {
        TPoint p(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
        // (-1, -1) is left as it is; other points come in screen coordinates and become client
        // ones.
        if (p != TPoint(-1, -1))
            p = ScreenToClient(p);
        // A context menu over the header is swallowed, so no popup opens there.
        if (p.y < ShownHeaderHeight())
            return;
        break;
    }
    case CM_MOUSELEAVE:
        // The base class handles the leave first; the hot column is then dropped so no section
        // stays highlighted.
        TspSkinCustomControl::Dispatch(message);
        if (hotColumn_ >= 0) {
            hotColumn_ = -1;
            Invalidate();
        }
        return;
    case CN_KEYDOWN: {
        // OnWMChar sees every key-down, taken or not; Result 1 marks Up and Down as handled.
        const bool taken = keyDown(static_cast<WORD>(message.WParam));
        if (OnWMChar)
            OnWMChar(this, message);
        if (taken) {
            message.Result = 1;
            return;
        }
        break;
    }
    case WM_SIZE:
        // The base class handles the resize first, so ResizeComponent sees the new size when it
        // rebuilds the client area and scroll range.
        TspSkinCustomControl::Dispatch(message);
        ResizeComponent();
        return;
    default: break;
    }
    TspSkinCustomControl::Dispatch(message);
}
