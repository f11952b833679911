/*
 * Places sub-controls inside a layout rectangle and routes mouse input to them. UcpScLayouts owns
 * the layouts and each layout owns its controls. Through UcpSubControlsOwner it finds the layout
 * under a point, and passes on capture, cursor, repaint and event requests. Each mouse event
 * resolves a point to a layout, then to the first control whose computed rectangle holds the
 * point. The active index and rectangle are set only while that one call is dispatched. After a
 * capturing press, later events resolve at the capture point until the same button is released.
 */
#include "ucp/UcpSubControls.h"

#include "ucp/UcpRects.h"

#include <algorithm>
#include <cstdint>

namespace {

// A negative value -p is p percent of the extent.
std::int64_t pixels(int value, int extent)
{
    // Non-negative values are pixels. A negative one is a percentage, truncated toward zero: -25
    // with an extent of 200 gives 50.
    return value >= 0 ? value : static_cast<std::int64_t>(extent * (-static_cast<double>(value)) * 0.01);
}

// One axis: the start and end of the control inside [low, high).
void place(int low, int high, bool startAnchor, bool endAnchor, int startOffset, int endOffset, int size,
           std::int64_t& start, std::int64_t& end)
{
    const int extent = high - low;
    const std::int64_t s = pixels(startOffset, extent), e = pixels(endOffset, extent), z = pixels(size, extent);
    // With both anchors the control stretches and its size is ignored.
    if (startAnchor && endAnchor) {
        start = low + s;
        end = high - e;
    } else if (startAnchor) {
        start = low + s;
        end = start + z;
    } else if (endAnchor) {
        end = high - e;
        start = end - z;
    } else {
        // With no anchor it is centred: in [0, 100) with size 30, start 35 and end 65.
        start = low + (extent - z) / 2;
        end = start + z;
    }
    // Clamping keeps the control inside the parent and never lets end precede start. Anchored at
    // the start with offset 90 and size 30 in [0, 100), the end is cut from 120 to 100.
    start = std::clamp<std::int64_t>(start, low, high);
    end = std::clamp<std::int64_t>(end, low, high);
    end = std::max(end, start);
}

template <class T>
bool validIndex(const std::vector<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

} // namespace

// ---- UcpSubControl

TRect UcpSubControl::GetControlRect(const TRect& p) const
{
    // A parent with no width or height gives an empty rectangle.
    if (p.Width() <= 0 || p.Height() <= 0)
        return {};
    // 64-bit values let offset and size sums overshoot int before clamping brings them back into
    // range.
    std::int64_t left, right, top, bottom;
    place(p.left, p.right, Anchors.Contains(akLeft), Anchors.Contains(akRight), LeftOffset, RightOffset, Width, left,
          right);
    place(p.top, p.bottom, Anchors.Contains(akTop), Anchors.Contains(akBottom), TopOffset, BottomOffset, Height, top,
          bottom);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

// The chain runs control, layout, layouts, owner interface; a missing link turns Invalidate,
// HandleEvent and SetCursor into no-ops.
UcpScLayouts* UcpSubControl::GetLayouts() const { return owner_ ? owner_->GetOwner() : nullptr; }

UcpSubControlsOwner* UcpSubControl::ownerInterface() const
{
    UcpScLayouts* layouts = GetLayouts();
    return layouts ? layouts->GetOwner() : nullptr;
}

void UcpSubControl::Invalidate()
{
    if (UcpSubControlsOwner* o = ownerInterface())
        o->ScInvalidate();
}

void UcpSubControl::HandleEvent(UcpScEventDescription* description)
{
    if (UcpSubControlsOwner* o = ownerInterface())
        o->ScOnControlEvent(description);
}

void UcpSubControl::SetSkinPrefix(const std::string& prefix)
{
    // The new prefix is only stored; nothing is repainted or refreshed.
    if (prefix != skinPrefix_)
        skinPrefix_ = prefix;
}

void UcpSubControl::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    // The owner is asked to update its cursor, since the stored value changed.
    if (UcpSubControlsOwner* o = ownerInterface())
        o->ScSetCursor();
}

bool UcpSubControl::IsActive(const TRect& r) const
{
    const UcpScLayouts* l = GetLayouts();
    // While capture lasts, the capture point must also lie inside, so only the captured control
    // looks hot.
    return l && UcpPointInRect(r, l->LastMousePoint()) && (!l->IsCaptured() || UcpPointInRect(r, l->CapturePoint()));
}

bool UcpSubControl::IsLeftDown(const TRect& r) const
{
    const UcpScLayouts* l = GetLayouts();
    return l && l->LeftDown() && UcpPointInRect(r, l->LeftDownPoint()) &&
           (!l->IsCaptured() || UcpPointInRect(r, l->CapturePoint()));
}

bool UcpSubControl::IsRightDown(const TRect& r) const
{
    const UcpScLayouts* l = GetLayouts();
    return l && l->RightDown() && UcpPointInRect(r, l->RightDownPoint()) &&
           (!l->IsCaptured() || UcpPointInRect(r, l->CapturePoint()));
}

// Base handlers repaint on every event except movement.
void UcpSubControl::MouseDown(TMouseButton, TShiftState, int, int) { Invalidate(); }
void UcpSubControl::MouseMove(TShiftState, int, int) {}
void UcpSubControl::MouseUp(TMouseButton, TShiftState, int, int) { Invalidate(); }
void UcpSubControl::MouseDblClick(TMouseButton, TShiftState, int, int) { Invalidate(); }
void UcpSubControl::MouseEnter(int, int) { Invalidate(); }
void UcpSubControl::MouseLeave() { Invalidate(); }

// ---- UcpScLayout

UcpScLayout::~UcpScLayout() = default;

void UcpScLayout::Draw(UcpDrawDescriptor* descriptor)
{
    for (auto& control : controls_)
        control->Draw(descriptor);
}

// The layout owns the control from here on; null is refused with -1.
int UcpScLayout::Add(UcpSubControl* control)
{
    if (!control)
        return -1;
    control->SetOwner(this);
    control->UpdateSkinData();
    controls_.emplace_back(control);
    return GetCount() - 1;
}

void UcpScLayout::Insert(int index, UcpSubControl* control)
{
    if (!control || index < 0 || index > GetCount())
        return;
    control->SetOwner(this);
    control->UpdateSkinData();
    controls_.emplace(controls_.begin() + index, control);
}

UcpSubControl* UcpScLayout::Extract(int index)
{
    if (!validIndex(controls_, index))
        return nullptr;
    // Ownership is released before the erase, so the control survives and passes to the caller.
    UcpSubControl* control = controls_[static_cast<std::size_t>(index)].release();
    controls_.erase(controls_.begin() + index);
    control->SetOwner(nullptr);
    control->UpdateSkinData();
    return control;
}

void UcpScLayout::Delete(int index)
{
    // Erasing the owning pointer destroys the control.
    if (validIndex(controls_, index))
        controls_.erase(controls_.begin() + index);
}

void UcpScLayout::Clear()
{
    while (!controls_.empty())
        Delete(0);
}

void UcpScLayout::Move(int from, int to)
{
    if (!validIndex(controls_, from) || !validIndex(controls_, to))
        return;
    // The target index is read in the list after the control is taken out.
    auto control = std::move(controls_[static_cast<std::size_t>(from)]);
    controls_.erase(controls_.begin() + from);
    controls_.insert(controls_.begin() + to, std::move(control));
}

UcpSubControl* UcpScLayout::GetSubControl(int index) const
{
    return validIndex(controls_, index) ? controls_[static_cast<std::size_t>(index)].get() : nullptr;
}

int UcpScLayout::IndexOf(const UcpSubControl* control) const
{
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].get() == control)
            return static_cast<int>(i);
    return -1;
}

