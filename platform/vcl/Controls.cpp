/*
 * Builds a tree of controls on Qt widgets, driven by Windows-style messages. TControl keeps
 * bounds, visibility and color, font and hint inheritance, and turns each message sent through
 * Perform into WindowProc, WndProc, Dispatch and then event callbacks. TWinControl owns its child
 * list and a lazily created ControlWidget with an offscreen QImage buffer and canvas. It lays
 * children out by Align and anchors, and routes mouse messages to the windowless child under the
 * pointer or to the child holding capture. TGraphicControl children have no widget of their own:
 * during PaintControls they draw into the parent's surface, shifted and clipped to their bounds.
 */
#include "platform/vcl/Controls.h"

#include "platform/vcl/private/ControlWidget.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/private/MessageQueue.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/private/Windowing.h"

#include <QApplication>

#include <algorithm>

namespace {

// The range test covers every message numbered from WM_MOUSEMOVE to WM_MBUTTONDBLCLK.
// WM_MOUSEWHEEL is not in it and gets its own case in Dispatch.
bool IsMouseMessage(UINT msg)
{
    return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK;
}

// The coordinates are signed halves of LParam, so a point left of or above the control comes out
// negative, as happens while the mouse is captured.
TPoint MessagePoint(const TMessage& m)
{
    return {GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
}

// A window's canvas: drawing outside the paint cycle shows on the next frame.
class ShownCanvas : public TImageCanvas {
public:
    ShownCanvas(QImage* surface, ControlWidget* widget) : TImageCanvas(surface), widget_(widget) {}
    // While the widget is inside its paint cycle the buffer is about to be shown anyway, so only
    // drawing done outside that cycle asks Qt for another update.
    void Changed() override
    {
        if (widget_ && !widget_->painting)
            widget_->update();
    }

private:
    ControlWidget* widget_;
};

} // namespace

// Mouse messages carry Shift, Ctrl and button flags in WParam but no Alt flag, so Alt is read from
// the live key state. A negative GetKeyState means the key is down.
TShiftState KeysToShiftState(WPARAM keys)
{
    TShiftState s;
    if (keys & MK_SHIFT)
        s << ssShift;
    if (keys & MK_CONTROL)
        s << ssCtrl;
    if (keys & MK_LBUTTON)
        s << ssLeft;
    if (keys & MK_RBUTTON)
        s << ssRight;
    if (keys & MK_MBUTTON)
        s << ssMiddle;
    if (GetKeyState(VK_MENU) < 0)
        s << ssAlt;
    return s;
}

// Used for key messages, which carry no modifier flags, so all three modifiers come from the live
// key state.
TShiftState KeyDataToShiftState()
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s << ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s << ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        s << ssAlt;
    return s;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    // Perform always goes through WindowProc, so replacing this default lets outside code see each
    // message before WndProc does.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // A font change not made by ApplyParentFont clears parentFont_, so setting a font explicitly
    // stops inheritance. applyingParent_ tells the two cases apart.
    font_.OnChange = [this](TObject*) {
        if (!applyingParent_)
            parentFont_ = false;
        Perform(CM_FONTCHANGED);
    };
}

// The hint is cancelled so Application keeps no pointer to this control. The control then leaves
// its parent's list after its owned components are freed.
TControl::~TControl()
{
    Destroying();
    if (Application->HintControl() == this)
        Application->CancelHint();
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = nullptr;
}

// Attaching to a parent copies its font and color when the inherit flags are on. It also records
// the anchor baseline against the new parent's client size.
void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_ || parent == this)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_) {
        parent_->InsertControl(this);
        ApplyParentFont();
        ApplyParentColor();
        RememberAnchors();
    }
}

// Negative sizes are clamped, so SetBounds(10, 10, -5, 20) gives width 0. Every explicit placement
// becomes the new anchor baseline, and an unchanged rect returns early without Resize.
void TControl::SetBounds(int left, int top, int width, int height)
{
    const TRect r = Bounds(left, top, std::max(0, width), std::max(0, height));
    if (r == bounds_)
        return;
    const TRect old = bounds_;
    bounds_ = r;
    RememberAnchors();
    BoundsChanged(old);
}

