/*
 * Implements a view whose items are addressed by group position: the grouped collection turns a
 * position into a collection item, and the item view's hit test confirms the point. Mouse, key,
 * hint and cursor requests go to the attached group header view first. The base view handles them
 * only if the header does not take capture, focus or the answer. After each outside call that can
 * run handlers, methods holding a life-guard token check it and stop once it is no longer alive.
 * Selection on press is settled in AfterMouseDown; if it is left unsettled, MouseClick finishes
 * it.
 */
#include "ucp/UcpGroupedView.h"

#include "ucp/UcpContainer.h"
#include "ucp/UcpGroupHeaderView.h"
#include "ucp/UcpItemView.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpSelectedItemsGrouped.h"

UcpGroupedView::UcpGroupedView(TComponent* owner) : UcpView(owner) {}

UcpGroupedView::~UcpGroupedView()
{
    // Detaching the header removes the free-notification link and clears the header's view
    // pointer, so the header keeps no pointer to this view.
    Destroying();
    SetGroupHeaderView(nullptr);
}

UcpSelectedItems* UcpGroupedView::CreateSelectedItems() { return new UcpSelectedItemsGrouped(this); }

UcpGroupedCollection* UcpGroupedView::GroupedCollection() const
{
    return dynamic_cast<UcpGroupedCollection*>(Collection());
}

UcpSelectedItemsGrouped* UcpGroupedView::GroupedSelection()
{
    return dynamic_cast<UcpSelectedItemsGrouped*>(GetSelectedItems());
}

UcpItem* UcpGroupedView::ItemAtGrouped(UcpGroupedItemInfo info) const
{
    UcpGroupedCollection* gc = GroupedCollection();
    // An out-of-range group or item position gives -1 here, so the result is null rather than a
    // wrong item.
    const int index = gc ? gc->TranslateIndexToGlobal(info) : -1;
    return index >= 0 ? gc->GetItem(index) : nullptr;
}

UcpGroupedItemInfo UcpGroupedView::HitGrouped(int x, int y, TRect* itemRect)
{
    UcpItemView* itemView = ItemView();
    TRect rect;
    // Without an item view the info stays {-1,-1}, so itemView is known non-null whenever item is
    // non-null below.
    const UcpGroupedItemInfo info = itemView ? GetItemAtGrouped(x, y, &rect) : UcpGroupedItemInfo{};
    UcpItem* item = info.ItemIndex >= 0 ? ItemAtGrouped(info) : nullptr;
    // The cell from GetItemAtGrouped counts only if the item view's own hit test accepts the point
    // inside it; itemRect is written only on success.
    if (!item || !itemView->ItemHitTest(x, y, item, rect))
        return {};
    if (itemRect)
        *itemRect = rect;
    return info;
}

void UcpGroupedView::SetGroupHeaderView(UcpGroupHeaderView* headerView)
{
    if (headerView == headerView_)
        return;
    if (UcpGroupHeaderView* old = headerView_) {
        // headerView_ is cleared before the old header is told, so anything the old header
        // triggers no longer sees it attached.
        headerView_ = nullptr;
        old->RemoveFreeNotification(this);
        old->SetView(nullptr);
    }
    headerView_ = headerView;
    if (headerView) {
        headerView->FreeNotification(this);
        headerView->SetView(this);
        // A newly attached header takes this view's current skin data at once.
        headerView->SetSkinData(GetSkinData());
    }
}

void UcpGroupedView::Notification(TComponent* component, TOperation operation)
{
    UcpView::Notification(component, operation);
    // A header freed elsewhere is detached here, so headerView_ never points at a freed component.
    if (operation == opRemove && component == headerView_)
        SetGroupHeaderView(nullptr);
}

void UcpGroupedView::SetSkinData(TspSkinData* skinData)
{
    if (headerView_)
        headerView_->SetSkinData(skinData);
    UcpView::SetSkinData(skinData);
}

void UcpGroupedView::ChangeSkinData()
{
    UcpView::ChangeSkinData();
    if (headerView_)
        headerView_->ChangeSkinData();
}

