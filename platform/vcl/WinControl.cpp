/*
 * Gives windowed controls a Qt widget as their window, made on first request, with a lasting image
 * buffer that WM_ERASEBKGND and WM_PAINT draw into and the widget shows. Child controls are kept
 * in z-order. Windowed children get widgets of their own, while graphic children paint into the
 * parent's surface and get their mouse messages routed by the parent. Alignment and anchors place
 * the children whenever the client area changes. Messages pass through the window hooks only once
 * a handle exists. Keys go first to a previewing form, then to the control, and then Enter goes on
 * to the form. Tab order is worked out from position.
 */
#include "platform/vcl/Controls.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "platform/vcl/private/ControlWidget.h"
#include "platform/vcl/private/MessageQueue.h"
#include "platform/vcl/private/MouseMessages.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// A window's canvas: drawing outside the paint cycle shows on the next frame.
class ShownCanvas : public TImageCanvas {
public:
    // The widget pointer is not owned; DestroyWnd resets this canvas right after it deletes the
    // widget.
    ShownCanvas(QImage* surface, ControlWidget* widget) : TImageCanvas(surface), widget_(widget) {}
    // Drawing done during the widget's own paint needs no further update, so only drawing outside
    // it schedules a repaint.
    void Changed() override
    {
        if (widget_ && !widget_->painting)
            widget_->update();
    }

private:
    ControlWidget* widget_;
};

} // namespace

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Marks the control as destroying first, so RemoveControl below skips the invalidation and
    // realignment of a parent that is going away.
    Destroying();
    // Children go first, each leaving the list as it is freed.
    while (!controls_.empty()) {
        // Taking the last child each time keeps the loop cheap, because RemoveControl erases that
        // child from controls_.
        TControl* child = controls_.back();
        RemoveControl(child);
        delete child;
    }
    // Runs after the children are gone, so DestroyWnd finds no child windows left to tear down.
    DestroyWnd();
}

// The window is made on the first request, so any caller of Handle may build the whole chain of
// parent windows.
HWND TWinControl::Handle()
{
    if (!handle_)
        CreateWnd();
    return handle_;
}

QWidget* TWinControl::Widget()
{
    // Called for its side effect: widget_ stays null until the window exists.
    Handle();
    return widget_;
}

QWidget* WidgetOf(TWinControl* control) { return control ? control->Widget() : nullptr; }

TWinControl* FindControl(HWND handle) { return dynamic_cast<TWinControl*>(ReceiverOf(handle)); }

void TWinControl::ReceiveMessage(TMessage& m)
{
    // Hooks see the message before and after HandleWatched runs, and a WH_CALLWNDPROCRET hook sees
    // the Result that HandleWatched set.
    RunWindowHooks(handle_, m, [this](TMessage& message) { HandleWatched(message); });
}

LRESULT TWinControl::SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The message is built here so the caller reads Result back whichever path it takes.
    TMessage m{msg, wParam, lParam, 0};
    // Without a handle there is nothing for hooks to name, so the message skips them and goes
    // straight to handling.
    if (handle_)
        ReceiveMessage(m);
    else
        HandleWatched(m);
    return m.Result;
}

void TWinControl::CreateWidget()
{
    // The parent's Widget() call makes the parent window if needed; a parentless control becomes a
    // top-level widget.
    QWidget* parentWidget = parent_ ? parent_->Widget() : nullptr;
    widget_ = new ControlWidget(this, parentWidget);
}

