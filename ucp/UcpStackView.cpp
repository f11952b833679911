// The stack view's data, geometry, hit tests, drawing, scroll stops and making an item
// visible. Positions are worked out in 64 bits: heights, widths and spacings may be as
// large as int allows.
#include "ucp/UcpStackView.h"

#include "platform/skin/SkinScrollBar.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpGroupHeaderView.h"
#include "ucp/UcpItemView.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpSelectedItemsGrouped.h"

#include <algorithm>

namespace {

// How far beyond the visible area a painted or hit rectangle may reach: rows as wide
// as int allows would otherwise be rendered (and cached) at their full width.
constexpr long long kOffscreenReach = 1 << 14;

bool showsRows(const UcpGroup* group)
{
    // This covers the same cases in which heightOf counts rows below the header: a hidden,
    // collapsed or empty group shows none.
    return group && group->GetVisible() && group->GetExpanded() && group->GetItemsCount() > 0;
}

} // namespace

UcpStackView::UcpStackView(TComponent* owner) : UcpGroupedView(owner) {}

UcpStackView::~UcpStackView()
{
    Destroying();
    SetContainer(nullptr);
    columns_.reset();
}

// ---- settings

template <class Fn>
void UcpStackView::change(Fn&& apply)
{
    // Each setter changes its field between BeginUpdate and EndUpdate and marks the viewport
    // parameters stale, so sizes and scroll ranges follow the new value.
    BeginUpdate();
    apply();
    InvalidateViewportParams();
    EndUpdate();
}

void UcpStackView::SetUseColumns(bool v)
{
    if (v != useColumns_)
        change([&] { useColumns_ = v; });
}

void UcpStackView::SetShowColumnHeader(bool v)
{
    if (v != showColumnHeader_)
        change([&] { showColumnHeader_ = v; });
}

void UcpStackView::SetColumnHeaderHeight(int v)
{
    // Heights below 1 are ignored without notice; the spacings below accept 0.
    if (v >= 1 && v != columnHeaderHeight_)
        change([&] { columnHeaderHeight_ = v; });
}

void UcpStackView::SetShowInGroups(bool v)
{
    if (v == showInGroups_)
        return;
    change([&] {
        showInGroups_ = v;
        // The anchor and the last pressed pair are cleared, since a flat index and a group/item
        // pair do not name the same positions.
        SetAnchorIndex(-1);
        SetLastPressedGrouped({});
    });
}

void UcpStackView::SetGroupHeaderHeight(int v)
{
    if (v >= 0 && v != groupHeaderHeight_)
        change([&] { groupHeaderHeight_ = v; });
}

void UcpStackView::SetGroupBeforeSpacing(int v)
{
    if (v >= 0 && v != groupBeforeSpacing_)
        change([&] { groupBeforeSpacing_ = v; });
}

void UcpStackView::SetGroupAfterSpacing(int v)
{
    if (v >= 0 && v != groupAfterSpacing_)
        change([&] { groupAfterSpacing_ = v; });
}

void UcpStackView::SetLineSpacing(int v)
{
    if (v >= 0 && v != lineSpacing_)
        change([&] { lineSpacing_ = v; });
}

void UcpStackView::SetItemHeight(int v)
{
    if (v >= 1 && v != itemHeight_)
        change([&] { itemHeight_ = v; });
}

void UcpStackView::SetItemWidth(int v)
{
    if (v >= 1 && v != itemWidth_)
        change([&] { itemWidth_ = v; });
}

void UcpStackView::SetAutoItemWidth(bool v)
{
    if (v != autoItemWidth_)
        change([&] { autoItemWidth_ = v; });
}

void UcpStackView::SetAutoItemWidthByColumns(bool v)
{
    if (v != autoItemWidthByColumns_)
        change([&] { autoItemWidthByColumns_ = v; });
}

// ---- columns

UcpColumns* UcpStackView::CreateColumns() { return new UcpColumns(this); }

UcpColumns* UcpStackView::GetColumns()
{
    // The columns are created on first use and given the view's current skin, skin name and header
    // area.
    if (!columns_) {
        columns_.reset(CreateColumns());
        columns_->SetSkinData(GetSkinData());
        columns_->SetSkinDataName(GetSkinDataName());
        columns_->SetHeaderArea(ComputeHeaderArea());
    }
    return columns_.get();
}

int UcpStackView::GetColumnsWidth() { return GetColumns()->GetVisibleColumnsWidth(); }

