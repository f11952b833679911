// The timeline's operations on its rows, the update bracket and the moving cursor: each
// goes to the container (rows also need a ruler) and to the ruler where the view is
// concerned.
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/TimeLine.h"

namespace {

// The position of the row among the rows of its kind (lines or groups), -1 when the
// container does not hold it.
template <class Row>
int indexAmongKind(const std::vector<TKZMBaseLine3*>& items, const Row* row)
{
    // A null row is never held, so it gets -1 before any scan.
    if (!row)
        return -1;
    int index = 0;
    // The count rises only for items of type Row, so a line's index skips groups and a group's
    // skips lines; for items [group, line A, line B], line B gets 1.
    for (const TKZMBaseLine3* item : items) {
        if (item == row)
            return index;
        if (dynamic_cast<const Row*>(item))
            ++index;
    }
    return -1;
}

} // namespace

// ---- update bracket, zoom and the moving cursor

void TKZMTimeLine3::BeginUpdate()
{
    // Only one path runs per call. EndUpdate takes the same branch, so a Begin/End pair reaches
    // the same target only while scale_ stays the same between the two calls.
    if (scale_)
        scale_->BeginUpdate(); // asks the container's BeginUpdate through the queries
    else if (container_)
        container_->BeginUpdate();
}

void TKZMTimeLine3::EndUpdate()
{
    if (scale_)
        scale_->EndUpdate();
    else if (container_)
        container_->EndUpdate();
}

// Zooming works only through the ruler; without one, each zoom call does nothing.
void TKZMTimeLine3::ZoomIn()
{
    if (scale_)
        scale_->ZoomIn();
}

void TKZMTimeLine3::ZoomOut()
{
    if (scale_)
        scale_->ZoomOut();
}

void TKZMTimeLine3::ZoomFull()
{
    if (scale_)
        scale_->ZoomFull();
}

void TKZMTimeLine3::BeginMoveCursor()
{
    // The flag is set even without a ruler; DrawMoveCursor checks it, so drawing happens only
    // between BeginMoveCursor and EndMoveCursor.
    movingCursor_ = true;
    if (scale_)
        scale_->BeginMoveCursor();
}

void TKZMTimeLine3::EndMoveCursor()
{
    movingCursor_ = false;
    if (scale_)
        scale_->EndMoveCursor();
}

void TKZMTimeLine3::DrawMoveCursor(double position)
{
    // Positions sent outside a Begin/End pair, or with no ruler, are dropped.
    if (movingCursor_ && scale_)
        scale_->DrawMoveCursor(position);
}

double TKZMTimeLine3::GetMoveCursorPos() const
{
    // The ruler's position is preferred; the container is asked only when there is no ruler, and
    // -1 comes back when neither exists.
    if (scale_)
        return scale_->MoveCursorPos();
    return container_ ? container_->MoveCursorPos() : -1;
}

// ---- redrawing

namespace {

// Runs a redraw of the rows while the moving cursor shows: the cursor is ended around it
// with the container's update state as if one update were open, and then restored.
template <class Redraw>
void aroundMovingCursor(TKZMLineContainer3& c, Redraw redraw)
{
    // The caller's request flag and update count are saved first, so they can be put back after
    // the cursor is restarted.
    const bool requested = c.MoveCursorRequested();
    const int updates = c.UpdateCount();
    c.SetMoveCursorRequested(true);
    c.SetUpdateCount(1);
    // The forced state (flag true, count 1) holds across both EndMoveCursor and BeginMoveCursor,
    // and the saved values return only after the cursor is back.
    c.EndMoveCursor();
    redraw();
    c.BeginMoveCursor();
    c.SetMoveCursorRequested(requested);
    c.SetUpdateCount(updates);
}

} // namespace

// Without a container there are no rows, so nothing is redrawn.
void TKZMTimeLine3::RedrawLines(bool all)
{
    if (!container_)
        return;
    if (container_->MovingCursor())
        aroundMovingCursor(*container_, [&] { container_->RedrawLines(all); });
    else
        container_->RedrawLines(all);
}

