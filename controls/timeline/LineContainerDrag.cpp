// The line container's moves: where a dragged row or selection would land, the drag
// events, what a drop does, the same moves as public operations, and the drop rectangle
// of an outside drag.
#include "controls/timeline/LineContainer.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/private/TimelineEdits.h"
#include "controls/timeline/private/TimelineGeometry.h"
#include "controls/timeline/private/TimelineRows.h"
#include "platform/skin/SkinScrollBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- moves by program

void TKZMLineContainer3::MoveLine(TKZMLine3* line, TKZMLineGroup3* group, int index)
{
    // A line that is not among the rows, or a named group that is not among them, ends the move
    // without any change; a null group means the top level.
    const int g = rows_->indexOf(line);
    if (g < 0 || (group && rows_->indexOf(group) < 0))
        return;
    // The last argument tells lineDestination whether index is already a global index; it is true
    // only while moveLineInGlobalIndex has set omApplyingDrop. A negative destination, or one that
    // changes neither the position nor the group, ends the move.
    const int dest = rows_->lineDestination(line, group, index, operationMode_ == omApplyingDrop);
    if (dest < 0 || (dest == g && line->Group == group))
        return;
    // The first scrolled line joining the fixed group just above it leaves the scrolled
    // rows for the fixed block, so the scrolled rows lose its height.
    const bool joinsFixedBlock =
        dest == g && g == rows_->fixedCount() && group && rows_->indexOf(group) < rows_->fixedCount();
    // The fixed count the user sees is read before the reorder and restored after it, so moving
    // rows across the fixed block keeps the same number of user-counted fixed rows.
    const int fixedLines = GetFixedLines();
    // The groups' line counts follow the move: the old group loses one line and the new group
    // gains one.
    TKZMLineGroup3* old = line->Group;
    if (old)
        old->SetLineCount(old->LineCount() - 1);
    if (group)
        group->SetLineCount(group->LineCount() + 1);
    rows_->moveRow(g, dest);
    line->Group = group;
    // The argument is true at the top level, in an expanded group, or in a hidden group whose
    // HideLineIfHideGroup is off; in any other case it is false.
    line->ExpandCollapse(!group || group->Expanded() || (!group->Visible() && !group->HideLineIfHideGroup));
    RenameGroup();
    line->LineToGroup(group ? group->Index : -1);
    restoreFixedLines(fixedLines);
    geometry_->layoutAll(Width());
    // The bar moves up by the line's height. For example, position 120 and height 30 give 90. The
    // subtraction is done in long long and clamped to int's minimum so it cannot overflow.
    if (joinsFixedBlock && line->Visible() && TimelineRows::lineShown(line) && vScrollBar_) {
        const long long up = static_cast<long long>(vScrollBar_->Position()) - line->DrawRect().Height();
        vScrollBar_->SetPosition(static_cast<int>(std::max<long long>(up, std::numeric_limits<int>::min())));
    }
    line->NeedRebuild = true;
    rowsChanged();
    Invalidate();
}

void TKZMLineContainer3::moveLineInGlobalIndex(TKZMLine3* line, int target, TKZMLineGroup3* group)
{
    // The mode changes only for this one call, so that MoveLine reads target as a global index.
    // The saved gesture mode comes back afterwards.
    const int saved = operationMode_;
    operationMode_ = omApplyingDrop;
    MoveLine(line, group, target);
    operationMode_ = saved;
}

void TKZMLineContainer3::MoveGroup(TKZMLineGroup3* group, int index)
{
    const int fixedLines = GetFixedLines();
    // moveGroup answers false when nothing moved, and then no layout or repaint follows.
    if (!rows_->moveGroup(group, index, operationMode_ == omApplyingDrop))
        return;
    RenameGroup();
    restoreFixedLines(fixedLines);
    geometry_->layoutAll(Width());
    group->NeedRebuild = true;
    rowsChanged();
    Invalidate();
}

