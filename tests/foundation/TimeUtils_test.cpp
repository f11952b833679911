/*
 * Checks the time helpers that turn milliseconds into clock text and back, including the numbered
 * FormatTime layouts, and the shape of the date-time stamp.
 */
#include "foundation/TimeUtils.h"

#include <gtest/gtest.h>
#include <regex>

using namespace KZMUTILS;

TEST(TimeUtils, TimeToStr)
{
    struct Case {
        int ms, kind;
        const char* text;
    };
    // The second value is the number of fraction digits, up to 3; 7 gives 3. Negative times show
    // as zero, hours go past 99, and 2147483647 ms is 596:31:23.647, cut to two digits as .64.
    const Case cases[] = {
        {-5, 0, "00:00:00"},          {0, 1, "00:00:00.0"},        {3723042, 0, "01:02:03"},
        {3723042, 1, "01:02:03.0"},   {3723042, 2, "01:02:03.04"}, {3723042, 3, "01:02:03.042"},
        {3723999, 7, "01:02:03.999"}, {360000000, 0, "100:00:00"}, {2147483647, 2, "596:31:23.64"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeToStr(c.ms, c.kind), c.text) << c.ms << " " << c.kind;
}

TEST(TimeUtils, StrToTime)
{
    // A fraction is read as a decimal, so .5 is 500 ms and .05 is 50 ms, with digits past the
    // third dropped. One field is hours and two are hours and minutes. Invalid text gives 0, and
    // an overflow stops at 2147483647.
    const std::pair<const char*, int> cases[] = {
        {"1:02:03.5", 3723500},
        {"1:02:03.042", 3723042},
        {"1:02:03.05", 3723050},
        {"1:02:03.0425", 3723042},
        {"01:02:03", 3723000},
        {"1:30", 5400000},
        {"2", 7200000},
        {"0:0:7.", 7000},
        {"", 0},
        {"abc", 0},
        {":1", 0},
        {"-1:00", -3600000},
        {"99999999999999:0", 2147483647},
    };
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(StrToTime(text), ms) << text;
}

TEST(TimeUtils, FormatTimeInEveryForm)
{
    struct Case {
        int format;
        const char* t2003;
        const char* t3723042;
    };
    // Each format is checked on a time under a minute and one over an hour; formats -1, 0 and 9
    // give the same text, and format 8 drops the milliseconds.
    const Case cases[] = {
        {0, "0:00:02.003", "1:02:03.042"}, {1, "00:02.003", "1:02:03.042"},    {2, "02.003", "1:2:03.042"},
        {3, "2.003", "1:2:3.042"},         {4, "0:0:2.003", "1:2:3.042"},      {5, "0:2.003", "1:2:3.042"},
        {6, "2.003", "1:2:3.042"},         {7, "2.003", "1:2:3.042"},          {8, "00:00:02", "01:02:03"},
        {9, "0:00:02.003", "1:02:03.042"}, {-1, "0:00:02.003", "1:02:03.042"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTime(2003, c.format), c.t2003) << c.format;
        EXPECT_EQ(FormatTime(3723042, c.format), c.t3723042) << c.format;
    }
}

TEST(TimeUtils, FormatTimeKeepsInnerZeroFields)
{
    // Leading zero fields may be dropped, but a zero between non-zero ones stays: 3600042 ms in
    // format 3 is "1:0:0.042", not "1.042".
    const std::tuple<int, int, const char*> cases[] = {
        {3600042, 2, "1:0:00.042"}, {3600042, 3, "1:0:0.042"}, {500, 3, "0.500"},
        {60000, 2, "1:00.000"},     {0, 7, "0.000"},           {0, 0, "0:00:00.000"},
    };
    for (const auto& [ms, format, text] : cases)
        EXPECT_EQ(FormatTime(ms, format), text) << ms << " " << format;
}

TEST(TimeUtils, GetDateTimeFitsFileNames)
{
    // The stamp uses dots rather than colons between the time fields, so it can be used in a file
    // name.
    const std::string text = GetDateTime();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d)"))) << text;
}
