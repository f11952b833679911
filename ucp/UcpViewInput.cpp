// The input side of the view: routing, selection by press and click, gestures, area
// selection, hover, cursor, hints, keyboard, focus and capture.
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Windowing.h"
#include "ucp/UcpAnimation.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpItemView.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpSelectedItems.h"
#include "ucp/UcpView.h"
#include "ucp/private/UcpPlatform.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Value of draggingButton_ when no button drives a gesture.
constexpr int kNoButton = 255;

// (-1,-1), the reset value of every point field, fails this check; (0,5) passes it.
bool valid(const TPoint& p) { return p.x >= 0 && p.y >= 0; }

} // namespace

void UcpView::ResetInputState()
{
    leftPress_ = rightPress_ = hover_ = {-1, -1};
    pressShift_ = TShiftState();
    selectionSettled_ = false;
    draggingButton_ = kNoButton;
    anchorIndex_ = -1;
    captureOwner_ = nullptr;
    captureCount_ = 0;
    subControlsCapture_ = false;
    focused_ = nullptr;
    areaSelection_ = false;
    areaStart_ = areaEnd_ = {-1, -1};
    dragStart_ = {-1, -1};
}

// The mouse dispatchers need all three, since they call into the item view and the selection
// without further checks.
bool UcpView::CanRouteInput() const { return container_ && Collection() && ItemView(); }

// Two stages: GetItemAt finds the layout slot, then the item view's ItemHitTest can reject the
// point, for example in transparent parts. itemRect is written only when an item is returned.
UcpItem* UcpView::HitItem(int x, int y, TRect* itemRect)
{
    UcpItemView* itemView = ItemView();
    TRect rect;
    UcpItem* item = itemView ? GetItemAt(x, y, &rect) : nullptr;
    if (!item || !itemView->ItemHitTest(x, y, item, rect))
        return nullptr;
    if (itemRect)
        *itemRect = rect;
    return item;
}

// Turns the screen cursor into container client coordinates. Without a container the screen point
// is returned unchanged.
TPoint UcpView::MousePosition() const
{
    TPoint cursor;
    GetCursorPos(&cursor);
    return container_ ? container_->ScreenToClient(cursor) : cursor;
}

// ---- routing

void UcpView::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!CanRouteInput())
        return;
    // Taken before the item view's handler, which may run outside code.
    const auto token = lifeGuard_.MakeToken();
    UcpItemView* itemView = ItemView();
    itemView->DoMouseDown(button, shift, x, y);
    // If the item view took the capture in its handler, the press belongs to it and the layouts
    // and the view's own step are skipped.
    if (!token.Alive() || (captureOwner_ && captureOwner_ == ItemView()))
        return;
    if (layouts_->GetCount() > 0)
        layouts_->MouseDown(button, shift, x, y);
    // A layout that captured in its MouseDown sets subControlsCapture_, which keeps the view's own
    // selection logic out of the same press.
    if (token.Alive() && !subControlsCapture_)
        MouseDown(button, shift, x, y);
}

void UcpView::DispatchMouseMove(TShiftState shift, int x, int y)
{
    if (!CanRouteInput())
        return;
    const auto token = lifeGuard_.MakeToken();
    // While anyone holds the capture, the cursor chosen for the gesture is kept.
    if (!captureOwner_)
        CheckCursorPointer(x, y);
    UcpItemView* itemView = ItemView();
    // The item view gets moves unless another owner holds the capture.
    if (token.Alive() && itemView && (!captureOwner_ || captureOwner_ == itemView))
        itemView->DoMouseMove(shift, x, y);
    // With the item view or another owner holding the capture, the layouts and the view's own step
    // do not see the move.
    if (!token.Alive() || (captureOwner_ && captureOwner_ != this))
        return;
    if (layouts_->GetCount() > 0)
        layouts_->MouseMove(shift, x, y);
    if (!token.Alive() || subControlsCapture_)
        return;
    MouseMove(shift, x, y);
    // The hint logic runs only when the point differs from the stored hover point. hover_ is
    // updated last, so the next move compares against this one.
    if (!token.Alive() || TPoint(x, y) == hover_)
        return;
    if (ItemView())
        ItemView()->DoHideHint();
    if (!token.Alive())
        return;
    // Stop then Play restarts the delay, so the hint appears only after the pointer rests for
    // Application->HintPause (see OnStartHintTimerTick).
    hintDelay_->Stop();
    hintDelay_->Play();
    hover_ = {x, y};
}

