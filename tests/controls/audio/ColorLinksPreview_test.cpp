// The scheme preview: its layers where they show, the two blends to the channel, and
// the whole picture against a stored golden image.
#include "controls/audio/ColorLinksPreview.h"
#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int W = 241, H = 185;

// Every element its own colour: easy to tell apart, and blends that are exact.
TKZMColorSet distinctColors()
{
    TKZMColorSet colors{};
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = static_cast<TColor>(
            RGB(static_cast<int>(10 + 17 * i), static_cast<int>(200 - 9 * i), static_cast<int>(40 + 13 * i)));
    return colors;
}

int blend(int old, int colour, int alpha)
{
    const double a = alpha / 255.0;
    return static_cast<int>(old * (1 - a) + colour * a);
}

TColor blended(TColor old, TColor colour, int alpha)
{
    return static_cast<TColor>(RGB(blend(GetRValue(old), GetRValue(colour), alpha),
                                   blend(GetGValue(old), GetGValue(colour), alpha),
                                   blend(GetBValue(old), GetBValue(colour), alpha)));
}

enum {
    Digital = 0,
    Analog = 1,
    Background = 4,
    CenterLine = 5,
    Select = 6,
    Grid = 7,
    Cursor = 8,
    PlayCursor = 9,
    Boundary = 10,
    RangeMarker = 12,
    MarkerBorder = 13
};

} // namespace

TEST(ColorLinksPreview, BlendTruncatesEachChannel)
{
    TBitmap b(4, 4);
    b.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(200, 100, 50)));
    b.Canvas()->FillRect({0, 0, 4, 4});
    BlendRect(&b, 1, 1, 3, 3, static_cast<TColor>(RGB(10, 250, 0)), 100);
    EXPECT_EQ(b.Canvas()->Pixel(1, 1), static_cast<TColor>(RGB(125, 158, 30)));
    EXPECT_EQ(b.Canvas()->Pixel(0, 0), static_cast<TColor>(RGB(200, 100, 50)));
    EXPECT_EQ(b.Canvas()->Pixel(3, 3), static_cast<TColor>(RGB(200, 100, 50)));
    BlendRect(&b, -5, -5, 99, 99, clBlack, 255); // clipped to the picture
    EXPECT_EQ(b.Canvas()->Pixel(3, 3), clBlack);
}

TEST(ColorLinksPreview, LayersShowWhereTheyBelong)
{
    const TKZMColorSet c = distinctColors();
    TBitmap b(W, H);
    PaintColorLinksPreview(&b, c);
    const TCanvas* p = b.Canvas();
    const int xs = 4 * W / 8, mid = H / 2, x1 = static_cast<int>(1.7 * W / 8);
    // The selection blend over the background and over the centre line.
    EXPECT_EQ(p->Pixel(xs + 3, 150), blended(c[Background], c[Select], 100));
    EXPECT_EQ(p->Pixel(xs + 20, mid), blended(c[CenterLine], c[Select], 100));
    // The range marker blend over the background, left of the marker's caption rows.
    EXPECT_EQ(p->Pixel(x1 + 5, 150), blended(c[Background], c[RangeMarker], 245));
    // Lines and bars outside the blends.
    EXPECT_EQ(p->Pixel(static_cast<int>(0.5 * W / 8), 40), c[PlayCursor]);
    EXPECT_EQ(p->Pixel(W - 3, mid), c[CenterLine]);
    EXPECT_EQ(p->Pixel(W - 20, H / 16), c[Boundary]);
    EXPECT_EQ(p->Pixel(x1 + 1, 0), c[MarkerBorder]) << "the range marker's flag";
    EXPECT_EQ(p->Pixel(xs + 1, 0), c[Cursor]) << "the selection's flag";
    EXPECT_EQ(p->Pixel(xs + 10, 1), c[Background]) << "cut out of the selection's top";
    const int bar = static_cast<int>(std::sin(2 * 6.283 * 2 / 16) * (H / 3) + mid);
    EXPECT_EQ(p->Pixel(W * 2 / 8 / 2, bar), c[Digital]);
    const int x = 20, wave = static_cast<int>(std::sin(x * 6.283 * 2 / W) * (H / 3) + mid);
    EXPECT_EQ(p->Pixel(x, wave), c[Analog]);
    bool grid = false;
    for (int y = 0; y < 40; ++y)
        grid = grid || p->Pixel(W / 8, y) == c[Grid];
    EXPECT_TRUE(grid) << "the dotted grid";
}

TEST(ColorLinksPreview, TinyAndEmptyPicturesAreSafe)
{
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{8, 1}, std::pair{3, 16}}) {
        TBitmap b(w, h);
        PaintColorLinksPreview(&b, DefaultColorSet());
        EXPECT_EQ(b.Width(), w);
        EXPECT_EQ(b.Height(), h);
    }
    TBitmap empty;
    PaintColorLinksPreview(&empty, DefaultColorSet());
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    PaintColorLinksPreview(nullptr, DefaultColorSet());
}

// The default scheme's preview, blends included, against the stored picture; the
// marker's caption is left out, since its glyphs depend on the machine's fonts.
// REELFORM_UPDATE_GOLDEN=1 writes the picture anew.
TEST(ColorLinksPreview, TheDefaultSchemeMatchesTheGoldenImage)
{
    const std::string golden =
        std::string(REELFORM_SOURCE_DIR) + "/tests/controls/audio/golden/color-links-preview.png";
    TBitmap b(W, H);
    PaintColorLinksPreview(&b, DefaultColorSet());
    const QImage painted = b.Surface()->convertToFormat(QImage::Format_RGB32);
    if (std::getenv("REELFORM_UPDATE_GOLDEN")) {
        ASSERT_TRUE(painted.save(QString::fromStdString(golden), "PNG"));
        GTEST_SKIP() << "golden image written";
    }
    const QImage expected = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), painted.size()) << golden;
    const QRect caption(static_cast<int>(1.7 * W / 8), 4, 60, 22);
    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!caption.contains(x, y) && expected.pixel(x, y) != painted.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
}
