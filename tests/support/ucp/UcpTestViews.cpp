/*
 * Two test views for the Ucp list control. UcpFixedRowsView lays its visible groups out as bands
 * of one header plus, when expanded, equal rows, and answers hit tests, item rectangles,
 * scrolling, drawing and area selection from those bands. UcpExampleItemView paints each item
 * through a skin painter, or with a plain fill when the skin has no element. In report mode it
 * draws one text per column, with skinned cells when the skin has them. layOut, run from
 * UpdateItemsBound, must fill bands_ and height_ before the other queries; they all move between
 * content coordinates (from the first band's top) and client coordinates through toClientY and
 * toContentY.
 */
#include "tests/support/ucp/UcpTestViews.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpGroupHeaderView.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpSelectedItemsGrouped.h"
#include "ucp/UcpLayoutSkinPainter.h"
#include "ucp/UcpSkinPainter.h"
#include "ucp/UcpStackView.h"
#include "ucp/UcpStandardList.h"

#include <algorithm>

// ---- UcpFixedRowsView

UcpFixedRowsView::UcpFixedRowsView(TComponent* owner, int rowHeight, int headerHeight)
    : UcpGroupedView(owner), rowHeight_(std::max(rowHeight, 1)), headerHeight_(std::max(headerHeight, 1))
{
}

UcpFixedRowsView::~UcpFixedRowsView() = default;

UcpGroups* UcpFixedRowsView::groups() const
{
    // Null when no grouped collection is attached; callers then see no groups and lay out nothing.
    UcpGroupedCollection* gc = GroupedCollection();
    return gc ? gc->GetGroups() : nullptr;
}

void UcpFixedRowsView::layOut()
{
    // Bands are rebuilt from scratch: one per visible group, in group order, holding the group's
    // index and its top in content pixels. Since headerHeight_ is at least 1, tops strictly
    // increase, which the binary searches rely on. Example with header 20, row 16: group 0
    // expanded with 3 items, group 1 collapsed, group 2 expanded with 2 items gives tops 0, 68, 88
    // and height_ 140.
    bands_.clear();
    height_ = 0;
    UcpGroups* list = groups();
    for (int g = 0; list && g < list->GetCount(); ++g) {
        const UcpGroup* group = list->GetItem(g);
        // Hidden groups get no band and take no height, so band positions and group indices can
        // differ.
        if (!group || !group->GetVisible())
            continue;
        bands_.push_back({g, height_});
        height_ += headerHeight_;
        if (group->GetExpanded())
            height_ += static_cast<long long>(group->GetItemsCount()) * rowHeight_;
    }
}

long long UcpFixedRowsView::contentHeight() const { return height_; }

void UcpFixedRowsView::UpdateItemsBound()
{
    // height_ and bands_ are refreshed before the base update runs.
    layOut();
    UcpGroupedView::UpdateItemsBound();
}

TRect UcpFixedRowsView::ComputeBackgroundRect()
{
    UcpContainer* c = GetContainer();
    if (!c)
        return {};
    // The space left once visible scroll bars are taken off the container, never negative.
    int width = c->Width(), height = c->Height();
    if (c->VerticalScrollBar()->Visible())
        width -= c->VerticalScrollBar()->Width();
    if (c->HorizontalScrollBar()->Visible())
        height -= c->HorizontalScrollBar()->Height();
    return {0, 0, std::max(width, 0), std::max(height, 0)};
}

TRect UcpFixedRowsView::ComputeVisibleArea()
{
    const TRect b = GetBackgroundRect();
    const UcpItemsOffsets* o = GetItemsOffsets();
    // Right and bottom never fall below left and top, so a margin wider than the background gives
    // an empty area, not an inverted one.
    return {b.left + o->Left, b.top + o->Top, std::max(b.left + o->Left, b.right - o->Right),
            std::max(b.top + o->Top, b.bottom - o->Bottom)};
}

TRect UcpFixedRowsView::ComputeVisibleItemsRect() { return GetVisibleArea(); }

TSize UcpFixedRowsView::ComputeItemsBound()
{
    // The content height is capped at INT32_MAX, since the size holds ints while height_ is
    // 64-bit.
    return {GetVisibleArea().Width(), static_cast<int>(std::min<long long>(height_, INT32_MAX))};
}

