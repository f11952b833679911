/*
 * Implements the base of every visual control: its bounds inside a TWinControl parent, the font,
 * colour and hint settings it can take from that parent, mouse capture, z-order and message
 * handling. A message goes through Perform to WindowProc, which defaults to WndProc. WndProc
 * handles drag and button state and passes on to Dispatch, which routes mouse input to
 * MouseMessage and other messages to their handlers or to DefaultHandler. Bounds changes
 * invalidate the parent, realign it for aligned controls and record the anchor reference. The
 * parent's controls_ list, captureControl_ and aligning_ are shared with it.
 */
#include "platform/vcl/Controls.h"

#include "platform/vcl/Cursors.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "platform/vcl/private/ControlWidget.h"
#include "platform/vcl/private/DragSession.h"
#include "platform/vcl/private/MessageQueue.h"
#include "platform/vcl/private/MouseMessages.h"

#include <QApplication>

#include <algorithm>

// Mouse messages carry the Shift, Ctrl and button flags but not Alt, so Alt is read from the key
// state, where a negative value means the key is held down.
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

// Keyboard state only, with no mouse buttons.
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
    // Perform calls WindowProc when it is set, so replacing it intercepts every message; the
    // default forwards to WndProc.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // A font change that comes from outside ApplyParentFont ends the link to the parent's font;
    // applyingParent_ tells the two cases apart.
    font_.OnChange = [this](TObject*) {
        if (!applyingParent_)
            parentFont_ = false;
        Perform(CM_FONTCHANGED);
    };
}

// csDestroying is set first. ForgetDragControl and the hint cancel run while the control is still
// whole, then the owned components are freed, and only then does the control leave its parent.
TControl::~TControl()
{
    Destroying();
    ForgetDragControl(this);
    if (Application->HintControl() == this)
        Application->CancelHint();
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = nullptr;
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_ || parent == this)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    // The new parent's font and colour are taken if the Parent flags are on, then the anchor
    // reference is recorded against its client size.
    if (parent_) {
        parent_->InsertControl(this);
        ApplyParentFont();
        ApplyParentColor();
        RememberAnchors();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0, so SetBounds(10, 10, -5, 20) gives a 0 by 20 rectangle. Unchanged
    // bounds return without invalidating or calling Resize.
    const TRect r = Bounds(left, top, std::max(0, width), std::max(0, height));
    if (r == bounds_)
        return;
    const TRect old = bounds_;
    bounds_ = r;
    RememberAnchors();
    BoundsChanged(old);
}

// Alignment's setter skips RememberAnchors, so aligned positions never become the anchor
// reference.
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
    // No reference is recorded without a parent or during the parent's own alignment pass.
    if (!parent_ || (parent_ && parent_->aligning_))
        return;
    anchorBounds_ = bounds_;
    anchorParentSize_ = {parent_->ClientWidth(), parent_->ClientHeight()};
    anchorsKnown_ = true;
}

void TControl::BoundsChanged(const TRect& old)
{
    if (parent_) {
        TRect both;
        // The union of the old and new rectangles repaints both the uncovered area and the newly
        // covered area.
        UnionRect(&both, &old, &bounds_);
        parent_->InvalidateRect(both);
        // aligning_ prevents a realign from inside the parent's own Realign.
        if (align_ != alNone && !parent_->aligning_)
            parent_->Realign();
    }
    // A move alone does not call Resize.
    if (old.Width() != bounds_.Width() || old.Height() != bounds_.Height())
        Resize();
}

void TControl::SetClientSize(int width, int height)
{
    const TRect client = ClientRect();
    // Keeps the frame around the client area: with width 100, client width 96 and a request of
    // 200, the result is width 204.
    SetBounds(Left(), Top(), Width() + width - client.Width(), Height() + height - client.Height());
}

