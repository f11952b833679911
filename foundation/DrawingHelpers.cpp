/*
 * Drawing aids for the canvas. Text is placed in a rectangle by alignment style, with its colour
 * chosen against the pixels already painted under it. Dashed lines and frames are filled with the
 * background colour. There are a plain check box and RGB channel arithmetic done after ColorToRGB.
 * The text functions leave the font they set on the canvas; only DrawFrameRect restores the
 * background colour it changes.
 */
#include "foundation/DrawingHelpers.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ColorContrast.h"
#include "platform/vcl/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

// ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the current background colour.
void fill(TCanvas* canvas, const TRect& r) { ExtTextOut(canvas, r.left, r.top, ETO_OPAQUE, &r, ""); }

int clampChannel(int value, int delta)
{
    // A positive delta is capped at 255 and any other at 0: 250 + 10 gives 255, 5 - 10 gives 0.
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

// Positions stay 64-bit while dashes are laid out, and are clamped to int only when a rectangle is
// made.
int toInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)); }

} // namespace

namespace {

// The band of the rectangle a line of the font takes for the placement.
TRect alignedBand(const TRect& rect, int h, TKZMAlignStyle align)
{
    TRect r = rect;
    if (align == alsLeftCenter || align == alsCenterCenter || align == alsRightCenter)
        r.top += rect.Height() / 2 - h / 2 - 2;
    else if (align == alsLeftBottom || align == alsCenterBottom || align == alsRightBottom)
        r.top = rect.bottom - h - 2;
    return r;
}

bool centred(TKZMAlignStyle align)
{
    return align == alsCenterTop || align == alsCenterCenter || align == alsCenterBottom;
}

bool rightAligned(TKZMAlignStyle align)
{
    return align == alsRightTop || align == alsRightCenter || align == alsRightBottom;
}

void drawBand(TCanvas* canvas, const std::string& text, TRect band, TKZMAlignStyle align)
{
    // A clear brush leaves the ground behind the glyphs unpainted; the flags set only the
    // horizontal placement, and the vertical one is already in the band's top.
    canvas->Brush()->SetStyle(bsClear);
    unsigned flags = DT_SINGLELINE;
    if (centred(align))
        flags |= DT_CENTER;
    else if (rightAligned(align))
        flags |= DT_RIGHT;
    canvas->DrawText(text, band, flags);
}

} // namespace

void DrawAlignText(TCanvas* canvas, const std::string& text, const TRect& rect, const TFont* font, TKZMAlignStyle align)
{
    if (!canvas || !font)
        return;
    canvas->SetFont(font);
    // The absolute value lets a negative font height still size the band.
    drawBand(canvas, text, alignedBand(rect, std::abs(font->Height()), align), align);
}

void DrawReadableAlignText(TCanvas* canvas, const std::string& text, const TRect& rect, const TFont* font,
                           TKZMAlignStyle align, const std::vector<TColor>& others)
{
    if (!canvas || !font || text.empty())
        return;
    const TRect band = alignedBand(rect, std::abs(font->Height()), align);
    canvas->SetFont(font);
    // The ground the text goes over, already painted: the box of its line within the band.
    const TSize size = canvas->TextExtent(text);
    // Mirrors where DrawText puts the line: text 40 wide centred in a band from 10 to 110 starts
    // at (120 - 40) / 2 = 40, so the sampled box runs 40 to 80, cut to the band.
    const int left = centred(align)        ? (band.left + band.right - size.cx) / 2
                     : rightAligned(align) ? band.right - size.cx
                                           : band.left;
    const TRect ground(std::max(left, band.left), band.top, std::min(left + size.cx, band.right),
                       std::min(band.top + size.cy, band.bottom));
    // The chosen colour stays set on the canvas font after drawing.
    canvas->Font()->SetColor(KZMUTILS::ReadableTextColorOver(canvas, ground, font->Color(), others));
    drawBand(canvas, text, band, align);
}

// The dashes go to the canvas together: one pass instead of one per dash.
void DrawDotVertLineRect(TCanvas* canvas, int x, int top, int bottom, int dash)
{
    if (!canvas)
        return;
    const TRect visible = canvas->ClipRect();
    std::vector<TRect> rects;
    dashes(top, bottom, dash, visible.top, visible.bottom,
           [&](long long from, long long to) { rects.emplace_back(x, toInt(from), x + 1, toInt(to)); });
    FillWithBkColor(canvas, rects);
}

