// The line container's mouse, keys, hints, snapping and selection bookkeeping: hovering,
// pressing, the gestures that cross rows (row and head resizing, starting and carrying
// drags), releasing, auto-scrolling, double clicks and the context menu.
#include "controls/timeline/LineContainer.h"

#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/private/TimelineEdits.h"
#include "controls/timeline/private/TimelineGeometry.h"
#include "controls/timeline/private/TimelineRows.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Milliseconds between auto-scroll steps while a row or selection is held.
constexpr unsigned kAutoScrollInterval = 50;
// Scroll bar units per wheel notch of 120.
constexpr int kWheelStep = 10;

// Both edges count as inside: a selection from 10 to 50 spans x = 10 and x = 50; null spans
// nothing.
bool spans(const TKZMSelection3* s, int x) { return s && s->DrawRect().left <= x && x <= s->DrawRect().right; }

} // namespace

// ---- hit tests

int TKZMLineContainer3::HitTest(int x, int y, int globalIndex) const
{
    return geometry_->hitTest(x, y, globalIndex, Width(), Height(), ResizeLine);
}

TKZMDrawItem3* TKZMLineContainer3::GetObjectByCoordinate(int x, int y) const
{
    // rowAtY gives the first row at y, or a negative index when none lies there.
    if (const int g = geometry_->rowAtY(y); g >= 0) {
        TKZMBaseLine3* row = rows_->at(g);
        auto* line = dynamic_cast<TKZMLine3*>(row);
        // Groups, and any point over the head area, answer with the row itself.
        if (!line || x < param_->HeadWidth)
            return row;
        // Selections are laid out from the head's right edge, so x is moved into that space first.
        // The current selection is tried before the others, so it wins where they overlap.
        const int rx = x - param_->HeadWidth;
        if (line->Selected() && spans(line->CurrentSelection(), rx))
            return line->CurrentSelection();
        for (int i = 0; i < line->GetSelectionCount(); ++i) {
            if (spans(line->GetSelection(i), rx))
                return line->GetSelection(i);
        }
        return line;
    }
    return nullptr;
}

TKZMTLObjectList* TKZMLineContainer3::GetOjectsListByCoordinate(int x, int y, TKZMTLObjectList* list) const
{
    // With no list passed a new one is made; either way the returned list is the one filled.
    if (!list)
        list = new TKZMTLObjectList();
    // rowAtY(y, g + 1) resumes the search after g, so every row covering y is reported, in list
    // order.
    for (int g = geometry_->rowAtY(y); g >= 0; g = geometry_->rowAtY(y, g + 1)) {
        TKZMBaseLine3* row = rows_->at(g);
        const TRect& r = row->DrawRect();
        auto* line = dynamic_cast<TKZMLine3*>(row);
        // Each row goes in before its selections, tagged as a line or a group.
        list->push_back({static_cast<TKZMDrawItem3*>(row), line ? kItemLine : kItemGroup});
        if (!line || x < param_->HeadWidth)
            continue;
        const int rx = x - param_->HeadWidth;
        const auto add = [&](TKZMSelection3* s) {
            list->push_back({static_cast<TKZMDrawItem3*>(s), kItemSelection});
            // Envelopes hit-test in the selection's own coordinates.
            const TPoint inside(rx - s->ViewRect().left, y - r.top - s->ViewRect().top);
            for (int e = 0; e < s->GetEnvelopeCount(); ++e) {
                TKZMEnvelope3* envelope = s->GetEnvelope(e);
                // Each envelope adds at most one entry, for a curve hit or a point hit.
                const int code = envelope->HitTest(inside);
                if (code == kEnvelopeHitCurve)
                    list->push_back({envelope, kObjectEnvelopeCurve});
                else if (code == kEnvelopeHitPoint)
                    list->push_back({envelope, kObjectEnvelopePoint});
            }
        };
        // The current selection is added first and skipped in the loop, so it is never listed
        // twice.
        TKZMSelection3* current = line->Selected() ? line->CurrentSelection() : nullptr;
        if (spans(current, rx))
            add(current);
        for (int i = 0; i < line->GetSelectionCount(); ++i) {
            if (line->GetSelection(i) != current && spans(line->GetSelection(i), rx))
                add(line->GetSelection(i));
        }
    }
    return list;
}

// ---- cursor, timer, hints

void TKZMLineContainer3::applyCursor(TCursor cursor)
{
    SetCursor(cursor);
    // While the mouse is captured or a drag mode runs, the screen cursor follows too, and
    // crDefault there restores savedCursor_. The drag test counts omDragRow and every mode ordered
    // after it.
    if (MouseCapture() || operationMode_ >= omDragRow)
        Screen->SetCursor(cursor == crDefault ? savedCursor_ : cursor);
}