// Adds Left and Top up the parent chain: a parent whose client origin is (50, 40) and a control at
// (10, 5) give (60, 45).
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
    // The reference is recorded even when the anchors are unchanged.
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
        // The old area repaints either way, and an aligned control that appears or hides changes
        // the space its siblings get.
        parent_->InvalidateRect(bounds_);
        if (align_ != alNone)
            parent_->Realign();
    }
}

// Needs a parent that is itself showing, so by this test a control without a parent never shows.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor color)
{
    // With parentColor_ on, even the same colour goes through, so an explicit SetColor still
    // clears the link and sends CM_COLORCHANGED.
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
    // The flag keeps SetColor from clearing parentColor_ while the parent's colour is copied.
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
    font_.Assign(parent_->Font());
    applyingParent_ = false;
}

void TControl::SetShowHint(bool showHint)
{
    // Any explicit call ends the link to the parent's setting, even a call that changes nothing.
    parentShowHint_ = false;
    if (showHint_ == showHint)
        return;
    showHint_ = showHint;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool parentShowHint)
{
    parentShowHint_ = parentShowHint;
    // Copies the parent's value without sending CM_SHOWHINTCHANGED.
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
    // A windowed control holds the real capture on its handle; any other control is recorded as
    // its parent's captureControl_.
    if (auto* self = dynamic_cast<const TWinControl*>(this))
        return self->handle_ && GetCapture() == self->handle_;
    return parent_ && parent_->captureControl_ == this;
}

void TControl::SetMouseCapture(bool capture)
{
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
        if (capture)
            SetCapture(self->Handle());
        else if (MouseCapture())
            ReleaseCapture();
        return;
    }
    // Releasing clears captureControl_ only when this control holds it, so another control's
    // capture stays in place.
    if (parent_)
        parent_->captureControl_ =
            capture ? this : (parent_->captureControl_ == this ? nullptr : parent_->captureControl_);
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

void TControl::BringToFront()
{
    if (!parent_)
        return;
    // The order of controls_ is the z-order, with its end at the front; a windowed control's
    // widget is raised to match.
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

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Runs synchronously and returns what the handler left in Result, which is 0 unless a handler
    // sets it.
    TMessage m{msg, wParam, lParam, 0};
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // An automatic drag takes the press: the control sees no button go down.
        if (dragMode_ == dmAutomatic) {
            BeginAutoDrag();
            return;
        }
        // csLButtonDown records the held left button for WM_CANCELMODE.
        controlState_ << csLButtonDown;
        break;
    case WM_LBUTTONUP: controlState_ >> csLButtonDown; break;
    default: break;
    }
    // The hint handling sees every mouse move before Dispatch does.
    if (message.Msg == WM_MOUSEMOVE && Application)
        Application->HintMouseMessage(this, message);
    Dispatch(message);
}

void TControl::MouseMessage(TMessage& m)
{
    const TPoint p = MessagePoint(m);
    const TShiftState shift = KeysToShiftState(m.WParam);
    switch (m.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, p.x, p.y); return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const TMouseButton b = m.Msg == WM_LBUTTONDOWN ? mbLeft : m.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
        // A left press first cancels any mode that the focused control of each form above is in.
        if (b == mbLeft)
            SendCancelMode(this);
        if (controlStyle_.Contains(csCaptureMouse))
            SetMouseCapture(true);
        // csClicked marks a press that may become a Click on release.
        if (b == mbLeft && controlStyle_.Contains(csClickEvents))
            controlState_ << csClicked;
        MouseDown(b, shift, p.x, p.y);
        return;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const TMouseButton b = m.Msg == WM_LBUTTONDBLCLK ? mbLeft : m.Msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle;
        if (b == mbLeft)
            SendCancelMode(this);
        // DblClick fires before MouseDown, which gets ssDouble added to the shift state.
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
            // Only a release inside the client area clicks: pressed at (5, 5) and released at (-3,
            // 5), there is no Click.
            if (ClientRect().Contains(p))
                Click();
        }
        MouseUp(b, shift, p.x, p.y);
        return;
    }
    default: return;
    }
}

