// The line container's rows: inserting, deleting, renumbering, fixed rows, placing,
// shifting, scrolling, collapsing and the update bracket.
#include "controls/timeline/LineContainer.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/private/TimelineGeometry.h"
#include "controls/timeline/private/TimelineRows.h"
#include "platform/skin/SkinScrollBar.h"

#include <algorithm>
#include <memory>
#include <optional>

// ---- renumbering

void TKZMLineContainer3::RenameGroup() { rows_->renumber(); }

// ---- fixed rows

void TKZMLineContainer3::SetFixedLines(int count)
{
    // Negative counts return before anything changes; any other count, zero included, is stored in
    // the rows first, and only then is the fixed height applied.
    if (count < 0)
        return;
    rows_->setFixedLines(count);
    SetFixedHeight();
}

void TKZMLineContainer3::SetFixedHeight() { geometry_->applyFixedHeight(); }

// Insert and delete paths read GetFixedLines() before they change the rows and pass the value here
// afterwards. The fixed count, lowered by one when a deleted row was inside it, is then set again
// against the new row order.
void TKZMLineContainer3::restoreFixedLines(int fixedLines) { SetFixedLines(fixedLines); }

// ---- placing

void TKZMLineContainer3::ChangePosY(int first, int last, int delta, bool markStale)
{
    // Insert and delete paths call this once per change, from the row after the inserted one (or
    // the deleted row's old index) through the last row, with markStale false.
    geometry_->shift(first, last, delta, markStale);
}

void TKZMLineContainer3::Scroll(int delta, int from) { geometry_->scroll(delta, from); }

void TKZMLineContainer3::ScrollChange()
{
    // With no scroll bar, or a hidden one, the stored scroll position stays as it is.
    if (!vScrollBar_ || !vScrollBar_->Visible())
        return;
    const int p = vScrollBar_->Position();
    // While the container's update bracket is open, each row's own bracket is closed around the
    // scroll and reopened after it. Rows therefore leave in the bracket state BeginUpdate gave
    // them.
    const bool open = updateCount_ > 0;
    if (open) {
        for (TKZMBaseLine3* row : rows_->items())
            row->EndUpdate();
    }
    // The shift is the stored position minus the bar's new one: stored 0 and bar at 40 give
    // Scroll(-40, 0); going back from 40 to 10 gives Scroll(30, 0).
    Scroll(geometry_->scrollPos() - p, 0);
    if (open) {
        for (TKZMBaseLine3* row : rows_->items())
            row->BeginUpdate();
    }
    // Stored only after scrolling, because the shift above was computed from the old stored value.
    geometry_->setScrollPos(p);
    if (p == 0)
        rowsChanged();
    RedrawLines(true);
}

void TKZMLineContainer3::MakeVisible(TKZMBaseLine3* row)
{
    const int g = rows_->indexOf(row);
    // Rows not held, hidden rows, fixed rows and a missing scroll bar all return, so fixed rows
    // are never scrolled to.
    if (g < 0 || !ItemIsVisible(row) || g < rows_->fixedCount() || !vScrollBar_)
        return;
    // An empty optional leaves the bar as it is; a value is added to the bar's current position.
    if (const std::optional<int> delta = geometry_->scrollToShow(g, Height()))
        vScrollBar_->SetPosition(vScrollBar_->Position() + *delta);
}

// ---- inserting

TKZMLine3* TKZMLineContainer3::InsertLine(TKZMLineGroup3* group, int indexInGroup)
{
    auto* line = new TKZMLine3();
    line->SetDrawRect(TRect(0, 0, 0, param_->LineHeight), false);
    // When the line is refused it is deleted here, so the caller gets null and owns nothing.
    if (!InsertLine(group, indexInGroup, line)) {
        delete line;
        return nullptr;
    }
    return line;
}

