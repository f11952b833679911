#pragma once
// The small part of the anti-aliasing 2-D drawing interface that the controls use:
// colours with alpha, pens, solid and hatch brushes, 32-bit bitmaps (made, decoded from
// PNG streams and picture files, cut out, turned into class-library bitmaps) and a
// graphics object that draws lines, polygons, ellipses, pies, rectangles, images (whole,
// a source rectangle, through a colour matrix) and text on a canvas or a bitmap, within a
// clip region, in page units. Start-up and shut-down are kept for callers that pair them;
// they only count.
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/GdiplusImageAttributes.h"
#include "platform/vcl/GdiplusRegion.h"
#include "platform/vcl/GdiplusText.h"
#include "platform/vcl/GdiplusTypes.h"
#include "platform/vcl/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QBrush;
class QImage;
class QPainter;
class QPolygonF;

namespace Gdiplus {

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
    // The brush's main colour (a hatch brush's foreground).
    virtual Color BrushColor() const = 0;
    // What fills with this brush paint.
    virtual QBrush QtBrush() const;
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

enum HatchStyle { HatchStyleLargeCheckerBoard = 50 };

// Squares of 4 pixels alternating between the two colours, the foreground's at the
// origin of the surface.
class HatchBrush : public Brush {
public:
    HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor = Color());
    HatchStyle GetHatchStyle() const { return style_; }
    Status GetForegroundColor(Color* color) const;
    Status GetBackgroundColor(Color* color) const;
    Color BrushColor() const override { return fore_; }
    QBrush QtBrush() const override;

private:
    HatchStyle style_;
    Color fore_;
    Color back_;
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

// Pixels are kept as 32-bit premultiplied ARGB whatever the format asked; the format is
// kept as an attribute. A picture that cannot be had leaves an empty bitmap (width and
// height 0) whose GetLastStatus tells why.
class Bitmap : public Image {
public:
    // Transparent black pixels.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // An opaque copy of a bitmap's pixels (the alpha byte is not taken over); the
    // palette is not used.
    Bitmap(HBITMAP bitmap, void* palette);
    // A picture decoded from the rest of the stream (PNG and whatever else Qt reads),
    // alpha kept. Colour profiles are never applied.
    explicit Bitmap(TStream* stream, bool useEmbeddedColorManagement = false);
    // A picture file in any format Qt's image readers decode. Its declared size is
    // checked against the picture limit before any pixel is decoded. Safe on any thread.
    explicit Bitmap(const std::string& fileName, bool useEmbeddedColorManagement = false);
    static Bitmap* FromHBITMAP(HBITMAP bitmap, void* palette) { return new Bitmap(bitmap, palette); }
    static Bitmap* FromStream(TStream* stream, bool useEmbeddedColorManagement = false)
    {
        return new Bitmap(stream, useEmbeddedColorManagement);
    }
    static Bitmap* FromFile(const std::string& fileName, bool useEmbeddedColorManagement = false)
    {
        return new Bitmap(fileName, useEmbeddedColorManagement);
    }

    PixelFormat GetPixelFormat() const { return format_; }
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    // A new bitmap of the area (which must lie inside the picture), or null.
    Bitmap* Clone(const Rect& area, PixelFormat format) const;
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const
    {
        return Clone(Rect{x, y, width, height}, format);
    }
    // A new class-library bitmap (the caller frees it) of the picture drawn over the
    // background colour.
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;

private:
    Bitmap(const QImage& image, PixelFormat format);
    PixelFormat format_ = PixelFormat32bppARGB;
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
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return textHint_; }
    // The unit of the coordinates that later calls take (pixels at first).
    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return pageUnit_; }

    // The clip region, in page coordinates; infinite at first. It narrows what every later
    // call draws, inside the canvas's own clip.
    Status GetClip(Region* region) const;
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status ExcludeClip(const RectF& rect) { return SetClip(rect, CombineModeExclude); }
    Status ResetClip();
    Status GetClipBounds(RectF* bounds) const { return clip_.GetBounds(bounds); }
    bool IsClipEmpty() const { return clip_.IsEmpty(); }

    Status Clear(const Color& color);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count);
    Status FillPolygon(const Brush* brush, const Point* points, INT count);
    // A closed cardinal spline through the points (at least 3): each segment is a cubic
    // whose inner control points lie tension / 3 of the neighbours' difference away from
    // its ends, so 0 gives the polygon and the usual 0.5 a smooth curve.
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
    Status DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension = 0.5f);
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode = FillModeAlternate,
                           REAL tension = 0.5f);
    Status FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode fillMode = FillModeAlternate,
                           REAL tension = 0.5f);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& r);
    Status FillRectangle(const Brush* brush, const RectF& r)
    {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
    Status DrawRectangle(const Pen* pen, const Rect& r)
    {
        return DrawRectangle(pen, static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                             static_cast<REAL>(r.Height));
    }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    // Angles in degrees, clockwise from three o'clock.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    // Unscaled at (x, y), or stretched into the rectangle.
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
    Status DrawImage(Image* image, const Rect& r);
    // The source rectangle (in pixels of the image) unscaled at (x, y).
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit srcUnit);
    Status DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit);
    // The source rectangle stretched into the destination, through the attributes' colour
    // matrix when given. The source unit must be pixels.
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr);
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr);

    // Text in the brush's fill, laid out in the rectangle by the format (near alignment
    // and wrapping at the width without one). A length below 0 takes the whole text.
    Status DrawString(const std::string& text, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    // Text from the origin, on one line per line feed.
    Status DrawString(const std::string& text, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const std::string& text, INT length, const Font* font, const PointF& origin, const Brush* brush)
    {
        return DrawString(text, length, font, origin, nullptr, brush);
    }
    // The box the text covers when drawn so, and how many code units and lines fit.
    Status MeasureString(const std::string& text, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const std::string& text, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const;
    Status MeasureString(const std::string& text, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const
    {
        return MeasureString(text, length, font, origin, nullptr, boundingBox);
    }
    // For each of the format's measurable ranges, the area its characters cover when the
    // text is drawn so (empty for a range outside the text). regionCount must be at least
    // the number of ranges.
    Status MeasureCharacterRanges(const std::string& text, INT length, const Font* font, const RectF& layoutRect,
                                  const StringFormat* format, INT regionCount, Region* regions) const;

private:
    template <class Fn>
    Status Paint(Fn&& fn);
    // The point-list calls on a list of either point type.
    Status DrawLinesOf(const Pen* pen, const QPolygonF& points);
    Status DrawPolygonOf(const Pen* pen, const QPolygonF& points);
    Status FillPolygonOf(const Brush* brush, const QPolygonF& points);
    Status ClosedCurveOf(const Pen* pen, const Brush* brush, const QPolygonF& points, FillMode mode, REAL tension);
    Status DrawImageArea(Image* image, const RectF& dest, const RectF& source, const ImageAttributes* attributes);
    // Pixels per page unit.
    REAL PageScale() const { return PixelsPerUnit(pageUnit_); }
    HDC dc_ = nullptr;
    Image* image_ = nullptr;
    SmoothingMode smoothing_ = SmoothingModeNone;
    InterpolationMode interpolation_ = InterpolationModeBilinear;
    TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
    Unit pageUnit_ = UnitPixel;
    Region clip_;
    mutable Status lastStatus_ = Ok;
};

} // namespace Gdiplus