void UcpView::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!CanRouteInput())
        return;
    const auto token = lifeGuard_.MakeToken();
    UcpItemView* itemView = ItemView();
    // The item view sees the release when no one holds the capture or when it holds it itself.
    if (!captureOwner_ || captureOwner_ == itemView)
        itemView->DoMouseUp(button, shift, x, y);
    if (!token.Alive())
        return;
    if (!captureOwner_ || captureOwner_ == this) {
        // When a layout captured the press, its release goes to the layouts and MouseUp is not
        // called, so no click or selection change follows.
        if (subControlsCapture_) {
            if (layouts_->GetCount() > 0)
                layouts_->MouseUp(button, shift, x, y);
        } else {
            MouseUp(button, shift, x, y);
        }
    }
    // Runs after the release so that a capture just dropped lets the cursor follow the point
    // again.
    if (token.Alive() && !captureOwner_)
        CheckCursorPointer(x, y);
}

void UcpView::DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!CanRouteInput())
        return;
    const auto token = lifeGuard_.MakeToken();
    // The item view sees the double click only over an item that passes the hit test, unlike
    // presses, which it sees everywhere.
    if (HitItem(x, y, nullptr))
        DoItemMouseDblClick(button, shift, x, y);
    if (!token.Alive() || (captureOwner_ && captureOwner_ == ItemView()))
        return;
    if (layouts_->GetCount() > 0)
        layouts_->MouseDblClick(button, shift, x, y);
    if (token.Alive() && !subControlsCapture_)
        MouseDblClick(button, shift, x, y);
}

void UcpView::DispatchMouseEnter(int x, int y)
{
    if (!CanRouteInput())
        return;
    const auto token = lifeGuard_.MakeToken();
    ItemView()->MouseEnter(x, y);
    if (token.Alive())
        MouseEnter(x, y);
}

void UcpView::DispatchMouseLeave()
{
    if (!CanRouteInput())
        return;
    const auto token = lifeGuard_.MakeToken();
    ItemView()->DoMouseLeave();
    if (token.Alive() && layouts_->GetCount() > 0)
        layouts_->MouseLeave();
    if (token.Alive())
        MouseLeave();
}

void UcpView::DispatchShowHint(int x, int y)
{
    if (CanRouteInput())
        ItemView()->DoShowHint(x, y);
}

// Works even without a container, because it only releases state. The area selection ends first,
// so AreaSelectionSelectItems still runs with its points. Then both sets of layouts forget their
// input and any capture count is dropped at once. Hover, anchor and focus are kept.
void UcpView::DispatchCancelMode()
{
    const auto token = lifeGuard_.MakeToken();
    if (areaSelection_)
        EndAreaSelection();
    if (!token.Alive())
        return;
    layouts_->ResetInput();
    if (UcpItemView* itemView = ItemView())
        if (itemView->GetLayouts())
            itemView->GetLayouts()->ResetInput();
    if (captureCount_ > 0)
        DropCapture();
    leftPress_ = rightPress_ = {-1, -1};
    draggingButton_ = kNoButton;
    subControlsCapture_ = false;
    Invalidate();
}

// ---- steps

void UcpView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A refused capture means another owner is busy, so nothing about this press is recorded.
    if (!SetCapture(this))
        return;
    // A press with Shift or Ctrl counts as settled from the start, so the click on release does
    // not collapse the selection that the modifier built.
    selectionSettled_ = shift.Contains(ssShift) || shift.Contains(ssCtrl);
    pressShift_ = shift;
    if (button == mbLeft)
        leftPress_ = {x, y};
    else if (button == mbRight)
        rightPress_ = {x, y};
    const auto token = lifeGuard_.MakeToken();
    // A press of another button ends an area selection started by the first one.
    if (areaSelection_ && areaButton_ != button)
        EndAreaSelection();
    if (token.Alive())
        AfterMouseDown(button, shift, x, y);
}