void TWinControl::CreateWnd()
{
    if (handle_)
        return;
    // The parent's window first: making it makes the windows of its children, this
    // one's included, which would otherwise be made twice.
    if (parent_)
        parent_->HandleNeeded();
    // Checked again because the parent's HandleNeeded may already have made this window through
    // CreateChildHandles.
    if (handle_)
        return;
    CreateWidget();
    // The buffer has the client size, so later drawing and WM_PAINT land in the image that the
    // widget shows.
    buffer_ = std::make_unique<QImage>(NewSurface(ClientWidth(), ClientHeight()));
    canvas_ = std::make_unique<ShownCanvas>(buffer_.get(), widget_);
    // Registered before WM_CREATE is sent, so SendToWindow takes the hooked path and FindControl
    // resolves the new handle.
    handle_ = RegisterWindowHandle(this);
    // The placing flag is raised only around geometry set from this control's own bounds.
    widget_->placing = true;
    widget_->setGeometry(ToQRect(BoundsRect()));
    widget_->setEnabled(Enabled());
    widget_->placing = false;
    // The whole widget starts dirty, so the first Update repaints everything.
    widget_->dirty = widget_->rect();
    SendToWindow(WM_CREATE);
    // Children are made after WM_CREATE, so their widgets take this one as parent.
    CreateChildHandles();
    // Said either way: a child window left unsaid would show with its parent.
    if (parent_)
        widget_->setVisible(Visible());
}

void TWinControl::CreateChildHandles()
{
    // Graphic controls own no window, so only windowed children need handles.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->HandleNeeded();
}

void TWinControl::DestroyWnd()
{
    // Returning early also makes repeated calls harmless.
    if (!handle_)
        return;
    // Children go first, each sending its own WM_DESTROY while this window still exists.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->DestroyWnd();
    // Sent while the handle is still registered, so hooks and handlers can still resolve it.
    SendToWindow(WM_DESTROY);
    UnregisterWindowHandle(handle_);
    handle_ = nullptr;
    // widget_ is nulled before the delete, so anything that reaches this control while the widget
    // is being deleted finds no widget, and InvalidateRect and Update do nothing.
    ControlWidget* w = widget_;
    widget_ = nullptr;
    delete w;
    // The canvas goes before the buffer it draws into.
    canvas_.reset();
    buffer_.reset();
}

void TWinControl::ReparentWidget()
{
    // Removed from its parent: the window is torn down and made again on the next Handle request.
    if (!parent_) {
        DestroyWnd();
        return;
    }
    if (parent_->HandleAllocated()) {
        if (handle_) {
            // Moves the existing widget under the new parent instead of rebuilding it, and then
            // sets its geometry and visibility in the new parent's terms.
            widget_->setParent(parent_->widget_);
            widget_->placing = true;
            widget_->setGeometry(ToQRect(BoundsRect()));
            widget_->placing = false;
            widget_->setVisible(Visible());
        } else {
            HandleNeeded();
        }
    } else {
        // A parent without a window cannot hold a child window; the child's window is made with
        // the parent's later through CreateChildHandles.
        DestroyWnd();
    }
}

void TWinControl::InsertControl(TControl* control)
{
    // Appended last, so the new child is on top: painted after its siblings and found first by
    // ControlAtPos.
    controls_.push_back(control);
    if (auto* w = dynamic_cast<TWinControl*>(control))
        w->ReparentWidget();
    if (control->Align() != alNone)
        Realign();
    InvalidateRect(control->BoundsRect());
}

void TWinControl::RemoveControl(TControl* control)
{
    if (captureControl_ == control)
        captureControl_ = nullptr;
    if (mouseControl_ == control)
        mouseControl_ = nullptr;
    // The remove-erase drops every entry of the control, even if it was added twice.
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    // parent_ is cleared before ReparentWidget, which then tears down a windowed child's window.
    control->parent_ = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(control))
        w->ReparentWidget();
    if (!ComponentState().Contains(csDestroying)) {
        InvalidateRect(control->BoundsRect());
        if (control->Align() != alNone)
            Realign();
    }
}

TControl* TWinControl::ControlAtPos(const TPoint& p, bool allowDisabled) const
{
    // Searches from the top of the z-order, so a control drawn over another wins the hit.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        // Bounds are in this control's client coordinates, and the right and bottom edges are
        // exclusive.
        if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(p))
            return c;
    }
    return nullptr;
}

bool TWinControl::Focused() const { return widget_ && widget_->hasFocus(); }