void TKZMLineContainer3::stopTimer()
{
    // timer_ serves both the hint delay and auto-scrolling, so this ends whichever is set; the
    // pending hint flag is cleared either way.
    if (timer_)
        timer_->SetEnabled(false);
    hintPending_ = false;
}

void TKZMLineContainer3::setHintItem(TKZMDrawItem3* item)
{
    // Hovering the same item again keeps the running delay.
    if (item == hintItem_)
        return;
    hintItem_ = item;
    Application->CancelHint();
    if (hintPending_)
        stopTimer();
    // Only an enabled item with ShowHint and a non-empty hint starts the delay. The timer is
    // stopped, given the hint handler and Application->HintPause (a negative pause becomes 0),
    // then started.
    if (item && item->Enabled() && item->ShowHint() && !item->Hint.empty()) {
        SetHint(item->Hint);
        timer_->SetEnabled(false);
        timer_->OnTimer = [this](TObject*) { HintTick(); };
        timer_->SetInterval(static_cast<unsigned>(std::max(Application->HintPause, 0)));
        hintPending_ = true;
        timer_->SetEnabled(true);
    } else {
        SetHint("");
    }
}

void TKZMLineContainer3::HintTick()
{
    // The timer fires once: it is stopped before the hint shows.
    stopTimer();
    if (hintItem_)
        Application->ActivateHint(Mouse->CursorPos());
}

// ---- the mouse

void TKZMLineContainer3::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    press(button, shift, x, y);
    TspSkinCustomControl::MouseDown(button, shift, x, y);
}

void TKZMLineContainer3::MouseMove(TShiftState shift, int x, int y)
{
    // While an update runs, while a press is being handled, or when the pointer has not moved,
    // only the base class sees the move.
    if (updateCount_ > 0 || inMouseDown_ || (x == lastX_ && y == lastY_)) {
        TspSkinCustomControl::MouseMove(shift, x, y);
        return;
    }
    lastX_ = x;
    lastY_ = y;
    // With no operation running the move is a hover; otherwise it carries the gesture.
    if (operationMode_ == omNone)
        hover(shift, x, y);
    else
        gestureMove(shift, x, y);
    TspSkinCustomControl::MouseMove(shift, x, y);
}

void TKZMLineContainer3::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    release(button, shift, x, y);
    TspSkinCustomControl::MouseUp(button, shift, x, y);
}

void TKZMLineContainer3::hover(TShiftState shift, int x, int y)
{
    // Reset on each hover and possibly cleared by OnTryChangeCursor; pressRow and pressLineTime
    // read it at the next press.
    cursorAccepted_ = true;
    TKZMDrawItem3* hovered = nullptr;
    TCursor cursor = crDefault;
    bool lineSetCursor = false;
    // Only the first visible row that is hit counts; chBorder ends the search with nothing
    // hovered.
    for (int i = 0; i < GetItemCount(); ++i) {
        TKZMBaseLine3* row = rows_->at(i);
        if (!ItemIsVisible(row))
            continue;
        const int code = HitTest(x, y, i);
        if (code == chBorder)
            break;
        if (code == chOutside)
            continue;
        // The hovered row already becomes pressedRow_, which gestures started by the next press
        // use.
        pressedRow_ = row;
        hovered = row;
        const auto life = row->LifeToken();
        if (code == chHeadEdge || code == chBottomEdge) {
            const TKZMTLTryChangeCursor type = code == chHeadEdge         ? tccHeadEdge
                                               : row->Kind() == kItemLine ? tccLineBottom
                                                                          : tccGroupBottom;
            if (OnTryChangeCursor)
                OnTryChangeCursor(sender(), row, type, cursorAccepted_);
            // The handler deleted the row: nothing is hovered and no further row is examined.
            if (!life.Alive()) {
                hovered = nullptr;
                break;
            }
            if (cursorAccepted_)
                cursor = code == chHeadEdge ? crTLMoveH : crTLMoveV;
        } else if (code == chLineTime) {
            auto* line = static_cast<TKZMLine3*>(row);
            // Over the time area the line sets the cursor itself, so the container does not apply
            // its own below.
            const int index = line->MouseMove(shift, x, y, OnTryChangeCursor, cursorAccepted_);
            lineSetCursor = true;
            if (!life.Alive()) {
                hovered = nullptr;
                break;
            }
            // A selection under the pointer replaces the line as the hovered item, for the hint
            // and OnTLMouseMove.
            if (index >= 0 && line->GetSelection(index))
                hovered = line->GetSelection(index);
        }
        break;
    }
    if (!lineSetCursor)
        applyCursor(cursor);
    setHintItem(hovered);
    // Disabled items always show the default cursor.
    if (hovered && !hovered->Enabled())
        applyCursor(crDefault);
    if (OnTLMouseMove) {
        const TPoint p = toTimeline(x, y);
        OnTLMouseMove(sender(), shift, p.x, p.y, hovered);
    }
}