// Example: items 1, 2 and 3 are selected and a plain left press lands on 2. The selected branch
// below settles nothing, so releasing without dragging lets MouseClick reduce the selection to
// item 2. Moving instead makes MouseDrag settle it, and all three are dragged.
void UcpView::AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    UcpItem* item = HitItem(x, y, nullptr);
    if (!item)
        return;
    const int index = item->GetIndex();
    if (index < 0)
        return;
    UcpSelectedItems* selection = GetSelectedItems();
    const auto token = lifeGuard_.MakeToken();
    // Anchor and focus move to the pressed item before the selection changes, even when the press
    // only deselects it.
    anchorIndex_ = index;
    selection->SetFocusedItemIndex(index);
    if (!token.Alive())
        return;
    const bool ctrl = shift.Contains(ssCtrl);
    if (!selection->IsSelected(index)) {
        // Ctrl keeps the existing selection only in multi-select mode; otherwise it is replaced by
        // the pressed item.
        if (!(ctrl && selection->GetMultiSelect()))
            selection->Clear();
        if (!token.Alive())
            return;
        selection->Select(index);
        if (token.Alive())
            selectionSettled_ = true;
        return;
    }
    // On an already selected item, Ctrl toggles it off; a sole selection or a right press settles,
    // so a context menu works on the existing selection.
    if (ctrl && (allowSelectionClear_ || selection->GetMultiSelect()))
        selection->Deselect(index);
    else if (selection->GetCount() == 1 || button == mbRight)
        selectionSettled_ = true;
}

void UcpView::MouseMove(TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    // The activated look follows hover only while no button is pressed.
    if (allowActivatedItemState_ && !valid(leftPress_) && !valid(rightPress_) && IsActiveItemChanged(x, y)) {
        Invalidate();
        if (!token.Alive())
            return;
    }
    // During an area selection every move only extends it.
    if (areaSelection_) {
        UpdateAreaSelection(x, y);
        return;
    }
    // Gestures start only inside the visible item area.
    if (!UcpPointInRect(visibleArea_, {x, y}))
        return;
    const auto beyond = [x, y](const TPoint& p) {
        return std::abs(x - p.x) > kGestureThreshold || std::abs(y - p.y) > kGestureThreshold;
    };
    // A gesture needs its button still held: a stale press point alone starts nothing.
    if (valid(leftPress_)) {
        if (shift.Contains(ssLeft) && beyond(leftPress_)) {
            // draggingButton_ is set before MouseDrag runs.
            draggingButton_ = mbLeft;
            MouseDrag(mbLeft, shift, x, y);
        }
    } else if (valid(rightPress_) && shift.Contains(ssRight) && beyond(rightPress_)) {
        draggingButton_ = mbRight;
        MouseDrag(mbRight, shift, x, y);
    }
}

void UcpView::MouseDrag(TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft && button != mbRight)
        return;
    const TPoint start = button == mbLeft ? leftPress_ : rightPress_;
    // The press point may already have been cleared by a release or a cancel.
    if (!valid(start))
        return;
    TRect rect;
    UcpItem* item = GetItemAt(start.x, start.y, &rect);
    UcpSelectedItems* selection = GetSelectedItems();
    // Only a left press on an item that is already selected can begin a drag. Settling here keeps
    // the release from collapsing the dragged selection.
    if (button == mbLeft && allowDragDrop_ && item && selection->IsSelected(item->GetIndex())) {
        selectionSettled_ = true;
        dragStart_ = start;
        UcpBeginDrag(container_);
        return;
    }
    // Without multi-select, a move that is not a drag does nothing. With it, the area starts at
    // the press point and is extended to the current point at once, so the first frame already
    // shows the moved distance.
    if (selection->GetMultiSelect()) {
        const auto token = lifeGuard_.MakeToken();
        areaButton_ = button;
        StartAreaSelection(start.x, start.y);
        if (token.Alive() && areaSelection_)
            UpdateAreaSelection(x, y);
    }
}

