/*
 * Exercises the Gdiplus layer on white bitmaps: text layout and measurement, regions and clipping,
 * page units, image drawing with colour matrices, hatch brushes, pixel formats, and decoding from
 * streams and files. Most tests build an opaque white Bitmap with WhiteBitmap, draw through a
 * Graphics bound to it, and read pixels back with At or Dark. Ink reduces a drawing to the
 * bounding box of its dark pixels, so text placement can be checked without knowing glyph shapes.
 * Decoding tests feed PNG or BMP bytes from helper builders through a TMemoryStream or a temp
 * file, then check GetLastStatus, and check that a failed decode reports width 0.
 */
#include "platform/vcl/GdiPlus.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <thread>

namespace Gdiplus {

namespace {

// An opaque white picture to draw on.
std::unique_ptr<Bitmap> WhiteBitmap(int w, int h)
{
    auto b = std::make_unique<Bitmap>(w, h);
    // The bitmap is cleared explicitly so that Ink counts only what a test draws afterwards; the
    // temporary Graphics lasts only for this statement.
    Graphics(b.get()).Clear(Color(255, 255, 255));
    return b;
}

// Returns the packed ARGB value, so tests can compare whole pixels against constants such as
// 0xFF000000 for opaque black.
ARGB At(const Bitmap& b, int x, int y)
{
    Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
}

// Only the red channel is tested; black ink on white lowers all channels, so a red value below 128
// marks a pixel as ink, and so do the darker half of anti-aliased edge pixels.
bool Dark(const Bitmap& b, int x, int y)
{
    Color c;
    b.GetPixel(x, y, &c);
    return c.GetR() < 128;
}

// The smallest rectangle around the dark pixels (Width 0 when there are none).
Rect Ink(const Bitmap& b)
{
    // The start values lie beyond any coordinate used here, and r stays -1 only when no pixel is
    // dark, which selects the empty Rect. Example: dark pixels at (3,5) and (7,9) give
    // Rect{3,5,5,5}, since both right and bottom are inclusive, hence the +1.
    int l = 1 << 30, t = 1 << 30, r = -1, bottom = -1;
    for (int y = 0; y < static_cast<int>(b.GetHeight()); ++y) {
        for (int x = 0; x < static_cast<int>(b.GetWidth()); ++x) {
            if (Dark(b, x, y)) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), bottom = std::max(bottom, y);
            }
        }
    }
    return r < 0 ? Rect{} : Rect{l, t, r - l + 1, bottom - t + 1};
}

// Encodes through a QBuffer into memory, then returns the bytes as a std::string so they can be
// written to a TMemoryStream or to a temp file.
std::string PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Columns 0 and 1 are opaque red and columns 2 and 3 are blue at alpha 128, so a decoder can be
// checked for keeping partial alpha.
QImage HalfRedHalfBlue()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 2; ++y) {
        image.setPixelColor(2, y, QColor(0, 0, 255, 128));
        image.setPixelColor(3, y, QColor(0, 0, 255, 128));
    }
    return image;
}

// One opaque black brush shared by every drawing test in the file.
const SolidBrush kBlack(Color(0, 0, 0));

} // namespace

TEST(GdiplusTextTest, AlignmentsPlaceTheTextInItsRectangle)
{
    const Font font("Tahoma", 12, FontStyleRegular, UnitPixel);
    ASSERT_EQ(font.GetLastStatus(), Ok); // a family the machine lacks still draws
    struct Case {
        StringAlignment align, line;
    };
    // Each case sets the same value for horizontal and vertical alignment, so one branch below
    // checks both axes.
    for (const Case c :
         {Case{StringAlignmentNear, StringAlignmentNear}, Case{StringAlignmentCenter, StringAlignmentCenter},
          Case{StringAlignmentFar, StringAlignmentFar}}) {
        auto b = WhiteBitmap(200, 60);
        StringFormat format;
        format.SetAlignment(c.align);
        format.SetLineAlignment(c.line);
        Graphics g(b.get());
        ASSERT_EQ(g.DrawString("Hello", -1, &font, RectF{0, 0, 200, 60}, &format, &kBlack), Ok);
        const Rect ink = Ink(*b);
        ASSERT_GT(ink.Width, 0);
        // The distance from each edge of the 200 x 60 box to the ink. Near keeps left and top
        // small, Center keeps opposite margins within tolerance of each other, and Far keeps right
        // and bottom small. The vertical tolerance is 6 and the horizontal one is 4.
        const int left = ink.X, right = 200 - (ink.X + ink.Width), top = ink.Y, bottom = 60 - (ink.Y + ink.Height);
        SCOPED_TRACE(c.align);
        if (c.align == StringAlignmentNear) {
            EXPECT_LT(left, 4);
            EXPECT_LT(top, 6);
        } else if (c.align == StringAlignmentCenter) {
            EXPECT_NEAR(left, right, 4);
            EXPECT_NEAR(top, bottom, 6);
        } else {
            EXPECT_LT(right, 4);
            EXPECT_LT(bottom, 6);
        }
    }
}

