/*
 * Turns the Qt events of a windowed control's widget into the control's window messages and keeps
 * the control's back buffer on screen. Every event runs inside CallFromEventLoop, and a QPointer
 * lets each step see whether a handler destroyed the widget. Mouse, wheel, leave, context-menu and
 * drop input pass through Queue: a TMsg stamped with QueueTime and the cursor position goes to the
 * application's hook, then to DeliverMessage. Keys follow the same hook, but the control first
 * gets a CN_ notification, which can consume the key. Paints, focus, show, close and geometry
 * changes are sent straight to the control with SendToWindow.
 */
#include "platform/vcl/private/ControlWidget.h"

#include "platform/vcl/Input.h"
#include "platform/vcl/private/MessageQueue.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

namespace {

// Builds the MK_ mask of a mouse message; Alt has no MK bit and is left out. Left button with
// Shift held gives MK_LBUTTON | MK_SHIFT.
WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM w = 0;
    if (buttons & Qt::LeftButton)
        w |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        w |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        w |= MK_CONTROL;
    return w;
}

// Refreshes the key-state table's Shift, Control and Alt entries from each event's own modifiers.
void NoteModifiers(Qt::KeyboardModifiers mods)
{
    SetKeyDown(VK_SHIFT, mods & Qt::ShiftModifier);
    SetKeyDown(VK_CONTROL, mods & Qt::ControlModifier);
    SetKeyDown(VK_MENU, mods & Qt::AltModifier);
}

// The event's point in client coordinates, held inside the cursor clip rectangle.
QPoint LocalPoint(QWidget* w, const QPointF& global)
{
    // The global point is first held inside the clip rectangle and recorded as the pointer
    // position; only then is it mapped to client coordinates.
    const TPoint held = ClipPointer(TPoint(qRound(global.x()), qRound(global.y())));
    NotePointerPosition(held);
    return w->mapFromGlobal(QPoint(held.x, held.y));
}

// Any button other than left and right counts as the middle button.
int ButtonKey(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? VK_LBUTTON : b == Qt::RightButton ? VK_RBUTTON : VK_MBUTTON;
}

} // namespace

// Letters and digits map to their uppercase ASCII codes, and F1 to F12 map in order: Qt::Key_C
// gives 'A' + 2, that is 'C'. Backtab is Tab with Shift held, so it maps to VK_TAB too.
WORD VirtualKeyOf(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<WORD>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<WORD>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return static_cast<WORD>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    default: return 0;
    }
}

ControlWidget::ControlWidget(TWinControl* control, QWidget* parent) : QWidget(parent), control_(control)
{
    // paintEvent covers its whole rectangle itself, so Qt need not clear it first; mouse tracking
    // delivers moves with no button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // Like the class library's controls, a click gives no focus unless the control takes it.
    setFocusPolicy(control->TabStop() ? Qt::StrongFocus : Qt::NoFocus);
}

ControlWidget::~ControlWidget() = default;

bool ControlWidget::event(QEvent* e)
{
    // Once the widget is gone, the getter returns null instead of a deleted control. If
    // QWidget::event never returns normally, handled stays true and the event counts as taken.
    const QPointer<ControlWidget> alive(this);
    bool handled = true;
    CallFromEventLoop([&]() -> TObject* { return alive ? control_ : nullptr; }, [&] { handled = QWidget::event(e); });
    return handled;
}

bool ControlWidget::Queue(UINT msg, WPARAM wParam, LPARAM lParam, TMessage* out)
{
    QPointer<ControlWidget> alive(this);
    // The hook may rewrite the message or swallow it (true), so the delivered message is built
    // from queued, not from the arguments. The result is true only when delivery succeeded; out
    // then receives the message with its result.
    TMsg queued{control_->Handle(), msg, wParam, lParam, QueueTime(), {}};
    GetCursorPos(&queued.pt);
    if (RunQueuedMessageHook(queued) || !alive)
        return false;
    TMessage m{queued.message, queued.wParam, queued.lParam, 0};
    if (!DeliverMessage(queued.hwnd, m))
        return false;
    if (out)
        *out = m;
    return true;
}

void ControlWidget::paintEvent(QPaintEvent* e)
{
    // Source composition copies the picture's alpha rather than blending it over the old pixels.
    if (!layeredPicture.isNull()) {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(e->rect(), layeredPicture, e->rect());
        return;
    }
    TCanvas* canvas = control_->WindowCanvas();
    QImage* buffer = canvas->Surface();
    // dirty is cleared before the handlers run, so areas invalidated while painting wait for the
    // next paint.
    if (!dirty.isEmpty() && buffer && !buffer->isNull()) {
        painting = true;
        canvas->SetClipRect(FromQRect(dirty));
        dirty = QRect();
        // A failing paint handler still leaves the window shown and ready for the next paint.
        CallFromEventLoop(control_, [this, canvas] {
            control_->SendToWindow(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas));
            control_->SendToWindow(WM_PAINT);
        });
        canvas->ResetClip();
        painting = false;
    }
    if (!buffer || buffer->isNull())
        return;
    // What the control drew is shown opaque, whatever its alpha bytes hold.
    const QImage opaque(buffer->constBits(), buffer->width(), buffer->height(), buffer->bytesPerLine(),
                        QImage::Format_RGB32);
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(e->rect(), opaque, e->rect());
}

