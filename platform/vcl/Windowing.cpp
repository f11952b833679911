/*
 * Provides window-system calls for windowed controls, whose handles FindControl resolves to their
 * TWinControl and Qt widget. State kept per process: which window holds the mouse, the message
 * hooks in order of setting, window properties and extended styles, the latter two keyed by
 * handle. TWinControl sends its messages through RunWindowHooks, which calls the newest hook of
 * each kind before and after the message is handled. Extended styles stored by SetWindowLong
 * become Qt attributes and window flags, and UpdateLayeredWindow needs WS_EX_LAYERED among them to
 * replace a window's content with a picture.
 */
#include "platform/vcl/Windowing.h"

#include "platform/vcl/private/ControlWidget.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/private/MessageQueue.h"
#include "platform/vcl/QtInterop.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

// The files of a drop, made by MakeDrop and freed by DragFinish.
struct HDROP__ {
    std::vector<std::string> files;
};

// A hook's kind and procedure; the handle is a pointer into the hook list.
struct HHOOK__ {
    int kind;
    HOOKPROC procedure;
};

namespace {

// May name a window that has since been destroyed, so readers check it with IsWindow.
HWND captured = nullptr;
// Oldest first; the newest is called first.
std::vector<HHOOK__*> hooks;
// Keyed by window and lowercased name, so property names match whatever their case.
std::map<std::pair<HWND, std::string>, void*> properties;
// Only GWL_EXSTYLE values are kept; a window never set reads as 0.
std::map<HWND, LONG_PTR> extendedStyles;

std::string PropertyKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Calls the newest hook of the kind older than position (hooks.size() for the newest).
LRESULT CallHookBelow(std::size_t position, int kind, int code, WPARAM wParam, LPARAM lParam)
{
    // Walks down from the position and skips other kinds: with [A kind 1, B kind 2, C kind 1],
    // position 3 reaches C, and position 2 skips B to reach A.
    while (position > 0) {
        HHOOK__* h = hooks[--position];
        if (h->kind == kind)
            return h->procedure(code, wParam, lParam);
    }
    // 0 when no hook of the kind remains below.
    return 0;
}

QWidget* WidgetOfHandle(HWND window)
{
    TWinControl* control = FindControl(window);
    return control ? control->Widget() : nullptr;
}

// Qt makes a window anew to change its stacking flag: only when it changes, and shown
// again as it was.
void SetTopMost(QWidget* w, bool topMost)
{
    // Changing flags hides a Qt window, so the change is made only when needed and the window is
    // shown again if it was visible.
    if (w->isWindow() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topMost) {
        const bool shown = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
        if (shown)
            w->show();
    }
    // Raised each time it is made topmost, even with the flag already set.
    if (topMost)
        w->raise();
}

} // namespace

HDC GetDC(HWND window)
{
    TWinControl* control = FindControl(window);
    return control ? TWinControlAccess::Canvas(control) : nullptr;
}

// GetDC hands out the control's own canvas, so there is nothing to free; any non-null canvas
// counts as released.
int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    TWinControl* control = FindControl(window);
    if (!control || !paint)
        return nullptr;
    // The whole client area is given as the paint area, and erasing is reported as already done.
    paint->hdc = TWinControlAccess::Canvas(control);
    paint->fErase = false;
    paint->rcPaint = control->ClientRect();
    return paint->hdc;
}

bool EndPaint(HWND window, const PAINTSTRUCT* paint) { return IsWindow(window) && paint; }

bool IsWindowVisible(HWND window)
{
    QWidget* w = WidgetOfHandle(window);
    return w && w->isVisible();
}

bool ShowWindow(HWND window, int command)
{
    QWidget* w = WidgetOfHandle(window);
    if (!w)
        return false;
    // Returns whether the window was visible before the command.
    const bool was = w->isVisible();
    switch (command) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: w->showNormal(); break;
    default:
        // Only SW_SHOWNOACTIVATE and SW_SHOWNA show without activating; other show commands clear
        // that attribute.
        w->setAttribute(Qt::WA_ShowWithoutActivating, command == SW_SHOWNOACTIVATE || command == SW_SHOWNA);
        w->show();
        break;
    }
    return was;
}

bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    TWinControl* control = FindControl(window);
    if (!control)
        return false;
    // SWP_NOMOVE and SWP_NOSIZE keep the current values, so one call can move without resizing or
    // the reverse.
    const int left = (flags & SWP_NOMOVE) ? control->Left() : x;
    const int top = (flags & SWP_NOMOVE) ? control->Top() : y;
    const int width = (flags & SWP_NOSIZE) ? control->Width() : cx;
    const int height = (flags & SWP_NOSIZE) ? control->Height() : cy;
    control->SetBounds(left, top, width, height);
    QWidget* w = control->Widget();
    // The topmost handles switch the stay-on-top flag; any other handle places this window just
    // under that one.
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
        SetTopMost(w, insertAfter == HWND_TOPMOST);
    else if (!(flags & SWP_NOZORDER) && insertAfter)
        if (QWidget* above = WidgetOfHandle(insertAfter))
            w->stackUnder(above);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        w->hide();
    return true;
}