bool TWinControl::CanFocus() const
{
    // Every ancestor must be visible and enabled, because a hidden or disabled parent blocks focus
    // for the whole subtree.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    // Widget() makes the window if needed, so focusing a control not yet shown still works.
    if (QWidget* w = Widget()) {
        // Qt ignores setFocus on a NoFocus widget, so the policy is first raised to ClickFocus.
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::ClickFocus);
        w->setFocus(Qt::OtherFocusReason);
    }
}

void TWinControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    // StrongFocus takes both Tab and click focus, and NoFocus takes neither.
    if (widget_)
        widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::Invalidate() { InvalidateRect(ClientRect()); }

void TWinControl::InvalidateRect(const TRect& r)
{
    if (!widget_)
        return;
    // Clipped to the widget, so an area fully outside it schedules nothing.
    const QRect q = ToQRect(r).intersected(widget_->rect());
    if (q.isEmpty())
        return;
    // dirty grows to the bounding rectangle of all pending areas, and Update later repaints that
    // rectangle.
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
    // A hidden widget is not repainted now; its dirty area stays until it is shown and updated.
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
    // A mask set on the widget is the window's region.
    const QRegion shape = widget_ ? widget_->mask() : QRegion();
    // With no region the window and its children are drawn straight onto the target.
    if (shape.isEmpty()) {
        PaintWhole(canvas, x, y);
        return;
    }
    // A window region cuts the window and its children alike.
    TBitmap whole(Width(), Height());
    // Draws the whole tree into a scratch bitmap first, so a single clipped copy can cut children
    // along with their parent.
    PaintWhole(whole.Canvas(), 0, 0);
    CanvasPainter p(*canvas);
    if (p.isActive() && whole.Surface()) {
        // The region is in window coordinates, so it moves to the target offset: a mask at (0,0)
        // drawn at x=10, y=20 clips from (10,20).
        p.setClipRegion(shape.translated(x, y), Qt::IntersectClip);
        // Source mode copies pixels, alpha included, instead of blending with what the target
        // holds.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(x, y), *whole.Surface());
    }
}

void TWinControl::PaintWhole(TCanvas* canvas, int x, int y)
{
    TCanvas* own = WindowCanvas();
    // The clip is reset so that the erase and paint cover the whole client area and are not held
    // to an earlier partial clip.
    own->ResetClip();
    // Erases then paints into the window's own buffer, whatever the target canvas is, so the
    // screen buffer is refreshed too.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(own));
    Perform(WM_PAINT);
    // The buffer is now current, so nothing is left pending for Update.
    if (widget_)
        widget_->dirty = QRect();
    {
        CanvasPainter p(*canvas);
        if (p.isActive()) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            // Source mode lays the buffer down exactly, and SourceOver then blends the hosted Qt
            // widgets on top.
            p.drawImage(QPoint(x, y), *buffer_);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            PaintHostedWidgets(p, QPoint(x, y));
        }
    }
    // Only windowed children are drawn recursively, each at its own offset; graphic children are
    // already in the buffer through PaintControls.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible())
            w->PaintTo(canvas, x + w->Left(), y + w->Top());
}

// Qt widgets a control hosts inside its window (a text entry's line editor) are no controls
// of ours and draw nothing into the control's buffer, so a picture of the window asks them
// to paint themselves over it, as the screen shows them.
void TWinControl::PaintHostedWidgets(QPainter& painter, QPoint origin)
{
    if (!widget_)
        return;
    // Only direct children are walked; render with DrawChildren brings in their descendants.
    for (QObject* child : widget_->children()) {
        auto* hosted = qobject_cast<QWidget*>(child);
        // Skips separate top-level windows, hidden widgets and control widgets, which PaintWhole
        // draws through its own recursion.
        if (!hosted || hosted->isWindow() || hosted->isHidden() || dynamic_cast<ControlWidget*>(hosted))
            continue;
        hosted->render(&painter, origin + hosted->pos(), QRegion(), QWidget::DrawChildren);
    }
}