void UcpView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (areaSelection_ && areaButton_ == button)
        EndAreaSelection();
    if (!token.Alive())
        return;
    // A click needs the press recorded by MouseDown, so releases of presses the view never
    // captured produce none.
    if (button == mbLeft && valid(leftPress_)) {
        MouseClick(button, shift, x, y);
    } else if (button == mbRight && valid(rightPress_)) {
        MouseClick(button, shift, x, y);
        // The context menu opens at the release point, after the click has updated the selection.
        if (token.Alive() && container_)
            container_->ShowContextMenu({x, y});
    }
    if (!token.Alive())
        return;
    // Press points are cleared only after MouseClick, which compares the release item with the one
    // under the press.
    if (button == mbLeft)
        leftPress_ = {-1, -1};
    else if (button == mbRight)
        rightPress_ = {-1, -1};
    if (draggingButton_ == button)
        draggingButton_ = kNoButton;
    // Balances the SetCapture in MouseDown; with an area selection the count was two, and
    // EndAreaSelection has already released one.
    if (captureOwner_ == this)
        ReleaseCapture();
    Invalidate();
}

void UcpView::MouseClick(TMouseButton button, TShiftState shift, int x, int y)
{
    UcpSelectedItems* selection = GetSelectedItems();
    const auto token = lifeGuard_.MakeToken();
    TRect rect;
    UcpItem* item = GetItemAt(x, y, &rect);
    UcpItemView* itemView = ItemView();
    const bool passes = item && itemView && itemView->ItemHitTest(x, y, item, rect);
    // An unsettled press collapses the selection to the released-on item, or to nothing when the
    // release misses every item. This happens only when clearing is allowed or multi-select is on.
    if ((allowSelectionClear_ || selection->GetMultiSelect()) && !selectionSettled_ && itemView) {
        selection->Clear();
        if (!token.Alive())
            return;
        if (passes && item->GetCollection())
            selection->Select(item->GetIndex());
        if (!token.Alive())
            return;
        // The item is looked up again after the selection change instead of reusing the earlier
        // pointer.
        item = GetItemAt(x, y, &rect);
    }
    const TPoint press = button == mbLeft ? leftPress_ : rightPress_;
    if (item && itemView && valid(press)) {
        TRect pressRect;
        UcpItem* pressed = GetItemAt(press.x, press.y, &pressRect);
        // The item click fires only when press and release land on the same item and both pass the
        // hit test. A press on item 2 and a release on item 3 gives no item click, though OnClick
        // still fires.
        if (pressed == item && itemView->ItemHitTest(press.x, press.y, item, pressRect))
            DoItemMouseClick(button, shift, x, y);
    }
    if (token.Alive() && OnClick)
        OnClick(this, button, shift, x, y);
}

void UcpView::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnDblClick)
        OnDblClick(this, button, shift, x, y);
}

void UcpView::MouseLeave()
{
    // (-1,-1) compares the hovered item with no item, so leaving repaints when an item was shown
    // as activated.
    if (allowActivatedItemState_ && !valid(leftPress_) && !valid(rightPress_) && IsActiveItemChanged(-1, -1))
        Invalidate();
    hover_ = {-1, -1};
}

void UcpView::DoItemMouseClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (UcpItemView* itemView = ItemView())
        itemView->MouseClick(button, shift, x, y);
}

void UcpView::DoItemMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (UcpItemView* itemView = ItemView())
        itemView->DoMouseDblClick(button, shift, x, y);
}

// ---- area selection

void UcpView::StartAreaSelection(int x, int y)
{
    // Refused when an area selection already runs, when it is disabled, or when another owner
    // holds the capture.
    if (areaSelection_ || !allowAreaSelection_ || !SetCapture(this))
        return;
    areaSelection_ = true;
    selectionSettled_ = true;
    // The start is clamped into the visible area; std::max keeps the upper bound not below the
    // lower one for an empty area. With a visible area of (0,0,200,100), the point (250,-5)
    // becomes (200,0).
    const TPoint p(std::clamp(x, visibleArea_.left, std::max(visibleArea_.left, visibleArea_.right)),
                   std::clamp(y, visibleArea_.top, std::max(visibleArea_.top, visibleArea_.bottom)));
    areaStart_ = areaEnd_ = p;
    Invalidate();
}

