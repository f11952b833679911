/*
 * Drives RFTParser::Draw against RecordingTarget, whose fixed metrics make every position
 * predictable. The tests check where words land, which input counts as visible text, the reported
 * character set, per-group properties and the error codes. Draw answers the height of the lines
 * ended by \par, -1 when no line was ended, or an rtf error code, after which Height() is 0. Words
 * are expected to start at x = 4, to reach TextOut only when a blank follows them, and to wrap at
 * the clip width.
 */
#include "foundation/RFTParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every byte 6 pixels wide, every line 10 pixels high.
class RecordingTarget : public RtfTarget {
public:
    // One recorded TextOut call; the defaulted comparison lets whole vectors of words be compared.
    struct Word {
        int x, y;
        std::string text;
        bool operator==(const Word&) const = default;
    };
    // width is what ClipWidth reports and charset is what FontCharset reports, so tests can vary
    // wrapping and character-set reporting.
    explicit RecordingTarget(int width = 400, std::uint8_t charset = 0) : width_(width), charset_(charset) {}
    int TextWidth(const std::string& bytes) override { return 6 * static_cast<int>(bytes.size()); }
    int TextHeight(const std::string&) override { return 10; }
    int ClipWidth() override { return width_; }
    void TextOut(int x, int y, const std::string& bytes) override { words.push_back({x, y, bytes}); }
    std::uint8_t FontCharset() override { return charset_; }

    std::vector<Word> words;

private:
    int width_;
    std::uint8_t charset_;
};

// Joins every recorded word in call order, ignoring positions.
std::string drawnText(const RecordingTarget& target)
{
    std::string text;
    for (const auto& w : target.words)
        text += w.text;
    return text;
}

TEST(RtfReader, DrawsWordsAndReturnsHeight)
{
    RFTParser parser;
    RecordingTarget target;
    std::uint8_t charset = 99;
    // "Hello " is 6 bytes, or 36 pixels, so starting at x = 4 the next word lands at 40, and the
    // one \par ends one 10-pixel line. charset is overwritten with 0, replacing 99, because the
    // document names no character set.
    EXPECT_EQ(parser.Draw("{\\rtf1 Hello world\\par }", target, &charset), 10);
    using W = RecordingTarget::Word;
    EXPECT_EQ(target.words, (std::vector<W>{{4, 0, "Hello "}, {40, 0, "world "}}));
    EXPECT_EQ(charset, 0);
    EXPECT_EQ(parser.Height(), 10);
}

TEST(RtfReader, WrapsWordThatReachesWithinFourPixelsOfTheEdge)
{
    // "aaa " is 24 wide: at x = 28 the second word needs 28 + 24 + 4 = 56 < width.
    struct Case {
        int width;
        int secondX, secondY;
    };
    // With width 57 the second word stays on the first line at x = 28; with width 56, which 56 no
    // longer stays below, it moves to x = 4 on the next line.
    for (const Case& c : {Case{57, 28, 0}, Case{56, 4, 10}}) {
        RFTParser parser;
        RecordingTarget target(c.width);
        parser.Draw("{aaa aaa }", target, nullptr);
        ASSERT_EQ(target.words.size(), 2u);
        EXPECT_EQ(target.words[1].x, c.secondX) << c.width;
        EXPECT_EQ(target.words[1].y, c.secondY) << c.width;
    }
}

TEST(RtfReader, FindsVisibleText)
{
    struct Case {
        std::string document;
        std::string drawn;
    };
    // The cases cover hex escapes in either letter case, the skipped font table and \*
    // destinations, \bin reading the given number of raw bytes as text, a negative \bin count, an
    // overlong control word, an oversized parameter and ignored CR LF. Inside \pict, the three
    // braces taken by \bin3 neither close groups nor get drawn. In the two \* \par cases only the
    // word followed by a blank is drawn.
    const Case cases[] = {
        {"{caf\\'e9 }", "caf\xe9 "},
        {"{\\'4A\\'4b }", "JK "},
        {"{{\\fonttbl{\\f0 Arial;}}shown }", "shown "},
        {"{{\\*\\unknownword hidden}shown }", "shown "},
        {"{{\\*\\par kept }}", "kept "},
        {"{{\\*\\par never}}", ""},
        {"{\\b bold\\b0 plain }", "boldplain "},
        {"{\\ldblquote q\\rdblquote\\tab x }", "\"q\"\tx "},
        {"{a\\{b\\}c\\\\d }", "a{b}c\\d "},
        {"{\\bin2 {}x }", "{}x "},
        {"{\\bin0 x }", "x "},
        {"{{\\pict\\bin3 }}}}t }", "t "},
        {"{\\bin-2 ab }", "ab "},
        {"{\\ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN x }", "x "},
        {"{\\b999999999999999999999999 x }", "x "},
        {"{te\r\nxt }", "text "},
    };
    for (const Case& c : cases) {
        RFTParser parser;
        RecordingTarget target;
        int result = parser.Draw(c.document, target, nullptr);
        // Every case must either end no line, giving -1, or report at least one 10-pixel line.
        EXPECT_TRUE(result == -1 || result >= 10) << c.document << " gave " << result;
        EXPECT_EQ(drawnText(target), c.drawn) << c.document;
    }
}

