// How a top-level form's moves are negotiated, its size limits, its system commands and
// the monitors it may be placed on.
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "platform/vcl/private/ControlWidget.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// How long the window manager's reports must pause before its move counts as ended.
constexpr int kSettleMs = 200;

// Whether a pointer button is down. On X11 the window manager grabs the pointer while it
// drags a frame, so the program sees no button events then: the server is asked.
bool PointerButtonHeld()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without an X11 connection the program's own button state is used.
    if (!connection)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr), &std::free);
    constexpr std::uint16_t buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                      XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
    // A failed query gives a null reply and counts as no button held.
    return pointer && (pointer->mask & buttons) != 0;
}

// The limit of 0 lets any size through.
int Limited(int size, int minimum, int maximum)
{
    // Limited(500, 200, 400) gives 400, Limited(500, 200, 0) gives 500 and Limited(100, 200, 400)
    // gives 200: the minimum wins over the maximum.
    if (maximum > 0)
        size = std::min(size, maximum);
    return std::max(size, minimum);
}

WPARAM SizingEdge(int hitTest)
{
    switch (hitTest) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    // HTBOTTOM and any other hit value map to the bottom edge.
    default: return WMSZ_BOTTOM;
    }
}

} // namespace

void TCustomForm::SetBounds(int left, int top, int width, int height)
{
    // Only a top-level form with a handle negotiates, and not while its widget reports a placement
    // made by the window system. That report is applied as given.
    const bool negotiated = !Parent() && HandleAllocated() && !(widget_ && widget_->reporting);
    const bool moves = left != Left() || top != Top();
    const bool sizes = width != Width() || height != Height();
    if (!negotiated || (!moves && !sizes)) {
        TCustomControl::SetBounds(left, top, width, height);
        return;
    }
    WINDOWPOS pos{Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE};
    if (!moves)
        pos.flags |= SWP_NOMOVE;
    if (!sizes)
        pos.flags |= SWP_NOSIZE;
    // Handlers of WM_WINDOWPOSCHANGING may change the position and size, or add SWP_NOMOVE or
    // SWP_NOSIZE to keep the current ones.
    SendToWindow(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    const bool keepPlace = pos.flags & SWP_NOMOVE;
    const bool keepSize = pos.flags & SWP_NOSIZE;
    TCustomControl::SetBounds(keepPlace ? Left() : pos.x, keepPlace ? Top() : pos.y, keepSize ? Width() : pos.cx,
                              keepSize ? Height() : pos.cy);
}

void TCustomForm::PlacedByWindowSystem(const TRect& r)
{
    // The window manager sends no start or end of a move, so the first report stands in for
    // WM_ENTERSIZEMOVE.
    if (!windowManagerMove_) {
        windowManagerMove_ = true;
        SendToWindow(WM_ENTERSIZEMOVE);
    }
    TCustomControl::PlacedByWindowSystem(r);
    if (!settleTimer_) {
        settleTimer_ = std::make_unique<QTimer>();
        settleTimer_->setSingleShot(true);
        settleTimer_->setInterval(kSettleMs);
        QObject::connect(settleTimer_.get(), &QTimer::timeout,
                         [this] { CallFromEventLoop(this, [this] { SettleWindowManagerMove(); }); });
    }
    // Each report restarts the single-shot timer, so the move counts as ended only after reports
    // pause for kSettleMs.
    settleTimer_->start();
}

void TCustomForm::SettleWindowManagerMove()
{
    // A button still held means the frame is still being dragged without reports, so the wait
    // starts again.
    if (PointerButtonHeld()) {
        settleTimer_->start();
        return;
    }
    windowManagerMove_ = false;
    SendToWindow(WM_EXITSIZEMOVE);
}

bool TCustomForm::HandlePlacementMessage(TMessage& m)
{
    if (m.Msg == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
        // A null structure is treated as handled, and nothing is filled in.
        if (!info)
            return true;
        info->ptMinTrackSize = TPoint(Constraints.MinWidth, Constraints.MinHeight);
        info->ptMaxTrackSize = TPoint(Constraints.MaxWidth, Constraints.MaxHeight);
        // Fixed-border styles pin both the smallest and the largest tracking size to the current
        // size.
        if (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow)
            info->ptMinTrackSize = info->ptMaxTrackSize = TPoint(Width(), Height());
        m.Result = 0;
        return true;
    }
    if (m.Msg != WM_SYSCOMMAND)
        return false;
    // Only the command part is compared; the low four bits are masked off.
    switch (m.WParam & 0xFFF0) {
    case SC_MINIMIZE: SetWindowState(wsMinimized); return true;
    case SC_MAXIMIZE: SetWindowState(wsMaximized); return true;
    case SC_RESTORE: SetWindowState(wsNormal); return true;
    case SC_CLOSE: Close(); return true;
    default: return false;
    }
}

void TCustomForm::BeginSizeMove(int hitTest, const TPoint& screenPoint)
{
    // Only the caption and the four side edges start tracking; corners and other hits are ignored.
    if (hitTest != HTCAPTION && hitTest != HTLEFT && hitTest != HTRIGHT && hitTest != HTTOP && hitTest != HTBOTTOM)
        return;
    sizeMoveHit_ = hitTest;
    sizeMoveStart_ = BoundsRect();
    sizeMovePoint_ = screenPoint;
    SendToWindow(WM_ENTERSIZEMOVE);
}

void TCustomForm::TrackSizeMove(const TPoint& screenPoint)
{
    if (!sizeMoveHit_)
        return;
    // Offsets are measured from the start point against the start bounds, not step by step. With
    // HTRIGHT, a start at (100,100) and a pointer at (130,90), the right edge moves 30 to the
    // right.
    const int dx = screenPoint.x - sizeMovePoint_.x;
    const int dy = screenPoint.y - sizeMovePoint_.y;
    TRect r = sizeMoveStart_;
    switch (sizeMoveHit_) {
    case HTCAPTION: OffsetRect(&r, dx, dy); break;
    case HTLEFT: r.left += dx; break;
    case HTRIGHT: r.right += dx; break;
    case HTTOP: r.top += dy; break;
    default: r.bottom += dy; break;
    }
    // Moves go only through WM_MOVING. Resizes are first held to the tracking limits and then
    // offered through WM_SIZING.
    if (sizeMoveHit_ == HTCAPTION) {
        SendToWindow(WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    } else {
        KeepTrackingLimits(r);
        SendToWindow(WM_SIZING, SizingEdge(sizeMoveHit_), reinterpret_cast<LPARAM>(&r));
    }
    // The result goes through SetBounds, so a top-level form also negotiates it through
    // WM_WINDOWPOSCHANGING.
    SetBounds(r.left, r.top, r.Width(), r.Height());
}

void TCustomForm::EndSizeMove()
{
    if (!sizeMoveHit_)
        return;
    sizeMoveHit_ = 0;
    SendToWindow(WM_EXITSIZEMOVE);
}

// The dragged edge stops where the size reaches a limit; the opposite edge stays.
void TCustomForm::KeepTrackingLimits(TRect& r)
{
    MINMAXINFO info;
    SendToWindow(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const int width = Limited(r.Width(), info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
    const int height = Limited(r.Height(), info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
    // If the left edge is dragged, the right edge stays; any other edge keeps the left. The same
    // holds for the top against the bottom.
    if (sizeMoveHit_ == HTLEFT)
        r.left = r.right - width;
    else
        r.right = r.left + width;
    if (sizeMoveHit_ == HTTOP)
        r.top = r.bottom - height;
    else
        r.bottom = r.top + height;
}

// ---------------------------------------------------------------- monitors

void TScreen::RefreshMonitors() const
{
    std::vector<std::pair<TRect, TRect>> areas;
    // Injected work areas replace the real screens and serve as both bounds and work area of each
    // monitor.
    if (!injectedWorkAreas_.empty()) {
        for (const TRect& r : injectedWorkAreas_)
            areas.emplace_back(r, r);
    } else {
        QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* primary = QGuiApplication::primaryScreen();
        // The primary screen is moved to the front, keeping the order of the others, so monitor 0
        // is the primary.
        std::stable_partition(screens.begin(), screens.end(), [primary](QScreen* s) { return s == primary; });
        for (QScreen* s : screens)
            areas.emplace_back(FromQRect(s->geometry()), FromQRect(s->availableGeometry()));
        // With no screens reported, a single monitor of 1024 by 768 stands in.
        if (areas.empty())
            areas.emplace_back(TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 768));
    }
    // Objects are kept (never freed while the screen lives) so that pointers stay valid.
    while (monitors_.size() < areas.size())
        monitors_.push_back(std::make_unique<TMonitor>());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        monitors_[i]->number_ = static_cast<int>(i);
        monitors_[i]->bounds_ = areas[i].first;
        monitors_[i]->workArea_ = areas[i].second;
    }
    // The count can be lower than the number of kept objects, and Monitors checks indexes against
    // the count.
    monitorCount_ = static_cast<int>(areas.size());
}

int TScreen::MonitorCount() const
{
    RefreshMonitors();
    return monitorCount_;
}

TMonitor* TScreen::Monitors(int index) const
{
    // Each call refreshes first, so a TMonitor pointer held earlier shows the current values of
    // its slot.
    RefreshMonitors();
    if (index < 0 || index >= monitorCount_)
        return nullptr;
    return monitors_[static_cast<std::size_t>(index)].get();
}

void TScreen::SetMonitorWorkAreas(std::vector<TRect> workAreas) { injectedWorkAreas_ = std::move(workAreas); }