int UcpFixedRowsView::toClientY(long long contentY) const
{
    // The scroll origin's global y is the current scroll offset; the clamp to half the int range
    // keeps later sums such as top + headerHeight_ from overflowing for rows far off screen.
    const long long y = contentY - ScrollToGlobal({0, 0}).y + GetVisibleArea().top;
    return static_cast<int>(std::clamp<long long>(y, INT32_MIN / 2, INT32_MAX / 2));
}

long long UcpFixedRowsView::toContentY(int clientY) const
{
    return static_cast<long long>(ScrollToGlobal({0, clientY}).y) - GetVisibleArea().top;
}

// One wheel or arrow step scrolls one row.
int UcpFixedRowsView::GetScrollIncrementSizeY(bool forward, int) { return forward ? rowHeight_ : -rowHeight_; }

TRect UcpFixedRowsView::GetHeaderRect(int groupIndex)
{
    // A linear search of the bands; a hidden group or an unknown index gives an empty rectangle.
    for (const Band& band : bands_)
        if (band.group == groupIndex) {
            const int top = toClientY(band.top);
            return {GetVisibleArea().left, top, GetVisibleArea().right, top + headerHeight_};
        }
    return {};
}

UcpGroup* UcpFixedRowsView::GetGroupAt(int x, int y, bool headerOnly, TRect& rect)
{
    rect = TRect();
    if (!UcpPointInRect(GetVisibleArea(), {x, y}) || bands_.empty())
        return nullptr;
    const long long cy = toContentY(y);
    // This finds the first band starting below cy; the band before it is the last one starting at
    // or above cy, and holds the point if cy is before that band's end. With tops 0, 68, 88 and cy
    // 75, the search stops at 88 and steps back to group 1.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), cy, [](long long v, const Band& b) { return v < b.top; });
    if (it == bands_.begin())
        return nullptr;
    --it;
    UcpGroup* group = groups()->GetItem(it->group);
    // A band ends where the next one starts, and the last ends at height_.
    const long long end = std::next(it) == bands_.end() ? height_ : std::next(it)->top;
    if (cy >= end || (headerOnly && cy >= it->top + headerHeight_))
        return nullptr;
    const int top = toClientY(it->top);
    // With headerOnly the rectangle is just the header; otherwise it covers the header and all the
    // group's rows.
    rect = {GetVisibleArea().left, top, GetVisibleArea().right, headerOnly ? top + headerHeight_ : toClientY(end)};
    return group;
}

UcpGroupedItemInfo UcpFixedRowsView::GetItemAtGrouped(int x, int y, TRect* itemRect)
{
    TRect groupRect;
    UcpGroup* group = GetGroupAt(x, y, false, groupRect);
    if (!group || !group->GetExpanded())
        return {};
    // This is the distance below the header. For example, with a group top of 0, header 20, row 16
    // and y 50, the offset is 30, which is row 1. Points on the header give a negative offset and
    // no item.
    const long long offset = static_cast<long long>(y) - groupRect.top - headerHeight_;
    if (offset < 0)
        return {};
    const long long row = offset / rowHeight_;
    if (row >= group->GetItemsCount())
        return {};
    const UcpGroupedItemInfo info{static_cast<int>(row), group->GetIndex()};
    if (itemRect)
        *itemRect = GetItemRectGrouped(info);
    return info;
}

TRect UcpFixedRowsView::GetItemRectGrouped(UcpGroupedItemInfo info)
{
    for (const Band& band : bands_)
        if (band.group == info.GroupIndex) {
            const UcpGroup* group = groups()->GetItem(band.group);
            if (!group || !group->GetExpanded() || info.ItemIndex < 0 || info.ItemIndex >= group->GetItemsCount())
                return {};
            // The row's content top is the band top plus the header plus the row index times the
            // row height.
            const int top = toClientY(band.top + headerHeight_ + static_cast<long long>(info.ItemIndex) * rowHeight_);
            return {GetVisibleArea().left, top, GetVisibleArea().right, top + rowHeight_};
        }
    return {};
}

