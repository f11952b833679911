/*
 * Checks the contrast ratio between two colours and the choice of an ink that stands out from a
 * set of grounds, each case compared against a fixed expected value.
 */
#include "platform/vcl/ColorContrast.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ColorContrast, BlackAndWhiteStandFarthestApart)
{
    EXPECT_DOUBLE_EQ(ColorContrast(clBlack, clWhite), 21.0);
    EXPECT_DOUBLE_EQ(ColorContrast(clWhite, clBlack), 21.0);
    EXPECT_DOUBLE_EQ(ColorContrast(clRed, clRed), 1.0);
    // A grey at about half of each channel reaches only about 4 against white, far below half of
    // 21, so the ratio does not grow in step with the channel value.
    EXPECT_NEAR(ColorContrast(static_cast<TColor>(RGB(0x7F, 0x7F, 0x7F)), clWhite), 4.0, 0.01);
}

// One rule for every ink: the first that stands out from all of its grounds, else the one that
// comes nearest.
TEST(InkStandingOut, TakesTheFirstInkThatStandsOutFromEveryGroundElseTheNearest)
{
    const TColor grey = static_cast<TColor>(RGB(0x77, 0x77, 0x77)),
                 midGrey = static_cast<TColor>(RGB(0x76, 0x76, 0x76));
    // Inks are listed in order of preference. The expected ink is the first that reaches the ratio
    // against every ground; when none does, as in the 5.0 and 25.0 rows, it is the one that comes
    // nearest.
    struct Case {
        const char* what;
        std::vector<TColor> inks, grounds;
        double ratio;
        TColor expected;
    } cases[] = {
        {"the first that reaches the ratio", {grey, clBlack, clWhite}, {clWhite}, kTextContrast, clBlack},
        {"an earlier one that reaches it wins", {grey, clBlack}, {clWhite}, kMarkContrast, grey},
        {"on black and white", {clBlack, clWhite, midGrey}, {clBlack, clWhite}, kTextContrast, midGrey},
        {"none reaches: the nearest", {clBlack, clWhite, midGrey}, {clBlack, clWhite}, 5.0, midGrey},
        {"an ink amid its grounds does not stand out", {grey, clBlack}, {clWhite, grey}, kMarkContrast, clBlack},
        {"more than black on white: as far as it goes", {grey, clBlack}, {clWhite}, 25.0, clBlack},
        {"no ground: the first ink", {grey, clBlack}, {}, kTextContrast, grey},
        {"system colours resolved", {clWindowText}, {clWindow}, kTextContrast, clWindowText},
    };
    // The row's text is printed with a failure so that the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(InkStandingOut(c.inks, c.grounds, c.ratio), c.expected) << c.what;
}
