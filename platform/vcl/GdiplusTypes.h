#pragma once
// The value types of the anti-aliasing 2-D drawing interface: status codes, colours with
// alpha, integer and float points, sizes and rectangles, units and drawing modes.
#include "platform/vcl/Colors.h"

#include <cstdint>

namespace Gdiplus {

using REAL = float;
using INT = int;
using BYTE = std::uint8_t;
using ARGB = std::uint32_t;
using ULONG_PTR = std::uintptr_t;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    NotImplemented = 6,
    Win32Error = 7,
    FileNotFound = 10,
    UnknownImageFormat = 13
};

class Color {
public:
    constexpr Color() = default;
    constexpr Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    constexpr Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
    constexpr explicit Color(ARGB argb) : argb_(argb) {}
    constexpr BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
    constexpr BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
    constexpr BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
    constexpr BYTE GetB() const { return static_cast<BYTE>(argb_); }
    constexpr ARGB GetValue() const { return argb_; }
    constexpr void SetValue(ARGB argb) { argb_ = argb; }
    // An opaque colour from 0x00BBGGRR.
    void SetFromCOLORREF(COLORREF rgb) { argb_ = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
    static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (ARGB{a} << 24) | (ARGB{r} << 16) | (ARGB{g} << 8) | ARGB{b};
    }

private:
    ARGB argb_ = 0xFF000000;
};

struct Point {
    INT X = 0, Y = 0;
};
struct PointF {
    REAL X = 0, Y = 0;
};
struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
};
struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
};
struct SizeF {
    REAL Width = 0, Height = 0;
};

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};
enum InterpolationMode {
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
enum DashStyle { DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot, DashStyleCustom };

using PixelFormat = std::int32_t;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// Units of page coordinates, font sizes and source rectangles. World and display units
// are pixels here; a document unit is 1/300 inch; an inch is ScreenPixelsPerInch pixels.
enum Unit { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
// Pixels per unit.
REAL PixelsPerUnit(Unit unit);

} // namespace Gdiplus
