/*
 * Implements a list view control that owns its items, its columns and two image-list links, and
 * paints, scrolls and selects in icon, small-icon, list and report styles. Selection lives in each
 * item's flag, or for owner-data lists in an ordered index set, and every change goes through
 * setIndexSelected, which repaints that item and can raise OnSelectItem and OnChange. Layout
 * changes mark the metrics stale and go through ItemsChanged, which clamps the 64-bit scroll
 * offsets and repaints unless the items report they are updating. Mouse and key input resolve to
 * moveFocusTo, which applies the plain, Ctrl and Shift rules and scrolls the focused item into
 * view.
 */
#include "platform/vcl/ListView.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kTextMargin = 2;
constexpr int kMinColumnWidth = 8;

} // namespace

TCustomListView::TCustomListView(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TListItems>(this)), columns_(std::make_unique<TListColumns>(this)),
      largeLink_(std::make_unique<TChangeLink>()), smallLink_(std::make_unique<TChangeLink>()),
      measure_(std::make_unique<TBitmap>(1, 1))
{
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetColor(clWindow);
    // A change to either image list marks the metrics stale and repaints, because image sizes can
    // change the cells.
    largeLink_->OnChange = [this](TObject*) { LayoutChanged(); };
    smallLink_->OnChange = [this](TObject*) { LayoutChanged(); };
}

TCustomListView::~TCustomListView()
{
    // The links are unregistered so the image lists stop calling back into a control being
    // destroyed.
    if (largeImages_)
        largeImages_->UnRegisterChanges(largeLink_.get());
    if (smallImages_)
        smallImages_->UnRegisterChanges(smallLink_.get());
    // Items are destroyed here, while the columns, links and the rest of the control still exist,
    // not later in member destruction.
    items_.reset();
}

// ---- properties

void TCustomListView::SetViewStyle(TViewStyle style)
{
    if (style == viewStyle_)
        return;
    viewStyle_ = style;
    // Offsets of one style mean nothing in another, so scrolling restarts at the origin.
    scrollX_ = scrollY_ = 0;
    LayoutChanged();
}

// Moves both the change link and the free notification from the old list to the new one. The free
// notification lets Notification clear the field when the list is destroyed, so no stale pointer
// stays behind.
void TCustomListView::imageListChanged(TCustomImageList*& field, TCustomImageList* images, TChangeLink* link)
{
    if (images == field)
        return;
    if (field) {
        field->UnRegisterChanges(link);
        field->RemoveFreeNotification(this);
    }
    field = images;
    if (field) {
        field->RegisterChanges(link);
        field->FreeNotification(this);
    }
    LayoutChanged();
}

void TCustomListView::SetLargeImages(TCustomImageList* images)
{
    imageListChanged(largeImages_, images, largeLink_.get());
}

void TCustomListView::SetSmallImages(TCustomImageList* images)
{
    imageListChanged(smallImages_, images, smallLink_.get());
}

void TCustomListView::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Both fields are checked, because one image list may serve as both large and small images.
    if (component == largeImages_) {
        largeImages_ = nullptr;
        LayoutChanged();
    }
    if (component == smallImages_) {
        smallImages_ = nullptr;
        LayoutChanged();
    }
}

void TCustomListView::SetHideSelection(bool hide)
{
    if (hide == hideSelection_)
        return;
    hideSelection_ = hide;
    Invalidate();
}

void TCustomListView::SetRowSelect(bool rowSelect)
{
    if (rowSelect == rowSelect_)
        return;
    rowSelect_ = rowSelect;
    Invalidate();
}

void TCustomListView::SetMultiSelect(bool multiSelect)
{
    if (multiSelect == multiSelect_)
        return;
    multiSelect_ = multiSelect;
    // Turning multi-select off keeps one item: the focused item if it is selected, otherwise the
    // first selected one. The others are deselected with notification.
    if (!multiSelect_ && SelCount() > 1) {
        const int keep = indexSelected(focusedIndex_) ? focusedIndex_ : ItemIndex();
        for (int i = 0; i < items_->Count(); ++i)
            if (i != keep && indexSelected(i))
                setIndexSelected(i, false, true);
    }
    Invalidate();
}

void TCustomListView::SetOwnerDraw(bool ownerDraw)
{
    if (ownerDraw == ownerDraw_)
        return;
    ownerDraw_ = ownerDraw;
    Invalidate();
}

