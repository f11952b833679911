/*
 * Keeps a picture with alpha as a QImage in kSurfaceFormat and moves it in and out of streams as
 * PNG. Reading goes through ReadPicture, which takes the rest of the stream, checks its byte count
 * and the size the decoder announces before decoding, then converts to the surface format. Writing
 * converts to ARGB32 and encodes into memory before copying to the stream. Each change to the
 * pixels goes through SetPicture or SetSize, which call Changed, and the image list uses the same
 * read and write helpers.
 */
#include "platform/skin/SkinPngImage.h"

#include "platform/vcl/QtInterop.h"

#include <QBuffer>
#include <QImageReader>

namespace {

bool WritePng(const QImage& image, TStream& stream)
{
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding fully into memory first means a failed encode writes nothing to the stream; the
    // result is true only when every byte was written.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
        return false;
    return stream.Write(bytes.constData(), bytes.size()) == bytes.size();
}

// The rest of the stream as a picture; null when it cannot be read or is too large.
QImage ReadPicture(TStream& stream)
{
    const std::int64_t size = stream.Size() - stream.Position();
    // The encoded bytes are capped at the largest allowed surface at four bytes a pixel, refusing
    // empty or oversized input before the buffer is allocated.
    if (size <= 0 || size > kMaxSurfacePixels * 4)
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    if (stream.Read(bytes.data(), size) != size)
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // Orientation metadata is left unapplied, so the decoded size is the announced one.
    reader.setAutoTransform(false);
    // A few bytes announcing a huge picture are refused before the decoder allocates it.
    const QSize announced = reader.size();
    if (announced.isValid() && !PictureSizePlausible(announced.width(), announced.height(), size))
        return {};
    QImage loaded;
    // The decoded size is checked again, since a reader may announce no size at all.
    if (!reader.read(&loaded) || !SurfaceSizeAllowed(loaded.width(), loaded.height()))
        return {};
    return loaded.convertToFormat(kSurfaceFormat);
}

} // namespace

TspPngImage::TspPngImage() : image_(std::make_unique<QImage>()) {}
TspPngImage::~TspPngImage() = default;

int TspPngImage::Width() const { return image_->width(); }
int TspPngImage::Height() const { return image_->height(); }

void TspPngImage::SetSize(int width, int height)
{
    // An unchanged size returns early and does not raise Changed.
    if (width == Width() && height == Height())
        return;
    QImage resized;
    // A size the surface refuses, zero included, leaves an empty picture.
    if (SurfaceSizeAllowed(width, height)) {
        resized = QImage(width, height, kSurfaceFormat);
        resized.fill(0u);
        QPainter p(&resized);
        // Source mode copies the old pixels with their alpha onto the transparent ground instead
        // of blending them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, *image_);
    }
    *image_ = resized;
    Changed();
}

void TspPngImage::SetPicture(const QImage& picture)
{
    *image_ = picture.isNull() ? QImage() : picture.convertToFormat(kSurfaceFormat);
    Changed();
}

void TspPngImage::Draw(TCanvas* canvas, const TRect& r)
{
    if (!canvas || Empty() || r.IsEmpty())
        return;
    CanvasPainter p(*canvas);
    if (!p.isActive())
        return;
    // Smooth scaling for stretching the picture into r.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(ToQRect(r), *image_);
}

bool TspPngImage::LoadFromStream(TStream& stream)
{
    const QImage loaded = ReadPicture(stream);
    if (loaded.isNull())
        return false;
    SetPicture(loaded);
    return true;
}

bool TspPngImage::SaveToStream(TStream& stream) const { return WritePng(*image_, stream); }

void TspPngImage::Assign(const TPersistent* source)
{
    // Tried from most to least specific; any other source goes to the base class's handling.
    if (!source)
        SetPicture(QImage());
    else if (const auto* png = dynamic_cast<const TspPngImage*>(source))
        SetPicture(*png->image_);
    else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source))
        SetPicture(*bitmap->Surface());
    else
        TGraphic::Assign(source);
}

// A stream that cannot be read passes a null image on to AddImages.
int TspPngImageList::AddPng(TStream& stream) { return AddImages(ReadPicture(stream)); }

int TspPngImageList::AddPngImage(const TspPngImage* image) { return image ? AddImages(image->Picture()) : -1; }

bool TspPngImageList::SavePngToStream(int index, TStream& stream) const
{
    const QImage* image = Image(index);
    return image && WritePng(*image, stream);
}

bool TspPngImageList::GetPngImage(int index, TspPngImage* image) const
{
    const QImage* picture = Image(index);
    if (!picture || !image)
        return false;
    image->SetPicture(*picture);
    return true;
}
