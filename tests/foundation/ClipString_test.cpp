/*
 * Checks text clipping to a pixel width measured on a bitmap canvas, in three forms: one line
 * shortened with dots, lines wrapped into a string list up to a line limit, and a count of the
 * lines a text would take. Expected widths are measured with the same canvas, so the cases follow
 * whatever font it draws with.
 */
#include "foundation/ClipString.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Strings.h"

#include <gtest/gtest.h>

namespace {

class ClipStringTest : public testing::Test {
protected:
    // Measures with the canvas handed to ClipString, so both sides agree on widths.
    int W(const std::string& s) { return canvas()->TextWidth(s); }
    TCanvas* canvas() { return bitmap_.Canvas(); }
    TBitmap bitmap_{10, 10};
};

TEST_F(ClipStringTest, OneLineShortensWithDots)
{
    const std::string text = "Hello world";
    // The cases need one more character to widen the text.
    ASSERT_LT(W("Hel..."), W("Hell..."));
    struct Case {
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {W(text), text},
        {W(text) + 50, text},
        {W("Hel..."), "Hel..."},
        {W("Hel...") + 1 < W("Hell...") ? W("Hel...") + 1 : W("Hel..."), "Hel..."},
        {W("H..."), "H..."},
        {W("H.."), "H.."},
        {W("H."), "H."},
        {1, "H"},
        {-5, "H"},
    };
    // Dots drop one by one before the last character goes, and one character is kept at any width,
    // even 1 or -5. A width a pixel over "Hel..." but under "Hell..." still gives "Hel...".
    for (const Case& c : cases)
        EXPECT_EQ(KZMUTILS::ClipString(text, canvas(), c.width), c.expected) << c.width;
    EXPECT_EQ(KZMUTILS::ClipString("", canvas(), -1), "");
    // With no canvas the result is empty at any width.
    EXPECT_EQ(KZMUTILS::ClipString(text, nullptr, 500), "");
}

TEST_F(ClipStringTest, OneLineNeverCutsACharacterInHalf)
{
    const std::string text = "Привет мир";
    // Steps of 3 pixels cover the widths below the text's. The stem before the first dot must be a
    // prefix whose next byte is not a UTF-8 continuation byte (10xxxxxx), so no multibyte
    // character is split.
    for (int width = 0; width < W(text); width += 3) {
        std::string clipped = KZMUTILS::ClipString(text, canvas(), width);
        std::string stem = clipped.substr(0, clipped.find('.'));
        EXPECT_EQ(text.compare(0, stem.size(), stem), 0) << width;
        ASSERT_LT(stem.size(), text.size());
        EXPECT_NE(static_cast<unsigned char>(text[stem.size()]) & 0xC0, 0x80) << width;
    }
}

TEST_F(ClipStringTest, WrappedLinesBreakAtBlanks)
{
    TStringList list;
    // This line must remain; wrapped lines are appended after it.
    list.Add("kept");
    // A line is measured with the blank that follows it.
    KZMUTILS::ClipString(&list, "aaa bbb ccc", canvas(), W("aaa bbb "), 10);
    // The blank at the break is dropped, and Text ends each line with a newline.
    EXPECT_EQ(list.Text(), "kept\naaa bbb\nccc\n");
}

TEST_F(ClipStringTest, WrappedLinesBreakInsideLongWords)
{
    TStringList list;
    // Nothing is added at a break inside a word: the pieces joined give the word back.
    KZMUTILS::ClipString(&list, "abcdefgh", canvas(), W("abc"), 10);
    ASSERT_GE(list.Count(), 2);
    EXPECT_EQ(list[0], "abc");
    std::string joined;
    for (int i = 0; i < list.Count(); ++i)
        joined += list[i];
    EXPECT_EQ(joined, "abcdefgh");
}

TEST_F(ClipStringTest, LineLimitEndsWithAClippedLine)
{
    const std::string sentence = "the quick brown fox jumps over the lazy dog again and again";
    TStringList list;
    KZMUTILS::ClipString(&list, sentence, canvas(), W("the quick "), 3);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "the quick");
    // The third line takes the rest, cut to fit with dots, no wider than the width given.
    EXPECT_EQ(list[2].substr(list[2].size() - 3), "...");
    EXPECT_LE(W(list[2]), W("the quick "));

    // A limit below 2 never stops the walk.
    TStringList all;
    KZMUTILS::ClipString(&all, sentence, canvas(), W("the quick"), 1);
    EXPECT_GT(all.Count(), 3);
}

TEST_F(ClipStringTest, WrappedFormCopesWithTinyWidthsAndMissingObjects)
{
    TStringList list;
    KZMUTILS::ClipString(&list, "ab cd", canvas(), 0, 0);
    // Width 0 fits no character, yet each line takes one, the blank included: five characters,
    // five lines.
    EXPECT_EQ(list.Count(), 5); // one character a line
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list[i].empty());
    // A null list or canvas must just return; nothing else is checked.
    KZMUTILS::ClipString(nullptr, "ab", canvas(), 10, 3);
    KZMUTILS::ClipString(&list, "ab", nullptr, 10, 3);
    TStringList empty;
    KZMUTILS::ClipString(&empty, "", canvas(), 10, 3);
    // Empty text adds no lines, while the count form below counts it as 1.
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(ClipStringTest, LineCountCutsAnywhereUpToTheLimit)
{
    const int three = W("abc");
    struct Case {
        std::string text;
        int width;
        int limit;
        int lines;
    };
    const Case cases[] = {
        {"", three, 5, 1},         {"abc", three, 5, 1},          {"abcdefgh", three, 5, 3},
        {"abcdefgh", three, 2, 2}, {"abcdefghijkl", three, 0, 4}, {"abcdef", W("W") - 1, 5, 1}, // not even "W" fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(KZMUTILS::ClipString(c.text, canvas(), c.width, 0, c.limit), c.lines) << c.text << " " << c.width;
}

} // namespace
