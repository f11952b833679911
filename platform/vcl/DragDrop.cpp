/*
 * Runs drag-and-drop between the program's own controls without a drag session of the window
 * system. StartDrag opens a single global session, captures the mouse and installs an
 * application-wide event filter. Pointer moves then go to DragTo, which finds the control under
 * the pointer, sends it leave, enter and move queries through DragOver, and shows the answer as a
 * cursor and as drag pictures. A button release, Escape, a right press or a lost capture reaches
 * FinishDrag, which asks the target a last time, drops, tells the drag object and frees what the
 * layer owns. After each call into program code, the session number is checked to see whether that
 * code ended the drag.
 */
#include "platform/vcl/DragObjects.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "platform/vcl/private/ControlWidget.h"
#include "platform/vcl/private/DragSession.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <cstdlib>
#include <memory>

// ---------------------------------------------------------------- drag objects

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

TDragImageList* TDragObject::GetDragImages() { return nullptr; }

void TDragObject::Finished(TObject*, int, int, bool) {}

TCursor TDragControlObject::GetDragCursor(bool accepted, int, int)
{
    // A control object with no control, cleared by ForgetDragControl, shows crNoDrop even over an
    // accepting target.
    return accepted && Control ? Control->DragCursor() : crNoDrop;
}

TDragImageList* TDragControlObject::GetDragImages() { return Control ? Control->GetDragImages() : nullptr; }

void TDragControlObject::Finished(TObject* target, int x, int y, bool accepted)
{
    if (!Control)
        return;
    if (!accepted) {
        Control->DragCanceled();
        // A refused or cancelled drag tells the control it was cancelled and reports no target to
        // DoEndDrag.
        target = nullptr;
    }
    Control->DoEndDrag(target, x, y);
}

// ---------------------------------------------------------------- the running drag