void TKZMLineContainer3::press(TMouseButton button, TShiftState shift, int x, int y)
{
    if (updateCount_ > 0)
        return;
    // Until the end of this method MouseMove does nothing, and SelectItemInContainer treats
    // selections as made during a press.
    inMouseDown_ = true;
    lastX_ = x;
    lastY_ = y;
    if (CanFocus())
        SetFocus();
    if (hintItem_)
        setHintItem(nullptr);
    // Each press starts from omNone; pressRowAt sets the mode for what was hit.
    operationMode_ = omNone;
    TKZMDrawItem3* pressed = pressRowAt(button, shift, x, y);
    // A disabled item starts no operation, and selectPressed leaves it unselected.
    if (pressed && !pressed->Enabled())
        operationMode_ = omNone;
    startAutoScroll();
    // When the query service is there and answers non-zero, a pressed selection shows its left and
    // right edges as bound markers.
    if (operationMode_ == omSelectionPressed && draggedSelection_ && hasQuery() && query(ipCommand, 10) != 0)
        setBounds({double(draggedSelection_->DrawRect().left), double(draggedSelection_->DrawRect().right)});
    pressed = selectPressed(pressed);
    if (OnTLMouseDown) {
        const TPoint p = toTimeline(x, y);
        OnTLMouseDown(sender(), button, shift, p.x, p.y, pressed);
    }
    inMouseDown_ = false;
    Invalidate();
}

TKZMDrawItem3* TKZMLineContainer3::pressRowAt(TMouseButton button, TShiftState shift, int x, int y)
{
    // The first visible row not reporting chOutside takes the press, even when pressRow ignores
    // its code.
    for (int i = 0; i < GetItemCount(); ++i) {
        TKZMBaseLine3* row = rows_->at(i);
        if (!ItemIsVisible(row))
            continue;
        const int code = HitTest(x, y, i);
        if (code == chOutside)
            continue;
        // Codes above chOutside, the expander aside, make the row pressedRow_.
        if (code > chOutside && code != chExpander)
            pressedRow_ = row;
        return pressRow(row, i, code, button, shift, x, y);
    }
    return nullptr;
}

TKZMDrawItem3* TKZMLineContainer3::pressRow(TKZMBaseLine3* row, int globalIndex, int code, TMouseButton button,
                                            TShiftState shift, int x, int y)
{
    switch (code) {
    case chLineHead:
    case chGroupStrip:
    case chGroupRest:
        // A cursor vetoed during hover refuses the press: no mode is set and nothing is returned.
        if (!cursorAccepted_)
            return nullptr;
        operationMode_ = button == mbRight ? omRightPressed : omRowPressed;
        // dropIndex_ starts at the pressed row, where a row drag would begin.
        dropIndex_ = globalIndex;
        return row;
    case chLineTime: dropIndex_ = globalIndex; return pressLineTime(static_cast<TKZMLine3*>(row), button, shift, x, y);
    case chBottomEdge:
    case chHeadEdge:
        if (!cursorAccepted_)
            return nullptr;
        operationMode_ = code == chBottomEdge ? omResizeRow : omResizeHead;
        return row;
    case chExpander:
        // The expander toggles the group at once and returns null; omExpander keeps selectPressed
        // from selecting the group.
        operationMode_ = omExpander;
        if (row->Enabled())
            CollapseExpand(globalIndex, !row->Expanded());
        return nullptr;
    default: return nullptr;
    }
}

TKZMDrawItem3* TKZMLineContainer3::pressLineTime(TKZMLine3* line, TMouseButton button, TShiftState shift, int x, int y)
{
    const auto life = line->LifeToken();
    // The line handles the press first; if that deleted it, nothing is returned.
    const int f = line->MouseDown(button, shift, x, y);
    if (!life.Alive())
        return nullptr;
    // When the line starts moving selection f and the cursor was accepted, the container carries
    // the move. It keeps the selection's start and end in DragStart and DragEnd.
    if (f >= 0 && line->MouseState == kLineMoving && cursorAccepted_ && line->GetSelection(f)) {
        // The container carries the selection's move.
        draggedSelection_ = line->GetSelection(f);
        param_->DragStart = draggedSelection_->StartPos();
        param_->DragEnd = draggedSelection_->EndPos();
        takeGrabOffsets(x);
        operationMode_ = omSelectionPressed;
        return draggedSelection_;
    }
    // Otherwise the line keeps the gesture. The pressed selection is returned only when the
    // pointer lies within it; else the line is returned.
    draggedSelection_ = line->PressedIndex >= 0 ? line->GetSelection(f) : nullptr;
    operationMode_ = omLineGesture;
    TKZMSelection3* at = line->GetSelection(line->PressedIndex);
    if (line->PressedIndex >= 0 && spans(at, x - param_->HeadWidth))
        return at;
    return line;
}

