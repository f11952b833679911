// The line container's rows: inserting, deleting, renumbering, fixed rows, placing,
// shifting, scrolling, collapsing and the update bracket.
#include "controls/timeline/LineContainer.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "platform/skin/SkinScrollBar.h"

#include <algorithm>
#include <memory>

namespace {

// The tallest row: far beyond any screen, and small enough that the rows' sums fit.
constexpr int kMaxRowHeight = 1 << 20;

// A row's stored height (a collapsed line keeps its own while it lies under its group).
int rowHeight(const TKZMBaseLine3* row) { return std::clamp(row->Height(), 0, kMaxRowHeight); }

TRect placedAt(int top, int height, int width) { return TRect(0, top, width, top + height); }

} // namespace

bool TKZMLineContainer3::lineShown(const TKZMLine3* line) const
{
    return !line->Group || (line->Group->Visible() && line->Group->Expanded()) ||
           (!line->Group->Visible() && !line->Group->HideLineIfHideGroup);
}

// ---- renumbering

void TKZMLineContainer3::RenameGroup()
{
    int groups = 0;
    const int n = GetItemCount();
    for (int i = 0; i < n; ++i) {
        TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
        row->GlobalIndex = i;
        if (auto* group = dynamic_cast<TKZMLineGroup3*>(row)) {
            group->Index = groups++;
            // Lines that follow beyond the end do not exist: the count shrinks to what is there.
            int count = 0;
            while (count < group->LineCount() && i + 1 + count < n &&
                   items_[static_cast<std::size_t>(i + 1 + count)]->Kind() == kItemLine)
                ++count;
            if (count != group->LineCount())
                group->SetLineCount(count);
            for (int k = 1; k <= count; ++k) {
                auto* line = static_cast<TKZMLine3*>(items_[static_cast<std::size_t>(i + k)]);
                line->GlobalIndex = i + k;
                if (line->Group != group) {
                    line->Group = group;
                    line->LineToGroup(group->Index);
                    line->NeedRebuild = true;
                }
                line->Index = i + k - groups;
            }
            i += count;
            continue;
        }
        auto* line = static_cast<TKZMLine3*>(row);
        line->Index = i - groups;
        if (line->Group) {
            line->Group = nullptr;
            line->LineToGroup(-1);
            if (!line->Expanded())
                line->ExpandCollapse(true);
            line->NeedRebuild = true;
        }
    }
    groupCount_ = groups;
}

// ---- fixed rows

void TKZMLineContainer3::SetFixedLines(int count)
{
    if (count < 0)
        return;
    int i = 0, counted = 0;
    const int n = GetItemCount();
    while (counted < count && i < n) {
        if (const auto* group = dynamic_cast<const TKZMLineGroup3*>(items_[static_cast<std::size_t>(i)]))
            i += group->LineCount();
        ++i;
        ++counted;
    }
    fixedCount_ = std::min(i, n) + (count - counted);
    SetFixedHeight();
}

int TKZMLineContainer3::fixedBottom() const
{
    const TKZMBaseLine3* p = fixedCount_ > 0 ? GetPreviosVisibleItem(std::min(fixedCount_, GetItemCount())) : nullptr;
    return p ? p->DrawRect().bottom : 0;
}

void TKZMLineContainer3::SetFixedHeight()
{
    const int n = GetItemCount();
    int b = 0;
    if (fixedCount_ > 0 && fixedCount_ < n) {
        if (const TKZMBaseLine3* p = GetPreviosVisibleItem(fixedCount_))
            b = p->DrawRect().bottom;
    }
    for (int i = 0; i < n; ++i) {
        if (auto* line = dynamic_cast<TKZMLine3*>(items_[static_cast<std::size_t>(i)]))
            line->SetFixedHeight(i < fixedCount_ ? 0 : b);
    }
}

void TKZMLineContainer3::restoreFixedLines(int fixedLines) { SetFixedLines(fixedLines); }

// ---- placing

TRect TKZMLineContainer3::rectForNewLine(int globalIndex, const TKZMBaseLine3* row) const
{
    const int h = rowHeight(row);
    const TRect plain = placedAt(0, h, Width());
    if (GetItemCount() <= 1)
        return plain;
    const TKZMBaseLine3* p = GetPreviosVisibleItem(globalIndex);
    const auto* line = dynamic_cast<const TKZMLine3*>(row);
    const bool inGroup = line && line->Group;
    if (p && (inGroup || p->GlobalIndex >= fixedCount_ || globalIndex == GetItemCount() - 1))
        return placedAt(p->DrawRect().bottom, h, Width());
    if (const TKZMBaseLine3* next = GetNextVisibleItem(globalIndex))
        return placedAt(next->DrawRect().top, h, Width());
    return p ? placedAt(p->DrawRect().bottom, h, Width()) : plain;
}