namespace {

// Null, hidden, collapsed or empty groups have no items on screen and are skipped by both
// searches.
bool showsItems(const UcpGroup* group)
{
    return group && group->GetVisible() && group->GetExpanded() && group->GetItemsCount() > 0;
}

} // namespace

int UcpGroupedView::FindPrevGroupIndex(int index)
{
    UcpGroupedCollection* gc = GroupedCollection();
    UcpGroups* groups = gc ? gc->GetGroups() : nullptr;
    if (!groups)
        return -1;
    // An index past the end starts from the last group: with 5 groups, index 10 checks 4 down to
    // 0; index 0 finds nothing.
    for (int g = std::min(index, groups->GetCount()) - 1; g >= 0; --g)
        if (showsItems(groups->GetItem(g)))
            return g;
    return -1;
}

int UcpGroupedView::FindNextGroupIndex(int index)
{
    UcpGroupedCollection* gc = GroupedCollection();
    UcpGroups* groups = gc ? gc->GetGroups() : nullptr;
    if (!groups)
        return -1;
    // Negative indices start at group 0: index -1 or -5 checks from 0 upward.
    for (int g = std::max(index + 1, 0); g < groups->GetCount(); ++g)
        if (showsItems(groups->GetItem(g)))
            return g;
    return -1;
}

bool UcpGroupedView::GroupHitTest(int x, int y, const TRect& rect, UcpGroup*) { return UcpPointInRect(rect, {x, y}); }

void UcpGroupedView::AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    if (!ItemView() || !selection)
        return;
    if (headerView_) {
        TRect rect;
        // A press on a header strip settles the selection only if the header claims the point, so
        // the later click does not reset the selection.
        if (UcpGroup* group = GetGroupAt(x, y, true, rect))
            SetSelectionSettled(headerView_->GroupHitTest(x, y, rect, group));
    }
    const UcpGroupedItemInfo info = HitGrouped(x, y, nullptr);
    if (info.ItemIndex < 0)
        return;
    const auto token = lifeGuard_.MakeToken();
    // Moving focus can run handlers, so the token is checked before anything else is touched.
    selection->SetFocusedItemIndexGrouped(info);
    if (!token.Alive())
        return;
    // Recorded as the anchor from which a later Shift selection extends.
    lastPressed_ = info;
    const bool ctrl = shift.Contains(ssCtrl);
    if (!selection->IsSelected(info)) {
        // Ctrl in a multi-select view adds to the selection; any other press on an unselected item
        // replaces it.
        if (!(ctrl && selection->GetMultiSelect()))
            selection->Clear();
        if (!token.Alive())
            return;
        selection->Select(info);
        if (token.Alive())
            SetSelectionSettled(true);
        return;
    }
    // Ctrl on a selected item removes it. A plain left press on one of several selected items
    // stays unsettled, so MouseClick later reduces the selection to that item. For example, with
    // three items selected, releasing on one leaves only it selected.
    if (ctrl && (GetAllowSelectionClear() || selection->GetMultiSelect()))
        selection->Deselect(info);
    else if (selection->GetCountGrouped() == 1 || button == mbRight)
        SetSelectionSettled(true);
}

void UcpGroupedView::MouseClick(TMouseButton button, TShiftState shift, int x, int y)
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    if (!selection)
        return;
    const auto token = lifeGuard_.MakeToken();
    UcpItemView* itemView = ItemView();
    // Completes a selection left unsettled on press: clear, then select what lies under the
    // release point, if anything.
    if ((GetAllowSelectionClear() || selection->GetMultiSelect()) && !IsSelectionSettled() && itemView) {
        selection->Clear();
        if (!token.Alive())
            return;
        const UcpGroupedItemInfo info = HitGrouped(x, y, nullptr);
        if (info.ItemIndex >= 0)
            selection->Select(info);
        if (!token.Alive())
            return;
    }
    const TPoint press = button == mbLeft ? GetLeftPressPoint() : GetRightPressPoint();
    const UcpGroupedItemInfo under = HitGrouped(x, y, nullptr);
    // An item click is reported only when press and release hit the same grouped position; a
    // negative press point means no press was recorded.
    if (under.ItemIndex >= 0 && press.x >= 0 && press.y >= 0 && HitGrouped(press.x, press.y, nullptr) == under)
        DoItemMouseClick(button, shift, x, y);
    if (token.Alive() && OnClick)
        OnClick(this, button, shift, x, y);
}

