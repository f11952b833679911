/*
 * Exercises the VCL-style graphics layer against Windows drawing rules: rectangle helpers and
 * MulDiv, system colours, TFont, TCanvas shapes with exclusive right and bottom edges, clipping,
 * origin, saved state and text, TBitmap storage and file round trips, GDI blits, Gdiplus on
 * canvases, and TImageList. Tests draw on TBitmap objects, which start white, through their canvas
 * or raw handles, then read results back with Pixel or ScanLine. Several tests check refusal
 * cases: sizes that are empty or too large, null handles, and headers promising more pixels than
 * their bytes hold. In each of these the earlier picture is kept or a neutral value is returned.
 */
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/ImgList.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>

namespace {

// A white bitmap of the size.
std::unique_ptr<TBitmap> White(int w, int h) { return std::make_unique<TBitmap>(w, h); }

// The brush colour stays changed afterwards, which later drawing on the same canvas inherits.
void Fill(TBitmap& b, TColor color)
{
    b.Canvas()->Brush()->SetColor(color);
    b.Canvas()->FillRect(TRect(0, 0, b.Width(), b.Height()));
}

// Goes through COLORREF so GetRValue gets an unsigned value.
int Red(TColor c) { return GetRValue(static_cast<COLORREF>(c)); }

} // namespace

TEST(RectTest, WindowsRectangleCalls)
{
    TRect r;
    const TRect a(0, 0, 10, 10), b(5, 5, 20, 20), far(30, 30, 40, 40);
    // Overlapping rectangles intersect in (5,5,10,10). Disjoint ones return false and zero the
    // result.
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(r, TRect(5, 5, 10, 10));
    EXPECT_FALSE(IntersectRect(&r, &a, &far));
    EXPECT_EQ(r, TRect());
    // The union is the bounding box, which includes the gap between the two rectangles.
    EXPECT_TRUE(UnionRect(&r, &a, &far));
    EXPECT_EQ(r, TRect(0, 0, 40, 40));
    EXPECT_TRUE(PtInRect(&a, Point(9, 9)));
    EXPECT_FALSE(PtInRect(&a, Point(10, 9))); // right edge exclusive
    r = a;
    // Inflating by (2,1) gives (-2,-1,12,11), and the offset of (1,1) then gives (-1,0,13,12).
    InflateRect(&r, 2, 1);
    OffsetRect(&r, 1, 1);
    EXPECT_EQ(r, TRect(-1, 0, 13, 12));
    EXPECT_TRUE(IsRectEmpty(&far) == false);
    // Zero height is enough to make a rectangle empty.
    const TRect flat(0, 0, 5, 0);
    EXPECT_TRUE(IsRectEmpty(&flat));
}

TEST(RectTest, MulDivRoundsAndAnswersMinusOneForZeroDivisor)
{
    struct Case {
        int n, num, den, expected;
    };
    // Each result is rounded half away from zero: 10*3/4 = 7.5 gives 8, -7.5 gives -8, and 2.5
    // gives 3. A zero divisor gives -1. 2^30*8/2 = 2^32 does not fit an int, so it also gives -1.
    // 100*200/300 = 66.7 gives 67.
    for (const Case& c : {Case{10, 3, 4, 8}, Case{-10, 3, 4, -8}, Case{5, 1, 2, 3}, Case{7, 2, 0, -1},
                          Case{1 << 30, 8, 2, -1}, Case{100, 200, 300, 67}}) {
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << "*" << c.num << "/" << c.den;
    }
}

