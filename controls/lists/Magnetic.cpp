/*
 * Snaps windows to one another and to monitor work areas while they are moved or resized, and
 * moves groups of touching windows together. Magnetic holds the geometry: given another rectangle
 * or the work areas and a distance d, it rewrites a proposed rectangle and reports which side
 * snapped. TKZMMagnetic watches its owner window's messages, converts proposed bounds to screen
 * coordinates and asks its TKZMMagneticManager, which checks every registered window. The manager
 * keeps a set of touching window pairs; windows linked through pairs form a group that follows a
 * leader's moves, and the pairs are rebuilt whenever a window stops moving or sizing.
 */
#include "controls/lists/Magnetic.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Windowing.h"

#include <algorithm>
#include <map>

namespace {

// Equal sizes mark a move; any size change marks a resize.
bool SameSize(const TRect& a, const TRect& b) { return a.Width() == b.Width() && a.Height() == b.Height(); }

// r placed with its top-left at (left, top), keeping its size.
void PlaceAt(TRect& r, int left, int top) { OffsetRect(&r, left - r.left, top - r.top); }

// The intervals are half-open, so rectangles that merely share an edge do not overlap.
bool Overlap(int aStart, int aEnd, int bStart, int bEnd) { return aStart < bEnd && bStart < aEnd; }

// r carried edge by edge from one rectangle's frame of reference (`from`) to another's.
TRect Carried(const TRect& r, const TRect& from, const TRect& to)
{
    // Each edge keeps its offset from the matching edge: carried from (10,10,110,60) to
    // (8,8,112,62), the rectangle (20,20,120,70) becomes (18,18,122,72).
    return TRect(r.left + to.left - from.left, r.top + to.top - from.top, r.right + to.right - from.right,
                 r.bottom + to.bottom - from.bottom);
}

} // namespace

// ---------------------------------------------------------------- geometry

bool Magnetic::IsMagnetic(int a, int b, int d) { return -d < a - b && a - b < d; }

// Tests the sides in a fixed order (right of, below, left of, above) and returns the first whose
// edges lie less than d apart while the rectangles overlap on the other axis. With other
// (0,0,100,100), d 10 and r overlapping its rows, r at left 104 gives msRightOf; at left 110 it
// gives msNone, because the distance must be strictly less than d.
int Magnetic::IsMagnetic(const TRect& other, const TRect& r, int d)
{
    // An empty or inverted rectangle is no window: it touches nothing.
    if (other.IsEmpty() || r.IsEmpty())
        return msNone;
    const bool vertical = Overlap(r.top, r.bottom, other.top, other.bottom);
    const bool horizontal = Overlap(r.left, r.right, other.left, other.right);
    if (IsMagnetic(other.right, r.left, d) && vertical)
        return msRightOf;
    if (IsMagnetic(other.bottom, r.top, d) && horizontal)
        return msBelow;
    if (IsMagnetic(other.left, r.right, d) && vertical)
        return msLeftOf;
    if (IsMagnetic(other.top, r.bottom, d) && horizontal)
        return msAbove;
    return msNone;
}

int Magnetic::PositionChanging(const TRect& other, const TRect& window, int d, TRect& r)
{
    // Only a move, where the size stays as it was, is snapped here.
    if (!SameSize(r, window))
        return msNone;
    const int side = IsMagnetic(other, r, d);
    switch (side) {
    // Each case puts r flush with the other window's facing edge and keeps r's size.
    case msRightOf: PlaceAt(r, other.right, r.top); break;
    case msBelow: PlaceAt(r, r.left, other.bottom); break;
    case msLeftOf: PlaceAt(r, other.left - r.Width(), r.top); break;
    case msAbove: PlaceAt(r, r.left, other.top - r.Height()); break;
    default: return msNone;
    }
    // The ends along the shared side are then aligned when within d; the second test runs last, so
    // when both ends are near, tops (or lefts) win.
    if (side == msRightOf || side == msLeftOf) {
        if (IsMagnetic(r.bottom, other.bottom, d))
            PlaceAt(r, r.left, other.bottom - r.Height());
        if (IsMagnetic(r.top, other.top, d)) // tops win
            PlaceAt(r, r.left, other.top);
    } else {
        if (IsMagnetic(r.right, other.right, d))
            PlaceAt(r, other.right - r.Width(), r.top);
        if (IsMagnetic(r.left, other.left, d)) // lefts win
            PlaceAt(r, other.left, r.top);
    }
    return side;
}