UcpItemStateFlags UcpGroupedView::GetItemStateGrouped(UcpGroupedItemInfo info, const TRect& itemRect)
{
    UcpSelectedItemsGrouped* selection = GroupedSelection();
    if (!selection)
        return {};
    // A disabled container shows every item as only disabled, whatever its focus or selection.
    if (GetContainer() && !GetContainer()->Enabled())
        return UcpItemStateFlags{usDisabled};
    UcpItemStateFlags states;
    if (info == selection->GetFocusedItemIndexGrouped())
        states << usFocused;
    const bool selected = selection->IsSelected(info);
    if (IsAreaSelectionActive()) {
        const bool ctrl = GetPressShift().Contains(ssCtrl), shift = GetPressShift().Contains(ssShift);
        const bool inside = UcpIsRectsIntersect(itemRect, ComputeAreaSelectionBound());
        // Inside the drag rectangle an item shows selected unless Ctrl is held and it is already
        // selected, since Ctrl toggles. Outside it keeps its selection only while Ctrl or Shift
        // extends the selection. For example, a selected item covered by a Ctrl drag shows
        // unselected.
        if (inside ? (!ctrl || !selected) : (selected && (ctrl || shift)))
            states << usSelected;
    } else if (selected) {
        states << usSelected;
    }
    if (GetAllowActivatedItemState() && IsItemActiveGrouped(info, itemRect))
        states << usActivated;
    return states;
}

bool UcpGroupedView::IsItemActiveGrouped(UcpGroupedItemInfo info, const TRect& itemRect)
{
    if (info.ItemIndex < 0 || !Collection())
        return false;
    UcpItem* item = ItemAtGrouped(info);
    // The active-state test works on collection indices, so the grouped position is turned into
    // the item's own index.
    return item && IsItemActive(item->GetIndex(), itemRect);
}

UcpGroupedItemInfo UcpGroupedView::GetActiveItemIndexGrouped(TRect* itemRect)
{
    const TPoint hover = GetHoverPoint();
    // Any recorded press point (x >= 0) suppresses the hover highlight while a button is down.
    const bool pressed = GetLeftPressPoint().x >= 0 || GetRightPressPoint().x >= 0;
    if (!GetContainer() || !ItemView() || !Collection() || hover.x < 0 || hover.y < 0 || pressed)
        return {};
    return HitGrouped(hover.x, hover.y, itemRect);
}

bool UcpGroupedView::IsActiveItemChanged(int x, int y)
{
    if (!GetContainer() || !ItemView() || !Collection())
        return false;
    const TPoint hover = GetHoverPoint();
    const UcpGroupedItemInfo before =
        hover.x >= 0 && hover.y >= 0 ? HitGrouped(hover.x, hover.y, nullptr) : UcpGroupedItemInfo{};
    // A negative x stands for the pointer having left, so it compares against no item.
    const UcpGroupedItemInfo after = x < 0 ? UcpGroupedItemInfo{} : HitGrouped(x, y, nullptr);
    return before != after;
}

void UcpGroupedView::MakeFocusedVisible(UcpEventDescription* description)
{
    const auto* change = dynamic_cast<const UcpSelectionChangeEventDescGrouped*>(description);
    // Only focus-change records of a grouped selection carrying a real item scroll the view.
    if (change && change->Kind == sckFocusChanged && change->Info.ItemIndex >= 0)
        MakeVisibleGrouped(change->Info, true);
}

bool UcpGroupedView::headerHasCapture() const { return headerView_ && GetCaptureOwner() == headerView_; }

void UcpGroupedView::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (headerView_ && CanRouteInput()) {
        headerView_->DoMouseDown(button, shift, x, y);
        // A header that took capture on this press owns the drag, so the base view never sees the
        // press.
        if (!token.Alive() || headerHasCapture())
            return;
    }
    UcpView::DispatchMouseDown(button, shift, x, y);
}