void TCustomListView::SetOwnerData(bool ownerData)
{
    if (ownerData == ownerData_)
        return;
    // Items are cleared before the flag flips, so Clear runs under the mode the items were created
    // in.
    items_->Clear();
    ownerData_ = ownerData;
    ItemsChanged();
}

void TCustomListView::SetShowColumnHeaders(bool show)
{
    if (show == showColumnHeaders_)
        return;
    showColumnHeaders_ = show;
    LayoutChanged();
}

void TCustomListView::SetLabelWidth(int width)
{
    // Clamped to 0..1048576, which keeps later width arithmetic well within int.
    width = std::clamp(width, 0, 1 << 20);
    if (width == labelWidth_)
        return;
    labelWidth_ = width;
    LayoutChanged();
}

// ---- selection and focus

bool TCustomListView::indexSelected(int index) const
{
    if (index < 0 || index >= items_->Count())
        return false;
    // An index out of range reads as not selected. Owner-data lists keep their selection in
    // selectedIndexes_ rather than in item objects.
    if (ownerData_)
        return selectedIndexes_.count(index) != 0;
    return items_->items_[static_cast<std::size_t>(index)]->selected_;
}

void TCustomListView::setIndexSelected(int index, bool selected, bool notify)
{
    // Returns early when the index is out of range or already in the requested state, so nothing
    // repaints or fires twice.
    if (index < 0 || index >= items_->Count() || indexSelected(index) == selected)
        return;
    // In single-select, clearing first keeps at most one item selected; ClearSelection raises its
    // own deselection events.
    if (selected && !multiSelect_)
        ClearSelection();
    if (ownerData_) {
        if (selected)
            selectedIndexes_.insert(index);
        else
            selectedIndexes_.erase(index);
    } else {
        items_->items_[static_cast<std::size_t>(index)]->selected_ = selected;
    }
    // SelectAll passes notify false for owner-data lists and repaints once itself.
    ItemChanged(index);
    if (notify)
        SelectionChanged(items_->Item(index), selected);
}

void TCustomListView::SelectionChanged(TListItem* item, bool selected)
{
    if (item && OnSelectItem)
        OnSelectItem(this, item, selected);
    if (item && OnChange)
        OnChange(this, item, ctState);
}

int TCustomListView::SelCount() const
{
    if (ownerData_)
        return static_cast<int>(selectedIndexes_.size());
    // Scans every item, so the cost grows with the list length.
    return static_cast<int>(
        std::count_if(items_->items_.begin(), items_->items_.end(), [](const auto& item) { return item->selected_; }));
}

TListItem* TCustomListView::Selected()
{
    // Gives the lowest selected index, because std::set is ordered.
    if (ownerData_)
        return selectedIndexes_.empty() ? nullptr : items_->Item(*selectedIndexes_.begin());
    for (const auto& item : items_->items_)
        if (item->selected_)
            return item.get();
    return nullptr;
}

void TCustomListView::SetSelected(TListItem* item)
{
    ClearSelection();
    if (item && item->ListView() == this)
        item->SetSelected(true);
}

void TCustomListView::ClearSelection()
{
    if (ownerData_) {
        // The set is moved out and cleared before any event fires. Handlers then see an empty
        // selection, and a handler that changes the selection cannot disturb this loop. The clear
        // is needed because a moved-from set is only valid, not guaranteed empty.
        const std::set<int> old = std::move(selectedIndexes_);
        selectedIndexes_.clear();
        for (int index : old) {
            ItemChanged(index);
            SelectionChanged(items_->Item(index), false);
        }
        return;
    }
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->items_[static_cast<std::size_t>(i)]->selected_)
            setIndexSelected(i, false, true);
}

void TCustomListView::SelectAll()
{
    // In single-select, SelectAll does nothing.
    if (!multiSelect_)
        return;
    for (int i = 0; i < items_->Count(); ++i)
        setIndexSelected(i, true, !ownerData_);
    Invalidate();
}

int TCustomListView::ItemIndex()
{
    // Returns the focused item when it is selected, otherwise the first selected item, otherwise
    // -1.
    if (indexSelected(focusedIndex_))
        return focusedIndex_;
    TListItem* first = Selected();
    return first ? first->Index() : -1;
}