int Magnetic::SizeChanging(const TRect& other, const TRect& window, int d, TRect& r)
{
    // Only a resize is snapped here; a move is left to PositionChanging.
    if (SameSize(r, window))
        return msNone;
    const int side = IsMagnetic(other, r, d);
    switch (side) {
    // Only the facing edge moves, so the snap changes r's size rather than its place.
    case msRightOf: r.left = other.right; break;
    case msBelow: r.top = other.bottom; break;
    case msLeftOf: r.right = other.left; break;
    case msAbove: r.bottom = other.top; break;
    default: return msNone;
    }
    // Both ends are tested independently, so a resized window can take on the other's full height
    // or width.
    if (side == msRightOf || side == msLeftOf) {
        if (IsMagnetic(r.top, other.top, d))
            r.top = other.top;
        if (IsMagnetic(r.bottom, other.bottom, d))
            r.bottom = other.bottom;
    } else {
        if (IsMagnetic(r.left, other.left, d))
            r.left = other.left;
        if (IsMagnetic(r.right, other.right, d))
            r.right = other.right;
    }
    return side;
}

int Magnetic::ScreenMagnetic(const TRect& window, int d, TRect& r)
{
    // A move that leaves the top-left unchanged needs no snapping.
    const bool isMove = SameSize(r, window);
    if (isMove && r.left == window.left && r.top == window.top)
        return 0;
    // entry keeps the proposed rectangle, so every monitor is tested against it and its size, not
    // against edges already snapped.
    const TRect entry = r;
    int bits = 0;
    // Each edge bit is set at most once, so the first monitor that snaps an edge keeps it.
    const auto snap = [&bits](int bit, bool near, int& edge, int to) {
        if (!(bits & bit) && near) {
            edge = to;
            bits |= bit;
        }
    };
    for (int i = 0; i < Screen->MonitorCount(); ++i) {
        const TRect work = Screen->Monitors(i)->WorkareaRect();
        TRect common;
        // Only work areas that the proposed rectangle intersects can attract it.
        if (!IntersectRect(&common, &work, &entry))
            continue;
        if (isMove) {
            snap(msScreenLeft, IsMagnetic(r.left, work.left, d), r.left, work.left);
            snap(msScreenTop, IsMagnetic(r.top, work.top, d), r.top, work.top);
            // Right and bottom snap by moving left and top, which keeps the size; the left and top
            // snaps run first and so win when both apply.
            snap(msScreenRight, IsMagnetic(entry.right, work.right, d), r.left, work.right - entry.Width());
            snap(msScreenBottom, IsMagnetic(entry.bottom, work.bottom, d), r.top, work.bottom - entry.Height());
            continue;
        }
        // For a resize, only edges that really moved can snap, so dragging one border does not
        // pull the fixed opposite one.
        if (r.Width() != window.Width()) {
            snap(msScreenLeft, r.left != window.left && IsMagnetic(r.left, work.left, d), r.left, work.left);
            snap(msScreenRight, r.right != window.right && IsMagnetic(r.right, work.right, d), r.right, work.right);
        }
        if (r.Height() != window.Height()) {
            snap(msScreenTop, r.top != window.top && IsMagnetic(r.top, work.top, d), r.top, work.top);
            snap(msScreenBottom, r.bottom != window.bottom && IsMagnetic(r.bottom, work.bottom, d), r.bottom,
                 work.bottom);
        }
    }
    // Right and bottom are rebuilt from the snapped left and top with the original size.
    if (isMove) {
        r.right = r.left + entry.Width();
        r.bottom = r.top + entry.Height();
    }
    // The result ORs the msScreen flags of the snapped edges, and is 0 when none snapped.
    return bits;
}

// ---------------------------------------------------------------- manager

TKZMMagneticManager::TKZMMagneticManager(TComponent* owner) : TComponent(owner) {}

TKZMMagneticManager::~TKZMMagneticManager()
{
    // The windows learn through their free-notification; nothing is left to point here.
    windows_.clear();
    pairs_.clear();
}

// Turning window magnetism on rebuilds, for each registered window, the pairs of windows it
// already touches; the loop runs over a copy of the list.
void TKZMMagneticManager::SetMagneticWindows(bool value)
{
    magneticWindows_ = value;
    if (value) {
        const std::vector<TKZMMagnetic*> windows = windows_;
        for (TKZMMagnetic* m : windows)
            ExitSizeMove(m);
    }
}

