#pragma once
// The window system's drawing calls that the program makes on device contexts
// (canvases) and bitmaps: block copies, colour-keyed and alpha-blended copies,
// 32-bit device-independent pixel transfer, text output and device state.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

struct BLENDFUNCTION {
    std::uint8_t BlendOp = 0;
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 255;
    std::uint8_t AlphaFormat = 0;
};
constexpr std::uint8_t AC_SRC_OVER = 0x00;
constexpr std::uint8_t AC_SRC_ALPHA = 0x01;

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // positive: rows bottom-up; negative: top-down
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
constexpr std::uint32_t BI_RGB = 0;
constexpr unsigned DIB_RGB_COLORS = 0;

// Copies with a raster operation (SRCCOPY ...); StretchBlt scales without smoothing.
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, TCopyMode rop);
bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                TCopyMode rop);
// Scaled copy that leaves out the source pixels of the colour (0x00BBGGRR).
bool TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    COLORREF transparent);
// dest = source * k + dest * (1 - alpha * k), k = SourceConstantAlpha / 255; the source
// alpha is the pixel's (premultiplied pixels, AC_SRC_ALPHA) or 255.
bool AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);

// 32-bit BI_RGB pixels of the bitmap into bits (rows bottom-up for a positive biHeight);
// scan lines counted from the buffer's first row. With bits null and biBitCount 0 the
// header is filled in. Result: the number of lines copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info, unsigned usage);
// The reverse: the bitmap's lines are set from bits (32-bit BI_RGB only).
int SetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits, const BITMAPINFO* info,
              unsigned usage);
// Puts a 32-bit device-independent picture onto the device at (x, y); (sx, sy) is the
// source origin, the lower-left corner for bottom-up pictures. Result: lines set.
int SetDIBitsToDevice(HDC dc, int x, int y, unsigned width, unsigned height, int sx, int sy, unsigned start,
                      unsigned lines, const void* bits, const BITMAPINFO* info, unsigned usage);

COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int level);
// Text at (x, y) in the device's text colour; ETO_OPAQUE fills the rectangle with the
// background colour first (an empty text only fills), ETO_CLIPPED clips to it.
bool ExtTextOut(HDC dc, int x, int y, unsigned options, const TRect* rect, const std::string& text);
// ExtTextOut's opaque fill of many rectangles at once (a dotted line's dashes): the
// background colour over each, in one pass over the device.
bool FillWithBkColor(HDC dc, const std::vector<TRect>& rects);
int DrawText(HDC dc, const std::string& text, TRect* rect, unsigned flags);