void TKZMLineContainer3::startAutoScroll()
{
    if (!vScrollBar_ || !vScrollBar_->Visible() ||
        (operationMode_ != omRowPressed && operationMode_ != omSelectionPressed))
        return;
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { AutoScrollTick(); };
    timer_->SetInterval(kAutoScrollInterval);
    timer_->SetEnabled(true);
}

TKZMDrawItem3* TKZMLineContainer3::selectPressed(TKZMDrawItem3* pressed)
{
    // Null, disabled, expander and row-resize presses come back without being selected.
    if (!pressed || !pressed->Enabled() || operationMode_ == omExpander || operationMode_ == omResizeRow)
        return pressed;
    const auto life = pressed->LifeToken();
    // Selecting may run handlers that delete the item; then null is returned.
    pressed->SetSelected(true);
    return life.Alive() ? pressed : nullptr;
}

void TKZMLineContainer3::resizeRow(int y)
{
    TKZMBaseLine3* row = pressedRow_;
    // The pressed row may have been removed since the press.
    if (rows_->indexOf(row) < 0)
        return;
    // requestResize proposes a height from y; the handler may change it, and heldHeight then gives
    // the height actually applied.
    int height = edits_->requestResize(*row, y).height;
    // Makes release fire OnLineResize once for the whole gesture.
    rowResized_ = true;
    if (OnLineResizeing) {
        const auto life = row->LifeToken();
        OnLineResizeing(sender(), row, height);
        if (!life.Alive())
            return;
    }
    height = edits_->heldHeight(*row, height);
    // The handler may have removed the row, so membership is checked again.
    if (rows_->indexOf(row) < 0)
        return;
    edits_->resize(*row, height);
    RedrawLines(true);
    rowsChanged();
}

void TKZMLineContainer3::startRowDrag()
{
    TKZMBaseLine3* row = pressedRow_;
    if (!row) {
        operationMode_ = omRefused;
        return;
    }
    bool accept = true;
    const auto life = row->LifeToken();
    auto* line = dynamic_cast<TKZMLine3*>(row);
    // Only enabled lines and groups raise their start event; a disabled row is refused below
    // anyway.
    if (line && line->Enabled()) {
        if (OnStartLineDrag)
            OnStartLineDrag(sender(), line, accept);
    } else if (auto* group = dynamic_cast<TKZMLineGroup3*>(row); group && group->Enabled()) {
        if (OnStartGroupDrag)
            OnStartGroupDrag(sender(), group, accept);
    }
    // The drag starts only if it is accepted and the row is alive, still pressedRow_ and enabled.
    // Otherwise later moves do nothing under omRefused.
    operationMode_ = accept && life.Alive() && pressedRow_ == row && row->Enabled() ? omDragRow : omRefused;
}

void TKZMLineContainer3::fireRowDragEvents(int)
{
    // Accepted by default; the move handlers can clear it, and release moves the row only while it
    // stays set.
    acceptDrop_ = true;
    TKZMBaseLine3* row = pressedRow_;
    if (!row)
        return;
    // dropIndex_ may point one past the last row, so it is held at GetItemCount().
    const int idx = std::min(dropIndex_, GetItemCount());
    if (auto* line = dynamic_cast<TKZMLine3*>(row)) {
        if (!OnMoveLineDrag)
            return;
        const TKZMLine3* at = lineAt(idx);
        int inGroup = -1;
        // The place within the target group: a group at 4 with idx 7 gives 2, and idx 5 gives 0.
        if (dropTargetGroup_)
            inGroup = idx - dropTargetGroup_->GlobalIndex - (idx > dropTargetGroup_->GlobalIndex ? 1 : 0);
        OnMoveLineDrag(sender(), line, dropTargetGroup_, at ? at->Index : -1, inGroup, idx, acceptDrop_);
    } else if (auto* group = dynamic_cast<TKZMLineGroup3*>(row)) {
        if (!OnMoveGroupDrag)
            return;
        int groupIndex = -1;
        // The target group is the row at idx when that is a group, else the group of the line
        // there; -1 past the end or over a top-level line.
        if (const TKZMBaseLine3* at = GetItem(idx)) {
            if (at->Kind() == kItemGroup)
                groupIndex = at->Index;
            else if (static_cast<const TKZMLine3*>(at)->Group)
                groupIndex = static_cast<const TKZMLine3*>(at)->Group->Index;
        }
        OnMoveGroupDrag(sender(), group, groupIndex, idx, acceptDrop_);
    }
}

