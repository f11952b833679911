/*
 * The GDI+ drawing classes are rebuilt on Qt. Pens and brushes become QPen and QBrush at drawing
 * time, bitmaps hold a QImage in the surface format whose pixels are read and written as
 * premultiplied values, and a Graphics targets either a device or an image, keeping the rendering
 * settings and clip region it is given. Each Graphics drawing call checks its arguments, setting
 * lastStatus_ to InvalidParameter on failure, and otherwise passes its drawing step as a lambda to
 * Paint; the integer and floating-point point-list overloads meet in shared helpers through a
 * QPolygonF. Startup and shutdown only count sessions and hand out tokens.
 */
#include "platform/vcl/GdiPlus.h"

#include "platform/vcl/QtInterop.h"
#include "platform/vcl/private/GdiplusPaint.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include <atomic>

namespace Gdiplus {

namespace {

// Counts startups not yet matched by a shutdown; being atomic, concurrent startups each get a
// distinct token.
std::atomic<int> startedCount{0};
// Tokens start at 1 so none is 0, the value GdiplusShutdown ignores.
std::atomic<ULONG_PTR> nextToken{1};

// Solid and any unlisted dash style keep the solid line a QPen built from a colour has.
QPen ToQ(const Pen& pen)
{
    QPen q(ToQ(pen.GetColor()));
    q.setWidthF(pen.GetWidth());
    switch (pen.GetDashStyle()) {
    case DashStyleDash: q.setStyle(Qt::DashLine); break;
    case DashStyleDot: q.setStyle(Qt::DotLine); break;
    case DashStyleDashDot: q.setStyle(Qt::DashDotLine); break;
    case DashStyleDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    // setDashPattern also switches the pen to Qt's custom dash style, and Qt measures the
    // pattern's lengths in pen widths.
    case DashStyleCustom: {
        QList<qreal> pattern;
        for (REAL v : pen.DashPattern())
            pattern << v;
        q.setDashPattern(pattern);
        break;
    }
    default: break;
    }
    return q;
}

// Empty for a null list.
template <class P>
QPolygonF ToQ(const P* points, INT count)
{
    QPolygonF poly;
    for (INT i = 0; points && i < count; ++i)
        poly << QPointF(points[i].X, points[i].Y);
    return poly;
}

} // namespace

// The startup input is ignored; each call gets a new token.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*)
{
    if (!token)
        return InvalidParameter;
    *token = nextToken++;
    ++startedCount;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    // Any nonzero token ends one session, and the count never drops below zero.
    if (token != 0 && startedCount > 0)
        --startedCount;
}

int GdiplusStartedCount() { return startedCount; }

REAL PixelsPerUnit(Unit unit)
{
    switch (unit) {
    case UnitPoint: return ScreenPixelsPerInch / 72.0f;
    case UnitInch: return static_cast<REAL>(ScreenPixelsPerInch);
    case UnitDocument: return ScreenPixelsPerInch / 300.0f;
    case UnitMillimeter: return ScreenPixelsPerInch / 25.4f;
    default: return 1.0f;
    }
}

// The pattern is copied, so the caller's array need not outlive the pen; a null or empty pattern
// is refused and leaves the dash style as it was.
Status Pen::SetDashPattern(const REAL* pattern, INT count)
{
    if (!pattern || count <= 0)
        return InvalidParameter;
    pattern_.assign(pattern, pattern + count);
    dashStyle_ = DashStyleCustom;
    return Ok;
}

Status SolidBrush::GetColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = color_;
    return Ok;
}

// A base brush paints one solid colour.
QBrush Brush::QtBrush() const { return QBrush(ToQ(BrushColor())); }

HatchBrush::HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor)
    : style_(style), fore_(foreColor), back_(backColor)
{
}

Status HatchBrush::GetForegroundColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = fore_;
    return Ok;
}

Status HatchBrush::GetBackgroundColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = back_;
    return Ok;
}

QBrush HatchBrush::QtBrush() const
{
    // An 8x8 tile of the background colour with its top-left and bottom-right quarters in the
    // foreground colour; QBrush repeats it as a checkerboard of 4-pixel squares.
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    tile.fill(ToQ(back_));
    QPainter p(&tile);
    p.fillRect(0, 0, 4, 4, ToQ(fore_));
    p.fillRect(4, 4, 4, 4, ToQ(fore_));
    // The painter has to end before the tile is handed to QBrush, so both squares are on it.
    p.end();
    return QBrush(tile);
}

namespace {

// With alpha in the top byte, a word below 0xFF000000 is a pixel whose alpha is under 255; the
// caller checks the format first.
bool everyPixelOpaque(const QImage& picture)
{
    const int width = picture.width(), height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (row[x] < 0xFF000000u)
                return false;
    }
    return true;
}

} // namespace

// The QImage always exists, null until something fills it, so the size getters need no check; a
// null QImage reports 0 by 0.
Image::Image() : image_(std::make_unique<QImage>()) {}
Image::~Image() = default;

unsigned Image::GetWidth() const { return static_cast<unsigned>(image_->width()); }