void TKZMTimeLine3::FullRedrawLines(bool all)
{
    if (!container_)
        return;
    // There are three cases. While the moving cursor shows, the invalidation runs inside
    // aroundMovingCursor. With no open update, `all` is ignored and only a plain invalidation
    // runs. Otherwise ForceRedraw is set and Repaint follows at once.
    if (container_->MovingCursor()) {
        aroundMovingCursor(*container_, [&] { container_->InvalidateTL(all); });
    } else if (container_->UpdateCount() < 1) {
        container_->InvalidateTL(false);
    } else {
        container_->ForceRedraw = true;
        container_->InvalidateTL(all);
        container_->Repaint();
    }
}

// ---- rows

void TKZMTimeLine3::Clear()
{
    // Besides emptying the container, the vertical bar is brought up to date and the control is
    // invalidated.
    if (!container_)
        return;
    container_->Clear();
    updateVBar();
    Invalidate();
}

TKZMLine3* TKZMTimeLine3::AddLine(TKZMLineGroup3* group)
{
    // Every row-editing call is gated by canEditRows and returns null, or does nothing, when it
    // refuses.
    return canEditRows() ? container_->AddLine(group) : nullptr;
}

TKZMLine3* TKZMTimeLine3::InsertLine(TKZMLineGroup3* group, int index)
{
    return canEditRows() ? container_->InsertLine(group, index) : nullptr;
}

TKZMLine3* TKZMTimeLine3::InsertLine(TKZMLineGroup3* group, int index, TKZMLine3* line)
{
    return canEditRows() ? container_->InsertLine(group, index, line) : nullptr;
}

TKZMLineGroup3* TKZMTimeLine3::InsertGroup(int index)
{
    return canEditRows() ? container_->InsertGroup(index) : nullptr;
}

TKZMLineGroup3* TKZMTimeLine3::InsertGroup(int index, TKZMLineGroup3* group)
{
    return canEditRows() ? container_->InsertGroup(index, group) : nullptr;
}

TKZMLineGroup3* TKZMTimeLine3::AddGroup() { return canEditRows() ? container_->AddGroup() : nullptr; }

void TKZMTimeLine3::DeleteLine(int index)
{
    if (canEditRows())
        container_->DeleteLine(index);
}

void TKZMTimeLine3::DeleteLine(TKZMLine3* line)
{
    if (canEditRows()) {
        // The pointer is turned into its index among lines only. A null line or one the container
        // does not hold gives -1 and is ignored.
        const int index = indexAmongKind(container_->Items(), line);
        if (index >= 0)
            container_->DeleteLine(index);
    }
}

void TKZMTimeLine3::DeleteGroup(int index, bool withLines)
{
    if (canEditRows())
        container_->DeleteGroup(index, withLines);
}

void TKZMTimeLine3::DeleteGroup(TKZMLineGroup3* group, bool withLines)
{
    if (canEditRows()) {
        // Groups are looked up by their index among groups, so lines between them do not count.
        const int index = indexAmongKind(container_->Items(), group);
        if (index >= 0)
            container_->DeleteGroup(index, withLines);
    }
}

int TKZMTimeLine3::AddLineToGroup(int lineIndex, int groupIndex)
{
    // The result is -1 when editing is refused.
    return canEditRows() ? container_->AddLineToGroup(lineIndex, groupIndex) : -1;
}

void TKZMTimeLine3::MoveLine(TKZMLine3* line, int groupIndex, int index)
{
    // The group index is resolved through the container, and the result of GetGroup is passed on
    // as it is.
    if (container_)
        container_->MoveLine(line, container_->GetGroup(groupIndex), index);
}

void TKZMTimeLine3::MoveLine(TKZMLine3* line, TKZMLineGroup3* group, int index)
{
    if (container_)
        container_->MoveLine(line, group, index);
}