void DrawDotHorizontLineRect(TCanvas* canvas, int y, int left, int right, int dash)
{
    if (!canvas)
        return;
    const TRect visible = canvas->ClipRect();
    std::vector<TRect> rects;
    dashes(left, right, dash, visible.left, visible.right,
           [&](long long from, long long to) { rects.emplace_back(toInt(from), y, toInt(to), y + 2); });
    FillWithBkColor(canvas, rects);
}

void DrawFrameRect(TCanvas* canvas, TColor color, bool flat, const TRect& rect)
{
    if (!canvas)
        return;
    // Top and left edges take the light colour and right and bottom the dark one; flat paints all
    // four in color.
    const TColor lightEdges = flat ? color : clBtnHighlight;
    const TColor darkEdges = flat ? color : clBtnShadow;
    // Saved because fill paints with the background colour, and set back at the end.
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

void DrawPlainCheckBox(TCanvas* canvas, int left, int top, int width, int height, int state, TColor color)
{
    canvas->Pen()->SetColor(color);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(left, top, left + width, top + height);
    if (state == 0)
        return;
    const int middle = left + width / 2, bottom = top + height;
    // State 1 draws the tick in color, any other non-zero state in 0x808080; the 2-pixel pen is
    // set back to 1 afterwards.
    canvas->Pen()->SetColor(state == 1 ? color : TColor(0x808080));
    canvas->Pen()->SetWidth(2);
    canvas->Polyline({{middle - 3, bottom - 6}, {middle, bottom - 3}, {middle + 3, top + 2}});
    canvas->Pen()->SetWidth(1);
}

TColor ColorChannelsChange(TColor color, int delta)
{
    return KZMUTILS::ColorChannelsChange(color, delta, delta, delta);
}

namespace KZMUTILS {

TColor ColorChannelsChange(TColor color, int delta) { return ColorChannelsChange(color, delta, delta, delta); }

TColor ColorChannelsChange(TColor color, int redDelta, int greenDelta, int blueDelta)
{
    // ColorToRGB turns system colours into plain RGB first: RGB(100, 200, 250) with delta 10 gives
    // (110, 210, 255).
    const auto rgb = static_cast<COLORREF>(ColorToRGB(color));
    return static_cast<TColor>(RGB(clampChannel(GetRValue(rgb), redDelta), clampChannel(GetGValue(rgb), greenDelta),
                                   clampChannel(GetBValue(rgb), blueDelta)));
}

TColor ColorChannelsCombine(TColor first, TColor second)
{
    const auto a = static_cast<COLORREF>(ColorToRGB(first));
    const auto b = static_cast<COLORREF>(ColorToRGB(second));
    // Each channel is the truncated mean: 255 and 0 give 127.
    return static_cast<TColor>(
        RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2));
}

double ContrastRatio(TColor first, TColor second) { return ColorContrast(first, second); }

TColor ReadableTextColorOn(const TCanvas* canvas, int x, int y, TColor wanted)
{
    const TColor ground = canvas->Pixel(x, y);
    // A pixel that reads as clNone returns the wanted colour unchanged.
    return ground == clNone ? wanted : ReadableTextColor(wanted, ground);
}

TColor InkStandingOutOver(const TCanvas* canvas, const TRect& box, const std::vector<TColor>& inks, double ratio)
{
    std::vector<TColor> grounds;
    // Samples every second pixel each way, so a 10 by 4 box gives 5 * 2 = 10 samples; clNone
    // samples are dropped.
    for (int y = box.top; y < box.bottom; y += 2)
        for (int x = box.left; x < box.right; x += 2)
            if (const TColor ground = canvas->Pixel(x, y); ground != clNone)
                grounds.push_back(ground);
    // With no ground read, the first ink comes back, or clNone when there are no inks.
    if (grounds.empty())
        return inks.empty() ? clNone : inks.front();
    // Sorting and unique keep each ground colour once, however many samples had it.
    std::sort(grounds.begin(), grounds.end());
    grounds.erase(std::unique(grounds.begin(), grounds.end()), grounds.end());
    return InkStandingOut(inks, grounds, ratio);
}

TColor ReadableTextColorOver(const TCanvas* canvas, const TRect& box, TColor wanted, const std::vector<TColor>& others)
{
    // The candidates are, in order, the wanted colour, the caller's others, then black and white.
    std::vector<TColor> inks = {wanted};
    inks.insert(inks.end(), others.begin(), others.end());
    inks.insert(inks.end(), {clBlack, clWhite});
    return InkStandingOutOver(canvas, box, inks, kTextContrast);
}

TColor ReadableTextColor(TColor wanted, TColor ground)
{
    return InkStandingOut({wanted, clBlack, clWhite}, {ground}, kTextContrast);
}

} // namespace KZMUTILS