bool GetWindowRect(HWND window, TRect* rect)
{
    TWinControl* control = FindControl(window);
    if (!control || !rect)
        return false;
    // A child's position becomes screen coordinates through its parent; a top-level control's
    // position is used as it is.
    const TPoint origin = control->Parent() ? control->Parent()->ClientToScreen(TPoint(control->Left(), control->Top()))
                                            : TPoint(control->Left(), control->Top());
    *rect = Bounds(origin.x, origin.y, control->Width(), control->Height());
    const QWindow* shown = control->Parent() ? nullptr : control->Widget()->windowHandle();
    if (shown) {
        // A shown top-level window includes its frame: margins (1,30,1,1) turn (100,100,400,300)
        // into (99,70,401,301).
        const QMargins frame = shown->frameMargins();
        *rect = TRect(rect->left - frame.left(), rect->top - frame.top(), rect->right + frame.right(),
                      rect->bottom + frame.bottom());
    }
    return true;
}

bool FlashWindow(HWND window, bool)
{
    QWidget* w = WidgetOfHandle(window);
    if (!w)
        return false;
    // Alerts the top-level window that holds the widget, whatever the second argument asks.
    QApplication::alert(w->window());
    return true;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

namespace {

// The window that loses the mouse hears of it (LParam: the window that has it now).
HWND MoveCapture(HWND window)
{
    const HWND old = std::exchange(captured, window);
    // A gone holder gets no message, and the caller receives null.
    if (!IsWindow(old))
        return nullptr; // the window that held it is gone
    // Only a real change is announced; the old holder learns which window now has the mouse, or
    // null on release.
    if (old != window)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

} // namespace

HWND SetCapture(HWND window) { return MoveCapture(window); }

bool ReleaseCapture()
{
    MoveCapture(nullptr);
    return true;
}

HWND GetCapture() { return IsWindow(captured) ? captured : nullptr; }

void CancelCaptureMode()
{
    if (HWND holder = GetCapture())
        SendMessage(holder, WM_CANCELMODE);
}

// Only checks the window; nothing is recorded here.
bool TrackMouseEvent(TRACKMOUSEEVENT* track) { return track && IsWindow(track->hwndTrack); }

void DragAcceptFiles(HWND window, bool accept)
{
    if (QWidget* w = WidgetOfHandle(window))
        w->setAcceptDrops(accept);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop)
        return 0;
    // An index of 0xFFFFFFFF asks for the number of files.
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size())
        return 0;
    const std::string& name = drop->files[index];
    // A null buffer asks for the name's length without its terminator.
    if (!buffer)
        return static_cast<UINT>(name.size());
    if (size == 0)
        return 0;
    // Keeps room for the terminator: a 10-character name with size 5 copies 4 characters and
    // returns 4.
    const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop) { delete drop; }

HDROP MakeDrop(const std::vector<std::string>& files) { return new HDROP__{files}; }

// The calling thread's id hashed and cut to a DWORD, the same for the same thread during the run.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id())); }

HHOOK SetWindowsHookEx(int kind, HOOKPROC procedure, HINSTANCE__*, DWORD)
{
    // Only the two message hook kinds are taken; the module and thread arguments are ignored, so
    // each hook sees every window's messages.
    if (!procedure || (kind != WH_CALLWNDPROC && kind != WH_CALLWNDPROCRET))
        return nullptr;
    // Appended newest last; CallHookBelow reads from the end.
    hooks.push_back(new HHOOK__{kind, procedure});
    return hooks.back();
}

bool UnhookWindowsHookEx(HHOOK hook)
{
    auto it = std::find(hooks.begin(), hooks.end(), hook);
    if (it == hooks.end())
        return false;
    hooks.erase(it);
    // The handle is freed here, so it must not be used after unhooking.
    delete hook;
    return true;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto it = std::find(hooks.begin(), hooks.end(), hook);
    if (it == hooks.end())
        return 0;
    // Continues with the next older hook of the same kind; an unknown handle ends the chain with
    // 0.
    return CallHookBelow(static_cast<std::size_t>(it - hooks.begin()), hook->kind, code, wParam, lParam);
}

