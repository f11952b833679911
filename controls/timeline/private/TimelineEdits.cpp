// The timeline's edit requests: moving selections and rows, resizing rows, snapping.
#include "controls/timeline/private/TimelineEdits.h"

#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/TimeLineParam.h"
#include "controls/timeline/private/TimelineGeometry.h"
#include "controls/timeline/private/TimelineRows.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// An unchanged request is Accepted and a changed one is Adjusted.
EditResult resultOf(bool changed) { return changed ? EditResult::Adjusted : EditResult::Accepted; }

bool within(double candidate, double position, double interval)
{
    // Both ends are open. With candidate 100 and interval 5, positions 95 and 105 do not snap,
    // while 95.5 does.
    return candidate - interval < position && position < candidate + interval;
}

} // namespace

// ---- moving a selection

bool TimelineEdits::orderRange(double& start, double& end)
{
    // Infinite or NaN edges are rejected; otherwise the edges are swapped so that start is not
    // above end, turning (8, 3) into (3, 8).
    if (!std::isfinite(start) || !std::isfinite(end))
        return false;
    if (end < start)
        std::swap(start, end);
    return true;
}

EditAnswer TimelineEdits::dragRange(const TKZMSelection3& selection, double position, double grabStart,
                                    double grabEnd) const
{
    // Without a parent query the bare offsets are returned as Accepted, with no bound checks.
    EditAnswer answer{EditResult::Accepted, position - grabStart, position - grabEnd};
    if (!param_.OnGetParametr)
        return answer;
    const double length = selection.Length();
    // Codes 4 and 5 are scMinPos and scMaxPos of the ruler.
    const double minPos = param_.Parametr(ipScale, 4), maxPos = param_.Parametr(ipScale, 5);
    // The left bound wins, and the right bound is tried only when the left one did not apply. Both
    // keep the length: with length 10 and min 0, a start of -3 becomes 0..10.
    if (param_.UseLBoundWhenMoveSelection && answer.start < minPos) {
        answer = {EditResult::Adjusted, minPos, minPos + length};
    } else if (param_.UseRBoundWhenMoveSelection && answer.end > maxPos) {
        answer = {EditResult::Adjusted, maxPos - length, maxPos};
    }
    return answer;
}

EditAnswer TimelineEdits::requestMove(TKZMSelection3& selection, TKZMLine3* target, double start, double end,
                                      int x) const
{
    // The answer starts as Refused. A null or disabled target, or non-finite edges, return it
    // unchanged.
    EditAnswer answer{EditResult::Refused, start, end};
    if (!target || !target->Enabled() || !orderRange(answer.start, answer.end))
        return answer;
    // On its own insert-and-move line, x picks an insert index. An index of Index + 1 is the
    // selection's present place, so the move is refused.
    if (selection.Line() == target && target->Superposition() == spInsertAndMove) {
        answer.insertIndex = target->GetInsertSelectionIndex(x, &selection);
        // Laid in where it already is: nothing moves.
        answer.result = answer.insertIndex != selection.Index + 1 ? EditResult::Accepted : EditResult::Refused;
        return answer;
    }
    const double asked = answer.start, askedEnd = answer.end;
    // The direction is taken from the selection's current start. CorrectSuperPos may move both
    // edges; if it fails, the move stays Refused.
    const bool leftward = answer.start < selection.StartPos();
    if (!target->CorrectSuperPos(answer.start, answer.end, &selection, kMoveWhole, selection.AlignIndex, leftward))
        return answer;
    // The answer is Adjusted when the correction changed either edge.
    answer.result = resultOf(answer.start != asked || answer.end != askedEnd);
    return answer;
}

// ---- moving a row