void UcpGroupedView::DispatchMouseMove(TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    // While another object holds capture, moves and releases skip the header and go to the base
    // view only.
    if (headerView_ && CanRouteInput() && (!GetCaptureOwner() || headerHasCapture())) {
        headerView_->DoMouseMove(shift, x, y);
        if (!token.Alive() || headerHasCapture())
            return;
    }
    UcpView::DispatchMouseMove(shift, x, y);
}

void UcpGroupedView::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (headerView_ && CanRouteInput() && (!GetCaptureOwner() || headerHasCapture())) {
        headerView_->DoMouseUp(button, shift, x, y);
        if (!token.Alive() || headerHasCapture())
            return;
    }
    UcpView::DispatchMouseUp(button, shift, x, y);
}

void UcpGroupedView::DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!CanRouteInput())
        return;
    const auto token = lifeGuard_.MakeToken();
    if (headerView_) {
        headerView_->DoMouseDblClick(button, shift, x, y);
        if (!token.Alive() || headerHasCapture())
            return;
    }
    if (HitGrouped(x, y, nullptr).ItemIndex >= 0)
        DoItemMouseDblClick(button, shift, x, y);
    // The view-level double-click event is withheld while the item view holds the capture.
    if (token.Alive() && GetCaptureOwner() != ItemView() && OnDblClick)
        OnDblClick(this, button, shift, x, y);
}

void UcpGroupedView::DispatchMouseEnter(int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (headerView_ && CanRouteInput())
        headerView_->MouseEnter(x, y);
    if (token.Alive())
        UcpView::DispatchMouseEnter(x, y);
}

void UcpGroupedView::DispatchMouseLeave()
{
    const auto token = lifeGuard_.MakeToken();
    if (headerView_ && CanRouteInput())
        headerView_->DoMouseLeave();
    if (token.Alive())
        UcpView::DispatchMouseLeave();
}

void UcpGroupedView::DispatchShowHint(int x, int y)
{
    if (!CanRouteInput())
        return;
    TRect rect;
    // A hint over a header strip is the header's; elsewhere the base view shows item hints.
    if (headerView_ && GetGroupAt(x, y, true, rect))
        headerView_->DoShowHint(x, y);
    else
        UcpView::DispatchShowHint(x, y);
}

void UcpGroupedView::DispatchKeyDown(WORD& key, bool& handled)
{
    // A focused header gets keys exclusively. Otherwise the view handles them first, and the
    // header gets only keys left unhandled.
    if (headerView_ && GetFocusedObject() == headerView_) {
        headerView_->KeyDown(key, handled);
        return;
    }
    const auto token = lifeGuard_.MakeToken();
    UcpView::DispatchKeyDown(key, handled);
    if (token.Alive() && !handled && headerView_)
        headerView_->KeyDown(key, handled);
}

void UcpGroupedView::DispatchKeyUp(WORD& key, bool& handled)
{
    if (headerView_ && GetFocusedObject() == headerView_)
        headerView_->KeyUp(key, handled);
    else
        UcpView::DispatchKeyUp(key, handled);
}

void UcpGroupedView::DispatchKeyPress(char32_t& key, bool& handled)
{
    if (headerView_ && GetFocusedObject() == headerView_)
        headerView_->KeyPress(key, handled);
    else
        UcpView::DispatchKeyPress(key, handled);
}

void UcpGroupedView::DispatchKillFocus()
{
    if (headerView_ && GetFocusedObject() == headerView_)
        headerView_->OnKillFocus();
    else
        UcpView::DispatchKillFocus();
}

TCursor UcpGroupedView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    if (GetContainer() && ItemView() && headerView_) {
        // The header answers first; handled tells whether its cursor applies.
        const TCursor cursor = headerView_->GetCursorAt(x, y, handled);
        if (handled)
            return cursor;
    }
    // Without a header view (or where it does not answer) items and sub-controls still
    // give their cursors.
    return UcpView::GetCursorAt(x, y, handled);
}