void TKZMMagneticManager::AddMagnetic(TKZMMagnetic* m) { windows_.push_back(m); }

// Drops the window, every pair it takes part in and, if it was leading a group move, the leader.
void TKZMMagneticManager::RemoveMagnetic(TKZMMagnetic* m)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), m), windows_.end());
    for (auto it = pairs_.begin(); it != pairs_.end();)
        it = (it->first == m || it->second == m) ? pairs_.erase(it) : std::next(it);
    if (leader_ == m)
        leader_ = nullptr;
}

// A pair may be stored in either order, so both orders are erased.
void TKZMMagneticManager::ErasePairs(TKZMMagnetic* a, TKZMMagnetic* b)
{
    pairs_.erase({a, b});
    pairs_.erase({b, a});
}

// Nothing snaps while leader_ is set, that is while Move is carrying a group, so the followers'
// own position messages are left alone. A following window in a group of two or more is not
// snapped to other windows, only to the screen through each member of its group.
bool TKZMMagneticManager::PositionChanging(TKZMMagnetic* m, TRect& r)
{
    if (!m || !m->Enabled() || !m->Window() || leader_)
        return false;
    if (magneticWindows_ && m->FollowMe) {
        const std::vector<TKZMMagnetic*> group = Stick(m);
        if (group.size() > 1) {
            bool snapped = false;
            if (magneticScreenSide_)
                for (TKZMMagnetic* c : group)
                    snapped = DoChildStickScreen(c, m, r) || snapped;
            return snapped;
        }
    }
    return DoChanging(m, r, true);
}

// moved_ holds the shift from the rectangle the window came from, so MoveStart gives positions as
// they were before this move; afterwards it is zero again and MoveStart returns the current
// rectangles.
bool TKZMMagneticManager::PositionChanged(TKZMMagnetic* m, const TRect& from, TRect& r)
{
    moved_ = TPoint(r.left - from.left, r.top - from.top);
    const bool snapped = PositionChanging(m, r);
    moved_ = TPoint();
    return snapped;
}

TRect TKZMMagneticManager::MoveStart(TKZMMagnetic* c) const
{
    // A group that followed its leader has moved as far as the leader has.
    TRect r = c->WindowRect();
    OffsetRect(&r, -moved_.x, -moved_.y);
    return r;
}

bool TKZMMagneticManager::SizeChanging(TKZMMagnetic* m, TRect& r)
{
    if (!m || !m->Enabled() || !m->Window())
        return false;
    return DoChanging(m, r, false);
}

// Screen snapping runs first; window snapping then rewrites r again, so it wins where both apply.
bool TKZMMagneticManager::DoChanging(TKZMMagnetic* m, TRect& r, bool isMove)
{
    const bool screen = StickToScreenSide(m, r);
    if (!magneticWindows_)
        return screen;
    if (isMove)
        return StickPositionToOtherWindows(m, r, false) || screen;
    return StickSizeToOtherWindows(m, r) || screen;
}

bool TKZMMagneticManager::StickToScreenSide(TKZMMagnetic* m, TRect& r)
{
    return magneticScreenSide_ && Magnetic::ScreenMagnetic(MoveStart(m), magneticSize_, r) != 0;
}

// Moves the child's rectangle by the leader's proposed shift, snaps that to the screen, and shifts
// the leader's r by the same correction so the group keeps its shape. Example: a leader going from
// left 100 to 150 carries a child at 400 to 450; if the screen pulls the child to 447, r also
// moves 3 left.
bool TKZMMagneticManager::DoChildStickScreen(TKZMMagnetic* child, TKZMMagnetic* leader, TRect& r)
{
    if (!child->Enabled() || !leader->Enabled() || !child->HasWindow() || !leader->HasWindow())
        return false;
    const TRect leaderNow = MoveStart(leader);
    const TRect childNow = MoveStart(child);
    TRect moved = childNow;
    OffsetRect(&moved, r.left - leaderNow.left, r.top - leaderNow.top);
    const TRect before = moved;
    // The child "comes from" where it is, so the screen snap sees a move.
    if (Magnetic::ScreenMagnetic(childNow, magneticSize_, moved) == 0)
        return false;
    OffsetRect(&r, moved.left - before.left, moved.top - before.top);
    return true;
}