UcpItem* UcpFixedRowsView::GetItemAt(int x, int y, TRect* itemRect)
{
    return ItemAtGrouped(GetItemAtGrouped(x, y, itemRect));
}

TRect UcpFixedRowsView::GetItemRect(int index)
{
    UcpGroupedCollection* gc = GroupedCollection();
    // A flat item index is translated to its group and row first; the same applies to MakeVisible.
    return gc ? GetItemRectGrouped(gc->TranslateIndexToGroup(index, {})) : TRect();
}

void UcpFixedRowsView::MakeVisibleGrouped(UcpGroupedItemInfo info, bool)
{
    const TRect r = GetItemRectGrouped(info);
    const TRect area = GetVisibleArea();
    if (r.IsEmpty() || !GetContainer())
        return;
    // The scroll bar position moves by exactly the pixels the row lies outside the area, up or
    // down, and never goes below 0. A row already fully inside leaves the scroll unchanged.
    const int position = GetContainer()->VerticalScrollBar()->Position();
    if (r.top < area.top)
        SetScrollsPosHard(std::max(position - (area.top - r.top), 0), -1);
    else if (r.bottom > area.bottom)
        SetScrollsPosHard(position + (r.bottom - area.bottom), -1);
}

void UcpFixedRowsView::MakeVisible(int index, bool focused)
{
    UcpGroupedCollection* gc = GroupedCollection();
    if (gc)
        MakeVisibleGrouped(gc->TranslateIndexToGroup(index, {}), focused);
}

void UcpFixedRowsView::DrawItems(UcpDrawDescriptor* descriptor)
{
    UcpGroups* list = groups();
    UcpItemView* itemView = ItemView();
    if (!list || !descriptor)
        return;
    const TRect area = GetVisibleArea();
    const UcpInvalidateInfo* info = descriptor->GetInvalidateInfo();
    // Only the part of the visible area that needs repainting is drawn, when the descriptor tells
    // which part that is.
    const TRect limit = info ? UcpIntersectRects(area, info->Area()) : area;
    const long long first = toContentY(limit.top), last = toContentY(limit.bottom);
    auto it =
        std::upper_bound(bands_.begin(), bands_.end(), first, [](long long v, const Band& b) { return v < b.top; });
    // Stepping back one band starts from the band that contains the first repainted line, even
    // when only its rows, not its header, are in view.
    if (it != bands_.begin())
        --it;
    for (; it != bands_.end() && it->top < last; ++it) {
        UcpGroup* group = list->GetItem(it->group);
        if (!group)
            continue;
        if (group->GetExpanded() && itemView)
            drawRows(descriptor, *group, it->group, it->top + headerHeight_, first, last, area);
        // Headers after their rows: the separator line lies on the first row's top.
        const int headerTop = toClientY(it->top);
        // A header whose bottom is above the repainted part is skipped.
        if (GetGroupHeaderView() && headerTop + headerHeight_ > limit.top) {
            descriptor->PushState();
            descriptor->GetDrawRect() = TRect(area.left, headerTop, area.right, headerTop + headerHeight_);
            GetGroupHeaderView()->DrawGroupHeader(group, descriptor);
            descriptor->PopState();
        }
    }
}

void UcpFixedRowsView::drawRows(UcpDrawDescriptor* descriptor, const UcpGroup& group, int groupIndex,
                                long long itemsTop, long long first, long long last, const TRect& area)
{
    UcpItemView* itemView = ItemView();
    // This is the first row that reaches the repainted part. Division truncates toward zero, so
    // the max with 0 covers a repainted top above the rows.
    const long long from = std::max<long long>(0, (first - itemsTop) / rowHeight_);
    for (long long row = from; row < group.GetItemsCount(); ++row) {
        const long long top = itemsTop + row * rowHeight_;
        // Rows starting at or below the repainted part's bottom end the loop.
        if (top >= last)
            break;
        const UcpGroupedItemInfo position{static_cast<int>(row), groupIndex};
        UcpItem* item = ItemAtGrouped(position);
        if (!item)
            continue;
        const int y = toClientY(top);
        const TRect r(area.left, y, area.right, y + rowHeight_);
        descriptor->PushState();
        descriptor->GetDrawRect() = r;
        itemView->DrawItem(item, descriptor, GetItemStateGrouped(position, r));
        descriptor->PopState();
    }
}

