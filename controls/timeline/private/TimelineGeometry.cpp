// Where the rows lie, what a point hits, and a point's time position.
#include "controls/timeline/private/TimelineGeometry.h"

#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/TimeLineParam.h"
#include "controls/timeline/TimelineTypes.h"
#include "controls/timeline/private/TimelineRows.h"

#include <algorithm>

namespace {

// A line under its collapsed group lies on the group's rectangle; says whether the row was one.
bool layOnCollapsedGroup(TKZMBaseLine3* row)
{
    // Only a line that has a group and is not shown (its group collapsed, or hidden and taking its
    // lines with it) is laid on the group's rectangle. Groups and ungrouped lines return false, so
    // the caller places them itself.
    auto* line = dynamic_cast<TKZMLine3*>(row);
    if (!line || !line->Group || TimelineRows::lineShown(line))
        return false;
    line->SetDrawRect(line->Group->DrawRect(), true);
    return true;
}

// A point within 2 px of any client edge hits the border before any row is looked at.
constexpr int kBorder = 2;
// The resize band is the rows of pixels with y > bottom - 4 and y < bottom. For a bottom of 100
// that is y 97 to 99.
constexpr int kBottomEdge = 4;
// The head edge band runs from head - 8 to head + 4, both ends excluded. For a head width of 150
// that is x 143 to 153.
constexpr int kHeadEdgeLeft = 8;
constexpr int kHeadEdgeRight = 4;

} // namespace

// The clamp turns a negative stored height into 0 and caps huge heights, so that sums of many rows
// in the layout stay within int.
int TimelineGeometry::rowHeight(const TKZMBaseLine3* row) { return std::clamp(row->Height(), 0, kMaxRowHeight); }

// ---- placing rows

int TimelineGeometry::fixedBottom() const
{
    // previousVisible with the clamped fixed count only searches the fixed rows themselves. When
    // none of them is visible, the result is 0.
    const int fixed = rows_.fixedCount();
    const TKZMBaseLine3* p = fixed > 0 ? rows_.previousVisible(std::min(fixed, rows_.count())) : nullptr;
    return p ? p->DrawRect().bottom : 0;
}

// Unlike fixedBottom, this leaves b at 0 when every row is fixed. Groups are skipped because
// lineAt returns null for them.
void TimelineGeometry::applyFixedHeight()
{
    const int n = rows_.count();
    const int fixed = rows_.fixedCount();
    int b = 0;
    if (fixed > 0 && fixed < n) {
        if (const TKZMBaseLine3* p = rows_.previousVisible(fixed))
            b = p->DrawRect().bottom;
    }
    for (int i = 0; i < n; ++i) {
        if (TKZMLine3* line = rows_.lineAt(i))
            line->SetFixedHeight(i < fixed ? 0 : b);
    }
}

// With at most one row, the new row goes at the top.
TRect TimelineGeometry::rectForNewRow(int globalIndex, const TKZMBaseLine3* row, int width) const
{
    const int h = rowHeight(row);
    const TRect plain = placedAt(0, h, width);
    if (rows_.count() <= 1)
        return plain;
    const TKZMBaseLine3* p = rows_.previousVisible(globalIndex);
    const auto* line = dynamic_cast<const TKZMLine3*>(row);
    const bool inGroup = line && line->Group;
    // When the previous visible row is a fixed one and rows follow, the new row takes the next
    // visible row's top. The scrolled rows sit scrollPos_ above the fixed rows' bottom, not right
    // under it.
    if (p && (inGroup || p->GlobalIndex >= rows_.fixedCount() || globalIndex == rows_.count() - 1))
        return placedAt(p->DrawRect().bottom, h, width);
    if (const TKZMBaseLine3* next = rows_.nextVisible(globalIndex))
        return placedAt(next->DrawRect().top, h, width);
    return p ? placedAt(p->DrawRect().bottom, h, width) : plain;
}