bool TKZMMagneticManager::StickPositionToOtherWindows(TKZMMagnetic* m, TRect& r, bool record)
{
    // Keyed by side, so when several windows match one side, the last in the list is kept.
    std::map<int, std::pair<TKZMMagnetic*, TRect>> candidates;
    for (TKZMMagnetic* w : windows_) {
        if (w == m)
            continue;
        if (record)
            ErasePairs(m, w);
        if (!m->Enabled() || !w->Enabled() || !w->HasVisibleWindow())
            continue;
        TRect copy = r;
        if (const int side = Magnetic::PositionChanging(w->WindowRect(), MoveStart(m), magneticSize_, copy))
            candidates[side] = {w, copy};
    }
    if (candidates.empty())
        return false;
    const auto has = [&candidates](int side) { return candidates.count(side) != 0; };
    // The size is kept; only left and top are taken from the candidates.
    const int width = r.Width();
    const int height = r.Height();
    // Left of the other window wins the horizontal place, below it the vertical one; a
    // candidate of the opposite side that disagrees is dropped.
    if (has(msRightOf)) {
        r.left = candidates[msRightOf].second.left;
        if (has(msLeftOf) && candidates[msLeftOf].second.left != r.left)
            candidates.erase(msLeftOf);
    } else if (has(msLeftOf)) {
        r.left = candidates[msLeftOf].second.left;
    } else if (has(msBelow)) {
        // Without a horizontal side, left comes from a below or above candidate, whose own snap
        // may have aligned the ends.
        r.left = candidates[msBelow].second.left;
    } else {
        r.left = candidates[msAbove].second.left;
    }
    if (has(msBelow)) {
        r.top = candidates[msBelow].second.top;
        if (has(msAbove) && candidates[msAbove].second.top != r.top)
            candidates.erase(msAbove);
    } else if (has(msAbove)) {
        r.top = candidates[msAbove].second.top;
    } else if (has(msRightOf)) {
        r.top = candidates[msRightOf].second.top;
    } else {
        r.top = candidates[msLeftOf].second.top;
    }
    r.right = r.left + width;
    r.bottom = r.top + height;
    // With record set, each remaining candidate becomes a pair.
    if (record)
        for (const auto& [side, candidate] : candidates)
            pairs_.insert({m, candidate.first});
    return true;
}

// Every other window may snap r in turn, and each later one sees the changes made by the earlier
// ones.
bool TKZMMagneticManager::StickSizeToOtherWindows(TKZMMagnetic* m, TRect& r)
{
    bool snapped = false;
    for (TKZMMagnetic* w : windows_)
        if (w != m && m->Enabled() && w->Enabled() && w->HasVisibleWindow() &&
            Magnetic::SizeChanging(w->WindowRect(), m->WindowRect(), magneticSize_, r) != msNone)
            snapped = true;
    return snapped;
}

// Rebuilds the pairs of m: all its pairs are erased, then one is added for each window that r
// already sits flush against, where a snap would leave r unchanged. A minimized, maximized, hidden
// or disabled window keeps no pairs.
void TKZMMagneticManager::StickedToOtherWindows(TKZMMagnetic* m, const TRect& r)
{
    auto* form = dynamic_cast<TCustomForm*>(m->Window());
    const bool placed = m->Enabled() && m->HasVisibleWindow() &&
                        !(form && (form->WindowState() == wsMinimized || form->WindowState() == wsMaximized));
    for (TKZMMagnetic* w : windows_) {
        ErasePairs(m, w);
        if (w == m || !placed || !w->Enabled() || !w->HasVisibleWindow())
            continue;
        TRect copy = r;
        if (Magnetic::PositionChanging(w->WindowRect(), r, magneticSize_, copy) != msNone && copy == r)
            pairs_.insert({m, w});
    }
}

// The group is every enabled window reachable from m through pairs, with m first; a disabled
// window ends the chain through it.
std::vector<TKZMMagnetic*> TKZMMagneticManager::Stick(TKZMMagnetic* m)
{
    std::vector<TKZMMagnetic*> group;
    Stick(m, group);
    return group;
}

void TKZMMagneticManager::Stick(TKZMMagnetic* m, std::vector<TKZMMagnetic*>& group)
{
    // A window already in the group stops the walk, so cycles of pairs end.
    if (!m->Enabled() || std::find(group.begin(), group.end(), m) != group.end())
        return;
    group.push_back(m);
    // A copy: the set does not change here, but the walk recurses.
    const auto pairs = pairs_;
    for (const auto& [a, b] : pairs) {
        if (a == m)
            Stick(b, group);
        else if (b == m)
            Stick(a, group);
    }
}