int UcpStackView::GetColumnOffset(int index)
{
    UcpColumns* columns = GetColumns();
    if (index < 0 || index >= columns->GetCount())
        return 0;
    // Column position plus the items' left edge, less the horizontal scroll, gives the column's
    // left in view coordinates, saturated to int.
    return UcpSaturated(static_cast<long long>(GetVisibleItemsRect().left) + columns->GetColumnPosition(index) -
                        GetScrollOffsetX());
}

int UcpStackView::GetItemWidth()
{
    const int visible = GetVisibleItemsRect().Width();
    if (useColumns_) {
        const int total = GetColumnsWidth();
        // With columns, the row is as wide as the visible columns. It widens to the visible width
        // only when autoItemWidthByColumns_ is off and the view is at least that wide. With
        // visible 300 and total 250 the result is 300 (250 by columns); with total 400 it is 400.
        return !autoItemWidthByColumns_ && visible >= total ? visible : total;
    }
    return autoItemWidth_ ? visible : itemWidth_;
}

void UcpStackView::refreshColumns(bool force)
{
    // While updates are locked, the parameters are only marked stale and the force request is not
    // remembered.
    if (IsUpdatingLocked()) {
        InvalidateViewportParams();
        return;
    }
    // The flag is set only for this one call and is read by UpdateViewportParams.
    forceViewportUpdate_ = force;
    UpdateViewportParams();
    forceViewportUpdate_ = false;
}

void UcpStackView::OnColumnChanged(UcpEventDescription* description)
{
    const auto* change = dynamic_cast<const UcpColumnChangeEventDesc*>(description);
    UcpColumn* column = change && columns_ ? columns_->GetItem(change->Index) : nullptr;
    if (!column)
        return;
    // d is the column's left as seen in the visible item area and w is that area's width; they
    // decide whether the change can be seen.
    const long long sx = GetScrollOffsetX(), left = GetItemsOffsets()->Left;
    const long long w = GetVisibleItemsRect().Width();
    const long long d = columns_->GetColumnPosition(change->Index) - sx - left;
    switch (change->Kind) {
    case UcpColumnChangeEventDesc::ckWidth:
        // While a divider is dragged with the view scrolled right, a column that gets
        // narrower must not pull the scroll position back under the pointer.
        refreshColumns(columns_->GetIsColumnTracking() && sx > 0 && GetColumnsWidth() - sx - left < w);
        Invalidate();
        break;
    case UcpColumnChangeEventDesc::ckVisibility:
        // A column shown or hidden changes the rows' width as much as a resize does.
        refreshColumns(false);
        // Repainted only when the column starts left of the area's right end.
        if (d < w)
            Invalidate();
        break;
    default:
        // Other changes repaint only a column that overlaps the visible width.
        if (d < w && d + column->GetWidth() > 0)
            Invalidate();
        break;
    }
}

void UcpStackView::OnColumnsChanged(UcpEventDescription* description)
{
    // Added and removed columns change the rows' width.
    if (description)
        refreshColumns(false);
    Invalidate();
}

// ---- skin

void UcpStackView::SetSkinData(TspSkinData* skinData)
{
    // Columns not yet created take the skin when GetColumns builds them.
    if (columns_)
        columns_->SetSkinData(skinData);
    UcpGroupedView::SetSkinData(skinData);
}

void UcpStackView::SetSkinDataName(const std::string& name)
{
    if (columns_)
        columns_->SetSkinDataName(name);
    UcpGroupedView::SetSkinDataName(name);
}

void UcpStackView::ChangeSkinData()
{
    if (columns_)
        columns_->ChangeSkinData();
    UcpGroupedView::ChangeSkinData();
}

// ---- groups and positions

UcpGroups* UcpStackView::groups() const
{
    UcpGroupedCollection* gc = GroupedCollection();
    return gc ? gc->GetGroups() : nullptr;
}

int UcpStackView::itemCount() const { return Collection() ? Collection()->GetCount() : 0; }

UcpGroupedCollection* UcpStackView::groupedMode() const { return showInGroups_ ? GroupedCollection() : nullptr; }

bool UcpStackView::validPair(UcpGroupedItemInfo info) const
{
    UcpGroups* list = groups();
    const UcpGroup* group =
        list && info.GroupIndex >= 0 && info.GroupIndex < list->GetCount() ? list->GetItem(info.GroupIndex) : nullptr;
    return group && info.ItemIndex >= 0 && info.ItemIndex < group->GetItemsCount();
}