void UcpScLayout::UpdateSkinData()
{
    for (auto& control : controls_)
        control->UpdateSkinData();
}

// ---- UcpScLayouts

UcpScLayouts::UcpScLayouts(UcpSubControlsOwner* owner) : owner_(owner) {}

UcpScLayouts::~UcpScLayouts() = default;

int UcpScLayouts::Add(UcpScLayout* layout)
{
    if (!layout)
        return -1;
    layout->SetOwner(this);
    layout->UpdateSkinData();
    layouts_.emplace_back(layout);
    return GetCount() - 1;
}

void UcpScLayouts::Insert(int index, UcpScLayout* layout)
{
    if (!layout || index < 0 || index > GetCount())
        return;
    layout->SetOwner(this);
    layout->UpdateSkinData();
    layouts_.emplace(layouts_.begin() + index, layout);
}

UcpScLayout* UcpScLayouts::Extract(int index)
{
    if (!validIndex(layouts_, index))
        return nullptr;
    // Released before the erase, so the layout survives and passes to the caller.
    UcpScLayout* layout = layouts_[static_cast<std::size_t>(index)].release();
    layouts_.erase(layouts_.begin() + index);
    layout->SetOwner(nullptr);
    layout->UpdateSkinData();
    return layout;
}

void UcpScLayouts::Delete(int index)
{
    // Erasing the owning pointer destroys the layout and, with it, its controls.
    if (validIndex(layouts_, index))
        layouts_.erase(layouts_.begin() + index);
}

