/*
 * Tests the parser that removes font tags from a caption and returns the plain text, along with
 * one run per closed tag giving its start, length, colour and underline. The table covers tags in
 * either case, a colour with spaces around it, an underline style, and malformed input: a colour
 * missing its quote, an unreadable colour, a closing tag that comes first, a missing closing tag
 * and a tag that never ends. The second test nests tags and checks that every run stays inside the
 * plain text.
 */
#include "controls/lists/CaptionMarkup.h"

#include <gtest/gtest.h>

TEST(CaptionMarkup, TagsComeOutAndRunsKeepTheirPlaceColourAndUnderline)
{
    struct Case {
        const char* caption;
        const char* plain;
        std::vector<TStringColor> runs; // start, length, colour, has colour, underline
    };
    // Starts count from 1: "now" follows four characters and starts at 5. Input the parser can't
    // close comes back unchanged.
    const Case cases[] = {
        {"Play<FONT COLOR=\"#FF0000\">now</FONT>!", "Playnow!", {{5, 3, 0xFFFF0000, true, false}}},
        {"a<font style=\"text-decoration: underline\">b</font>c<font color=\" #00ff00 \">d</font>",
         "abcd",
         {{2, 1, 0xFFFFFFFF, false, true}, {4, 1, 0xFF00FF00, true, false}}},
        {"x<font color=\"#12>y</font>", "x<font color=\"#12>y</font>", {}},         // colour without its quote
        {"a<font color=\"#zz\">b</font>", "ab", {{2, 1, 0xFFFFFFFF, true, false}}}, // unreadable colour
        {"</font>ab<font color=\"#0000ff\">cd", "abcd", {}},                        // closing tag first
        {"ab<font color=\"#0000ff\">cd", "abcd", {}},                               // no closing tag
        {"ab<font color=\"#0000ff\"", "ab<font color=\"#0000ff\"", {}},             // tag never ends
        {"plain", "plain", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        std::vector<TStringColor> runs;
        EXPECT_EQ(ParseCaptionMarkup(c.caption, &runs), c.plain) << c.caption;
        ASSERT_EQ(runs.size(), c.runs.size()) << c.caption;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].Start, c.runs[i].Start) << c.caption;
            EXPECT_EQ(runs[i].Length, c.runs[i].Length) << c.caption;
            EXPECT_EQ(runs[i].Color, c.runs[i].Color) << c.caption;
            EXPECT_EQ(runs[i].HasColor, c.runs[i].HasColor) << c.caption;
            EXPECT_EQ(runs[i].Underline, c.runs[i].Underline) << c.caption;
        }
    }
}

TEST(CaptionMarkup, RunsStayInsideThePlainText)
{
    // The inner tag is taken out after the outer run was measured over it.
    std::vector<TStringColor> runs;
    EXPECT_EQ(ParseCaptionMarkup("<font >a<font >b</font>c</font>", &runs), "abc");
    ASSERT_EQ(runs.size(), 2u);
    // Both runs end inside the three characters: 1 + 3 - 1 = 3 and 2 + 2 - 1 = 3.
    EXPECT_EQ(runs[0].Start, 1);
    EXPECT_EQ(runs[0].Length, 3);
    EXPECT_EQ(runs[1].Start, 2);
    EXPECT_EQ(runs[1].Length, 2);
}