TKZMLine3* TKZMLineContainer3::AddLine(TKZMLineGroup3* group)
{
    // In a group the index equals LineCount(), one past its last line. Without a group,
    // GetItemCount() + 1 is passed as a draw index, and the global target is then clamped to
    // 0..GetItemCount().
    return InsertLine(group, group ? group->LineCount() : GetItemCount() + 1);
}

TKZMLine3* TKZMLineContainer3::InsertLine(TKZMLineGroup3* group, int indexInGroup, TKZMLine3* line)
{
    // A group of another container, or a line already held, is not taken.
    if (!line || (group && rows_->indexOf(group) < 0) || rows_->indexOf(line) >= 0)
        return nullptr;
    // Captured before the insert so restoreFixedLines can set the same count once the rows have
    // moved.
    const int fixedLines = GetFixedLines();
    const bool wasOpen = updateCount_ > 0;
    int target = group ? IndexInGroupToGlobal(group, indexInGroup) : DrawIndexToGlobal(indexInGroup);
    // A target outside the list is pulled to its ends: in an empty container any target becomes 0.
    target = std::clamp(target, 0, GetItemCount());
    BeginUpdate();
    // A line of a group with HideLineIfHideGroup takes the group's visibility; any other line
    // starts visible.
    line->SetVisible(group && group->HideLineIfHideGroup ? group->Visible() : true);
    giveProperties(line);
    hookLine(line);
    line->Group = group;
    line->LineToGroup(group ? group->Index : -1);
    line->GlobalIndex = target;
    rows_->insert(target, line);
    if (group)
        group->SetLineCount(group->LineCount() + 1);
    RenameGroup();
    line->SetDrawRect(geometry_->rectForNewRow(target, line, Width()), true);
    restoreFixedLines(fixedLines);
    // A line added to a collapsed group is collapsed and laid on the group's own rectangle, and
    // nothing below it moves.
    const bool shown = !group || group->Expanded();
    if (!shown)
        line->ExpandCollapse(false);
    // Rows below move down by the new line's height only when it is shown, visible and not last:
    // inserting at 2 into five rows (now six) shifts rows 3 to 5.
    if (shown && target + 1 < GetItemCount() && ItemIsVisible(line))
        ChangePosY(target + 1, GetItemCount() - 1, TimelineGeometry::rowHeight(line), false);
    if (!shown && group)
        line->SetDrawRect(group->DrawRect(), true);
    rowsChanged();
    EndUpdate();
    // With an outer bracket already open, neither BeginUpdate nor EndUpdate here reached the rows,
    // so the new line alone has no open bracket. This gives it one to match the rest.
    if (wasOpen)
        line->BeginUpdate();
    Invalidate();
    return line;
}

TKZMLineGroup3* TKZMLineContainer3::InsertGroup(int drawIndex)
{
    auto* group = new TKZMLineGroup3();
    group->SetDrawRect(TRect(0, 0, 0, param_->GroupHeight), false);
    if (!InsertGroup(drawIndex, group)) {
        delete group;
        return nullptr;
    }
    return group;
}

TKZMLineGroup3* TKZMLineContainer3::AddGroup() { return InsertGroup(GetItemCount() + 1); }

TKZMLineGroup3* TKZMLineContainer3::InsertGroup(int drawIndex, TKZMLineGroup3* group)
{
    // A null group, or one already in the list, is refused and nothing changes.
    if (!group || rows_->indexOf(group) >= 0)
        return nullptr;
    const int fixedLines = GetFixedLines();
    const int target = DrawIndexToGlobal(drawIndex);
    // A group brings no lines of its own; those after it stay where they are.
    group->SetLineCount(0);
    group->GlobalIndex = target;
    rows_->insert(target, group);
    giveProperties(group);
    hookGroup(group);
    RenameGroup();
    group->SetDrawRect(geometry_->rectForNewRow(target, group, Width()), true);
    restoreFixedLines(fixedLines);
    // A hidden group, or one placed as the last row, moves nothing.
    if (group->Visible() && target + 1 < GetItemCount())
        ChangePosY(target + 1, GetItemCount() - 1, TimelineGeometry::rowHeight(group), false);
    rowsChanged();
    Invalidate();
    return group;
}