void TKZMLineContainer3::startSelectionDrag(int x)
{
    TKZMSelection3* selection = draggedSelection_;
    if (!selection) {
        operationMode_ = omRefused;
        return;
    }
    bool accept = true;
    if (OnStartSelDrag) {
        const auto life = selection->LifeToken();
        OnStartSelDrag(sender(), lineAt(dropIndex_), selection, accept);
        // A handler that deletes the selection or swaps the dragged one refuses the drag.
        if (!life.Alive() || draggedSelection_ != selection)
            accept = false;
    }
    if (!accept) {
        operationMode_ = omRefused;
        return;
    }
    applyCursor(crTLCloseHand);
    // The x that later moves are compared against.
    dragX_ = x;
    operationMode_ = omDragSelection;
}

// Where the pointer holds the selection, taken at the press: the clip then stays under the
// pointer by however much the first move travelled.
void TKZMLineContainer3::takeGrabOffsets(int x)
{
    // A press at position 12.0 on a selection from 10.0 to 20.0 gives offsets 2.0 and -8.0.
    const double p = geometry_->positionAt(x);
    grabOffsetStart_ = p - draggedSelection_->StartPos();
    grabOffsetEnd_ = p - draggedSelection_->EndPos();
}

void TKZMLineContainer3::gestureMove(TShiftState shift, int x, int y)
{
    bool changed = false;
    switch (operationMode_) {
    case omResizeRow:
        resizeRow(y);
        changed = true;
        break;
    case omResizeHead:
        // The pointer's x becomes the head width; SetLineHeadWidth turns negative values into 0.
        SetLineHeadWidth(x);
        changed = true;
        break;
    // The first move after a row press asks whether to drag; only later moves follow the drop
    // place.
    case omRowPressed: startRowDrag(); break;
    case omDragRow: {
        // followDrop updates dropIndex_ from y and reports whether it changed.
        changed = geometry_->followDrop(y, dropIndex_);
        applyCursor(crTLCloseHand);
        // The header highlight uses the drop row held at the last row; move events fire only when
        // something changed.
        if (!rows_->empty())
            changed = selectGroupHeader(std::min(dropIndex_, GetItemCount() - 1), x, y) || changed;
        if (changed)
            fireRowDragEvents(dropIndex_);
        break;
    }
    // Likewise, the first move after a selection press asks whether its drag may start.
    case omSelectionPressed: startSelectionDrag(x); break;
    case omDragSelection: {
        // A selection drag changes with the drop row or with any horizontal movement.
        changed = geometry_->followDrop(y, dropIndex_) || x != dragX_;
        dragX_ = x;
        if (rows_->empty())
            break;
        dropIndex_ = std::min(dropIndex_, GetItemCount() - 1);
        // The move event fires only while a line lies at the drop row.
        if (changed && lineAt(dropIndex_)) {
            acceptDrop_ = true;
            sendOnMoveSelection();
        }
        break;
    }
    case omLineGesture:
        // The pressed line runs its own gesture.
        if (auto* line = dynamic_cast<TKZMLine3*>(pressedRow_))
            line->MouseMove(shift, x, y, OnTryChangeCursor, cursorAccepted_);
        break;
    default: break;
    }
    if (changed)
        Invalidate();
}