void UcpScLayouts::Clear()
{
    while (!layouts_.empty())
        Delete(0);
}

void UcpScLayouts::Move(int from, int to)
{
    if (!validIndex(layouts_, from) || !validIndex(layouts_, to))
        return;
    auto layout = std::move(layouts_[static_cast<std::size_t>(from)]);
    layouts_.erase(layouts_.begin() + from);
    layouts_.insert(layouts_.begin() + to, std::move(layout));
}

UcpScLayout* UcpScLayouts::GetLayout(int index) const
{
    return validIndex(layouts_, index) ? layouts_[static_cast<std::size_t>(index)].get() : nullptr;
}

void UcpScLayouts::ChangeSkinData()
{
    for (auto& layout : layouts_)
        layout->UpdateSkinData();
}

void UcpScLayouts::SetSkinData(TspSkinData* skinData)
{
    if (skinData == skinData_)
        return;
    skinData_ = skinData;
    ChangeSkinData();
}

void UcpScLayouts::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    ChangeSkinData();
}

UcpSubControl* UcpScLayouts::GetSubControlAt(int x, int y, const TRect& layoutRect, int layoutIndex) const
{
    const UcpScLayout* layout = GetLayout(layoutIndex);
    if (!layout || layoutRect.Width() <= 0 || layoutRect.Height() <= 0 || !UcpPointInRect(layoutRect, {x, y}))
        return nullptr;
    for (int i = 0; i < layout->GetCount(); ++i) {
        UcpSubControl* control = layout->GetSubControl(i);
        // Where rectangles overlap, the earliest control in the layout wins.
        if (UcpPointInRect(control->GetControlRect(layoutRect), {x, y}))
            return control;
    }
    return nullptr;
}

UcpSubControl* UcpScLayouts::controlAt(const TPoint& p, int* layoutIndex, TRect* layoutRect) const
{
    TPoint point = p;
    TRect rect;
    // A negative coordinate, such as the -1 marker for "no point", resolves to no layout without
    // asking the owner.
    const int index = p.x < 0 || p.y < 0 || !owner_ ? -1 : owner_->ScGetActiveLayoutAt(point, rect);
    if (layoutIndex)
        *layoutIndex = index;
    if (layoutRect)
        *layoutRect = rect;
    return index >= 0 ? GetSubControlAt(p.x, p.y, rect, index) : nullptr;
}

void UcpScLayouts::resetActive()
{
    activeIndex_ = -1;
    activeRect_ = TRect();
}

void UcpScLayouts::forgetPress(TMouseButton button)
{
    if (button == mbLeft) {
        leftDown_ = false;
        leftDownPoint_ = TPoint();
    } else if (button == mbRight) {
        rightDown_ = false;
        rightDownPoint_ = TPoint();
    }
}

void UcpScLayouts::ResetInput()
{
    forgetPress(mbLeft);
    forgetPress(mbRight);
    captured_ = false;
    // -1, -1 marks that no point is known.
    capturePoint_ = {-1, -1};
    lastMouse_ = {-1, -1};
    resetActive();
}