void TKZMLineContainer3::ChangePosY(int first, int last, int delta, bool markStale)
{
    if (last < first && last >= 0)
        std::swap(first, last);
    if (first < 0 || last >= GetItemCount())
        return;
    enum class State { Normal, Aligned, Stacked } state = State::Normal;
    const TKZMBaseLine3* prev = nullptr;
    for (int i = first - 1; i >= 0 && !prev; --i) {
        if (items_[static_cast<std::size_t>(i)]->Visible())
            prev = items_[static_cast<std::size_t>(i)];
    }
    const int lastFixedBottom = fixedBottom();
    for (int i = first; i <= last; ++i) {
        TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
        if (!row->Visible())
            continue;
        // A line under its collapsed group lies on the group's rectangle.
        if (auto* line = dynamic_cast<TKZMLine3*>(row); line && line->Group && !lineShown(line)) {
            line->SetDrawRect(line->Group->DrawRect(), true);
            continue;
        }
        TRect r = row->DrawRect();
        const int h = r.Height();
        if (state == State::Stacked && prev) {
            r = placedAt(prev->DrawRect().bottom, h, r.right);
        } else {
            OffsetRect(&r, 0, delta);
            if (i < fixedCount_) {
                if (i == 0 || !prev)
                    r = placedAt(0, h, r.right);
                else if (r.top != prev->DrawRect().bottom)
                    r = placedAt(prev->DrawRect().bottom, h, r.right);
            }
            if (i == fixedCount_ && fixedCount_ > 0 && scrollPos_ > 0 && state == State::Normal) {
                if (r.top == lastFixedBottom) {
                    OffsetRect(&r, 0, -scrollPos_);
                    state = State::Stacked;
                } else {
                    state = State::Aligned;
                }
            }
        }
        row->SetDrawRect(r, true);
        if (markStale)
            row->NeedRebuild = true;
        prev = row;
    }
    SetFixedHeight();
}

void TKZMLineContainer3::Scroll(int delta, int from)
{
    for (int i = std::max({from, fixedCount_, 0}); i < GetItemCount(); ++i) {
        TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
        TRect r = row->DrawRect();
        OffsetRect(&r, 0, delta);
        row->SetDrawRect(r, true);
    }
}

void TKZMLineContainer3::ScrollChange()
{
    if (!vScrollBar_ || !vScrollBar_->Visible())
        return;
    const int p = vScrollBar_->Position();
    const bool open = updateCount_ > 0;
    if (open) {
        for (TKZMBaseLine3* row : items_)
            row->EndUpdate();
    }
    Scroll(scrollPos_ - p, 0);
    if (open) {
        for (TKZMBaseLine3* row : items_)
            row->BeginUpdate();
    }
    scrollPos_ = p;
    if (p == 0)
        rowsChanged();
    RedrawLines(true);
}

void TKZMLineContainer3::MakeVisible(TKZMBaseLine3* row)
{
    const int g = globalIndexOf(row);
    if (g < 0 || !ItemIsVisible(row) || g < fixedCount_ || !vScrollBar_)
        return;
    const int b = fixedBottom();
    int bottom = row->DrawRect().bottom;
    const auto* group = dynamic_cast<const TKZMLineGroup3*>(row);
    if (group && group->Expanded() && group->LineCount() > 0) {
        if (const TKZMBaseLine3* last = GetItem(g + group->LineCount()))
            bottom = last->DrawRect().bottom;
    }
    const int top = row->DrawRect().top;
    if (top < b || (group && group->Expanded() && bottom - top > Height()))
        vScrollBar_->SetPosition(vScrollBar_->Position() + top - b);
    else if (bottom > Height())
        vScrollBar_->SetPosition(bottom + vScrollBar_->Position() - Height());
}

// ---- inserting

TKZMLine3* TKZMLineContainer3::InsertLine(TKZMLineGroup3* group, int indexInGroup)
{
    auto* line = new TKZMLine3();
    line->SetDrawRect(TRect(0, 0, 0, param_->LineHeight), false);
    if (!InsertLine(group, indexInGroup, line)) {
        delete line;
        return nullptr;
    }
    return line;
}

