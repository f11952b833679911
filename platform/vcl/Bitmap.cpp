/*
 * Implements graphics on top of a Qt image. TGraphic holds the transparency flag and a change
 * stamp that Changed renews. TBitmap owns a QImage, and its canvas reaches that image. TPicture
 * owns one graphic, which this code always stores as a TBitmap, and forwards the graphic's changes
 * to its own OnChange. Loading passes through a memory stream and a Qt image reader; saving writes
 * a 32-bit BMP byte by byte.
 */
#include "platform/vcl/Bitmap.h"

#include "platform/vcl/Gdi.h"
#include "platform/vcl/QtInterop.h"

#include <QBuffer>
#include <QImageReader>

#include <atomic>
#include <cstring>

namespace {

std::uint64_t nextChangeStamp()
{
    // The counter is atomic, so graphics changed on different threads still get distinct stamps.
    // The first stamp handed out is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

TGraphic::TGraphic() : changeStamp_(nextChangeStamp()) {}

void TGraphic::SetTransparent(bool transparent)
{
    if (transparent_ == transparent)
        return;
    transparent_ = transparent;
    Changed();
}

void TGraphic::Changed()
{
    changeStamp_ = nextChangeStamp();
    if (OnChange)
        OnChange(this);
}

bool TGraphic::LoadFromFile(const std::string& path)
{
    TMemoryStream stream;
    return stream.LoadFromFile(path) && LoadFromStream(stream);
}

bool TGraphic::SaveToFile(const std::string& path) const
{
    TMemoryStream stream;
    return SaveToStream(stream) && stream.SaveToFile(path);
}

class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}
    // The image is read through the owner on each call. SetSize and Assign assign into the same
    // QImage object, so this pointer keeps pointing at the current pixels.
    QImage* Surface() const override { return owner_.image_.get(); }

private:
    TBitmap& owner_;
};

TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return image_->width(); }

int TBitmap::Height() const { return image_->height(); }

void TBitmap::SetSize(int width, int height)
{
    // A negative size is clamped to zero, and a 0 by 0 request ends with a null image.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height())
        return;
    QImage resized = NewSurface(width, height);
    // NewSurface also returns a null image for a zero size. Only a null result for a nonzero size
    // means the size was refused.
    if (resized.isNull() && width > 0 && height > 0)
        return; // a size refused or without memory: the bitmap stays as it was
    if (!resized.isNull() && !image_->isNull()) {
        QPainter p(&resized);
        // Source composition copies the old pixels, alpha included, instead of blending them over
        // the white fill. The area beyond the old size stays white.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, *image_);
    }
    *image_ = std::move(resized);
    Changed();
}

unsigned char* TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= Height())
        return nullptr;
    return image_->scanLine(y);
}

const unsigned char* TBitmap::ScanLine(int y) const
{
    if (y < 0 || y >= Height())
        return nullptr;
    return image_->constScanLine(y);
}

TColor TBitmap::TransparentColor() const
{
    // In fixed mode with the colour clDefault, the code falls back to the automatic choice, the
    // same as tmAuto.
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault)
        return transparentColor_;
    if (image_->isNull())
        return clDefault;
    // This is the first pixel of the last row, that is, the bottom-left pixel.
    return FromPixel(reinterpret_cast<const quint32*>(image_->constScanLine(Height() - 1))[0]);
}

void TBitmap::SetTransparentColor(TColor color)
{
    transparentColor_ = color;
    transparentMode_ = color == clDefault ? tmAuto : tmFixed;
    Changed();
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<BitmapCanvas>(*this);
    return canvas_.get();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& r)
{
    if (!canvas || Empty())
        return;
    // Transparent drawing passes the transparent colour as RGB to TransparentBlt; other drawing
    // stretches with the destination canvas's copy mode.
    if (Transparent())
        TransparentBlt(canvas, r.left, r.top, r.Width(), r.Height(), Canvas(), 0, 0, Width(), Height(),
                       static_cast<COLORREF>(ColorToRGB(TransparentColor())));
    else
        StretchBlt(canvas, r.left, r.top, r.Width(), r.Height(), Canvas(), 0, 0, Width(), Height(), canvas->CopyMode());
}