// Layout uses this instead of SetBounds so the anchor baseline is not overwritten. Anchored
// controls keep stretching relative to where they were first placed.
void TControl::SetBoundsAligned(const TRect& r)
{
    if (r == bounds_)
        return;
    const TRect old = bounds_;
    bounds_ = TRect(r.left, r.top, r.left + std::max(0, r.Width()), r.top + std::max(0, r.Height()));
    BoundsChanged(old);
}

void TControl::RememberAnchors()
{
    // Moves made during a parent's layout pass must not become the baseline, or each layout pass
    // would compound the previous one.
    if (!parent_ || (parent_ && parent_->aligning_))
        return;
    anchorBounds_ = bounds_;
    anchorParentSize_ = {parent_->ClientWidth(), parent_->ClientHeight()};
    anchorsKnown_ = true;
}

// The union of old and new rects is invalidated, so the parent repaints both the vacated area and
// the new one. Resize fires only on a size change, never on a pure move.
void TControl::BoundsChanged(const TRect& old)
{
    if (parent_) {
        TRect both;
        UnionRect(&both, &old, &bounds_);
        parent_->InvalidateRect(both);
        if (align_ != alNone && !parent_->aligning_)
            parent_->Realign();
    }
    if (old.Width() != bounds_.Width() || old.Height() != bounds_.Height())
        Resize();
}

// The outer size grows by the gap between outer and client size. For example, width 100 with
// client width 96, asked for 200, gives an outer width of 204.
void TControl::SetClientSize(int width, int height)
{
    const TRect client = ClientRect();
    SetBounds(Left(), Top(), Width() + width - client.Width(), Height() + height - client.Height());
}

// Sums Left and Top up the parent chain. A control with no parent treats its own Left and Top as
// its origin.
TPoint TControl::ClientOrigin() const
{
    if (!parent_)
        return {Left(), Top()};
    const TPoint p = parent_->ClientOrigin();
    return {p.x + Left(), p.y + Top()};
}

TPoint TControl::ClientToScreen(const TPoint& p) const
{
    const TPoint o = ClientOrigin();
    return {p.x + o.x, p.y + o.y};
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
    const TPoint o = ClientOrigin();
    return {p.x - o.x, p.y - o.y};
}

void TControl::SetAlign(TAlign align)
{
    if (align_ == align)
        return;
    align_ = align;
    if (parent_)
        parent_->Realign();
}

void TControl::SetAnchors(TAnchors anchors)
{
    // Changing anchors takes the current position as the new baseline.
    anchors_ = anchors;
    RememberAnchors();
}

void TControl::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    VisibleChanged();
}

void TControl::VisibleChanged()
{
    Perform(CM_VISIBLECHANGED, visible_ ? 1 : 0);
    if (parent_) {
        // The old bounds are invalidated so a control that was just hidden leaves no stale pixels.
        parent_->InvalidateRect(bounds_);
        if (align_ != alNone)
            parent_->Realign();
    }
}

bool TControl::Showing() const
{
    // Needs the whole parent chain visible. In this base version a control with no parent is never
    // showing.
    return visible_ && parent_ && parent_->Showing();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor color)
{
    // When parentColor_ is set, the early return is skipped even for the same color, so an
    // explicit SetColor still breaks inheritance.
    if (color_ == color && !parentColor_)
        return;
    color_ = color;
    if (!applyingParent_)
        parentColor_ = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool parentColor)
{
    parentColor_ = parentColor;
    ApplyParentColor();
}

void TControl::ApplyParentColor()
{
    if (!parentColor_ || !parent_)
        return;
    // applyingParent_ wraps the SetColor call so parentColor_ stays true after copying the
    // parent's color.
    applyingParent_ = true;
    SetColor(parent_->Color());
    applyingParent_ = false;
}

void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    ApplyParentFont();
}

void TControl::ApplyParentFont()
{
    if (!parentFont_ || !parent_)
        return;
    applyingParent_ = true;
    // Assign fires the font's OnChange, which sees applyingParent_ and leaves parentFont_ set.
    font_.Assign(parent_->Font());
    applyingParent_ = false;
}

void TControl::SetShowHint(bool showHint)
{
    // Any explicit call, even one with an unchanged value, stops hint inheritance.
    parentShowHint_ = false;
    if (showHint_ == showHint)
        return;
    showHint_ = showHint;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool parentShowHint)
{
    parentShowHint_ = parentShowHint;
    // The parent's value is copied directly, without sending CM_SHOWHINTCHANGED for this control.
    if (parentShowHint_ && parent_)
        showHint_ = parent_->ShowHint();
}

