#pragma once
// The edits of the timeline as requests to its rows, without a widget: moving a dragged
// selection, moving a dragged row, resizing a row, and snapping a position to the edges
// of other selections, the ruler's markers and the cursor. Each request answers whether
// it was taken as asked, taken adjusted (held to a bound, snapped, pushed aside) or
// refused, with the place it would take; the widget applies the answer or drops it.

class TKZMBaseLine3;
class TKZMLine3;
class TKZMLineGroup3;
class TKZMSelection3;
struct TKZMTimeLineParam3;
class TimelineGeometry;
class TimelineRows;

enum class EditResult { Accepted, Adjusted, Refused };

// A range a request answers with; insertIndex is the place among the line's selections
// when the range is laid in between them (-1 otherwise).
struct EditAnswer {
    EditResult result = EditResult::Refused;
    double start = 0;
    double end = 0;
    int insertIndex = -1;
};

// A row's height a resize answers with.
struct HeightAnswer {
    EditResult result = EditResult::Refused;
    int height = 0;
};

// Where a dragged row goes: a global index, or (with a group) an index in that group.
struct RowMoveAnswer {
    EditResult result = EditResult::Refused;
    int target = 0;
};

// One snapping search: switched off, nothing near, or snapped.
enum class SnapResult { Off, None, Snapped };

class TimelineEdits {
public:
    TimelineEdits(TimelineRows& rows, TimelineGeometry& geometry, TKZMTimeLineParam3& param)
        : rows_(rows), geometry_(geometry), param_(param)
    {
    }

    // ---- moving a selection
    // Whether two ends make a range; reversed ends are put in order.
    static bool orderRange(double& start, double& end);
    // The range of a selection dragged to a time position, the grab offsets (where the
    // pointer held it) kept; held to the ruler's range when the move bounds are on.
    EditAnswer dragRange(const TKZMSelection3& selection, double position, double grabStart, double grabEnd) const;
    // Puts a dragged selection's range on a target line: refused on no line, a disabled
    // one, a range that is no range, or a place the line's rules refuse; reversed ends are
    // put in order. Dropped on its own line that lays selections in, the answer is the
    // place among them under the pointer's x.
    EditAnswer requestMove(TKZMSelection3& selection, TKZMLine3* target, double start, double end, int x) const;

    // ---- moving a row
    // Where a row dragged to a global index (onto a group's header or among its lines when
    // a group is given) goes: refused where it would not move.
    RowMoveAnswer requestRowMove(const TKZMBaseLine3* row, int dropIndex, const TKZMLineGroup3* dropGroup) const;

    // ---- resizing a row
    // The height a row's bottom edge dragged to y asks for: no lower than the kind's
    // height (adjusted there).
    HeightAnswer requestResize(const TKZMBaseLine3& row, int y) const;
    // A height a handler gave, held between the kind's height and the tallest row.
    int heldHeight(const TKZMBaseLine3& row, int height) const;
    // Gives the row the height and moves the rows below it.
    void resize(TKZMBaseLine3& row, int height);

    // ---- snapping
    // Snaps a position to the nearest edge (start edges first, or end edges first), marker
    // or cursor within the snapping interval; suppressed finds nothing.
    SnapResult snap(const TKZMSelection3* moving, double& position, bool startFirst, int alignGroup,
                    bool suppressed) const;
    // Snaps a range being changed: its start edge, its end edge, or all of it (the length
    // kept); flag tries both ends of a whole range. True when something snapped.
    bool snapRange(double& first, double& second, int alignIndex, int moveKind, bool flag,
                   const TKZMSelection3* selection, bool suppressed) const;

private:
    bool snapToSelection(const TKZMSelection3* moving, double& position, bool startFirst, int alignGroup,
                         double interval) const;
    bool snapToMarker(double& position, double interval) const;
    bool snapToCursor(double& position, double interval) const;
    int minimumHeight(const TKZMBaseLine3& row) const;

    TimelineRows& rows_;
    TimelineGeometry& geometry_;
    TKZMTimeLineParam3& param_;
};