void TKZMTimeLine3::MoveLine(TKZMLine3* line, int index)
{
    // The line stays in its current group and only changes its place there; a null line is
    // ignored.
    if (container_ && line)
        container_->MoveLine(line, line->Group, index);
}

void TKZMTimeLine3::MoveGroup(TKZMLineGroup3* group, int index)
{
    if (container_)
        container_->MoveGroup(group, index);
}

void TKZMTimeLine3::MoveSelection(TKZMSelection3* selection, TKZMLine3* line, int index)
{
    if (container_)
        container_->MoveSelection(selection, line, index);
}

int TKZMTimeLine3::CheckDragSelection(TKZMDragDrop3& drag)
{
    if (!container_)
        return 0;
    // The output fields are reset before the container fills them, so a caller never sees values
    // from an earlier drag.
    drag.Start = drag.End = drag.TargetStart = drag.TargetEnd = -1;
    drag.Line = nullptr;
    const int y = drag.Y;
    // The container works in its own coordinates. For example, with Y 120 and a container top of
    // 40 it sees 80, and the caller's 120 is restored afterwards.
    drag.Y = y - container_->Top();
    const int result = container_->DragSelection(drag);
    drag.Y = y;
    return result;
}

int TKZMTimeLine3::CheckDragSelection(double& start, double& end, int alignIndex, TKZMLine3* line)
{
    // The result is 0 when there is no container.
    return container_ ? container_->DragSelection(start, end, alignIndex, line) : 0;
}

void TKZMTimeLine3::DrawDropRect(TKZMLine3* line, int start, int end)
{
    if (container_)
        container_->DrawDropRect(line, start, end);
}

TKZMDrawItem3* TKZMTimeLine3::GetObjectByCoordinate(int x, int y) const
{
    // Only y is shifted by the container's top; x is passed through unchanged.
    return container_ ? container_->GetObjectByCoordinate(x, y - container_->Top()) : nullptr;
}

TKZMTLObjectList* TKZMTimeLine3::GetOjectsListByCoordinate(int x, int y, TKZMTLObjectList* list) const
{
    // Without a container, the caller's list comes back untouched.
    return container_ ? container_->GetOjectsListByCoordinate(x, y - container_->Top(), list) : list;
}

// ---- counts and accessors

int TKZMTimeLine3::GetItemCount() const { return container_ ? container_->GetItemCount() : 0; }

int TKZMTimeLine3::GetLineCount() const { return container_ ? container_->GetLineCount() : 0; }

int TKZMTimeLine3::GetGroupCount() const { return container_ ? container_->GetGroupCount() : 0; }

TKZMBaseLine3* TKZMTimeLine3::GetItems(int index) const { return container_ ? container_->GetItem(index) : nullptr; }

TKZMLine3* TKZMTimeLine3::GetLines(int index) const { return container_ ? container_->GetLine(index) : nullptr; }

TKZMLineGroup3* TKZMTimeLine3::GetGroup(int index) const { return container_ ? container_->GetGroup(index) : nullptr; }

TKZMLine3* TKZMTimeLine3::GetActivedLine() const { return container_ ? container_->GetActivedLine() : nullptr; }

TKZMLineGroup3* TKZMTimeLine3::GetActivedGroup() const { return container_ ? container_->GetActivedGroup() : nullptr; }

TKZMSelection3* TKZMTimeLine3::GetSelectSelection() const
{
    return container_ ? container_->GetSelectSelection() : nullptr;
}

TKZMBaseLine3* TKZMTimeLine3::GetNextVisibleItem(const TKZMBaseLine3* row) const
{
    return container_ ? container_->GetNextVisibleItem(row) : nullptr;
}

TKZMBaseLine3* TKZMTimeLine3::GetPreviousVisibleItem(const TKZMBaseLine3* row) const
{
    return container_ ? container_->GetPreviosVisibleItem(row) : nullptr;
}