TKZMLine3* TKZMLineContainer3::AddLine(TKZMLineGroup3* group)
{
    return InsertLine(group, group ? group->LineCount() : GetItemCount() + 1);
}

TKZMLine3* TKZMLineContainer3::InsertLine(TKZMLineGroup3* group, int indexInGroup, TKZMLine3* line)
{
    // A group of another container, or a line already held, is not taken.
    if (!line || (group && globalIndexOf(group) < 0) || globalIndexOf(line) >= 0)
        return nullptr;
    const int fixedLines = GetFixedLines();
    const bool wasOpen = updateCount_ > 0;
    int target = group ? IndexInGroupToGlobal(group, indexInGroup) : DrawIndexToGlobal(indexInGroup);
    target = std::clamp(target, 0, GetItemCount());
    BeginUpdate();
    line->SetVisible(group && group->HideLineIfHideGroup ? group->Visible() : true);
    giveProperties(line);
    hookLine(line);
    line->Group = group;
    line->LineToGroup(group ? group->Index : -1);
    line->GlobalIndex = target;
    items_.insert(items_.begin() + target, line);
    if (group)
        group->SetLineCount(group->LineCount() + 1);
    RenameGroup();
    line->SetDrawRect(rectForNewLine(target, line), true);
    restoreFixedLines(fixedLines);
    const bool shown = !group || group->Expanded();
    if (!shown)
        line->ExpandCollapse(false);
    if (shown && target + 1 < GetItemCount() && ItemIsVisible(line))
        ChangePosY(target + 1, GetItemCount() - 1, rowHeight(line), false);
    if (!shown && group)
        line->SetDrawRect(group->DrawRect(), true);
    rowsChanged();
    EndUpdate();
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
    if (!group || globalIndexOf(group) >= 0)
        return nullptr;
    const int fixedLines = GetFixedLines();
    const int target = DrawIndexToGlobal(drawIndex);
    // A group brings no lines of its own; those after it stay where they are.
    group->SetLineCount(0);
    group->GlobalIndex = target;
    items_.insert(items_.begin() + target, group);
    giveProperties(group);
    hookGroup(group);
    RenameGroup();
    group->SetDrawRect(rectForNewLine(target, group), true);
    restoreFixedLines(fixedLines);
    if (group->Visible() && target + 1 < GetItemCount())
        ChangePosY(target + 1, GetItemCount() - 1, rowHeight(group), false);
    rowsChanged();
    Invalidate();
    return group;
}

// ---- deleting

void TKZMLineContainer3::deleteRowAt(int globalIndex, int& removedHeight)
{
    TKZMBaseLine3* row = items_[static_cast<std::size_t>(globalIndex)];
    if (ItemIsVisible(row))
        removedHeight += rowHeight(row);
    forgetRow(row);
    items_.erase(items_.begin() + globalIndex);
    row->OnRedraw = nullptr;
    delete row;
}

