#pragma once
// The timeline's rows in their order, without a widget: lines and groups (a group is
// followed by its lines), how many rows at the top stay fixed, and the lookups of every
// index space (global, line, group, in a group, top-level slot). It holds the rows but
// does not own them: the container creates and frees them.
#include <vector>

class TKZMBaseLine3;
class TKZMLine3;
class TKZMLineGroup3;

class TimelineRows {
public:
    // The list itself: its address is shared with every row through the parameter block.
    std::vector<TKZMBaseLine3*>& items() { return items_; }
    const std::vector<TKZMBaseLine3*>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // Null out of range.
    TKZMBaseLine3* at(int globalIndex) const;
    TKZMLine3* lineAt(int globalIndex) const;
    int groupCount() const { return groupCount_; }
    int lineCount() const { return count() - groupCount_; }
    // -1 for a row that is not in the list.
    int indexOf(const TKZMBaseLine3* row) const;

    // ---- visibility
    // A line shows on its own: top-level, in an expanded visible group, or in a hidden
    // group whose lines stay.
    static bool lineShown(const TKZMLine3* line);
    bool isVisible(const TKZMBaseLine3* row) const;
    TKZMBaseLine3* nextVisible(int globalIndex) const;
    TKZMBaseLine3* previousVisible(int globalIndex) const;

    // ---- fixed rows
    // The fixed rows counted with the lines of the groups among them.
    int fixedCount() const { return fixedCount_; }
    // The fixed rows the user counts (groups' lines not counted).
    int fixedLines() const;
    // Fixes the first count top-level slots (a group with its lines is one).
    void setFixedLines(int count);

    // ---- index conversions; -1 outside their space
    int lineIndexToGlobal(int lineIndex) const;
    int groupIndexToGlobal(int groupIndex) const;
    int indexInGroupToGlobal(const TKZMLineGroup3* group, int index) const;
    int drawIndexToGlobal(int drawIndex) const;

    // ---- changes (the caller renumbers after them)
    void insert(int globalIndex, TKZMBaseLine3* row);
    TKZMBaseLine3* take(int globalIndex);
    // Gives every row its global index, every group its index and line count, every line
    // its group and line index.
    void renumber();

    // ---- where moves land
    // Where a line lands among the other rows (itself taken out), or -1. byGlobalIndex reads
    // index as a global index of the list as it is; otherwise index is a top-level slot.
    int lineDestination(const TKZMLine3* line, const TKZMLineGroup3* group, int index, bool byGlobalIndex) const;
    // Moves a group with its lines to the same kind of index; false when nothing moves.
    bool moveGroup(const TKZMLineGroup3* group, int index, bool byGlobalIndex);
    // Moves the row at a global index to another (after taking it out).
    void moveRow(int from, int to);

private:
    std::vector<TKZMBaseLine3*> items_;
    int groupCount_ = 0;
    int fixedCount_ = 0;
};