// ---- deleting

void TKZMLineContainer3::deleteRowAt(int globalIndex, int& removedHeight)
{
    TKZMBaseLine3* row = rows_->at(globalIndex);
    // Only visible rows add their height, so the caller shifts the rows below once by the total; a
    // hidden row adds 0.
    if (ItemIsVisible(row))
        removedHeight += TimelineGeometry::rowHeight(row);
    forgetRow(row);
    rows_->take(globalIndex);
    row->OnRedraw = nullptr;
    delete row;
}

void TKZMLineContainer3::DeleteLine(int lineIndex)
{
    const int g = LineIndexToGlobal(lineIndex);
    if (g < 0)
        return;
    int fixedLines = GetFixedLines();
    auto* line = static_cast<TKZMLine3*>(rows_->at(g));
    // A top-level line inside the fixed rows lowers the fixed count by one, never below 0: fixed 3
    // and a deleted ungrouped line at 1 leave 2. A grouped line leaves the count as it was.
    if (g < rows_->fixedCount() && !line->Group)
        fixedLines = std::max(fixedLines - 1, 0);
    if (line->Group)
        line->Group->SetLineCount(line->Group->LineCount() - 1);
    int removed = 0;
    deleteRowAt(g, removed);
    BeginUpdate();
    RenameGroup();
    restoreFixedLines(fixedLines);
    // After the removal g indexes the row that followed, so it and every later row move up by the
    // deleted height, which is 0 for a hidden line.
    ChangePosY(g, GetItemCount() - 1, -removed, false);
    EndUpdate();
    rowsChanged();
    Invalidate();
}

void TKZMLineContainer3::DeleteGroup(int groupIndex, bool withLines)
{
    const int g = GroupIndexToGlobal(groupIndex);
    if (g < 0)
        return;
    auto* group = static_cast<TKZMLineGroup3*>(rows_->at(g));
    int fixedLines = GetFixedLines();
    // Only the group row itself lowers the fixed count; its lines do not, even inside the fixed
    // rows.
    if (g < rows_->fixedCount())
        fixedLines = std::max(fixedLines - 1, 0);
    int removed = 0;
    const int lines = group->LineCount();
    if (withLines) {
        // Lines go from the last one back, so g + k still names a line of this group: with three
        // lines, g + 3, g + 2 and g + 1 are deleted in that order.
        for (int k = lines; k >= 1; --k)
            deleteRowAt(g + k, removed);
    } else {
        // The lines stay as top-level lines, shown below one another.
        for (int k = 1; k <= lines; ++k) {
            auto* line = static_cast<TKZMLine3*>(rows_->at(g + k));
            line->Group = nullptr;
            line->LineToGroup(-1);
            line->ExpandCollapse(true);
        }
    }
    group->SetLineCount(0);
    deleteRowAt(g, removed);
    BeginUpdate();
    RenameGroup();
    restoreFixedLines(fixedLines);
    // Freed lines are laid out anew from g; otherwise the rows after g move up by the removed
    // heights.
    if (!withLines && lines > 0 && g < GetItemCount()) {
        // The freed lines are stacked from where the group was.
        geometry_->stackFrom(g, Width());
    } else {
        ChangePosY(g, GetItemCount() - 1, -removed, false);
    }
    EndUpdate();
    rowsChanged();
    Invalidate();
}