TEST(ColorTest, SystemColoursResolveToTheirRgbValue)
{
    // System colours are negative TColor values that resolve through GetSysColor, while plain
    // colours and clNone pass unchanged.
    EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorToRGB(clBtnShadow), static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_LT(clBtnFace, 0);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(FontTest, HeightSizeStyleAndChangeEvent)
{
    TFont font;
    int changes = 0;
    font.OnChange = [&](TObject*) { ++changes; };
    // 9 points make a 12-pixel height (9 * 96 / 72), held as -12.
    font.SetSize(9);
    EXPECT_EQ(font.Height(), -12);
    EXPECT_EQ(font.Size(), 9);
    font.SetStyle(TFontStyles() << fsBold << fsItalic);
    EXPECT_TRUE(font.Style().Contains(fsBold));
    EXPECT_FALSE(font.Style().Contains(fsUnderline));
    font.SetStyle(font.Style()); // same value: no change
    font.SetCharset(204);
    EXPECT_EQ(font.Charset(), 204);
    // SetSize, SetStyle and SetCharset fire once each; setting the same style again does not fire.
    EXPECT_EQ(changes, 3);
    TFont copy;
    // Assign copies height and charset into another font.
    copy.Assign(&font);
    EXPECT_EQ(copy.Height(), -12);
    EXPECT_EQ(copy.Charset(), 204);
}

TEST(CanvasTest, ShapesCoverWindowsPixels)
{
    struct Case {
        const char* name;
        void (*draw)(TCanvas*);
        TPoint inside;
        TPoint outside;
        TColor insideColor;
    };
    // Each case draws on a fresh 10 x 10 white bitmap, then checks one pixel for the expected
    // colour and one just outside the shape for untouched white.
    const Case cases[] = {
        {"FillRect right/bottom exclusive",
         [](TCanvas* c) {
             c->Brush()->SetColor(clRed);
             c->FillRect(TRect(1, 1, 3, 3));
         },
         {2, 2},
         {3, 3},
         clRed},
        {"Rectangle frame is the pen",
         [](TCanvas* c) {
             c->Brush()->SetColor(clRed);
             c->Rectangle(0, 0, 5, 5);
         },
         {4, 4},
         {5, 5},
         clBlack},
        {"Rectangle interior is the brush",
         [](TCanvas* c) {
             c->Brush()->SetColor(clRed);
             c->Rectangle(0, 0, 5, 5);
         },
         {2, 2},
         {5, 2},
         clRed},
        {"LineTo leaves the end point out",
         [](TCanvas* c) {
             c->MoveTo(0, 1);
             c->LineTo(5, 1);
         },
         {4, 1},
         {5, 1},
         clBlack},
        {"FrameRect in the brush colour",
         [](TCanvas* c) {
             c->Brush()->SetColor(clBlue);
             c->FrameRect(TRect(0, 0, 4, 4));
         },
         {3, 0},
         {2, 2},
         clBlue},
        {"Ellipse fills its middle",
         [](TCanvas* c) {
             c->Brush()->SetColor(clLime);
             c->Ellipse(0, 0, 9, 9);
         },
         {4, 4},
         {0, 0},
         clLime},
        {"Polygon fills",
         [](TCanvas* c) {
             c->Brush()->SetColor(clRed);
             c->Pen()->SetStyle(psClear);
             c->Polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}});
         },
         {4, 4},
         {9, 9},
         clRed},
        {"Pie fills its quarter",
         [](TCanvas* c) {
             c->Brush()->SetColor(clRed);
             c->Pen()->SetColor(clRed);
             // The start radial points east (10,5) and the end radial points north (5,0). Going
             // counterclockwise between them fills the upper-right quarter, so (7,3) is red and
             // (3,7) is white. The red pen keeps the outline from adding black.
             c->Pie(0, 0, 10, 10, 10, 5, 5, 0);
         },
         {7, 3},
         {3, 7},
         clRed},
    };
    for (const Case& c : cases) {
        auto b = White(10, 10);
        c.draw(b->Canvas());
        EXPECT_EQ(b->Canvas()->Pixel(c.inside.x, c.inside.y), c.insideColor) << c.name;
        EXPECT_EQ(b->Canvas()->Pixel(c.outside.x, c.outside.y), clWhite) << c.name;
    }
}

TEST(CanvasTest, PixelsClipOriginAndStateRestore)
{
    auto b = White(10, 10);
    TCanvas* c = b->Canvas();
    c->SetPixel(3, 4, clRed);
    EXPECT_EQ(c->Pixel(3, 4), clRed);
    // Reading outside the bitmap returns clNone.
    EXPECT_EQ(c->Pixel(10, 0), clNone);

    // RestoreState with the returned level brings back the clip and the brush changed in between.
    const int level = c->SaveState();
    c->SetClipRect(TRect(0, 0, 5, 5));
    c->Brush()->SetColor(clBlue);
    c->FillRect(TRect(0, 0, 10, 10));
    EXPECT_EQ(c->Pixel(4, 4), clBlue);
    EXPECT_EQ(c->Pixel(5, 5), clWhite);
    EXPECT_EQ(c->ClipRect(), TRect(0, 0, 5, 5));
    EXPECT_TRUE(c->RestoreState(level));
    EXPECT_EQ(c->ClipRect(), TRect(0, 0, 10, 10));
    EXPECT_EQ(c->Brush()->Color(), clWhite);

    c->SetOrigin(Point(6, 6)); // logical (0, 0) is device (6, 6)
    c->Brush()->SetColor(clLime);
    c->FillRect(TRect(0, 0, 2, 2));
    c->SetOrigin(Point(0, 0));
    // Logical (1,1) was drawn at device (7,7); (5,5) lies before the shifted origin.
    EXPECT_EQ(c->Pixel(7, 7), clLime);
    EXPECT_EQ(c->Pixel(5, 5), clWhite);
}

