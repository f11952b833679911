#include "app/ConversionRules.h"

#include <gtest/gtest.h>

TEST(ConversionRules, ThreadSwitchWinsOverTheSource)
{
    const struct {
        int threadSwitch;
        std::int32_t fileType;
        std::uint16_t flags;
        bool oneThread;
    } cases[] = {
        {1, 0, 0, true},           // forced single
        {2, 0, kSlowDrive, false}, // forced multi, even from a CD
        {9, 4, kFewProcessors, false},
        {-1, 0, 0, false}, // automatic on a fast machine
        {0, 0, 0, false},
        {-1, 4, 0, true}, // a file type that is always single
        {-1, 0, kFewProcessors, true},
        {-1, 0, kSlowDrive, true},
        {0, 0, kNoIndexOrSeeking, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConverterOneThread(c.threadSwitch, c.fileType, c.flags), c.oneThread)
            << c.threadSwitch << " " << c.fileType << " " << c.flags;
}

TEST(ConversionRules, EveryErrorCodeGetsItsMessage)
{
    // Every code the converter reports (docs/converter.md) and the message it shows.
    const std::pair<std::int32_t, const char*> table[] = {
        {1, "Internal error. (code: 0x00011001)"},   {2, "Internal error. (code: 0x00011002)"},
        {3, "Internal error. (code: 0x00011003)"},   {4, "Internal error. (code: 0x00011004)"},
        {10, "Internal error. (code: 0x00011010)"},  {11, "Internal error. (code: 0x00011011)"},
        {20, "Internal error. (code: 0x00011020)"},  {30, "Internal error. (code: 0x00011030)"},
        {31, "Internal error. (code: 0x00011031)"},  {40, "Internal error. (code: 0x00011040)"},
        {41, "Internal error. (code: 0x00011041)"},  {42, "Internal error. (code: 0x00011042)"},
        {100, "Internal error. (code: 0x00011100)"},
    };
    for (const auto& [code, message] : table)
        EXPECT_EQ(ConverterErrorText(code), message) << code;
    // Codes the program does not know are reported too, never swallowed.
    EXPECT_EQ(ConverterErrorText(5), "Internal error. (code: 0x00011005)");
    EXPECT_EQ(ConverterErrorText(1234), "Internal error. (code: 0x000111234)");
    EXPECT_EQ(ConverterErrorText(0), "");
}
