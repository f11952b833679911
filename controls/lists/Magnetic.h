#pragma once
// Magnetic windows: while a top-level form is moved or sized, its edges snap to the
// monitors' work areas and to the edges of other magnetic forms; forms that sit against
// each other form a group, which moves with a leader that has FollowMe.
//
// A form's rectangle is the one the user sees: with the window manager's frame.
//
// The components read the form's negotiated moves (WM_WINDOWPOSCHANGING, WM_SIZING)
// through a message watcher. A form the window manager moves itself (a native frame)
// only reports the move afterwards, while its group follows; once that move has ended
// (WM_EXITSIZEMOVE) the form is snapped as if the whole move had been proposed. Wayland
// lets no program place a top-level window, so there nothing snaps and group members
// stay where they are.
#include "platform/vcl/Controls.h"

#include <set>
#include <utility>
#include <vector>

enum TKZMMagneticSide { msNone = 0, msRightOf = 1, msBelow = 2, msLeftOf = 3, msAbove = 4 };

// Screen-snap bits.
constexpr int msScreenLeft = 2;
constexpr int msScreenTop = 4;
constexpr int msScreenRight = 8;
constexpr int msScreenBottom = 0x10;

// The geometry, on rectangles in screen coordinates; d is the snapping distance.
namespace Magnetic {
// -d < a - b < d: a distance of exactly d does not snap.
bool IsMagnetic(int a, int b, int d);
// The side of r against other (TKZMMagneticSide), or msNone.
int IsMagnetic(const TRect& other, const TRect& r, int d);
// A move of the window (now at `window`) to r, snapped to other: the side, or msNone.
int PositionChanging(const TRect& other, const TRect& window, int d, TRect& r);
// A resize of the window to r, its edges snapped to other's: the side, or msNone.
int SizeChanging(const TRect& other, const TRect& window, int d, TRect& r);
// r snapped to the work areas of the monitors it touches: the msScreen bits.
int ScreenMagnetic(const TRect& window, int d, TRect& r);
} // namespace Magnetic

class TKZMMagnetic;

class TKZMMagneticManager : public TComponent {
public:
    explicit TKZMMagneticManager(TComponent* owner);
    ~TKZMMagneticManager() override;

    int MagneticSize() const { return magneticSize_; }
    void SetMagneticSize(int value) { magneticSize_ = value; }
    bool MagneticScreenSide() const { return magneticScreenSide_; }
    void SetMagneticScreenSide(bool value) { magneticScreenSide_ = value; }
    bool MagneticWindows() const { return magneticWindows_; }
    void SetMagneticWindows(bool value);

    void AddMagnetic(TKZMMagnetic* m);
    void RemoveMagnetic(TKZMMagnetic* m);
    // Each answers whether r was changed (or a snap applies).
    bool PositionChanging(TKZMMagnetic* m, TRect& r);
    // M has already moved from `from` to r without asking (the window manager moved it,
    // its group following): r is snapped as PositionChanging would have snapped it.
    bool PositionChanged(TKZMMagnetic* m, const TRect& from, TRect& r);
    bool SizeChanging(TKZMMagnetic* m, TRect& r);
    bool DoChanging(TKZMMagnetic* m, TRect& r, bool isMove);
    bool StickToScreenSide(TKZMMagnetic* m, TRect& r);
    bool DoChildStickScreen(TKZMMagnetic* child, TKZMMagnetic* leader, TRect& r);
    bool StickPositionToOtherWindows(TKZMMagnetic* m, TRect& r, bool record);
    bool StickSizeToOtherWindows(TKZMMagnetic* m, TRect& r);
    // Forms M's pairs anew from where it sits.
    void StickedToOtherWindows(TKZMMagnetic* m, const TRect& r);
    // M and every window connected to it through pairs, in the order reached.
    std::vector<TKZMMagnetic*> Stick(TKZMMagnetic* m);
    void Stick(TKZMMagnetic* m, std::vector<TKZMMagnetic*>& group);
    void ExitSizeMove(TKZMMagnetic* m);
    void Move(TKZMMagnetic* m);

    // Whether a sits against b (the pair (a, b) is held).
    bool Stuck(TKZMMagnetic* a, TKZMMagnetic* b) const { return pairs_.count({a, b}) != 0; }
    int MagneticCount() const { return static_cast<int>(windows_.size()); }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ErasePairs(TKZMMagnetic* a, TKZMMagnetic* b);
    // Where a moving window (or a member of its group) is taken to start from.
    TRect MoveStart(TKZMMagnetic* c) const;
    // How far a move already made has gone (PositionChanged), else nothing.
    TPoint moved_;
    std::vector<TKZMMagnetic*> windows_;
    std::set<std::pair<TKZMMagnetic*, TKZMMagnetic*>> pairs_;
    int magneticSize_ = 15;
    bool magneticScreenSide_ = true;
    TKZMMagnetic* leader_ = nullptr;
    bool magneticWindows_ = true;
};

// Dropped on a top-level form (its owner): the form's moves go to the manager.
class TKZMMagnetic : public TComponent {
public:
    explicit TKZMMagnetic(TComponent* owner);
    ~TKZMMagnetic() override;

    TKZMMagneticManager* MagneticManager() const { return manager_; }
    void SetMagneticManager(TKZMMagneticManager* value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool FollowMe = false;

    // The owner as a windowed control (null: it never snaps).
    TWinControl* Window() const { return window_; }
    bool HasWindow() const { return window_ && window_->HandleAllocated(); }
    bool HasVisibleWindow() const;
    // The form's rectangle now (on the screen, with its frame), and as it was at its
    // latest move.
    TRect WindowRect() const;
    TRect StoredRect() const { return stored_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool OwnerGoing() const;
    void BeforeMessage(TMessage& m);
    void AfterMessage(TMessage& m);
    // A snapped r (the client area) is taken only within the form's tracking limits.
    bool WithinTrackingLimits(const TRect& r);
    // Bounds (the form's client area on its parent) and WindowRect, one from the other.
    TRect OnScreen(const TRect& bounds) const;
    TRect AsBounds(const TRect& onScreen) const;
    // At the end of a move: a form that moved where no negotiation put it is snapped now.
    void SnapUnnegotiatedMove();
    TKZMMagneticManager* manager_ = nullptr;
    bool enabled_ = true;
    TRect stored_;
    // Where the latest negotiated move, or the start of the current drag, put the form.
    TRect placed_;
    // Where the snap at the end of the latest unnegotiated move asked the form to go.
    TRect asked_;
    TWinControl* window_ = nullptr;
    int watcher_ = 0;
};
