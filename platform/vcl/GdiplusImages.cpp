// Bitmaps from streams and files, cut-outs and conversions, and the image-drawing calls
// that take a source rectangle or a colour matrix.
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/private/GdiplusPaint.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Gdiplus {

namespace {

// Decodes what the reader holds into a surface. The size the header announces is checked
// before any pixel is decoded, against the layer's size limit and against what the
// picture's bytes could hold: decoders allocate what the header says, so a few bytes that
// announce hundreds of megapixels would otherwise cost that memory. A picture that
// announces no size cannot be checked and is refused. The reader's allocation limit
// guards what a decoder allocates beyond the announced size.
Status Decode(QImageReader& reader, QImage* out)
{
    // The pixels are kept as stored: orientation data in the file is not applied.
    reader.setAutoTransform(false);
    // The reader takes its limit in megabytes, so the surface limit in bytes (four per pixel) is
    // divided down.
    reader.setAllocationLimit(static_cast<int>(kMaxSurfacePixels * 4 / (1024 * 1024)));
    if (!reader.canRead())
        return UnknownImageFormat;
    const QSize announced = reader.size();
    // A bitmap stored top-down announces a negative height.
    const long long width = announced.width();
    // Taking the magnitude lets top-down bitmaps pass the same checks as bottom-up ones.
    const long long height = std::llabs(announced.height());
    // An unreadable header gives an invalid size, whose -1 width is refused here.
    if (width <= 0 || height == 0)
        return UnknownImageFormat;
    // The device size is the picture's byte count, compared with the announced pixel count.
    if (!PictureSizePlausible(width, height, reader.device()->size()))
        return OutOfMemory;
    QImage loaded;
    // Data the decoder rejects reads as an unknown format; any other read error is generic.
    if (!reader.read(&loaded) || loaded.isNull())
        return reader.error() == QImageReader::InvalidDataError ? UnknownImageFormat : GenericError;
    // The decoded size may differ from the announced one, so the limit is checked again.
    if (!SurfaceSizeAllowed(loaded.width(), loaded.height()))
        return OutOfMemory;
    *out = loaded.convertToFormat(kSurfaceFormat);
    // A failed conversion yields a null image, taken as an allocation failure.
    return out->isNull() ? OutOfMemory : Ok;
}

// One colour-matrix component from 0 to 1 as a byte.
int ToByte(REAL v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); }

// The pixels passed through the matrix (premultiplied in, premultiplied out).
QImage ApplyColorMatrix(const QImage& source, const ColorMatrix& m)
{
    // The straight (not premultiplied) format hands the matrix plain components, as the attributes
    // expect.
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const REAL in[5] = {qRed(row[x]) / 255.0f, qGreen(row[x]) / 255.0f, qBlue(row[x]) / 255.0f,
                                qAlpha(row[x]) / 255.0f, 1.0f};
            REAL c[4];
            for (int col = 0; col < 4; ++col) {
                c[col] = 0;
                for (int i = 0; i < 5; ++i)
                    c[col] += in[i] * m.m[i][col];
            }
            // For example, an alpha factor of 0.5 turns alpha 200 into 0.784 * 0.5 * 255, which
            // rounds to 100.
            row[x] = qRgba(ToByte(c[0]), ToByte(c[1]), ToByte(c[2]), ToByte(c[3]));
        }
    }
    return out.convertToFormat(kSurfaceFormat);
}

bool Finite(const RectF& r)
{
    // NaN or infinite coordinates are refused before anything reaches the painter.
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

} // namespace