TEST(GdiplusTextTest, MeasureStringMatchesWhatIsDrawnAndCountsLines)
{
    const Font font("Sans", 14, FontStyleRegular, UnitPixel);
    auto b = WhiteBitmap(300, 100);
    Graphics g(b.get());
    RectF box;
    INT fitted = 0, lines = 0;
    // "Qhlgyj wide" has 11 characters; it fits on one 280-pixel line, so fitted is 11 and lines is
    // 1. Mixing ascenders and descenders makes the ink span the font's full height.
    ASSERT_EQ(g.MeasureString("Qhlgyj wide", -1, &font, RectF{10, 20, 280, 70}, nullptr, &box, &fitted, &lines), Ok);
    g.DrawString("Qhlgyj wide", -1, &font, RectF{10, 20, 280, 70}, nullptr, &kBlack);
    const Rect ink = Ink(*b);
    // The measured box must contain the drawn ink; the +1 on the right edge allows one pixel of
    // overhang.
    EXPECT_LE(box.X, ink.X);
    EXPECT_LE(box.Y, ink.Y);
    EXPECT_GE(box.X + box.Width + 1, ink.X + ink.Width);
    EXPECT_GE(box.Y + box.Height, ink.Y + ink.Height);
    EXPECT_EQ(fitted, 11);
    EXPECT_EQ(lines, 1);

    // A narrow rectangle wraps; NoWrap keeps one line; a length takes a prefix.
    g.MeasureString("one two three", -1, &font, RectF{0, 0, 40, 200}, nullptr, &box, &fitted, &lines);
    // At 40 pixels wide each of the three words needs its own line, giving at least 3.
    EXPECT_GE(lines, 3);
    StringFormat noWrap(StringFormatFlagsNoWrap);
    g.MeasureString("one two three", -1, &font, RectF{0, 0, 40, 200}, &noWrap, &box, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    RectF prefix;
    // A length of 3 measures only "one", whose width must be under half the no-wrap box of the
    // whole string.
    g.MeasureString("one two three", 3, &font, PointF{0, 0}, &prefix);
    EXPECT_LT(prefix.Width, box.Width / 2);
    // LineLimit shows whole lines only.
    StringFormat limit(StringFormatFlagsLineLimit);
    const REAL line = font.GetHeight();
    // A height of 1.5 lines holds one whole line only; with LineLimit the partial second line is
    // dropped, so 1 line is reported.
    g.MeasureString("one two three", -1, &font, RectF{0, 0, 40, line * 1.5f}, &limit, &box, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    // A null font is rejected with InvalidParameter rather than measured.
    EXPECT_EQ(g.MeasureString("x", -1, nullptr, PointF{}, &box), InvalidParameter);
}

TEST(GdiplusTextTest, UnitsAndStyles)
{
    auto b = WhiteBitmap(10, 10);
    Graphics g(b.get());
    RectF points, pixels, bold;
    const Font pt("Sans", 12, FontStyleRegular, UnitPoint), px("Sans", 16, FontStyleRegular, UnitPixel);
    const Font boldFont("Sans", 16, FontStyleBold, UnitPixel);
    // 12 points become 16 pixels (12 * 96 / 72), so the point font and the 16-pixel font must
    // measure the same width.
    EXPECT_FLOAT_EQ(pt.PixelSize(), 16);
    g.MeasureString("MMMM", -1, &pt, PointF{}, &points);
    g.MeasureString("MMMM", -1, &px, PointF{}, &pixels);
    g.MeasureString("MMMM", -1, &boldFont, PointF{}, &bold);
    EXPECT_FLOAT_EQ(points.Width, pixels.Width);
    EXPECT_GT(bold.Width, pixels.Width);
    // A size of 0 leaves the Font in the InvalidParameter state.
    EXPECT_EQ(Font("Sans", 0).GetLastStatus(), InvalidParameter);
    EXPECT_EQ(boldFont.GetStyle(), FontStyleBold);
}

TEST(GdiplusTextTest, UnderlineDrawsBelowTheText)
{
    auto plain = WhiteBitmap(100, 30), underlined = WhiteBitmap(100, 30);
    const Font regular("Sans", 16, FontStyleRegular, UnitPixel), under("Sans", 16, FontStyleUnderline, UnitPixel);
    Graphics(plain.get()).DrawString("ace", -1, &regular, PointF{2, 2}, &kBlack);
    Graphics(underlined.get()).DrawString("ace", -1, &under, PointF{2, 2}, &kBlack);
    // The underline adds ink below the glyphs, so the ink box is taller than that of the same text
    // without it.
    EXPECT_GT(Ink(*underlined).Height, Ink(*plain).Height);
}

TEST(GdiplusTextTest, SingleBitHintDrawsNoGreys)
{
    auto b = WhiteBitmap(120, 40);
    Graphics g(b.get());
    // With single-bit grid fitting there is no anti-aliasing, so every pixel must be exactly
    // opaque black or opaque white.
    ASSERT_EQ(g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit), Ok);
    const Font font("Sans", 20, FontStyleRegular, UnitPixel);
    g.DrawString("Rounded", -1, &font, PointF{2, 2}, &kBlack);
    int ink = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const ARGB p = At(*b, x, y);
            EXPECT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << x << "," << y;
            // Black pixels are counted so the test also fails when nothing is drawn at all.
            ink += p == 0xFF000000u;
        }
    }
    EXPECT_GT(ink, 0);
}

