/*
 * The window system's drawing calls are carried out on the device's Qt surface. Block copies hand
 * the work to the canvas's CopyRect under a temporarily swapped copy mode. TransparentBlt and
 * AlphaBlend take a nearest-pixel copy of the source part (ScaledPart), rewrite its 32-bit pixels
 * and draw the result over the destination (DrawOver); AlphaBlend first tries BlendUnchanged,
 * which draws straight from the source when the blend would leave the pixels as they are. The
 * device-independent transfers map buffer lines to bitmap rows, flipping them for bottom-up
 * pictures, and the text and state calls forward to the canvas, giving 0 or false for a null
 * device.
 */
#include "platform/vcl/Gdi.h"

#include "platform/vcl/QtInterop.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstring>

namespace {

// The source part scaled to the destination size (nearest pixel), or null.
QImage ScaledPart(HDC source, int sx, int sy, int sw, int sh, int width, int height)
{
    // A null source device, or one without a surface, gives the null image that callers treat as
    // failure.
    const QImage* src = source ? source->Surface() : nullptr;
    // The size check is on the destination size, since that is the size of the image built; a part
    // with no width or height has nothing to scale.
    if (!src || src->isNull() || sw <= 0 || sh <= 0 || !SurfaceSizeAllowed(width, height))
        return QImage();
    // Source coordinates are relative to the device origin; QImage::copy fills any pixels of the
    // rectangle lying outside the source with zero.
    QImage part = src->copy(QRect(sx + source->Origin().x, sy + source->Origin().y, sw, sh));
    // Only a part of another size is scaled; FastTransformation picks the nearest pixel, so a 2x2
    // part drawn at 4x4 repeats each pixel in a 2x2 block.
    if (part.size() != QSize(width, height))
        part = part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The callers read and write each pixel as one 32-bit word with alpha in the top byte, so the
    // part must be in the surface format.
    return part.convertToFormat(kSurfaceFormat);
}

// Paints the image at (x, y) in the painter's default source-over mode, so zero-alpha pixels leave
// the destination untouched. False for a null device or image, or when the painter cannot start.
bool DrawOver(HDC dest, int x, int y, const QImage& image)
{
    if (!dest || image.isNull())
        return false;
    CanvasPainter p(*dest);
    if (!p.isActive())
        return false;
    p.drawImage(x, y, image);
    return true;
}

// How the pixels of a part would come out of the blend's clamping and scaling.
enum class PartPixels { Changed, Premultiplied, Opaque };

// An opaque pixel passes through the blend as it is, and so does a translucent pixel whose colour
// bytes are at most its alpha when per-pixel alpha is on. Without per-pixel alpha the blend makes
// a translucent pixel opaque, and a colour byte above its alpha gets clamped, so either case is
// Changed.
PartPixels Classify(const QImage& image, const QRect& part, bool perPixel)
{
    bool opaque = true;
    for (int row = part.top(); row <= part.bottom(); ++row) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(row));
        for (int col = part.left(); col <= part.right(); ++col) {
            const quint32 p = line[col];
            const quint32 a = p >> 24;
            // An alpha of 255 caps no colour byte and stays 255 in both modes.
            if (a == 255)
                continue;
            opaque = false;
            // The first pixel the blend would alter ends the scan.
            if (!perPixel || ((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a)
                return PartPixels::Changed;
        }
    }
    return opaque ? PartPixels::Opaque : PartPixels::Premultiplied;
}

// Draws an unscaled part at full constant alpha straight from the source when the blend
// would leave its pixels as they are (every row of a skinned list comes this way): no copy,
// and an opaque part is copied rather than blended. False when the blend must do its work.
bool BlendUnchanged(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend)
{
    const QImage* src = source ? source->Surface() : nullptr;
    // A constant alpha of 255 makes the blend's scaling the identity ((v * 255 + 127) / 255 is v),
    // and equal sizes mean no resizing; a source that is also the destination, or a source in
    // another pixel layout, goes the slow way.
    if (!dest || !src || source == dest || blend.SourceConstantAlpha != 255 || sw != width || sh != height ||
        src->format() != kSurfaceFormat)
        return false;
    const QRect part(sx + source->Origin().x, sy + source->Origin().y, sw, sh);
    // A part reaching outside the source would get zero pixels from the copy in ScaledPart, which
    // drawing straight from the source would not reproduce.
    if (part.isEmpty() || !src->rect().contains(part))
        return false;
    const PartPixels pixels = Classify(*src, part, (blend.AlphaFormat & AC_SRC_ALPHA) != 0);
    if (pixels == PartPixels::Changed)
        return false;
    CanvasPainter p(*dest);
    if (!p.isActive())
        return false;
    // An opaque source pixel over anything gives the source pixel, so copying has the same result
    // as blending and skips the per-pixel work.
    if (pixels == PartPixels::Opaque)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    // Draws the rectangle of the source surface directly, without the copy ScaledPart would make.
    p.drawImage(QPoint(x, y), *src, part);
    return true;
}

// Header checks shared by the pixel transfers: 32 bits, uncompressed, a sane size.
bool Valid32(const BITMAPINFO* info)
{
    // biHeight may take either sign, since its sign only chooses the row order.
    return info && info->bmiHeader.biBitCount == 32 && info->bmiHeader.biCompression == BI_RGB &&
           info->bmiHeader.biWidth > 0 && info->bmiHeader.biHeight != 0;
}

} // namespace

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, TCopyMode rop)
{
    // Source and destination have the same size, so StretchBlt copies without scaling.
    return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                TCopyMode rop)
{
    if (!dest || !dest->HandleAllocated())
        return false;
    // The copy mode is restored after the copy so that later drawing on the device keeps the mode
    // it had; the result is true whenever the device has a handle.
    const TCopyMode saved = dest->CopyMode();
    dest->SetCopyMode(rop);
    dest->CopyRect(Bounds(x, y, width, height), source, Bounds(sx, sy, sw, sh));
    dest->SetCopyMode(saved);
    return true;
}