void TKZMLineContainer3::moveGroupInGlobalIndex(TKZMLineGroup3* group, int target)
{
    const int saved = operationMode_;
    operationMode_ = omApplyingDrop;
    MoveGroup(group, target);
    operationMode_ = saved;
}

void TKZMLineContainer3::MoveSelection(TKZMSelection3* selection, TKZMLine3* line, int index)
{
    // Null arguments, or a line that is not held, are ignored. The selection's current line must
    // also be held.
    if (!selection || !line || rows_->indexOf(line) < 0)
        return;
    TKZMLine3* source = selection->Line();
    if (!source || rows_->indexOf(source) < 0)
        return;
    // Within one line, only the order of the selection list changes, and only when the line does
    // not reindex its selections. The method returns in either case.
    if (source == line) {
        if (!line->ReindexSelection)
            line->MoveSelection(selection->Index, index);
        return;
    }
    // The selected and dragged selections and the mode are saved here and put back after the
    // delete and insert, whatever those calls did to them.
    TKZMSelection3* selected = selectedSelection_;
    TKZMSelection3* dragged = draggedSelection_;
    const int mode = operationMode_;
    TKZMSelection3* moved = source->DeleteSelection(selection->Index, false);
    if (!moved)
        return;
    line->InsertSelection(index, moved);
    // A selected selection that lands on an unselected line is deselected.
    if (moved->Selected() && !line->Selected())
        moved->SetSelected(false);
    selectedSelection_ = selected;
    draggedSelection_ = dragged;
    operationMode_ = mode;
}

// ---- the drop of a dragged row

void TKZMLineContainer3::unhighlightDropGroup()
{
    // Only the header highlight is cleared; dropTargetGroup_ itself is left for the caller to set.
    if (dropTargetGroup_)
        dropTargetGroup_->SelectHeader(false);
}

bool TKZMLineContainer3::selectGroupHeader(int index, int x, int y)
{
    // Only a dragged line can have a target group. It answers true only when the target group
    // changed.
    if (operationMode_ != omDragRow || !dynamic_cast<TKZMLine3*>(pressedRow_))
        return false;
    TKZMLineGroup3* candidate = nullptr;
    TKZMBaseLine3* row = GetItem(index);
    if (auto* group = dynamic_cast<TKZMLineGroup3*>(row)) {
        // A group counts as the target only at its strip or expander. A line makes its own group
        // the target, which is null at the top level; any other row clears the target.
        const int code = HitTest(x, y, index);
        if (code == chGroupStrip || code == chExpander)
            candidate = group;
    } else if (auto* line = dynamic_cast<TKZMLine3*>(row)) {
        candidate = line->Group;
    }
    if (candidate == dropTargetGroup_)
        return false;
    unhighlightDropGroup();
    dropTargetGroup_ = candidate;
    if (candidate)
        candidate->SelectHeader(true);
    return true;
}

void TKZMLineContainer3::moveElement()
{
    // A refused answer leaves the rows untouched. Otherwise target is the answered index, which
    // may differ from dropIndex_ when the answer is adjusted.
    const RowMoveAnswer answer = edits_->requestRowMove(pressedRow_, dropIndex_, dropTargetGroup_);
    if (answer.result == EditResult::Refused)
        return;
    const int target = answer.target;
    TKZMBaseLine3* row = pressedRow_;
    BeginUpdate();
    // The old global index and the life token are taken before the move, because the move
    // renumbers rows and a handler may free the row.
    const int oldGlobal = row->GlobalIndex;
    const auto life = row->LifeToken();
    if (auto* group = dynamic_cast<TKZMLineGroup3*>(row)) {
        const int oldIndex = group->Index;
        moveGroupInGlobalIndex(group, target);
        if (OnEndGroupDrag)
            OnEndGroupDrag(sender(), group, oldIndex, oldGlobal);
    } else {
        auto* line = static_cast<TKZMLine3*>(row);
        TKZMLineGroup3* oldGroup = line->Group;
        const int oldInGroup = line->GetIndexInGroup();
        // A drop into a group passes target to MoveLine in the current mode, so it is not read as
        // global. A drop at the top level goes through the global path.
        if (dropTargetGroup_)
            MoveLine(line, dropTargetGroup_, target);
        else
            moveLineInGlobalIndex(line, target, nullptr);
        // The end event for a line fires only while the line is still alive.
        if (OnEndLineDrag && life.Alive())
            OnEndLineDrag(sender(), line, oldGroup, oldInGroup);
    }
    EndUpdate();
}

