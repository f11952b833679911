/*
 * Region handles for the window system, each backed by a QRegion. Every handle is a heap HRGN__
 * recorded in one set, and each call looks its handle up there first, so a null, freed or foreign
 * handle gives an error. Creating a region builds its area once. CombineRgn and ExtSelectClipRgn
 * share one mode switch and report the kind of the area they produce. Clip calls copy areas into
 * and out of the canvas, and SetWindowRgn copies the area into the widget's mask and then frees
 * the handle.
 */
#include "platform/vcl/Regions.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/private/ControlWidget.h"

#include <QPainterPath>
#include <QRegion>

#include <cstdlib>
#include <optional>
#include <set>

struct HRGN__ {
    QRegion area;
};

namespace {

// The live regions: a freed or foreign handle is refused, not followed.
std::set<HRGN> regions;

// Null and deleted handles are both absent from the set, so they give null here.
QRegion* Area(HRGN region) { return regions.count(region) ? &region->area : nullptr; }

int Kind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    // One rectangle counts as simple; an L shape needs two rectangles, so it is complex.
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN Make(QRegion area)
{
    HRGN region = new HRGN__{std::move(area)};
    regions.insert(region);
    return region;
}

std::optional<QRegion> Combined(const QRegion& a, const QRegion& b, int mode)
{
    switch (mode) {
    case RGN_AND: return a.intersected(b);
    case RGN_OR: return a.united(b);
    case RGN_XOR: return a.xored(b);
    case RGN_DIFF: return a.subtracted(b);
    case RGN_COPY: return a;
    // An unknown mode gives no value, and both callers turn that into RGN_ERROR.
    default: return std::nullopt;
    }
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // normalized turns a rectangle given with reversed corners into one of non-negative size.
    return Make(QRegion(ToQRect(TRect(left, top, right, bottom)).normalized()));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    const QRectF box = QRectF(ToQRect(TRect(left, top, right, bottom))).normalized();
    QPainterPath path;
    // The arguments are the corner ellipse's full width and height, so they are halved to get the
    // radii: 10 and 6 give radii 5 and 3. std::abs makes negative sizes positive.
    path.addRoundedRect(box, std::abs(cornerWidth) / 2.0, std::abs(cornerHeight) / 2.0);
    // The curve is flattened into a polygon with integer points, so the corners of the area come
    // out as steps.
    return Make(QRegion(path.toFillPolygon().toPolygon()));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    QRegion* out = Area(dest);
    const QRegion* first = Area(a);
    // With RGN_COPY, b is never looked up, so it may be null.
    const QRegion* second = mode == RGN_COPY ? first : Area(b);
    if (!out || !first || !second)
        return RGN_ERROR;
    // Combined returns a new QRegion, so dest may be the same handle as a or b.
    const std::optional<QRegion> result = Combined(*first, *second, mode);
    if (!result)
        return RGN_ERROR;
    *out = *result;
    return Kind(*out);
}

bool DeleteObject(HRGN region)
{
    // Only a handle still in the set is deleted, so deleting a handle a second time returns false
    // instead of freeing it again.
    if (!regions.erase(region))
        return false;
    delete region;
    return true;
}

int GetClipRgn(HDC dc, HRGN region)
{
    QRegion* out = Area(region);
    if (!dc || !out)
        return -1;
    return dc->ClipRegion(out) ? 1 : 0;
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    if (!dc)
        return RGN_ERROR;
    // A null region is accepted only with RGN_COPY. With any other mode it fails the lookup below.
    if (!region && mode == RGN_COPY) {
        dc->SetClipRegion(nullptr);
        return SIMPLEREGION;
    }
    const QRegion* area = Area(region);
    if (!area)
        return RGN_ERROR;
    QRegion current;
    // If the canvas has no clip region, its clip rectangle stands in as the current area. For
    // example, RGN_AND then intersects the region with that rectangle.
    if (!dc->ClipRegion(&current))
        current = QRegion(ToQRect(dc->ClipRect()));
    // For RGN_COPY, the region is both operands, so the clip becomes a plain copy of it.
    const std::optional<QRegion> clip = Combined(mode == RGN_COPY ? *area : current, *area, mode);
    if (!clip)
        return RGN_ERROR;
    dc->SetClipRegion(&*clip);
    return Kind(*clip);
}

int SetWindowRgn(HWND window, HRGN region, bool redraw)
{
    TWinControl* control = FindControl(window);
    // A null region means the mask is cleared. A non-null handle that is not a live region is
    // refused.
    const QRegion* area = region ? Area(region) : nullptr;
    if (!control || (region && !area))
        return 0;
    QWidget* widget = control->Widget();
    if (!area)
        widget->clearMask();
    else if (area->isEmpty())
        widget->setMask(QRegion(-1, -1, 1, 1)); // Qt takes an empty mask for none: one outside the window
    else
        widget->setMask(*area);
    // The mask holds its own copy, so the handle is freed here. When region is null, DeleteObject
    // just returns false. On the early failure above, the handle stays alive.
    DeleteObject(region);
    if (redraw)
        control->Invalidate();
    return 1;
}