long long UcpStackView::heightOf(const UcpGroup* group) const
{
    // A visible group is its header, the spacing before its rows and its rows, without the spacing
    // after the last row. With header 24, before 4, 3 rows, pitch() 22 and line spacing 2: 24 + 4
    // + 66 − 2 = 92.
    if (!group || !group->GetVisible())
        return 0;
    if (!group->GetExpanded() || group->GetItemsCount() == 0)
        return groupHeaderHeight_;
    return static_cast<long long>(groupHeaderHeight_) + groupBeforeSpacing_ + group->GetItemsCount() * pitch() -
           lineSpacing_;
}

int UcpStackView::ComputeGroupHeight(int groupIndex)
{
    UcpGroups* list = groups();
    // An index out of range counts as a missing group and gives 0.
    return UcpSaturated(
        heightOf(list && groupIndex >= 0 && groupIndex < list->GetCount() ? list->GetItem(groupIndex) : nullptr));
}

int UcpStackView::GetGroupOffset(int groupIndex)
{
    UcpGroups* list = groups();
    // Only groups before groupIndex are summed; an index past the end sums them all. A group of
    // height 0 adds no spacing either. With heights 92 and 24 and an after spacing of 8, group 2
    // starts at 100 + 32 = 132.
    const int end = list ? std::min(groupIndex, list->GetCount()) : 0;
    long long acc = 0;
    for (int g = 0; g < end; ++g)
        if (const long long h = heightOf(list->GetItem(g)))
            acc += h + groupAfterSpacing_;
    return UcpSaturated(acc);
}

// Measured from the top of the items, without the top offset.
int UcpStackView::GetItemPosition(int index) { return UcpSaturated(index * pitch()); }

int UcpStackView::GetItemPositionGrouped(UcpGroupedItemInfo info)
{
    // The pair is not checked here; callers validate it first.
    return UcpSaturated(static_cast<long long>(GetGroupOffset(info.GroupIndex)) + groupHeaderHeight_ +
                        groupBeforeSpacing_ + info.ItemIndex * pitch());
}

// ---- viewport

TRect UcpStackView::ComputeHeaderArea()
{
    UcpContainer* c = GetContainer();
    if (!c || !HeaderShown())
        return {};
    const TspSkinScrollBar* bar = c->VerticalScrollBar();
    // The header spans the container's width less a visible vertical scroll bar, never below 0.
    return {0, 0, std::max(c->Width() - (bar->Visible() ? bar->Width() : 0), 0), columnHeaderHeight_};
}