void TControl::SetCursor(TCursor cursor)
{
    if (cursor_ == cursor)
        return;
    cursor_ = cursor;
    Perform(CM_CURSORCHANGED);
    UpdateCursor();
}

// Only windowed controls own a widget to put a cursor on, so the parent resolves the cursor,
// taking its hovered child into account.
void TControl::UpdateCursor()
{
    if (parent_)
        parent_->UpdateCursor();
}

void TControl::SetCaption(const std::string& text)
{
    if (text_ == text)
        return;
    text_ = text;
    Perform(CM_TEXTCHANGED);
}

bool TControl::MouseCapture() const
{
    // Windowed controls use system capture on their handle. Windowless ones use their parent's
    // captureControl_, which RouteMouseToChild reads.
    if (auto* self = dynamic_cast<const TWinControl*>(this))
        return self->handle_ && GetCapture() == self->handle_;
    return parent_ && parent_->captureControl_ == this;
}

void TControl::SetMouseCapture(bool capture)
{
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
        // Handle() here creates the window if it does not exist yet.
        if (capture)
            SetCapture(self->Handle());
        else if (MouseCapture())
            ReleaseCapture();
        return;
    }
    if (parent_)
        parent_->captureControl_ = capture ? this : (parent_->captureControl_ == this ? nullptr : parent_->captureControl_);
}

void TControl::Invalidate()
{
    if (parent_)
        parent_->InvalidateRect(bounds_);
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::Update()
{
    if (parent_)
        parent_->Update();
}

// Z-order is the order of controls_: the last entry is on top, and ControlAtPos scans from the
// back. The widget is raised too, so native stacking matches.
void TControl::BringToFront()
{
    if (!parent_)
        return;
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->widget_)
        static_cast<QWidget*>(win->widget_)->raise();
    Invalidate();
}

void TControl::SendToBack()
{
    if (!parent_)
        return;
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->widget_)
        static_cast<QWidget*>(win->widget_)->lower();
    Invalidate();
}

// Runs synchronously; Result starts at 0 and is returned as handlers leave it.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message)
{
    // Hint tracking sees each mouse move before normal dispatch.
    if (message.Msg == WM_MOUSEMOVE && Application)
        Application->HintMouseMessage(this, message);
    Dispatch(message);
}

// Points are already in this control's client coordinates. A left press with csClickEvents sets
// csClicked, and the release fires Click before MouseUp only if it lands inside ClientRect.
// Pressing at (5,5) and releasing at (-3,5) gives MouseUp but no Click.
void TControl::MouseMessage(TMessage& m)
{
    const TPoint p = MessagePoint(m);
    const TShiftState shift = KeysToShiftState(m.WParam);
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, p.x, p.y);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const TMouseButton b = m.Msg == WM_LBUTTONDOWN ? mbLeft : m.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
        if (controlStyle_.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (b == mbLeft && controlStyle_.Contains(csClickEvents))
            controlState_ << csClicked;
        MouseDown(b, shift, p.x, p.y);
        return;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const TMouseButton b = m.Msg == WM_LBUTTONDBLCLK ? mbLeft : m.Msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle;
        // A double click calls DblClick and then MouseDown with ssDouble but never sets csClicked,
        // so its release does not fire Click again.
        if (b == mbLeft && controlStyle_.Contains(csDoubleClicks))
            DblClick();
        if (controlStyle_.Contains(csCaptureMouse))
            SetMouseCapture(true);
        MouseDown(b, TShiftState(shift) << ssDouble, p.x, p.y);
        return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const TMouseButton b = m.Msg == WM_LBUTTONUP ? mbLeft : m.Msg == WM_RBUTTONUP ? mbRight : mbMiddle;
        if (controlStyle_.Contains(csCaptureMouse))
            SetMouseCapture(false);
        if (b == mbLeft && controlState_.Contains(csClicked)) {
            controlState_ >> csClicked;
            if (ClientRect().Contains(p))
                Click();
        }
        MouseUp(b, shift, p.x, p.y);
        return;
    }
    default:
        return;
    }
}