// Only a top-level window that the owner is not placing reports a size, and only when it differs
// from the control's, so an echo of the control's own bounds does nothing.
void ControlWidget::resizeEvent(QResizeEvent*)
{
    if (placing || !isWindow())
        return;
    if (width() != control_->Width() || height() != control_->Height())
        control_->PlacedByWindowSystem(Bounds(control_->Left(), control_->Top(), width(), height()));
}

void ControlWidget::moveEvent(QMoveEvent*)
{
    if (placing || !isWindow())
        return;
    const QRect g = geometry(); // the client area, without the window manager's frame
    if (g.x() != control_->Left() || g.y() != control_->Top())
        control_->PlacedByWindowSystem(Bounds(g.x(), g.y(), control_->Width(), control_->Height()));
}

void ControlWidget::MouseButton(QMouseEvent* e, bool down, bool doubleClick)
{
    // Pointer, modifiers and button state are recorded before queuing, so handlers that query them
    // see this event.
    const QPoint p = LocalPoint(this, e->globalPosition());
    NoteModifiers(e->modifiers());
    SetKeyDown(ButtonKey(e->button()), down);
    UINT msg = 0;
    switch (e->button()) {
    case Qt::LeftButton: msg = doubleClick ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case Qt::RightButton: msg = doubleClick ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case Qt::MiddleButton: msg = doubleClick ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
    }
    // For a press, buttons() already includes the pressed button; for a release it no longer does.
    Queue(msg, KeyFlags(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
    e->accept();
}

void ControlWidget::mousePressEvent(QMouseEvent* e) { MouseButton(e, true, false); }

void ControlWidget::mouseReleaseEvent(QMouseEvent* e) { MouseButton(e, false, false); }

void ControlWidget::mouseDoubleClickEvent(QMouseEvent* e) { MouseButton(e, true, true); }

void ControlWidget::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = LocalPoint(this, e->globalPosition());
    NoteModifiers(e->modifiers());
    SetCursorTarget(this);
    // WM_SETCURSOR goes to the control directly, ahead of the queued move: low word HTCLIENT, high
    // word the triggering message.
    control_->SendToWindow(WM_SETCURSOR, reinterpret_cast<WPARAM>(control_->Handle()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Queue(WM_MOUSEMOVE, KeyFlags(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
    e->accept();
}

void ControlWidget::wheelEvent(QWheelEvent* e)
{
    const QPoint g = e->globalPosition().toPoint();
    NotePointerPosition(TPoint(g.x(), g.y()));
    // angleDelta is in eighths of a degree, usually 120 per notch, the same unit as the window
    // system's wheel delta. Unlike button messages, lParam holds screen coordinates.
    const int delta = e->angleDelta().y();
    Queue(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(KeyFlags(e->buttons(), e->modifiers())), delta),
          MAKELPARAM(g.x(), g.y()));
    e->accept();
}

void ControlWidget::enterEvent(QEnterEvent* e)
{
    const QPoint g = e->globalPosition().toPoint();
    NotePointerPosition(TPoint(g.x(), g.y()));
    SetCursorTarget(this);
    // Sent with Perform, so the hook never sees it.
    control_->Perform(CM_MOUSEENTER);
}

void ControlWidget::leaveEvent(QEvent*) { Queue(WM_MOUSELEAVE, 0, 0); }

void ControlWidget::keyPressEvent(QKeyEvent* e)
{
    NoteModifiers(e->modifiers());
    const WORD vk = VirtualKeyOf(e->key());
    if (vk)
        SetKeyDown(vk, true);
    e->accept();
    QPointer<ControlWidget> alive(this);
    const bool alt = e->modifiers() & Qt::AltModifier;
    // Bits 0-15 hold a repeat count of 1, bit 30 marks an auto-repeat, and bit 29 marks Alt. An
    // auto-repeated Alt+key gives 0x60000001.
    const LPARAM keyData = 1 | (e->isAutoRepeat() ? (1 << 30) : 0) | (alt ? (1 << 29) : 0);
    if (vk) {
        const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        TMsg queued{control_->Handle(), down, vk, keyData, QueueTime(), {}};
        GetCursorPos(&queued.pt);
        if (RunQueuedMessageHook(queued) || !alive)
            return;
        // A nonzero CN_ result consumes the key: no WM_KEYDOWN and no WM_CHAR follow. alive is
        // checked after every call because any handler may destroy the widget.
        if (control_->Perform(CN_BASE + queued.message, queued.wParam, queued.lParam) != 0 || !alive)
            return;
        control_->SendToWindow(queued.message, queued.wParam, queued.lParam);
        if (!alive)
            return;
    }
    const QString text = e->text();
    // No WM_CHAR for an empty text, or when Ctrl makes the first character a non-printing control
    // character.
    if (text.isEmpty() || (e->modifiers() & Qt::ControlModifier && !text.at(0).isPrint()))
        return;
    // One WM_CHAR per code point. A hook that swallows a character ends the rest; a CN_CHAR that
    // consumes one skips only that character.
    for (char32_t ch : text.toUcs4()) {
        TMsg queued{control_->Handle(), WM_CHAR, static_cast<WPARAM>(ch), keyData, QueueTime(), {}};
        if (RunQueuedMessageHook(queued) || !alive)
            return;
        if (control_->Perform(CN_CHAR, queued.wParam, queued.lParam) != 0 || !alive)
            continue;
        control_->SendToWindow(WM_CHAR, queued.wParam, queued.lParam);
        if (!alive)
            return;
    }
}

void ControlWidget::keyReleaseEvent(QKeyEvent* e)
{
    NoteModifiers(e->modifiers());
    const WORD vk = VirtualKeyOf(e->key());
    e->accept();
    if (!vk)
        return;
    SetKeyDown(vk, false);
    QPointer<ControlWidget> alive(this);
    // 0xC0000001: repeat count 1, bit 30 (key was down) and bit 31 (being released). A release of
    // a key with no virtual key sends nothing.
    TMsg queued{control_->Handle(), WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u), QueueTime(), {}};
    if (RunQueuedMessageHook(queued) || !alive)
        return;
    if (control_->Perform(CN_KEYUP, queued.wParam, queued.lParam) != 0 || !alive)
        return;
    control_->SendToWindow(WM_KEYUP, queued.wParam, queued.lParam);
}

void ControlWidget::focusInEvent(QFocusEvent*) { control_->SendToWindow(WM_SETFOCUS); }

void ControlWidget::focusOutEvent(QFocusEvent*) { control_->SendToWindow(WM_KILLFOCUS); }

bool ControlWidget::focusNextPrevChild(bool next)
{
    if (!isWindow())
        return QWidget::focusNextPrevChild(next);
    TWinControl* current = nullptr;
    // Walks up from the focused widget toward this window and takes the first control found. With
    // the focus outside this window, current stays null and NextTabStop picks the first or the
    // last stop.
    for (QWidget* w = QApplication::focusWidget(); w && !current && w != this; w = w->parentWidget())
        if (auto* owner = dynamic_cast<ControlWidget*>(w))
            current = owner->control_;
    TWinControl* target = NextTabStop(control_, current, next);
    if (!target)
        return false;
    QWidget* widget = target->Widget();
    // The policy was set from TabStop at construction, so it may lag behind the control's TabStop
    // now.
    if (widget->focusPolicy() == Qt::NoFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ControlWidget::showEvent(QShowEvent*) { control_->SendToWindow(WM_SHOWWINDOW, 1); }

void ControlWidget::hideEvent(QHideEvent*) { control_->SendToWindow(WM_SHOWWINDOW, 0); }

void ControlWidget::closeEvent(QCloseEvent* e)
{
    // The control decides (a form runs its close query); the window stays unless it hides itself.
    e->ignore();
    control_->SendToWindow(WM_CLOSE);
}

void ControlWidget::changeEvent(QEvent* e)
{
    // wParam is 1 when the window becomes active, 0 when it loses activation.
    if (e->type() == QEvent::ActivationChange && isWindow())
        control_->SendToWindow(WM_ACTIVATE, isActiveWindow() ? 1 : 0);
    // Minimising, maximising and restoring are size changes of their own kind, as the
    // window system reports them.
    if (e->type() == QEvent::WindowStateChange && isWindow()) {
        // Minimized is tested first, so a minimized window that was maximized reports
        // SIZE_MINIMIZED.
        const WPARAM kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        control_->SendToWindow(WM_SIZE, kind, MAKELPARAM(width(), height()));
    }
    QWidget::changeEvent(e);
}

void ControlWidget::contextMenuEvent(QContextMenuEvent* e)
{
    // A menu opened from the keyboard gets (-1, -1) instead of a screen point.
    const QPoint g = e->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : e->globalPos();
    Queue(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control_->Handle()), MAKELPARAM(g.x(), g.y()));
    e->accept();
}

void ControlWidget::dragEnterEvent(QDragEnterEvent* e)
{
    // Only drags that carry URLs are accepted; non-local ones are filtered out at the drop.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void ControlWidget::dropEvent(QDropEvent* e)
{
    std::vector<std::string> files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(FromQString(url.toLocalFile()));
    // A drop with no local file is left unaccepted and sends nothing.
    if (files.empty())
        return;
    e->acceptProposedAction();
    // The handler of WM_DROPFILES ends the drop with DragFinish.
    Queue(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
}