void TCustomListView::SetItemIndex(int index)
{
    // Any index out of range, -1 included, only clears the selection.
    if (index < 0 || index >= items_->Count()) {
        ClearSelection();
        return;
    }
    ClearSelection();
    setIndexSelected(index, true, true);
    if (TListItem* item = items_->Item(index))
        item->SetFocused(true);
}

TListItem* TCustomListView::ItemFocused() { return items_->Item(focusedIndex_); }

void TCustomListView::SetItemFocused(TListItem* item)
{
    // A null item or an item of another list unfocuses the current item.
    if (item && item->ListView() == this)
        item->SetFocused(true);
    else if (TListItem* old = ItemFocused())
        old->SetFocused(false);
}

void TCustomListView::selectRange(int from, int to)
{
    // Selection is inclusive on both ends and order-free: anchor 7 with target 3 selects items 3
    // to 7. Items outside the range are deselected first, and items already selected inside it are
    // skipped by setIndexSelected.
    if (from > to)
        std::swap(from, to);
    for (int i = 0; i < items_->Count(); ++i)
        if ((i < from || i > to) && indexSelected(i))
            setIndexSelected(i, false, true);
    for (int i = from; i <= to; ++i)
        setIndexSelected(i, true, true);
}

// A move of the focus by mouse or key: plain selects only the item, Ctrl moves the focus
// alone, Shift selects from the anchor.
void TCustomListView::moveFocusTo(int index, TShiftState shift)
{
    index = std::clamp(index, 0, items_->Count() - 1);
    if (index < 0)
        return;
    // Shift range selection keeps the anchor where it is. Ctrl in multi-select moves only the
    // focus. Any other move selects just the target and makes it the anchor.
    if (multiSelect_ && shift.Contains(ssShift) && anchorIndex_ >= 0) {
        selectRange(anchorIndex_, index);
    } else if (!(multiSelect_ && shift.Contains(ssCtrl))) {
        // When the item is already the only one selected, nothing is cleared or reselected, so
        // clicking it again raises no events.
        if (!indexSelected(index) || SelCount() > 1) {
            ClearSelection();
            setIndexSelected(index, true, true);
        }
        anchorIndex_ = index;
    }
    if (TListItem* item = items_->Item(index))
        item->SetFocused(true);
    makeIndexVisible(index, false);
}

// ---- scrolling and invalidation

void TCustomListView::ScrollTo(std::int64_t x, std::int64_t y)
{
    // Offsets are clamped before they are compared, so a request past the end that changes nothing
    // raises no ScrollChanged or repaint.
    const std::int64_t oldX = scrollX_, oldY = scrollY_;
    scrollX_ = x;
    scrollY_ = y;
    clampScroll();
    if (scrollX_ != oldX || scrollY_ != oldY) {
        ScrollChanged();
        Invalidate();
    }
}

void TCustomListView::clampScroll()
{
    const TRect area = ItemsArea();
    // The maximum offset is the content size minus the visible size, and never below zero: content
    // 1000 tall in a 300-tall area allows 0 to 700.
    scrollX_ = std::clamp<std::int64_t>(scrollX_, 0, std::max<std::int64_t>(0, ContentWidth() - area.Width()));
    scrollY_ = std::clamp<std::int64_t>(scrollY_, 0, std::max<std::int64_t>(0, ContentHeight() - area.Height()));
}

// Works in content coordinates (64 bits): the item's cell far down a huge list is still
// reached exactly.
void TCustomListView::makeIndexVisible(int index, bool partialOK)
{
    if (index < 0 || index >= items_->Count())
        return;
    const TRect area = ItemsArea();
    const TListViewMetrics& m = Metrics();
    const std::int64_t left = cellLeft(index), top = cellTop(index);
    // In report view the horizontal extent is a single point, and only list view scrolls
    // horizontally below.
    const std::int64_t right = left + (viewStyle_ == vsReport ? 0 : m.cellWidth), bottom = top + m.cellHeight;
    const bool shownX = right > scrollX_ && left < scrollX_ + area.Width();
    const bool shownY = bottom > scrollY_ && top < scrollY_ + area.Height();
    // With partialOK, any overlap with the visible area is enough.
    if (partialOK && shownX && shownY)
        return;
    std::int64_t x = scrollX_, y = scrollY_;
    // The bottom is aligned first and the top second, so an item taller than the area shows its
    // top. For example, area 300 with the item spanning 1000 to 1020 and y at 0 gives y = 720.
    if (bottom > y + area.Height())
        y = bottom - area.Height();
    if (top < y)
        y = top;
    if (viewStyle_ == vsList) {
        if (right > x + area.Width())
            x = right - area.Width();
        if (left < x)
            x = left;
    }
    ScrollTo(x, y);
}

