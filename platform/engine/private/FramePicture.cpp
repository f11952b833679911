/*
 * Fits a picture's display aspect into an area, and draws a frame scaled into an area through a
 * painter on the canvas; fitPicture works only on numbers, so its result can be passed straight on
 * as the area drawFrame fills.
 */
#include "platform/engine/private/FramePicture.h"

#include "platform/engine/VideoFrame.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/QtInterop.h"

#include <cmath>

namespace kzm {

PictureArea fitPicture(const PictureArea& area, double aspect)
{
    // The negated comparison also turns away a NaN aspect.
    if (!(aspect > 0.0) || !std::isfinite(aspect) || area.width <= 0.0 || area.height <= 0.0)
        return area;
    PictureArea fit = area;
    // Example: area 400x200 (ratio 2) with aspect 1.5 is wider, so width becomes 300 and left
    // moves by 50; with aspect 3, height becomes 133.3 and top moves by 33.3.
    if (area.width / area.height > aspect)
        fit.width = area.height * aspect;
    else
        fit.height = area.width / aspect;
    fit.left = area.left + (area.width - fit.width) / 2.0;
    fit.top = area.top + (area.height - fit.height) / 2.0;
    return fit;
}

void drawFrame(TCanvas& canvas, IUnknown* frame, const PictureArea& area)
{
    const KZMFrameView view = KZMViewFrame(frame);
    if (!view || area.width <= 0.0 || area.height <= 0.0)
        return;
    // The frame's pixels are B, G, R, A in memory, as Qt's 32-bit RGB format keeps them.
    const QImage picture(view.pixels, view.width, view.height, view.stride, QImage::Format_RGB32);
    CanvasPainter painter(canvas);
    if (!painter.isActive())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area.left, area.top, area.width, area.height), picture);
}

} // namespace kzm