RowMoveAnswer TimelineEdits::requestRowMove(const TKZMBaseLine3* row, int dropIndex,
                                            const TKZMLineGroup3* dropGroup) const
{
    const RowMoveAnswer refused;
    const int n = rows_.count();
    const int g = rows_.indexOf(row);
    // An empty container, or a row it does not hold, is refused.
    if (n == 0 || g < 0)
        return refused;
    // Any index at or past the end means "to the end". For example, with 6 rows a drop index of 9
    // gives drop 5 and toEnd true.
    const bool toEnd = dropIndex >= n;
    const int drop = toEnd ? n - 1 : std::max(dropIndex, 0);
    // A group at g with L lines spans g..g+L. With g = 2 and 3 lines, drops at 3, 4 and 5 are
    // refused.
    if (const auto* group = dynamic_cast<const TKZMLineGroup3*>(row)) {
        const int lines = group->LineCount();
        // Into its own lines, or to where it already is.
        if (drop > g && drop <= g + lines)
            return refused;
        int target = toEnd ? n : drop;
        // Dropping on a grouped line, other than at the end, aims at that line's group header. The
        // group right after this one is refused.
        if (const TKZMLine3* line = rows_.lineAt(drop); line && line->Group && !toEnd) {
            if (line->Group->Index == group->Index + 1)
                return refused;
            target = line->Group->GlobalIndex;
        }
        // Both g and g + lines + 1 leave the group where it is.
        if (target == g || target == g + lines + 1)
            return refused;
        return {EditResult::Accepted, target};
    }
    // Any row that is not a group is treated as a line.
    const auto* line = static_cast<const TKZMLine3*>(row);
    if (dropGroup) {
        const int header = dropGroup->GlobalIndex;
        int target;
        // The drop is placed relative to the header. A drop on the header goes first. With an
        // expanded group the place is the offset below the header: header 4 and drop 6 give 1.
        // Otherwise the line is appended after the group's last line.
        if (drop == header)
            target = 0;
        else if (dropGroup->Expanded() && !toEnd)
            target = drop - header - 1;
        else
            target = dropGroup->LineCount();
        // Within its own group the line's removal shifts the places below it.
        if (line->Group == dropGroup && line->GetIndexInGroup() < target)
            --target;
        return {EditResult::Accepted, target};
    }
    const int target = toEnd ? n : drop;
    // Without a drop group, lineDestination decides. A negative answer, or an ungrouped line
    // landing on its own index, is refused.
    const int dest = rows_.lineDestination(line, nullptr, target, true);
    if (dest < 0 || (dest == g && !line->Group))
        return refused;
    return {EditResult::Accepted, target};
}

// ---- resizing a row

int TimelineEdits::minimumHeight(const TKZMBaseLine3& row) const
{
    // The minimum is LineHeight for lines and GroupHeight for other rows, and negative settings
    // count as 0.
    return std::max(row.Kind() == kItemLine ? param_.LineHeight : param_.GroupHeight, 0);
}

HeightAnswer TimelineEdits::requestResize(const TKZMBaseLine3& row, int y) const
{
    // The difference is taken in long long so that y minus top cannot overflow. For example, top
    // 100 and y 90 give -10, which is clamped to 0 and then raised to the minimum.
    const long long asked = static_cast<long long>(y) - row.DrawRect().top;
    const int height = static_cast<int>(std::clamp<long long>(asked, 0, TimelineGeometry::kMaxRowHeight));
    const int minimum = minimumHeight(row);
    if (height < minimum)
        return {EditResult::Adjusted, minimum};
    // The answer is Adjusted when clamping to kMaxRowHeight changed the height.
    return {resultOf(height != asked), height};
}

int TimelineEdits::heldHeight(const TKZMBaseLine3& row, int height) const
{
    const int minimum = minimumHeight(row);
    // The upper bound is raised to the minimum, so that std::clamp's low bound never exceeds its
    // high bound when the minimum is above kMaxRowHeight.
    return std::clamp(height, minimum, std::max(minimum, TimelineGeometry::kMaxRowHeight));
}

void TimelineEdits::resize(TKZMBaseLine3& row, int height)
{
    TRect r = row.DrawRect();
    const int old = r.Height();
    // The bottom is computed in long long and capped at INT_MAX / 2.
    r.bottom = static_cast<int>(std::min<long long>(static_cast<long long>(r.top) + height, INT_MAX / 2));
    row.SetDrawRect(r, true);
    geometry_.applyFixedHeight();
    // The fixed-height pass runs before the shift. Every row after this one then moves by the
    // change in this row's height.
    geometry_.shift(rows_.indexOf(&row) + 1, rows_.count() - 1, r.Height() - old, false);
}

// ---- snapping