void TKZMLineContainer3::release(TMouseButton button, TShiftState shift, int x, int y)
{
    if (updateCount_ > 0)
        return;
    // Forgets the last position, so the next move is not filtered as unmoved.
    lastX_ = lastY_ = -1;
    // Ends a pending hint and auto-scrolling alike.
    stopTimer();
    SetMouseCapture(false);
    // Read once, since the handlers below may change operationMode_.
    const int mode = operationMode_;
    if (mode == omDragRow && acceptDrop_) {
        unhighlightDropGroup();
        moveElement();
        dropTargetGroup_ = nullptr;
        applyCursor(crDefault);
    }
    if (mode == omDragSelection && draggedSelection_) {
        TKZMLine3* source = draggedSelection_->Line();
        // Accepted: the source line gets its MouseUp, and if the selection survives it the drop is
        // made. Refused: the line's press and moving state are cleared directly instead.
        if (acceptDrop_) {
            const auto life = draggedSelection_->LifeToken();
            if (source)
                source->MouseUp(button, shift, x, y);
            if (life.Alive())
                dropSelection();
        } else if (source) {
            source->PressedIndex = -1;
            source->MouseState = kLineIdle;
        }
        applyCursor(crDefault);
    } else if ((mode == omLineGesture || mode == omSelectionPressed || mode == omRefused) && pressedRow_) {
        pressedRow_->MouseUp(button, shift, x, y);
    }
    if (OnTLMouseUp) {
        const TPoint p = toTimeline(x, y);
        OnTLMouseUp(sender(), button, shift, p.x, p.y, GetObjectByCoordinate(x, y));
    }
    // Fires once per resize gesture, with the row's height at release.
    if (rowResized_) {
        rowResized_ = false;
        if (OnLineResize && pressedRow_)
            OnLineResize(sender(), pressedRow_, pressedRow_->DrawRect().Height());
    }
    // All gesture state is cleared whatever happened, with DragStart and DragEnd back to -1.
    draggedSelection_ = nullptr;
    unhighlightDropGroup();
    dropTargetGroup_ = nullptr;
    operationMode_ = omNone;
    setBounds({});
    param_->DragStart = param_->DragEnd = -1;
    Invalidate();
}

void TKZMLineContainer3::AutoScrollTick()
{
    if (!vScrollBar_ || !vScrollBar_->Visible() || rows_->empty())
        return;
    const TPoint p = ScreenToClient(Mouse->CursorPos());
    const int f = geometry_->fixedBottom();
    // One tenth of the line height per tick, at least 1: height 25 scrolls 2, height 8 scrolls 1.
    const int step = std::max(param_->LineHeight / 10, 1);
    bool tracked = false;
    // Above the bottom of the fixed rows, the view scrolls up only when there is no reference row
    // or it lies at or past the fixed rows.
    if (p.y < f) {
        const TKZMBaseLine3* reference =
            operationMode_ == omDragSelection && draggedSelection_ ? draggedSelection_->Line() : pressedRow_;
        if (!reference || rows_->indexOf(reference) >= rows_->fixedCount()) {
            vScrollBar_->SetPosition(vScrollBar_->Position() - step);
            tracked = geometry_->followDrop(p.y, dropIndex_);
        }
    } else if (p.y > Height()) {
        vScrollBar_->SetPosition(vScrollBar_->Position() + step);
        tracked = geometry_->followDrop(p.y, dropIndex_);
    }
    // When the drop row did not change, no event fires and nothing repaints.
    if (!tracked)
        return;
    acceptDrop_ = true;
    if (operationMode_ == omDragSelection) {
        dropIndex_ = std::min(dropIndex_, GetItemCount() - 1);
        // Over a disabled line the selection drop is refused; with no line at the drop row nothing
        // is sent and the drop stays accepted.
        TKZMLine3* line = lineAt(dropIndex_);
        if (line && line->Enabled())
            sendOnMoveSelection();
        else if (line)
            acceptDrop_ = false;
    } else if (operationMode_ == omDragRow) {
        fireRowDragEvents(dropIndex_);
    }
    Invalidate();
}

bool TKZMLineContainer3::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (vScrollBar_ && vScrollBar_->Visible()) {
        // wheelDelta counts whole notches of 120 by integer division: 240 lowers the position by
        // 20, while 60 moves nothing but is still reported as handled.
        vScrollBar_->SetPosition(vScrollBar_->Position() - (wheelDelta / 120) * kWheelStep);
        return true;
    }
    return TspSkinCustomControl::DoMouseWheel(shift, wheelDelta, mousePos);
}

// ---- double click, context menu, keys, outside drags

void TKZMLineContainer3::doubleClick(int x, int y)
{
    if (updateCount_ > 0)
        return;
    for (int i = 0; i < GetItemCount(); ++i) {
        TKZMBaseLine3* row = rows_->at(i);
        if (!ItemIsVisible(row))
            continue;
        const int code = HitTest(x, y, i);
        // Codes at or below chOutside skip the row.
        if (code <= chOutside)
            continue;
        // In the time area the row handles the double click itself.
        if (code == chLineTime) {
            row->DblClick(TPoint(x, y));
            return;
        }
        const auto life = row->LifeToken();
        // Expanders and disabled rows are not selected, and a row deleted by being selected gets
        // no OnDblClick.
        if (code != chExpander && row->Enabled())
            row->SetSelected(true);
        operationMode_ = omNone;
        // The last argument is 1 over the head and 0 elsewhere.
        if (life.Alive() && code != chExpander && param_->OnDblClick)
            param_->OnDblClick(sender(), row, code == chLineHead ? 1 : 0);
        return;
    }
}

