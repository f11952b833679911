// Where the mouse meets a line's selections, and the rules that keep them from
// overlapping: clamping to the ruler's range, snapping, pushing aside, reordering.
#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/Line.h"

#include <algorithm>
#include <cmath>

namespace {

// Width of the grab zones at a selection's edges: inside, and outside it.
constexpr int kInnerGrab = 2;
constexpr int kOuterGrab = 5;

// Planned container x span for a selection that pushAside will move; all spans are collected
// before anything moves.
struct Push {
    TKZMSelection3* selection;
    int left, right;
};

} // namespace

// Lower bound of the ruler's range, used by CorrectSuperPos to clamp positions.
double TKZMLine3::minPos() const { return timeline::Scale(param_, 4, 0); }

double TKZMLine3::maxPos() const { return timeline::Scale(param_, 5, 0); }

// ---- hit tests

int TKZMLine3::HitTest(const TPoint& point, TKZMDrawItem3* item)
{
    // The DrawRect values read below rely on the layout placeSelections makes; point is in
    // container coordinates, while the selection's own test uses line coordinates.
    placeSelections();
    const int hw = headWidth();
    if (point.x < hw)
        return kLineHitHead;
    auto* s = dynamic_cast<TKZMSelection3*>(item);
    if (!s)
        return kLineHitNone;
    const int code = s->HitTest(TPoint(point.x - hw, point.y - drawRect_.top), nullptr);
    if (code == kEnvelopeHitPoint || code == kEnvelopeHitCurve)
        return kLineHitInside;
    TRect r = s->DrawRect();
    OffsetRect(&r, hw, 0);
    r.top += drawRect_.top;
    r.bottom += drawRect_.top;
    const auto othersEndAtOrRight = [&](int x) {
        return std::any_of(selections_.begin(), selections_.end(),
                           [&](const auto& t) { return t.get() != s && t->DrawRect().right + hw >= x; });
    };
    const auto othersStartAtOrLeft = [&](int x) {
        return std::any_of(selections_.begin(), selections_.end(),
                           [&](const auto& t) { return t.get() != s && t->DrawRect().left + hw <= x; });
    };
    // Zones are tested in order: inner start, outer start, inner end, outer end, fades, body. With
    // r.left 200, the inner start zone is 200 to 202 and the outer one 195 to 199; the outer zone
    // yields to any other selection whose right edge is at or past x.
    const int x = point.x;
    if (x >= r.left && x <= r.left + kInnerGrab)
        return kLineHitStart;
    if (x >= r.left - kOuterGrab && x <= r.left - 1)
        return othersEndAtOrRight(x) ? kLineHitNone : kLineHitStart;
    if (x >= r.right - kInnerGrab && x <= r.right - 1)
        return kLineHitEnd;
    if (x >= r.right && x <= r.right + kOuterGrab)
        return othersStartAtOrLeft(x) ? kLineHitNone : kLineHitEnd;
    if (code == kSelectionHitFadeIn || code == kSelectionHitFadeOut)
        return kLineHitInside;
    return PtInRect(&r, point) ? kLineHitBody : kLineHitNone;
}

int TKZMLine3::FullHitTest(const TPoint& point, int& index)
{
    placeSelections();
    index = -1;
    const auto reported = [](int code) { return code == kLineHitInside ? kLineHitBody : code; };
    int currentCode = kLineHitNone;
    // When the line is selected, its current selection is tested first and wins at once with an
    // edge or inside code. Its body hit is held back, so another selection's edge takes
    // precedence, and so does another's body when the current one missed. Inside is reported as
    // body. With no hit, the last tested code, head or none, is returned.
    const bool currentFirst = selected_ && current_ && current_->Visible();
    if (currentFirst) {
        currentCode = HitTest(point, current_);
        if (currentCode > kLineHitBody) {
            index = current_->Index;
            return reported(currentCode);
        }
    }
    int last = point.x < headWidth() ? kLineHitHead : kLineHitNone;
    for (int i = 0; i < GetSelectionCount(); ++i) {
        TKZMSelection3* s = selections_[static_cast<std::size_t>(i)].get();
        if (!s->Enabled() || !s->Visible() || (currentFirst && s == current_))
            continue;
        last = HitTest(point, s);
        if (last > kLineHitBody || (last == kLineHitBody && currentCode != kLineHitBody)) {
            index = i;
            return reported(last);
        }
    }
    if (currentCode == kLineHitBody) {
        index = current_->Index;
        return kLineHitBody;
    }
    return last;
}