TEST(CanvasTest, TextIsMeasuredAndDrawn)
{
    auto b = White(120, 40);
    TCanvas* c = b->Canvas();
    c->Font()->SetHeight(-16);
    c->Font()->SetColor(clBlack);
    // The whole string measures wider than one "W", and at least as tall as the 16-pixel font.
    const TSize size = c->TextExtent("Wide text");
    EXPECT_GT(size.cx, c->TextWidth("W"));
    EXPECT_GE(size.cy, 16);

    TRect calc(0, 0, 0, 0);
    // DT_CALCRECT draws nothing; it returns the text height and sets the rectangle's width, both
    // matching TextExtent.
    EXPECT_EQ(c->DrawText("Wide text", calc, DT_CALCRECT | DT_SINGLELINE), size.cy);
    EXPECT_EQ(calc.Width(), size.cx);

    // A clear brush leaves the background untouched, so only glyph pixels change. The centred "I"
    // then starts between columns 50 and 70 of the 120-pixel box.
    c->Brush()->SetStyle(bsClear);
    TRect r(0, 0, 120, 40);
    c->DrawText("I", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int inkLeft = 120;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (c->Pixel(x, y) != clWhite)
                inkLeft = std::min(inkLeft, x);
    EXPECT_GT(inkLeft, 50); // centred
    EXPECT_LT(inkLeft, 70);
}

TEST(CanvasTest, OpaqueTextFillsTheBackgroundColour)
{
    auto b = White(60, 30);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clYellow); // background colour of text output follows the brush
    // Two spaces leave no glyph ink, so only the background colour shows at (1,1). The pen
    // position advances by the text width.
    c->TextOut(0, 0, "  ");
    EXPECT_EQ(c->Pixel(1, 1), clYellow);
    EXPECT_EQ(c->PenPos(), Point(c->TextWidth("  "), 0));
    const TRect box(40, 0, 50, 10);
    // With ETO_OPAQUE and an empty string only the box is filled, in the colour set by SetBkColor.
    SetBkColor(c->Handle(), RGB(255, 0, 0));
    ExtTextOut(c->Handle(), 0, 0, ETO_OPAQUE, &box, "");
    EXPECT_EQ(c->Pixel(45, 5), clRed);
}

TEST(CanvasTest, ManyRectanglesFillWithTheBackgroundColourAtOnce)
{
    auto b = White(20, 20);
    TCanvas* c = b->Canvas();
    SetBkColor(c->Handle(), RGB(255, 0, 0));
    c->SetClipRect(TRect(0, 0, 15, 20)); // device pixels 0 to 14
    c->SetOrigin(Point(2, 0));           // logical (0, 0) is device (2, 0)
    // The rectangles are logical and shifted 2 right by the origin, and then clipped at device
    // column 15. (0,0,1,3) fills column 2, rows 0 to 2. (5,5,7,6) fills columns 7 and 8 of row 5.
    // (12,0,20,1) keeps only column 14.
    EXPECT_TRUE(FillWithBkColor(c->Handle(), {TRect(0, 0, 1, 3), TRect(5, 5, 7, 6), TRect(12, 0, 20, 1)}));
    c->SetOrigin(Point(0, 0));
    struct Case {
        int x, y;
        TColor colour;
    };
    const Case cases[] = {{2, 0, clRed}, {2, 2, clRed},   {2, 3, clWhite}, {1, 0, clWhite}, {7, 5, clRed},
                          {8, 5, clRed}, {9, 5, clWhite}, {14, 0, clRed},  {15, 0, clWhite}};
    for (const Case& at : cases)
        EXPECT_EQ(c->Pixel(at.x, at.y), at.colour) << at.x << "," << at.y;
    // An empty list succeeds, while a null handle fails.
    EXPECT_TRUE(FillWithBkColor(c->Handle(), {}));
    EXPECT_FALSE(FillWithBkColor(nullptr, {TRect(0, 0, 1, 1)}));
}

TEST(BitmapTest, SizeScanLineAndTransparentColour)
{
    TBitmap b(2, 2);
    b.Canvas()->SetPixel(0, 1, clRed);
    // Rows are stored blue first, so red lands in byte 2. A row index past the height gives
    // nullptr.
    unsigned char* row = b.ScanLine(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], 0);   // blue
    EXPECT_EQ(row[2], 255); // red
    EXPECT_EQ(b.ScanLine(2), nullptr);
    // Unless a colour is set, the transparent colour is read from the bottom-left pixel, which was
    // painted red.
    EXPECT_EQ(b.TransparentColor(), clRed); // bottom-left pixel
    // Growing the bitmap keeps the old pixels and whitens the new area.
    b.SetSize(3, 3);
    EXPECT_EQ(b.Canvas()->Pixel(0, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixel(2, 2), clWhite);
    // Setting a colour switches the mode to fixed.
    b.SetTransparentColor(clBlue);
    EXPECT_EQ(b.TransparentMode(), tmFixed);
    EXPECT_EQ(b.TransparentColor(), clBlue);
    // Size 0 releases the canvas handle, and drawing afterwards does nothing.
    b.SetSize(0, 0);
    EXPECT_TRUE(b.Empty());
    EXPECT_FALSE(b.Canvas()->HandleAllocated());
    b.Canvas()->FillRect(TRect(0, 0, 5, 5)); // nothing to draw on, no harm
}