void UcpFixedRowsView::AreaSelectionSelectItems()
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    UcpGroups* list = groups();
    if (!selection || !list)
        return;
    const TRect bound = ComputeAreaSelectionBound();
    const bool ctrl = GetPressShift().Contains(ssCtrl), shift = GetPressShift().Contains(ssShift);
    // Every hit is gathered before the selection is touched. A select or deselect may run other
    // code, and once the token no longer reports alive, the loop returns without calling
    // EndChange.
    const auto token = lifeGuard_.MakeToken();
    selection->BeginChange();
    std::vector<UcpGroupedItemInfo> inside, toggled;
    for (const Band& band : bands_) {
        const UcpGroup* group = list->GetItem(band.group);
        if (!group || !group->GetExpanded())
            continue;
        for (int row = 0; row < group->GetItemsCount(); ++row) {
            const UcpGroupedItemInfo info{row, band.group};
            if (UcpIsRectsIntersect(GetItemRectGrouped(info), bound))
                inside.push_back(info);
        }
    }
    // With neither Ctrl nor Shift, the area replaces the selection. Ctrl toggles each covered
    // item, and Shift only adds to the selection.
    if (!ctrl && !shift)
        selection->Clear();
    for (const UcpGroupedItemInfo& info : inside) {
        if (!token.Alive())
            return;
        if (ctrl && selection->IsSelected(info))
            selection->Deselect(info);
        else
            selection->Select(info);
    }
    if (token.Alive())
        selection->EndChange();
}

// ---- UcpExampleItemView

UcpExampleItemView::UcpExampleItemView(TComponent* owner)
    : UcpItemView(owner), cells_(std::make_unique<UcpLayoutSkinPainter>())
{
    // Cells are painted in RGBA mode, the same as the per-element painters.
    cells_->RgbaMode = true;
}
UcpExampleItemView::~UcpExampleItemView() = default;

std::string UcpExampleItemView::ElementName(UcpItemStateFlags states) const
{
    // The element name is the group, then the skin prefix, then the state prefix, ending in
    // "Solid".
    return std::string(kElementGroup) + "." + GetSkinPrefix() + "." + ItemStateToNamePrefix(states) + "Solid";
}

UcpSkinPainter* UcpExampleItemView::painterFor(const std::string& name)
{
    // One painter is made per element name on first use and kept. Map entries are stable, so the
    // returned pointer lasts until ChangeSkinData clears the map.
    auto& painter = painters_[name];
    if (!painter) {
        painter = std::make_unique<UcpSkinPainter>();
        painter->SetSkinData(GetSkinData());
        painter->SetSkinDataName(GetSkinDataName());
        painter->SetRgbaModeEnabled(true);
        painter->SetRectName(name);
    }
    return painter.get();
}

void UcpExampleItemView::ChangeSkinData()
{
    UcpItemView::ChangeSkinData();
    // Cached painters still hold the old skin data, so they are dropped and rebuilt on demand.
    painters_.clear();
    cells_->SetSkinData(GetSkinData());
    cells_->SetSkinDataName(GetSkinDataName());
    cells_->ChangeSkinData();
}

UcpStackView* UcpExampleItemView::reportView() const
{
    auto* view = dynamic_cast<UcpStackView*>(GetView());
    // Report layout applies only in a stack view that uses columns and has at least one.
    return view && view->GetUseColumns() && view->GetColumns()->GetCount() > 0 ? view : nullptr;
}