void UcpView::UpdateAreaSelection(int x, int y)
{
    if (!areaSelection_)
        return;
    // Auto-scroll is given the raw point, so a pointer outside the area can drive scrolling, while
    // the stored end stays clamped.
    UpdateAutoScrollState(x, y);
    areaEnd_ = {std::clamp(x, visibleArea_.left, std::max(visibleArea_.left, visibleArea_.right)),
                std::clamp(y, visibleArea_.top, std::max(visibleArea_.top, visibleArea_.bottom))};
    Invalidate();
}

void UcpView::EndAreaSelection()
{
    if (!areaSelection_)
        return;
    // Cleared before the callback, so a re-entrant EndAreaSelection or MouseMove treats the
    // selection as finished.
    areaSelection_ = false;
    const auto token = lifeGuard_.MakeToken();
    AreaSelectionSelectItems();
    if (!token.Alive())
        return;
    areaStart_ = areaEnd_ = {-1, -1};
    StopAutoScroll();
    ReleaseCapture();
    Invalidate();
}

TRect UcpView::ComputeAreaSelectionBound() const
{
    // Start (50,80) and end (10,20) give (10,20,50,80).
    return {std::min(areaStart_.x, areaEnd_.x), std::min(areaStart_.y, areaEnd_.y), std::max(areaStart_.x, areaEnd_.x),
            std::max(areaStart_.y, areaEnd_.y)};
}

// ---- queries

UcpItemStateFlags UcpView::GetItemState(int index, const TRect& itemRect)
{
    UcpItemStateFlags states;
    // A disabled container shows every item as only disabled, without focus or selection.
    if (container_ && !container_->Enabled())
        return UcpItemStateFlags{usDisabled};
    UcpSelectedItems* selection = GetSelectedItems();
    if (index == selection->GetFocusedItemIndex())
        states << usFocused;
    const bool selected = selection->IsSelected(index);
    if (areaSelection_) {
        const bool ctrl = pressShift_.Contains(ssCtrl), shift = pressShift_.Contains(ssShift);
        const bool inside = UcpIsRectsIntersect(itemRect, ComputeAreaSelectionBound());
        // While the area runs, an item inside it shows selected unless Ctrl is held and it was
        // already selected, which toggles it off. An item outside keeps its selection only when
        // Ctrl or Shift extends it; otherwise the area replaces the selection.
        if (inside ? (!ctrl || !selected) : (selected && (ctrl || shift)))
            states << usSelected;
    } else if (selected) {
        states << usSelected;
    }
    if (allowActivatedItemState_ && IsItemActive(index, itemRect))
        states << usActivated;
    return states;
}

bool UcpView::IsItemActive(int index, const TRect& itemRect)
{
    UcpItemView* itemView = ItemView();
    UcpCollection* collection = Collection();
    // Hover must lie strictly inside the item rectangle, and no area selection may run.
    if (!itemView || !collection || areaSelection_ || !valid(hover_) || !UcpPointInRectStrict(itemRect, hover_))
        return false;
    // A held press outside this item blocks activation, so pressing one item and moving over
    // another does not activate the second.
    if ((valid(leftPress_) && !UcpPointInRectStrict(itemRect, leftPress_)) ||
        (valid(rightPress_) && !UcpPointInRectStrict(itemRect, rightPress_)))
        return false;
    UcpItem* item = collection->GetItem(index);
    return item && itemView->ItemHitTest(hover_.x, hover_.y, item, itemRect);
}

int UcpView::GetActiveItemIndex(TRect* itemRect)
{
    // -1 while any button press is recorded or no hover point exists.
    if (!container_ || !ItemView() || !Collection() || !valid(hover_) || valid(leftPress_) || valid(rightPress_))
        return -1;
    UcpItem* item = HitItem(hover_.x, hover_.y, itemRect);
    return item ? item->GetIndex() : -1;
}

