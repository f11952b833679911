#pragma once
// The window system's calls on window handles that the program makes: device contexts
// of windows, visibility and placement, mouse capture, the default window procedure,
// and files dropped on a window (WM_DROPFILES with an HDROP in WParam).
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

// The window's canvas (drawing on it shows at once); ReleaseDC ends its use.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    TRect rcPaint;
};
// The window's canvas and the area to paint (the whole client area).
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
bool EndPaint(HWND window, const PAINTSTRUCT* paint);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
bool IsWindowVisible(HWND window);
// Shows or hides the window as the command says; the result: it was visible before.
bool ShowWindow(HWND window, int command);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
inline HWND const HWND_TOP = nullptr;
// Insert-after values: above every window that is not top-most (a top-level window
// stays above the others from then on), and back among the others.
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t(-2));
// Moves and sizes the window (its control's bounds); with an insert-after window it is
// stacked directly below that one.
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// The window's rectangle on the screen as the user sees it: a top-level window's takes
// in the frame the window manager draws around it (its bounds are the client area).
bool GetWindowRect(HWND window, TRect* rect);

// WM_WINDOWPOSCHANGING's LParam: the placement a top-level form is about to take; the
// handler may change the position, the size or the flags (SWP_NOMOVE, SWP_NOSIZE keep
// the current ones). x, y, cx and cy always hold the whole placement.
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};
// WM_GETMINMAXINFO's LParam: the smallest and largest size the window may be dragged to
// (0: no limit).
struct MINMAXINFO {
    TPoint ptReserved;
    TPoint ptMaxSize;
    TPoint ptMaxPosition;
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};

// Draws the user's attention to the window (the task bar's way of flashing).
bool FlashWindow(HWND window, bool invert);
// What the window system does with a message nobody handled: nothing, result 0.
LRESULT DefWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// The window that holds the mouse (while a button is held, the pressed window gets every
// mouse message anyway). A window that loses it gets WM_CAPTURECHANGED.
HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetCapture();
// The mouse mode of the window holding the mouse ends (a menu opens, its window is
// deactivated): it gets WM_CANCELMODE, on which a control releases the capture.
void CancelCaptureMode();

constexpr DWORD TME_LEAVE = 0x0002;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
// Windows always receive WM_MOUSELEAVE when the pointer leaves them; nothing to arm.
bool TrackMouseEvent(TRACKMOUSEEVENT* track);

using LONG_PTR = std::intptr_t;

struct HDROP__;
using HDROP = HDROP__*;
// Lets the window receive dropped files as WM_DROPFILES.
void DragAcceptFiles(HWND window, bool accept);
// index 0xFFFFFFFF: the number of files; buffer null: the length of the name; else the
// name is copied (at most size - 1 bytes, zero-terminated) and its length returned.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
inline UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size)
{
    return DragQueryFile(drop, index, buffer, size);
}
void DragFinish(HDROP drop);
// A drop of these files (the window adapters make them; tests may too).
HDROP MakeDrop(const std::vector<std::string>& files);

// Window hooks of the thread: WH_CALLWNDPROC procedures see each message of the window
// system before a window's procedure gets it (lParam points to a CWPSTRUCT),
// WH_CALLWNDPROCRET procedures after it (CWPRETSTRUCT). The newest hook is called first
// and passes the call on with CallNextHookEx. Messages sent with Perform are not seen.
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CALLWNDPROCRET = 12;
constexpr int HC_ACTION = 0;
struct CWPSTRUCT {
    LPARAM lParam = 0;
    WPARAM wParam = 0;
    UINT message = 0;
    HWND hwnd = nullptr;
};
struct CWPRETSTRUCT {
    LRESULT lResult = 0;
    LPARAM lParam = 0;
    WPARAM wParam = 0;
    UINT message = 0;
    HWND hwnd = nullptr;
};
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
struct HHOOK__;
using HHOOK = HHOOK__*;
struct HINSTANCE__;
DWORD GetCurrentThreadId();
// Null for another kind of hook or a missing procedure.
HHOOK SetWindowsHookEx(int kind, HOOKPROC procedure, HINSTANCE__* module, DWORD threadId);
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Named values attached to a window (case-blind names).
bool SetProp(HWND window, const std::string& name, void* data);
void* GetProp(HWND window, const std::string& name);
void* RemoveProp(HWND window, const std::string& name);

// Extended window styles (GWL_EXSTYLE): a layered window shows a picture with per-pixel
// alpha (UpdateLayeredWindow) or a whole-window opacity; a transparent one lets the
// mouse through; a no-activate one never takes the focus. Without a compositor a
// layered window is drawn opaque.
constexpr int GWL_EXSTYLE = -20;
constexpr LONG_PTR WS_EX_TRANSPARENT = 0x00000020;
constexpr LONG_PTR WS_EX_TOOLWINDOW = 0x00000080;
constexpr LONG_PTR WS_EX_LAYERED = 0x00080000;
constexpr LONG_PTR WS_EX_NOACTIVATE = 0x08000000;
LONG_PTR GetWindowLong(HWND window, int index);
LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value);
// Whether translucent windows are composited over what lies behind them: a compositing
// manager runs on X11, always under Wayland, and in the offscreen platform (which keeps
// every window's alpha). Without it a layered window shows opaque.
bool CompositingActive();

constexpr DWORD ULW_COLORKEY = 0x1;
constexpr DWORD ULW_ALPHA = 0x2;
constexpr DWORD ULW_OPAQUE = 0x4;
// Moves and sizes the layered window (when the point or size is given) and shows the
// source's picture at the source point in it (premultiplied alpha with ULW_ALPHA).
bool UpdateLayeredWindow(HWND window, HDC screen, const TPoint* position, const TSize* size, HDC source,
                         const TPoint* sourcePosition, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);