void UcpScLayouts::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // With no layouts the press is ignored entirely, press state included.
    if (layouts_.empty())
        return;
    if (button == mbLeft) {
        leftDown_ = true;
        leftDownPoint_ = {x, y};
    } else if (button == mbRight) {
        rightDown_ = true;
        rightDownPoint_ = {x, y};
    }
    if (owner_) {
        // Under capture the press resolves at the capture point, so the captured control gets it
        // wherever the pointer is.
        const TPoint at = captured_ ? capturePoint_ : TPoint(x, y);
        UcpSubControl* control = controlAt(at, &activeIndex_, &activeRect_);
        if (control) {
            const bool captures = (button == mbLeft && control->CapturesLeftButton) ||
                                  (button == mbRight && control->CapturesRightButton);
            // Only the first capturing press starts capture; later presses leave the capture point
            // where it is.
            if (!captured_ && captures) {
                captured_ = true;
                capturedButton_ = button;
                capturePoint_ = {x, y};
                owner_->ScSetCapture();
            }
            control->MouseDown(button, shift, x, y);
        }
        resetActive();
    }
    // Without capture the press flags last only through this call, so IsLeftDown and IsRightDown
    // hold during the control's MouseDown.
    if (!captured_)
        forgetPress(button);
}

void UcpScLayouts::MouseMove(TShiftState shift, int x, int y)
{
    if (layouts_.empty() || !owner_)
        return;
    TRect oldRect, newRect;
    // The previous point is resolved again against the current layouts to find the control being
    // left.
    UcpSubControl* oldControl = controlAt(lastMouse_, nullptr, &oldRect);
    int newIndex = -1;
    UcpSubControl* newControl = controlAt({x, y}, &newIndex, &newRect);
    lastMouse_ = {x, y};
    UcpSubControl* target = newControl;
    // Under capture, movement goes to the control at the capture point rather than to the one
    // under the pointer.
    if (captured_)
        target = controlAt(capturePoint_, &activeIndex_, &activeRect_);
    else {
        activeIndex_ = newIndex;
        activeRect_ = newRect;
    }
    UcpSubControl* capturedControl = captured_ ? target : nullptr;
    // Enter and leave fire when the control or its layout rectangle changes; under capture only
    // the captured control receives them.
    if (newRect != oldRect || oldControl != newControl) {
        if (oldControl && (!capturedControl || capturedControl == oldControl))
            oldControl->MouseLeave();
        if (newControl && (!capturedControl || capturedControl == newControl))
            newControl->MouseEnter(x, y);
    }
    if (target)
        target->MouseMove(shift, x, y);
    resetActive();
}

void UcpScLayouts::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.empty())
        return;
    if (owner_) {
        const TPoint at = captured_ ? capturePoint_ : TPoint(x, y);
        if (UcpSubControl* control = controlAt(at, &activeIndex_, &activeRect_))
            control->MouseUp(button, shift, x, y);
        // Capture ends only when the button that started it is released; releasing the other
        // button leaves it in place.
        if (captured_ && capturedButton_ == button) {
            captured_ = false;
            capturePoint_ = {-1, -1};
            owner_->ScReleaseCapture();
        }
        resetActive();
    }
    forgetPress(button);
}

void UcpScLayouts::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (layouts_.empty() || !owner_)
        return;
    UcpSubControl* control = controlAt({x, y}, &activeIndex_, &activeRect_);
    // A control that does not handle double clicks receives the second click as an ordinary press.
    if (control && control->HandlesDblClick) {
        control->MouseDblClick(button, shift, x, y);
        resetActive();
        return;
    }
    resetActive();
    MouseDown(button, shift, x, y);
}

void UcpScLayouts::MouseLeave()
{
    if (layouts_.empty() || !owner_)
        return;
    // Skipped when no previous point is known, since there is then no control to leave.
    if (lastMouse_.x >= 0 && lastMouse_.y >= 0)
        if (UcpSubControl* control = controlAt(lastMouse_, nullptr, nullptr))
            control->MouseLeave();
    forgetPress(mbLeft);
    forgetPress(mbRight);
    // Setting the -1 marker makes the next move find no old control, so no second leave is sent.
    lastMouse_ = {-1, -1};
}

TCursor UcpScLayouts::GetCursorAt(int x, int y, bool& found)
{
    // found stays false, and crDefault is returned, unless a control lies under the point.
    found = false;
    if (layouts_.empty() || !owner_)
        return crDefault;
    UcpSubControl* control = controlAt({x, y}, nullptr, nullptr);
    if (!control)
        return crDefault;
    found = true;
    return control->GetCursor();
}
