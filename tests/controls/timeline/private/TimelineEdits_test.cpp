// The timeline's edit requests on the headless rows: selection moves and their bounds,
// snapping, row moves and row resizes, each answered as accepted, adjusted or refused.
#include "controls/timeline/private/TimelineEdits.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The models' rows with a snapping interval of 10 units and the rows' own snapping
// installed, as the container has it.
struct EditsModel : timeline_test::ModelRows {
    EditsModel()
    {
        block.View.AlignInterval = 10;
        // Snapping asked for through the parameter block goes to snapRange with its last argument
        // false, the same call the range-snapping cases make directly.
        block.Param.OnCheckAlign = [this](double& first, double& second, int alignIndex, int moveKind, bool flag,
                                          TKZMSelection3* selection) {
            return edits.snapRange(first, second, alignIndex, moveKind, flag, selection, false);
        };
    }
    // Declared in the derived struct, so it is built after the base's rows and geometry, which it
    // takes by reference.
    TimelineEdits edits{rows, geometry, block.Param};
};

// Spells a result out so a failing expectation prints a word rather than an enum value; the return
// after the switch covers a value outside the three cases.
std::string said(EditResult result)
{
    switch (result) {
    case EditResult::Accepted: return "accepted";
    case EditResult::Adjusted: return "adjusted";
    case EditResult::Refused: return "refused";
    }
    return "?";
}

std::string said(const EditAnswer& answer)
{
    std::string text = said(answer.result);
    // A refused answer prints no range. The ends are rounded, so 199.6 prints as 200.
    if (answer.result != EditResult::Refused)
        text += " " + std::to_string(std::lround(answer.start)) + ".." + std::to_string(std::lround(answer.end));
    return text;
}

} // namespace

TEST(TimelineEdits, MovingASelectionOnItsLine)
{
    struct Case {
        const char* what;
        double start, end;
        const char* answer;
    };
    // The first of 100..200, 300..400 and 420..500 is moved.
    const Case cases[] = {
        {"a free move", 150, 250, "accepted 150..250"},
        {"its end near a neighbour's start snaps to it", 195, 295, "adjusted 200..300"},
        {"its start near a neighbour's end snaps to it", 503, 603, "adjusted 500..600"},
        {"onto a neighbour, into the gap before it", 250, 350, "adjusted 200..300"},
        {"over a gap too narrow for it", 350, 460, "refused"},
        {"past the range's end, back inside it", 950, 1050, "adjusted 900..1000"},
        {"reversed ends, put in order", 250, 150, "accepted 150..250"},
        {"no range", NAN, 250, "refused"},
    };
    // Each case gets fresh rows, so no case sees what an earlier one left.
    for (const Case& c : cases) {
        EditsModel m;
        TKZMLine3* line = m.addLine({{100, 200}, {300, 400}, {420, 500}});
        // 195..295 ends 5 short of the neighbour at 300 and shifts +5 to 200..300. 250..350
        // overlaps 300..400 and is put at 200..300, still 100 long. 350..460 is 110 long, but the
        // gap from 400 to 420 is 20. 950..1050 is pulled back 50 to end at 1000.
        EXPECT_EQ(said(m.edits.requestMove(*line->GetSelection(0), line, c.start, c.end, 0)), c.answer) << c.what;
    }
}

TEST(TimelineEdits, MovingASelectionToAnotherLine)
{
    EditsModel m;
    TKZMLine3* source = m.addLine({{100, 200}});
    TKZMLine3* target = m.addLine({{300, 400}});
    TKZMSelection3& moved = *source->GetSelection(0);
    EXPECT_EQ(said(m.edits.requestMove(moved, target, 150, 250, 0)), "accepted 150..250");
    // 196..296 ends 4 short of the clip's start at 300, so it shifts +4.
    EXPECT_EQ(said(m.edits.requestMove(moved, target, 196, 296, 0)), "adjusted 200..300") << "snapped to its clip";
    // 320..420 overlaps the clip by 80 and lands after it, at 400..500, keeping its length of 100.
    EXPECT_EQ(said(m.edits.requestMove(moved, target, 320, 420, 0)), "adjusted 400..500") << "past its clip";
    EXPECT_EQ(said(m.edits.requestMove(moved, nullptr, 150, 250, 0)), "refused") << "no line";
    target->SetEnabled(false);
    EXPECT_EQ(said(m.edits.requestMove(moved, target, 150, 250, 0)), "refused") << "a disabled line";
}