TEST(BitmapTest, BmpRoundTripKeepsPixels)
{
    testsupport::TempDir dir;
    TBitmap b(3, 2);
    b.Canvas()->SetPixel(2, 0, clBlue);
    b.Canvas()->SetPixel(0, 1, RGB(10, 20, 30));
    const std::string path = dir.file("p.bmp");
    // Saving and loading a BMP must give back the exact size and pixels.
    ASSERT_TRUE(b.SaveToFile(path));
    TBitmap loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.Width(), 3);
    EXPECT_EQ(loaded.Height(), 2);
    EXPECT_EQ(loaded.Canvas()->Pixel(2, 0), clBlue);
    EXPECT_EQ(loaded.Canvas()->Pixel(0, 1), static_cast<TColor>(RGB(10, 20, 30)));
    // Loads of garbage bytes and of a missing file return false and leave the loaded 3 x 2 picture
    // in place.
    EXPECT_FALSE(loaded.LoadFromFile(dir.write("bad.bmp", "BM garbage")));
    EXPECT_FALSE(loaded.LoadFromFile(dir.file("missing.bmp")));
    EXPECT_EQ(loaded.Width(), 3); // a failed load keeps the picture

    TPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(path));
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(2, 0), clBlue);
}

TEST(BitmapTest, DrawCopiesStretchesAndKeysTransparentColour)
{
    TBitmap src(2, 2);
    Fill(src, clRed);
    src.Canvas()->SetPixel(1, 1, clBlue);
    auto dst = White(8, 8);
    // Each source pixel becomes a 2 x 2 block, so (3,3) comes from the blue source (1,1) and (4,4)
    // lies outside the target.
    dst->Canvas()->StretchDraw(TRect(0, 0, 4, 4), &src);
    EXPECT_EQ(dst->Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(dst->Canvas()->Pixel(3, 3), clBlue);
    EXPECT_EQ(dst->Canvas()->Pixel(4, 4), clWhite);

    // Red pixels become the transparency key, so the red (1,1) keeps the white below it and the
    // blue pixel is copied.
    src.SetTransparent(true); // bottom-left pixel (red) is the key
    auto keyed = White(4, 4);
    keyed->Canvas()->Draw(1, 1, &src);
    EXPECT_EQ(keyed->Canvas()->Pixel(1, 1), clWhite);
    EXPECT_EQ(keyed->Canvas()->Pixel(2, 2), clBlue);
}

TEST(GdiTest, TransparentBltLeavesKeyPixelsOut)
{
    TBitmap src(2, 1);
    src.Canvas()->SetPixel(0, 0, RGB(255, 0, 255));
    src.Canvas()->SetPixel(1, 0, clBlue);
    auto dst = White(4, 2);
    Fill(*dst, clLime);
    // The 2 x 1 source stretches to 4 x 2. The left half comes from the magenta key pixel and
    // stays lime, and the right half turns blue.
    ASSERT_TRUE(TransparentBlt(dst->Canvas(), 0, 0, 4, 2, src.Canvas(), 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst->Canvas()->Pixel(1, 1), clLime);
    EXPECT_EQ(dst->Canvas()->Pixel(2, 0), clBlue);
    EXPECT_EQ(dst->Canvas()->Pixel(3, 1), clBlue);
}

TEST(GdiTest, AlphaBlendConstantAndPerPixel)
{
    struct Case {
        const char* name;
        std::uint32_t sourcePixel; // raw 0xAARRGGBB, premultiplied
        std::uint8_t constant;
        std::uint8_t format;
        int expectedRed; // over a black destination
    };
    // Over black only the source term remains. For constant alpha it is source red * constant /
    // 255, so 255 * 128 / 255 gives 128. Per-pixel alpha further uses the premultiplied red, so
    // 0x80 with constant 128 gives about 64. A red above its alpha gives no more than the alpha,
    // 64. Without AC_SRC_ALPHA the alpha byte is ignored.
    const Case cases[] = {
        {"constant half", 0xFFFFFFFF, 128, AC_SRC_OVER, 128},
        {"constant full", 0xFFFFFFFF, 255, AC_SRC_OVER, 255},
        {"constant zero", 0xFFFFFFFF, 0, AC_SRC_OVER, 0},
        {"per pixel opaque", 0xFFFF0000, 255, AC_SRC_ALPHA, 255},
        {"per pixel clear", 0x00000000, 255, AC_SRC_ALPHA, 0},
        {"per pixel half", 0x80800000, 255, AC_SRC_ALPHA, 128},
        {"per pixel half, constant half", 0x80800000, 128, AC_SRC_ALPHA, 64},
        {"per pixel, colour above its alpha", 0x40FF0000, 255, AC_SRC_ALPHA, 64},
        {"constant full, alpha byte left out", 0x40FF0000, 255, AC_SRC_OVER, 255},
    };
    for (const Case& c : cases) {
        TBitmap src(1, 1);
        // The 32-bit value is copied in host byte order straight into the bitmap's only row.
        std::memcpy(src.ScanLine(0), &c.sourcePixel, 4);
        TBitmap dst(1, 1);
        Fill(dst, clBlack);
        // The fields are blend operation, flags, constant source alpha and alpha format.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, c.format};
        ASSERT_TRUE(AlphaBlend(dst.Canvas(), 0, 0, 1, 1, src.Canvas(), 0, 0, 1, 1, blend)) << c.name;
        EXPECT_NEAR(Red(dst.Canvas()->Pixel(0, 0)), c.expectedRed, 1) << c.name;
    }
}

TEST(GdiTest, DibPixelsAreBottomUpBgr)
{
    TBitmap b(2, 2);
    b.Canvas()->SetPixel(0, 1, RGB(1, 2, 3)); // bottom-left
    b.Canvas()->SetPixel(1, 0, RGB(9, 8, 7)); // top-right
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    unsigned char bits[16] = {};
    // Rows arrive bottom-up, blue first: bytes 0 to 2 belong to the bottom-left pixel, and byte 12
    // begins the top-right pixel at offset (1*2+1)*4.
    EXPECT_EQ(GetDIBits(b.Canvas()->Handle(), b.Handle(), 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(bits[0], 3); // blue of the bottom-left pixel first
    EXPECT_EQ(bits[1], 2);
    EXPECT_EQ(bits[2], 1);
    EXPECT_EQ(bits[12], 7); // top-right pixel last
    EXPECT_EQ(bits[14], 9);

    TBitmap copy(2, 2);
    // SetDIBits writes the same bytes back. SetDIBitsToDevice places them at (1,1), so the
    // bottom-left pixel goes to (1,2) and the top-right one to (2,1).
    EXPECT_EQ(SetDIBits(copy.Canvas()->Handle(), copy.Handle(), 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(copy.Canvas()->Pixel(0, 1), static_cast<TColor>(RGB(1, 2, 3)));
    TBitmap device(3, 3);
    EXPECT_EQ(SetDIBitsToDevice(device.Canvas(), 1, 1, 2, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(device.Canvas()->Pixel(1, 2), static_cast<TColor>(RGB(1, 2, 3)));
    EXPECT_EQ(device.Canvas()->Pixel(2, 1), static_cast<TColor>(RGB(9, 8, 7)));

    info.bmiHeader.biBitCount = 24; // only 32-bit transfers
    EXPECT_EQ(GetDIBits(b.Canvas()->Handle(), b.Handle(), 0, 2, bits, &info, DIB_RGB_COLORS), 0);
}

TEST(GdiTest, CopyModesCombinePixels)
{
    struct Case {
        TCopyMode mode;
        TColor src, dst, expected;
    };
    // Each mode combines the colours: SrcInvert XORs red with red to black, SrcPaint ORs red and
    // blue to fuchsia, SrcAnd ANDs yellow with red to red, and Blackness ignores both.
    for (const Case& c : {Case{cmSrcCopy, clRed, clBlue, clRed}, Case{cmSrcInvert, clRed, clRed, clBlack},
                          Case{cmSrcPaint, clRed, clBlue, clFuchsia}, Case{cmSrcAnd, clYellow, clRed, clRed},
                          Case{cmBlackness, clRed, clBlue, clBlack}}) {
        TBitmap src(1, 1), dst(1, 1);
        Fill(src, c.src);
        Fill(dst, c.dst);
        EXPECT_TRUE(BitBlt(dst.Canvas(), 0, 0, 1, 1, src.Canvas(), 0, 0, c.mode));
        EXPECT_EQ(dst.Canvas()->Pixel(0, 0), c.expected) << std::hex << c.mode;
    }
}

TEST(GdiPlusTest, AntiAliasedFillBlendsEdgesAndPlainFillDoesNot)
{
    for (bool smooth : {false, true}) {
        TBitmap b(20, 20);
        // The Graphics draws straight onto the TBitmap's canvas handle.
        Gdiplus::Graphics g(b.Canvas()->Handle());
        g.SetSmoothingMode(smooth ? Gdiplus::SmoothingModeAntiAlias : Gdiplus::SmoothingModeNone);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0, 0));
        const Gdiplus::PointF triangle[] = {{1, 1}, {19, 3}, {4, 18}};
        ASSERT_EQ(g.FillPolygon(&brush, triangle, 3), Gdiplus::Ok);
        std::set<int> levels;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                levels.insert(Red(b.Canvas()->Pixel(x, y)));
        // Without smoothing only 0 and 255 occur. Anti-aliasing adds edge levels in between,
        // giving more than two distinct reds. The interior (7,7) is black in both modes.
        EXPECT_EQ(levels.size() > 2, smooth) << "smooth " << smooth;
        EXPECT_EQ(Red(b.Canvas()->Pixel(7, 7)), 0);
    }
}

TEST(GdiPlusTest, BitmapFromCanvasAndDrawImage)
{
    TBitmap src(2, 2);
    Fill(src, clBlue);
    // FromHBITMAP takes a snapshot of the canvas pixels; the test further below shows it stays
    // unchanged when the canvas is painted over.
    std::unique_ptr<Gdiplus::Bitmap> cached(Gdiplus::Bitmap::FromHBITMAP(src.Handle(), nullptr));
    EXPECT_EQ(cached->GetWidth(), 2u);
    Gdiplus::Color pixel;
    ASSERT_EQ(cached->GetPixel(1, 1, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), 0xFF0000FFu);

    TBitmap dst(4, 4);
    Gdiplus::Graphics g(dst.Canvas()->Handle());
    // Drawn at (2,2), the 2 x 2 copy covers (3,3) but not (1,1).
    EXPECT_EQ(g.DrawImage(cached.get(), 2, 2), Gdiplus::Ok);
    EXPECT_EQ(dst.Canvas()->Pixel(3, 3), clBlue);
    EXPECT_EQ(dst.Canvas()->Pixel(1, 1), clWhite);
    EXPECT_EQ(g.DrawImage(nullptr, 0, 0), Gdiplus::InvalidParameter);
    // The failed call's status is also kept as the Graphics's last status.
    EXPECT_EQ(g.GetLastStatus(), Gdiplus::InvalidParameter);

    Gdiplus::ULONG_PTR token = 0;
    // Startup raises the started count by one, and Shutdown with the returned token lowers it
    // again.
    const int before = Gdiplus::GdiplusStartedCount();
    Gdiplus::GdiplusStartupInput input;
    EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    EXPECT_EQ(Gdiplus::GdiplusStartedCount(), before + 1);
    Gdiplus::GdiplusShutdown(token);
    EXPECT_EQ(Gdiplus::GdiplusStartedCount(), before);
}

TEST(ImageListTest, CutsMasksDrawsAndTellsItsUsers)
{
    TImageList list(nullptr);
    list.SetSize(2, 2);
    TChangeLink link;
    int changes = 0;
    link.OnChange = [&](TObject*) { ++changes; };
    // Every notification of the registered link adds one to changes.
    list.RegisterChanges(&link);

    TBitmap strip(4, 2); // two images: red with a fuchsia corner, and blue
    Fill(strip, clRed);
    strip.Canvas()->SetPixel(0, 0, clFuchsia);
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(TRect(2, 0, 4, 2));
    // AddMasked cuts the 4 x 2 strip into two 2 x 2 images and returns the first one's index. A
    // single notification covers both images.
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(changes, 1);

    TBitmap target(4, 2);
    Fill(target, clLime);
    // Image 0 goes to (0,0) and image 1 to (2,0). The fuchsia corner is masked out, so the lime
    // target shows through.
    list.Draw(target.Canvas(), 0, 0, 0);
    list.Draw(target.Canvas(), 2, 0, 1);
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), clLime); // transparent corner
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), clRed);
    EXPECT_EQ(target.Canvas()->Pixel(3, 1), clBlue);
    // Index 5 is past the count of 2, so nothing is drawn.
    list.Draw(target.Canvas(), 0, 0, 5); // outside the list: nothing

    TBitmap one;
    // Image 1 is copied into a 2 x 2 bitmap; index 2 does not exist, so that call returns false.
    EXPECT_TRUE(list.GetBitmap(1, &one));
    EXPECT_EQ(one.Width(), 2);
    EXPECT_EQ(one.Canvas()->Pixel(0, 0), clBlue);
    EXPECT_FALSE(list.GetBitmap(2, &one));

    TBitmap grey(2, 2);
    // Drawing with the last argument false yields a grey image, whose red and blue values are
    // equal.
    list.Draw(grey.Canvas(), 0, 0, 1, false);
    const TColor g = grey.Canvas()->Pixel(1, 1);
    EXPECT_EQ(GetRValue(static_cast<COLORREF>(g)), GetBValue(static_cast<COLORREF>(g))); // greyed

    // Deleting one image fires the second change.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(changes, 2);
}

TEST(BitmapTest, EmptyAndHugeSizesAreNeutral)
{
    TBitmap b(3, 3);
    // Each of these sizes is refused, including 20000 x 20000, and the 3 x 3 width is kept.
    for (const TSize& huge : {TSize(100000, 100000), TSize(70000, 1), TSize(1, 70000), TSize(20000, 20000)}) {
        b.SetSize(huge.cx, huge.cy);
        EXPECT_EQ(b.Width(), 3) << huge.cx << "x" << huge.cy;
    }
    TBitmap empty;
    EXPECT_TRUE(empty.Empty());
    // An empty bitmap reads clNone and ignores drawing calls.
    EXPECT_EQ(empty.Canvas()->Pixel(0, 0), clNone);
    empty.Canvas()->Rectangle(0, 0, 10, 10);
    empty.Canvas()->TextOut(0, 0, "nothing to draw on");
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biBitCount = 32;
    unsigned char pixel[4];
    // GetDIBits on an empty bitmap or with a null bitmap handle transfers 0 rows.
    EXPECT_EQ(GetDIBits(empty.Canvas(), empty.Handle(), 0, 1, pixel, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(b.Canvas(), nullptr, 0, 1, pixel, &info, DIB_RGB_COLORS), 0);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    // Blending from an empty source fails, as do TransparentBlt calls with an oversized or a
    // zero-width destination.
    EXPECT_FALSE(AlphaBlend(b.Canvas(), 0, 0, 3, 3, empty.Canvas(), 0, 0, 1, 1, blend));
    EXPECT_FALSE(TransparentBlt(b.Canvas(), 0, 0, 100000, 100000, b.Canvas(), 0, 0, 3, 3, 0));
    EXPECT_FALSE(TransparentBlt(b.Canvas(), 0, 0, 0, 3, b.Canvas(), 0, 0, 3, 3, 0));
    // A Gdiplus Bitmap too large to allocate reports OutOfMemory and width 0.
    Gdiplus::Bitmap tooBig(100000, 100000);
    EXPECT_EQ(tooBig.GetLastStatus(), Gdiplus::OutOfMemory);
    EXPECT_EQ(tooBig.GetWidth(), 0u);
}

TEST(BitmapTest, WindowSizedBitmapsStartWhiteThoughTheirMemoryIsReused)
{
    // Three rounds of same-sized bitmaps, each blackened before it is freed. Every new one must
    // still start white.
    for (int round = 0; round < 3; ++round) {
        TBitmap b(640, 480);
        for (const TPoint& p : {TPoint(0, 0), TPoint(320, 240), TPoint(639, 479)})
            EXPECT_EQ(b.Canvas()->Pixel(p.x, p.y), clWhite) << "round " << round;
        Fill(b, clBlack);
        // The pixel count stays the same, but newly exposed pixels such as (400,600) are white,
        // while kept ones such as (0,0) remain black.
        b.SetSize(480, 640); // the same pixels' worth, turned
        EXPECT_EQ(b.Canvas()->Pixel(400, 600), clWhite) << "round " << round;
        EXPECT_EQ(b.Canvas()->Pixel(0, 0), clBlack) << "round " << round;
    }
}

TEST(CanvasTest, ElidedTextFollowsTheBoxOfEachCall)
{
    auto b = White(300, 40);
    TCanvas* c = b->Canvas();
    c->Font()->SetHeight(-14);
    const std::string text = "A caption long enough to be cut";
    TRect whole(0, 0, 300, 20);
    // The whole string measures between 120 and 300 pixels, so a 60- or 120-pixel box must elide
    // it.
    c->DrawText(text, whole, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_GT(whole.Width(), 120);
    ASSERT_LT(whole.Width(), 300);
    // Widths alternate, so a result from an earlier call cannot pass for the current box. 300 must
    // give the full width, and the others at most their width.
    for (int width : {60, 300, 120, 300}) {
        TRect r(0, 0, width, 20);
        c->DrawText(text, r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
        if (width == 300)
            EXPECT_EQ(r.Width(), whole.Width());
        else
            EXPECT_LE(r.Width(), width) << width;
    }
    TRect wide(0, 0, 300, 20);
    // At double height the elided result must differ, so a measurement made with the old font is
    // not reused.
    c->Font()->SetHeight(-28); // another font measures anew
    c->DrawText(text, wide, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(wide.Width(), 300);
    EXPECT_GT(wide.Width(), whole.Width());
}

TEST(GdiPlusTest, BitmapFromCanvasIsOpaqueAsAConversionToRgbMakesIt)
{
    TBitmap src(256, 2);
    for (int x = 0; x < 256; ++x) {
        // Row 0 holds one colour at every alpha from 0 to 255; row 1 varies colour and alpha
        // together. Values are premultiplied, as the surface stores them.
        reinterpret_cast<quint32*>(src.ScanLine(0))[x] = qPremultiply(qRgba(250, 128, 3, x));
        reinterpret_cast<quint32*>(src.ScanLine(1))[x] = qPremultiply(qRgba(x, 255 - x, 77, 255 - x));
    }
    // Converting through RGB32 drops alpha, so the expected pixels are the opaque ones Qt
    // produces, premultiplied again.
    const QImage expected =
        src.Surface()->convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Every one of the 512 pixels must match the expected value exactly.
    std::unique_ptr<Gdiplus::Bitmap> opaque(Gdiplus::Bitmap::FromHBITMAP(src.Handle(), nullptr));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 256; ++x) {
            Gdiplus::Color pixel;
            ASSERT_EQ(opaque->GetPixel(x, y, &pixel), Gdiplus::Ok);
            EXPECT_EQ(pixel.GetValue(), expected.pixel(x, y)) << x << "," << y;
        }
}

TEST(GdiPlusTest, BitmapFromCanvasKeepsItsPixelsWhileTheCanvasPaintsOn)
{
    TBitmap src(8, 8);
    Fill(src, clBlue);
    // The snapshot is taken while the canvas is blue.
    std::unique_ptr<Gdiplus::Bitmap> cached(Gdiplus::Bitmap::FromHBITMAP(src.Handle(), nullptr));
    Fill(src, clRed);
    // A raw write through ScanLine bypasses the canvas; the snapshot must not see it either.
    reinterpret_cast<quint32*>(src.ScanLine(7))[7] = 0xFF00FF00u;
    Gdiplus::Color pixel;
    for (const TPoint& p : {TPoint(0, 0), TPoint(7, 7)}) {
        ASSERT_EQ(cached->GetPixel(p.x, p.y, &pixel), Gdiplus::Ok);
        // Both the painted-over pixel and the raw-written one must still read blue from the
        // snapshot.
        EXPECT_EQ(pixel.GetValue(), 0xFF0000FFu) << p.x << "," << p.y;
    }
    EXPECT_EQ(src.Canvas()->Pixel(0, 0), clRed);
}

TEST(BitmapTest, EveryChangeTakesAStampNoOtherGraphicHas)
{
    TBitmap a(4, 4), b(4, 4);
    // Two separate bitmaps start with different stamps.
    std::set<std::uint64_t> seen{a.ChangeStamp(), b.ChangeStamp()};
    EXPECT_EQ(seen.size(), 2u);
    TMemoryStream bmp;
    ASSERT_TRUE(b.SaveToStream(bmp));
    const std::function<void()> changes[] = {
        [&] { a.SetSize(5, 4); },
        [&] { a.Assign(&b); },
        [&] {
            // The stream is rewound, as saving left it at its end.
            bmp.SetPosition(0);
            ASSERT_TRUE(a.LoadFromStream(bmp));
        },
        [&] { a.SetTransparent(true); },
    };
    for (const auto& change : changes) {
        change();
        // Each change must produce a stamp never seen before.
        EXPECT_TRUE(seen.insert(a.ChangeStamp()).second);
    }
    const std::uint64_t kept = a.ChangeStamp();
    // Setting the current size again is not a change, so the stamp stays the same.
    a.SetSize(a.Width(), a.Height()); // no change, no new stamp
    EXPECT_EQ(a.ChangeStamp(), kept);
}

TEST(BitmapTest, AHeaderIsBelievedOnlyAsFarAsItsBytesGo)
{
    // Blue-green-red triples, rows padded to four bytes.
    const std::string rows("\x00\x00\xff\x00\xff\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00\x00", 16);
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    };
    // 27 bytes announcing 48 MB and 0.9 GB of pixels.
    const Case cases[] = {
        {"2 x 2, its pixels there", testsupport::CoreBitmap(2, 2, rows), true},
        {"4000 x 3000 announced", testsupport::CoreBitmap(4000, 3000, std::string(1, '\0'), 54), false},
        {"16000 x 15000 announced", testsupport::CoreBitmap(16000, 15000, std::string(1, '\0'), 54), false},
    };
    // Headers whose pixel bytes are missing must make LoadFromStream return false and leave the 1
    // x 1 picture; only the complete 2 x 2 file loads.
    for (const Case& c : cases) {
        TMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        TBitmap b(1, 1);
        EXPECT_EQ(b.LoadFromStream(stream), c.loads) << c.what;
        EXPECT_EQ(b.Width(), c.loads ? 2 : 1) << c.what;
    }
}