void TKZMLineContainer3::contextMenu(TMessage& message)
{
    // A non-zero result means the message was already handled.
    if (message.Result != 0)
        return;
    TPoint p(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
    // From the keyboard the point is (-1, -1) and stays so; else the timeline's coordinates.
    if (p != TPoint(-1, -1)) {
        const TPoint client = ScreenToClient(p);
        p = toTimeline(client.x, client.y);
    }
    if (OnTLContextPopup)
        OnTLContextPopup(sender(), p);
}

void TKZMLineContainer3::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    if (!OnTLDragOver) {
        TspSkinCustomControl::DragOver(source, x, y, state, accept);
        return;
    }
    // Accepted unless OnTLDragOver says otherwise.
    accept = true;
    const TPoint p = toTimeline(x, y);
    OnTLDragOver(sender(), source, p.x, p.y, state, accept);
}

void TKZMLineContainer3::DragDrop(TObject* source, int x, int y)
{
    if (!OnTLDragDrop) {
        TspSkinCustomControl::DragDrop(source, x, y);
        return;
    }
    const TPoint p = toTimeline(x, y);
    OnTLDragDrop(sender(), source, p.x, p.y);
}

void TKZMLineContainer3::DoEndDrag(TObject* target, int x, int y)
{
    if (OnTLEndDrag) {
        // With no target the coordinates are passed on unconverted.
        const TPoint p = target ? toTimeline(x, y) : TPoint(x, y);
        OnTLEndDrag(sender(), target, p.x, p.y);
    }
    TspSkinCustomControl::DoEndDrag(target, x, y);
}

void TKZMLineContainer3::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    // A result of 1 tells Windows the background is erased; the base class never sees this
    // message.
    case WM_ERASEBKGND: message.Result = 1; return;
    // Double clicks are handled here only and not passed to the base class.
    case WM_LBUTTONDBLCLK: doubleClick(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)); return;
    case WM_CONTEXTMENU: contextMenu(message); break;
    case CN_KEYDOWN:
        // A handler that sets a non-zero result consumes the key; otherwise the base class gets
        // it.
        if (OnWMChar) {
            OnWMChar(sender(), message);
            if (message.Result != 0)
                return;
        }
        break;
    case CM_HINTSHOW:
        // The hint belongs to the timeline and carries the item for the hint window.
        if (auto* info = reinterpret_cast<THintInfo*>(message.LParam); info && hintItem_) {
            info->HintData = hintItem_;
            if (TControl* timeline = Timeline())
                info->HintControl = timeline;
        }
        break;
    case CM_MOUSELEAVE:
        // Leaving the control stops a pending hint.
        if (hintPending_)
            stopTimer();
        break;
    default: break;
    }
    TspSkinCustomControl::Dispatch(message);
}

// ---- snapping

bool TKZMLineContainer3::FindAlign(TKZMSelection3* selection, double& position, bool startFirst, int alignIndex)
{
    // Snapping switched off answers true, as a search that found its place.
    return edits_->snap(selection, position, startFirst, alignIndex, snapSuppressed()) != SnapResult::None;
}

bool TKZMLineContainer3::CheckAlign(double& first, double& second, int alignIndex, int moveKind, bool flag,
                                    TKZMSelection3* selection)
{
    return edits_->snapRange(first, second, alignIndex, moveKind, flag, selection, snapSuppressed());
}

// Alt held: nothing snaps.
bool TKZMLineContainer3::snapSuppressed() { return GetKeyState(VK_MENU) < 0; }

double TKZMLineContainer3::SnapPosition(double value)
{
    // Cursor alignment is switched off for this search and restored after it; with no selection
    // given, value is snapped on its own.
    const bool alignToCursor = param_->AlignToCursor;
    param_->AlignToCursor = false;
    FindAlign(nullptr, value, true, 0);
    param_->AlignToCursor = alignToCursor;
    return value;
}

// ---- bounds of a changing selection, selecting

void TKZMLineContainer3::setBounds(const std::vector<double>& xs)
{
    // Markers are rebuilt only when the values differ in count or order: {5, 9} against markers 5
    // and 9 returns at once.
    bool same = bounds_.Count() == static_cast<int>(xs.size());
    for (int i = 0; same && i < bounds_.Count(); ++i)
        same = bounds_.GetMarker(i)->Value() == xs[static_cast<std::size_t>(i)];
    if (same)
        return;
    bounds_.Clear();
    for (const double x : xs)
        bounds_.AddMarker(x);
}