// ---- the mouse

int TKZMLine3::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    placeSelections();
    if (!visible_)
        return -1;
    int index = -1;
    const int code = FullHitTest(TPoint(x, y), index);
    TKZMSelection3* s = GetSelection(index);
    // A body press goes to the selection first; a positive result hands later moves to it,
    // otherwise the press starts a move or a right click. The life tokens stop the method when a
    // handler deleted the line or the selection.
    if (code == kLineHitBody && s) {
        PressedIndex = index;
        const auto life = LifeToken(), selectionLife = s->LifeToken();
        const int taken = s->MouseDown(button, shift, x - headWidth(), y - drawRect_.top);
        if (!life.Alive())
            return -1;
        if (!selectionLife.Alive()) {
            PressedIndex = -1;
            MouseState = kLineIdle;
            return -1;
        }
        if (!CursorAccepted)
            MouseState = kLineIdle;
        else if (taken > 0)
            MouseState = kLineBySelection;
        else
            MouseState = button == mbRight ? kLineRightButton : kLineMoving;
    } else if ((code == kLineHitStart || code == kLineHitEnd) && s && CursorAccepted) {
        // An edge press needs CursorAccepted, which the last hover set, and records the drag's
        // start and end in param_.
        PressedIndex = index;
        if (param_) {
            param_->DragStart = s->StartPos();
            param_->DragEnd = s->EndPos();
        }
        if (button == mbRight) {
            MouseState = kLineRightButton;
        } else {
            MouseState = code == kLineHitStart ? kLineStartEdge : kLineEndEdge;
            const auto life = LifeToken(), selectionLife = s->LifeToken();
            s->BeginExternChange(MouseState == kLineEndEdge);
            if (!life.Alive())
                return -1;
            if (!selectionLife.Alive()) {
                PressedIndex = -1;
                MouseState = kLineIdle;
                return -1;
            }
        }
    }
    // A disabled line still dispatches the press but keeps no drag state.
    if (!enabled_)
        MouseState = kLineIdle;
    return code == kLineHitNone ? -1 : index;
}

// The minimum length is the whole part of the fades when fades are on and that part is positive,
// otherwise 1; only the dragged edge is pulled back. With fades 3.4 and 2.3 the minimum is 5, so a
// start dragged to 97 against an end at 100 goes back to 95.
void TKZMLine3::pullBackToMinimum(TKZMSelection3* s)
{
    double& start = param_->DragStart;
    double& end = param_->DragEnd;
    double minimum = std::trunc(s->FadeIn() + s->FadeOut());
    if (s->FadeEnabled() && minimum > 0) {
        if (end - start >= minimum)
            return;
    } else if (end - start >= 1) {
        return;
    } else {
        minimum = 1;
    }
    if (MouseState == kLineStartEdge)
        start = end - minimum;
    else
        end = start + minimum;
}