void TControl::Dispatch(TMessage& m)
{
    if (IsMouseMessage(m.Msg)) {
        MouseMessage(m);
        return;
    }
    switch (m.Msg) {
    case WM_MOUSEWHEEL: {
        const TPoint screen(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
        // LParam holds screen coordinates here. An unhandled wheel goes to the parent through
        // Perform, so each ancestor in turn gets a chance, and Result is 1 once one takes it.
        if (DoMouseWheel(KeysToShiftState(LOWORD(m.WParam)), GET_WHEEL_DELTA_WPARAM(m.WParam), screen))
            m.Result = 1;
        else if (parent_)
            m.Result = parent_->Perform(m.Msg, m.WParam, m.LParam);
        return;
    }
    case WM_CONTEXTMENU: {
        // A message that arrives with Result already nonzero counts as handled. The (-1,-1) point
        // is passed on unconverted instead of being mapped to client coordinates.
        if (m.Result != 0)
            return;
        TPoint p(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
        if (p != TPoint(-1, -1))
            p = ScreenToClient(p);
        bool handled = false;
        if (OnContextPopup)
            OnContextPopup(this, p, handled);
        m.Result = handled ? 1 : 0;
        return;
    }
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        return;
    case CM_MOUSELEAVE:
        // Leaving the control closes the hint only if this control owns it.
        if (Application->HintControl() == this)
            Application->CancelHint();
        if (OnMouseLeave)
            OnMouseLeave(this);
        return;
    case CM_HINTSHOW:
        m.Result = 0;
        return;
    // These property changes only need a repaint of the control's area.
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case CM_PARENTFONTCHANGED:
        ApplyParentFont();
        return;
    case CM_PARENTCOLORCHANGED:
        ApplyParentColor();
        return;
    case CM_PARENTSHOWHINTCHANGED:
        // Picks up the parent's new hint setting only while inheritance is on.
        if (parentShowHint_ && parent_)
            showHint_ = parent_->ShowHint();
        return;
    default:
        DefaultHandler(m);
    }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

// Returns whether the handler claimed the wheel; false lets Dispatch pass it to the parent.
bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Destroying first marks this control, so RemoveControl below skips invalidation and
    // realignment.
    Destroying();
    // Children go first, each leaving the list as it is freed.
    while (!controls_.empty()) {
        // Each child is taken from the back and removed before deletion, so its own destructor
        // finds parent_ null and does not remove itself again. The window is torn down only after
        // all children are gone.
        TControl* child = controls_.back();
        RemoveControl(child);
        delete child;
    }
    DestroyWnd();
}

HWND TWinControl::Handle()
{
    // The window is created on first demand.
    if (!handle_)
        CreateWnd();
    return handle_;
}

QWidget* TWinControl::Widget()
{
    Handle();
    return widget_;
}

QWidget* WidgetOf(TWinControl* control)
{
    return control ? control->Widget() : nullptr;
}

TWinControl* FindControl(HWND handle)
{
    // Looks up the control registered for the handle; returns null if the receiver is not a
    // TWinControl.
    return dynamic_cast<TWinControl*>(ReceiverOf(handle));
}

void TWinControl::ReceiveMessage(TMessage& m)
{
    // Registered window hooks see the message before WindowProc does.
    RunWindowHooks(handle_, m, [this](TMessage& message) {
        if (WindowProc)
            WindowProc(message);
    });
}

LRESULT TWinControl::SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    // With a handle the message passes through the hooks; without one it goes straight to
    // WindowProc.
    if (handle_)
        ReceiveMessage(m);
    else if (WindowProc)
        WindowProc(m);
    return m.Result;
}

void TWinControl::CreateWidget()
{
    // Asking for the parent's widget creates it first, so creating a child builds its ancestors
    // from the top down.
    QWidget* parentWidget = parent_ ? parent_->Widget() : nullptr;
    widget_ = new ControlWidget(this, parentWidget);
}

void TWinControl::CreateWnd()
{
    if (handle_)
        return;
    CreateWidget();
    // The buffer and canvas exist before the handle is registered and before WM_CREATE, so
    // handlers can already draw.
    buffer_ = std::make_unique<QImage>(NewSurface(ClientWidth(), ClientHeight()));
    canvas_ = std::make_unique<ShownCanvas>(buffer_.get(), widget_);
    handle_ = RegisterWindowHandle(this);
    // placing is set only around geometry changes made from the control's side.
    widget_->placing = true;
    widget_->setGeometry(ToQRect(BoundsRect()));
    widget_->setEnabled(Enabled());
    widget_->placing = false;
    // Marking the whole widget dirty makes the first Update redraw everything.
    widget_->dirty = widget_->rect();
    SendToWindow(WM_CREATE);
    // Child windows are created after this control's WM_CREATE. A control with no parent is not
    // shown here.
    CreateChildHandles();
    if (parent_ && Visible())
        widget_->show();
}

void TWinControl::CreateChildHandles()
{
    // Only windowed children need handles; graphic children draw on this control's surface.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->HandleNeeded();
}

void TWinControl::DestroyWnd()
{
    if (!handle_)
        return;
    // Children go first. WM_DESTROY is sent while the handle is still registered, so it still
    // passes through the hooks.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->DestroyWnd();
    SendToWindow(WM_DESTROY);
    UnregisterWindowHandle(handle_);
    handle_ = nullptr;
    ControlWidget* w = widget_;
    // widget_ is cleared before the delete so code running during widget teardown sees no widget.
    // The canvas is reset before the buffer it draws into.
    widget_ = nullptr;
    delete w;
    canvas_.reset();
    buffer_.reset();
}

// With no parent, or a parent that has no handle yet, the window is destroyed. Otherwise an
// existing widget moves under the parent's widget, or a new one is created.
void TWinControl::ReparentWidget()
{
    if (!parent_) {
        DestroyWnd();
        return;
    }
    if (parent_->HandleAllocated()) {
        if (handle_) {
            widget_->setParent(parent_->widget_);
            widget_->placing = true;
            widget_->setGeometry(ToQRect(BoundsRect()));
            widget_->placing = false;
            widget_->setVisible(Visible());
        } else {
            HandleNeeded();
        }
    } else {
        DestroyWnd();
    }
}

void TWinControl::InsertControl(TControl* control)
{
    // A new control is appended, so it starts on top in z-order.
    controls_.push_back(control);
    if (auto* w = dynamic_cast<TWinControl*>(control))
        w->ReparentWidget();
    if (control->Align() != alNone)
        Realign();
    InvalidateRect(control->BoundsRect());
}

void TWinControl::RemoveControl(TControl* control)
{
    // Capture and hover pointers are cleared so they never point at a control that has left the
    // list.
    if (captureControl_ == control)
        captureControl_ = nullptr;
    if (mouseControl_ == control)
        mouseControl_ = nullptr;
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    // parent_ is cleared before ReparentWidget so the child's window is destroyed.
    control->parent_ = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(control))
        w->ReparentWidget();
    if (!ComponentState().Contains(csDestroying)) {
        InvalidateRect(control->BoundsRect());
        if (control->Align() != alNone)
            Realign();
    }
}