TEST(GdiplusTextTest, CharacterRangesCoverTheirGlyphs)
{
    const Font font("Sans", 16, FontStyleRegular, UnitPixel);
    auto b = WhiteBitmap(200, 40);
    Graphics g(b.get());
    StringFormat format;
    // The first two ranges cover "abc" and "def". The third starts at 50, past the 7-character
    // string, so its region must come out empty.
    const CharacterRange ranges[] = {{0, 3}, {4, 3}, {50, 2}};
    ASSERT_EQ(format.SetMeasurableCharacterRanges(3, ranges), Ok);
    Region regions[3];
    // Passing 2 regions for 3 measurable ranges is rejected with InvalidParameter.
    EXPECT_EQ(g.MeasureCharacterRanges("abc def", -1, &font, RectF{5, 5, 190, 30}, &format, 2, regions),
              InvalidParameter);
    ASSERT_EQ(g.MeasureCharacterRanges("abc def", -1, &font, RectF{5, 5, 190, 30}, &format, 3, regions), Ok);
    Rect first, second;
    regions[0].GetBounds(&first);
    regions[1].GetBounds(&second);
    // The layout box starts at x 5; one pixel of slack allows for glyph side bearing.
    EXPECT_GE(first.X, 4);
    // The second word's region begins after the last column of the first.
    EXPECT_GT(second.X, first.X + first.Width - 1);
    EXPECT_TRUE(regions[2].IsEmpty());

    // Drawing clipped to the second word's area shows only that word's ink.
    g.SetClip(&regions[1]);
    g.DrawString("abc def", -1, &font, RectF{5, 5, 190, 30}, &format, &kBlack);
    const Rect ink = Ink(*b);
    ASSERT_GT(ink.Width, 0);
    EXPECT_GE(ink.X, second.X);
    EXPECT_LE(ink.X + ink.Width, second.X + second.Width);
}

