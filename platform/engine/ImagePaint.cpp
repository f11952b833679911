/*
 * Paints into the frame chosen by StartMedia by wrapping the frame's pixels in a QImage and
 * drawing on it with QPainter. Drawing calls made before StartMedia fail with E_FAIL. Colours come
 * from brushColor1; text takes its font and alignment from the public fields as they stand at each
 * call.
 */
#include "platform/engine/ImagePaint.h"

#include "platform/engine/VideoFrame.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace {

// The frame's pixels as an image sharing its memory.
QImage imageOf(const KZMFrameView& view)
{
    return QImage(view.pixels, view.width, view.height, view.stride, QImage::Format_ARGB32);
}

// Unpacks red from the low byte. For example, 0x000000FF gives pure red, and 0x00FF0000 gives pure
// blue.
QColor colorOf(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace

HRESULT TImagePaint3::StartMedia(IUnknown* frame, IUnknown** result)
{
    if (!KZMViewFrame(frame))
        return E_INVALIDARG;
    // Keeps a reference so later draws paint into this frame. A frame without pixels is refused
    // and leaves the previous target in place.
    target_ = KZMComPtr<IUnknown>(frame);
    if (result)
        *result = KZMComPtr<IUnknown>(frame).detach();
    return S_OK;
}

HRESULT TImagePaint3::DrawRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                    bool filled)
{
    const KZMFrameView view = KZMViewFrame(target_.get());
    if (!view)
        return E_FAIL;
    QImage image = imageOf(view);
    QPainter painter(&image);
    // Source mode writes the brush colour, with its full alpha, over the pixel outright instead of
    // blending with what lies below.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Built from corners so right and bottom are excluded: (0,0)-(10,5) covers columns 0..9 and
    // rows 0..4.
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (filled) {
        painter.fillRect(rect, colorOf(brushColor1));
    } else {
        painter.setPen(colorOf(brushColor1));
        // Shrunk by one more pixel because a one-pixel drawRect covers one column and one row
        // beyond the rect. The outline of (0,0)-(10,5) thus stays within columns 0..9.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    return S_OK;
}

HRESULT TImagePaint3::DrawText(double x, double y, const std::string& text)
{
    const KZMFrameView view = KZMViewFrame(target_.get());
    if (!view)
        return E_FAIL;
    QImage image = imageOf(view);
    QPainter painter(&image);
    QFont font(QString::fromStdString(fontName));
    // Sizes below 1 are raised to 1.
    font.setPixelSize(std::max(1, fontSize));
    font.setBold(fontBold);
    font.setStyleStrategy(settingsSmoothText ? QFont::PreferAntialias : QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(colorOf(brushColor1));
    const QString lines = QString::fromStdString(text);
    // The box is large enough that the measured width and height are not limited by it. Both feed
    // the anchor offset and the drawing box below.
    const QRect bounds =
        QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignLeft | Qt::AlignTop, lines);
    // The anchor shifts left by half or all of the width. A 100-pixel-wide text at x = 200 starts
    // at 150 when centred and at 100 when right-aligned; values other than 1 or 2 act as 0. The
    // same applies to height for the vertical setting.
    const double left = x - bounds.width() * (settingsAlignmentHorizontal == 1   ? 0.5
                                              : settingsAlignmentHorizontal == 2 ? 1.0
                                                                                 : 0.0);
    const double top = y - bounds.height() * (settingsAlignmentVertical == 1   ? 0.5
                                              : settingsAlignmentVertical == 2 ? 1.0
                                                                               : 0.0);
    // The same setting also aligns each line inside the measured box, so lines of multi-line text
    // centre or right-align against each other.
    const Qt::Alignment align = settingsAlignmentHorizontal == 1   ? Qt::AlignHCenter
                                : settingsAlignmentHorizontal == 2 ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    painter.drawText(QRectF(left, top, bounds.width(), bounds.height()), align | Qt::AlignTop, lines);
    return S_OK;
}

HRESULT TImagePaint3::DrawMediaImage(std::int32_t x, std::int32_t y, IUnknown* image)
{
    const KZMFrameView source = KZMViewFrame(image);
    if (!source)
        return E_INVALIDARG;
    // The unscaled draw is the scaled one with a rectangle of the image's own size, so it shares
    // that draw's composition and checks.
    return DrawMediaImageScale(x, y, x + source.width, y + source.height, image);
}

HRESULT TImagePaint3::DrawMediaImageScale(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                          IUnknown* image)
{
    const KZMFrameView view = KZMViewFrame(target_.get());
    const KZMFrameView source = KZMViewFrame(image);
    if (!view)
        return E_FAIL;
    if (!source)
        return E_INVALIDARG;
    // An empty or inverted rectangle draws nothing and answers S_FALSE. The target and image are
    // checked before it, in that order.
    if (right <= left || bottom <= top)
        return S_FALSE;
    QImage target = imageOf(view);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // With source composition, each destination pixel takes one image pixel's value outright,
    // alpha included, rather than a blend.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(left, top, right - left, bottom - top), imageOf(source));
    return S_OK;
}