bool UcpView::IsActiveItemChanged(int x, int y)
{
    UcpItem* before = valid(hover_) ? HitItem(hover_.x, hover_.y, nullptr) : nullptr;
    UcpItem* after = x < 0 ? nullptr : HitItem(x, y, nullptr);
    return before != after;
}

TCursor UcpView::GetCursorAt(int x, int y, bool& handled)
{
    // Returns crDefault with handled false when there is no container or item view; otherwise
    // handled is always true on return.
    handled = false;
    UcpItemView* itemView = ItemView();
    if (!container_ || !itemView)
        return crDefault;
    TCursor cursor = itemView->GetCursorAt(x, y, handled);
    if (!handled && layouts_->GetCount() > 0)
        cursor = layouts_->GetCursorAt(x, y, handled);
    // The view's own cursor applies only when neither the item view nor the layouts claimed the
    // point.
    if (!handled && UcpPointInRect(backgroundRect_, {x, y}))
        cursor = cursor_;
    handled = true;
    return cursor;
}

void UcpView::CheckCursorPointer(int x, int y)
{
    if (!container_ || !ItemView())
        return;
    bool handled = false;
    const TCursor cursor = GetCursorAt(x, y, handled);
    // Only a real change is applied. Sending WM_SETCURSOR with HTCLIENT makes the window take the
    // new cursor without waiting for the next mouse message.
    if (handled && cursor != container_->Cursor()) {
        container_->SetCursor(cursor);
        container_->SendToWindow(WM_SETCURSOR, reinterpret_cast<WPARAM>(container_->Handle()), HTCLIENT);
    }
}

void UcpView::SubControlsSetCursor()
{
    if (!container_ || captureOwner_)
        return;
    // Sub-controls ask without a point, so the current cursor position is used.
    const TPoint p = MousePosition();
    CheckCursorPointer(p.x, p.y);
}

// ---- hints

void UcpView::OnStartHintTimerTick()
{
    // Ticks until the delay reaches Application->HintPause. The hint is then shown at the current
    // pointer position and the hide timer is started.
    if (hintDelay_->GetTime() < Application->HintPause)
        return;
    hintDelay_->Stop();
    const TPoint p = MousePosition();
    const auto token = lifeGuard_.MakeToken();
    DispatchShowHint(p.x, p.y);
    if (!token.Alive())
        return;
    hintShow_->Stop();
    hintShow_->Play();
}

void UcpView::OnShowHintTimerTick()
{
    // Hides after Application->HintHidePause, through the item view when there is one so that it
    // can clear its own hint state.
    if (hintShow_->GetTime() < Application->HintHidePause)
        return;
    if (UcpItemView* itemView = ItemView())
        itemView->DoHideHint();
    else
        HideHint();
}

void UcpView::ShowHint(int x, int y, const std::string& text)
{
    if (!container_)
        return;
    shownHint_ = text;
    const TPoint at = container_->ClientToScreen({x, y});
    // The size is computed with the screen width as the limit, then the rectangle is moved so that
    // its top-left corner is at the point.
    TRect r = hintWindow_->CalcHintRect(Screen->Width(), text, nullptr);
    OffsetRect(&r, at.x - r.left, at.y - r.top);
    hintWindow_->ActivateHint(r, text);
}

void UcpView::HideHint()
{
    // Both timers stop, so a pending delay cannot bring the hint back.
    hintDelay_->Stop();
    hintShow_->Stop();
    shownHint_.clear();
    hintWindow_->ReleaseHandle();
}

// ---- drag

void UcpView::OnStartDrag(TDragObject*)
{
    if (allowShowDragInfo_)
        ShowDragInfo();
}

void UcpView::OnEndDrag(TObject*, int, int)
{
    if (allowShowDragInfo_)
        HideDragInfo();
    // The gesture is over: its presses, button and capture go with it.
    leftPress_ = rightPress_ = {-1, -1};
    draggingButton_ = kNoButton;
    dragStart_ = {-1, -1};
    // Only capture owned by this view is dropped; an item view's capture is left alone.
    if (captureCount_ > 0 && captureOwner_ == this)
        DropCapture();
}

// ---- keyboard and focus