TEST(GdiplusRegionTest, UnionTranslateEmptyBounds)
{
    Region r;
    // A default Region is infinite; MakeEmpty is needed before the unions can build a finite
    // shape.
    EXPECT_TRUE(r.IsInfinite());
    r.MakeEmpty();
    EXPECT_TRUE(r.IsEmpty());
    r.Union(RectF{0, 0, 10, 10});
    r.Union(Rect{20, 0, 5, 5});
    Rect bounds;
    // The two rectangles span x 0 to 25 and y 0 to 10. The gap between them, such as point (15,2),
    // is not inside.
    r.GetBounds(&bounds);
    EXPECT_EQ(bounds.X, 0);
    EXPECT_EQ(bounds.Width, 25);
    EXPECT_EQ(bounds.Height, 10);
    EXPECT_FALSE(r.IsVisible(15, 2));
    r.Translate(-1, 2);
    r.GetBounds(&bounds);
    EXPECT_EQ(bounds.X, -1);
    EXPECT_EQ(bounds.Y, 2);
    Region copy(r);
    // The copy is emptied by a rectangle that covers it, while r stays non-empty, so the copy does
    // not share shape with r.
    copy.Exclude(Rect{-5, -5, 100, 100});
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_FALSE(r.IsEmpty());
    Region all;
    // Translating an infinite region leaves it infinite; only intersecting with the finite r makes
    // it finite.
    all.Translate(5, 5);
    EXPECT_TRUE(all.IsInfinite());
    all.Intersect(&r);
    EXPECT_FALSE(all.IsInfinite());
    // The cast selects the Region-pointer overload, so a null region gives InvalidParameter.
    EXPECT_EQ(r.Union(static_cast<const Region*>(nullptr)), InvalidParameter);
}

TEST(GdiplusClipTest, ReplaceIntersectExcludeAndReset)
{
    auto b = WhiteBitmap(40, 40);
    Graphics g(b.get());
    Region clip;
    // A new Graphics starts with an infinite clip.
    g.GetClip(&clip);
    EXPECT_TRUE(clip.IsInfinite());
    // Replacing, intersecting and then excluding leaves the area from (10,10) to (30,30) without
    // the 5 x 5 square at (15,15).
    g.SetClip(RectF{0, 0, 30, 30});
    g.SetClip(RectF{10, 10, 30, 30}, CombineModeIntersect);
    g.ExcludeClip(RectF{15, 15, 5, 5});
    g.FillRectangle(&kBlack, 0.0f, 0.0f, 40.0f, 40.0f);
    EXPECT_FALSE(Dark(*b, 5, 5));   // outside the intersection
    EXPECT_TRUE(Dark(*b, 12, 12));  // inside
    EXPECT_FALSE(Dark(*b, 16, 16)); // excluded
    EXPECT_FALSE(Dark(*b, 35, 35)); // outside the first rectangle
    g.GetClip(&clip);
    EXPECT_FALSE(clip.IsVisible(16, 16));
    EXPECT_TRUE(clip.IsVisible(12, 12));
    // After ResetClip the fill reaches the whole bitmap again, including (5,5).
    g.ResetClip();
    g.FillRectangle(&kBlack, 0.0f, 0.0f, 40.0f, 40.0f);
    EXPECT_TRUE(Dark(*b, 5, 5));
}

TEST(GdiplusPageUnitTest, PointsScaleToPixels)
{
    auto b = WhiteBitmap(120, 20);
    Graphics g(b.get());
    // In points, 72 units span about 96 pixels at the 96/72 ratio, so column 94 is filled and
    // column 97 is not.
    ASSERT_EQ(g.SetPageUnit(UnitPoint), Ok);
    g.FillRectangle(&kBlack, 0.0f, 0.0f, 72.0f, 10.0f);
    EXPECT_TRUE(Dark(*b, 94, 5));
    EXPECT_FALSE(Dark(*b, 97, 5));
}