void TCustomListView::LayoutChanged()
{
    metricsValid_ = false;
    ItemsChanged();
}

void TCustomListView::ItemsChanged()
{
    // While the items report they are updating, clamping and repainting are skipped.
    if (items_ && items_->Updating())
        return;
    clampScroll();
    ScrollChanged();
    Invalidate();
}

void TCustomListView::ItemChanged(int index)
{
    // Negative indexes, such as an item not in a list, are ignored.
    if (index >= 0 && (!items_ || !items_->Updating()))
        UpdateItems(index, index);
}

void TCustomListView::ItemEdited(TListItem* item, TItemChange change)
{
    ItemChanged(item->Index());
    // An owner-data item is filled by the fetch, which is no change of the list's.
    if (!ownerData_ && OnChange)
        OnChange(this, item, change);
}

void TCustomListView::UpdateItems(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, items_->Count() - 1);
    // Each item's bounds, cut to the items area, are invalidated one by one, so a one-item change
    // repaints only its cell.
    for (int i = first; i <= last; ++i) {
        TRect r = ItemRect(i, drBounds);
        const TRect area = ItemsArea();
        if (IntersectRect(&r, &r, &area))
            InvalidateRect(r);
        if (last - first > 256) { // a long range: one repaint
            Invalidate();
            return;
        }
    }
}

void TCustomListView::Resize()
{
    TCustomControl::Resize();
    // A larger client area can lower the maximum offsets, so the scroll is clamped again.
    clampScroll();
    ScrollChanged();
    Invalidate();
}

int TCustomListView::GetCount() { return items_->Count(); }

TListItem* TCustomListView::GetItemAt(int x, int y) { return items_->Item(IndexAt(x, y)); }

// ---- hooks

TListItem* TCustomListView::CreateListItem() { return new TListItem(items_.get()); }

void TCustomListView::Delete(TListItem* item)
{
    if (OnDeletion)
        OnDeletion(this, item);
}

bool TCustomListView::OwnerDataFetch(TListItem* item, TItemRequest)
{
    // The fetch always reports success, whether or not OnData is assigned.
    if (OnData)
        OnData(this, item);
    return true;
}

bool TCustomListView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage)
{
    // Custom drawing is reported only for the pre-paint stage, and only for items or sub-items
    // that have a handler.
    if (stage != cdPrePaint)
        return false;
    if (target == dtItem)
        return static_cast<bool>(OnCustomDrawItem);
    if (target == dtSubItem)
        return static_cast<bool>(OnCustomDrawSubItem);
    return false;
}

bool TCustomListView::CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage)
{
    bool defaultDraw = true;
    // defaultDraw starts as true; the handler sets it false to suppress the default painting.
    if (stage == cdPrePaint && OnCustomDrawItem)
        OnCustomDrawItem(this, item, state, defaultDraw);
    return defaultDraw;
}

bool TCustomListView::CustomDrawSubItem(TListItem* item, int subItem, TCustomDrawState state, TCustomDrawStage stage)
{
    bool defaultDraw = true;
    if (stage == cdPrePaint && OnCustomDrawSubItem)
        OnCustomDrawSubItem(this, item, subItem, state, defaultDraw);
    return defaultDraw;
}

void TCustomListView::DrawItem(TListItem* item, const TRect& rect, TOwnerDrawState state)
{
    if (OnDrawItem)
        OnDrawItem(this, item, rect, state);
}

TCustomDrawState TCustomListView::ItemState(int index)
{
    TCustomDrawState state;
    if (indexSelected(index))
        state << cdsSelected;
    if (index == focusedIndex_)
        state << cdsFocused;
    if (!Enabled())
        state << cdsDisabled;
    return state;
}

// ---- painting

void TCustomListView::DrawBorder(TCanvas*) {}