// ---- the drop of a dragged selection

void TKZMLineContainer3::sendOnMoveSelection()
{
    // Works out where the dragged selection would land for dragX_ and dropIndex_. It writes
    // DragStart and DragEnd straight into the shared block through the references, and sets
    // acceptDrop_, insertIndex_ and moveSelectionMode_, which dropSelection reads.
    TKZMSelection3* selection = draggedSelection_;
    if (!selection || rows_->empty())
        return;
    double& start = param_->DragStart;
    double& end = param_->DragEnd;
    const EditAnswer dragged =
        edits_->dragRange(*selection, geometry_->positionAt(dragX_), grabOffsetStart_, grabOffsetEnd_);
    start = dragged.start;
    end = dragged.end;
    acceptDrop_ = true;
    // dropIndex_ is clamped to the last row. A row that is not a line yields null and, like a
    // disabled line, refuses the drop.
    TKZMLine3* target = lineAt(std::min(dropIndex_, GetItemCount() - 1));
    if (!target || !target->Enabled()) {
        acceptDrop_ = false;
        return;
    }
    if (OnMoveSelDrag) {
        // The handler may free the selection or the line, or start another drag; any of these
        // refuses the drop.
        const auto life = selection->LifeToken(), targetLife = target->LifeToken();
        OnMoveSelDrag(sender(), selection, target, start, end, acceptDrop_);
        if (!life.Alive() || !targetLife.Alive() || draggedSelection_ != selection) {
            acceptDrop_ = false;
            return;
        }
    }
    // A handler's answer that is no range is a refusal.
    if (!TimelineEdits::orderRange(start, end)) {
        acceptDrop_ = false;
        return;
    }
    if (!acceptDrop_)
        return;
    const EditAnswer answer = edits_->requestMove(*selection, target, start, end, dragX_);
    start = answer.start;
    end = answer.end;
    insertIndex_ = answer.insertIndex;
    // moveSelectionMode_ is 0 for a refused move, 2 when the answer names an insert index (the
    // move splits a continual selection there), and 1 when the selection is simply placed.
    if (answer.result == EditResult::Refused)
        moveSelectionMode_ = 0;
    else
        moveSelectionMode_ = answer.insertIndex >= 0 ? 2 : 1;
}

void TKZMLineContainer3::dropSelection()
{
    TKZMSelection3* selection = draggedSelection_;
    // Mode 0 means the last check refused the drop.
    if (!selection || moveSelectionMode_ == 0 || rows_->empty())
        return;
    TKZMLine3* target = lineAt(std::min(dropIndex_, GetItemCount() - 1));
    TKZMLine3* source = selection->Line();
    if (!target || !source)
        return;
    // The same line and an unchanged range leave nothing to do.
    if (target == source && selection->StartPos() == param_->DragStart && selection->EndPos() == param_->DragEnd)
        return;
    const auto life = selection->LifeToken(), targetLife = target->LifeToken(), sourceLife = source->LifeToken();
    // Across lines, the selection is taken from the source and appended at the end of the target's
    // list. The selected pointer is restored, and the dragged pointer follows the moved selection.
    if (target != source) {
        TKZMSelection3* selected = selectedSelection_;
        TKZMSelection3* moved = source->DeleteSelection(selection->Index, false);
        if (!moved)
            return;
        target->InsertSelection(target->GetSelectionCount(), moved);
        selectedSelection_ = selected;
        draggedSelection_ = moved;
    }
    const int mode = moveSelectionMode_;
    moveSelectionMode_ = 0;
    if (mode == 2) {
        // d is the mouse's time position minus the grab offset of the start, which is the start
        // the split should use.
        const double d = geometry_->positionAt(dragX_) - grabOffsetStart_;
        target->SeparateContinualSelection(insertIndex_, selection, d, d);
    } else {
        selection->SetViewRect(param_->DragStart, param_->DragEnd, true);
    }
    // The calls above and below may run handlers, so each step checks the life tokens again before
    // going on.
    if (!life.Alive() || !targetLife.Alive())
        return;
    target->SetCurrentSelection(selection);
    if (target != source) {
        target->SetSelected(true);
        if (!life.Alive() || !targetLife.Alive())
            return;
    }
    if (sourceLife.Alive())
        source->IndexSelectionList();
    target->IndexSelectionList();
    // The old line is reported as null when the source has been freed.
    if (OnEndSelDrag)
        OnEndSelDrag(sender(), target, selection, sourceLife.Alive() ? source : nullptr);
    if (targetLife.Alive())
        target->RedrawMe();
}