// Does nothing here, so a windowed control draws only its background and its graphic children
// unless a derived class paints.
void TWinControl::PaintWindow(TCanvas*) {}

void TWinControl::PaintControls(TCanvas* canvas)
{
    // Walks in z-order, so later graphic children paint over earlier ones.
    for (TControl* c : controls_) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible())
            continue;
        TRect visible;
        const TRect bounds = g->BoundsRect();
        // The clip is in this control's coordinates, the same space as the child's bounds.
        const TRect clip = canvas->ClipRect();
        // A child fully outside the clip is skipped without calling its Paint.
        if (!IntersectRect(&visible, &bounds, &clip))
            continue;
        const TPoint origin = canvas->Origin();
        // The child draws straight onto the parent's surface, with its origin moved to the child's
        // position.
        g->canvas_.SetSurface(canvas->Surface());
        g->canvas_.SetOrigin(Point(origin.x + g->Left(), origin.y + g->Top()));
        // The visible part is moved to the child's own coordinates: child at (10,5), 20x20, clip
        // (0,0,15,100) gives visible (10,5,15,25), then (0,0,5,20).
        OffsetRect(&visible, -g->Left(), -g->Top());
        g->canvas_.SetClipRect(visible);
        // The flag is set only while the child's Paint runs.
        g->painting_ = true;
        g->Paint();
        g->painting_ = false;
        // The clip is reset so that later drawing through the child's canvas is not held to this
        // paint's area.
        g->canvas_.ResetClip();
    }
}

void TWinControl::Realign()
{
    // Skipped while DisableAlign is counted up, and also during an ongoing alignment, since moving
    // children reports back through BoundsChanged.
    if (alignDisabled_ > 0 || aligning_)
        return;
    TRect r = ClientRect();
    aligning_ = true;
    AlignControls(nullptr, r);
    aligning_ = false;
}

void TWinControl::EnableAlign()
{
    // Only a count above zero is decremented, so an extra call cannot go negative; the last
    // matching call realigns once.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0)
        Realign();
}

// The first argument is ignored and r starts as the client rectangle; each aligned child takes its
// strip from r, and r shrinks for the next.
void TWinControl::AlignControls(TControl*, TRect& r)
{
    auto ofKind = [&](TAlign kind) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Align() == kind && c->Visible())
                list.push_back(c);
        // Within a side, the child already nearest that edge goes first; the stable sort keeps
        // list order for ties.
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
    // Top and bottom strips take the full width first; left and right then take what height is
    // left: in a 100x80 client, a top child 20 high gets (0,0,100,20), a left child 30 wide then
    // gets (0,20,30,80), and a client child gets (30,20,100,80).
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
    // Every client-aligned child gets the same leftover rectangle.
    for (TControl* c : ofKind(alClient))
        c->SetBoundsAligned(r);
    const int dw = ClientWidth();
    const int dh = ClientHeight();
    for (TControl* c : controls_) {
        // Anchors apply only to unaligned children whose base bounds and parent size have been
        // recorded.
        if (c->Align() != alNone || !c->anchorsKnown_)
            continue;
        const TRect& base = c->anchorBounds_;
        // gx and gy are how far the client has grown since the anchors were recorded.
        const int gx = dw - c->anchorParentSize_.cx;
        const int gy = dh - c->anchorParentSize_.cy;
        const TAnchors a = c->Anchors();
        int left = base.left, width = base.Width(), top = base.top, height = base.Height();
        // Anchored on both sides the child stretches; on the right only it moves; on neither it
        // keeps its centre: with gx=60, left rises by 60, or by 30 when unanchored.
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

void TWinControl::BoundsChanged(const TRect& old)
{
    // The old rectangle is compared with the new bounds to send only the messages that apply.
    const bool resized = old.Width() != Width() || old.Height() != Height();
    const bool moved = old.left != Left() || old.top != Top();
    if (widget_) {
        widget_->placing = true;
        widget_->setGeometry(ToQRect(BoundsRect()));
        widget_->placing = false;
        if (resized && buffer_) {
            // A new surface of the new client size gets the old pixels at the top-left, so content
            // shows until the next paint.
            QImage resizedBuffer = NewSurface(ClientWidth(), ClientHeight());
            if (!resizedBuffer.isNull() && !buffer_->isNull()) {
                QPainter p(&resizedBuffer);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(0, 0, *buffer_);
            }
            *buffer_ = std::move(resizedBuffer);
            canvas_->SetSurface(buffer_.get());
            // After a resize the whole widget is dirty, because newly exposed areas hold no
            // painted content.
            widget_->dirty = widget_->rect();
        }
    }
    if (moved)
        SendToWindow(WM_MOVE, 0, MAKELPARAM(Left(), Top()));
    if (resized)
        SendToWindow(WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(), Height()));
    if (parent_) {
        // An aligned child that moved itself makes the parent realign, but not when the change
        // came from the parent's own alignment pass, which would recurse.
        if (Align() != alNone && !parent_->aligning_)
            parent_->Realign();
    }
}