bool TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    COLORREF transparent)
{
    QImage part = ScaledPart(source, sx, sy, sw, sh, width, height);
    if (part.isNull())
        return false;
    // The COLORREF's top byte is dropped and the colour is turned into the surface's pixel layout,
    // so it can be compared with the low 24 bits of each pixel.
    const quint32 key = ToPixel(static_cast<TColor>(transparent & 0xFFFFFF)) & 0xFFFFFF;
    for (int row = 0; row < part.height(); ++row) {
        auto* line = reinterpret_cast<quint32*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col)
            line[col] = (line[col] & 0xFFFFFF) == key ? 0u : (line[col] | 0xFF000000u);
    }
    return DrawOver(dest, x, y, part);
}

bool AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend)
{
    // Only the source-over operation is carried out; any other gives false.
    if (blend.BlendOp != AC_SRC_OVER)
        return false;
    if (BlendUnchanged(dest, x, y, width, height, source, sx, sy, sw, sh, blend))
        return true;
    QImage part = ScaledPart(source, sx, sy, sw, sh, width, height);
    if (part.isNull())
        return false;
    const quint32 k = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    // Multiplies by k / 255 rounded to nearest: v 200 and k 128 give (25600 + 127) / 255 = 100,
    // and with k 255 every value stays as it is.
    auto scale = [k](quint32 v) { return (v * k + 127) / 255; };
    for (int row = 0; row < part.height(); ++row) {
        auto* line = reinterpret_cast<quint32*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col) {
            const quint32 p = line[col];
            // Without per-pixel alpha each source pixel counts as opaque, so the clamp at 255
            // leaves its colours alone.
            const quint32 a = perPixel ? (p >> 24) : 255u;
            // A colour byte above its alpha is no premultiplied value: it is held at the alpha.
            const quint32 r = std::min((p >> 16) & 0xFF, a);
            const quint32 g = std::min((p >> 8) & 0xFF, a);
            const quint32 b = std::min(p & 0xFF, a);
            // With per-pixel alpha and k 128, pixel 0x80FF0000 is clamped to 0x80800000 and then
            // scaled to 0x40400000, a premultiplied pixel that DrawOver's source-over mode
            // composites as the header's formula states.
            line[col] = (scale(a) << 24) | (scale(r) << 16) | (scale(g) << 8) | scale(b);
        }
    }
    return DrawOver(dest, x, y, part);
}