// Scans from the topmost child. p is in this control's client coordinates, the same space as child
// bounds. Hidden children are skipped, and disabled ones too unless allowDisabled is set.
TControl* TWinControl::ControlAtPos(const TPoint& p, bool allowDisabled) const
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(p))
            return c;
    }
    return nullptr;
}

bool TWinControl::Focused() const
{
    return widget_ && widget_->hasFocus();
}

bool TWinControl::CanFocus() const
{
    // Every ancestor must be visible and enabled.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (QWidget* w = Widget()) {
        // A widget with NoFocus would ignore setFocus, so it is raised to ClickFocus first.
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::ClickFocus);
        w->setFocus(Qt::OtherFocusReason);
    }
}

void TWinControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    if (widget_)
        widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::Invalidate()
{
    InvalidateRect(ClientRect());
}

void TWinControl::InvalidateRect(const TRect& r)
{
    if (!widget_)
        return;
    // Requests are clipped to the widget. The dirty rect grows to the bounding box of all pending
    // requests: (0,0,10,10) plus (50,50,10,10) gives (0,0,60,60).
    const QRect q = ToQRect(r).intersected(widget_->rect());
    if (q.isEmpty())
        return;
    widget_->dirty |= q;
    widget_->update(q);
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::Update()
{
    // repaint draws synchronously, covering the whole accumulated dirty rect.
    if (widget_ && widget_->isVisible())
        widget_->repaint(widget_->dirty);
}

TCanvas* TWinControl::WindowCanvas()
{
    Handle();
    return canvas_.get();
}

void TWinControl::PaintTo(TCanvas* canvas, int x, int y)
{
    if (!canvas)
        return;
    Handle();
    TCanvas* own = WindowCanvas();
    own->ResetClip();
    // The canvas pointer travels in WParam, so the erase fills the own buffer. WM_PAINT without
    // WParam paints self and graphic children into that buffer too.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(own));
    Perform(WM_PAINT);
    if (widget_)
        widget_->dirty = QRect();
    {
        CanvasPainter p(*canvas);
        if (p.isActive()) {
            // Source composition replaces the target pixels, alpha included, instead of blending
            // them.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(x, y), *buffer_);
        }
    }
    // Windowed children have separate buffers, so they are copied on top at their offsets.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible())
            w->PaintTo(canvas, x + w->Left(), y + w->Top());
}

void TWinControl::PaintWindow(TCanvas*) {}

// Each visible graphic child that meets the clip paints on the shared surface, with its origin
// shifted to its position and the clip moved into its coordinates. Bounds (20,30,70,60) with clip
// (0,0,50,50) overlap in (20,30,50,50), which becomes the child clip (0,0,30,20).
void TWinControl::PaintControls(TCanvas* canvas)
{
    for (TControl* c : controls_) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible())
            continue;
        TRect visible;
        const TRect bounds = g->BoundsRect();
        const TRect clip = canvas->ClipRect();
        if (!IntersectRect(&visible, &bounds, &clip))
            continue;
        const TPoint origin = canvas->Origin();
        g->canvas_.SetSurface(canvas->Surface());
        g->canvas_.SetOrigin(Point(origin.x + g->Left(), origin.y + g->Top()));
        OffsetRect(&visible, -g->Left(), -g->Top());
        g->canvas_.SetClipRect(visible);
        // painting_ stops the child's Canvas() from replacing the surface set up here.
        g->painting_ = true;
        g->Paint();
        g->painting_ = false;
        g->canvas_.ResetClip();
    }
}