void TCustomListView::DrawHeader(TCanvas* canvas, const TRect& rect)
{
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(rect);
    // The header scrolls with the content. The offset is capped at INT_MAX/2 so that the 64-bit
    // scroll fits in an int and the column positions stay far from overflow.
    int left = rect.left - static_cast<int>(std::min<std::int64_t>(scrollX_, INT_MAX / 2));
    canvas->SetBkMode(TRANSPARENT);
    canvas->Font()->SetColor(clBtnText);
    for (int k = 0; k < columns_->Count(); ++k) {
        const TListColumn* column = columns_->Items(k);
        const TRect box(left, rect.top, left + column->Width(), rect.bottom);
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(box.right - 1, box.top);
        canvas->LineTo(box.right - 1, box.bottom);
        TRect text(box.left + 4, box.top, box.right - 4, box.bottom);
        const unsigned align = column->Alignment() == taCenter         ? DT_CENTER
                               : column->Alignment() == taRightJustify ? DT_RIGHT
                                                                       : DT_LEFT;
        canvas->DrawText(column->Caption(), text, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        left = box.right;
    }
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(rect.left, rect.bottom - 1);
    canvas->LineTo(rect.right, rect.bottom - 1);
    canvas->SetBkMode(OPAQUE);
}

void TCustomListView::Paint()
{
    TCanvas* canvas = Canvas();
    const TRect area = ItemsArea();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    DrawBorder(canvas);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(area);
    // The header strip sits headerHeight above the items area.
    if (viewStyle_ == vsReport && Metrics().headerHeight > 0)
        DrawHeader(canvas, TRect(area.left, area.top - Metrics().headerHeight, area.right, area.top));
    int first = 0, last = -1;
    VisibleRange(first, last);
    // Only the visible range is painted, clipped to the items area, and the canvas state is
    // restored afterwards.
    canvas->SaveState();
    canvas->SetClipRect(area);
    for (int i = first; i <= last; ++i)
        paintItem(canvas, i);
    canvas->RestoreState(-1);
    if (ownerData_)
        items_->releaseCached(first, last, focusedIndex_);
}

void TCustomListView::paintItem(TCanvas* canvas, int index)
{
    TListItem* item = items_->Item(index);
    if (!item)
        return;
    const TCustomDrawState state = ItemState(index);
    canvas->Brush()->SetColor(Color());
    canvas->SetFont(Font());
    canvas->SetBkMode(OPAQUE);
    // Owner drawing applies only in report view with OnDrawItem assigned, and it bypasses custom
    // drawing entirely.
    if (ownerDraw_ && viewStyle_ == vsReport && OnDrawItem) {
        TOwnerDrawState odState;
        if (state.Contains(cdsSelected))
            odState << odSelected;
        if (state.Contains(cdsFocused))
            odState << odFocused;
        DrawItem(item, item->DisplayRect(drBounds), odState);
        return;
    }
    // Default drawing runs when no pre-paint handler is assigned, or when the handler leaves
    // defaultDraw true.
    const bool defaultDraw = !IsCustomDrawn(dtItem, cdPrePaint) || CustomDrawItem(item, state, cdPrePaint);
    if (!defaultDraw)
        return;
    // Brush and font are reset because a custom-draw handler may have changed them.
    canvas->Brush()->SetColor(Color());
    canvas->SetFont(Font());
    DefaultDrawItem(canvas, item, state);
    if (viewStyle_ == vsReport) {
        // Column 0 is the caption drawn by DefaultDrawItem; column k shows sub-item k-1.
        for (int k = 1; k < columns_->Count(); ++k) {
            if (IsCustomDrawn(dtSubItem, cdPrePaint) && !CustomDrawSubItem(item, k, state, cdPrePaint))
                continue;
            canvas->SetFont(Font());
            DefaultDrawSubItem(canvas, item, k);
        }
    }
    if (IsCustomDrawn(dtItem, cdPostPaint))
        CustomDrawItem(item, state, cdPostPaint);
}

void TCustomListView::DefaultDrawItem(TCanvas* canvas, TListItem* item, TCustomDrawState state)
{
    const bool selected = state.Contains(cdsSelected) && SelectionShown();
    const TRect icon = item->DisplayRect(drIcon);
    TRect label = item->DisplayRect(drLabel);
    TCustomImageList* images = viewStyle_ == vsIcon ? largeImages_ : smallImages_;
    if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count()) {
        // In icon view the image is centred horizontally in the icon rectangle; every style
        // centres it vertically.
        const int x = viewStyle_ == vsIcon ? (icon.left + icon.right - images->Width()) / 2 : icon.left;
        const int y = viewStyle_ == vsIcon ? (icon.top + icon.bottom - images->Height()) / 2
                                           : (icon.top + icon.bottom - images->Height()) / 2;
        images->Draw(canvas, x, y, item->ImageIndex(), Enabled());
    }
    canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    if (viewStyle_ == vsIcon) {
        TRect text = label;
        // DT_CALCRECT only measures the wrapped caption into text. The highlight is that width
        // plus margins, capped at the label and centred: a 40-pixel caption in a 70-pixel label
        // gives a 44-pixel highlight.
        canvas->DrawText(item->Caption(), text, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        const int width = std::min(text.Width() + 2 * kTextMargin, label.Width());
        TRect highlight((label.left + label.right - width) / 2, label.top, (label.left + label.right + width) / 2,
                        std::min(label.bottom, text.bottom));
        if (selected) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->FillRect(highlight);
        }
        canvas->SetBkMode(TRANSPARENT);
        canvas->DrawText(item->Caption(), label, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
        canvas->SetBkMode(OPAQUE);
        if (state.Contains(cdsFocused) && Focused())
            canvas->DrawFocusRect(highlight);
        return;
    }
    TRect highlight = label;
    // The highlight covers the caption plus margins, capped at the label width. With row select in
    // report view it spans the whole row.
    if (!(viewStyle_ == vsReport && rowSelect_))
        highlight.right = std::min(label.right, label.left + canvas->TextWidth(item->Caption()) + 2 * kTextMargin);
    else if (viewStyle_ == vsReport)
        highlight.right = item->DisplayRect(drBounds).right;
    if (selected) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->FillRect(highlight);
    }
    TRect text(label.left + kTextMargin, label.top, label.right - kTextMargin, label.bottom);
    canvas->SetBkMode(TRANSPARENT);
    canvas->DrawText(item->Caption(), text, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    canvas->SetBkMode(OPAQUE);
    if (state.Contains(cdsFocused) && Focused())
        canvas->DrawFocusRect(highlight);
}

void TCustomListView::DefaultDrawSubItem(TCanvas* canvas, TListItem* item, int subItem)
{
    const TRect bounds = item->DisplayRect(drBounds);
    int left = bounds.left;
    // A sub-item column starts at the row's left edge plus the widths of all columns before it.
    for (int k = 0; k < subItem; ++k)
        left += columns_->Items(k)->Width();
    const TListColumn* column = columns_->Items(subItem);
    // Items with fewer sub-items than columns leave the remaining cells blank.
    if (!column || subItem - 1 >= item->SubItems()->Count())
        return;
    // Sub-items are highlighted only with row select.
    const bool selected = rowSelect_ && indexSelected(item->Index()) && SelectionShown();
    canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    TRect text(left + 2 * kTextMargin, bounds.top, left + column->Width() - 2 * kTextMargin, bounds.bottom);
    const unsigned align = column->Alignment() == taCenter         ? DT_CENTER
                           : column->Alignment() == taRightJustify ? DT_RIGHT
                                                                   : DT_LEFT;
    canvas->SetBkMode(TRANSPARENT);
    canvas->DrawText(item->SubItems()->Get(subItem - 1), text, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    canvas->SetBkMode(OPAQUE);
}

// ---- input

void TCustomListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (CanFocus() && !Focused())
        SetFocus();
    const TRect area = ItemsArea();
    // A press in the header strip either starts a column resize (left button on a border) or
    // reports a column click; the items are not touched.
    if (viewStyle_ == vsReport && y < area.top && y >= area.top - Metrics().headerHeight) {
        const int border = button == mbLeft ? headerBorderAt(x) : -1;
        if (border >= 0) {
            resizingColumn_ = border;
            resizeStartX_ = x;
            resizeStartWidth_ = columns_->Items(border)->Width();
        } else if (TListColumn* column = columns_->Items(headerColumnAt(x)); column && OnColumnClick) {
            OnColumnClick(this, column);
        }
        TCustomControl::MouseDown(button, shift, x, y);
        return;
    }
    const int index = IndexAt(x, y);
    if (index >= 0) {
        // Ctrl-click in multi-select toggles one item and moves the anchor and the focus, leaving
        // the others selected.
        if (button == mbLeft && multiSelect_ && shift.Contains(ssCtrl)) {
            setIndexSelected(index, !indexSelected(index), true);
            anchorIndex_ = index;
            if (TListItem* item = items_->Item(index))
                item->SetFocused(true);
        } else if (button == mbLeft || !indexSelected(index)) {
            moveFocusTo(index, shift);
        }
    } else if (!(multiSelect_ && shift.Contains(ssCtrl))) {
        ClearSelection();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomListView::MouseMove(TShiftState shift, int x, int y)
{
    if (resizingColumn_ >= 0)
        if (TListColumn* column = columns_->Items(resizingColumn_))
            column->SetWidth(std::max(kMinColumnWidth, resizeStartWidth_ + x - resizeStartX_));
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomListView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Any button release ends a column resize.
    resizingColumn_ = -1;
    TCustomControl::MouseUp(button, shift, x, y);
}

bool TCustomListView::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos))
        return true;
    // Three rows (list: three columns) a notch, in 64 bits whatever the delta.
    const std::int64_t notches3 = std::int64_t(3) * wheelDelta;
    // One 120 notch in report view with cellHeight 18 scrolls by 3*120*18/120 = 54 pixels.
    if (viewStyle_ == vsList)
        ScrollTo(scrollX_ - notches3 * Metrics().cellWidth / 120, scrollY_);
    else
        ScrollTo(scrollX_, scrollY_ - notches3 * Metrics().cellHeight / 120);
    return true;
}