int GetDIBits(HDC, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info, unsigned)
{
    if (!bitmap || !info || bitmap->Empty())
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A null buffer with a zero bit count is a query: the header is filled in for an uncompressed
    // 32-bit bottom-up picture of the bitmap's size (10x4 gives a biSizeImage of 160) and the
    // height is returned.
    if (!bits && h.biBitCount == 0) {
        h.biWidth = bitmap->Width();
        h.biHeight = bitmap->Height();
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<std::uint32_t>(bitmap->Width()) * 4u * static_cast<std::uint32_t>(bitmap->Height());
        return bitmap->Height();
    }
    // Rows are copied whole at biWidth * 4 bytes from the bitmap's scan lines, so the header width
    // must match the bitmap's.
    if (!bits || !Valid32(info) || h.biWidth != bitmap->Width())
        return 0;
    // Lines past the shorter of the header's and the bitmap's heights are not copied.
    const int rows = std::min(std::abs(h.biHeight), bitmap->Height());
    const bool bottomUp = h.biHeight > 0;
    int copied = 0;
    auto* out = static_cast<unsigned char*>(bits);
    for (unsigned i = 0; i < lines; ++i) {
        const int line = static_cast<int>(start + i); // line of the buffer
        if (line >= rows)
            break;
        const int y = bottomUp ? bitmap->Height() - 1 - line : line;
        // The buffer holds only the requested lines, so line start + i is written at buffer row i.
        std::memcpy(out + static_cast<std::size_t>(i) * h.biWidth * 4, bitmap->ScanLine(y),
                    static_cast<std::size_t>(h.biWidth) * 4);
        ++copied;
    }
    return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits, const BITMAPINFO* info, unsigned)
{
    if (!bitmap || !bits || !Valid32(info) || bitmap->Empty())
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int rows = std::min(std::abs(h.biHeight), bitmap->Height());
    // Only the columns both share are written, while the buffer's rows are stepped at the header's
    // width: a 12-pixel-wide buffer into a 10-pixel bitmap writes 40 bytes from each 48-byte row.
    const int columns = std::min(h.biWidth, bitmap->Width());
    const bool bottomUp = h.biHeight > 0;
    const auto* in = static_cast<const unsigned char*>(bits);
    int copied = 0;
    for (unsigned i = 0; i < lines; ++i) {
        const int line = static_cast<int>(start + i);
        if (line >= rows)
            break;
        const int y = bottomUp ? bitmap->Height() - 1 - line : line;
        std::memcpy(bitmap->ScanLine(y), in + static_cast<std::size_t>(i) * h.biWidth * 4,
                    static_cast<std::size_t>(columns) * 4);
        ++copied;
    }
    return copied;
}