TEST(TimelineEdits, ADraggedRangeKeepsTheGripAndStaysInTheRange)
{
    struct Case {
        bool bounds;
        double position;
        const char* answer;
    };
    // 100..200 held 30 units after its start; the range is 0..1000.
    const Case cases[] = {
        {true, 530, "accepted 500..600"},
        {true, 10, "adjusted 0..100"},
        {true, 1000, "adjusted 900..1000"},
        {false, 10, "accepted -20..80"},
    };
    for (const Case& c : cases) {
        EditsModel m;
        // Both bounds are set on or off together. With them on, a range pushed past 0 or 1000 is
        // shifted back whole rather than cut.
        m.block.Param.UseLBoundWhenMoveSelection = m.block.Param.UseRBoundWhenMoveSelection = c.bounds;
        TKZMSelection3& s = *m.addLine({{100, 200}})->GetSelection(0);
        // 30 and -70 are the grip's distances from the start and end of the 100-long range. At 530
        // the start is 530 - 30 = 500; at 10 it would be -20, which the bounds move to 0..100.
        EXPECT_EQ(said(m.edits.dragRange(s, c.position, 30, -70)), c.answer) << c.position;
    }
}

TEST(TimelineEdits, LaidInAmongTheSelectionsOfItsOwnLine)
{
    EditsModel m;
    TKZMLine3* line = m.addLine({{100, 200}, {200, 300}, {300, 400}});
    // Puts the line in the mode where a move lays the selection in among the others, so the answer
    // carries an insert index.
    line->SetSuperposition(spInsertAndMove);
    // The last argument of requestMove is a client x, so positions are offset by the head's width:
    // head + 390 is the pointer at position 390.
    const int head = m.block.Param.HeadWidth;
    const EditAnswer after = m.edits.requestMove(*line->GetSelection(0), line, 290, 390, head + 390);
    EXPECT_EQ(after.result, EditResult::Accepted);
    // Dropped at 390, past the second selection's end at 300, so it goes after at least that one.
    EXPECT_GT(after.insertIndex, 1);
    // The pointer at 110 lies inside the moved selection's own 100..200.
    const EditAnswer same = m.edits.requestMove(*line->GetSelection(0), line, 100, 200, head + 110);
    EXPECT_EQ(same.result, EditResult::Refused) << "laid in where it already is";
}

TEST(TimelineEdits, Snapping)
{
    struct Case {
        const char* what;
        double position;
        bool startFirst;
        int group;
        bool suppressed;
        SnapResult result;
        double snapped;
    };
    // Selections 100..200 (snapping group 0: every group's) and 300..400 (group 2); the
    // interval is 10 units.
    const Case cases[] = {
        {"near an end", 205, true, 1, false, SnapResult::Snapped, 200},
        {"near a start", 96, false, 1, false, SnapResult::Snapped, 100},
        {"nothing near", 250, true, 1, false, SnapResult::None, 250},
        {"another group's edge", 305, true, 1, false, SnapResult::None, 305},
        {"its own group's edge", 305, true, 2, false, SnapResult::Snapped, 300},
        {"held off (Alt)", 205, true, 1, true, SnapResult::None, 205},
        {"no group", 205, true, -1, false, SnapResult::Off, 205},
    };
    for (const Case& c : cases) {
        EditsModel m;
        TKZMLine3* line = m.addLine({{100, 200}, {300, 400}});
        // Group 2 makes the second selection's edges count only for group 2; the first keeps group
        // 0, which counts for any group.
        line->GetSelection(1)->AlignGroup = 2;
        double position = c.position;
        // 205 is 5 past the end at 200, within the 10-unit interval, while 250 is 50 from any
        // edge. Group -1 turns snapping off. The position changes only when snapped.
        EXPECT_EQ(m.edits.snap(nullptr, position, c.startFirst, c.group, c.suppressed), c.result) << c.what;
        EXPECT_EQ(position, c.snapped) << c.what;
    }
    EditsModel m;
    // An empty line gives no edges, so only the cursor can catch 605.
    m.addLine({});
    double position = 605;
    EXPECT_EQ(m.edits.snap(nullptr, position, true, 0, false), SnapResult::None);
    m.block.Param.AlignToCursor = true;
    m.block.View.SelectPos = 600;
    EXPECT_EQ(m.edits.snap(nullptr, position, true, 0, false), SnapResult::Snapped) << "to the cursor";
    EXPECT_EQ(position, 600);
    // With no interval, snapping is off even though the cursor at 600 is still set.
    m.block.View.AlignInterval = 0;
    EXPECT_EQ(m.edits.snap(nullptr, position, true, 0, false), SnapResult::Off) << "no interval";
}