TEST(GdiplusImageTest, ColorMatrixAndSourceRectangles)
{
    // Columns 0 and 1 are red and columns 2 and 3 are blue, so source rectangles can pick one
    // half.
    auto source = std::make_unique<Bitmap>(4, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            source->SetPixel(x, y, x < 2 ? Color(255, 0, 0) : Color(0, 0, 255));
    }
    auto b = WhiteBitmap(20, 10);
    Graphics g(b.get());
    // Nearest-neighbour sampling keeps the scaled pixels at exact source colours, which the exact
    // comparisons below need.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    // Half the alpha: red over white gives pink.
    ColorMatrix half{{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
    ImageAttributes attributes;
    ASSERT_EQ(attributes.SetColorMatrix(&half), Ok);
    // The red half (source 0,0 to 2,2) is scaled to 4 x 4 at half alpha. Over white, red stays 255
    // and green becomes about 255 * 0.5, which is 128.
    ASSERT_EQ(g.DrawImage(source.get(), Rect{0, 0, 4, 4}, 0, 0, 2, 2, UnitPixel, &attributes), Ok);
    Color c;
    b->GetPixel(1, 1, &c);
    EXPECT_NEAR(c.GetR(), 255, 1);
    EXPECT_NEAR(c.GetG(), 128, 2);
    // A matrix that swaps red and blue turns the red half blue.
    ColorMatrix swap{{{0, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
    attributes.SetColorMatrix(&swap);
    // The 2 x 2 red half drawn at (10,0) through the swap matrix arrives as opaque blue.
    g.DrawImage(source.get(), RectF{10, 0, 2, 2}, 0, 0, 2, 2, UnitPixel, &attributes);
    EXPECT_EQ(At(*b, 10, 0), 0xFF0000FFu);
    // An unscaled source rectangle: the blue half only.
    g.DrawImage(source.get(), 5, 5, 2, 0, 2, 2, UnitPixel);
    EXPECT_EQ(At(*b, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(At(*b, 7, 5), 0xFFFFFFFFu);
    // Only pixel source units are handled; points give NotImplemented.
    EXPECT_EQ(g.DrawImage(source.get(), RectF{0, 0, 1, 1}, 0, 0, 1, 1, UnitPoint), NotImplemented);
    // Whole, at a float point.
    g.DrawImage(source.get(), 14.0f, 6.0f);
    EXPECT_EQ(At(*b, 14, 6), 0xFFFF0000u);
    EXPECT_EQ(At(*b, 17, 7), 0xFF0000FFu);
}

TEST(GdiplusImageTest, HatchBrushIsALargeCheckerboard)
{
    auto b = WhiteBitmap(16, 16);
    Graphics g(b.get());
    // The checks show 4-pixel squares, with the first colour at the origin and the second colour
    // beside it and below it.
    HatchBrush hatch(HatchStyleLargeCheckerBoard, Color(255, 255, 255), Color(159, 159, 159));
    g.FillRectangle(&hatch, 0.0f, 0.0f, 16.0f, 16.0f);
    EXPECT_EQ(At(*b, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(*b, 3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(At(*b, 4, 0), 0xFF9F9F9Fu);
    EXPECT_EQ(At(*b, 0, 4), 0xFF9F9F9Fu);
    EXPECT_EQ(At(*b, 5, 5), 0xFFFFFFFFu);
}

TEST(GdiplusBitmapTest, PremultipliedPixelsCloneAndGetHBITMAP)
{
    // The stored pixels are premultiplied, yet GetPixel returns alpha 128 with red 255, not a
    // scaled red.
    Bitmap b(4, 2, PixelFormat32bppPARGB);
    EXPECT_EQ(b.GetPixelFormat(), PixelFormat32bppPARGB);
    b.SetPixel(3, 1, Color(128, 255, 0, 0));
    Color c;
    b.GetPixel(3, 1, &c);
    EXPECT_EQ(c.GetA(), 128);
    EXPECT_EQ(c.GetR(), 255);

    // Clone returns a new Bitmap the caller owns. Local (1,1) of the clipped copy is source (3,1),
    // so the alpha 128 pixel survives the format change.
    std::unique_ptr<Bitmap> part(b.Clone(Rect{2, 0, 2, 2}, PixelFormat32bppARGB));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetWidth(), 2u);
    part->GetPixel(1, 1, &c);
    EXPECT_EQ(c.GetA(), 128);
    // A rectangle reaching past the width of 4, or one with zero width, gives nullptr.
    EXPECT_EQ(b.Clone(3, 0, 2, 2, PixelFormat32bppARGB), nullptr);
    EXPECT_EQ(b.Clone(0, 0, 0, 2, PixelFormat32bppARGB), nullptr);

    HBITMAP h = nullptr;
    // The pointer written to h is a TBitmap the caller owns, as the unique_ptr on the next line
    // shows. Transparent pixels show the blue background, and the half-alpha red at (3,1) blends
    // to about 128 red and 127 blue.
    ASSERT_EQ(b.GetHBITMAP(Color(0, 0, 255), &h), Ok);
    std::unique_ptr<TBitmap> owned(h);
    EXPECT_EQ(owned->Canvas()->Pixel(0, 0), static_cast<TColor>(RGB(0, 0, 255)));
    const TColor blended = owned->Canvas()->Pixel(3, 1);
    EXPECT_NEAR(GetRValue(blended), 128, 2);
    EXPECT_NEAR(GetBValue(blended), 127, 2);
}

TEST(GdiplusBitmapTest, PngStreamKeepsAlpha)
{
    // PNG bytes from Qt go into a memory stream, which is rewound so decoding starts at the first
    // byte.
    const std::string png = PngBytes(HalfRedHalfBlue());
    TMemoryStream stream;
    stream.Write(png.data(), static_cast<std::int64_t>(png.size()));
    stream.SetPosition(0);
    std::unique_ptr<Bitmap> b(Bitmap::FromStream(&stream));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(b->GetWidth(), 4u);
    Color c;
    // Pixel (3,0) keeps alpha 128, and blue is restored to about 255.
    b->GetPixel(3, 0, &c);
    EXPECT_EQ(c.GetA(), 128);
    EXPECT_NEAR(c.GetB(), 255, 2);

    TMemoryStream junk;
    // 13 is the length of the text, so no terminator is written.
    junk.Write("not a picture", 13);
    junk.SetPosition(0);
    Bitmap bad(&junk);
    EXPECT_NE(bad.GetLastStatus(), Ok);
    EXPECT_EQ(bad.GetWidth(), 0u);
    // A null stream gives InvalidParameter.
    EXPECT_EQ(Bitmap(static_cast<TStream*>(nullptr)).GetLastStatus(), InvalidParameter);
}

using testsupport::CoreBitmap;
using testsupport::PngHeaderOnly;

TEST(GdiplusBitmapTest, AHeaderIsBelievedOnlyAsFarAsItsBytesGo)
{
    // Blue-green-red triples, rows padded to four bytes: red, green over blue, white.
    const std::string rows("\x00\x00\xff\x00\xff\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00\x00", 16);
    struct Case {
        const char* what;
        std::string bytes;
        Status status;
        unsigned width;
    };
    // A negative height announces top-down rows. The two large cases claim far more pixels than
    // their bytes hold and must fail with OutOfMemory and width 0 instead of allocating.
    const Case cases[] = {
        {"top-down, its pixels there", CoreBitmap(2, -2, rows), Ok, 2},
        // 27 bytes whose pixels are said to lie past the end: decoded, they took 48 MB.
        {"top-down, 4000 x 3000 announced", CoreBitmap(4000, -3000, std::string(1, '\0'), 54), OutOfMemory, 0},
        {"bottom-up, 4000 x 3000 announced", CoreBitmap(4000, 3000, std::string(1, '\0'), 54), OutOfMemory, 0},
    };
    testsupport::TempDir dir;
    // Each case is decoded both from a memory stream and from a file, and both paths must report
    // the same status and width.
    for (const Case& c : cases) {
        TMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        Bitmap fromStream(&stream);
        Bitmap fromFile(dir.write("picture.bmp", c.bytes));
        for (const Bitmap* b : {&fromStream, &fromFile}) {
            EXPECT_EQ(b->GetLastStatus(), c.status) << c.what;
            EXPECT_EQ(b->GetWidth(), c.width) << c.what;
        }
    }
    // In top-down order the first stored row is y 0, so these two pixels check the row order.
    Bitmap topDown(dir.write("top-down.bmp", cases[0].bytes));
    EXPECT_EQ(At(topDown, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(topDown, 1, 1), 0xFFFFFFFFu);
}

TEST(GdiplusBitmapTest, FilesDecodeOnAnyThreadWithinTheLimit)
{
    testsupport::TempDir dir;
    const std::string good = dir.write("a.png", PngBytes(HalfRedHalfBlue()));
    const std::string huge = dir.write("huge.png", PngHeaderOnly(30000, 30000));
    const std::string text = dir.write("text.png", "plain text");
    Status fromWorker = GenericError;
    unsigned width = 0;
    // The worker writes into captured locals; join must come before they are read.
    std::thread worker([&] {
        Bitmap b(good);
        fromWorker = b.GetLastStatus();
        width = b.GetWidth();
    });
    worker.join();
    EXPECT_EQ(fromWorker, Ok);
    EXPECT_EQ(width, 4u);
    struct Case {
        std::string path;
        Status status;
    };
    // Failure kinds differ: a header claiming 30000 x 30000 gives OutOfMemory, text gives
    // UnknownImageFormat and a missing path gives FileNotFound. FromFile still returns an object,
    // which the dereference below relies on.
    for (const Case& c :
         {Case{huge, OutOfMemory}, Case{text, UnknownImageFormat}, Case{dir.file("none.png"), FileNotFound}}) {
        std::unique_ptr<Bitmap> b(Bitmap::FromFile(c.path));
        EXPECT_EQ(b->GetLastStatus(), c.status) << c.path;
        EXPECT_EQ(b->GetWidth(), 0u);
    }
}

} // namespace Gdiplus
