// The line container's moves: where a dragged row or selection would land, the drag
// events, what a drop does, the same moves as public operations, and the drop rectangle
// of an outside drag.
#include "controls/timeline/LineContainer.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "platform/skin/SkinScrollBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool inGroupBlock(const std::vector<TKZMBaseLine3*>& rows, int position, int& groupStart, int& blockEnd)
{
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const auto* group = dynamic_cast<const TKZMLineGroup3*>(rows[static_cast<std::size_t>(i)]);
        if (!group)
            continue;
        const int end = i + group->LineCount();
        if (position > i && position <= end) {
            groupStart = i;
            blockEnd = end + 1;
            return true;
        }
        i = end;
    }
    return false;
}

// The first row of top-level slot k in the list; the list's size at or past the end.
int slotStart(const std::vector<TKZMBaseLine3*>& rows, int slot)
{
    int k = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (k++ == slot)
            return i;
        if (const auto* group = dynamic_cast<const TKZMLineGroup3*>(rows[static_cast<std::size_t>(i)]))
            i += group->LineCount();
    }
    return static_cast<int>(rows.size());
}

int slotCount(const std::vector<TKZMBaseLine3*>& rows)
{
    int k = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i, ++k) {
        if (const auto* group = dynamic_cast<const TKZMLineGroup3*>(rows[static_cast<std::size_t>(i)]))
            i += group->LineCount();
    }
    return k;
}

} // namespace

// ---- layout after a move

void TKZMLineContainer3::layoutAll()
{
    int top = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == fixedCount_)
            top = (fixedCount_ > 0 ? top : 0) - scrollPos_;
        TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
        if (!row->Visible())
            continue;
        if (auto* line = dynamic_cast<TKZMLine3*>(row); line && line->Group && !lineShown(line)) {
            line->SetDrawRect(line->Group->DrawRect(), true);
            continue;
        }
        const int h = std::clamp(row->Height(), 0, 1 << 20);
        row->SetDrawRect(TRect(0, top, Width(), top + h), true);
        top = static_cast<int>(std::min<long long>(static_cast<long long>(top) + h, 1 << 30));
    }
    SetFixedHeight();
}

int TKZMLineContainer3::lineDestination(const TKZMLine3* line, const TKZMLineGroup3* group, int index) const
{
    const int g = globalIndexOf(line);
    if (g < 0)
        return -1;
    std::vector<TKZMBaseLine3*> rest(items_);
    rest.erase(rest.begin() + g);
    index = std::max(index, 0);
    if (group) {
        const auto it = std::find(rest.begin(), rest.end(), group);
        if (it == rest.end())
            return -1;
        const int cap = group->LineCount() - (line->Group == group ? 1 : 0);
        return static_cast<int>(it - rest.begin()) + 1 + std::min(index, cap);
    }
    int dest;
    if (operationMode_ == omApplyingDrop) {
        // A global index of the list as it was, the line still in it.
        dest = std::clamp(index > g ? index - 1 : index, 0, static_cast<int>(rest.size()));
    } else {
        if (index > slotCount(rest))
            return -1;
        dest = slotStart(rest, index);
    }
    int groupStart = 0, blockEnd = 0;
    if (inGroupBlock(rest, dest, groupStart, blockEnd))
        dest = index > g ? blockEnd : groupStart;
    return dest;
}

// ---- moves by program