unsigned Image::GetHeight() const { return static_cast<unsigned>(image_->height()); }

Bitmap::Bitmap(INT width, INT height, PixelFormat format) : format_(format)
{
    // The surface is in kSurfaceFormat whatever format is asked for; format_ only records the
    // request.
    if (SurfaceSizeAllowed(width, height))
        *image_ = QImage(width, height, kSurfaceFormat);
    // Positive sizes that still give no image, whether refused by the size check or by allocation,
    // report OutOfMemory; anything else is InvalidParameter.
    if (image_->isNull())
        lastStatus_ = width > 0 && height > 0 ? OutOfMemory : InvalidParameter;
    else
        image_->fill(0u);
}

Bitmap::Bitmap(HBITMAP bitmap, void*)
{
    // The image stays null and the status tells why.
    if (!bitmap || bitmap->Empty()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    const QImage& source = *bitmap->Surface();
    if (source.format() == kSurfaceFormat && everyPixelOpaque(source)) {
        // A conversion to RGB32 and back gives an opaque picture as it is: its pixels are
        // shared, and copied only when one side paints on.
        *image_ = source;
        return;
    }
    *image_ = source.convertToFormat(QImage::Format_RGB32).convertToFormat(kSurfaceFormat);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    // valid() refuses coordinates outside the image, and so every coordinate of a null image.
    if (!color || !image_->valid(x, y))
        return InvalidParameter;
    *color = Color(qUnpremultiply(reinterpret_cast<const quint32*>(image_->constScanLine(y))[x]));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (!image_->valid(x, y))
        return InvalidParameter;
    // The reverse of GetPixel: the straight colour is premultiplied before it is stored.
    reinterpret_cast<quint32*>(image_->scanLine(y))[x] = qPremultiply(color.GetValue());
    return Ok;
}

Graphics::Graphics(HDC dc) : dc_(dc)
{
    // The Graphics is still built; the failure is only recorded in lastStatus_.
    if (!dc_ || !dc_->HandleAllocated())
        lastStatus_ = InvalidParameter;
}

Graphics::Graphics(Image* image) : image_(image)
{
    // A null image, or one without pixels, is recorded as failure the same way.
    if (!image_ || image_->Surface()->isNull())
        lastStatus_ = InvalidParameter;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    // Only SmoothingModeInvalid is refused.
    if (mode == SmoothingModeInvalid)
        return lastStatus_ = InvalidParameter;
    smoothing_ = mode;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    interpolation_ = mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    // The range check follows the enumeration's order from the system default to ClearType grid
    // fit.
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return lastStatus_ = InvalidParameter;
    textHint_ = hint;
    return lastStatus_ = Ok;
}

Status Graphics::SetPageUnit(Unit unit)
{
    // Likewise the units from world to millimetre are accepted.
    if (unit < UnitWorld || unit > UnitMillimeter)
        return lastStatus_ = InvalidParameter;
    pageUnit_ = unit;
    return lastStatus_ = Ok;
}

Status Graphics::GetClip(Region* region) const
{
    if (!region)
        return lastStatus_ = InvalidParameter;
    *region = clip_;
    return lastStatus_ = Ok;
}

Status Graphics::SetClip(const Region* region, CombineMode mode)
{
    if (!region)
        return lastStatus_ = InvalidParameter;
    // The region is combined with the current clip as mode says, and Combine's result becomes the
    // status.
    return lastStatus_ = clip_.Combine(*region, mode);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    // The rectangle is wrapped in a temporary region so both rectangle overloads share the region
    // path.
    const Region region(rect);
    return SetClip(&region, mode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode)
{
    const Region region(rect);
    return SetClip(&region, mode);
}

// An infinite region clips nothing.
Status Graphics::ResetClip() { return lastStatus_ = clip_.MakeInfinite(); }

Status Graphics::Clear(const Color& color)
{
    return Paint([&](QPainter& p) {
        // Source mode writes the colour, alpha included, rather than blending it over what is
        // there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Without a clip the painter's clip bounding rectangle is empty, so the whole window is
        // filled instead.
        p.fillRect(p.clipBoundingRect().isEmpty() ? QRectF(p.window()) : p.clipBoundingRect(), ToQ(color));
    });
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (!pen)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        p.setPen(ToQ(*pen));
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    });
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

Status Graphics::DrawLinesOf(const Pen* pen, const QPolygonF& points)
{
    // A null list or a negative count gives an empty polygon, so this one size check catches it as
    // well.
    if (!pen || points.size() < 2)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        p.setPen(ToQ(*pen));
        p.drawPolyline(points);
    });
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count)
{
    return DrawLinesOf(pen, ToQ(points, count));
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count)
{
    return DrawLinesOf(pen, ToQ(points, count));
}

Status Graphics::DrawPolygonOf(const Pen* pen, const QPolygonF& points)
{
    if (!pen || points.size() < 2)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        p.setPen(ToQ(*pen));
        // No brush, so the polygon is only outlined; drawPolygon joins the last point back to the
        // first.
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(points);
    });
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count)
{
    return DrawPolygonOf(pen, ToQ(points, count));
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count)
{
    return DrawPolygonOf(pen, ToQ(points, count));
}