TEST(RtfReader, BlankRunsAndLineFeedsStartNewLines)
{
    RFTParser parser;
    RecordingTarget target;
    // A run of two blanks and each \par start a new line: b goes to y = 10 and the second \par
    // leaves an empty line, so c lands at y = 30. The returned 30 counts the three lines ended
    // before c.
    EXPECT_EQ(parser.Draw("{a  b\\par\\par c }", target, nullptr), 30);
    using W = RecordingTarget::Word;
    EXPECT_EQ(target.words, (std::vector<W>{{4, 0, "a "}, {4, 10, "b "}, {4, 30, "c "}}));
}

TEST(RtfReader, ReportsDocumentCharacterSet)
{
    struct Case {
        std::uint8_t fontCharset;
        std::string document;
        std::uint8_t reported;
    };
    // A character set is reported only when it differs from the target's font, so 204 against 204
    // gives 0. With several fonts the test expects 161, the last one listed, and 999, which does
    // not fit a byte, gives 0.
    const Case cases[] = {
        {0, "{{\\fonttbl{\\f0\\fcharset204 Arial;}}x }", 204},
        {204, "{{\\fonttbl{\\f0\\fcharset204 Arial;}}x }", 0},
        {0, "{{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset238 B;}{\\f2\\fcharset161 C;}}x }", 161},
        {0, "{{\\fonttbl{\\f0\\fcharset999 A;}}x }", 0},
    };
    for (const Case& c : cases) {
        RFTParser parser;
        RecordingTarget target(400, c.fontCharset);
        std::uint8_t charset = 7;
        parser.Draw(c.document, target, &charset);
        EXPECT_EQ(charset, c.reported) << c.document;
    }
}

TEST(RtfReader, PropertiesAreKeptPerGroup)
{
    RFTParser parser;
    RecordingTarget target;
    // The document has no outer group: \b and \i apply at top level, while \b0, \paperw100 and
    // \sbkodd inside the braces are undone when the group closes. \margl without a parameter is
    // expected to give 1800, and \qc gives justification 2.
    parser.Draw("\\b\\margl\\qc{\\b0\\paperw100\\sbkodd x}\\i ", target, nullptr);
    const auto& p = parser.CurrentProperties();
    EXPECT_EQ(p.bold, 1);
    EXPECT_EQ(p.italic, 1);
    EXPECT_EQ(p.marginLeft, 1800);
    EXPECT_EQ(p.justification, 2);
    EXPECT_EQ(p.paperWidth, 0);
    EXPECT_EQ(p.breakKind, 0);
}

TEST(RtfReader, MalformedDocumentsGiveErrorCodes)
{
    struct Case {
        std::string document;
        int code;
    };
    // An extra } underflows the stack. A missing }, or input used up by a huge \bin or a cut hex
    // escape, ends with unmatched braces. A backslash or a sign at the very end gives end of file,
    // and one brace more than kMaxGroupDepth overflows.
    const Case cases[] = {
        {"}", rtfStackUnderflow},
        {"{a}}b", rtfStackUnderflow},
        {"{a", rtfUnmatchedBrace},
        {"{\\bin99999999999999 abc}", rtfUnmatchedBrace},
        {"{\\'zz}", rtfInvalidHex},
        {"{\\'4", rtfUnmatchedBrace},
        {"{\\", rtfEndOfFile},
        {"{\\b-", rtfEndOfFile},
        {std::string(RFTParser::kMaxGroupDepth + 1, '{'), rtfStackOverflow},
    };
    for (const Case& c : cases) {
        RFTParser parser;
        RecordingTarget target;
        // substr keeps the failure message short for the long brace case.
        EXPECT_EQ(parser.Draw(c.document, target, nullptr), c.code) << c.document.substr(0, 40);
        EXPECT_EQ(parser.Height(), 0);
    }
}

TEST(RtfReader, EmptyDocumentAnswersMinusOne)
{
    RFTParser parser;
    RecordingTarget target;
    EXPECT_EQ(parser.Draw("", target, nullptr), -1);
    // No \par ends a line and no blank follows word, so nothing is drawn and -1 comes back.
    EXPECT_EQ(parser.Draw("{\\rtf1 word}", target, nullptr), -1);
    EXPECT_TRUE(target.words.empty());
}

TEST(RtfReader, FailedPassLeavesNothingForTheNextPass)
{
    RFTParser parser;
    RecordingTarget target;
    // The failure inside the nested font table must not leave a group or destination open. The
    // next document gives -1 like a fresh parser, and the one after draws just "x " with height
    // 10.
    EXPECT_EQ(parser.Draw("{{\\fonttbl{\\'4", target, nullptr), rtfUnmatchedBrace);
    EXPECT_EQ(parser.Draw("{x }", target, nullptr), -1);
    target.words.clear();
    EXPECT_EQ(parser.Draw("{x\\par }", target, nullptr), 10);
    ASSERT_EQ(target.words.size(), 1u);
    EXPECT_EQ(target.words[0].text, "x ");
}

} // namespace