void RunWindowHooks(HWND handle, TMessage& m, const std::function<void(TMessage&)>& procedure)
{
    if (!hooks.empty()) {
        // Only the newest hook is called; older ones run only if it passes on through
        // CallNextHookEx.
        CWPSTRUCT before{m.LParam, m.WParam, m.Msg, handle};
        CallHookBelow(hooks.size(), WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&before));
    }
    procedure(m);
    if (!hooks.empty()) {
        // The RET hooks get the Result that the procedure set.
        CWPRETSTRUCT after{m.Result, m.LParam, m.WParam, m.Msg, handle};
        CallHookBelow(hooks.size(), WH_CALLWNDPROCRET, HC_ACTION, 1, reinterpret_cast<LPARAM>(&after));
    }
}

bool SetProp(HWND window, const std::string& name, void* data)
{
    // Refused for a handle that is no window, and for an empty name.
    if (!IsWindow(window) || name.empty())
        return false;
    properties[{window, PropertyKey(name)}] = data;
    return true;
}

void* GetProp(HWND window, const std::string& name)
{
    auto it = properties.find({window, PropertyKey(name)});
    // A stored null reads the same as a missing property.
    return it == properties.end() ? nullptr : it->second;
}

void* RemoveProp(HWND window, const std::string& name)
{
    auto it = properties.find({window, PropertyKey(name)});
    if (it == properties.end())
        return nullptr;
    void* data = it->second;
    properties.erase(it);
    return data;
}

LONG_PTR GetWindowLong(HWND window, int index)
{
    // Only the extended style is kept; any other index reads as 0.
    if (index != GWL_EXSTYLE || !IsWindow(window))
        return 0;
    auto it = extendedStyles.find(window);
    return it == extendedStyles.end() ? 0 : it->second;
}

LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value)
{
    QWidget* w = WidgetOfHandle(window);
    if (index != GWL_EXSTYLE || !w)
        return 0;
    const LONG_PTR previous = GetWindowLong(window, index);
    extendedStyles[window] = value;
    // Layered gives a translucent background, transparent passes the mouse through, and
    // no-activate shows without activating.
    const bool layered = value & WS_EX_LAYERED;
    const bool passThrough = value & WS_EX_TRANSPARENT;
    const bool noActivate = value & WS_EX_NOACTIVATE;
    w->setAttribute(Qt::WA_TranslucentBackground, layered);
    w->setAttribute(Qt::WA_TransparentForMouseEvents, passThrough);
    w->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    if (w->isWindow()) {
        const bool shown = w->isVisible();
        Qt::WindowFlags f = w->windowFlags();
        f.setFlag(Qt::WindowTransparentForInput, passThrough);
        f.setFlag(Qt::WindowDoesNotAcceptFocus, noActivate);
        // setWindowFlags hides the window, so flags are changed only when they differ and a
        // visible window is shown again.
        if (f != w->windowFlags()) {
            w->setWindowFlags(f);
            if (shown)
                w->show();
        }
    }
    // Returns the earlier style, or 0 when none was set.
    return previous;
}

bool UpdateLayeredWindow(HWND window, HDC, const TPoint* position, const TSize* size, HDC source,
                         const TPoint* sourcePosition, COLORREF, const BLENDFUNCTION* blend, DWORD flags)
{
    TWinControl* control = FindControl(window);
    // Works only after WS_EX_LAYERED has been set through SetWindowLong.
    if (!control || !(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_LAYERED))
        return false;
    const int width = size ? size->cx : control->Width();
    const int height = size ? size->cy : control->Height();
    // A missing position or size keeps the current one, and the bounds change even when no picture
    // is given.
    control->SetBounds(position ? position->x : control->Left(), position ? position->y : control->Top(), width,
                       height);
    auto* w = static_cast<ControlWidget*>(control->Widget());
    const QImage* src = source ? source->Surface() : nullptr;
    if (src && !src->isNull()) {
        const TPoint at = sourcePosition ? *sourcePosition : TPoint();
        // The source's origin is added so the copy starts where that canvas maps the given point.
        QImage picture = src->copy(at.x + source->Origin().x, at.y + source->Origin().y, width, height);
        const int constant = blend ? blend->SourceConstantAlpha : 255;
        // Without per-pixel alpha, or with ULW_OPAQUE, the round trip through RGB32 drops alpha
        // and makes the picture opaque.
        if (!(flags & ULW_ALPHA) || (flags & ULW_OPAQUE)) {
            picture = picture.convertToFormat(QImage::Format_RGB32).convertToFormat(kSurfaceFormat);
        }
        // The constant alpha fades the whole picture: 128 draws it over transparent pixels at
        // about half opacity.
        if (constant < 255) {
            QImage faded(picture.size(), kSurfaceFormat);
            faded.fill(0u);
            QPainter p(&faded);
            p.setOpacity(constant / 255.0);
            p.drawImage(0, 0, picture);
            p.end();
            picture = faded;
        }
        // With no source surface the earlier picture stays and is just shown again.
        w->layeredPicture = picture;
    }
    w->update();
    return true;
}
