// A line's head controls: placed inside the head, narrowed to it, and clipped or hidden
// under the container's fixed rows.
#include "controls/timeline/Line.h"

#include "platform/vcl/Regions.h"

#include <algorithm>

namespace {

// Only TWinControl descendants own a window handle, so only they can be clipped with a window
// region; other controls are hidden instead.
bool windowed(const TControl* control) { return dynamic_cast<const TWinControl*>(control) != nullptr; }

} // namespace

// The region is in the control's own coordinates and keeps the rows from the fixed rows' lower
// edge down: with fixedHeight_ 40 and bounds.top 30 it keeps row 10 to the bottom. A null region
// removes the clipping, and once SetWindowRgn succeeds the system owns the region.
void TKZMLine3::clipToFixedArea(TControl* control, const TRect& bounds, bool crosses)
{
    // The part above the fixed rows' lower edge is cut off; a control that no longer
    // crosses it gets its whole window back.
    auto* window = dynamic_cast<TWinControl*>(control);
    if (!window)
        return;
    HRGN region = crosses ? CreateRectRgn(0, fixedHeight_ - bounds.top, bounds.Width(), bounds.Height()) : nullptr;
    SetWindowRgn(window->Handle(), region, true);
}

// Returns whether the control ended up hidden; while updating it only stores the bounds and
// reports visible. Otherwise the size is cut at the view's bottom and at the head's right edge.
// When the head may widen, the width is kept instead, and OnHeadWidthRequest gets the new right
// edge after the move.
bool TKZMLine3::SetControlPos(TControl* control, int x, int y, int width, int height, bool notify, const TRect& view)
{
    if (!control)
        return true;
    if (Updating()) {
        control->SetBounds(x, y, width, height);
        return false;
    }
    width = std::max(0, width);
    height = std::max(0, height);
    // With y 190, height 30 and view.bottom 200, the height becomes 10.
    if (y + height > view.bottom)
        height = std::max(0, view.bottom - y);
    control->Hide();
    const int head = headWidth();
    bool widen = false;
    // With a head 100 wide, x 80 and width 50, a head that may not widen narrows the control to
    // 20.
    if (x + width > head) {
        if ((HeadOptions & kHeadOptionWidenHead) && OnHeadWidthRequest)
            widen = notify;
        else
            width = std::max(0, head - x);
    }
    const TRect old = control->BoundsRect();
    const TRect bounds(x, y, x + width, y + height);
    const bool crosses = bounds.top < fixedHeight_ && bounds.bottom > fixedHeight_;
    const bool crossedBefore = old.top < fixedHeight_ && old.bottom > fixedHeight_;
    if (windowed(control) && (crosses || crossedBefore))
        clipToFixedArea(control, bounds, crosses);
    control->SetBounds(x, y, width, height);
    const TWinControl* container = Container();
    const int containerHeight = container ? container->Height() : view.bottom;
    bool hidden = bounds.bottom <= fixedHeight_ || y > containerHeight || !expanded_ || !visible_ ||
                  (container && (drawRect_.top > containerHeight || drawRect_.bottom < 0));
    // A control without a window can't be clipped, so it is hidden as soon as it reaches above the
    // fixed rows' lower edge.
    if (!windowed(control) && (crosses || y < fixedHeight_))
        hidden = true;
    if (!hidden)
        control->Show();
    if (!hidden && CachedImage())
        control->Repaint();
    if (widen)
        OnHeadWidthRequest(x + width);
    return hidden;
}

// Coordinates are relative to the view rect; a negative width or height keeps the control's
// current size.
void TKZMLine3::SetControlPos(int index, int x, int y, int width, int height)
{
    TControl* control = GetControl(index);
    if (!control)
        return;
    SetControlPos(control, viewRect_.left + x, viewRect_.top + y, width < 0 ? control->Width() : width,
                  height < 0 ? control->Height() : height, true, viewRect_);
}

// Returns the new control's index, or -1 for null or an already added control. The control is
// reparented to the container and placed at its own Left and Top, shifted by the view rect.
int TKZMLine3::AddControl(TControl* control)
{
    if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end())
        return -1;
    control->Hide();
    controls_.push_back(control);
    if (!controlWatch_)
        controlWatch_ = std::make_unique<ControlWatch>(controls_);
    control->FreeNotification(controlWatch_.get());
    if (TWinControl* container = Container())
        control->SetParent(container);
    const bool hidden = SetControlPos(control, viewRect_.left + control->Left(), viewRect_.top + control->Top(),
                                      control->Width(), control->Height(), true, viewRect_);
    if (!hidden && visible_ && expanded_)
        control->Show();
    control->SetEnabled(enabled_);
    RedrawMe();
    return GetControlCount() - 1;
}

void TKZMLine3::DeleteControl(int index, bool destroy)
{
    TControl* control = GetControl(index);
    if (!control)
        return;
    controls_.erase(controls_.begin() + index);
    control->RemoveFreeNotification(controlWatch_.get());
    if (destroy)
        delete control;
}

void TKZMLine3::ClearControls(bool destroy)
{
    // Deletes from the back, so each index passed stays valid.
    while (!controls_.empty())
        DeleteControl(GetControlCount() - 1, destroy);
}

TControl* TKZMLine3::GetControl(int index) const
{
    if (index < 0 || index >= GetControlCount())
        return nullptr;
    return controls_[static_cast<std::size_t>(index)];
}

void TKZMLine3::SetVisibleControl(bool visible)
{
    // While updating, only the need to apply visibility is recorded; controls are shown only when
    // the line is expanded as well.
    if (Updating()) {
        pendingVisibility_ = true;
        return;
    }
    for (TControl* control : controls_)
        control->SetVisible(visible && expanded_);
}