void TKZMLineContainer3::MoveLine(TKZMLine3* line, TKZMLineGroup3* group, int index)
{
    const int g = globalIndexOf(line);
    if (g < 0 || (group && globalIndexOf(group) < 0))
        return;
    const int dest = lineDestination(line, group, index);
    if (dest < 0 || (dest == g && line->Group == group))
        return;
    // The first scrolled line joining the fixed group just above it leaves the scrolled
    // rows for the fixed block, so the scrolled rows lose its height.
    const bool joinsFixedBlock = dest == g && g == fixedCount_ && group && globalIndexOf(group) < fixedCount_;
    const int fixedLines = GetFixedLines();
    TKZMLineGroup3* old = line->Group;
    if (old)
        old->SetLineCount(old->LineCount() - 1);
    if (group)
        group->SetLineCount(group->LineCount() + 1);
    items_.erase(items_.begin() + g);
    items_.insert(items_.begin() + dest, line);
    line->Group = group;
    line->ExpandCollapse(!group || group->Expanded() || (!group->Visible() && !group->HideLineIfHideGroup));
    RenameGroup();
    line->LineToGroup(group ? group->Index : -1);
    restoreFixedLines(fixedLines);
    layoutAll();
    if (joinsFixedBlock && line->Visible() && lineShown(line) && vScrollBar_) {
        const long long up = static_cast<long long>(vScrollBar_->Position()) - line->DrawRect().Height();
        vScrollBar_->SetPosition(static_cast<int>(std::max<long long>(up, std::numeric_limits<int>::min())));
    }
    line->NeedRebuild = true;
    rowsChanged();
    Invalidate();
}

void TKZMLineContainer3::moveLineInGlobalIndex(TKZMLine3* line, int target, TKZMLineGroup3* group)
{
    const int saved = operationMode_;
    operationMode_ = omApplyingDrop;
    MoveLine(line, group, target);
    operationMode_ = saved;
}

void TKZMLineContainer3::MoveGroup(TKZMLineGroup3* group, int index)
{
    const int g = globalIndexOf(group);
    if (g < 0)
        return;
    const int lines = group->LineCount();
    std::vector<TKZMBaseLine3*> block(items_.begin() + g, items_.begin() + g + lines + 1);
    std::vector<TKZMBaseLine3*> rest(items_);
    rest.erase(rest.begin() + g, rest.begin() + g + lines + 1);
    index = std::max(index, 0);
    int dest;
    if (operationMode_ == omApplyingDrop) {
        dest = std::clamp(index > g ? index - lines - 1 : index, 0, static_cast<int>(rest.size()));
        int groupStart = 0, blockEnd = 0;
        if (inGroupBlock(rest, dest, groupStart, blockEnd))
            dest = index > g ? blockEnd : groupStart;
    } else {
        if (index > slotCount(rest))
            return;
        dest = slotStart(rest, index);
    }
    if (dest == g)
        return;
    const int fixedLines = GetFixedLines();
    rest.insert(rest.begin() + dest, block.begin(), block.end());
    items_ = std::move(rest);
    RenameGroup();
    restoreFixedLines(fixedLines);
    layoutAll();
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
    if (!selection || !line || globalIndexOf(line) < 0)
        return;
    TKZMLine3* source = selection->Line();
    if (!source || globalIndexOf(source) < 0)
        return;
    if (source == line) {
        if (!line->ReindexSelection)
            line->MoveSelection(selection->Index, index);
        return;
    }
    TKZMSelection3* selected = selectedSelection_;
    TKZMSelection3* dragged = draggedSelection_;
    const int mode = operationMode_;
    TKZMSelection3* moved = source->DeleteSelection(selection->Index, false);
    if (!moved)
        return;
    line->InsertSelection(index, moved);
    if (moved->Selected() && !line->Selected())
        moved->SetSelected(false);
    selectedSelection_ = selected;
    draggedSelection_ = dragged;
    operationMode_ = mode;
}

// ---- the drop of a dragged row

bool TKZMLineContainer3::trackDrop(int y)
{
    const int n = GetItemCount();
    if (n == 0)
        return false;
    const int start = std::clamp(dropIndex_, 0, n);
    int k = start;
    bool tried = false;
    for (int guard = 0; guard <= n + 1; ++guard) {
        const TKZMBaseLine3* row = GetItem(std::min(k, n - 1));
        const TRect& r = row->DrawRect();
        if (k < n && y < r.top) {
            tried = true;
            int j = k - 1;
            while (j >= 0 && !ItemIsVisible(items_[static_cast<std::size_t>(j)]))
                --j;
            if (j < 0)
                break;
            k = j;
        } else if (k < n && y >= r.bottom) {
            tried = true;
            int j = k + 1;
            while (j < n && !ItemIsVisible(items_[static_cast<std::size_t>(j)]))
                ++j;
            k = j;
            if (j == n)
                break;
        } else if (k >= n && y < r.bottom) {
            // Past the end, back over the last visible row.
            tried = true;
            const TKZMBaseLine3* last = GetPreviosVisibleItem(n);
            if (!last)
                break;
            k = last->GlobalIndex;
        } else {
            break;
        }
    }
    dropIndex_ = std::max(k, 0);
    return tried || k != start;
}

