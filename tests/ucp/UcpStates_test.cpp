/*
 * Checks the state and rectangle helpers: how a set of state flags becomes a dotted name prefix,
 * and how points and rectangles are tested, intersected and fitted into a box. Each test runs a
 * table of cases through a helper and compares the result with the expected value.
 */
#include "ucp/UcpRects.h"
#include "ucp/UcpStates.h"

#include <gtest/gtest.h>

#include <climits>

TEST(UcpStates, NamePrefixListsTheStatesInBitOrder)
{
    struct Case {
        UcpStateFlags states;
        const char* prefix;
    };
    // The prefix order comes from the flags, not from the order they are listed: {usPressed,
    // usActivated} still gives Activated before Pressed, and the empty set gives an empty prefix.
    const Case cases[] = {
        {{}, ""},
        {{usFocused, usPressed}, "Focused.Pressed."},
        {{usPressed, usActivated}, "Activated.Pressed."},
        {{usSelected, usFocused, usActivated, usDisabled, usPressed}, "Selected.Focused.Activated.Disabled.Pressed."},
        {{usDisabled}, "Disabled."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UcpStateToNamePrefix(c.states), c.prefix);
        EXPECT_EQ(ItemStateToNamePrefix(c.states), c.prefix);
    }
    // Pins the raw value: usPressed is 16, that is bit 4, and it comes last in every prefix above.
    EXPECT_EQ(UcpStateFlags{usPressed}.Bits(), 16u);
}

TEST(UcpRects, PointAndRectangleQuestions)
{
    const TRect r(0, 0, 10, 10);
    // UcpPointInRect counts the right and bottom edges as inside, so (10,10) is in a 0..10
    // rectangle. The strict form drops the right edge x = 10 but keeps the left edge x = 0.
    EXPECT_TRUE(UcpPointInRect(r, {10, 10}));
    EXPECT_FALSE(UcpPointInRectStrict(r, {10, 5}));
    EXPECT_TRUE(UcpPointInRectStrict(r, {0, 9}));
    EXPECT_FALSE(UcpPointInRect(r, {-1, 0}));

    // Touching rectangles meet in one order only.
    EXPECT_TRUE(UcpIsRectsIntersect({0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_FALSE(UcpIsRectsIntersect({10, 0, 20, 10}, {0, 0, 10, 10}));
    EXPECT_TRUE(UcpIsRectsIntersect({0, 0, 10, 10}, {5, 5, 6, 6}));
    EXPECT_FALSE(UcpIsRectsIntersect({0, 0, 10, 10}, {0, 11, 10, 20}));

    EXPECT_TRUE(UcpIsRectInside({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_FALSE(UcpIsRectInside({0, 0, 11, 10}, {0, 0, 10, 10}));
    // Disjoint rectangles give an inverted result rather than an empty one: left and top come from
    // the second, right and bottom from the first, so (10,10,5,5).
    EXPECT_EQ(UcpIntersectRects({0, 0, 5, 5}, {10, 10, 20, 20}), TRect(10, 10, 5, 5));
}

TEST(UcpRects, StratchRectPlacesCentredAndSurvivesEmptyAndHugeSizes)
{
    struct Case {
        TRect r;
        TSize size;
        int type;
        TRect expected;
    };
    // Worked: 100x50 in 200x200 with ustFit scales by the smaller ratio 2 to 200x100, centred at
    // top 50. ustFill uses the larger ratio 4, giving 400x200 with left -100. ustKeep keeps 100x50
    // centred at (50,75). An unknown type 7 gives an empty rectangle at the centre.
    const Case cases[] = {
        {{0, 0, 200, 200}, {100, 50}, ustFit, {0, 50, 200, 150}},
        {{0, 0, 200, 200}, {100, 50}, ustFill, {-100, 0, 300, 200}},
        {{0, 0, 200, 200}, {100, 50}, ustKeep, {50, 75, 150, 125}},
        {{0, 0, 200, 200}, {100, 50}, 7, {100, 100, 100, 100}},
        {{0, 0, 10, 10}, {40, 40}, ustFit, {0, 0, 10, 10}},
        // Nothing to scale by: the size is kept, centred.
        {{0, 0, 0, 100}, {20, 20}, ustFit, {-10, 40, 10, 60}},
        {{0, 0, 100, 100}, {0, 20}, ustFill, {50, 40, 50, 60}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UcpStratchRect(c.r, c.size, c.type), c.expected) << c.type;
    // With INT_MAX sides the scaled rectangle must not overflow; the only checks are that left
    // stays 0 and right does not fall below left.
    const TRect huge = UcpStratchRect({0, 0, INT_MAX, INT_MAX}, {INT_MAX, 1}, ustFit);
    EXPECT_EQ(huge.left, 0);
    EXPECT_GE(huge.right, huge.left);
}