// Skipped while a group move is under way, so followers moved by Move keep their pairs.
void TKZMMagneticManager::ExitSizeMove(TKZMMagnetic* m)
{
    if (!leader_ && m->HasWindow())
        StickedToOtherWindows(m, m->WindowRect());
}

void TKZMMagneticManager::Move(TKZMMagnetic* m)
{
    if (!magneticWindows_ || !m->FollowMe || !m->Enabled() || !m->HasVisibleWindow() || leader_)
        return;
    const TRect now = m->WindowRect();
    const TRect stored = m->StoredRect();
    // The shift is measured from stored_, the rectangle recorded at the last move or size message;
    // a size change means a resize, which moves no group.
    if (!SameSize(now, stored))
        return;
    const int dx = now.left - stored.left;
    const int dy = now.top - stored.top;
    if (dx == 0 && dy == 0)
        return;
    const std::vector<TKZMMagnetic*> group = Stick(m);
    // leader_ stays set during the loop, so the followers' own move messages neither snap nor
    // start group moves of their own. Example: a leader shifted by (20, -5) moves each follower by
    // (20, -5) as well.
    leader_ = m;
    for (TKZMMagnetic* c : group) {
        if (c == m || !c->HasWindow())
            continue;
        TWinControl* w = c->Window();
        w->SetBounds(w->Left() + dx, w->Top() + dy, w->Width(), w->Height());
        w->Repaint();
    }
    leader_ = nullptr;
}

void TKZMMagneticManager::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove)
        if (auto* m = dynamic_cast<TKZMMagnetic*>(component))
            RemoveMagnetic(m);
}

// ---------------------------------------------------------------- one window

TKZMMagnetic::TKZMMagnetic(TComponent* owner) : TComponent(owner)
{
    // Only an owner that is a windowed control is watched, and only at run time.
    window_ = dynamic_cast<TWinControl*>(owner);
    if (window_ && !ComponentState().Contains(csDesigning))
        watcher_ = window_->AddMessageWatcher([this](TMessage& m) { BeforeMessage(m); },
                                              [this](TMessage& m) { AfterMessage(m); });
    stored_ = placed_ = WindowRect();
}

TKZMMagnetic::~TKZMMagnetic()
{
    // Leaving the manager first removes this window from its list and its pairs.
    SetMagneticManager(nullptr);
    // An owner being freed takes its watchers with it.
    if (window_ && watcher_ && !OwnerGoing())
        window_->RemoveMessageWatcher(watcher_);
}

bool TKZMMagnetic::HasVisibleWindow() const { return HasWindow() && IsWindowVisible(window_->Handle()); }

// The screen rectangle of the window's handle, else the control's bounds, else an empty rectangle.
TRect TKZMMagnetic::WindowRect() const
{
    TRect r;
    if (HasWindow() && GetWindowRect(window_->Handle(), &r))
        return r;
    return window_ ? window_->BoundsRect() : TRect();
}

// Carries bounds in parent coordinates to the screen, and AsBounds carries them back, each using
// the offsets between the current bounds and the screen rectangle.
TRect TKZMMagnetic::OnScreen(const TRect& bounds) const { return Carried(bounds, window_->BoundsRect(), WindowRect()); }

TRect TKZMMagnetic::AsBounds(const TRect& onScreen) const
{
    return Carried(onScreen, WindowRect(), window_->BoundsRect());
}

// Each side asks to be told when the other is freed, and ExitSizeMove finds the window's pairs at
// once.
void TKZMMagnetic::SetMagneticManager(TKZMMagneticManager* value)
{
    if (value == manager_)
        return;
    if (manager_) {
        manager_->RemoveFreeNotification(this);
        RemoveFreeNotification(manager_);
        manager_->RemoveMagnetic(this);
    }
    manager_ = value;
    if (manager_) {
        manager_->FreeNotification(this);
        FreeNotification(manager_);
        manager_->AddMagnetic(this);
        manager_->ExitSizeMove(this);
    }
}

void TKZMMagnetic::SetEnabled(bool value)
{
    enabled_ = value;
    if (manager_)
        manager_->ExitSizeMove(this);
}