// Reversed ends are swapped only when last is not negative. A range reaching outside the rows does
// nothing.
void TimelineGeometry::shift(int first, int last, int delta, bool markStale)
{
    if (last < first && last >= 0)
        std::swap(first, last);
    if (first < 0 || last >= rows_.count())
        return;
    const int fixed = rows_.fixedCount();
    // Stacked means rows after the first scrolled row are laid directly under the previous row
    // instead of taking delta. Aligned only stops the check at the first scrolled row from running
    // again.
    enum class State { Normal, Aligned, Stacked } state = State::Normal;
    const TKZMBaseLine3* prev = nullptr;
    // Only Visible() is checked here, not the group-aware isVisible.
    for (int i = first - 1; i >= 0 && !prev; --i) {
        if (rows_.at(i)->Visible())
            prev = rows_.at(i);
    }
    // This is taken before anything moves, so the check at the first scrolled row compares with
    // the fixed rows' bottom as it was.
    const int lastFixedBottom = fixedBottom();
    for (int i = first; i <= last; ++i) {
        TKZMBaseLine3* row = rows_.at(i);
        if (!row->Visible())
            continue;
        if (layOnCollapsedGroup(row))
            continue;
        TRect r = row->DrawRect();
        const int h = r.Height();
        if (state == State::Stacked && prev) {
            r = placedAt(prev->DrawRect().bottom, h, r.right);
        } else {
            OffsetRect(&r, 0, delta);
            // Fixed rows do not keep delta freely: the first one is pinned at 0, and the others
            // close any gap under their predecessor. For example, delta 20 takes a fixed row's top
            // from 30 to 50, and it is set back to its predecessor's bottom of 30.
            if (i < fixed) {
                if (i == 0 || !prev)
                    r = placedAt(0, h, r.right);
                else if (r.top != prev->DrawRect().bottom)
                    r = placedAt(prev->DrawRect().bottom, h, r.right);
            }
            // For example, with fixed bottom 60 and scrollPos_ 40, a first scrolled row landing at
            // top 60 moves to 20. The rows after it then stack below it.
            if (i == fixed && fixed > 0 && scrollPos_ > 0 && state == State::Normal) {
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
    // The fixed rows' bottom may have changed, so every line is told again.
    applyFixedHeight();
}

void TimelineGeometry::scroll(int delta, int from)
{
    // The start is raised to the fixed count, so fixed rows never scroll. Hidden rows move as
    // well.
    for (int i = std::max({from, rows_.fixedCount(), 0}); i < rows_.count(); ++i) {
        TKZMBaseLine3* row = rows_.at(i);
        TRect r = row->DrawRect();
        OffsetRect(&r, 0, delta);
        row->SetDrawRect(r, true);
    }
}

void TimelineGeometry::layoutAll(int width)
{
    const int fixed = rows_.fixedCount();
    int top = 0;
    for (int i = 0; i < rows_.count(); ++i) {
        if (i == fixed)
            top = (fixed > 0 ? top : 0) - scrollPos_;
        TKZMBaseLine3* row = rows_.at(i);
        if (!row->Visible())
            continue;
        if (layOnCollapsedGroup(row))
            continue;
        const int h = rowHeight(row);
        row->SetDrawRect(placedAt(top, h, width), true);
        // The sum is made in 64 bits and capped at 1 << 30, so a long run of tall rows cannot
        // overflow. Rows past the cap all share that top.
        top = static_cast<int>(std::min<long long>(static_cast<long long>(top) + h, 1 << 30));
    }
    applyFixedHeight();
}

void TimelineGeometry::stackFrom(int globalIndex, int width)
{
    // Unlike layoutAll, this ignores the scroll position and the fixed rows; stacking starts at
    // the bottom of the visible row before the index.
    const TKZMBaseLine3* before = rows_.previousVisible(globalIndex);
    int top = before ? before->DrawRect().bottom : 0;
    for (int i = globalIndex; i < rows_.count(); ++i) {
        TKZMBaseLine3* row = rows_.at(i);
        // isVisible is group-aware, so lines hidden by their group (and hidden grouped lines) are
        // laid on the group's rectangle.
        if (!rows_.isVisible(row)) {
            if (auto* line = dynamic_cast<TKZMLine3*>(row); line && line->Group)
                line->SetDrawRect(line->Group->DrawRect(), true);
            continue;
        }
        row->SetDrawRect(placedAt(top, rowHeight(row), width), true);
        top += rowHeight(row);
    }
    applyFixedHeight();
}

TKZMBaseLine3* TimelineGeometry::expandGroup(int globalIndex, bool expand, int width)
{
    // The row at the index must be a group; the static_cast does not check it.
    auto* group = static_cast<TKZMLineGroup3*>(rows_.at(globalIndex));
    const int lines = group->LineCount();
    const bool fixed = globalIndex < rows_.fixedCount();
    TRect placed = group->DrawRect();
    for (int k = 1; k <= lines; ++k) {
        TKZMBaseLine3* row = rows_.at(globalIndex + k);
        // Every line is told the new state, even one that is hidden. Only visible lines of a
        // visible group get a new rectangle.
        row->ExpandCollapse(expand);
        if (!row->Visible() || !group->Visible())
            continue;
        placed = expand ? placedAt(placed.bottom, rowHeight(row), width) : group->DrawRect();
        row->SetDrawRect(placed, true);
    }
    TKZMBaseLine3* next = rows_.nextVisible(globalIndex + lines);
    if (next) {
        applyFixedHeight();
        // A fixed group subtracts scrollPos_ because the scrolled rows sit that far above the
        // fixed bottom. For example, with lines ending at 120, scrollPos_ 30 and the next row's
        // top at 40, delta is 50. The next row lands at 90.
        const int delta = placed.bottom - next->DrawRect().top - (fixed ? scrollPos_ : 0);
        shift(next->GlobalIndex, rows_.count() - 1, delta, false);
    }
    return next;
}

// Lines going back under their collapsed group keep their own heights (a collapsed line
// keeps its height while it lies on the group's rectangle).
void TimelineGeometry::collapseLines(int globalIndex, int lines)
{
    // Only visible lines are collapsed, and their rectangles are left as they were.
    for (int k = 1; k <= lines; ++k) {
        if (TKZMLine3* line = rows_.lineAt(globalIndex + k); line && line->Visible())
            line->ExpandCollapse(false);
    }
}

void TimelineGeometry::showOrHide(int globalIndex, int width)
{
    TKZMBaseLine3* row = rows_.at(globalIndex);
    const int g = globalIndex;
    const int h = rowHeight(row);
    const bool visible = row->Visible();
    const int last = rows_.count() - 1;
    if (auto* line = dynamic_cast<TKZMLine3*>(row)) {
        const bool shown = TimelineRows::lineShown(line);
        // A line that is not shown always has a group, because lineShown is true for ungrouped
        // lines.
        if (visible)
            line->SetDrawRect(shown ? rectForNewRow(g, line, width) : line->Group->DrawRect(), true);
        // The rows below move only when the line takes room of its own. They move down by its
        // height when it appears and up when it disappears.
        if (shown)
            shift(g + 1, last, visible ? h : -h, false);
        applyFixedHeight();
        return;
    }
    // Any row that is not a line is taken as a group.
    auto* group = static_cast<TKZMLineGroup3*>(row);
    if (visible)
        group->SetDrawRect(rectForNewRow(g, group, width), true);
    const int lines = group->LineCount();
    if (group->HideLineIfHideGroup) {
        // The lines follow the group's visibility. The rows after the whole block move by the
        // group's own height.
        shift(g + lines + 1, last, visible ? h : -h, false);
        for (int k = 1; k <= lines; ++k) {
            if (TKZMLine3* line = rows_.lineAt(g + k))
                line->SetVisible(visible);
        }
        applyFixedHeight();
        return;
    }
    // A collapsed group that shows again puts its lines back under it before the rows move.
    if (visible && !group->Expanded())
        collapseLines(g, lines);
    shift(g + 1, last, visible ? h : -h, false);
    if (!group->Expanded()) {
        // Without their group the lines of a collapsed group show flat; with it they lie
        // under it again.
        int sum = 0;
        const TRect placed = visible ? group->DrawRect() : TRect();
        const TKZMBaseLine3* p = rows_.previousVisible(g);
        int top = p ? p->DrawRect().bottom : 0;
        for (int k = 1; k <= lines; ++k) {
            TKZMLine3* line = rows_.lineAt(g + k);
            if (!line || !line->Visible())
                continue;
            line->ExpandCollapse(!visible);
            line->SetDrawRect(visible ? placed : placedAt(top, rowHeight(line), width), true);
            top += rowHeight(line);
            sum += rowHeight(line);
        }
        // For example, with visible lines of 20 and 30, hiding the group lays them flat, one after
        // the other, from the previous row's bottom, and the rows after the block move down by 50.
        shift(g + lines + 1, last, visible ? -sum : sum, false);
    }
    // Every line of the block is re-tied to the group's index and redrawn, whether visible or not.
    for (int k = 1; k <= lines; ++k) {
        if (TKZMLine3* line = rows_.lineAt(g + k)) {
            line->LineToGroup(group->Index);
            line->RedrawMe();
        }
    }
    applyFixedHeight();
}

void TimelineGeometry::setRowHeight(int globalIndex, int height)
{
    TKZMBaseLine3* row = rows_.at(globalIndex);
    auto* line = dynamic_cast<TKZMLine3*>(row);
    const int old = rowHeight(row);
    // Groups and shown visible lines are resized in place. Here the new height is not clamped,
    // while old is.
    if (!line || (row->Visible() && TimelineRows::lineShown(line))) {
        TRect r = row->DrawRect();
        r.bottom = r.top + height;
        row->SetDrawRect(r, true);
        // For example, from a stored 30 to 50, the rows below move down by 20, but only when the
        // row shows and is expanded.
        if (rows_.isVisible(row) && row->Expanded())
            shift(globalIndex + 1, rows_.count() - 1, height - old, false);
        return;
    }
    // Stored only, without the row asking again: the line takes it when it shows.
    auto request = std::move(row->OnHeightRequest);
    row->OnHeightRequest = nullptr;
    row->SetHeight(height);
    row->OnHeightRequest = std::move(request);
}

std::optional<int> TimelineGeometry::scrollToShow(int globalIndex, int clientHeight) const
{
    const TKZMBaseLine3* row = rows_.at(globalIndex);
    // The result is measured against the fixed rows' bottom, so a row hidden under the fixed rows
    // counts as not showing.
    const int b = fixedBottom();
    int bottom = row->DrawRect().bottom;
    const auto* group = dynamic_cast<const TKZMLineGroup3*>(row);
    if (group && group->Expanded() && group->LineCount() > 0) {
        // For an expanded group the block ends at its last line; at returns null past the list's
        // end.
        if (const TKZMBaseLine3* last = rows_.at(globalIndex + group->LineCount()))
            bottom = last->DrawRect().bottom;
    }
    const int top = row->DrawRect().top;
    // For example, a top of 40 under a fixed bottom of 60 gives -20. A group taller than the
    // client area is lined up at its top.
    if (top < b || (group && group->Expanded() && bottom - top > clientHeight))
        return top - b;
    // For example, a bottom of 500 in a client area of 400 gives 100.
    if (bottom > clientHeight)
        return bottom - clientHeight;
    return std::nullopt;
}

// ---- points

int TimelineGeometry::hitTest(int x, int y, int globalIndex, int width, int height, bool resizeEdges) const
{
    // The order decides overlaps: the border, then outside, then the bottom edge, then a group's
    // own hit test, then the head edge, and last head or time.
    if (x < kBorder || y < kBorder || x >= width - kBorder || y >= height - kBorder)
        return chBorder;
    TKZMBaseLine3* row = rows_.at(globalIndex);
    if (!row || !rows_.isVisible(row))
        return chOutside;
    const TRect& r = row->DrawRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return chOutside;
    if (resizeEdges && y > r.bottom - kBottomEdge)
        return chBottomEdge;
    if (row->Kind() == kItemGroup)
        return row->HitTest(TPoint(x, y), nullptr);
    const TKZMTLLineHeadType style = param_.HeadStyle;
    const int head = row->WidthHead();
    // The head edge uses the row's own head width, while the head/time split below uses the shared
    // HeadWidth.
    if ((style == lhtMouse || style == lhtAll) && x > head - kHeadEdgeLeft && x < head + kHeadEdgeRight)
        return chHeadEdge;
    return x < param_.HeadWidth ? chLineHead : chLineTime;
}

int TimelineGeometry::rowAtY(int y, int from) const
{
    // Because edges are included, a y on a shared boundary returns the upper row.
    for (int i = std::max(from, 0); i < rows_.count(); ++i) {
        const TKZMBaseLine3* row = rows_.at(i);
        const TRect& r = row->DrawRect();
        if (rows_.isVisible(row) && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

double TimelineGeometry::positionAt(int x) const { return param_.Parametr(ipPixelToPos, x - param_.HeadWidth); }

bool TimelineGeometry::followDrop(int y, int& dropIndex) const
{
    const int n = rows_.count();
    if (n == 0)
        return false;
    // The walk starts from dropIndex clamped to 0..n. The guard caps the loop at n + 2 steps.
    const int start = std::clamp(dropIndex, 0, n);
    int k = start;
    bool tried = false;
    for (int guard = 0; guard <= n + 1; ++guard) {
        // Past the end, r is the last row in the list, which may be hidden.
        const TRect& r = rows_.at(std::min(k, n - 1))->DrawRect();
        if (k < n && y < r.top) {
            tried = true;
            int j = k - 1;
            while (j >= 0 && !rows_.isVisible(rows_.at(j)))
                --j;
            // A y above the first visible row keeps k at the row it reached.
            if (j < 0)
                break;
            k = j;
        } else if (k < n && y >= r.bottom) {
            tried = true;
            int j = k + 1;
            while (j < n && !rows_.isVisible(rows_.at(j)))
                ++j;
            k = j;
            if (j == n)
                break;
        } else if (k >= n && y < r.bottom) {
            // Past the end, back over the last visible row.
            tried = true;
            const TKZMBaseLine3* last = rows_.previousVisible(n);
            if (!last)
                break;
            k = last->GlobalIndex;
        } else {
            break;
        }
    }
    // For example, with rows of 20 px from 0, dropIndex 0 and y 45, k goes from 0 to 1 to 2, and 2
    // holds y. The result is 2 and true.
    dropIndex = std::max(k, 0);
    return tried || k != start;
}
