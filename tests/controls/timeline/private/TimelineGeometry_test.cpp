// Where the headless rows lie and what a point hits: fixed rows on top, the others below
// them scrolled, a collapsed group's lines on the group.
#include "controls/timeline/private/TimelineGeometry.h"

#include "ModelTestSupport.h"
#include "controls/timeline/TimelineTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row's top and bottom, "top..bottom " in the rows' order.
std::string placed(const TimelineRows& rows)
{
    std::string text;
    // Every row gives an entry in list order, hidden or overlapping ones included.
    for (const TKZMBaseLine3* row : rows.items())
        text += std::to_string(row->DrawRect().top) + ".." + std::to_string(row->DrawRect().bottom) + " ";
    return text;
}

} // namespace

TEST(TimelineGeometry, FixedRowsStayWhileTheOthersScroll)
{
    timeline_test::ModelRows m;
    m.addLine({});
    TKZMLineGroup3* group = m.addGroup();
    m.addLine({}, group);
    m.addLine({});
    // With nothing fixed or scrolled, each row follows the one above: 60 for a line, 20 for the
    // group.
    EXPECT_EQ(placed(m.rows), "0..60 60..80 80..140 140..200 ");
    m.rows.setFixedLines(1);
    // A scroll of 10 lifts every row below the one fixed line, the group from 60 to 50.
    m.geometry.setScrollPos(10);
    m.geometry.layoutAll(800);
    EXPECT_EQ(placed(m.rows), "0..60 50..70 70..130 130..190 ");
    EXPECT_EQ(m.geometry.fixedBottom(), 60);
    m.geometry.scroll(10, 0);
    EXPECT_EQ(placed(m.rows), "0..60 60..80 80..140 140..200 ") << "scrolling back moves the others only";
    group->ExpandCollapse(false);
    m.geometry.layoutAll(800);
    // Collapsed, the group's line shares the group's 50..70, and the next line follows at 70.
    EXPECT_EQ(placed(m.rows), "0..60 50..70 50..70 70..130 ") << "a collapsed group's line lies on it";
    // Moves rows 1 to 3, both included, down by 5.
    m.geometry.shift(1, 3, 5, false);
    EXPECT_EQ(placed(m.rows), "0..60 55..75 55..75 75..135 ");
}

TEST(TimelineGeometry, ACollapsedGroupsLinesShowFlatWhileTheGroupIsHidden)
{
    timeline_test::ModelRows m;
    m.addLine({});
    TKZMLineGroup3* group = m.addGroup();
    m.addLine({}, group);
    m.addLine({}, group);
    m.addLine({});
    group->HideLineIfHideGroup = false;
    group->ExpandCollapse(false);
    // Each line is collapsed on its own too. Under the collapsed group they still lie on it at
    // 60..80.
    for (int k = 2; k <= 3; ++k)
        m.rows.at(k)->ExpandCollapse(false);
    m.geometry.layoutAll(800);
    EXPECT_EQ(placed(m.rows), "0..60 60..80 60..80 60..80 80..140 ");
    group->SetVisible(false);
    m.geometry.showOrHide(1, 800);
    // With the group hidden, its lines are laid flat from the group's top at 60 each, 60..120 and
    // 120..180, and the last line follows at 180.
    EXPECT_EQ(placed(m.rows), "0..60 60..80 60..120 120..180 180..240 ");
    group->SetVisible(true);
    m.geometry.showOrHide(1, 800);
    EXPECT_EQ(placed(m.rows), "0..60 60..80 60..80 60..80 80..140 ") << "back under their group";
    // Expanding puts the lines below the group at 60 each, even though each was collapsed on its
    // own.
    m.geometry.expandGroup(1, true, 800);
    EXPECT_EQ(placed(m.rows), "0..60 60..80 80..140 140..200 200..260 ") << "with their own heights";
}

TEST(TimelineGeometry, WhatAPointHits)
{
    timeline_test::ModelRows m;
    m.addLine({});
    m.addGroup();
    m.block.Param.HeadStyle = lhtMouse;
    struct Case {
        int x, y, row;
        bool resizeEdges;
        int code;
    };
    // The line 0..60, the group 60..80, in a client area of 800 x 300; the head is 81 wide.
    const Case cases[] = {
        {1, 30, 0, true, chBorder},    {40, 30, 0, true, chLineHead},    {300, 30, 0, true, chLineTime},
        {78, 30, 0, true, chHeadEdge}, {300, 57, 0, true, chBottomEdge}, {300, 57, 0, false, chLineTime},
        {300, 30, 1, true, chOutside}, {300, 65, 1, true, chGroupRest},  {300, 78, 1, true, chBottomEdge},
        {300, 30, 9, true, chOutside}, {300, 299, 0, true, chBorder},
    };
    // x 78 is 3 short of the head's 81 and y 57 is 3 above the line's bottom at 60; these count as
    // edges only when resizeEdges is set. Row 9 does not exist, and y 299 lies on the client's
    // lower border.
    for (const Case& c : cases)
        EXPECT_EQ(m.geometry.hitTest(c.x, c.y, c.row, 800, 300, c.resizeEdges), c.code) << c.x << "," << c.y;
    EXPECT_EQ(m.geometry.rowAtY(30), 0);
    EXPECT_EQ(m.geometry.rowAtY(60), 0) << "edges belong to both rows; the first is found";
    // The second argument starts the search at row 1, so the shared edge at 60 goes to the group.
    EXPECT_EQ(m.geometry.rowAtY(60, 1), 1);
    EXPECT_EQ(m.geometry.rowAtY(200), -1);
    // 181 less the head's 81 gives 100 at one unit per pixel.
    EXPECT_EQ(m.geometry.positionAt(181), 100) << "a point's x right of the head is a time position";
}