void TWinControl::Realign()
{
    // aligning_ blocks re-entry when SetBoundsAligned in a layout pass leads back here.
    if (alignDisabled_ > 0 || aligning_)
        return;
    TRect r = ClientRect();
    aligning_ = true;
    AlignControls(nullptr, r);
    aligning_ = false;
}

void TWinControl::EnableAlign()
{
    // Only the step down to zero realigns; a call when the count is already zero does nothing.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0)
        Realign();
}

// Strips are taken from the client rect in the order top, bottom, left, right, and what remains
// goes to client. For a 200x100 client with a top child of height 20 and a left child of width 50,
// top gets (0,0,200,20), left gets (0,20,50,100) and client gets (50,20,200,100).
void TWinControl::AlignControls(TControl*, TRect& r)
{
    auto ofKind = [&](TAlign kind) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Align() == kind && c->Visible())
                list.push_back(c);
        // Tops sort by current Top and bottoms by descending bottom, so each edge keeps its
        // existing stacking order.
        std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
            switch (kind) {
            case alTop: return a->Top() < b->Top();
            case alBottom: return a->BoundsRect().bottom > b->BoundsRect().bottom;
            case alLeft: return a->Left() < b->Left();
            case alRight: return a->BoundsRect().right > b->BoundsRect().right;
            default: return false;
            }
        });
        return list;
    };
    for (TControl* c : ofKind(alTop)) {
        c->SetBoundsAligned(Bounds(r.left, r.top, r.Width(), c->Height()));
        r.top += c->Height();
    }
    for (TControl* c : ofKind(alBottom)) {
        c->SetBoundsAligned(Bounds(r.left, r.bottom - c->Height(), r.Width(), c->Height()));
        r.bottom -= c->Height();
    }
    for (TControl* c : ofKind(alLeft)) {
        c->SetBoundsAligned(Bounds(r.left, r.top, c->Width(), r.Height()));
        r.left += c->Width();
    }
    for (TControl* c : ofKind(alRight)) {
        c->SetBoundsAligned(Bounds(r.right - c->Width(), r.top, c->Width(), r.Height()));
        r.right -= c->Width();
    }
    for (TControl* c : ofKind(alClient))
        c->SetBoundsAligned(r);
    const int dw = ClientWidth();
    const int dh = ClientHeight();
    for (TControl* c : controls_) {
        if (c->Align() != alNone || !c->anchorsKnown_)
            continue;
        const TRect& base = c->anchorBounds_;
        // gx and gy are how far the client size has changed since the baseline.
        const int gx = dw - c->anchorParentSize_.cx;
        const int gy = dh - c->anchorParentSize_.cy;
        const TAnchors a = c->Anchors();
        int left = base.left, width = base.Width(), top = base.top, height = base.Height();
        // If the baseline parent width was 300 and is now 400, gx is 100. A left-only anchor stays
        // put, right-only moves left by 100, both stretch width by 100, and neither moves by 50.
        if (a.Contains(akRight))
            (a.Contains(akLeft) ? width : left) += gx;
        else if (!a.Contains(akLeft))
            left += gx / 2;
        if (a.Contains(akBottom))
            (a.Contains(akTop) ? height : top) += gy;
        else if (!a.Contains(akTop))
            top += gy / 2;
        c->SetBoundsAligned(Bounds(left, top, width, height));
    }
}

