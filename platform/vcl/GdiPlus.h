#pragma once
// The small part of the anti-aliasing 2-D drawing interface that the controls use:
// colours with alpha, pens, solid brushes, 32-bit bitmaps and a graphics object that
// draws lines, polygons, ellipses, pies, rectangles and images on a canvas or a bitmap.
// Start-up and shut-down are kept for callers that pair them; they only count.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"

#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPolygonF;

namespace Gdiplus {

using REAL = float;
using INT = int;
using BYTE = std::uint8_t;
using ARGB = std::uint32_t;
using ULONG_PTR = std::uintptr_t;

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, NotImplemented = 6 };

struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    bool SuppressBackgroundThread = false;
    bool SuppressExternalCodecs = false;
};
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);
// Start-ups not yet shut down (for tests of the pairing).
int GdiplusStartedCount();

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
enum DashStyle { DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot, DashStyleCustom };

using PixelFormat = std::int32_t;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {}
    void SetColor(const Color& color) { color_ = color; }
    Color GetColor() const { return color_; }
    void SetWidth(REAL width) { width_ = width; }
    REAL GetWidth() const { return width_; }
    void SetDashStyle(DashStyle style) { dashStyle_ = style; }
    DashStyle GetDashStyle() const { return dashStyle_; }
    // Dash and gap lengths in multiples of the pen width.
    Status SetDashPattern(const REAL* pattern, INT count);
    const std::vector<REAL>& DashPattern() const { return pattern_; }

private:
    Color color_;
    REAL width_;
    DashStyle dashStyle_ = DashStyleSolid;
    std::vector<REAL> pattern_;
};

class Brush {
public:
    virtual ~Brush() = default;
    virtual Color BrushColor() const = 0;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : color_(color) {}
    void SetColor(const Color& color) { color_ = color; }
    Status GetColor(Color* color) const;
    Color BrushColor() const override { return color_; }

private:
    Color color_;
};

class Image {
public:
    virtual ~Image();
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    Status GetLastStatus() const { return lastStatus_; }
    QImage* Surface() const { return image_.get(); }

protected:
    Image();
    std::unique_ptr<QImage> image_;
    Status lastStatus_ = Ok;
};

class Bitmap : public Image {
public:
    // Transparent black pixels.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // An opaque copy of a bitmap's pixels (the alpha byte is not taken over); the
    // palette is not used.
    Bitmap(HBITMAP bitmap, void* palette);
    static Bitmap* FromHBITMAP(HBITMAP bitmap, void* palette) { return new Bitmap(bitmap, palette); }
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
};

class Graphics {
public:
    // Draws on the canvas (its origin and clip apply).
    explicit Graphics(HDC dc);
    // Draws on the image.
    explicit Graphics(Image* image);
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return smoothing_; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return interpolation_; }
    Status GetLastStatus() const { return lastStatus_; }

    Status Clear(const Color& color);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count);
    Status FillPolygon(const Brush* brush, const Point* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& r);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    // Angles in degrees, clockwise from three o'clock.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    // Unscaled at (x, y), or stretched into the rectangle.
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }

private:
    template <class Fn>
    Status Paint(Fn&& fn);
    // The point-list calls on a list of either point type.
    Status DrawLinesOf(const Pen* pen, const QPolygonF& points);
    Status DrawPolygonOf(const Pen* pen, const QPolygonF& points);
    Status FillPolygonOf(const Brush* brush, const QPolygonF& points);
    HDC dc_ = nullptr;
    Image* image_ = nullptr;
    SmoothingMode smoothing_ = SmoothingModeNone;
    InterpolationMode interpolation_ = InterpolationModeBilinear;
    Status lastStatus_ = Ok;
};

} // namespace Gdiplus