bool TimelineEdits::snapToSelection(const TKZMSelection3* moving, double& position, bool startFirst, int alignGroup,
                                    double interval) const
{
    // The rows are scanned in order and the first edge in range wins. Groups have no selections
    // and are passed over.
    for (const TKZMBaseLine3* row : rows_.items()) {
        const auto* line = dynamic_cast<const TKZMLine3*>(row);
        for (int i = 0; line && i < line->GetSelectionCount(); ++i) {
            const TKZMSelection3* s = line->GetSelection(i);
            // The moving selection is skipped, and so are selections of other align groups; group
            // 0 matches any group.
            if (s == moving || (s->AlignGroup != alignGroup && s->AlignGroup != 0))
                continue;
            // startFirst decides which edge of each selection is tried first.
            const double first = startFirst ? s->StartPos() : s->EndPos();
            const double second = startFirst ? s->EndPos() : s->StartPos();
            for (const double c : {first, second}) {
                if (within(c, position, interval)) {
                    position = c;
                    return true;
                }
            }
        }
    }
    return false;
}

bool TimelineEdits::snapToMarker(double& position, double interval) const
{
    // Markers are tried in index order. Markers with a negative position are skipped.
    const int count = timeline::Pixels(param_.Parametr(ipMarkerLimit, 0)) - 10;
    for (int m = 0; m < count; ++m) {
        const double c = param_.Parametr(ipMarkerPos, m);
        if (c >= 0 && within(c, position, interval)) {
            position = c;
            return true;
        }
    }
    return false;
}

bool TimelineEdits::snapToCursor(double& position, double interval) const
{
    // Cursor snapping is off unless AlignToCursor is set and the interval is positive.
    if (!param_.AlignToCursor || interval <= 0)
        return false;
    // Code 8 is scSelectPos.
    const double c = param_.Parametr(ipScale, 8);
    if (c >= 0 && within(c, position, interval)) {
        position = c;
        return true;
    }
    return false;
}

SnapResult TimelineEdits::snap(const TKZMSelection3* moving, double& position, bool startFirst, int alignGroup,
                               bool suppressed) const
{
    if (!param_.OnGetParametr || !std::isfinite(position))
        return SnapResult::Off;
    // The reach is the ccAlignInterval answer converted by ipPixelsToLength, then truncated, so
    // 7.9 becomes 7.
    const double interval = std::trunc(param_.Parametr(ipPixelsToLength, param_.Parametr(ipCommand, 7)));
    // A negative group or an interval below 1 gives Off. The form !(interval >= 1) also catches
    // NaN.
    if (alignGroup < 0 || !(interval >= 1))
        return SnapResult::Off;
    // Suppression is checked only after the Off cases, so None still tells the caller that
    // snapping would apply.
    if (suppressed)
        return SnapResult::None;
    // Selections are tried first, then markers, then the cursor; the first hit stops the search.
    const bool snapped = snapToSelection(moving, position, startFirst, alignGroup, interval) ||
                         snapToMarker(position, interval) || snapToCursor(position, interval);
    return snapped ? SnapResult::Snapped : SnapResult::None;
}

bool TimelineEdits::snapRange(double& first, double& second, int alignIndex, int moveKind, bool flag,
                              const TKZMSelection3* selection, bool suppressed) const
{
    if (!std::isfinite(first) || !std::isfinite(second))
        return false;
    // The length is truncated before any snapping and is kept when one edge moves.
    const double len = std::trunc(second - first);
    // An explicit alignIndex wins over the selection's own. If neither is present, nothing snaps.
    const int group = alignIndex >= 0 ? alignIndex : selection ? selection->AlignIndex : -1;
    if (group < 0)
        return false;
    const auto snapped = [&](double& position, bool startFirst) {
        return snap(selection, position, startFirst, group, suppressed) == SnapResult::Snapped;
    };
    bool firstSnapped = false, secondSnapped = false;
    switch (moveKind) {
    case kMoveStart: firstSnapped = snapped(first, false); break;
    case kMoveEnd: firstSnapped = snapped(first, true); break;
    case kMoveWhole:
        // Without the flag, the second edge is tried first and the first edge only if the second
        // missed; with the flag, both are tried.
        if (!flag) {
            secondSnapped = snapped(second, true);
            if (!secondSnapped)
                firstSnapped = snapped(first, false);
        } else {
            firstSnapped = snapped(first, false);
            secondSnapped = snapped(second, true);
        }
        // The other edge follows to keep the length, and a snapped first edge wins over the
        // second. For example, first 10 and second 25 give length 15; if second snaps to 30, first
        // becomes 15.
        if (firstSnapped)
            second = first + len;
        else if (secondSnapped)
            first = second - len;
        break;
    default: break;
    }
    return firstSnapped || secondSnapped;
}