namespace {

// The top-level window of the program's controls under the screen point; windows that
// let the mouse through (a drag's own pictures and info windows) are not in the way.
QWidget* ControlWindowAt(const QPoint& screen)
{
    // A window holds the point when it is a visible control window whose frame contains it, lets
    // the mouse reach it, and has either no mask or a mask covering the point.
    const auto holds = [&](QWidget* w) {
        if (!w->isVisible() || !dynamic_cast<ControlWidget*>(w) || !w->geometry().contains(screen) ||
            w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return false;
        const QRegion mask = w->mask();
        return mask.isEmpty() || mask.contains(w->mapFromGlobal(screen));
    };
    // First choice is the widget of the window the window system reports on top at the point. The
    // fallback scan keeps the first holding window, unless a later holding one is active.
    if (QWindow* window = QGuiApplication::topLevelAt(screen))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window && holds(w))
                return w;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (holds(w) && (!found || w->isActiveWindow()))
            found = w;
    return found;
}

// The innermost enabled control under the screen point, following window regions.
TControl* DragTargetAt(const TPoint& screen)
{
    const QPoint q = ToQPoint(screen);
    QWidget* top = ControlWindowAt(q);
    if (!top)
        return nullptr;
    // childAt finds the deepest widget at the point; walking up its parents skips widgets that are
    // not control windows and control windows whose control is disabled.
    QWidget* w = top->childAt(top->mapFromGlobal(q));
    for (w = w ? w : top; w; w = w->parentWidget()) {
        auto* window = dynamic_cast<ControlWidget*>(w);
        if (!window || !window->Control()->Enabled())
            continue;
        TWinControl* control = window->Control();
        // Graphic controls have no widget of their own, so they are found by position inside the
        // windowed control that contains them.
        if (auto* graphic = dynamic_cast<TGraphicControl*>(control->ControlAtPos(control->ScreenToClient(screen))))
            return graphic;
        return control;
    }
    return nullptr;
}

class DragInput;

// The single running drag, kept in session. Its fields live from StartDrag to EndSession.
struct DragSession {
    TControl* control = nullptr;
    TDragObject* object = nullptr;
    // Made by the layer: freed at the end, and the control is the drag's source.
    bool internal = false;
    // Past the threshold: the pointer is followed and targets are asked.
    bool active = false;
    // Set once the drag is being finished or forgotten, so a second finish and the event filter
    // both stand aside.
    bool ending = false;
    TPoint start;
    int threshold = 0;
    // crDefault means no override cursor has been pushed yet; ShowDragCursor and StopFollowing use
    // it to push and pop exactly once.
    TCursor cursor = crDefault;
    HWND captureWindow = nullptr;
    TDragImageList* images = nullptr;
    std::unique_ptr<DragInput> input;
};

std::unique_ptr<DragSession> session;
// Tells a session apart from one started after it, for checks after program code ran.
unsigned sessionNumber = 0;

// DragOver and other handlers can end the drag, or end it and start another. The number tells the
// drag that called them whether it is still the one running.
bool Running(unsigned number) { return session && sessionNumber == number; }

// For a drag the layer made, targets see the dragged control as the source; otherwise they see the
// program's drag object.
TObject* Source() { return session->internal ? static_cast<TObject*>(session->control) : session->object; }

// Asks the target under the pointer; false when there is none.
bool AskTarget(TDragState state)
{
    // With no target the query is skipped and counts as refused; dsDragLeave on a first move
    // therefore does nothing.
    TControl* target = session->object->DragTarget;
    if (!target)
        return false;
    bool accept = false;
    const TPoint p = session->object->DragTargetPos;
    target->DragOver(Source(), p.x, p.y, state, accept);
    return accept;
}

void ShowDragCursor(TCursor cursor)
{
    const QCursor shown = QCursorOf(CursorOfIndex(cursor));
    if (session->cursor == crDefault)
        QGuiApplication::setOverrideCursor(shown);
    else
        QGuiApplication::changeOverrideCursor(shown);
    session->cursor = cursor;
}

void Activate()
{
    session->active = true;
    session->images = session->object->GetDragImages();
    // A picture list that cannot begin, for example because it has no picture, is dropped, and the
    // drag runs without pictures.
    if (session->images && !session->images->BeginDrag(session->start.x, session->start.y))
        session->images = nullptr;
}

void PlaceImages(const TPoint& screen)
{
    TDragImageList* images = session->images;
    if (!images)
        return;
    images->DragMove(screen.x, screen.y);
    const TControl* target = session->object->DragTarget;
    // Pictures show over empty space and over targets with csDisplayDragImage, and are hidden over
    // other targets.
    if (!target || target->ControlStyle().Contains(csDisplayDragImage))
        session->object->ShowDragImage();
    else
        session->object->HideDragImage();
}

// The pointer is at the screen point: leave and enter as it crosses controls, then the
// target under it is asked and the cursor shows its answer.
void DragTo(const TPoint& screen)
{
    const unsigned number = sessionNumber;
    if (!session->active) {
        // Both distances must stay below the threshold for the drag to wait. With threshold 5 and
        // a start of (100,100), (103,104) waits and (105,100) activates. A threshold of 0
        // activates on the first move.
        if (std::abs(screen.x - session->start.x) < session->threshold &&
            std::abs(screen.y - session->start.y) < session->threshold)
            return;
        Activate();
    }
    TDragObject* object = session->object;
    TControl* target = DragTargetAt(screen);
    // Crossing into another control sends dsDragLeave to the old target, then dsDragEnter to the
    // new one with positions already updated; either handler may end the drag.
    if (target != object->DragTarget) {
        AskTarget(dsDragLeave);
        if (!Running(number))
            return;
        object->DragTarget = target;
        object->DragPos = screen;
        if (target)
            object->DragTargetPos = target->ScreenToClient(screen);
        AskTarget(dsDragEnter);
        if (!Running(number))
            return;
    }
    object->DragPos = screen;
    if (object->DragTarget)
        object->DragTargetPos = object->DragTarget->ScreenToClient(screen);
    // The move query runs on every call, also right after an enter, and its answer chooses the
    // cursor.
    const bool accepted = AskTarget(dsDragMove);
    if (!Running(number))
        return;
    ShowDragCursor(object->GetDragCursor(accepted, screen.x, screen.y));
    PlaceImages(screen);
}

// Takes the pointer and the keys of every window of the program while a drag runs.
class DragInput : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only widget events are taken, and none once no session runs or the running one is
        // ending.
        if (!watched->isWidgetType() || !session || session->ending)
            return false;
        switch (e->type()) {
        case QEvent::MouseMove: {
            const QPointF g = static_cast<QMouseEvent*>(e)->globalPosition();
            const TPoint screen = ClipPointer(TPoint(qRound(g.x()), qRound(g.y())));
            NotePointerPosition(screen);
            CallFromEventLoop(session->control, [&] { DragTo(screen); });
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto button = static_cast<QMouseEvent*>(e)->button();
            // Releases of other buttons are swallowed and do not end the drag.
            if (button != Qt::LeftButton && button != Qt::RightButton)
                return true;
            // A drag that never passed its threshold was a click: the release goes on.
            const bool started = session->active;
            const QPointF g = static_cast<QMouseEvent*>(e)->globalPosition();
            const TPoint screen = ClipPointer(TPoint(qRound(g.x()), qRound(g.y())));
            NotePointerPosition(screen);
            CallFromEventLoop(session->control, [&] {
                const unsigned number = sessionNumber;
                // If the release point differs from the last followed point, the targets are
                // updated at the release point first, so the drop happens where the button came
                // up.
                if (started && screen != session->object->DragPos)
                    DragTo(screen);
                if (Running(number))
                    FinishDrag(started);
            });
            // Before the threshold the release is not consumed, so the control still sees its
            // click; after it the release is swallowed.
            return started;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A left press is swallowed and changes nothing; a right press or double click
            // cancels.
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
                CallFromEventLoop(session->control, [] { FinishDrag(false); });
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys other than Escape pass through; an Escape release is swallowed too, so its
            // press and release both stay away from the controls.
            if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
                return false;
            if (e->type() == QEvent::KeyPress)
                CallFromEventLoop(session->control, [] { FinishDrag(false); });
            return true;
        default: return false;
        }
    }
};