bool TCustomListView::KeyMove(WORD key, TShiftState shift)
{
    const int count = items_->Count();
    if (count == 0)
        return false;
    const int current = focusedIndex_ >= 0 ? focusedIndex_ : -1;
    // Icon views step vertically by the items per row. List view lays items out in columns, so it
    // steps horizontally by the items per column. Report view uses neither.
    const int across = viewStyle_ == vsIcon || viewStyle_ == vsSmallIcon ? columnsPerRow()
                       : viewStyle_ == vsList                            ? rowsPerColumn()
                                                                         : 0;
    const bool rows = viewStyle_ == vsIcon || viewStyle_ == vsSmallIcon;
    const int page = std::max(1, ItemsPerPage());
    std::int64_t target = current;
    switch (key) {
    case VK_UP: target = rows ? std::int64_t(current) - across : current - 1; break;
    case VK_DOWN: target = rows ? std::int64_t(current) + across : std::int64_t(current) + 1; break;
    case VK_LEFT:
        if (viewStyle_ == vsReport) {
            // In report view, Left and Right scroll by one text height and leave the focus alone.
            Scroll(-Metrics().textHeight, 0);
            return true;
        }
        target = rows ? current - 1 : std::int64_t(current) - across;
        break;
    case VK_RIGHT:
        if (viewStyle_ == vsReport) {
            Scroll(Metrics().textHeight, 0);
            return true;
        }
        target = rows ? std::int64_t(current) + 1 : std::int64_t(current) + across;
        break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_PRIOR: target = std::int64_t(current) - page; break;
    case VK_NEXT: target = std::int64_t(current) + page; break;
    case VK_SPACE:
        // Ctrl+Space toggles the focused item in multi-select; Space is consumed either way.
        if (current >= 0 && multiSelect_ && shift.Contains(ssCtrl))
            setIndexSelected(current, !indexSelected(current), true);
        return true;
    default: return false;
    }
    // With no focused item, every movement key lands on the first item.
    if (current < 0 && key != VK_HOME && key != VK_END)
        target = 0;
    if (target < 0 || target >= count) {
        // A step past an end stops at it, except sideways out of a row or column.
        if (key == VK_LEFT || key == VK_RIGHT || ((key == VK_UP || key == VK_DOWN) && rows))
            return true;
        // Page Down from item 95 of 100 with a page of 10 targets 105 and stops at 99.
        target = std::clamp<std::int64_t>(target, 0, count - 1);
    }
    moveFocusTo(static_cast<int>(target), shift);
    return true;
}

void TCustomListView::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case CN_KEYDOWN:
        // A key that KeyMove handles is marked done; any other key goes on to the base class.
        if (KeyMove(static_cast<WORD>(message.WParam), KeyDataToShiftState())) {
            message.Result = 1;
            return;
        }
        break;
    case WM_ERASEBKGND: // Paint covers every pixel
        message.Result = 1;
        return;
    case WM_SETFOCUS:
    // The focus state changes the focus rectangle and the selection drawing, so the whole control
    // is repainted.
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(message);
        Invalidate();
        return;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(message);
        // A new font changes the text metrics, so the layout is rebuilt.
        LayoutChanged();
        return;
    default: break;
    }
    TCustomControl::Dispatch(message);
}