void TWinControl::PlacedByWindowSystem(const TRect& r)
{
    // Assumes the widget exists; this is called for geometry the widget reports. The reporting
    // flag is raised only while those bounds are applied.
    widget_->reporting = true;
    SetBounds(r.left, r.top, r.Width(), r.Height());
    widget_->reporting = false;
}

void TWinControl::VisibleChanged()
{
    // A top-level window is never shown from here, only hidden; child widgets follow Visible both
    // ways.
    if (widget_ && (parent_ || !Visible()))
        widget_->setVisible(Visible());
    TControl::VisibleChanged();
}

void TWinControl::UpdateCursor()
{
    if (!widget_)
        return;
    // The screen cursor, when set, overrides every control's own.
    TCursor c = ScreenCursor();
    if (c == crDefault) {
        // The hovered graphic child's cursor wins over this control's, and crDefault at the end
        // becomes the arrow.
        const TControl* over = mouseControl_ ? mouseControl_ : this;
        c = over->Cursor();
    }
    widget_->setCursor(QCursorOf(CursorOfIndex(c == crDefault ? crArrow : c)));
}

void TWinControl::ChildMouseTracking(TControl* over)
{
    if (over == mouseControl_)
        return;
    TControl* old = mouseControl_;
    mouseControl_ = over;
    // Leave goes out before enter, so the hover state passes cleanly between siblings.
    if (old)
        old->Perform(CM_MOUSELEAVE);
    if (over)
        over->Perform(CM_MOUSEENTER);
    // Asks for a cursor refresh as if the mouse moved in the client area, so the new child's
    // cursor shows.
    Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

bool TWinControl::RouteMouseToChild(TMessage& m)
{
    const TPoint p = MessagePoint(m);
    // A child holding the capture gets every mouse message even outside its bounds.
    TControl* target = captureControl_;
    if (!target) {
        TControl* at = ControlAtPos(p);
        // Windowed children get mouse input through their own widgets, so only graphic children
        // are routed here.
        target = dynamic_cast<TGraphicControl*>(at);
    }
    // Hover changes only when nothing holds the capture, so a drag keeps its child hovered.
    if (m.Msg == WM_MOUSEMOVE && !captureControl_)
        ChildMouseTracking(target);
    // With no graphic child to take it, the message goes back to the control's own handling.
    if (!target)
        return false;
    TMessage child = m;
    // The point is moved to the child's coordinates: (50,40) over a child at (30,10) becomes
    // (20,30).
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
        // WParam carries the canvas to erase; a null one is skipped but still counts as erased.
        if (auto* c = reinterpret_cast<TCanvas*>(m.WParam)) {
            c->Brush()->SetColor(Color());
            c->FillRect(ClientRect());
        }
        m.Result = 1;
        return;
    case WM_PAINT: {
        // PaintWhole passes no canvas here, so the window's own buffer is used.
        TCanvas* c = m.WParam ? reinterpret_cast<TCanvas*>(m.WParam) : WindowCanvas();
        PaintWindow(c);
        PaintControls(c);
        m.Result = 0;
        return;
    }
    case WM_SIZE:
        // Children are realigned before OnResize handlers run, so those handlers see the new
        // layout.
        Realign();
        Resize();
        return;
    case WM_SETFOCUS: Perform(CM_ENTER); return;
    case WM_KILLFOCUS: Perform(CM_EXIT); return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(m.WParam);
        // A form with KeyPreview sees the key first and may zero it to keep it from the control.
        TWinControl* preview = PreviewForm();
        if (preview)
            preview->KeyDown(key, KeyDataToShiftState());
        // The control's handler may zero the key too, which keeps it from the form's default
        // button below.
        if (key != 0)
            KeyDown(key, KeyDataToShiftState());
        // Enter that the control leaves goes to its form: its default button takes it.
        if (key == VK_RETURN && m.Msg == WM_KEYDOWN)
            if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGKEY, key, m.LParam) != 0)
                key = 0;
        // Result 1 means the key was taken, that is, zeroed by a handler or by the form's
        // CM_DIALOGKEY.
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
    case WM_CANCELMODE:
        // The capturing graphic child is told first, and this control then handles the message
        // itself.
        if (captureControl_)
            captureControl_->Perform(WM_CANCELMODE);
        TControl::Dispatch(m);
        return;
    case WM_MOUSELEAVE:
        // Clears the hovered child before the control reports its own leave, so both hear it.
        ChildMouseTracking(nullptr);
        Perform(CM_MOUSELEAVE);
        return;
    case CM_ENABLEDCHANGED:
        // Keeps Qt's enabled state in step, so the widget takes or refuses input.
        if (widget_)
            widget_->setEnabled(Enabled());
        Invalidate();
        return;
    case CM_FONTCHANGED:
        // Children are told of parent font, colour and hint changes, and each decides whether to
        // follow.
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
    default: TControl::Dispatch(m);
    }
}

