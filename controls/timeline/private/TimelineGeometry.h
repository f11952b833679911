#pragma once
// The timeline's pixel geometry, without a widget: where each row lies (rows stacked
// from the top, the fixed rows first, the others below them shifted by the vertical
// scroll position, the lines of a collapsed group on their group), which part of a row a
// point hits, and the mapping of a point's x to a time position (through the timeline's
// query, right of the head column).
#include "platform/vcl/Types.h"

#include <optional>

class TKZMBaseLine3;
struct TKZMTimeLineParam3;
class TimelineRows;

class TimelineGeometry {
public:
    TimelineGeometry(TimelineRows& rows, const TKZMTimeLineParam3& param) : rows_(rows), param_(param) {}

    // The tallest row: far beyond any screen, and small enough that the rows' sums fit.
    static constexpr int kMaxRowHeight = 1 << 20;
    // A row's stored height (a collapsed line keeps its own while it lies under its group).
    static int rowHeight(const TKZMBaseLine3* row);
    static TRect placedAt(int top, int height, int width) { return TRect(0, top, width, top + height); }

    // How far the scrolled rows are moved up.
    int scrollPos() const { return scrollPos_; }
    void setScrollPos(int position) { scrollPos_ = position; }

    // ---- placing rows
    // The lower edge of the fixed rows, 0 without any.
    int fixedBottom() const;
    // Tells every line how far down the fixed rows reach (0 for the fixed ones).
    void applyFixedHeight();
    // Where a row just put at a global index lies, between its visible neighbours.
    TRect rectForNewRow(int globalIndex, const TKZMBaseLine3* row, int width) const;
    // Moves rows first..last down by delta, keeping the fixed ones stacked from the top.
    void shift(int first, int last, int delta, bool markStale);
    // Moves the scrolled rows from a global index on by delta.
    void scroll(int delta, int from);
    // Places every row again from the top.
    void layoutAll(int width);
    // Stacks the rows from a global index on below the visible row before it (after a
    // group left its lines).
    void stackFrom(int globalIndex, int width);
    // Lays a group's lines out below it (expanded) or on it (collapsed) and moves the rows
    // after them; the first visible row after the group's lines, or null.
    TKZMBaseLine3* expandGroup(int globalIndex, bool expand, int width);
    // Places a row whose visibility changed, with a group's lines, and moves the rows after it.
    void showOrHide(int globalIndex, int width);
    // Gives a row a height and moves the rows after it; a line that does not show only
    // keeps the height for when it shows.
    void setRowHeight(int globalIndex, int height);
    // How far the scroll position moves so that a scrolled row (a group with its lines)
    // shows in a client area of the height; none when it shows already.
    std::optional<int> scrollToShow(int globalIndex, int clientHeight) const;

    // ---- points
    // A container hit code (TKZMTLContainerHit) for the row at a global index, in a client
    // area of the given size.
    int hitTest(int x, int y, int globalIndex, int width, int height, bool resizeEdges) const;
    // The first visible row from a global index on whose rectangle holds y (edges
    // included), or -1.
    int rowAtY(int y, int from = 0) const;
    // The time position at a point's x.
    double positionAt(int x) const;
    // Follows a dragged row's drop place from a global index to the visible row holding y
    // (past the end: the row count); true when it had to look.
    bool followDrop(int y, int& dropIndex) const;

private:
    void collapseLines(int globalIndex, int lines);

    TimelineRows& rows_;
    const TKZMTimeLineParam3& param_;
    int scrollPos_ = 0;
};
