#pragma once
// How a graphics object paints: a painter on its canvas or image, set up with the
// object's smoothing, interpolation, page unit and clip region.
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/QtInterop.h"

#include <QRegion>

namespace Gdiplus {

inline QColor ToQ(const Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }

template <class Fn>
Status Graphics::Paint(Fn&& fn)
{
    auto run = [&](QPainter& p) {
        if (!p.isActive())
            return lastStatus_ = InvalidParameter;
        const bool smooth = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality;
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setRenderHint(QPainter::SmoothPixmapTransform, interpolation_ != InterpolationModeNearestNeighbor);
        const REAL scale = PageScale();
        if (scale != 1)
            p.scale(scale, scale);
        if (!clip_.IsInfinite())
            p.setClipRegion(clip_.Area(), Qt::IntersectClip);
        fn(p);
        return lastStatus_ = Ok;
    };
    if (dc_ && dc_->HandleAllocated()) {
        CanvasPainter p(*dc_);
        return run(p);
    }
    if (image_ && !image_->Surface()->isNull()) {
        QPainter p(image_->Surface());
        return run(p);
    }
    return lastStatus_ = InvalidParameter;
}

} // namespace Gdiplus