// Unhandled messages end here with no effect and with Result left as it was.
void TWinControl::DefaultHandler(TMessage&) {}

namespace {

// The windowed controls that take the focus from the keyboard, inside the control, in
// reading order: the children of a parent from top to bottom, a row from left to right,
// each followed by its own children.
void collectTabStops(const TWinControl* parent, std::vector<TWinControl*>& stops)
{
    // Hidden or disabled children are left out along with everything inside them.
    std::vector<TWinControl*> children;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(parent->Controls(i));
            child && child->Visible() && child->Enabled())
            children.push_back(child);
    // Reading order: a smaller Top comes first, and ties go to the smaller Left.
    std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
        return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
    });
    for (TWinControl* child : children) {
        // A container that is not a tab stop is still walked, so its children can take focus.
        if (child->TabStop() && child->CanFocus())
            stops.push_back(child);
        collectTabStops(child, stops);
    }
}

} // namespace

TWinControl* NextTabStop(const TWinControl* root, TWinControl* current, bool forward)
{
    std::vector<TWinControl*> stops;
    collectTabStops(root, stops);
    // Without any candidate there is no next control.
    if (stops.empty())
        return nullptr;
    const auto at = std::find(stops.begin(), stops.end(), current);
    // An unknown or null current starts from the first stop going forward, or the last going back.
    if (at == stops.end())
        return forward ? stops.front() : stops.back();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t index = at - stops.begin();
    // Adding count-1 instead of subtracting 1 keeps the index from going negative: with 3 stops,
    // back from 0 gives (0+2)%3=2, and forward from 2 gives 0.
    return stops[static_cast<std::size_t>((index + (forward ? 1 : count - 1)) % count)];
}

TWinControl* TWinControl::PreviewForm()
{
    TCustomForm* form = GetParentForm(this);
    // A form never previews its own keys.
    return form && form != this && form->KeyPreview ? form : nullptr;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    // The key is passed by reference, so a handler can change it or set it to 0 to take it.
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