int SetDIBitsToDevice(HDC dc, int x, int y, unsigned width, unsigned height, int sx, int sy, unsigned start,
                      unsigned lines, const void* bits, const BITMAPINFO* info, unsigned)
{
    if (!dc || !bits || !Valid32(info) || width == 0 || height == 0)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int total = std::abs(h.biHeight);
    const bool bottomUp = h.biHeight > 0;
    if (!SurfaceSizeAllowed(h.biWidth, total))
        return 0;
    // The whole picture top row first, from the lines the buffer holds.
    QImage picture(h.biWidth, total, kSurfaceFormat);
    if (picture.isNull())
        return 0;
    // Rows the buffer does not supply stay zero.
    picture.fill(0u);
    const auto* in = static_cast<const unsigned char*>(bits);
    int copied = 0;
    for (unsigned i = 0; i < lines; ++i) {
        const int line = static_cast<int>(start + i);
        if (line >= total)
            break;
        // Same row mapping as SetDIBits, into a picture whose top row is row 0.
        const int row = bottomUp ? total - 1 - line : line;
        std::memcpy(picture.scanLine(row), in + static_cast<std::size_t>(i) * h.biWidth * 4,
                    static_cast<std::size_t>(h.biWidth) * 4);
        ++copied;
    }
    const int w = static_cast<int>(width);
    const int hgt = static_cast<int>(height);
    // For a bottom-up picture sy counts from the bottom: 100 rows, sy 10 and height 20 take rows
    // 70 to 89, the lowest of which lies ten rows above the bottom.
    const int top = bottomUp ? total - sy - hgt : sy;
    CanvasPainter p(*dc);
    if (!p.isActive())
        return 0;
    // Source mode writes the pixels, alpha included, instead of blending them over the device.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(x, y), picture, QRect(sx, top, w, hgt));
    // The count is of lines taken from the buffer, not of rows drawn.
    return copied;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    // A null device gives 0 here and in the other state calls below; otherwise the canvas's own
    // result is passed back.
    return dc ? static_cast<COLORREF>(dc->SetBkColor(static_cast<TColor>(color))) : 0;
}

COLORREF GetBkColor(HDC dc) { return dc ? static_cast<COLORREF>(dc->BkColor()) : 0; }

int SetBkMode(HDC dc, int mode) { return dc ? dc->SetBkMode(mode) : 0; }

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return dc ? static_cast<COLORREF>(dc->SetTextColor(static_cast<TColor>(color))) : 0;
}

int SaveDC(HDC dc) { return dc ? dc->SaveState() : 0; }

bool RestoreDC(HDC dc, int level) { return dc && dc->RestoreState(level); }

bool ExtTextOut(HDC dc, int x, int y, unsigned options, const TRect* rect, const std::string& text)
{
    if (!dc)
        return false;
    CanvasPainter p(*dc);
    if (!p.isActive())
        return false;
    // The fill comes before the empty-text check, so an empty text with ETO_OPAQUE still fills the
    // rectangle.
    if (rect && (options & ETO_OPAQUE))
        p.fillRect(ToQRect(*rect), ToQColor(dc->BkColor()));
    if (text.empty())
        return true;
    // Clipping is set after the fill and intersected with any clip the painter already has.
    if (rect && (options & ETO_CLIPPED))
        p.setClipRect(ToQRect(*rect), Qt::IntersectClip);
    const QFont f = ToQFont(*dc->Font());
    const QFontMetrics fm(f);
    const QString s = ToQString(text);
    // With an opaque background mode the text's own box is filled, unless the ETO_OPAQUE fill has
    // already covered the rectangle.
    if (dc->BkMode() == OPAQUE && !(rect && (options & ETO_OPAQUE)))
        p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(dc->BkColor()));
    p.setFont(f);
    p.setPen(ToQColor(dc->TextColor()));
    // (x, y) is the top-left of the text, while QPainter::drawText takes the baseline, hence the
    // ascent added.
    p.drawText(QPoint(x, y + fm.ascent()), s);
    return true;
}

bool FillWithBkColor(HDC dc, const std::vector<TRect>& rects)
{
    if (!dc)
        return false;
    // Nothing to fill succeeds without starting a painter.
    if (rects.empty())
        return true;
    CanvasPainter p(*dc);
    if (!p.isActive())
        return false;
    // One colour and one painter serve all the rectangles.
    const QColor colour = ToQColor(dc->BkColor());
    for (const TRect& r : rects)
        p.fillRect(ToQRect(r), colour);
    return true;
}

int DrawText(HDC dc, const std::string& text, TRect* rect, unsigned flags)
{
    // A null rectangle gives 0 without drawing.
    if (!dc || !rect)
        return 0;
    return dc->DrawText(text, *rect, flags);
}
