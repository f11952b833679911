#include "platform/vcl/Windowing.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

struct HDROP__ {
    std::vector<std::string> files;
};

namespace {

HWND captured = nullptr;

QWidget* WidgetOfHandle(HWND window)
{
    TWinControl* control = FindControl(window);
    return control ? control->Widget() : nullptr;
}

} // namespace

HDC GetDC(HWND window)
{
    TWinControl* control = FindControl(window);
    return control ? TWinControlAccess::Canvas(control) : nullptr;
}

int ReleaseDC(HWND, HDC dc)
{
    return dc ? 1 : 0;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    TWinControl* control = FindControl(window);
    if (!control || !paint)
        return nullptr;
    paint->hdc = TWinControlAccess::Canvas(control);
    paint->fErase = false;
    paint->rcPaint = control->ClientRect();
    return paint->hdc;
}

bool EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    return IsWindow(window) && paint;
}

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
    const int left = (flags & SWP_NOMOVE) ? control->Left() : x;
    const int top = (flags & SWP_NOMOVE) ? control->Top() : y;
    const int width = (flags & SWP_NOSIZE) ? control->Width() : cx;
    const int height = (flags & SWP_NOSIZE) ? control->Height() : cy;
    control->SetBounds(left, top, width, height);
    QWidget* w = control->Widget();
    if (!(flags & SWP_NOZORDER) && insertAfter)
        if (QWidget* above = WidgetOfHandle(insertAfter))
            w->stackUnder(above);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        w->hide();
    return true;
}

bool FlashWindow(HWND window, bool)
{
    QWidget* w = WidgetOfHandle(window);
    if (!w)
        return false;
    QApplication::alert(w->window());
    return true;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

HWND SetCapture(HWND window)
{
    return std::exchange(captured, window);
}

bool ReleaseCapture()
{
    captured = nullptr;
    return true;
}

HWND GetCapture()
{
    return IsWindow(captured) ? captured : nullptr;
}

bool TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    return track && IsWindow(track->hwndTrack);
}

void DragAcceptFiles(HWND window, bool accept)
{
    if (QWidget* w = WidgetOfHandle(window))
        w->setAcceptDrops(accept);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size())
        return 0;
    const std::string& name = drop->files[index];
    if (!buffer)
        return static_cast<UINT>(name.size());
    if (size == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop)
{
    delete drop;
}

HDROP MakeDrop(const std::vector<std::string>& files)
{
    return new HDROP__{files};
}