Status Graphics::FillPolygonOf(const Brush* brush, const QPolygonF& points)
{
    // At least three points, since fewer enclose no area.
    if (!brush || points.size() < 3)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        // No pen, so nothing is drawn around the filled area.
        p.setPen(Qt::NoPen);
        p.setBrush(brush->QtBrush());
        p.drawPolygon(points, Qt::OddEvenFill);
    });
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count)
{
    return FillPolygonOf(brush, ToQ(points, count));
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count)
{
    return FillPolygonOf(brush, ToQ(points, count));
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (!pen)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        p.setPen(ToQ(*pen));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x, y, width, height));
    });
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (!brush)
        return lastStatus_ = InvalidParameter;
    // fillRect paints with the brush alone and leaves the pen out.
    return Paint([&](QPainter& p) { p.fillRect(QRectF(x, y, width, height), brush->QtBrush()); });
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& r)
{
    return FillRectangle(brush, static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                         static_cast<REAL>(r.Height));
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (!pen)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        p.setPen(ToQ(*pen));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(x, y, width, height));
    });
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (!brush)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(brush->QtBrush());
        p.drawEllipse(QRectF(x, y, width, height));
    });
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (!pen)
        return lastStatus_ = InvalidParameter;
    // Qt counts angles counter-clockwise in sixteenths of a degree.
    return Paint([&](QPainter& p) {
        p.setPen(ToQ(*pen));
        // A start of 90 and a clockwise sweep of 45 degrees become -1440 and -720.
        p.drawArc(QRectF(x, y, width, height), qRound(-startAngle * 16), qRound(-sweepAngle * 16));
    });
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (!brush)
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(brush->QtBrush());
        // Same angle conversion as DrawArc.
        p.drawPie(QRectF(x, y, width, height), qRound(-startAngle * 16), qRound(-sweepAngle * 16));
    });
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    if (!image || image->Surface()->isNull())
        return lastStatus_ = InvalidParameter;
    // The image is drawn at its own size; only the overload with a width and height scales it into
    // a rectangle.
    return Paint([&](QPainter& p) { p.drawImage(QPoint(x, y), *image->Surface()); });
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image || image->Surface()->isNull())
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) { p.drawImage(QPointF(x, y), *image->Surface()); });
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    if (!image || image->Surface()->isNull())
        return lastStatus_ = InvalidParameter;
    return Paint([&](QPainter& p) { p.drawImage(QRectF(x, y, width, height), *image->Surface()); });
}

namespace {

// The closed cardinal spline through the points as a path of cubic segments.
QPainterPath ClosedCardinalPath(const QPolygonF& points, REAL tension)
{
    // points[0] needs at least one point; ClosedCurveOf makes sure of three. Each control point
    // lies a third of the tension along the tangent.
    const int n = static_cast<int>(points.size());
    const qreal k = tension / 3.0;
    QPainterPath path(points[0]);
    for (int i = 0; i < n; ++i) {
        const QPointF& prev = points[(i + n - 1) % n];
        const QPointF& from = points[i];
        const QPointF& to = points[(i + 1) % n];
        const QPointF& next = points[(i + 2) % n];
        // Indices wrap modulo n, so the last segment returns to the first point. With tension 0.5
        // and the square (0,0), (10,0), (10,10), (0,10), the first segment's control points are
        // (1.67, -1.67) and (8.33, -1.67); tension 0 puts them on the endpoints and gives straight
        // edges.
        path.cubicTo(from + (to - prev) * k, to - (next - from) * k, to);
    }
    path.closeSubpath();
    return path;
}

} // namespace

Status Graphics::ClosedCurveOf(const Pen* pen, const Brush* brush, const QPolygonF& points, FillMode mode, REAL tension)
{
    // A pen or a brush, at least three points and a finite tension are needed; a null list became
    // an empty polygon in ToQ and fails the size test.
    if ((!pen && !brush) || points.size() < 3 || !std::isfinite(tension))
        return lastStatus_ = InvalidParameter;
    // A non-finite coordinate would make the path unusable, so it is refused before any drawing.
    for (const QPointF& point : points)
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return lastStatus_ = InvalidParameter;
    QPainterPath path = ClosedCardinalPath(points, tension);
    path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Paint([&](QPainter& p) {
        // Fill first, then stroke, so the outline lies on top of the fill.
        if (brush)
            p.fillPath(path, brush->QtBrush());
        if (pen)
            p.strokePath(path, ToQ(*pen));
    });
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
{
    // The fill mode only matters to a brush, so the outline overloads pass FillModeAlternate.
    return ClosedCurveOf(pen, nullptr, ToQ(points, count), FillModeAlternate, tension);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension)
{
    return ClosedCurveOf(pen, nullptr, ToQ(points, count), FillModeAlternate, tension);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode, REAL tension)
{
    return ClosedCurveOf(nullptr, brush, ToQ(points, count), fillMode, tension);
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode fillMode, REAL tension)
{
    return ClosedCurveOf(nullptr, brush, ToQ(points, count), fillMode, tension);
}

} // namespace Gdiplus