// Unlike the base version this does not invalidate the parent, and Resize arrives through WM_SIZE
// in Dispatch.
void TWinControl::BoundsChanged(const TRect& old)
{
    const bool resized = old.Width() != Width() || old.Height() != Height();
    const bool moved = old.left != Left() || old.top != Top();
    if (widget_) {
        widget_->placing = true;
        widget_->setGeometry(ToQRect(BoundsRect()));
        widget_->placing = false;
        if (resized && buffer_) {
            // Old contents are copied to the top-left of the new buffer, and the whole widget is
            // then marked dirty.
            QImage resizedBuffer = NewSurface(ClientWidth(), ClientHeight());
            if (!resizedBuffer.isNull() && !buffer_->isNull()) {
                QPainter p(&resizedBuffer);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(0, 0, *buffer_);
            }
            *buffer_ = std::move(resizedBuffer);
            canvas_->SetSurface(buffer_.get());
            widget_->dirty = widget_->rect();
        }
    }
    if (moved)
        SendToWindow(WM_MOVE, 0, MAKELPARAM(Left(), Top()));
    if (resized)
        SendToWindow(WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(), Height()));
    if (parent_) {
        if (Align() != alNone && !parent_->aligning_)
            parent_->Realign();
    }
}

void TWinControl::VisibleChanged()
{
    // A widget with no parent is only ever hidden here, never shown.
    if (widget_ && (parent_ || !Visible()))
        widget_->setVisible(Visible());
    TControl::VisibleChanged();
}

void TWinControl::UpdateCursor()
{
    if (!widget_)
        return;
    // A screen-wide cursor wins. Otherwise the hovered graphic child's cursor is used, then this
    // control's, and crDefault becomes the arrow.
    TCursor c = ScreenCursor();
    if (c == crDefault) {
        const TControl* over = mouseControl_ ? mouseControl_ : this;
        c = over->Cursor();
    }
    widget_->setCursor(QCursorOf(CursorOfIndex(c == crDefault ? crArrow : c)));
}

