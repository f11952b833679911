#include "foundation/DrawingHelpers.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace {

void fill(TCanvas* canvas, const TRect& r) { ExtTextOut(canvas, r.left, r.top, ETO_OPAQUE, &r, ""); }

int clampChannel(int value, int delta)
{
    return delta >= 1 ? std::min(value + delta, 255) : std::max(value + delta, 0);
}

// Fills the dashes of a run from first to last (exclusive) that fall inside
// [visibleFrom, visibleTo): dashes outside the canvas change nothing, and skipping
// them keeps a run over the whole integer range from taking for ever.
template <class FillDash>
void dashes(long long first, long long last, int dash, long long visibleFrom, long long visibleTo, FillDash fillDash)
{
    if (dash < 1) {
        fillDash(first, last);
        return;
    }
    const long long period = 2LL * dash;
    long long from = first;
    if (from < visibleFrom - dash)
        from += (visibleFrom - dash - from) / period * period;
    const long long to = std::min(last, visibleTo);
    for (long long at = from; at < to; at += period)
        fillDash(at, at + dash);
}

int toInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)); }

} // namespace

void DrawAlignText(TCanvas* canvas, const std::string& text, const TRect& rect, const TFont* font, TKZMAlignStyle align)
{
    if (!canvas || !font)
        return;
    const int h = std::abs(font->Height());
    TRect r = rect;
    if (align == alsLeftCenter || align == alsCenterCenter || align == alsRightCenter)
        r.top += rect.Height() / 2 - h / 2 - 2;
    else if (align == alsLeftBottom || align == alsCenterBottom || align == alsRightBottom)
        r.top = rect.bottom - h - 2;
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(font);
    unsigned flags = DT_SINGLELINE;
    if (align == alsCenterTop || align == alsCenterCenter || align == alsCenterBottom)
        flags |= DT_CENTER;
    else if (align == alsRightTop || align == alsRightCenter || align == alsRightBottom)
        flags |= DT_RIGHT;
    canvas->DrawText(text, r, flags);
}

void DrawDotVertLineRect(TCanvas* canvas, int x, int top, int bottom, int dash)
{
    if (!canvas)
        return;
    const TRect visible = canvas->ClipRect();
    dashes(top, bottom, dash, visible.top, visible.bottom,
           [&](long long from, long long to) { fill(canvas, TRect(x, toInt(from), x + 1, toInt(to))); });
}

void DrawDotHorizontLineRect(TCanvas* canvas, int y, int left, int right, int dash)
{
    if (!canvas)
        return;
    const TRect visible = canvas->ClipRect();
    dashes(left, right, dash, visible.left, visible.right,
           [&](long long from, long long to) { fill(canvas, TRect(toInt(from), y, toInt(to), y + 2)); });
}

void DrawFrameRect(TCanvas* canvas, TColor color, bool flat, const TRect& rect)
{
    if (!canvas)
        return;
    const TColor lightEdges = flat ? color : clBtnHighlight;
    const TColor darkEdges = flat ? color : clBtnShadow;
    COLORREF previous = GetBkColor(canvas);
    const auto [l, t, r, b] = std::tuple{rect.left, rect.top, rect.right, rect.bottom};
    SetBkColor(canvas, ColorToRGB(lightEdges));
    fill(canvas, TRect(l, t, r, t + 1));
    fill(canvas, TRect(l, t, l + 1, b - 1));
    SetBkColor(canvas, ColorToRGB(darkEdges));
    fill(canvas, TRect(r - 1, t + 1, r, b));
    fill(canvas, TRect(l, b - 1, r, b));
    SetBkColor(canvas, previous);
}

bool CompareRect(const TRect& a, const TRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TColor ColorChannelsChange(TColor color, int delta)
{
    return KZMUTILS::ColorChannelsChange(color, delta, delta, delta);
}

namespace KZMUTILS {

TColor ColorChannelsChange(TColor color, int delta) { return ColorChannelsChange(color, delta, delta, delta); }

TColor ColorChannelsChange(TColor color, int redDelta, int greenDelta, int blueDelta)
{
    const auto rgb = static_cast<COLORREF>(ColorToRGB(color));
    return static_cast<TColor>(RGB(clampChannel(GetRValue(rgb), redDelta), clampChannel(GetGValue(rgb), greenDelta),
                                   clampChannel(GetBValue(rgb), blueDelta)));
}

TColor ColorChannelsCombine(TColor first, TColor second)
{
    const auto a = static_cast<COLORREF>(ColorToRGB(first));
    const auto b = static_cast<COLORREF>(ColorToRGB(second));
    return static_cast<TColor>(
        RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2));
}

} // namespace KZMUTILS