TEST(TimelineEdits, SnappingARangeKeepsItsLength)
{
    struct Case {
        int moveKind;
        bool flag;
        double first, second;
        bool snapped;
        double expectFirst, expectSecond;
    };
    // A neighbour at 300..400; the range moved is 100 long.
    const Case cases[] = {
        {kMoveWhole, false, 195, 295, true, 200, 300}, {kMoveWhole, false, 396, 496, true, 400, 500},
        {kMoveWhole, true, 396, 496, true, 400, 500},  {kMoveWhole, false, 150, 250, false, 150, 250},
        {kMoveStart, false, 404, 500, true, 400, 500}, {kMoveEnd, false, 296, 200, true, 300, 200},
    };
    for (const Case& c : cases) {
        EditsModel m;
        m.addLine({{300, 400}});
        double first = c.first, second = c.second;
        // kMoveWhole shifts both ends by one amount: 396 is 4 past the neighbour's end, so
        // 396..496 becomes 400..500. kMoveStart and kMoveEnd snap the first value only and leave
        // the second: 404 to 400, 296 to 300.
        EXPECT_EQ(m.edits.snapRange(first, second, 0, c.moveKind, c.flag, nullptr, false), c.snapped) << c.first;
        EXPECT_EQ(first, c.expectFirst) << c.first;
        EXPECT_EQ(second, c.expectSecond) << c.first;
    }
}

TEST(TimelineEdits, MovingRows)
{
    // l0, l1, g (its line gl), l2: global indexes 0..4.
    EditsModel m;
    TKZMLine3* l0 = m.addLine({});
    m.addLine({});
    TKZMLineGroup3* g = m.addGroup();
    m.addLine({}, g);
    m.addLine({});
    struct Case {
        const char* what;
        const TKZMBaseLine3* row;
        int drop;
        const TKZMLineGroup3* group;
        EditResult result;
        int target;
    };
    const Case cases[] = {
        {"a line onto itself", l0, 0, nullptr, EditResult::Refused, 0},
        {"a line below the next one", l0, 4, nullptr, EditResult::Accepted, 4},
        {"a line past the end", l0, 9, nullptr, EditResult::Accepted, 5},
        {"a line onto a group's header", l0, 2, g, EditResult::Accepted, 0},
        {"a line after a group's line", l0, 3, g, EditResult::Accepted, 0},
        {"a group into its own lines", g, 3, nullptr, EditResult::Refused, 0},
        {"a group to the top", g, 0, nullptr, EditResult::Accepted, 0},
        {"a row not in the rows", nullptr, 0, nullptr, EditResult::Refused, 0},
    };
    // All cases share one model and expect the indexes above, so a request alone must not reorder
    // the rows. A drop at 9 is limited to the row count, 5.
    for (const Case& c : cases) {
        const RowMoveAnswer answer = m.edits.requestRowMove(c.row, c.drop, c.group);
        // Results are compared as words so a mismatch prints readable names.
        EXPECT_EQ(said(answer.result), said(c.result)) << c.what;
        if (answer.result != EditResult::Refused) {
            EXPECT_EQ(answer.target, c.target) << c.what;
        }
    }
}

TEST(TimelineEdits, ResizingARow)
{
    EditsModel m;
    TKZMLine3* line = m.addLine({});
    TKZMLineGroup3* group = m.addGroup();
    TKZMLine3* below = m.addLine({});
    struct Case {
        const TKZMBaseLine3* row;
        int y;
        EditResult result;
        int height;
    };
    // Lines at least 60 high, groups 20; the line lies at 0, the group at 60.
    const Case cases[] = {
        {line, 100, EditResult::Accepted, 100}, {line, 30, EditResult::Adjusted, 60},
        {line, -5, EditResult::Adjusted, 60},   {group, 70, EditResult::Adjusted, 20},
        {group, 90, EditResult::Accepted, 30},  {line, 1 << 30, EditResult::Adjusted, TimelineGeometry::kMaxRowHeight},
    };
    for (const Case& c : cases) {
        // Requests leave rows in place, so each height is y less the row's top. The group at 60
        // with y 90 gives 30; y 70 gives 10, raised to the group's least of 20.
        const HeightAnswer answer = m.edits.requestResize(*c.row, c.y);
        EXPECT_EQ(said(answer.result), said(c.result)) << c.y;
        EXPECT_EQ(answer.height, c.height) << c.y;
    }
    // heldHeight raises a height to the row's least, here 10 to the line's 60.
    EXPECT_EQ(m.edits.heldHeight(*line, 10), 60) << "a handler's height below the least";
    // Unlike requestResize, resize changes the row and moves what follows: the group's top goes
    // from 60 to 100, and the line below goes from 80 to 120.
    m.edits.resize(*line, 100);
    EXPECT_EQ(line->DrawRect().Height(), 100);
    EXPECT_EQ(group->DrawRect().top, 100) << "the rows below move down";
    EXPECT_EQ(below->DrawRect().top, 120);
}