// Ends following the pointer: input, capture, cursor and pictures back to normal.
void StopFollowing()
{
    if (session->input)
        QCoreApplication::instance()->removeEventFilter(session->input.get());
    if (session->cursor != crDefault)
        QGuiApplication::restoreOverrideCursor();
    session->cursor = crDefault;
    // The capture is released only if this drag's window still holds it; the window is freed
    // either way.
    const HWND capture = std::exchange(session->captureWindow, nullptr);
    if (GetCapture() == capture)
        ReleaseCapture();
    DeallocateHWnd(capture);
    if (session->images)
        session->images->EndDrag();
    session->images = nullptr;
}

// Frees the drag object when the layer owns it, after the session is gone.
void EndSession()
{
    // The session is moved out first, so nothing run from here on sees a drag still running.
    std::unique_ptr<DragSession> ended = std::move(session);
    // The layer frees its own objects and any TDragControlObjectEx. Other drag objects belong to
    // the program and are only marked as no longer ending.
    const bool owned = ended->internal || dynamic_cast<TDragControlObjectEx*>(ended->object);
    ended->object->Cancelling = false;
    if (owned)
        delete ended->object;
    // The filter is handed to deleteLater instead of being deleted here, since a drag can end from
    // code its own event handling set off.
    if (ended->input)
        ended->input.release()->deleteLater();
}

} // namespace

void StartDrag(TControl* control, bool immediate, int threshold)
{
    // Only one drag runs at a time; a second start is ignored.
    if (session || !control)
        return;
    TDragObject* object = nullptr;
    // OnStartDrag may supply an object, or start a drag itself, in which case this call stops.
    control->DoStartDrag(object);
    if (session)
        return;
    session = std::make_unique<DragSession>();
    ++sessionNumber;
    session->control = control;
    // No object from the program means the layer makes a TDragControlObjectEx and marks the drag
    // internal.
    session->internal = object == nullptr;
    session->object = object ? object : new TDragControlObjectEx(control);
    session->threshold = std::max(0, threshold);
    GetCursorPos(&session->start);
    session->object->DragPos = session->start;
    // The hidden capture window cancels the drag when it loses the capture or gets a cancel-mode
    // message.
    session->captureWindow = AllocateHWnd([](TMessage& m) {
        if (m.Msg == WM_CAPTURECHANGED || m.Msg == WM_CANCELMODE)
            FinishDrag(false);
    });
    SetCapture(session->captureWindow);
    // Without an application object no events are filtered, and the drag moves only through direct
    // calls.
    if (QCoreApplication::instance()) {
        session->input = std::make_unique<DragInput>();
        QCoreApplication::instance()->installEventFilter(session->input.get());
    }
    // An immediate drag skips the threshold and asks the target under the start point at once.
    if (immediate) {
        Activate();
        DragTo(session->start);
    }
}

