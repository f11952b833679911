/*
 * Checks the string helpers against fixed tables of input and expected output: number parsing and
 * padding, placeholder formatting, quoting, percent-escaping and taking the last line.
 */
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

using namespace KZMUTILS;

TEST(StringUtils, StringToDouble)
{
    // Both comma and dot act as the decimal separator, an empty string gives 0, and a trailing
    // separator is allowed.
    const std::pair<const char*, double> cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {"7", 7.0},  {"", 0.0},        {"0.125", 0.125},
        {"-2.5", -2.5}, {"-7", -7.0},   {"+3", 3.0}, {"-0,25", -0.25}, {"10.", 10.0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(StringToDouble(text), value) << text;
    // An 801-character number must not bring the process down.
    EXPECT_NO_FATAL_FAILURE(StringToDouble(std::string(400, '9') + "." + std::string(400, '9')));
}

TEST(StringUtils, NumberTexts)
{
    struct Case {
        int n, code;
        const char* suffix;
        const char* text;
    };
    // A code of -1 turns 0 into an empty text. Otherwise the code is the minimum width, padded
    // with zeros, and the suffix is appended.
    const Case cases[] = {
        {0, -1, ":", ""},    {5, -1, ":", "5:"}, {5, 2, ":", "05:"},  {15, 2, "", "15"},
        {5, 3, ".", "005."}, {42, 3, "", "042"}, {420, 3, "", "420"}, {7, 0, "", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongToString(c.n, c.code, c.suffix), c.text) << c.n << " " << c.code;
    EXPECT_EQ(LongToStr(7, 3), "007");
    EXPECT_EQ(LongToStr(1234, 3), "1234");
    EXPECT_EQ(LongToStr(0, 0), "0");
}

TEST(StringUtils, FormatString)
{
    EXPECT_EQ(FormatString("%1 and %1, %2%3", "a", "b", "c"), "a and a, bc");
    EXPECT_EQ(FormatString("%1", "%2", "%3", "x"), "x");
    EXPECT_EQ(FormatString("none", "a", "b", "c"), "none");
    EXPECT_EQ(FormatString("%1", "%1", "", ""), "%1");
}

TEST(StringUtils, MakeQuotedString)
{
    // Inner quotes are doubled and text already in quotes is kept. For a quoted part followed by
    // more text, only the quoted part is returned, closed.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "\"plain\""},
        {"\"quoted\"", "\"quoted\""},
        {"\"unterminated", "\"unterminated\""},
        {"a \"b\" c", "\"a \"\"b\"\" c\""},
        {"\"x\"\"y\" tail", "\"x\"\"y\""},
        {"", "\"\""},
        {"\"\"", "\"\""},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(MakeQuotedString(text), quoted) << text;
}

TEST(StringUtils, ConvertToInternetSafe)
{
    EXPECT_EQ(ConvertToInternetSafe("two words\nnext line"), "two%20words%0d%0anext%20line");
    // A newline becomes %0d%0a even after a carriage return, which itself is left as it is.
    EXPECT_EQ(ConvertToInternetSafe("a\r\nb"), "a\r%0d%0ab");
}

TEST(StringUtils, LastString)
{
    // The result is the text after the last newline. When the text ends with a newline, it is the
    // final line with that newline, so a single line ending in one comes back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"first\nsecond\nthird", "third"},
        {"only\n", "only\n"},
        {"a\nb\n", "b\n"},
        {"single", "single"},
        {"", ""},
        {"\n", "\n"},
    };
    for (const auto& [text, last] : cases)
        EXPECT_EQ(LastString(text), last) << text;
}
