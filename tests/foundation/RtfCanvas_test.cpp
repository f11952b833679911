/*
 * Checks RFTParser::DrawFile on a real TBitmap canvas, and CodePages' conversion of character-set
 * bytes to UTF-8. inkedRows and firstInkedColumn locate drawn text by scanning for non-white
 * pixels. The returned height must be a whole number of canvas line heights, text must start at
 * least 4 pixels in, and input that cannot be opened must give rtfCannotOpen with nothing drawn. A
 * second pass in the reported character set must draw the same pixels as TextOut of the UTF-8
 * text.
 */
#include "foundation/CodePages.h"
#include "foundation/RFTParser.h"
#include "tests/support/TempDir.h"

#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

namespace {

// Rows of the bitmap that hold any non-white pixel.
std::pair<int, int> inkedRows(TBitmap& b)
{
    // -1 in both means no ink; the break leaves each row at its first inked pixel.
    int first = -1, last = -1;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas()->Pixel(x, y) != clWhite) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

int firstInkedColumn(TBitmap& b)
{
    for (int x = 0; x < b.Width(); ++x)
        for (int y = 0; y < b.Height(); ++y)
            if (b.Canvas()->Pixel(x, y) != clWhite)
                return x;
    return -1;
}

TEST(RtfCanvas, DrawsTheDocumentAndReturnsItsHeight)
{
    testsupport::TempDir dir;
    std::string path = dir.write("about.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}Hello world\\par Second\\par }");
    TBitmap page(300, 100);
    page.Canvas()->Font()->SetColor(clBlack);
    // The line height comes from the canvas font, so the expectations follow whatever font is in
    // use.
    const int line = page.Canvas()->TextHeight("L");
    RFTParser parser;
    std::uint8_t charset = 9;
    EXPECT_EQ(parser.DrawFile(path, page.Canvas(), &charset), 2 * line);
    EXPECT_EQ(charset, 0);
    auto [first, last] = inkedRows(page);
    EXPECT_GE(first, 0);
    EXPECT_LT(first, line);
    EXPECT_GE(last, line);
    EXPECT_LT(last, 2 * line);
    EXPECT_GE(firstInkedColumn(page), 4);
}

TEST(RtfCanvas, MissingOrUnreadableFilesLeaveTheCanvasUntouched)
{
    testsupport::TempDir dir;
    TBitmap page(50, 20);
    RFTParser parser;
    std::uint8_t charset = 3;
    // A missing file, a directory and an empty path all count as unopenable, and Height() stays 0.
    for (const std::string& path : {dir.file("missing.rtf"), dir.path(), std::string()}) {
        EXPECT_EQ(parser.DrawFile(path, page.Canvas(), &charset), rtfCannotOpen) << path;
        EXPECT_EQ(parser.Height(), 0);
    }
    // A null canvas is refused even for a readable file, and charset keeps its value.
    EXPECT_EQ(parser.DrawFile(dir.write("ok.rtf", "{x\\par }"), nullptr, &charset), rtfCannotOpen);
    EXPECT_EQ(charset, 3);
    EXPECT_EQ(inkedRows(page).first, -1);
}

TEST(RtfCanvas, SecondPassDrawsInTheReportedCharacterSet)
{
    // "Привет" in code page 1251 behind a font table that names character set 204.
    testsupport::TempDir dir;
    std::string path = dir.write("ru.rtf", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                                           "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\par }");
    TBitmap page(300, 60);
    // Charset 0 on the canvas makes the first pass report 204.
    page.Canvas()->Font()->SetCharset(0);
    RFTParser parser;
    std::uint8_t charset = 0;
    ASSERT_GT(parser.DrawFile(path, page.Canvas(), &charset), 0);
    ASSERT_EQ(charset, 204);

    TBitmap second(300, 60), expected(300, 60);
    second.Canvas()->Font()->SetCharset(charset);
    ASSERT_GT(parser.DrawFile(path, second.Canvas(), &charset), 0);
    EXPECT_EQ(charset, 0); // the canvas font already has it
    // The expected bitmap is drawn at x = 4, the margin DrawFile uses, so every pixel must match.
    expected.Canvas()->TextOut(4, 0, "Привет ");
    // Guards against a match between two blank bitmaps.
    ASSERT_GE(inkedRows(expected).first, 0);
    bool same = true;
    for (int y = 0; y < 60 && same; ++y)
        for (int x = 0; x < 300 && same; ++x)
            same = second.Canvas()->Pixel(x, y) == expected.Canvas()->Pixel(x, y);
    EXPECT_TRUE(same);
}

TEST(CodePages, CharacterSetsConvertThroughTheirCodePages)
{
    struct Case {
        std::string bytes;
        std::uint8_t charset;
        std::string utf8;
    };
    // Bytes that the character set's code page does not define, and a lead byte with no second
    // byte, become '?'; plain ASCII is kept in any character set.
    const Case cases[] = {
        {"plain", 204, "plain"},      {"caf\xe9", 0, "café"},
        {"caf\xe9", 1, "café"},       {"\xcf\xf0\xe8", 204, "При"},
        {"\xe1\xe5\xe3", 161, "αεγ"}, {"\x8a\xe8", 238, "Šč"},
        {"a\x81z", 0, "a?z"},         {"\x82\xa0", 128, "\xe3\x81\x82"},
        {"\x82", 128, "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePages::ToUtf8(c.bytes, c.charset), c.utf8) << int(c.charset) << " " << c.bytes;
    // An unknown character-set number is expected to fall back to CP1252.
    EXPECT_STREQ(CodePages::CharsetEncoding(42), "CP1252");
}

} // namespace