void UcpView::DispatchKeyDown(WORD& key, bool& handled)
{
    const auto token = lifeGuard_.MakeToken();
    // A focused item view gets the key alone. A focused view gets it first, and the item view sees
    // it only if it is still unhandled. With nothing focused, no one receives the key.
    if (auto* itemView = dynamic_cast<UcpItemView*>(focused_)) {
        itemView->KeyDown(key, handled);
    } else if (auto* view = dynamic_cast<UcpView*>(focused_)) {
        view->KeyDown(key, handled);
        if (token.Alive() && !handled && ItemView())
            ItemView()->KeyDown(key, handled);
    }
}

void UcpView::DispatchKeyUp(WORD& key, bool& handled)
{
    // Unlike key down, key up and key press have no fallback to the item view.
    if (auto* itemView = dynamic_cast<UcpItemView*>(focused_))
        itemView->KeyUp(key, handled);
    else if (auto* view = dynamic_cast<UcpView*>(focused_))
        view->KeyUp(key, handled);
}

void UcpView::DispatchKeyPress(char32_t& key, bool& handled)
{
    if (auto* itemView = dynamic_cast<UcpItemView*>(focused_))
        itemView->KeyPress(key, handled);
    else if (auto* view = dynamic_cast<UcpView*>(focused_))
        view->KeyPress(key, handled);
}

void UcpView::DispatchKillFocus()
{
    TObject* focused = focused_;
    // focused_ is cleared before the callback, so code run from OnKillFocus sees no focused
    // object. Only item views are notified.
    focused_ = nullptr;
    if (auto* itemView = dynamic_cast<UcpItemView*>(focused))
        itemView->OnKillFocus();
}

void UcpView::SetFocused(TObject* object)
{
    // Giving focus to the object that already has it sends no kill-focus notice.
    if (object == focused_)
        return;
    const auto token = lifeGuard_.MakeToken();
    DispatchKillFocus();
    if (!token.Alive())
        return;
    // The container window gets keyboard focus so that keys reach the dispatchers; focused_ is
    // recorded only if the view survived both steps.
    if (container_ && container_->CanFocus() && !container_->Focused())
        container_->SetFocus();
    if (token.Alive())
        focused_ = object;
}

// ---- capture

bool UcpView::SetCapture(TObject* owner)
{
    // The same owner may capture again, which nests. Example: MouseDown sets the count to 1 and
    // StartAreaSelection raises it to 2; EndAreaSelection lowers it to 1 and MouseUp drops it to
    // 0, which releases the OS capture.
    if (!container_ || (captureOwner_ && captureOwner_ != owner))
        return false;
    captureOwner_ = owner;
    // The OS capture is taken only on the first call.
    if (captureCount_++ == 0)
        ::SetCapture(container_->Handle());
    return true;
}

void UcpView::ReleaseCapture()
{
    if (captureCount_ <= 0)
        return;
    if (captureCount_ == 1)
        DropCapture();
    else
        --captureCount_;
}

void UcpView::DropCapture()
{
    captureCount_ = 0;
    captureOwner_ = nullptr;
    if (container_ && ::GetCapture() == container_->Handle())
        ::ReleaseCapture();
}

int UcpView::SubControlsGetActiveLayoutAt(TPoint&, TRect& rect)
{
    // The base view reports no layout at any point.
    rect = TRect();
    return -1;
}

void UcpView::SubControlsSetCapture()
{
    // The flag is set even if SetCapture is refused, so the dispatchers still route the view's
    // input to the layouts.
    subControlsCapture_ = true;
    SetCapture(this);
}

void UcpView::SubControlsReleaseCapture()
{
    ReleaseCapture();
    subControlsCapture_ = false;
}

// ---- drag window

TSize UcpView::GetDragWindowOffsets(TSize size) const
{
    // For a 120 by 40 window, dwpkCenter gives (60,20).
    if (DragWindowPosition == dwpkCustom)
        return {DragWindowOffsetX, DragWindowOffsetY};
    return {size.cx / 2, size.cy / 2};
}

