/*
 * Checks that Trim strips every byte from 0 through the space at both ends. Inner blanks,
 * punctuation, DEL and bytes above 127, such as those of a UTF-8 letter, are kept.
 */
#include "platform/vcl/Trim.h"

#include <gtest/gtest.h>

TEST(TrimTest, EveryCharacterUpToTheSpaceIsBlank)
{
    const std::string controls = {'\0', '\x01', '\x1f', '\v', '\f'};
    struct Case {
        std::string text;
        std::string expected;
    };
    for (const Case& c : {Case{"", ""}, Case{" \t\r\n", ""}, Case{"a", "a"}, Case{"  a b  ", "a b"},
                          Case{"\t\r\na\r\n", "a"}, Case{controls + "a" + controls, "a"}, Case{"!a!", "!a!"},
                          Case{"\x7f", "\x7f"}, Case{"\xc3\xa9 ", "\xc3\xa9"}}) {
        EXPECT_EQ(Trim(c.text), c.expected) << c.text;
    }
}