void TKZMLineContainer3::Clear()
{
    const int fixedLines = GetFixedLines();
    // Every pointer into the rows is dropped before they are deleted, so later events cannot reach
    // a freed row through them.
    cancelHintFor(hintItem_);
    activeRow_ = nullptr;
    selectedSelection_ = nullptr;
    pressedRow_ = nullptr;
    draggedSelection_ = nullptr;
    dropTargetGroup_ = nullptr;
    dropLine_ = nullptr;
    dropShown_ = false;
    // A gesture under way becomes omRefused: gestureMove does nothing for it, and release finds
    // pressedRow_ null.
    if (operationMode_ != omNone)
        operationMode_ = omRefused;
    // Rows go from last to first, each losing its callbacks to the container before deletion.
    while (!rows_->empty()) {
        TKZMBaseLine3* row = rows_->take(rows_->count() - 1);
        row->OnRedraw = nullptr;
        if (auto* line = dynamic_cast<TKZMLine3*>(row))
            line->OnSelectionDelete = nullptr;
        delete row;
    }
    bounds_.Clear();
    rows_->renumber();
    restoreFixedLines(fixedLines);
    if (!destroying_)
        Invalidate();
}

int TKZMLineContainer3::AddLineToGroup(int lineIndex, int groupIndex)
{
    TKZMLine3* line = GetLine(lineIndex);
    TKZMLineGroup3* group = GetGroup(groupIndex);
    // Returns -1 when either index names nothing; otherwise the line moves to the end of the group
    // and 0 is returned.
    if (groupIndex >= rows_->groupCount() || !line || !group)
        return -1;
    MoveLine(line, group, group->LineCount());
    rowsChanged();
    Invalidate();
    return 0;
}

// ---- collapsing and showing

void TKZMLineContainer3::CollapseExpand(int globalIndex, bool expand)
{
    auto* group = dynamic_cast<TKZMLineGroup3*>(GetItem(globalIndex));
    if (!group)
        return;
    bool accept = true;
    // The expanding handler may veto through accept, delete the group or move it; the life token
    // and a fresh index lookup cover the last two before anything else runs.
    if (OnGroupExpanding) {
        const auto life = group->LifeToken();
        OnGroupExpanding(sender(), group, !group->Expanded(), accept);
        if (!life.Alive())
            return;
        globalIndex = rows_->indexOf(group);
        if (globalIndex < 0)
            return;
    }
    if (!accept)
        return;
    const int lines = group->LineCount();
    if (lines > 0) {
        const bool fixed = globalIndex < rows_->fixedCount();
        // For a group outside the fixed rows the limit is 0, so the scroll reset below cannot
        // apply.
        const int fixedLimit = fixed ? geometry_->fixedBottom() : 0;
        const TKZMBaseLine3* next = geometry_->expandGroup(globalIndex, expand, Width());
        rowsChanged();
        // Collapsing a fixed group that pulls the next row up into the fixed area, yet still below
        // the group's top, resets the scroll bar to 0.
        if (next && !expand && next->DrawRect().top < fixedLimit && next->DrawRect().top > group->DrawRect().top &&
            vScrollBar_)
            vScrollBar_->SetPosition(0);
    }
    // The group's own flag, without asking the container again.
    auto request = std::move(group->OnExpandRequest);
    group->OnExpandRequest = nullptr;
    group->ExpandCollapse(expand);
    group->OnExpandRequest = std::move(request);
    group->NeedRebuild = true;
    if (OnGroupExpand) {
        const auto life = group->LifeToken();
        // The handler gets the state the group ended with; a group deleted by it stops the method.
        OnGroupExpand(sender(), group, group->Expanded());
        if (!life.Alive())
            return;
    }
    rowsChanged();
    Invalidate();
}

void TKZMLineContainer3::SetVisibleItem(TKZMDrawItem3* item)
{
    auto* row = dynamic_cast<TKZMBaseLine3*>(item);
    // Items that are not rows are only redrawn.
    if (!row) {
        if (item)
            DrawLine(item);
        return;
    }
    const int g = rows_->indexOf(row);
    if (g < 0)
        return;
    BeginUpdate();
    // Showing or hiding the pressed row ends its gesture: the press is forgotten and any operation
    // marked refused.
    if (row == pressedRow_) {
        pressedRow_ = nullptr;
        if (operationMode_ != omNone)
            operationMode_ = omRefused;
    }
    // The row already carries its new visibility; a hidden row loses its hint.
    if (!row->Visible())
        cancelHintFor(row);
    geometry_->showOrHide(g, Width());
    rowsChanged();
    EndUpdate();
    Invalidate();
}