void TWinControl::ChildMouseTracking(TControl* over)
{
    // Leave goes to the old child before enter reaches the new one. Then WM_SETCURSOR refreshes
    // the cursor for the new target.
    if (over == mouseControl_)
        return;
    TControl* old = mouseControl_;
    mouseControl_ = over;
    if (old)
        old->Perform(CM_MOUSELEAVE);
    if (over)
        over->Perform(CM_MOUSEENTER);
    Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// The capture holder gets every mouse message. Otherwise only a windowless child under the point
// is a target, since windowed children receive input through their own widgets.
bool TWinControl::RouteMouseToChild(TMessage& m)
{
    const TPoint p = MessagePoint(m);
    TControl* target = captureControl_;
    if (!target) {
        TControl* at = ControlAtPos(p);
        target = dynamic_cast<TGraphicControl*>(at);
    }
    // Hover tracking pauses while a child holds capture.
    if (m.Msg == WM_MOUSEMOVE && !captureControl_)
        ChildMouseTracking(target);
    // With no target the message falls through to this control's own handling.
    if (!target)
        return false;
    TMessage child = m;
    // The point is moved into the child's client coordinates before delivery.
    child.LParam = MAKELPARAM(p.x - target->Left(), p.y - target->Top());
    if (target->WindowProc)
        target->WindowProc(child);
    m.Result = child.Result;
    return true;
}

void TWinControl::WndProc(TMessage& m)
{
    if (IsMouseMessage(m.Msg) && RouteMouseToChild(m))
        return;
    TControl::WndProc(m);
}

void TWinControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_ERASEBKGND:
        // WParam carries the canvas pointer; with none only Result is set.
        if (auto* c = reinterpret_cast<TCanvas*>(m.WParam)) {
            c->Brush()->SetColor(Color());
            c->FillRect(ClientRect());
        }
        m.Result = 1;
        return;
    case WM_PAINT: {
        // The control paints itself first, then graphic children on top.
        TCanvas* c = m.WParam ? reinterpret_cast<TCanvas*>(m.WParam) : WindowCanvas();
        PaintWindow(c);
        PaintControls(c);
        m.Result = 0;
        return;
    }
    case WM_SIZE:
        // Layout runs before OnResize, so the handler sees children already placed.
        Realign();
        Resize();
        return;
    case WM_SETFOCUS:
        Perform(CM_ENTER);
        return;
    case WM_KILLFOCUS:
        Perform(CM_EXIT);
        return;
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(m.WParam);
        // A form with KeyPreview sees the key first. Setting key to 0 stops this control's
        // handler, and Result 1 reports the key as consumed.
        TWinControl* preview = PreviewForm();
        if (preview)
            preview->KeyDown(key, KeyDataToShiftState());
        if (key != 0)
            KeyDown(key, KeyDataToShiftState());
        m.Result = key == 0 ? 1 : 0;
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = static_cast<WORD>(m.WParam);
        if (TWinControl* preview = PreviewForm())
            preview->KeyUp(key, KeyDataToShiftState());
        if (key != 0)
            KeyUp(key, KeyDataToShiftState());
        m.Result = key == 0 ? 1 : 0;
        return;
    }
    case WM_CHAR: {
        char32_t key = static_cast<char32_t>(m.WParam);
        if (TWinControl* preview = PreviewForm())
            preview->KeyPress(key);
        if (key != 0)
            KeyPress(key);
        m.Result = key == 0 ? 1 : 0;
        return;
    }
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
        m.Result = 0; // not taken: the key goes on to its handling
        return;
    case WM_SETCURSOR:
        UpdateCursor();
        m.Result = 1;
        return;
    case WM_MOUSELEAVE:
        // Clears hover on the graphic child before this control reports its own leave.
        ChildMouseTracking(nullptr);
        Perform(CM_MOUSELEAVE);
        return;
    case CM_ENABLEDCHANGED:
        if (widget_)
            widget_->setEnabled(Enabled());
        Invalidate();
        return;
    case CM_FONTCHANGED:
        // Children refresh their inherited font, and then this control repaints.
        for (TControl* c : controls_)
            c->Perform(CM_PARENTFONTCHANGED);
        Invalidate();
        return;
    case CM_COLORCHANGED:
        for (TControl* c : controls_)
            c->Perform(CM_PARENTCOLORCHANGED);
        Invalidate();
        return;
    case CM_SHOWHINTCHANGED:
        for (TControl* c : controls_)
            c->Perform(CM_PARENTSHOWHINTCHANGED);
        return;
    default:
        TControl::Dispatch(m);
    }
}

void TWinControl::DefaultHandler(TMessage&) {}

TWinControl* TWinControl::PreviewForm()
{
    TCustomForm* form = GetParentForm(this);
    // The form itself is excluded so it does not see its own keys twice.
    return form && form != this && form->KeyPreview ? form : nullptr;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

// ---------------------------------------------------------------- TCustomControl, TGraphicControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

TCanvas* TCustomControl::Canvas()
{
    // Inside PaintWindow with an outside canvas, drawing goes there; otherwise it goes to the
    // window's buffer.
    return paintCanvas_ ? paintCanvas_ : WindowCanvas();
}

void TCustomControl::PaintWindow(TCanvas* canvas)
{
    TCanvas* own = WindowCanvas();
    // paintCanvas_ stays null when painting the own canvas, and is cleared afterwards so later
    // calls get the window canvas.
    paintCanvas_ = canvas == own ? nullptr : canvas;
    Paint();
    paintCanvas_ = nullptr;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCanvas* TGraphicControl::Canvas()
{
    // Outside painting, the canvas points at the parent's window surface at this control's offset
    // with no clip, and has no surface if the parent has no handle. During painting, the setup
    // from PaintControls is kept.
    if (!painting_) {
        canvas_.SetSurface(Parent() && Parent()->HandleAllocated() ? Parent()->WindowCanvas()->Surface() : nullptr);
        canvas_.SetOrigin(Point(Left(), Top()));
        canvas_.ResetClip();
    }
    return &canvas_;
}