void TControl::Dispatch(TMessage& m)
{
    if (IsMouseMessage(m.Msg)) {
        MouseMessage(m);
        return;
    }
    switch (m.Msg) {
    case WM_MOUSEWHEEL: MouseWheelHandler(m); return;
    case WM_CONTEXTMENU: ContextMenu(m); return;
    case WM_CANCELMODE:
        // The mouse mode ends: a held left button is let go where no click lands.
        if (MouseCapture()) {
            SetMouseCapture(false);
            // (-1, -1) lies outside every client rectangle, so the synthetic release clears
            // csClicked without causing a Click.
            if (controlState_.Contains(csLButtonDown))
                Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
        } else {
            controlState_ >> csLButtonDown;
        }
        return;
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        return;
    case CM_MOUSELEAVE:
        if (Application->HintControl() == this)
            Application->CancelHint();
        if (OnMouseLeave)
            OnMouseLeave(this);
        return;
    case CM_HINTSHOW: m.Result = 0; return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    // These changes only need a repaint.
    case CM_TEXTCHANGED: Invalidate(); return;
    case CM_PARENTFONTCHANGED: ApplyParentFont(); return;
    case CM_PARENTCOLORCHANGED: ApplyParentColor(); return;
    case CM_PARENTSHOWHINTCHANGED:
        if (parentShowHint_ && parent_)
            showHint_ = parent_->ShowHint();
        return;
    default: DefaultHandler(m);
    }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::MouseWheelHandler(TMessage& m)
{
    const TPoint screen(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    // Result is 1 when this control handles the wheel. Otherwise the same message goes to the
    // parent and its result is returned, so the wheel bubbles up the chain.
    if (DoMouseWheel(KeysToShiftState(LOWORD(m.WParam)), GET_WHEEL_DELTA_WPARAM(m.WParam), screen))
        m.Result = 1;
    else if (parent_)
        m.Result = parent_->Perform(m.Msg, m.WParam, m.LParam);
}

void TControl::ContextMenu(TMessage& m)
{
    // A nonzero Result means an earlier handler has already dealt with the menu.
    if (m.Result != 0)
        return;
    const TPoint screen(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    // (-1, -1) marks a menu asked for from the keyboard; OnContextPopup gets that point as it is,
    // and gets a mouse position in client coordinates.
    const bool fromKeys = screen == TPoint(-1, -1);
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(this, fromKeys ? screen : ScreenToClient(screen), handled);
    if (!handled && popupMenu_ && popupMenu_->AutoPopup) {
        // From the menu key: at the control's top-left corner.
        const TPoint at = fromKeys ? ClientToScreen(TPoint(0, 0)) : screen;
        SendCancelMode(nullptr);
        popupMenu_->PopupComponent = this;
        // The two-way link lets either side learn if the other is freed.
        FreeNotification(popupMenu_);
        popupMenu_->Popup(at.x, at.y);
        handled = true;
    }
    m.Result = handled ? 1 : 0;
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    if (popupMenu_ == menu)
        return;
    // Links are kept both ways, so Notification clears popupMenu_ when the menu is freed.
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (popupMenu_)
        popupMenu_->FreeNotification(this);
}

void TControl::SendCancelMode(TControl* sender)
{
    // Walks to the top of the chain, telling the focused control of every form that has a handle;
    // sender goes in LPARAM.
    for (TControl* c = this; c; c = c->Parent()) {
        auto* form = dynamic_cast<TCustomForm*>(c);
        if (!form || !form->HandleAllocated())
            continue;
        if (auto* focused = dynamic_cast<ControlWidget*>(WidgetOf(form)->focusWidget()))
            focused->Control()->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
    }
}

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
    // The base call drops the free-notification link first and passes the event to the owned
    // components.
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_)
        popupMenu_ = nullptr;
}
