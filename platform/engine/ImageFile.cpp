/*
 * Loads a picture file with Qt's image reader, accepting only a few formats and sizes. The picture
 * is copied into a new uncompressed frame whose pixels are all opaque. On every early return,
 * success stays false and frame stays null.
 */
#include "platform/engine/ImageFile.h"

#include "platform/engine/FramePainter.h"
#include "platform/engine/VideoFrame.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstring>

namespace {
// Pictures beyond this many pixels are refused.
constexpr qint64 kMaxImagePixels = qint64(16384) * 16384;
} // namespace

HRESULT TImageFile3::LoadImage2(const std::string& path, VARIANT_BOOL* success, IUnknown** frame)
{
    if (!success || !frame)
        return E_POINTER;
    *success = VARIANT_FALSE;
    *frame = nullptr;
    if (path.empty())
        return E_INVALIDARG;
    QImageReader reader(QString::fromStdString(path));
    const QByteArray format = reader.format().toLower();
    // The format is taken as the reader reports it, lower-cased, and checked before any decoding.
    if (format != "bmp" && format != "jpeg" && format != "jpg" && format != "png")
        return KZM_E_UNSUPPORTED;
    const QSize size = reader.size();
    // The size comes from the reader before decoding, so an oversized picture is refused without
    // being decoded. When no valid size is known, the check is skipped.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels)
        return KZM_E_UNSUPPORTED;
    QImage image = reader.read();
    if (image.isNull())
        return KZM_E_UNSUPPORTED;
    // Converting to ARGB32 makes every scanline a run of 32-bit pixels whatever the file's depth,
    // which the copy below relies on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    auto out = CKZMUncompressedVideoFrame::create(image.width(), image.height());
    const KZMFrameView view = KZMViewFrame(out.get());
    if (!view)
        return E_OUTOFMEMORY;
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t* dst = view.row(y);
        // Alpha below 128 becomes the opaque key colour 0xFFFF00FF; any other pixel keeps its RGB
        // and gets alpha 0xFF. So alpha 0x40 yields the key, and alpha 0x80 keeps its colour.
        for (int x = 0; x < image.width(); ++x)
            dst[x] = qAlpha(src[x]) < 128 ? (0xFF000000u | KZM_COLOR_KEY) : (src[x] | 0xFF000000u);
    }
    *frame = KZMComPtr<IUnknown>::query(out).detach();
    *success = VARIANT_TRUE;
    return S_OK;
}