// A maximum of 0 or less counts as no limit; an empty rectangle never fits.
bool TKZMMagnetic::WithinTrackingLimits(const TRect& r)
{
    MINMAXINFO info;
    window_->SendToWindow(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const auto within = [](int size, int minimum, int maximum) {
        return size >= minimum && (maximum <= 0 || size <= maximum);
    };
    return r.Width() > 0 && r.Height() > 0 && within(r.Width(), info.ptMinTrackSize.x, info.ptMaxTrackSize.x) &&
           within(r.Height(), info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
}

// Handles a move that ended without a negotiated snap. placed_ holds the last position seen or set
// while moving; when the window now lies elsewhere with the same size, the move is snapped
// afterwards and applied with SetBounds, and asked_ remembers that request for the next check.
void TKZMMagnetic::SnapUnnegotiatedMove()
{
    const TRect now = WindowRect();
    const TRect from = placed_;
    const TRect asked = asked_;
    placed_ = now;
    asked_ = TRect();
    if (!window_ || now == from || !SameSize(now, from))
        return;
    // A window manager that put the form a little off where the last snap asked (it keeps
    // windows to rules of its own) has the last word; snapping again would never end.
    const int d = manager_->MagneticSize();
    // Example: with d 10, asked left 100 and a window now at 104, the window is left where it is.
    if (from == asked && Magnetic::IsMagnetic(now.left, asked.left, d) && Magnetic::IsMagnetic(now.top, asked.top, d))
        return;
    TRect r = now;
    if (!manager_->PositionChanged(this, from, r) || r == now)
        return;
    const TRect bounds = AsBounds(r);
    if (!WithinTrackingLimits(bounds))
        return;
    asked_ = r;
    window_->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
}

bool TKZMMagnetic::OwnerGoing() const { return Owner() && Owner()->ComponentState().Contains(csDestroying); }

void TKZMMagnetic::BeforeMessage(TMessage& m)
{
    if (!manager_ || OwnerGoing())
        return;
    switch (m.Msg) {
    case WM_WINDOWPOSCHANGING: {
        // Only a proposal that moves the window and has a nonzero size is snapped; x and y are
        // bounds coordinates and are carried to the screen first.
        auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
        if (!pos || (pos->flags & SWP_NOMOVE) || pos->cx == 0 || pos->cy == 0)
            return;
        stored_ = WindowRect();
        TRect r = OnScreen(Bounds(pos->x, pos->y, pos->cx, pos->cy));
        placed_ = r;
        // An unchanged top-left means a resize, which is left to WM_SIZING.
        if (r.left == stored_.left && r.top == stored_.top)
            return;
        if (!manager_->PositionChanging(this, r))
            return;
        const TRect bounds = AsBounds(r);
        if (WithinTrackingLimits(bounds)) {
            pos->x = bounds.left;
            pos->y = bounds.top;
            pos->cx = bounds.Width();
            pos->cy = bounds.Height();
            // SWP_NOSIZE is cleared so that the written size is applied too.
            pos->flags &= ~UINT(SWP_NOSIZE);
            placed_ = r;
        }
        return;
    }
    case WM_SIZING: {
        auto* proposed = reinterpret_cast<TRect*>(m.LParam);
        if (!proposed)
            return;
        TRect r = OnScreen(*proposed);
        // The proposal is replaced only when something snapped and the result fits the tracking
        // limits.
        if (manager_->SizeChanging(this, r) && WithinTrackingLimits(AsBounds(r)))
            *proposed = AsBounds(r);
        return;
    }
    case WM_SYSCOMMAND: {
        // The low four bits of a system command are masked off before comparing.
        const WPARAM command = m.WParam & 0xFFF0;
        if (command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_RESTORE)
            manager_->ExitSizeMove(this);
        return;
    }
    // The rectangle at the start of a move or size is the one an unnegotiated move is measured
    // from.
    case WM_ENTERSIZEMOVE: placed_ = WindowRect(); return;
    case WM_EXITSIZEMOVE:
        SnapUnnegotiatedMove();
        manager_->ExitSizeMove(this);
        return;
    case WM_SIZE: manager_->ExitSizeMove(this); return;
    case WM_MOVE: manager_->Move(this); return;
    default: return;
    }
}

// Runs after the window has handled the message.
void TKZMMagnetic::AfterMessage(TMessage& m)
{
    if (OwnerGoing())
        return;
    if (manager_ && m.Msg == WM_SHOWWINDOW)
        manager_->ExitSizeMove(this);
    // A move the window manager made is only reported: the next group move starts here.
    if (m.Msg == WM_MOVE || m.Msg == WM_SIZE)
        stored_ = WindowRect();
}

// A freed manager is forgotten without calling back into it.
void TKZMMagnetic::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == manager_)
        manager_ = nullptr;
}
