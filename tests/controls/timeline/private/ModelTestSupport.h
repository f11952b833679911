#pragma once
// What the tests of the timeline's headless models stand on: rows on a parameter block
// with a linear scale (one unit per pixel, range 0..1000), lines 60 and groups 20 high,
// laid out 800 wide after each row is added.
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/private/TimelineGeometry.h"
#include "controls/timeline/private/TimelineRows.h"
#include "tests/controls/timeline/ItemTestSupport.h"

#include <utility>
#include <vector>

namespace timeline_test {

using Ranges = std::vector<std::pair<double, double>>;

struct ModelRows {
    ModelRows();
    ~ModelRows();
    ModelRows(const ModelRows&) = delete;
    ModelRows& operator=(const ModelRows&) = delete;
    // A line with selections at the ranges, at the end or as the last line of a group.
    TKZMLine3* addLine(const Ranges& ranges, TKZMLineGroup3* group = nullptr);
    TKZMLineGroup3* addGroup();

    Block block;
    TimelineRows rows;
    TimelineGeometry geometry{rows, block.Param};

private:
    void add(TKZMBaseLine3* row);
};

} // namespace timeline_test