void TKZMLineContainer3::unhighlightDropGroup()
{
    if (dropTargetGroup_)
        dropTargetGroup_->SelectHeader(false);
}

bool TKZMLineContainer3::selectGroupHeader(int index, int x, int y)
{
    if (operationMode_ != omDragRow || !dynamic_cast<TKZMLine3*>(pressedRow_))
        return false;
    TKZMLineGroup3* candidate = nullptr;
    TKZMBaseLine3* row = GetItem(index);
    if (auto* group = dynamic_cast<TKZMLineGroup3*>(row)) {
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

int TKZMLineContainer3::getMoveParametr(int& target)
{
    const int n = GetItemCount();
    const int g = globalIndexOf(pressedRow_);
    if (n == 0 || g < 0)
        return -1;
    const bool toEnd = dropIndex_ >= n;
    const int drop = toEnd ? n - 1 : std::max(dropIndex_, 0);
    if (auto* group = dynamic_cast<TKZMLineGroup3*>(pressedRow_)) {
        const int lines = group->LineCount();
        if (drop > g && drop <= g + lines)
            return -1;
        int t = toEnd ? n : drop;
        if (const auto* line = lineAt(drop); line && line->Group && !toEnd) {
            if (line->Group->Index == group->Index + 1)
                return 0;
            t = line->Group->GlobalIndex;
        }
        if (t == g)
            return -1;
        if (t == g + lines + 1)
            return 0;
        target = t;
        return 1;
    }
    auto* line = static_cast<TKZMLine3*>(pressedRow_);
    if (TKZMLineGroup3* group = dropTargetGroup_) {
        const int gg = group->GlobalIndex;
        if (drop == gg)
            target = 0;
        else if (group->Expanded() && !toEnd)
            target = drop - gg - 1;
        else
            target = group->LineCount();
        // Within its own group the line's removal shifts the places below it.
        if (line->Group == group && line->GetIndexInGroup() < target)
            --target;
        return 1;
    }
    target = toEnd ? n : drop;
    const int dest = [&] {
        const int saved = operationMode_;
        operationMode_ = omApplyingDrop;
        const int d = lineDestination(line, nullptr, target);
        operationMode_ = saved;
        return d;
    }();
    return dest < 0 || (dest == g && !line->Group) ? 0 : 1;
}

void TKZMLineContainer3::moveElement()
{
    int target = 0;
    if (getMoveParametr(target) != 1)
        return;
    TKZMBaseLine3* row = pressedRow_;
    BeginUpdate();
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
        if (dropTargetGroup_)
            MoveLine(line, dropTargetGroup_, target);
        else
            moveLineInGlobalIndex(line, target, nullptr);
        if (OnEndLineDrag && life.Alive())
            OnEndLineDrag(sender(), line, oldGroup, oldInGroup);
    }
    EndUpdate();
}

// ---- the drop of a dragged selection

int TKZMLineContainer3::correctSuperPos(double& start, double& end, int alignIndex, TKZMSelection3* selection,
                                        TKZMLine3* line, bool flag)
{
    if (!line)
        return 0;
    if (selection && selection->Line() == line && line->Superposition() == spInsertAndMove) {
        insertIndex_ = line->GetInsertSelectionIndex(dragX_, selection);
        return insertIndex_ != selection->Index + 1 ? 2 : 0;
    }
    return line->CorrectSuperPos(start, end, selection, kMoveWhole, selection ? selection->AlignIndex : alignIndex,
                                 flag)
               ? 1
               : 0;
}

void TKZMLineContainer3::sendOnMoveSelection()
{
    TKZMSelection3* selection = draggedSelection_;
    if (!selection || items_.empty())
        return;
    const double length = selection->Length();
    const double p = query(ipPixelToPos, dragX_ - param_->HeadWidth);
    double& start = param_->DragStart;
    double& end = param_->DragEnd;
    start = p - grabOffsetStart_;
    end = p - grabOffsetEnd_;
    if (hasQuery()) {
        const double minPos = query(ipScale, 4), maxPos = query(ipScale, 5);
        if (param_->UseLBoundWhenMoveSelection && start < minPos) {
            start = minPos;
            end = minPos + length;
        } else if (param_->UseRBoundWhenMoveSelection && end > maxPos) {
            end = maxPos;
            start = maxPos - length;
        }
    }
    acceptDrop_ = true;
    TKZMLine3* target = lineAt(std::min(dropIndex_, GetItemCount() - 1));
    if (!target || !target->Enabled()) {
        acceptDrop_ = false;
        return;
    }
    if (OnMoveSelDrag) {
        const auto life = selection->LifeToken(), targetLife = target->LifeToken();
        OnMoveSelDrag(sender(), selection, target, start, end, acceptDrop_);
        if (!life.Alive() || !targetLife.Alive() || draggedSelection_ != selection) {
            acceptDrop_ = false;
            return;
        }
    }
    // A handler's answer that is no range is a refusal; reversed ends are put in order.
    if (!std::isfinite(start) || !std::isfinite(end)) {
        acceptDrop_ = false;
        return;
    }
    if (end < start)
        std::swap(start, end);
    if (acceptDrop_)
        moveSelectionMode_ = correctSuperPos(start, end, 0, selection, target, start < selection->StartPos());
}

void TKZMLineContainer3::dropSelection()
{
    TKZMSelection3* selection = draggedSelection_;
    if (!selection || moveSelectionMode_ == 0 || items_.empty())
        return;
    TKZMLine3* target = lineAt(std::min(dropIndex_, GetItemCount() - 1));
    TKZMLine3* source = selection->Line();
    if (!target || !source)
        return;
    if (target == source && selection->StartPos() == param_->DragStart && selection->EndPos() == param_->DragEnd)
        return;
    const auto life = selection->LifeToken(), targetLife = target->LifeToken(), sourceLife = source->LifeToken();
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
        const double d = query(ipPixelToPos, dragX_ - param_->HeadWidth) - grabOffsetStart_;
        target->SeparateContinualSelection(insertIndex_, selection, d, d);
    } else {
        selection->SetViewRect(param_->DragStart, param_->DragEnd, true);
    }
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
    if (OnEndSelDrag)
        OnEndSelDrag(sender(), target, selection, sourceLife.Alive() ? source : nullptr);
    if (targetLife.Alive())
        target->RedrawMe();
}

// ---- outside drags

int TKZMLineContainer3::DragSelection(TKZMDragDrop3& drag)
{
    const double p = query(ipPixelToPos, drag.X - param_->HeadWidth);
    drag.TargetStart = p - drag.Length / 2;
    drag.TargetEnd = drag.TargetStart + drag.Length;
    int result = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
        if (!ItemIsVisible(row) || !row->Enabled())
            continue;
        const int code = HitTest(drag.X, drag.Y, i);
        if (code <= chOutside)
            continue;
        if (code == chLineTime) {
            auto* line = static_cast<TKZMLine3*>(row);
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
    if (drag.Line && drag.Line != drag.TargetLine) {
        drag.Start = p - drag.Length / 2;
        drag.End = drag.Start + drag.Length;
        const bool held = globalIndexOf(drag.Line) >= 0;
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
    if (!line || globalIndexOf(line) < 0)
        return 0;
    return line->CorrectSuperPos(start, end, nullptr, kMoveStart, alignIndex, false) ? 1 : 0;
}

void TKZMLineContainer3::DrawDropRect(TKZMLine3* line, double start, double end)
{
    if (line && globalIndexOf(line) >= 0 && ItemIsVisible(line) && std::isfinite(start) && std::isfinite(end)) {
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