int TKZMLine3::MouseMove(TShiftState shift, int x, int y, const TKZMTryChangeCursorEvent& query, bool& accept)
{
    placeSelections();
    if (!visible_ || !enabled_)
        return -1;
    const int hw = headWidth();
    TKZMSelection3* s = GetSelection(PressedIndex);
    // An active press is handled by its state; only kLineIdle falls through to the hover test
    // below.
    switch (MouseState) {
    case kLineIdle: break;
    case kLineMoving:
        if (!s)
            return -1;
        SetContainerCursor(crDefault);
        return PressedIndex;
    case kLineStartEdge:
    case kLineEndEdge: {
        if (!s || !param_)
            return -1;
        // The dragged edge's new position comes from the pixel under the mouse. The other end is
        // read from the selection, and the dragged value goes first into CorrectSuperPos.
        const double at = timeline::Param(param_, ipPixelToPos, x - hw);
        if (MouseState == kLineStartEdge) {
            param_->DragStart = at;
            param_->DragEnd = s->EndPos();
            CorrectSuperPos(param_->DragStart, param_->DragEnd, s, kMoveStart, s->AlignIndex, true);
        } else {
            param_->DragStart = s->StartPos();
            param_->DragEnd = at;
            CorrectSuperPos(param_->DragEnd, param_->DragStart, s, kMoveEnd, s->AlignIndex, true);
        }
        pullBackToMinimum(s);
        // With DrawMoveRectIfSelectChange, the selection keeps its place until MouseUp, and only
        // the handler and a repaint show the drag; otherwise it is resized at once.
        if (param_->DrawMoveRectIfSelectChange) {
            if (OnSelectionChanging) {
                double fadeIn = s->FadeIn(), fadeOut = s->FadeOut();
                const auto life = LifeToken();
                OnSelectionChanging(Sender(), MouseState == kLineStartEdge ? tlscStart : tlscEnd, this, s,
                                    param_->DragStart, param_->DragEnd, fadeIn, fadeOut);
                if (!life.Alive())
                    return -1;
            }
            if (TWinControl* container = Container())
                container->Invalidate();
        } else {
            s->SetViewRect(param_->DragStart, param_->DragEnd, true);
            if (s->NeedRebuild)
                RedrawMe();
        }
        return PressedIndex;
    }
    case kLineBySelection: {
        if (!s)
            return -1;
        const auto life = LifeToken();
        s->MouseMove(shift, x - hw, y - drawRect_.top, query, accept);
        return life.Alive() ? PressedIndex : -1;
    }
    default: return -1;
    }
    int index = -1;
    const int code = FullHitTest(TPoint(x, y), index);
    s = GetSelection(index);
    if (code == kLineHitBody && s) {
        bool answer = true;
        const auto life = LifeToken();
        s->MouseMove(shift, x - hw, y - drawRect_.top, query, answer);
        if (!life.Alive())
            return -1;
        // The hover answer is kept in CursorAccepted, which MouseDown needs before a drag can
        // start.
        CursorAccepted = accept = answer;
        return index;
    }
    if ((code == kLineHitStart || code == kLineHitEnd) && s) {
        bool answer = true;
        if (query) {
            const auto life = LifeToken();
            query(Sender(), s, code == kLineHitStart ? tccSelStart : tccSelEnd, answer);
            if (!life.Alive())
                return -1;
        }
        CursorAccepted = accept = answer;
        SetContainerCursor(!answer ? crDefault : code == kLineHitStart ? crTLMoveLB : crTLMoveRB);
        return index;
    }
    SetContainerCursor(crDefault);
    return -1;
}

int TKZMLine3::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    placeSelections();
    if (!visible_)
        return -1;
    // Returns the pressed index, or -1 when no selection was pressed or the line was deleted.
    TKZMSelection3* s = GetSelection(PressedIndex);
    const int pressed = PressedIndex;
    if (!s) {
        PressedIndex = -1;
        MouseState = kLineIdle;
        return -1;
    }
    const auto life = s->LifeToken(), lineLife = LifeToken();
    if (MouseState == kLineBySelection) {
        s->MouseUp(button, shift, x - headWidth(), y - drawRect_.top);
    } else {
        // A drag shown only through the handler is applied to the selection here.
        const bool edge = MouseState == kLineStartEdge || MouseState == kLineEndEdge;
        if (edge && param_ && param_->DrawMoveRectIfSelectChange)
            s->SetViewRect(param_->DragStart, param_->DragEnd, true);
        // The moved edge lands on a whole position.
        if (life.Alive() && MouseState == kLineStartEdge)
            s->SetViewRect(std::trunc(s->StartPos()), s->EndPos(), true);
        else if (life.Alive() && MouseState == kLineEndEdge)
            s->SetViewRect(s->StartPos(), std::trunc(s->EndPos()), true);
        // The change begun in MouseDown ends only when the selection's own mouse state is back to
        // -1.
        if (life.Alive() && s->MouseState == -1)
            s->EndExternChange();
    }
    if (!lineLife.Alive())
        return -1;
    PressedIndex = -1;
    MouseState = kLineIdle;
    return pressed;
}

bool TKZMLine3::DblClick(const TPoint& point)
{
    // Each selection gets the point in line coordinates until one handles it; otherwise the base
    // class handles it, and true is returned either way.
    placeSelections();
    const TPoint inside(point.x - headWidth(), point.y - drawRect_.top);
    for (const auto& selection : selections_) {
        if (selection->DblClick(inside))
            return true;
    }
    TKZMBaseLine3::DblClick(point);
    return true;
}

// ---- placement rules