TRect UcpStackView::ComputeBackgroundRect()
{
    UcpContainer* c = GetContainer();
    if (!c)
        return {};
    TRect r(0, 0, c->Width(), c->Height());
    if (HeaderShown())
        r.top = ComputeHeaderArea().bottom;
    if (c->HorizontalScrollBar()->Visible())
        r.bottom -= c->HorizontalScrollBar()->Height();
    if (c->VerticalScrollBar()->Visible())
        r.right -= c->VerticalScrollBar()->Width();
    // Scroll bars wider than the container leave an empty rectangle, never an inverted one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

TRect UcpStackView::ComputeVisibleArea() { return GetBackgroundRect(); }

TRect UcpStackView::ComputeVisibleItemsRect()
{
    const TRect a = GetVisibleArea();
    const UcpItemsOffsets* o = GetItemsOffsets();
    // Example: from 0 to 100 with lead 10 and trail 5 gives 10 and 95. From 0 to 8 with lead 10
    // gives 8 and 8, an empty span.
    const auto shrink = [](int from, int to, int lead, int trail, int& first, int& last) {
        first = static_cast<long long>(to) - from < lead ? to : from + lead;
        last = static_cast<long long>(to) - first >= trail ? to - trail : first;
    };
    TRect v;
    shrink(a.left, a.right, o->Left, o->Right, v.left, v.right);
    shrink(a.top, a.bottom, o->Top, o->Bottom, v.top, v.bottom);
    return v;
}

TSize UcpStackView::ComputeItemsBound()
{
    if (!GetContainer() || !Collection())
        return {0, 0};
    return showInGroups_ ? ComputeItemsBoundGrouped() : ComputeItemsBoundSimple();
}

TSize UcpStackView::ComputeItemsBoundSimple()
{
    const long long count = itemCount();
    if (count == 0)
        return {0, 0};
    const UcpItemsOffsets* o = GetItemsOffsets();
    // The width adds only the left offset. The height holds each row, a spacing between neighbours
    // and both vertical offsets: 3 rows of 20 with spacing 2 and offsets 5 and 5 give 60 + 4 + 10
    // = 74.
    return {UcpSaturated(static_cast<long long>(GetItemWidth()) + o->Left),
            UcpSaturated(count * itemHeight_ + (count - 1) * lineSpacing_ + o->Top + o->Bottom)};
}

TSize UcpStackView::ComputeItemsBoundGrouped()
{
    UcpGroups* list = groups();
    long long sum = 0;
    for (int g = 0; list && g < list->GetCount(); ++g)
        if (const long long h = heightOf(list->GetItem(g)))
            sum += h + groupAfterSpacing_;
    // No visible group means no content. Otherwise the spacing after the last group is taken off
    // again.
    if (sum == 0)
        return {0, 0};
    const UcpItemsOffsets* o = GetItemsOffsets();
    return {UcpSaturated(static_cast<long long>(GetItemWidth()) + o->Left),
            UcpSaturated(static_cast<long long>(o->Top) + o->Bottom + sum - groupAfterSpacing_)};
}

void UcpStackView::UpdateViewportParams()
{
    // The header's width depends on the vertical scroll bar's visibility, so it is set before the
    // update and again after it.
    if (columns_)
        columns_->SetHeaderArea(ComputeHeaderArea());
    if (forceViewportUpdate_) {
        // A forced update recomputes every rectangle and the bound itself and resets the idle
        // state instead of taking the base path.
        UpdateBackgroundRect();
        UpdateVisibleArea();
        UpdateVisibleItemsRect();
        UpdateItemsBound();
        ResetIdle();
    } else {
        UcpGroupedView::UpdateViewportParams();
    }
    if (columns_)
        columns_->SetHeaderArea(ComputeHeaderArea());
}

// ---- hit tests

bool UcpStackView::contentPoint(int x, int y, long long& cx, long long& cy, bool testX)
{
    if (!UcpPointInRect(GetVisibleArea(), {x, y}))
        return false;
    const TRect v = GetVisibleItemsRect();
    // Content coordinates count from the top-left of the visible item area plus the scroll. y 50
    // with vertical scroll 100 and an area top of 30 gives cy 120.
    cx = static_cast<long long>(x) + GetScrollOffsetX() - v.left;
    cy = static_cast<long long>(y) + GetScrollOffsetY() - v.top;
    // Points above the first row fail. With testX, so do points left of the rows or right of their
    // width.
    return cy >= 0 && (!testX || (cx >= 0 && cx <= GetItemWidth()));
}

TRect UcpStackView::rowRect(long long clientTop)
{
    // Rows are drawn and hit at the same place: shifted left by the horizontal offset.
    const long long left = static_cast<long long>(GetVisibleItemsRect().left) - GetScrollOffsetX();
    const TRect a = GetVisibleArea();
    return {UcpSaturated(std::max(left, a.left - kOffscreenReach)), UcpSaturated(clientTop),
            UcpSaturated(std::min(left + GetItemWidth(), a.right + kOffscreenReach)),
            UcpSaturated(clientTop + itemHeight_)};
}

UcpItem* UcpStackView::GetItemAt(int x, int y, TRect* itemRect)
{
    if (showInGroups_) {
        const UcpGroupedItemInfo info = GetItemAtGrouped(x, y, itemRect);
        UcpGroups* list = groups();
        // A found index always lies within its group, since GetItemAtGrouped checks it.
        UcpItem* item = info.ItemIndex >= 0 ? list->GetItem(info.GroupIndex)->GetItem(info.ItemIndex) : nullptr;
        // Only an item of the collection itself counts.
        return item && item->GetCollection() == Collection() ? item : nullptr;
    }
    long long cx = 0, cy = 0;
    UcpCollection* collection = Collection();
    if (!collection || !GetContainer() || !contentPoint(x, y, cx, cy, true))
        return nullptr;
    // r is the row whose step holds the point; the spacing below a row hits nothing. With pitch()
    // 22 and item height 20, cy 64 hits row 2 (64 − 44 = 20), while cy 65 misses.
    const long long r = cy / pitch();
    if (r >= collection->GetCount() || cy - r * pitch() > itemHeight_)
        return nullptr;
    if (itemRect)
        *itemRect = rowRect(GetVisibleItemsRect().top + r * pitch() - GetScrollOffsetY());
    return collection->GetItem(static_cast<int>(r));
}

UcpGroupedItemInfo UcpStackView::GetItemAtGrouped(int x, int y, TRect* itemRect)
{
    UcpGroups* list = groupedMode() ? groups() : nullptr;
    long long cx = 0, cy = 0;
    if (!list || !GetContainer() || !contentPoint(x, y, cx, cy, true))
        return {};
    // head is the distance from a group's top to its first row.
    const long long head = static_cast<long long>(groupHeaderHeight_) + groupBeforeSpacing_;
    long long acc = 0;
    for (int g = 0; g < list->GetCount(); ++g) {
        const long long h = heightOf(list->GetItem(g));
        if (h == 0)
            continue;
        // A point exactly on a group's bottom still belongs to that group.
        if (acc + h < cy) {
            acc += h + groupAfterSpacing_;
            continue;
        }
        const UcpGroup* group = list->GetItem(g);
        const long long e = acc + head;
        // The header, the spacing before the rows and a group without rows give no item.
        if (!showsRows(group) || cy < e)
            return {};
        const long long r = (cy - e) / pitch();
        if (r >= group->GetItemsCount())
            return {};
        if (itemRect)
            *itemRect = rowRect(GetVisibleItemsRect().top + e + r * pitch() - GetScrollOffsetY());
        // The pair is built as item index first, then group index.
        return {static_cast<int>(r), g};
    }
    return {};
}

UcpGroup* UcpStackView::GetGroupAt(int x, int y, bool headerOnly, TRect& rect)
{
    rect = TRect();
    UcpGroups* list = groupedMode() ? groups() : nullptr;
    long long cx = 0, cy = 0;
    if (!list || !GetContainer() || !contentPoint(x, y, cx, cy, false))
        return nullptr;
    long long acc = 0;
    for (int g = 0; g < list->GetCount(); ++g) {
        const long long h = heightOf(list->GetItem(g));
        if (h == 0)
            continue;
        if (acc + h < cy) {
            acc += h + groupAfterSpacing_;
            continue;
        }
        const long long off = cy - acc;
        // The header takes offsets 0 to groupHeaderHeight_ inclusive; the rest of the group counts
        // only when headerOnly is false.
        const bool header = off >= 0 && off <= groupHeaderHeight_;
        const bool body = !headerOnly && off > groupHeaderHeight_ && off <= h;
        if (!header && !body)
            return nullptr;
        // The header's rectangle (and the expand button in it) lies where it is drawn.
        const TRect row = rowRect(GetVisibleItemsRect().top + acc - GetScrollOffsetY());
        // The rectangle covers just the header, or the whole group for a body hit.
        rect = TRect(row.left, row.top, row.right,
                     UcpSaturated(static_cast<long long>(row.top) + (header ? groupHeaderHeight_ : h)));
        return list->GetItem(g);
    }
    return nullptr;
}

TRect UcpStackView::GetItemRect(int index)
{
    // Only flat mode gives a rectangle here; grouped callers use GetItemRectGrouped.
    if (showInGroups_ || index < 0 || index >= itemCount())
        return {};
    return rowRect(GetVisibleItemsRect().top + index * pitch() - GetScrollOffsetY());
}

TRect UcpStackView::GetItemRectGrouped(UcpGroupedItemInfo info)
{
    if (!groupedMode() || !validPair(info))
        return {};
    return rowRect(static_cast<long long>(GetItemPositionGrouped(info)) + GetVisibleItemsRect().top -
                   GetScrollOffsetY());
}

// ---- drawing

void UcpStackView::paintRow(UcpDrawDescriptor* descriptor, UcpItem* item, const TRect& rect, UcpItemStateFlags states)
{
    // Push and pop restore the descriptor's draw rectangle and state before the next row.
    descriptor->PushState();
    descriptor->GetDrawRect() = rect;
    ItemView()->DrawItem(item, descriptor, states);
    descriptor->PopState();
}

void UcpStackView::paintGroupHeader(UcpDrawDescriptor* descriptor, UcpGroup* group, const TRect& rect)
{
    // Empty header rectangles are skipped; rows are painted whatever their size.
    if (rect.Width() < 1 || rect.Height() < 1)
        return;
    descriptor->PushState();
    descriptor->GetDrawRect() = rect;
    GetGroupHeaderView()->DrawGroupHeader(group, descriptor);
    descriptor->PopState();
}

void UcpStackView::DrawItems(UcpDrawDescriptor* descriptor)
{
    if (!descriptor || !GetContainer() || !Collection() || !ItemView())
        return;
    const UcpInvalidateInfo* info = descriptor->GetInvalidateInfo();
    if (!showInGroups_) {
        // A single-item repaint draws only that row. An index out of range gives an empty
        // rectangle and nothing is drawn.
        if (const auto* one = dynamic_cast<const UcpInvalidateInfoItem*>(info)) {
            const TRect r = GetItemRect(one->ItemIndex);
            if (UcpItem* item = r.IsEmpty() ? nullptr : Collection()->GetItem(one->ItemIndex))
                paintRow(descriptor, item, r, GetItemState(one->ItemIndex, r));
            return;
        }
        DrawItemsSimple(descriptor);
        return;
    }
    if (const auto* one = dynamic_cast<const UcpInvalidateInfoItemGrouped*>(info)) {
        const TRect r = GetItemRectGrouped(one->Info);
        if (UcpItem* item =
                r.IsEmpty() ? nullptr : groups()->GetItem(one->Info.GroupIndex)->GetItem(one->Info.ItemIndex))
            paintRow(descriptor, item, r, GetItemStateGrouped(one->Info, r));
        return;
    }
    // A full grouped paint draws rows only; DrawAfterItems adds the headers over them.
    DrawItemsGrouped(descriptor, gdmRows);
}

void UcpStackView::DrawItemsSimple(UcpDrawDescriptor* descriptor)
{
    UcpCollection* collection = Collection();
    if (!descriptor || !collection || !ItemView())
        return;
    const TRect v = GetVisibleItemsRect();
    const long long sy = GetScrollOffsetY();
    const long long bottom = GetVisibleArea().bottom;
    // The first row comes from the scroll: with scroll 100, top offset 10 and pitch() 22 the loop
    // starts at row 4. It stops at the first row whose top reaches the area's bottom.
    for (long long r = std::max<long long>((sy - GetItemsOffsets()->Top) / pitch(), 0); r < collection->GetCount();
         ++r) {
        const long long top = v.top + r * pitch() - sy;
        if (top >= bottom)
            break;
        const TRect rect = rowRect(top);
        paintRow(descriptor, collection->GetItem(static_cast<int>(r)), rect, GetItemState(static_cast<int>(r), rect));
    }
}

void UcpStackView::DrawItemsGrouped(UcpDrawDescriptor* descriptor, UcpGroupDrawingMode mode)
{
    UcpGroups* list = groups();
    if (!descriptor || !list || !ItemView())
        return;
    const TRect v = GetVisibleItemsRect(), a = GetVisibleArea();
    const long long sy = GetScrollOffsetY();
    // c is the scroll measured from the top of the first group.
    const long long c = sy - GetItemsOffsets()->Top;
    const long long head = static_cast<long long>(groupHeaderHeight_) + groupBeforeSpacing_;
    // Each pass paints its own part once: a translucent row composited twice would
    // come out darker than drawn.
    const bool headers = mode != gdmRows && GetGroupHeaderView();
    const bool rows = mode != gdmHeaders;
    long long acc = 0;
    for (int g = 0; g < list->GetCount(); ++g) {
        const long long h = heightOf(list->GetItem(g));
        if (h == 0)
            continue;
        // Groups that end above the scroll are passed without drawing.
        if (c > acc + h) {
            acc += h + groupAfterSpacing_;
            continue;
        }
        const long long headerTop = v.top + acc - sy;
        // A group starting below the visible area ends the pass, since later groups lie lower
        // still.
        if (headerTop >= a.bottom)
            return;
        UcpGroup* group = list->GetItem(g);
        if (headers && c < a.top + acc + groupHeaderHeight_) {
            const TRect r = rowRect(headerTop);
            paintGroupHeader(descriptor, group,
                             TRect(r.left, r.top, r.right, UcpSaturated(headerTop + groupHeaderHeight_)));
        }
        if (rows && showsRows(group)) {
            // Rows scrolled past at the top of this group are skipped.
            const long long first = c > acc + head ? (c - acc - head) / pitch() : 0;
            for (long long r = first; r < group->GetItemsCount(); ++r) {
                const long long top = v.top + acc + head + r * pitch() - sy;
                if (top >= a.bottom)
                    return;
                const TRect rect = rowRect(top);
                const UcpGroupedItemInfo info{static_cast<int>(r), g};
                paintRow(descriptor, group->GetItem(info.ItemIndex), rect, GetItemStateGrouped(info, rect));
            }
        }
        acc += h + groupAfterSpacing_;
    }
}

void UcpStackView::DrawAfterItems(UcpDrawDescriptor* descriptor)
{
    if (!descriptor || !GetContainer() || !Collection() || !ItemView())
        return;
    if (showInGroups_)
        DrawItemsGrouped(descriptor, gdmHeaders);
    UcpGroupedView::DrawAfterItems(descriptor);
    if (!HeaderShown())
        return;
    UcpColumns* columns = GetColumns();
    const TRect header = columns->GetHeaderArea();
    const long long sx = GetScrollOffsetX();
    descriptor->PushState();
    // The column header reaches to the columns' right end when that lies past the header area;
    // both ends are clipped 16384 pixels beyond it.
    const long long right =
        std::max<long long>(header.right, static_cast<long long>(GetColumnsWidth()) + GetItemsOffsets()->Left - sx);
    descriptor->GetDrawRect() =
        TRect(UcpSaturated(std::max(header.left - sx, header.left - kOffscreenReach)), header.top,
              UcpSaturated(std::min(right, header.right + kOffscreenReach)), header.bottom);
    columns->DrawHeader(descriptor);
    descriptor->PopState();
}

// ---- scroll stops

int UcpStackView::GetScrollIncrementSizeY(bool forward, int position)
{
    if (!GetContainer() || !Collection())
        return 0;
    return showInGroups_ ? GetScrollIncrementSizeYGrouped(forward, position)
                         : GetScrollIncrementSizeYSimple(forward, position);
}

int UcpStackView::GetScrollIncrementSizeYSimple(bool forward, int position)
{
    const long long pos = position, p = pitch();
    // A position within lineSpacing_ of a row's top counts as already there. With pitch() 22 and
    // spacing 2, forward from 0 goes to 22 but from 20 to 44; backward from 23 goes to 22, from 22
    // to 0, and from 0 stays at 0.
    const long long target = forward ? ((pos + lineSpacing_) / p + 1) * p : ((pos - 1) / p) * p;
    return UcpSaturated(target - pos);
}

int UcpStackView::GetScrollIncrementSizeYGrouped(bool forward, int position)
{
    UcpGroups* list = groups();
    if (!list || !GetContainer())
        return 0;
    const TspSkinScrollBar* bar = GetContainer()->VerticalScrollBar();
    const long long pos = position, p = pitch();
    const long long head = static_cast<long long>(groupHeaderHeight_) + groupBeforeSpacing_;
    // Without a later stop the forward step ends at the scroll bar's last position (Max −
    // PageSize), and the backward step at 0.
    long long target = forward ? static_cast<long long>(bar->Max()) - bar->PageSize() : 0;
    long long acc = 0;
    for (int g = 0; g < list->GetCount(); ++g) {
        const long long h = heightOf(list->GetItem(g));
        if (h == 0)
            continue;
        const UcpGroup* group = list->GetItem(g);
        const long long count = group->GetItemsCount();
        if (forward ? acc + h <= pos : acc + h < pos) {
            // Going back, each passed group with rows records its stop: the top of its last row,
            // or the group's top when it has one row.
            if (!forward && showsRows(group))
                target = count >= 2 ? acc + h - itemHeight_ : acc;
            acc += h + groupAfterSpacing_;
            continue;
        }
        if (!showsRows(group)) {
            // For a group without rows this is its height plus the spacing after it.
            acc += static_cast<long long>(groupHeaderHeight_) + groupAfterSpacing_;
            continue;
        }
        if (forward && acc > pos)
            return UcpSaturated(acc - pos);
        if (!forward && acc < pos && pos < acc + head + p)
            return UcpSaturated(acc - pos);
        long long r = 0;
        if (pos >= acc + head)
            r = forward ? (pos - acc - head + lineSpacing_) / p : (pos - acc - head - 1) / p + 1;
        if (forward) {
            if (r + 1 < count)
                return UcpSaturated(acc + head + (r + 1) * p - pos);
            long long next = acc + h + groupAfterSpacing_;
            for (int n = g + 1; n < list->GetCount(); ++n) {
                const long long hn = heightOf(list->GetItem(n));
                if (showsRows(list->GetItem(n)))
                    return UcpSaturated(next - pos);
                if (hn != 0)
                    next += hn + groupAfterSpacing_;
            }
        } else if (r >= 2) {
            // Backward from row 2 or later, the previous row's top; from row 1, the group's top,
            // so the header shows.
            return UcpSaturated(acc + head + (r - 1) * p - pos);
        } else if (r == 1) {
            return UcpSaturated(acc - pos);
        }
        // Row 0 going back: the nearest earlier group with rows, found on the way here.
        return UcpSaturated(target - pos);
    }
    return UcpSaturated(target - pos);
}

// ---- make visible

int UcpStackView::scrollPosition()
{
    // With alignment, the view's own offset is the position; otherwise the scroll bar's.
    return GetAllowScrollAlignment() ? GetScrollOffsetY() : GetContainer()->VerticalScrollBar()->Position();
}

void UcpStackView::setScrollTarget(long long target, bool viaScrollBar)
{
    // Targets above the content are clamped to 0.
    const int position = UcpSaturated(std::max<long long>(target, 0));
    if (viaScrollBar)
        GetContainer()->VerticalScrollBar()->SetPosition(position);
    else
        SetScrollsPosHard(position, -1);
}

void UcpStackView::MakeVisible(int index, bool viaScrollBar)
{
    // Stale parameters are brought up to date first, so the rectangles and the scroll bar match
    // the content.
    if (IsUpdatingLocked())
        UpdateViewportParams();
    UcpContainer* c = GetContainer();
    // Without a vertical scroll bar everything is shown already.
    if (!c || !Collection() || index < 0 || index >= itemCount() || !c->VerticalScrollBar()->Visible())
        return;
    if (showInGroups_) {
        UcpGroupedCollection* gc = GroupedCollection();
        // Items that no group holds are not scrolled to.
        const UcpGroupedItemInfo info = gc ? gc->TranslateIndexToGroup(index, {}) : UcpGroupedItemInfo{};
        if (info.ItemIndex >= 0)
            MakeVisibleGrouped(info, viaScrollBar);
        return;
    }
    const long long top = index * pitch(), pos = scrollPosition();
    if (top < pos) {
        setScrollTarget(top, viaScrollBar);
        return;
    }
    const long long height = GetVisibleItemsRect().Height();
    // The row is fully visible when the position has reached its bottom less the area height: with
    // height 100, item height 20 and top 200, any position of at least 120.
    if (pos >= top - height + itemHeight_)
        return;
    if (!GetAllowScrollAlignment()) {
        setScrollTarget(top - height + itemHeight_, viaScrollBar);
        return;
    }
    // Whole rows that fit, at least the one to show: a view lower than a row still
    // scrolls to the row's top and not past it.
    const long long rows = std::max<long long>(height / pitch(), 1);
    // With height 100 and pitch() 22, 4 rows fit, so a row at 200 gives the target 200 − 66 + 1 =
    // 135.
    setScrollTarget(top - (rows - 1) * pitch() + 1, viaScrollBar);
}

void UcpStackView::MakeVisibleGrouped(UcpGroupedItemInfo info, bool viaScrollBar)
{
    if (IsUpdatingLocked())
        UpdateViewportParams();
    UcpContainer* c = GetContainer();
    UcpGroupedCollection* gc = GroupedCollection();
    if (!c || !gc || !validPair(info) || !c->VerticalScrollBar()->Visible())
        return;
    if (!showInGroups_) {
        const int index = gc->TranslateIndexToGlobal(info);
        if (index >= 0)
            MakeVisible(index, viaScrollBar);
        return;
    }
    UcpGroup* group = groups()->GetItem(info.GroupIndex);
    if (!group->GetVisible())
        return;
    if (!group->GetExpanded()) {
        // Expanding may call back into other code; the token shows whether this view still exists,
        // and the pair is checked again afterwards.
        const auto token = lifeGuard_.MakeToken();
        group->SetExpanded(true);
        if (!token.Alive() || !GetContainer() || !validPair(info))
            return;
    }
    const long long top = GetItemPositionGrouped(info), pos = scrollPosition();
    if (top < pos) {
        const long long header =
            info.ItemIndex == 0 ? static_cast<long long>(groupBeforeSpacing_) + groupHeaderHeight_ : 0;
        setScrollTarget(top - header, viaScrollBar);
        return;
    }
    const long long t = top - GetVisibleItemsRect().Height() + itemHeight_;
    if (pos >= t)
        return;
    // When alignment moves the target above t, one forward scroll step from the aligned position
    // is added so the item's bottom comes into view.
    if (!GetAllowScrollAlignment() || ComputeAlignedScrollOffsetY(UcpSaturated(t)) == t) {
        setScrollTarget(t, viaScrollBar);
        return;
    }
    const int aligned = ComputeAlignedScrollOffsetY(UcpSaturated(t));
    setScrollTarget(static_cast<long long>(aligned) + GetScrollIncrementSizeY(true, aligned), viaScrollBar);
}