// ---- outside drags

int TKZMLineContainer3::DragSelection(TKZMDragDrop3& drag)
{
    // The range is centred on the position under X. For example, position 10 and length 4 give 8
    // to 12.
    const double p = geometry_->positionAt(drag.X);
    drag.TargetStart = p - drag.Length / 2;
    drag.TargetEnd = drag.TargetStart + drag.Length;
    int result = 0;
    // The first visible, enabled row hit above chOutside ends the search. Only a line's time area
    // yields a target; any other hit leaves the target fields as they came.
    for (int i = 0; i < GetItemCount(); ++i) {
        TKZMBaseLine3* row = rows_->at(i);
        if (!ItemIsVisible(row) || !row->Enabled())
            continue;
        const int code = HitTest(drag.X, drag.Y, i);
        if (code <= chOutside)
            continue;
        if (code == chLineTime) {
            auto* line = static_cast<TKZMLine3*>(row);
            // CorrectSuperPos may adjust the range so that it fits. A failure clears the target
            // and sets its range to -1.
            if (line->CorrectSuperPos(drag.TargetStart, drag.TargetEnd, nullptr, kMoveStart, drag.AlignIndex, false)) {
                drag.TargetLine = line;
                result = 1;
            } else {
                drag.TargetLine = nullptr;
                drag.TargetStart = drag.TargetEnd = -1;
                result = 0;
            }
        }
        break;
    }
    // A candidate Line other than the target is checked on its own with the same centred range,
    // and its answer replaces the result.
    if (drag.Line && drag.Line != drag.TargetLine) {
        drag.Start = p - drag.Length / 2;
        drag.End = drag.Start + drag.Length;
        const bool held = rows_->indexOf(drag.Line) >= 0;
        if (held && drag.Line->CorrectSuperPos(drag.Start, drag.End, nullptr, kMoveStart, drag.AlignIndex, false)) {
            result = 1;
        } else {
            drag.Line = nullptr;
            drag.Start = drag.End = -1;
            result = 0;
        }
    }
    return result;
}

int TKZMLineContainer3::DragSelection(double& start, double& end, int alignIndex, TKZMLine3* line)
{
    if (!line || rows_->indexOf(line) < 0)
        return 0;
    // The range is corrected in place, and the result is 1 only when it fits on the line.
    return line->CorrectSuperPos(start, end, nullptr, kMoveStart, alignIndex, false) ? 1 : 0;
}

void TKZMLineContainer3::DrawDropRect(TKZMLine3* line, double start, double end)
{
    // Only a held, visible line with finite ends shows the rectangle; anything else hides it. It
    // repaints in both cases so the overlay follows.
    if (line && rows_->indexOf(line) >= 0 && ItemIsVisible(line) && std::isfinite(start) && std::isfinite(end)) {
        dropLine_ = line;
        dropStart_ = start;
        dropEnd_ = end;
        dropShown_ = true;
    } else {
        dropLine_ = nullptr;
        dropShown_ = false;
    }
    Invalidate();
}