bool TKZMLine3::CorrectSuperPos(double& a, double& b, TKZMSelection3* s, int kind, int alignIndex, bool flag)
{
    placeSelections();
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    const double low = minPos(), high = maxPos();
    const bool lowerBound = !param_ || param_->UseLBoundWhenMoveSelection;
    const bool upperBound = !param_ || param_->UseRBoundWhenMoveSelection;
    const bool hasScale = timeline::HasQuery(param_);
    // An end-edge drag passes its end first; the bounds hold for the start and the end.
    double& start = kind == kMoveEnd ? b : a;
    double& end = kind == kMoveEnd ? a : b;
    // Only edge drags are clamped here; a whole move is shifted below, so its length is kept.
    if (hasScale && lowerBound && start < low && kind != kMoveWhole)
        start = low;
    if (hasScale && upperBound && end > high && kind != kMoveWhole)
        end = high;
    // The align handler may move both values before the overlap rules run.
    if (hasScale && timeline::Param(param_, ipCommand, 7) > 0 && alignIndex >= 0 && param_->OnCheckAlign)
        param_->OnCheckAlign(a, b, alignIndex, kind, flag, s);
    // In spInsertIn mode overlaps are allowed, so only bounds and alignment apply.
    if (superposition_ == spInsertIn)
        return true;
    // A whole move keeps its length, is shifted into range, then is shifted out of overlaps by
    // ExistFreeSpace; with low 0, a at -3 and b at 7, it becomes 0 to 10.
    if (kind == kMoveWhole) {
        const double length = b - a;
        if (hasScale && lowerBound && a < low) {
            a = low;
            b = low + length;
        } else if (hasScale && upperBound && b > high) {
            b = high;
            a = high - length;
            if (a < low) {
                a = low;
                b = low + length;
            }
        }
        if (!ExistFreeSpace(a, b, s))
            return false;
        // After the free-space shift, a span still beyond an enabled bound is refused.
        if (hasScale && ((b > high && a > low && upperBound) || (a < low && lowerBound)))
            return false;
        return true;
    }
    // A dragged start snaps to the end of a selection it enters or swallows: with another at 40 to
    // 60 and an end at 80, a start dragged to 45 or to 30 becomes 60. A dragged end snaps to the
    // other's start.
    for (const auto& t : selections_) {
        if (t.get() == s)
            continue;
        if (kind == kMoveStart) {
            if ((a >= t->StartPos() && a < t->EndPos()) || (a <= t->StartPos() && b > t->EndPos()))
                a = t->EndPos();
        } else if ((a > t->StartPos() && a <= t->EndPos()) || (b < t->StartPos() && a >= t->EndPos())) {
            a = t->StartPos();
        }
    }
    return true;
}

bool TKZMLine3::ExistFreeSpace(double& a, double& b, TKZMSelection3* s)
{
    placeSelections();
    // Shifts a and b, keeping their length, past the first selection they overlap: after its end,
    // or before its start when only the end overlaps. With 50 to 60 against 40 to 55, the span
    // becomes 55 to 65. The scan then restarts, and a second overlap returns false.
    const double length = b - a;
    bool moved = false;
    for (std::size_t i = 0; i < selections_.size(); ++i) {
        const TKZMSelection3* t = selections_[i].get();
        if (t == s)
            continue;
        double start = a;
        if ((a > t->StartPos() && a < t->EndPos()) || (a <= t->StartPos() && t->EndPos() <= b))
            start = t->EndPos();
        else if (b > t->StartPos() && b < t->EndPos())
            start = t->StartPos() - length;
        else
            continue;
        if (moved)
            return false;
        moved = true;
        a = start;
        b = start + length;
        // The unsigned wrap to the largest value becomes 0 after the loop's increment.
        i = static_cast<std::size_t>(-1);
    }
    return true;
}

// Returns a signed one-based index. The result is i + 1 when the position under x lies in
// selection i and that selection starts at or after s, and -(i + 1) when it starts before. It is
// s->Index + 1 when no selection is hit.
int TKZMLine3::GetInsertSelectionIndex(int x, TKZMSelection3* s)
{
    placeSelections();
    if (!s)
        return -1;
    const double p = timeline::Param(param_, ipPixelToPos, x - headWidth());
    for (int i = 0; i < GetSelectionCount(); ++i) {
        const TKZMSelection3* t = selections_[static_cast<std::size_t>(i)].get();
        if (t->StartPos() <= p && p <= t->EndPos())
            return t->StartPos() >= s->StartPos() ? i + 1 : -(i + 1);
    }
    return s->Index + 1;
}