void TKZMLineContainer3::SelectionChangeing(TObject*, TKZMTLSelChanging type, TKZMLine3* line,
                                            TKZMSelection3* selection, double& start, double& end, double& fadeIn,
                                            double& fadeOut)
{
    // Taken before the handler, which may delete the selection.
    const auto life = selection ? selection->LifeToken() : TLifeToken();
    if (OnSelectionChangeing && line)
        OnSelectionChangeing(sender(), type, line, selection, start, end, fadeIn, fadeOut);
    // Without the query service, or with it answering 0, no markers are shown.
    if (!hasQuery() || query(ipCommand, 10) == 0)
        return;
    // pixel turns a timeline position into a pixel x, and width turns a length into pixels.
    const auto pixel = [this](double pos) { return double(timeline::Pixels(query(ipPosToPixel, pos))); };
    const auto width = [this](double len) { return timeline::Pixels(query(ipLengthToPixels, len)); };
    const bool alive = selection && life.Alive();
    switch (type) {
    case tlscStart: setBounds({pixel(start)}); break;
    case tlscEnd: setBounds({pixel(end)}); break;
    // The fade-in marker sits its width past the left edge: left 100 and a 15-pixel fade give 115.
    // Fade-out counts in from the right edge, and a deleted selection shows no marker.
    case tlscFadeIn:
        setBounds(alive ? std::vector<double>{double(selection->DrawRect().left + width(fadeIn))}
                        : std::vector<double>{});
        break;
    case tlscFadeOut:
        setBounds(alive ? std::vector<double>{double(selection->DrawRect().right - width(fadeOut))}
                        : std::vector<double>{});
        break;
    default: setBounds({}); break;
    }
}

void TKZMLineContainer3::SelectionChange(TObject*, TKZMTLSelChanging type, TKZMLine3* line, TKZMSelection3* selection,
                                         double start, double end, double fadeIn, double fadeOut)
{
    // During a gesture the change is finished, so its markers go.
    if (operationMode_ != omNone)
        setBounds({});
    if (OnSelectionChange)
        OnSelectionChange(sender(), type, line, selection, start, end, fadeIn, fadeOut);
}

void TKZMLineContainer3::SelectItemInContainer(TObject*, TKZMDrawItem3* item)
{
    // With MoveOnlySelectedObject set, anything selected during a press or gesture is deselected
    // straight away and not recorded.
    if (MoveOnlySelectedObject && item && (inMouseDown_ || operationMode_ != omNone)) {
        item->SetSelected(false);
        return;
    }
    auto* selection = dynamic_cast<TKZMSelection3*>(item);
    // Selections and null take this branch; null deselects the active row.
    if (selection || !item) {
        if (selectedSelection_ && selectedSelection_ != selection)
            selectedSelection_->SetSelected(false);
        if (selection) {
            TKZMLine3* line = selection->Line();
            if (line) {
                line->SetCurrentSelection(selection);
                if (!line->Selected()) {
                    // Cleared before the line is selected, so a call back into the row branch
                    // meanwhile finds no former selection to deselect; a selection deleted on the
                    // way ends the method.
                    selectedSelection_ = nullptr;
                    const auto life = selection->LifeToken();
                    line->SetSelected(true);
                    if (!life.Alive())
                        return;
                }
            }
        } else if (activeRow_) {
            activeRow_->SetSelected(false);
        }
        selectedSelection_ = selection;
        if (OnSelectItem)
            OnSelectItem(sender(), item);
        return;
    }
    auto* row = dynamic_cast<TKZMBaseLine3*>(item);
    // Non-rows, the active row again and rows not held are ignored.
    if (!row || row == activeRow_ || rows_->indexOf(row) < 0)
        return;
    TKZMSelection3* former = selectedSelection_;
    // The old row and its selection are both deselected before the new row becomes active.
    if (activeRow_)
        activeRow_->SetSelected(false);
    if (former)
        former->SetSelected(false);
    activeRow_ = row;
    selectedSelection_ = nullptr;
    if (OnSelectItem) {
        const auto life = row->LifeToken();
        OnSelectItem(sender(), item);
        // The handler may delete the row or make another one active; either stops here.
        if (!life.Alive() || activeRow_ != row)
            return;
    }
    auto* line = dynamic_cast<TKZMLine3*>(row);
    if (!line)
        return;
    // A selection chosen on this same line is kept; otherwise the line's current selection is
    // selected again.
    TKZMSelection3* current = former && former->Line() == line ? former : line->CurrentSelection();
    if (!current)
        return;
    line->SetCurrentSelection(current);
    // Selected quietly: the line is already the active row.
    auto selected = std::move(param_->OnItemSelected);
    param_->OnItemSelected = nullptr;
    current->SetSelected(true);
    param_->OnItemSelected = std::move(selected);
    // Recorded only if it ended up selected.
    selectedSelection_ = current->Selected() ? current : nullptr;
}
