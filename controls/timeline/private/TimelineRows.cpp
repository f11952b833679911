// The rows' order, lookups, renumbering and where moved rows land.
#include "controls/timeline/private/TimelineRows.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"

#include <algorithm>

namespace {

using RowList = std::vector<TKZMBaseLine3*>;

const TKZMLineGroup3* asGroup(const RowList& rows, int i)
{
    // The result is null for lines.
    return dynamic_cast<const TKZMLineGroup3*>(rows[static_cast<std::size_t>(i)]);
}

// Whether a position lies inside a group's lines; the group's row and the end of its block.
bool insideGroupBlock(const RowList& rows, int position, int& groupStart, int& blockEnd)
{
    // Each group's lines are skipped. A position on the group's row itself is not inside, so
    // landing just before a group is allowed. For example, a group at 3 with 2 lines holds
    // positions 4 and 5, with groupStart 3 and blockEnd 6.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TKZMLineGroup3* group = asGroup(rows, i);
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
int slotStart(const RowList& rows, int slot)
{
    // A group with its lines counts as one slot. For example, [L, G with 2 lines, l, l, L] starts
    // slots at 0, 1 and 4, and slot 3 gives 5.
    int k = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (k++ == slot)
            return i;
        if (const TKZMLineGroup3* group = asGroup(rows, i))
            i += group->LineCount();
    }
    return static_cast<int>(rows.size());
}

int slotCount(const RowList& rows)
{
    // For the same list [L, G, l, l, L] this gives 3.
    int k = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i, ++k) {
        if (const TKZMLineGroup3* group = asGroup(rows, i))
            i += group->LineCount();
    }
    return k;
}

} // namespace

TKZMBaseLine3* TimelineRows::at(int globalIndex) const
{
    // The result is null outside 0..count-1.
    if (globalIndex < 0 || globalIndex >= count())
        return nullptr;
    return items_[static_cast<std::size_t>(globalIndex)];
}

TKZMLine3* TimelineRows::lineAt(int globalIndex) const { return dynamic_cast<TKZMLine3*>(at(globalIndex)); }