void TKZMLineContainer3::DeleteLine(int lineIndex)
{
    const int g = LineIndexToGlobal(lineIndex);
    if (g < 0)
        return;
    int fixedLines = GetFixedLines();
    auto* line = static_cast<TKZMLine3*>(items_[static_cast<std::size_t>(g)]);
    if (g < fixedCount_ && !line->Group)
        fixedLines = std::max(fixedLines - 1, 0);
    if (line->Group)
        line->Group->SetLineCount(line->Group->LineCount() - 1);
    int removed = 0;
    deleteRowAt(g, removed);
    BeginUpdate();
    RenameGroup();
    restoreFixedLines(fixedLines);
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
    auto* group = static_cast<TKZMLineGroup3*>(items_[static_cast<std::size_t>(g)]);
    int fixedLines = GetFixedLines();
    if (g < fixedCount_)
        fixedLines = std::max(fixedLines - 1, 0);
    int removed = 0;
    const int lines = group->LineCount();
    if (withLines) {
        for (int k = lines; k >= 1; --k)
            deleteRowAt(g + k, removed);
    } else {
        // The lines stay as top-level lines, shown below one another.
        for (int k = 1; k <= lines; ++k) {
            auto* line = static_cast<TKZMLine3*>(items_[static_cast<std::size_t>(g + k)]);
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
    if (!withLines && lines > 0 && g < GetItemCount()) {
        // The freed lines are stacked from where the group was.
        const TKZMBaseLine3* before = GetPreviosVisibleItem(g);
        int top = before ? before->DrawRect().bottom : 0;
        for (int i = g; i < GetItemCount(); ++i) {
            TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
            if (!ItemIsVisible(row)) {
                if (auto* line = dynamic_cast<TKZMLine3*>(row); line && line->Group)
                    line->SetDrawRect(line->Group->DrawRect(), true);
                continue;
            }
            row->SetDrawRect(placedAt(top, rowHeight(row), Width()), true);
            top += rowHeight(row);
        }
        SetFixedHeight();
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
    cancelHintFor(hintItem_);
    activeRow_ = nullptr;
    selectedSelection_ = nullptr;
    pressedRow_ = nullptr;
    draggedSelection_ = nullptr;
    dropTargetGroup_ = nullptr;
    dropLine_ = nullptr;
    dropShown_ = false;
    if (operationMode_ != omNone)
        operationMode_ = omRefused;
    while (!items_.empty()) {
        TKZMBaseLine3* row = items_.back();
        items_.pop_back();
        row->OnRedraw = nullptr;
        if (auto* line = dynamic_cast<TKZMLine3*>(row))
            line->OnSelectionDelete = nullptr;
        delete row;
    }
    bounds_.Clear();
    groupCount_ = 0;
    restoreFixedLines(fixedLines);
    if (!destroying_)
        Invalidate();
}

int TKZMLineContainer3::AddLineToGroup(int lineIndex, int groupIndex)
{
    TKZMLine3* line = GetLine(lineIndex);
    TKZMLineGroup3* group = GetGroup(groupIndex);
    if (groupIndex >= groupCount_ || !line || !group)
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
    if (OnGroupExpanding) {
        const auto life = group->LifeToken();
        OnGroupExpanding(sender(), group, !group->Expanded(), accept);
        if (!life.Alive())
            return;
        globalIndex = globalIndexOf(group);
        if (globalIndex < 0)
            return;
    }
    if (!accept)
        return;
    const int lines = group->LineCount();
    if (lines > 0) {
        const bool fixed = globalIndex < fixedCount_;
        const int fixedLimit = fixed ? fixedBottom() : 0;
        TRect placed = group->DrawRect();
        for (int k = 1; k <= lines; ++k) {
            TKZMBaseLine3* row = items_[static_cast<std::size_t>(globalIndex + k)];
            row->ExpandCollapse(expand);
            if (!row->Visible() || !group->Visible())
                continue;
            placed = expand ? placedAt(placed.bottom, rowHeight(row), Width()) : group->DrawRect();
            row->SetDrawRect(placed, true);
        }
        const int afterBlock = globalIndex + lines;
        if (TKZMBaseLine3* next = GetNextVisibleItem(afterBlock)) {
            SetFixedHeight();
            const int delta = placed.bottom - next->DrawRect().top - (fixed ? scrollPos_ : 0);
            ChangePosY(next->GlobalIndex, GetItemCount() - 1, delta, false);
            rowsChanged();
            if (!expand && next->DrawRect().top < fixedLimit && next->DrawRect().top > group->DrawRect().top &&
                vScrollBar_)
                vScrollBar_->SetPosition(0);
        } else {
            rowsChanged();
        }
    }
    // The group's own flag, without asking the container again.
    auto request = std::move(group->OnExpandRequest);
    group->OnExpandRequest = nullptr;
    group->ExpandCollapse(expand);
    group->OnExpandRequest = std::move(request);
    group->NeedRebuild = true;
    if (OnGroupExpand) {
        const auto life = group->LifeToken();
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
    if (!row) {
        if (item)
            DrawLine(item);
        return;
    }
    const int g = globalIndexOf(row);
    if (g < 0)
        return;
    BeginUpdate();
    const int h = rowHeight(row);
    const bool visible = row->Visible();
    if (row == pressedRow_) {
        pressedRow_ = nullptr;
        if (operationMode_ != omNone)
            operationMode_ = omRefused;
    }
    const int last = GetItemCount() - 1;
    if (auto* line = dynamic_cast<TKZMLine3*>(row)) {
        const bool shown = lineShown(line);
        if (visible)
            line->SetDrawRect(shown ? rectForNewLine(g, line) : line->Group->DrawRect(), true);
        if (shown)
            ChangePosY(g + 1, last, visible ? h : -h, false);
        if (!visible)
            cancelHintFor(line);
    } else {
        auto* group = static_cast<TKZMLineGroup3*>(row);
        if (visible)
            group->SetDrawRect(rectForNewLine(g, group), true);
        else
            cancelHintFor(group);
        const int lines = group->LineCount();
        if (group->HideLineIfHideGroup) {
            ChangePosY(g + lines + 1, last, visible ? h : -h, false);
            for (int k = 1; k <= lines; ++k) {
                if (TKZMLine3* line = lineAt(g + k))
                    line->SetVisible(visible);
            }
        } else {
            ChangePosY(g + 1, last, visible ? h : -h, false);
            if (!group->Expanded()) {
                // Without their group the lines of a collapsed group show flat; with it they
                // lie under it again.
                int sum = 0;
                TRect placed = visible ? group->DrawRect() : TRect();
                const TKZMBaseLine3* p = GetPreviosVisibleItem(g);
                int top = p ? p->DrawRect().bottom : 0;
                for (int k = 1; k <= lines; ++k) {
                    TKZMLine3* line = lineAt(g + k);
                    if (!line || !line->Visible())
                        continue;
                    line->ExpandCollapse(!visible);
                    line->SetDrawRect(visible ? placed : placedAt(top, rowHeight(line), Width()), true);
                    top += rowHeight(line);
                    sum += rowHeight(line);
                }
                ChangePosY(g + lines + 1, last, visible ? -sum : sum, false);
            }
            for (int k = 1; k <= lines; ++k) {
                if (TKZMLine3* line = lineAt(g + k)) {
                    line->LineToGroup(group->Index);
                    line->RedrawMe();
                }
            }
        }
    }
    SetFixedHeight();
    rowsChanged();
    EndUpdate();
    Invalidate();
}

// ---- heights and widths

void TKZMLineContainer3::ChangeLineHeigh(TObject*, TKZMBaseLine3* row, int height)
{
    const int g = globalIndexOf(row);
    if (g < 0 || height < 0)
        return;
    height = std::min(height, kMaxRowHeight);
    auto* line = dynamic_cast<TKZMLine3*>(row);
    const int old = rowHeight(row);
    if (!line || (row->Visible() && lineShown(line))) {
        TRect r = row->DrawRect();
        r.bottom = r.top + height;
        row->SetDrawRect(r, true);
        if (ItemIsVisible(row) && row->Expanded())
            ChangePosY(g + 1, GetItemCount() - 1, height - old, false);
    } else {
        // Stored only: the line takes it when it shows.
        auto request = std::move(row->OnHeightRequest);
        row->OnHeightRequest = nullptr;
        row->SetHeight(height);
        row->OnHeightRequest = std::move(request);
    }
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
    for (TKZMBaseLine3* row : std::vector<TKZMBaseLine3*>(items_)) {
        if (row->Kind() == kItemLine && rowHeight(row) == old)
            row->SetHeight(height);
    }
    param_->LineHeight = height;
    EndUpdate();
}

void TKZMLineContainer3::SetGroupHeight(int height)
{
    if (height < 0 || height == param_->GroupHeight)
        return;
    const int old = param_->GroupHeight;
    BeginUpdate();
    for (TKZMBaseLine3* row : std::vector<TKZMBaseLine3*>(items_)) {
        if (row->Kind() == kItemGroup && rowHeight(row) == old)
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
    moveCursorPos_ += width - param_->HeadWidth;
    param_->HeadWidth = width;
    for (TKZMBaseLine3* row : items_) {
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
    for (TKZMBaseLine3* row : items_)
        row->SetParagraph(paragraph);
    param_->Paragraph = paragraph;
}

void TKZMLineContainer3::Resize()
{
    TspSkinCustomControl::Resize();
    for (TKZMBaseLine3* row : items_) {
        TRect r = row->DrawRect();
        r.right = Width();
        row->SetDrawRect(r, true);
    }
    rowsChanged();
}

// ---- the update bracket

void TKZMLineContainer3::BeginUpdate()
{
    if (++updateCount_ == 1) {
        for (TKZMBaseLine3* row : items_)
            row->BeginUpdate();
    }
}

void TKZMLineContainer3::EndUpdate()
{
    if (updateCount_ <= 0)
        return;
    if (--updateCount_ > 0)
        return;
    for (TKZMBaseLine3* row : items_)
        row->EndUpdate();
    rowsChanged();
    Invalidate();
}