void FinishDrag(bool drop)
{
    if (!session || session->ending)
        return;
    // Ending is set before anything is asked, so re-entrant FinishDrag calls from handlers return
    // early.
    session->ending = true;
    TDragObject* object = session->object;
    object->Cancelling = true;
    object->Dropped = drop;
    // Input, capture, cursor and pictures are restored before the last query, so handlers run with
    // normal input.
    StopFollowing();
    bool accepted = false;
    if (session->active && object->DragTarget)
        accepted = AskTarget(dsDragLeave) && drop;
    TControl* target = accepted ? object->DragTarget : nullptr;
    const TPoint at = target ? object->DragTargetPos : TPoint();
    if (target)
        target->DragDrop(Source(), at.x, at.y);
    if (!accepted)
        object->DragTarget = nullptr;
    object->Finished(object->DragTarget, at.x, at.y, accepted);
    EndSession();
}

TControl* DraggedControl() { return session ? session->control : nullptr; }

// Called for a control that is going. A target is cleared; a source also loses its drag object's
// control pointer.
void ForgetDragControl(TControl* control)
{
    if (!session)
        return;
    if (session->object->DragTarget == control)
        session->object->DragTarget = nullptr;
    if (session->control != control)
        return;
    if (auto* controlObject = dynamic_cast<TDragControlObject*>(session->object);
        controlObject && controlObject->Control == control)
        controlObject->Control = nullptr;
    // A drag already ending is left to its FinishDrag, which still holds the session.
    if (session->ending)
        return;
    // Nothing is told of a drag whose control is going; what the layer owns goes with it.
    session->ending = true;
    StopFollowing();
    EndSession();
}

// The running drag's pictures, taken from its object once as the drag passed its threshold.
void TDragObject::ShowDragImage()
{
    // Only the running drag's object shows or hides pictures; any other object's call does
    // nothing.
    if (session && session->object == this && session->images)
        session->images->ShowDragImage();
}

void TDragObject::HideDragImage()
{
    if (session && session->object == this && session->images)
        session->images->HideDragImage();
}

void ForgetDragImages(TDragImageList* images)
{
    // A picture list being destroyed detaches itself, so the running drag no longer touches it.
    if (session && session->images == images)
        session->images = nullptr;
}

TDragObject* ActiveDragObject() { return session ? session->object : nullptr; }

TCursor ActiveDragCursor() { return session ? session->cursor : crDefault; }

// ---------------------------------------------------------------- TControl

void TControl::BeginDrag(bool immediate, int threshold)
{
    if (DraggedControl())
        return;
    // A pressed left button gets its release sent now, at the pointer's client position, so the
    // control closes its own press before the drag takes the mouse.
    if (controlState_.Contains(csLButtonDown)) {
        TPoint p;
        GetCursorPos(&p);
        p = ScreenToClient(p);
        Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // A negative threshold stands for the mouse's default threshold.
    StartDrag(this, immediate, threshold < 0 ? Mouse->DragThreshold : threshold);
}

void TControl::BeginAutoDrag() { BeginDrag(Mouse->DragImmediate, Mouse->DragThreshold); }

void TControl::EndDrag(bool drop)
{
    if (Dragging())
        FinishDrag(drop);
}

bool TControl::Dragging() const { return DraggedControl() == this; }

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    // Without an OnDragOver handler a control refuses. With one, accept starts true and the
    // handler may refuse.
    accept = false;
    if (OnDragOver) {
        accept = true;
        OnDragOver(this, source, x, y, state, accept);
    }
}

void TControl::DragDrop(TObject* source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(this, source, x, y);
}

void TControl::DoStartDrag(TDragObject*& dragObject)
{
    if (OnStartDrag)
        OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, int x, int y)
{
    if (OnEndDrag)
        OnEndDrag(this, target, x, y);
}

TDragImageList* TControl::GetDragImages() { return nullptr; }