// ---- heights and widths

void TKZMLineContainer3::ChangeLineHeigh(TObject*, TKZMBaseLine3* row, int height)
{
    const int g = rows_->indexOf(row);
    if (g < 0 || height < 0)
        return;
    // OnLineResize below receives this capped height, not the one asked for.
    height = std::min(height, TimelineGeometry::kMaxRowHeight);
    geometry_->setRowHeight(g, height);
    rowsChanged();
    if (OnLineResize)
        OnLineResize(sender(), row, height);
}

void TKZMLineContainer3::SetLineHeight(int height)
{
    if (height < 0 || height == param_->LineHeight)
        return;
    const int old = param_->LineHeight;
    BeginUpdate();
    for (TKZMBaseLine3* row : std::vector<TKZMBaseLine3*>(rows_->items())) {
        if (row->Kind() == kItemLine && TimelineGeometry::rowHeight(row) == old)
            row->SetHeight(height);
    }
    // Stored after the loop, which compares against the old default.
    param_->LineHeight = height;
    EndUpdate();
}

void TKZMLineContainer3::SetGroupHeight(int height)
{
    if (height < 0 || height == param_->GroupHeight)
        return;
    const int old = param_->GroupHeight;
    BeginUpdate();
    for (TKZMBaseLine3* row : std::vector<TKZMBaseLine3*>(rows_->items())) {
        if (row->Kind() == kItemGroup && TimelineGeometry::rowHeight(row) == old)
            row->SetHeight(height);
    }
    param_->GroupHeight = height;
    EndUpdate();
}

void TKZMLineContainer3::SetLineHeadWidth(int width)
{
    width = std::max(width, 0);
    if (width == param_->HeadWidth)
        return;
    // moveCursorPos_ moves with the head's edge: 100 to 120 adds 20.
    moveCursorPos_ += width - param_->HeadWidth;
    param_->HeadWidth = width;
    for (TKZMBaseLine3* row : rows_->items()) {
        if (auto* line = dynamic_cast<TKZMLine3*>(row))
            line->ChangeHeadWidth(width);
    }
    if (OnHeadChange)
        OnHeadChange(this, width);
    Invalidate();
}

void TKZMLineContainer3::SetLeftParagraph(int paragraph)
{
    if (paragraph < 0 || paragraph == param_->Paragraph)
        return;
    for (TKZMBaseLine3* row : rows_->items())
        row->SetParagraph(paragraph);
    param_->Paragraph = paragraph;
}

void TKZMLineContainer3::Resize()
{
    TspSkinCustomControl::Resize();
    for (TKZMBaseLine3* row : rows_->items()) {
        TRect r = row->DrawRect();
        // Only the right edge follows the control's width.
        r.right = Width();
        row->SetDrawRect(r, true);
    }
    rowsChanged();
}

// ---- the update bracket

void TKZMLineContainer3::BeginUpdate()
{
    // Only the outermost BeginUpdate reaches the rows: a count going from 0 to 1 opens each row's
    // bracket, one going from 1 to 2 does nothing for them.
    if (++updateCount_ == 1) {
        for (TKZMBaseLine3* row : rows_->items())
            row->BeginUpdate();
    }
}

void TKZMLineContainer3::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below 0.
    if (updateCount_ <= 0)
        return;
    // Inner brackets end here; only the one reaching 0 closes the rows' brackets, reports the
    // change and repaints.
    if (--updateCount_ > 0)
        return;
    for (TKZMBaseLine3* row : rows_->items())
        row->EndUpdate();
    rowsChanged();
    Invalidate();
}
