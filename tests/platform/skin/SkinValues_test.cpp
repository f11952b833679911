/*
 * Tests skin text values. Rectangles and points are read from comma lists keeping only each
 * field's digits, so signs and stray characters vanish; missing fields become 0, extra fields are
 * ignored, and too-large values clamp to the int maximum. Font styles are found anywhere in the
 * text, in any case, and written in a fixed order.
 */
#include "platform/skin/SkinValues.h"

#include <gtest/gtest.h>

using namespace skin;

TEST(SkinValues, RectanglesCountOnlyDigits)
{
    struct Case {
        const char* text;
        TRect expected;
    };
    // Examples: "10,-5" reads as 10,5, and "1a0" reads as 10.
    const Case cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}},
        {"10,-5,30,40", {10, 5, 30, 40}},
        {" 7 , 8x, $9 ,1a0", {7, 8, 9, 10}},
        {"", {0, 0, 0, 0}},
        {"5,6", {5, 6, 0, 0}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {"99999999999999,1,2,3", {2147483647, 1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRectText(c.text), c.expected) << c.text;
}

TEST(SkinValues, PointsAndWrittenForms)
{
    EXPECT_EQ(ReadPointText("3,-4"), TPoint(3, 4));
    EXPECT_EQ(ReadPointText("12"), TPoint(12, 0));
    EXPECT_EQ(RectText({1, 2, 3, 4}), "1,2,3,4");
    EXPECT_EQ(PointText({5, 6}), "5,6");
}

TEST(SkinValues, FontStylesReadAnywhereAndWriteInFixedOrder)
{
    const TFontStyles italicBold = ReadFontStyleText("fsitalic,fsbold");
    EXPECT_EQ(italicBold, TFontStyles({fsBold, fsItalic}));
    EXPECT_EQ(FontStyleText(italicBold), "fsbold,fsitalic");
    EXPECT_EQ(ReadFontStyleText("[fsStrikeOut]xfsunderline"), TFontStyles({fsUnderline, fsStrikeOut}));
    EXPECT_TRUE(ReadFontStyleText("bold").Empty());
    EXPECT_EQ(FontStyleText({}), "");
}