int TimelineRows::indexOf(const TKZMBaseLine3* row) const
{
    if (!row)
        return -1;
    // The stored GlobalIndex is tried first. A linear search covers the case where it is stale.
    const int g = row->GlobalIndex;
    if (g >= 0 && g < count() && items_[static_cast<std::size_t>(g)] == row)
        return g;
    const auto it = std::find(items_.begin(), items_.end(), row);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// ---- visibility

bool TimelineRows::lineShown(const TKZMLine3* line)
{
    // The line's own visibility is not checked here; isVisible adds it.
    return !line->Group || (line->Group->Visible() && line->Group->Expanded()) ||
           (!line->Group->Visible() && !line->Group->HideLineIfHideGroup);
}

bool TimelineRows::isVisible(const TKZMBaseLine3* row) const
{
    if (!row || !row->Visible())
        return false;
    if (row->Kind() == kItemGroup)
        return true;
    // Rows that are not groups are taken as lines.
    const TKZMLineGroup3* group = static_cast<const TKZMLine3*>(row)->Group;
    if (!group)
        return true;
    return group->Visible() ? group->Expanded() : !group->HideLineIfHideGroup;
}

TKZMBaseLine3* TimelineRows::nextVisible(int globalIndex) const
{
    for (int i = std::max(globalIndex + 1, 0); i < count(); ++i) {
        if (isVisible(items_[static_cast<std::size_t>(i)]))
            return items_[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

TKZMBaseLine3* TimelineRows::previousVisible(int globalIndex) const
{
    if (globalIndex < 0)
        return nullptr;
    // The row at the index itself is excluded. The index is clamped to count, so count finds the
    // last visible row.
    for (int i = std::min(globalIndex, count()) - 1; i >= 0; --i) {
        if (isVisible(items_[static_cast<std::size_t>(i)]))
            return items_[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

// ---- fixed rows

int TimelineRows::fixedLines() const
{
    if (fixedCount_ < 1)
        return 0;
    // fixedCount_ counts rows including the lines of fixed groups, and this counts top-level
    // entries. For example, fixedCount_ 4 over [G with 2 lines, l, l, L] gives 2.
    int lines = fixedCount_;
    for (int i = 0; i < std::min(fixedCount_, count()); ++i) {
        if (const TKZMLineGroup3* group = asGroup(items_, i))
            lines -= group->LineCount();
    }
    return std::max(lines, 0);
}

void TimelineRows::setFixedLines(int count)
{
    int i = 0, counted = 0;
    const int n = this->count();
    while (counted < count && i < n) {
        if (const TKZMLineGroup3* group = asGroup(items_, i))
            i += group->LineCount();
        ++i;
        ++counted;
    }
    // A group slot takes its lines with it, and a count past the rows is added as it is. For
    // example, 2 over [G with 2 lines, l, l, L] gives 4, and 5 gives 7.
    fixedCount_ = std::min(i, n) + (count - counted);
}

// ---- index conversions

int TimelineRows::lineIndexToGlobal(int lineIndex) const
{
    // The index is checked against all rows, groups included. The n-th line is then found by
    // skipping groups.
    if (lineIndex < 0 || lineIndex >= count())
        return -1;
    if (groupCount_ == 0)
        return lineIndex;
    int lines = 0;
    for (int i = 0; i < count(); ++i) {
        if (items_[static_cast<std::size_t>(i)]->Kind() == kItemGroup)
            continue;
        if (lines++ == lineIndex)
            return i;
    }
    return -1;
}

int TimelineRows::groupIndexToGlobal(int groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= groupCount_)
        return -1;
    for (int i = 0; i < count(); ++i) {
        const TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
        // Index is the group order set by renumber.
        if (row->Kind() == kItemGroup && row->Index == groupIndex)
            return i;
    }
    return -1;
}

int TimelineRows::drawIndexToGlobal(int drawIndex) const
{
    // A negative index gives 0 and an index past the last slot gives count; slots count as in
    // slotStart.
    if (drawIndex < 0)
        return 0;
    int slot = 0;
    for (int i = 0; i < count(); ++i) {
        if (slot == drawIndex)
            return i;
        if (const TKZMLineGroup3* group = asGroup(items_, i))
            i += group->LineCount();
        ++slot;
    }
    return count();
}

int TimelineRows::indexInGroupToGlobal(const TKZMLineGroup3* group, int index) const
{
    const int g = indexOf(group);
    // A group not in the list makes the index a top-level slot.
    if (g < 0)
        return drawIndexToGlobal(index);
    const long long wanted = static_cast<long long>(g) + 1 + std::max(index, 0);
    // The 64-bit sum keeps a huge index from overflowing. The result is capped one past the
    // group's last line; for example, a group at 3 with 2 lines and index 9 gives 6.
    return static_cast<int>(std::min<long long>(wanted, static_cast<long long>(g) + group->LineCount() + 1));
}

// ---- changes

void TimelineRows::insert(int globalIndex, TKZMBaseLine3* row) { items_.insert(items_.begin() + globalIndex, row); }

// The index must lie within 0..count-1, and insert's within 0..count; neither is checked.
TKZMBaseLine3* TimelineRows::take(int globalIndex)
{
    TKZMBaseLine3* row = items_[static_cast<std::size_t>(globalIndex)];
    items_.erase(items_.begin() + globalIndex);
    return row;
}

void TimelineRows::moveRow(int from, int to)
{
    // The destination is an index in the list after the row is taken out.
    TKZMBaseLine3* row = take(from);
    insert(to, row);
}

void TimelineRows::renumber()
{
    int groups = 0;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        TKZMBaseLine3* row = items_[static_cast<std::size_t>(i)];
        row->GlobalIndex = i;
        if (auto* group = dynamic_cast<TKZMLineGroup3*>(row)) {
            group->Index = groups++;
            // Lines that follow beyond the end do not exist: the count shrinks to what is there.
            int lines = 0;
            // The count shrinks to the lines that really follow, stopping at the next group or the
            // end. For example, a group claiming 3 lines followed by one line and a group gets 1.
            while (lines < group->LineCount() && i + 1 + lines < n &&
                   items_[static_cast<std::size_t>(i + 1 + lines)]->Kind() == kItemLine)
                ++lines;
            if (lines != group->LineCount())
                group->SetLineCount(lines);
            for (int k = 1; k <= lines; ++k) {
                auto* line = static_cast<TKZMLine3*>(items_[static_cast<std::size_t>(i + k)]);
                line->GlobalIndex = i + k;
                if (line->Group != group) {
                    line->Group = group;
                    line->LineToGroup(group->Index);
                    line->NeedRebuild = true;
                }
                // groups already includes this group, so Index is the line's place among lines
                // only. For example, in [L, G, l], l gets 1.
                line->Index = i + k - groups;
            }
            i += lines;
            continue;
        }
        auto* line = static_cast<TKZMLine3*>(row);
        line->Index = i - groups;
        // A line outside any group's block drops its group, is expanded again if collapsed, and is
        // marked for rebuild.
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

// ---- where moves land

int TimelineRows::lineDestination(const TKZMLine3* line, const TKZMLineGroup3* group, int index,
                                  bool byGlobalIndex) const
{
    const int g = indexOf(line);
    if (g < 0)
        return -1;
    // The destination is an index in the list with the line taken out.
    RowList rest(items_);
    rest.erase(rest.begin() + g);
    index = std::max(index, 0);
    if (group) {
        const auto it = std::find(rest.begin(), rest.end(), group);
        if (it == rest.end())
            return -1;
        // The cap is one less when the line already belongs to the group, because it has been
        // removed.
        const int cap = group->LineCount() - (line->Group == group ? 1 : 0);
        return static_cast<int>(it - rest.begin()) + 1 + std::min(index, cap);
    }
    int dest;
    if (byGlobalIndex) {
        // A global index of the list as it was, the line still in it.
        dest = std::clamp(index > g ? index - 1 : index, 0, static_cast<int>(rest.size()));
    } else {
        // A slot equal to the count lands at the end; beyond it the move is refused.
        if (index > slotCount(rest))
            return -1;
        dest = slotStart(rest, index);
    }
    int groupStart = 0, blockEnd = 0;
    // A landing inside a group's lines is pushed out: after the block when moving down, before the
    // group when moving up.
    if (insideGroupBlock(rest, dest, groupStart, blockEnd))
        dest = index > g ? blockEnd : groupStart;
    return dest;
}

bool TimelineRows::moveGroup(const TKZMLineGroup3* group, int index, bool byGlobalIndex)
{
    const int g = indexOf(group);
    if (g < 0)
        return false;
    const int lines = group->LineCount();
    // This relies on LineCount matching the rows after the group, which renumber keeps true.
    RowList block(items_.begin() + g, items_.begin() + g + lines + 1);
    RowList rest(items_);
    rest.erase(rest.begin() + g, rest.begin() + g + lines + 1);
    index = std::max(index, 0);
    int dest;
    if (byGlobalIndex) {
        // An index past the group drops by the block's size, because the block has been taken out.
        dest = std::clamp(index > g ? index - lines - 1 : index, 0, static_cast<int>(rest.size()));
        int groupStart = 0, blockEnd = 0;
        if (insideGroupBlock(rest, dest, groupStart, blockEnd))
            dest = index > g ? blockEnd : groupStart;
    } else {
        if (index > slotCount(rest))
            return false;
        dest = slotStart(rest, index);
    }
    // Landing where the block already was leaves the list unchanged.
    if (dest == g)
        return false;
    rest.insert(rest.begin() + dest, block.begin(), block.end());
    // GlobalIndex and Index stay stale until renumber runs.
    items_ = std::move(rest);
    return true;
}