namespace {

void PutLE(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

bool TBitmap::LoadFromStream(TStream& stream)
{
    // Only the bytes from the stream's current position to its end are read.
    const std::int64_t size = stream.Size() - stream.Position();
    if (size <= 0)
        return false;
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    if (stream.Read(bytes.data(), size) != size)
        return false;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    // A few bytes announcing a huge picture are refused before the decoder allocates it.
    const QSize announced = reader.size();
    // The check runs only when the reader can announce a size; otherwise the decoder's own result
    // decides.
    if (announced.isValid() && !PictureSizePlausible(announced.width(), announced.height(), size))
        return false;
    QImage loaded;
    if (!reader.read(&loaded) || loaded.isNull())
        return false;
    *image_ = loaded.convertToFormat(kSurfaceFormat);
    pixelFormat_ = pf32bit;
    Changed();
    return true;
}

bool TBitmap::SaveToStream(TStream& stream) const
{
    const int w = Width();
    const int h = Height();
    // Each row is 4 bytes per pixel with no padding. For example, a 10 by 3 bitmap gives 120 image
    // bytes and a file size of 54 + 120 = 174.
    const std::uint32_t imageSize = static_cast<std::uint32_t>(w) * 4u * static_cast<std::uint32_t>(h);
    std::string out;
    out.reserve(54 + imageSize);
    out += "BM";
    PutLE(out, 54 + imageSize, 4);
    PutLE(out, 0, 4);
    // The pixel data starts at offset 54: a 14-byte file header followed by a 40-byte info header.
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, static_cast<std::uint32_t>(w), 4);
    // A positive height marks the rows as stored bottom-up, which is why the loop below starts at
    // the last row.
    PutLE(out, static_cast<std::uint32_t>(h), 4);
    PutLE(out, 1, 2);
    PutLE(out, 32, 2);
    PutLE(out, 0, 4); // uncompressed
    PutLE(out, imageSize, 4);
    PutLE(out, 3780, 4); // 96 dots per inch
    PutLE(out, 3780, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (int y = h - 1; y >= 0; --y) // rows bottom-up
        out.append(reinterpret_cast<const char*>(image_->constScanLine(y)), static_cast<std::size_t>(w) * 4);
    return stream.Write(out.data(), static_cast<std::int64_t>(out.size())) == static_cast<std::int64_t>(out.size());
}

void TBitmap::Assign(const TPersistent* source)
{
    if (!source) {
        SetSize(0, 0);
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        // Assigning a bitmap to itself returns at once, so it fires no change.
        if (bitmap == this)
            return;
        *image_ = bitmap->image_->copy();
        pixelFormat_ = bitmap->pixelFormat_;
        transparentMode_ = bitmap->transparentMode_;
        transparentColor_ = bitmap->transparentColor_;
        // SetTransparent calls Changed only when the flag differs, so the Changed below makes sure
        // every assignment takes a new stamp.
        SetTransparent(bitmap->Transparent());
        Changed();
        return;
    }
    if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        *image_ = NewSurface(graphic->Width(), graphic->Height());
        // Draw is not const, so the cast is needed to draw from a const source.
        const_cast<TGraphic*>(graphic)->Draw(Canvas(), TRect(0, 0, Width(), Height()));
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPicture::SetGraphic(const TGraphic* graphic)
{
    if (!graphic) {
        graphic_.reset();
    } else {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(graphic);
        // The copy's changes reach the picture's OnChange through this handler.
        copy->OnChange = [this](TObject*) { Changed(); };
        graphic_ = std::move(copy);
    }
    Changed();
}

TBitmap* TPicture::Bitmap()
{
    auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
    if (!bitmap) {
        graphic_ = std::make_unique<TBitmap>();
        bitmap = static_cast<TBitmap*>(graphic_.get());
        bitmap->OnChange = [this](TObject*) { Changed(); };
    }
    return bitmap;
}

bool TPicture::LoadFromFile(const std::string& path)
{
    auto bitmap = std::make_unique<TBitmap>();
    // If loading fails, the current graphic and its handler stay as they were.
    if (!bitmap->LoadFromFile(path))
        return false;
    bitmap->OnChange = [this](TObject*) { Changed(); };
    graphic_ = std::move(bitmap);
    Changed();
    return true;
}

bool TPicture::SaveToFile(const std::string& path) const { return graphic_ && graphic_->SaveToFile(path); }

void TPicture::Assign(const TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
        return;
    }
    if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        // Assigning a picture to itself leaves it unchanged and fires no change.
        if (picture != this)
            SetGraphic(picture->Graphic());
        return;
    }
    if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(source);
}