void UcpView::ShowDragInfo()
{
    UcpItemView* itemView = ItemView();
    // Nothing happens while a window exists, or without a container or item view.
    if (dragWindow_ || !container_ || !itemView)
        return;
    draggedIndex_ = -1;
    TRect itemRect;
    UcpItem* item = valid(dragStart_) ? GetItemAt(dragStart_.x, dragStart_.y, &itemRect) : nullptr;
    TSize size;
    if (item) {
        draggedIndex_ = item->GetIndex();
        size = itemView->GetDraggedItemsWindowSize(draggedIndex_);
    }
    // No window is made when the drag did not start on an item or the item view reports an empty
    // size.
    if (size.cx < 1 || size.cy < 1)
        return;
    // The grab point sits in the middle of the window.
    const int left = size.cx / 2 - (dragStart_.x - itemRect.left);
    const int top = size.cy / 2 - (dragStart_.y - itemRect.top);
    draggedRect_ = TRect(left, top, left + itemRect.Width(), top + itemRect.Height());
    TPoint cursor;
    GetCursorPos(&cursor);
    const TSize offsets = GetDragWindowOffsets(size);
    // The window is placed so that the cursor sits at the offsets inside it.
    dragWindow_ = UcpCreateDragWindow(TRect(cursor.x - offsets.cx, cursor.y - offsets.cy,
                                            cursor.x - offsets.cx + size.cx, cursor.y - offsets.cy + size.cy));
    // The picture is drawn before the window is shown. The animation then drives
    // OnDragWindowTimerTick so that the window follows the cursor.
    updateDraggedItemsWindow(dropAccepted_, nullptr);
    UcpShowDragWindow(dragWindow_.get());
    dragWindowAnimation_->Stop();
    dragWindowAnimation_->Play();
}

void UcpView::updateDraggedItemsWindow(bool accepted, const TRect* screenRect)
{
    UcpItemView* itemView = ItemView();
    if (!dragWindow_ || !container_ || !itemView)
        return;
    // Given a screen rectangle, the picture takes its size and is passed on with it; otherwise the
    // window's current bounds are used.
    const TRect bounds = screenRect ? *screenRect : dragWindow_->BoundsRect();
    TBitmap picture(bounds.Width(), bounds.Height());
    picture.Canvas()->Brush()->SetColor(clBlack);
    picture.Canvas()->FillRect(TRect(0, 0, bounds.Width(), bounds.Height()));
    // Starts opaque; DrawDragInfo may change it, and it is clamped to 0..255 before use.
    int alpha = 255;
    UcpDrawDescriptor descriptor(&picture, TRect(0, 0, bounds.Width(), bounds.Height()), nullptr);
    descriptor.PushState();
    itemView->DrawDragInfo(&descriptor, accepted, draggedIndex_, draggedRect_, alpha);
    descriptor.PopState();
    UcpShowLayeredPicture(dragWindow_.get(), &picture, screenRect ? &bounds : nullptr, std::clamp(alpha, 0, 255));
}

void UcpView::OnDragWindowTimerTick()
{
    if (!dragWindow_ || !container_)
        return;
    TPoint cursor;
    GetCursorPos(&cursor);
    const TRect bounds = dragWindow_->BoundsRect();
    const TSize offsets = GetDragWindowOffsets({bounds.Width(), bounds.Height()});
    const TPoint wanted(cursor.x - offsets.cx, cursor.y - offsets.cy);
    // The window moves only when the cursor position actually changed.
    if (wanted != bounds.TopLeft())
        UcpMoveDragWindow(dragWindow_.get(), wanted);
    const UcpDragControlObject* drag = container_->GetDragObject();
    // The picture is redrawn only when the target's acceptance flips, not on every tick.
    if (drag && drag->Accepted != dropAccepted_) {
        dropAccepted_ = drag->Accepted;
        const TRect now = dragWindow_->BoundsRect();
        updateDraggedItemsWindow(dropAccepted_, &now);
    }
}

void UcpView::HideDragInfo()
{
    dragWindowAnimation_->Stop();
    dragWindow_.reset();
    // Resets the drag fields so the next drag starts as accepted and with no dragged item.
    dropAccepted_ = true;
    draggedIndex_ = -1;
    draggedRect_ = TRect();
    dragStart_ = {-1, -1};
}