void UcpExampleItemView::drawReportRow(UcpStackView* view, UcpItem* item, UcpDrawDescriptor* descriptor,
                                       UcpItemStateFlags states, bool skinned)
{
    UcpColumns* columns = view->GetColumns();
    const TRect row = descriptor->GetDrawRect();
    TCanvas* canvas = descriptor->GetBitmap()->Canvas();
    const auto* standard = dynamic_cast<const UcpStandardListItem*>(item);
    const bool selected = states.Contains(usSelected);
    if (skinned) {
        cells_->BeginLayout(kElementGroup + std::string(".") + GetSkinPrefix() + "." + ItemStateToNamePrefix(states),
                            descriptor);
        cells_->BeginRowAbs(0);
    }
    // Cells follow the columns from where the first one starts; the row may be cut
    // short of very wide columns, and cells wholly outside it are left out. Each text
    // goes where its column sets its caption: in the cell's client area, as it aligns.
    long long x = view->GetColumnOffset(columns->FindFirstVisibleColumnIndex()), cut = row.left;
    int subItem = 0;
    for (int i = columns->FindFirstVisibleColumnIndex(); i >= 0 && cut < row.right;
         i = columns->FindNextVisibleColumnIndex(i), ++subItem) {
        const long long left = x;
        x += columns->GetItem(i)->GetWidth();
        if (x <= cut)
            continue;
        // The box is the part of the cell inside the row, inset 3 pixels on each side.
        TRect box(UcpSaturated(std::max<long long>(left, row.left) + 3), row.top,
                  UcpSaturated(std::min<long long>(x, row.right) - 3), row.bottom);
        // The skin splits off a cell as wide as the distance since the last cut; when it manages
        // this, its client rect replaces the plain box.
        if (skinned && cells_->SplitAbs(UcpSaturated(x - cut)))
            box = cells_->LastClientRect;
        cut = x;
        std::string text;
        if (standard && subItem == 0)
            text = standard->GetCaption();
        else if (standard && standard->GetSubItems() && subItem - 1 < standard->GetSubItems()->Count())
            text = standard->GetSubItems()->Get(subItem - 1);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(
            UcpTextColor(GetSkinData(), GetSkinDataName(), canvas, box, selected ? clWhite : clBlack));
        columns->GetItem(i)->DrawAlignedText(canvas, box, text);
    }
    if (skinned) {
        cells_->EndRow();
        cells_->EndLayout();
    }
}

std::string UcpExampleItemView::GetHintText(int x, int y)
{
    UcpView* view = GetView();
    auto* item = view ? dynamic_cast<UcpStandardListItem*>(view->GetItemAt(x, y, nullptr)) : nullptr;
    return item ? item->GetHint() : std::string();
}

void UcpExampleItemView::DrawItem(UcpItem* item, UcpDrawDescriptor* descriptor, UcpItemStateFlags states)
{
    // This counts every call, even those that draw nothing.
    ++DrawCount;
    TBitmap* bitmap = descriptor ? descriptor->GetBitmap() : nullptr;
    if (!bitmap)
        return;
    const TRect r = descriptor->GetDrawRect();
    TCanvas* canvas = bitmap->Canvas();
    TRect content = r;
    const bool selected = states.Contains(usSelected);
    UcpSkinPainter* painter = painterFor(ElementName(states));
    if (UcpStackView* report = reportView()) {
        // Report rows take the skin's cells when the element has a skin rect, and otherwise a
        // solid fill under the column texts.
        const bool skinned = !painter->GetSkinRect().IsEmpty();
        if (!skinned) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(selected ? static_cast<TColor>(0x993300) : clWhite);
            canvas->FillRect(r);
        }
        drawReportRow(report, item, descriptor, states, skinned);
        return;
    }
    // content starts as the whole row, and the caption is placed in whatever the painter leaves
    // there. When the painter draws nothing, a solid fill stands in and the whole row is used.
    if (!painter->DrawSkinRect(descriptor, &content)) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(selected ? static_cast<TColor>(0x993300) : clWhite);
        canvas->FillRect(r);
    }
    const auto* standard = dynamic_cast<const UcpStandardListItem*>(item);
    // Only standard list items with a non-empty caption get text.
    if (!standard || standard->GetCaption().empty())
        return;
    canvas->Brush()->SetStyle(bsClear);
    TRect box = content;
    canvas->Font()->SetColor(UcpTextColor(GetSkinData(), GetSkinDataName(), canvas, box, selected ? clWhite : clBlack));
    // The caption is drawn on one line, vertically centred, left-aligned, and cut with an ellipsis
    // when too long; ampersands are drawn as they are.
    canvas->DrawText(standard->GetCaption(), box, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
}