Bitmap::Bitmap(TStream* stream, bool)
{
    // Only the bytes from the current position to the end are decoded.
    const std::int64_t size = stream ? stream->Size() - stream->Position() : 0;
    // An empty rest, or more bytes than the largest surface takes, is refused before allocating.
    if (size <= 0 || size > kMaxSurfacePixels * 4) {
        lastStatus_ = InvalidParameter;
        return;
    }
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    // A short read leaves no picture rather than a partial one.
    if (stream->Read(bytes.data(), size) != size) {
        lastStatus_ = Win32Error;
        return;
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    lastStatus_ = Decode(reader, image_.get());
}

Bitmap::Bitmap(const std::string& fileName, bool)
{
    const QString path = ToQString(fileName);
    // A missing path or a directory gives FileNotFound, not a decode error.
    if (!QFileInfo(path).isFile()) {
        lastStatus_ = FileNotFound;
        return;
    }
    QImageReader reader(path);
    lastStatus_ = Decode(reader, image_.get());
}

Bitmap::Bitmap(const QImage& image, PixelFormat format) : format_(format) { *image_ = image; }

Bitmap* Bitmap::Clone(const Rect& area, PixelFormat format) const
{
    const QRect r(area.X, area.Y, area.Width, area.Height);
    // The area must be non-empty and lie wholly inside the picture; there is no clipping.
    if (area.Width <= 0 || area.Height <= 0 || !image_->rect().contains(r))
        return nullptr;
    return new Bitmap(image_->copy(r), format);
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) const
{
    if (!bitmap || image_->isNull())
        return InvalidParameter;
    auto* result = new TBitmap(image_->width(), image_->height());
    result->SetPixelFormat(pf32bit);
    QPainter p(result->Surface());
    // Source mode makes the background, alpha included, replace the new surface's pixels instead
    // of blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(result->Surface()->rect(), ToQ(background));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, *image_);
    // The painter is finished before the bitmap is handed to the caller, who owns it.
    p.end();
    *bitmap = result;
    return Ok;
}

Status Graphics::DrawImageArea(Image* image, const RectF& dest, const RectF& source, const ImageAttributes* attributes)
{
    if (!image || image->Surface()->isNull() || !Finite(dest) || !Finite(source))
        return lastStatus_ = InvalidParameter;
    // Without attributes the picture draws at full opacity.
    const REAL alpha = attributes ? attributes->AlphaScaleOnly() : 1;
    const QRectF target(dest.X, dest.Y, dest.Width, dest.Height);
    const QRectF from(source.X, source.Y, source.Width, source.Height);
    // A plain alpha factor becomes painter opacity, capped at 1, with no per-pixel work.
    if (alpha >= 0) {
        return Paint([&](QPainter& p) {
            p.setOpacity(std::min<REAL>(alpha, 1));
            p.drawImage(target, *image->Surface(), from);
        });
    }
    // Only the whole pixels covering the source, within the picture, pass through the matrix.
    const QRect area = from.toAlignedRect().intersected(image->Surface()->rect());
    if (area.isEmpty())
        return lastStatus_ = Ok;
    // Attributes are non-null here, since without them alpha is 1.
    const QImage changed = ApplyColorMatrix(image->Surface()->copy(area), attributes->Matrix());
    // The source is shifted into the copy's coordinates. For example, source (10.5, 4, 20, 8)
    // gives area (10, 4, 21, 8) and reads (0.5, 0, 20, 8) from the copy.
    return Paint([&](QPainter& p) { p.drawImage(target, changed, from.translated(-area.topLeft())); });
}

Status Graphics::DrawImage(Image* image, const Rect& r)
{
    return DrawImage(image, static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                     static_cast<REAL>(r.Height));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit)
{
    // The destination takes the source's width and height, so the area is not stretched.
    return DrawImage(image, RectF{x, y, srcWidth, srcHeight}, srcX, srcY, srcWidth, srcHeight, srcUnit);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit)
{
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(srcX),
                     static_cast<REAL>(srcY), static_cast<REAL>(srcWidth), static_cast<REAL>(srcHeight), srcUnit);
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes)
{
    // Other source units set NotImplemented as the last status.
    if (srcUnit != UnitPixel)
        return lastStatus_ = NotImplemented;
    return DrawImageArea(image, dest, RectF{srcX, srcY, srcWidth, srcHeight}, attributes);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes)
{
    const RectF d{static_cast<REAL>(dest.X), static_cast<REAL>(dest.Y), static_cast<REAL>(dest.Width),
                  static_cast<REAL>(dest.Height)};
    return DrawImage(image, d, static_cast<REAL>(srcX), static_cast<REAL>(srcY), static_cast<REAL>(srcWidth),
                     static_cast<REAL>(srcHeight), srcUnit, attributes);
}

} // namespace Gdiplus