void TKZMLine3::SeparateContinualSelection(int k, TKZMSelection3* s, double start, double end)
{
    placeSelections();
    // k 3 and k -3 both name selection 2; the sign gives the direction.
    const int target = k > 0 ? k - 1 : -k - 1;
    TKZMSelection3* t = GetSelection(target);
    if (!s || !t || std::abs(k) > GetSelectionCount())
        return;
    const double length = s->Length();
    const double tStart = t->StartPos(), tEnd = t->EndPos();
    double newStart;
    // Selections between s and the target move by s's length, left for positive k and right
    // otherwise; the target's span was read before any of them moved.
    for (const auto& other : selections_) {
        TKZMSelection3* o = other.get();
        if (o == s)
            continue;
        if (k > 0 && o->StartPos() >= s->StartPos() && o->EndPos() <= tEnd)
            o->SetViewRect(o->StartPos() - length, o->EndPos() - length, true);
        else if (k <= 0 && o->StartPos() <= s->StartPos() && o->EndPos() >= tEnd)
            o->SetViewRect(o->StartPos() + length, o->EndPos() + length, true);
    }
    newStart = k > 0 ? tEnd - length : tStart;
    // s takes the slot beside the target only when start to end meets the target's old span;
    // otherwise it goes to start and end.
    if (tStart <= end && tEnd >= start)
        s->SetViewRect(newStart, newStart + length, true);
    else
        s->SetViewRect(start, end, true);
}

// Selections overlapping the block are added at its right or left edge, each at most once thanks
// to MoveMark, until none overlap; spans are in container x. With a block 100 to 150 and a
// selection at 140 to 170, pushing right plans 150 to 180 and grows the block to 180. Passing
// highestX or lowestX returns false.
bool TKZMLine3::pushAside(TKZMSelection3* s, int& left, int& right, bool dryRun, bool pushRight, int lowestX,
                          int highestX)
{
    const int hw = headWidth();
    std::vector<Push> pushes;
    for (const auto& t : selections_)
        t->MoveMark = 0;
    int blockLeft = left, blockRight = right;
    for (bool pushed = true; pushed;) {
        pushed = false;
        for (const auto& t : selections_) {
            if (t.get() == s || t->MoveMark)
                continue;
            const int tl = t->DrawRect().left + hw, tr = t->DrawRect().right + hw;
            if (tl >= blockRight || tr <= blockLeft)
                continue;
            const int w = tr - tl;
            t->MoveMark = 1;
            pushed = true;
            if (pushRight) {
                pushes.push_back({t.get(), blockRight, blockRight + w});
                blockRight += w;
                if (blockRight > highestX)
                    return false;
            } else {
                pushes.push_back({t.get(), blockLeft - w, blockLeft});
                blockLeft -= w;
                if (blockLeft < lowestX)
                    return false;
            }
        }
    }
    // A dry run returns before anything moves.
    if (dryRun)
        return true;
    // Resizing tells the application of removed envelope points; its handler may delete
    // selections or the line.
    const auto life = LifeToken();
    const auto owned = [this](const TKZMSelection3* t) {
        return std::any_of(selections_.begin(), selections_.end(), [t](const auto& o) { return o.get() == t; });
    };
    for (const Push& p : pushes) {
        if (!owned(p.selection))
            continue;
        const TRect r = p.selection->DrawRect();
        p.selection->SetDrawRect(TRect(p.left - hw, r.top, p.right - hw, r.bottom), true);
        if (!life.Alive())
            return false;
    }
    // s is placed last, spanning the line's height less its top and bottom offsets.
    if (owned(s))
        s->SetDrawRect(TRect(left - hw, topSelectionOffset_, right - hw, height_ - bottomSelectionOffset_), true);
    return true;
}

bool TKZMLine3::MoveSelection(int left, int right, bool dryRun, bool pushRight, TKZMSelection3* s, int lowestX,
                              int highestX)
{
    placeSelections();
    if (!s || s->Parent() != this)
        return false;
    // The span is moved into lowestX to highestX keeping its width: with lowestX 0, -10 to 20
    // becomes 0 to 30. Selections of other lines are refused.
    const int width = right - left;
    if (left < lowestX) {
        left = lowestX;
        right = left + width;
    }
    if (right > highestX) {
        right = highestX;
        left = right - width;
    }
    // The whole move is tried first, so that a refusal leaves every selection in place.
    int l = left, r = right;
    // pushAside takes the span by reference, so the dry run gets copies.
    if (!pushAside(s, l, r, true, pushRight, lowestX, highestX))
        return false;
    return dryRun || pushAside(s, left, right, false, pushRight, lowestX, highestX);
}
