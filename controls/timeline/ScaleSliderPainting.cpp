// How the time ruler draws itself, layer by layer into the buffer: background, the
// timeline's selection-bound lines, the shaded areas and the critical mark, ticks and
// captions, markers, the moving cursor and the thumb. Each layer has a skinned form from
// the "scaleslider3" entry and a plain one; a picture rectangle outside the skin picture
// gives that layer its plain form.
#include "controls/timeline/ScaleSlider.h"

#include "controls/timeline/TimelineSkinData.h"
#include "foundation/DrawingHelpers.h"
#include "foundation/TimeUtils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pixels of positions far off the ruler are drawn this far out at most.
constexpr int kFarPixel = 1 << 16;

// Sets the brush before filling, so the brush keeps this colour for later drawing on the same
// canvas.
void fill(TCanvas* canvas, TColor color, const TRect& r)
{
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

// Copies a rectangle of the skin picture into dest (scaled), leaving the transparent colour out.
void copyTransparent(TBitmap* picture, TBitmap* target, const TRect& dest, const TRect& source, TColor transparent)
{
    // Nothing is drawn for an empty destination, such as a box whose right edge does not pass its
    // left.
    if (dest.IsEmpty())
        return;
    TransparentBlt(target->Canvas(), dest.left, dest.top, dest.Width(), dest.Height(), picture->Canvas(), source.left,
                   source.top, source.Width(), source.Height(), transparent);
}

// A rectangle of source's size whose top-left corner is at (left, top): a 10 by 6 source at (45,
// 3) gives 45,3 to 55,9.
TRect placed(int left, int top, const TRect& source)
{
    return {left, top, left + source.Width(), top + source.Height()};
}

// The nine-part source of one shaded area in the skin picture.
struct AreaSource {
    // source is the area's rectangle in the skin picture and client its inner part; the four
    // corner points are passed on with them to CheckCorrectSkinRectParam and DrawSkinRect.
    TRect source, client;
    TPoint leftTop, rightTop, leftBottom, rightBottom;
};

using Area = TKZMScaleSlider3::Area;

AreaSource areaSource(const TKZMScaleSliderSkinData3& e, Area area)
{
    // Any area other than Small or Big takes the critical area's rectangles and points.
    switch (area) {
    case Area::Small: return {e.SelectAreaRect, e.ClSARect, e.LTSAPoint, e.RTSAPoint, e.LBSAPoint, e.RBSAPoint};
    case Area::Big: return {e.BigSelectAreaRect, e.ClBSRect, e.LTBSPoint, e.RTBSPoint, e.LBBSPoint, e.RBBSPoint};
    default: return {e.CriticalSelectAreaRect, e.ClCSRect, e.LTCSPoint, e.RTCSPoint, e.LBCSPoint, e.RBCSPoint};
    }
}

// A caption time: milliseconds within 32 bits (beyond saturates, negatives count as 0).
std::int32_t captionTime(double pos)
{
    // NaN is mapped to 0 first, because std::clamp would pass it through and converting it to an
    // integer is undefined.
    if (std::isnan(pos))
        return 0;
    // The clamp keeps the conversion in range, and fractions are cut toward zero: 1234.9 gives
    // 1234.
    return static_cast<std::int32_t>(std::clamp(pos, double(INT32_MIN), double(INT32_MAX)));
}

std::string captionNumber(double pos)
{
    if (std::isnan(pos))
        return "0";
    // The clamp at ±9e18 keeps the value inside long long; 12.7 prints as 12.
    return std::to_string(static_cast<long long>(std::clamp(pos, -9.0e18, 9.0e18)));
}

} // namespace

// Both image paths draw the same picture; each layer decides for itself between its skinned and
// plain form.
void TKZMScaleSlider3::CreateControlDefaultImage(TBitmap* bitmap) { DrawControl(bitmap); }

void TKZMScaleSlider3::CreateControlSkinImage(TBitmap* bitmap) { DrawControl(bitmap); }

int TKZMScaleSlider3::drawPixel(double pos) const
{
    // Pixels of far positions are held within 65536 pixels beyond either end, so they stay valid
    // int drawing coordinates: with a width of 400, a pixel of 1000000 becomes 65936.
    return std::clamp(PosToPixel(pos, false), -kFarPixel, Width() + kFarPixel);
}

TKZMScaleSlider3::StaticLook TKZMScaleSlider3::staticLook() const
{
    // Holds everything the static layers are drawn from. DrawControl compares it with the cached
    // look, so a value the layers draw but the look leaves out does not trigger a redraw when it
    // changes.
    StaticLook look;
    look.width = Width();
    look.height = Height();
    look.startView = startView_;
    look.endView = endView_;
    look.smallArea = smallAreaSize_;
    look.bigArea = bigAreaSize_;
    look.critical = criticalPos_;
    look.scaleType = scaleType_;
    look.cursorStyle = cursorStyle_;
    look.top = mainScaleTicks_;
    look.style = style_;
    look.addition = stringAddition_;
    look.entry = ScaleEntry();
    look.picture = EntryPicture();
    look.background = skinBackground_.get();
    look.fontName = Font()->Name();
    look.fontHeight = Font()->Height();
    look.fontColor = Font()->Color();
    look.fontStyle = Font()->Style();
    look.activeMarker = Markers.ActivedMarker();
    look.markers.reserve(static_cast<std::size_t>(Markers.Count()));
    for (int i = 0; i < Markers.Count(); ++i) {
        const TKZMMarker3* m = Markers.GetMarker(i);
        look.markers.push_back({m->Value(), m->Visible(), m->Fixed, m->Caption()});
    }
    // Bound lines are asked for only when the command query for full selection bounds answers
    // nonzero. Each position is truncated, negative ones are dropped, and large ones are capped at
    // Width() + 65536 before the int conversion.
    if (OnGetParametr && parametr(ipCommand, ccFullSelBound) != 0)
        for (int i = 0; i < parametr(ipBoundCount, 0) && i < INT_MAX; ++i) {
            const double x = std::trunc(parametr(ipBoundPos, i));
            if (x >= 0)
                look.bounds.emplace_back(static_cast<int>(std::min(x, double(Width() + kFarPixel))),
                                         OnGetColor ? OnGetColor(icpFullLine, 0) : clGreen);
        }
    return look;
}

void TKZMScaleSlider3::DrawControl(TBitmap* buffer)
{
    TCanvas* canvas = buffer->Canvas();
    // A snapshot replaces all drawing except while the moving cursor is shown.
    if (snapshot_ && !movingCursor_) {
        canvas->Draw(0, 0, snapshot_.get());
        return;
    }
    StaticLook look = staticLook();
    // The layers are redrawn only when no cache exists or the look differs, so dragging the thumb
    // or the moving cursor never repaints ticks or markers.
    if (!staticLayers_ || !staticLayersLook_ || !(look == *staticLayersLook_)) {
        staticLayers_ = std::make_unique<TBitmap>(buffer->Width(), buffer->Height());
        // The look is stored before drawing, because drawBoundLines reads its bounds from
        // staticLayersLook_.
        staticLayersLook_ = std::make_unique<StaticLook>(std::move(look));
        drawStaticLayers(staticLayers_.get());
    }
    canvas->Draw(0, 0, staticLayers_.get());
    const TRect r(0, 0, Width(), Height());
    if (movingCursor_)
        ShowMoveCursor(buffer, r);
    // The thumb is drawn last, above every other layer.
    if (showThumb_)
        DrawThumb(buffer, r);
}

void TKZMScaleSlider3::drawStaticLayers(TBitmap* layers)
{
    const TRect r(0, 0, Width(), Height());
    // Each layer paints over the ones before it: background first, then bounds, areas, the
    // critical mark and captions, and markers on top.
    DrawScale(layers, r);
    drawBoundLines(layers);
    drawAreas(layers);
    DrawCriticalSection(layers);
    DrawCaptions(layers, r, mainScaleTicks_);
    DrawMarker(layers, Markers, r);
}

void TKZMScaleSlider3::DrawScale(TBitmap* buffer, const TRect& r)
{
    TCanvas* canvas = buffer->Canvas();
    if (const TKZMScaleSliderSkinData3* entry = ScaleEntry()) {
        // The background is built once, as wide as the buffer and as tall as r, and reused until
        // skinBackground_ is cleared. When DrawEntryPicture fails, nothing is cached and the plain
        // form is drawn.
        if (!skinBackground_) {
            auto background = std::make_unique<TBitmap>(buffer->Width(), r.Height());
            if (DrawEntryPicture(SkinData(), *entry, entry->SkinRect, background.get(),
                                 {0, 0, buffer->Width(), r.Height()}))
                skinBackground_ = std::move(background);
        }
        if (skinBackground_) {
            canvas->Draw(0, r.top, skinBackground_.get());
            return;
        }
    }
    // The plain ruler is a button-face fill with a frame in the button shadow colour.
    fill(canvas, clBtnFace, r);
    DrawFrameRect(canvas, clBtnShadow, style_ != sRect3D, r);
}

// The lines were asked for with the look the layers are drawn from.
void TKZMScaleSlider3::drawBoundLines(TBitmap* buffer)
{
    // Bound x values are ruler pixels. Left() is added here and subtracted again in
    // DrawLineFromParent, which takes parent coordinates.
    for (const auto& [x, color] : staticLayersLook_->bounds)
        DrawLineFromParent(buffer->Canvas(), x + Left(), color);
}

void TKZMScaleSlider3::DrawLineFromParent(TCanvas* canvas, int x, TColor color)
{
    const int local = x - Left();
    // Lines left of the ruler are skipped.
    if (local < 0)
        return;
    // The colour reaches DrawDotVertLineRect only through the canvas background colour.
    canvas->SetBkColor(color);
    DrawDotVertLineRect(canvas, local, 0, Height(), cursorStyle_);
}

// The small area runs from the start to SmallAreaSize, the big one from there to
// BigAreaSize (stopping at CriticalPos when that lies inside it), the critical one from
// CriticalPos to BigAreaSize.
void TKZMScaleSlider3::drawAreas(TBitmap* buffer)
{
    const TKZMScaleSliderSkinData3* entry = ScaleEntry();
    // With a skin, an area that would start at 0 starts at the picture's left-top corner.
    const auto skinLeft = [entry](int left) { return entry && left == 0 ? entry->LeftTopPoint.x : left; };
    // With a big area of 100 and a critical position of 60, the big area ends at the pixel of 60
    // and the critical area runs from 60 to 100. A critical position of -1 or 0 never counts as
    // inside.
    const bool criticalInside = bigAreaSize_ > criticalPos_ && criticalPos_ > 0;
    if (smallAreaSize_ > startView_)
        drawArea(buffer, Area::Small, skinLeft(0), drawPixel(smallAreaSize_), clYellow);
    // A small area size of -1 means no small area, so the big area then starts at pixel 0.
    if (bigAreaSize_ > startView_)
        drawArea(buffer, Area::Big, skinLeft(smallAreaSize_ != -1 ? drawPixel(smallAreaSize_) : 0),
                 drawPixel(criticalInside ? criticalPos_ : bigAreaSize_), clGreen);
    // The critical area is drawn only when its start lies before the view's end.
    if (bigAreaSize_ > startView_ && criticalInside && criticalPos_ < endView_)
        drawArea(buffer, Area::Critical, skinLeft(drawPixel(criticalPos_)), drawPixel(bigAreaSize_), clRed);
}

void TKZMScaleSlider3::drawArea(TBitmap* buffer, Area area, int left, int right, TColor plain)
{
    if (const TKZMScaleSliderSkinData3* entry = ScaleEntry()) {
        const AreaSource a = areaSource(*entry, area);
        // The box bottom keeps the left-bottom point's distance from the picture's bottom: a
        // height of 30, a picture height of 24 and a point y of 20 give 26.
        const TRect box(left, entry->LeftTopPoint.y, right,
                        Height() - entry->SkinRect.Height() + entry->LeftBottomPoint.y);
        if (box.Width() > 0 && box.Height() > 0 && usable(a.source) &&
            CheckCorrectSkinRectParam(a.source, a.client, a.leftTop, a.rightTop, a.leftBottom, a.rightBottom)) {
            const TRect whole(0, 0, box.Width(), box.Height());
            TBitmap picture(box.Width(), box.Height());
            // The nine parts are drawn into a box-sized bitmap first, then copied without the
            // transparent colour, so the scale below shows through.
            DrawSkinRect(EntryPicture(), &picture, whole, a.source, a.client, a.leftTop, a.rightTop, a.leftBottom,
                         a.rightBottom);
            copyTransparent(&picture, buffer, box, whole, entry->TransparentColor);
            return;
        }
    }
    // The plain area leaves one pixel free at the top and the bottom.
    fill(buffer->Canvas(), plain, {left, 1, right, Height() - 1});
}

void TKZMScaleSlider3::DrawCriticalSection(TBitmap* buffer)
{
    // -1 means no critical position, and nothing is drawn.
    if (criticalPos_ == -1)
        return;
    const int a = drawPixel(criticalPos_);
    const TKZMScaleSliderSkinData3* entry = ScaleEntry();
    if (entry && usable(entry->CriticalLabelRect)) {
        const int w = entry->CriticalLabelRect.Width();
        // The label is centred on the critical pixel and stretched to the ruler's full height.
        copyTransparent(EntryPicture(), buffer, {a - w / 2, 0, a - w / 2 + w, Height()}, entry->CriticalLabelRect,
                        entry->TransparentColor);
        return;
    }
    // Leaves the brush red for the layers after it.
    fill(buffer->Canvas(), clRed, {a - 2, 0, a + 1, Height()});
}

void TKZMScaleSlider3::DrawCaptions(TBitmap* buffer, const TRect& r, bool top)
{
    TCanvas* canvas = buffer->Canvas();
    canvas->SetFont(Font());
    // About 100 ticks across the ruler: a width of 800 gives 8 pixels. When 8 pixels cover less
    // than one position unit, the step becomes the pixels of one unit.
    int step = Width() / 100;
    if (std::trunc(dPixelTodPos(step)) == 0)
        step = dPosTodPixel(1);
    std::string sample = scaleType_ != 0 ? KZMUTILS::TimeToStr(0, 1) : "0";
    sample += stringAddition_;
    // A major tick comes once the steps since the last one reach twice a sample caption's width.
    const int spacing = 2 * canvas->TextWidth(sample);
    const int th = canvas->TextHeight(sample);
    // Keeps the loop moving on rulers narrower than 100 pixels.
    if (step <= 0)
        step = 1;
    canvas->SetBkMode(TRANSPARENT);
    // The markers' captions come first: a label that would run into one is left out.
    std::vector<TRect> markerCaptions;
    // Marker caption boxes are collected first, so tick labels that would overlap them are
    // skipped.
    for (int i = 0; i < Markers.Count(); ++i) {
        const TKZMMarker3* marker = Markers.GetMarker(i);
        const int p = PosToPixel(marker->Value(), false);
        if (marker->Visible() && p >= 0 && p <= Width())
            markerCaptions.push_back(markerCaptionBox(canvas, *marker, p));
    }
    const auto clearOfMarkers = [&markerCaptions](const TRect& label) {
        constexpr int kGap = 3;
        return std::none_of(markerCaptions.begin(), markerCaptions.end(), [&](const TRect& m) {
            // Boxes clash when they overlap vertically and come within 3 pixels horizontally.
            return label.left < m.right + kGap && m.left < label.right + kGap && label.top < m.bottom &&
                   m.top < label.bottom;
        });
    };
    int acc = 0;
    for (int x = 0; x <= Width(); x += step) {
        int t = 4;
        // With a step of 8 and a spacing of 60, the ticks at 0 to 56 are minor and the first major
        // tick falls at 64, where the sum reaches 64.
        if (acc >= spacing) {
            acc = 0;
            t = 6; // a major tick
        }
        // Ticks are one pixel wide and t - 1 tall, at the top or bottom edge, matching where the
        // main ticks go.
        fill(canvas, cl3DDkShadow,
             top ? TRect(x, r.top + 1, x + 1, r.top + t) : TRect(x, r.bottom - t, x + 1, r.bottom - 1));
        if (t == 6) {
            const double p = std::trunc(PixelToPos(x, false));
            const std::string caption =
                (scaleType_ != 0 ? KZMUTILS::TimeToStr(captionTime(p), 1) : captionNumber(p)) + stringAddition_;
            // A caption sits below a top tick or above a bottom tick.
            const int captionTop = top ? r.top + t : r.bottom - t - th;
            // The last captions move left rather than leave the ruler.
            const int w = canvas->TextWidth(caption);
            // With a width of 400, a caption 40 wide at x 380 and a spacing of 60, the left edge
            // becomes min(365, 359) = 359.
            const int left = std::max(0, std::min(x - spacing / 4, Width() - w - 1));
            if (clearOfMarkers(TRect(left, captionTop, left + w, captionTop + th))) {
                // In the font's colour or, where the ground under the caption would swallow
                // it, in black or white.
                canvas->SetBkMode(TRANSPARENT);
                canvas->Font()->SetColor(
                    KZMUTILS::ReadableTextColorOn(canvas, x, captionTop + th / 2, Font()->Color()));
                canvas->TextOut(left, captionTop, caption);
            }
        }
        acc += step;
        // Stops before x + step could overflow int.
        if (x > INT_MAX - step)
            break;
    }
}

void TKZMScaleSlider3::DrawMarker(TBitmap* buffer, const TKZMMarkers3& markers, const TRect& r)
{
    TCanvas* canvas = buffer->Canvas();
    const TKZMScaleSliderSkinData3* entry = ScaleEntry();
    for (int i = 0; i < markers.Count(); ++i) {
        const TKZMMarker3* marker = markers.GetMarker(i);
        const int p = PosToPixel(marker->Value(), false);
        // Hidden markers and markers outside 0 to Width() are skipped.
        if (!marker->Visible() || p < 0 || p > Width())
            continue;
        const bool active = i == markers.ActivedMarker();
        if (entry) {
            // The active picture wins over the fixed one, which wins over the plain marker
            // picture.
            const TRect& source = active          ? entry->ActivedMarkerRect
                                  : marker->Fixed ? entry->FixedMarkerRect
                                                  : entry->MarkerRect;
            if (usable(source)) {
                copyTransparent(EntryPicture(), buffer,
                                placed(p - source.Width() / 2, entry->YForMarker - source.Height() / 2, source), source,
                                entry->TransparentColor);
                // Skinned marker captions start from the font's colour; plain ones start from the
                // marker's green or red.
                drawMarkerCaption(canvas, *marker, p, Font()->Color());
                continue;
            }
        }
        // Without a usable picture, a marker is a dotted line in green, or red when active, with
        // its caption and a triangle at the top.
        const TColor color = active ? clRed : clGreen;
        canvas->SetBkColor(color);
        DrawDotVertLineRect(canvas, p, r.top, r.bottom, cursorStyle_);
        drawMarkerCaption(canvas, *marker, p, color);
        DrawTriangle(canvas, p, r, 0);
    }
}

TRect TKZMScaleSlider3::markerCaptionBox(const TCanvas* canvas, const TKZMMarker3& marker, int p) const
{
    if (marker.Caption().empty())
        return TRect();
    const TSize size = canvas->TextExtent(marker.Caption());
    // Captions go to the bottom edge when the main ticks are at the top, and to y 1 otherwise;
    // they start 7 pixels right of the marker.
    const int top = mainScaleTicks_ ? std::max(0, Height() - size.cy) : 1;
    return TRect(p + 7, top, p + 7 + size.cx, top + size.cy);
}

void TKZMScaleSlider3::drawMarkerCaption(TCanvas* canvas, const TKZMMarker3& marker, int p, TColor color)
{
    const TRect box = markerCaptionBox(canvas, marker, p);
    if (box.IsEmpty())
        return;
    canvas->Font()->SetColor(KZMUTILS::ReadableTextColorOver(canvas, box, color));
    canvas->SetBkMode(TRANSPARENT);
    canvas->TextOut(box.left, box.top, marker.Caption());
}

// Mode 0 points down from the top edge, 1 points up from the bottom, and 2 draws both. Each
// triangle is 8 wide and 4 tall.
void TKZMScaleSlider3::DrawTriangle(TCanvas* canvas, int x, const TRect& r, int mode)
{
    if (mode == 2) {
        DrawTriangle(canvas, x, r, 0);
        DrawTriangle(canvas, x, r, 1);
        return;
    }
    // The outer corners are pulled inside the box.
    const auto inside = [&r](int cx) {
        // With r.left 0 and x 2, the left corner at -2 moves to 1.
        if (r.left >= cx)
            cx = r.left + 1;
        if (cx >= r.right)
            cx = r.right - 1;
        return cx;
    };
    const int edge = mode == 0 ? r.top : r.bottom;
    const int tip = mode == 0 ? r.top + 4 : r.bottom - 4;
    canvas->Polygon({{inside(x - 4), edge}, {x, tip}, {inside(x + 4), edge}});
}

void TKZMScaleSlider3::ShowMoveCursor(TBitmap* buffer, const TRect& r)
{
    const int m = drawPixel(moveCursorPos_);
    const int h = r.Height();
    const TKZMScaleSliderSkinData3* entry = ScaleEntry();
    if (entry && drawSkinCursor(buffer, r, m, thumbType_ == ttTop ? entry->SmallMoveCursorRect : entry->MoveCursorRect,
                                entry->YForMoveCursor))
        return;
    TCanvas* canvas = buffer->Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    // The plain moving cursor is a pentagon 8 wide: with a height of 30, its sides end at top + 17
    // and its tip is at top + 26.
    const int y = r.top + (2 * h - 8) / 3;
    canvas->Polygon({{m - 4, r.top + 2}, {m - 4, y}, {m, r.top + h - 4}, {m + 4, y}, {m + 4, r.top + 2}});
}

void TKZMScaleSlider3::DrawThumb(TBitmap* buffer, const TRect& r)
{
    const int t = drawPixel(selectPos_);
    const TKZMScaleSliderSkinData3* entry = ScaleEntry();
    if (entry && drawSkinCursor(buffer, r, t, thumbType_ == ttTop ? entry->SmallCursorRect : entry->CursorRect,
                                entry->YForSmallCursor))
        return;
    const int hw = GetThumbWidth() / 2;
    // The plain thumb's half width comes from GetThumbWidth (4 without a skin): a height of 30
    // gives a tip at top + 26 and sides down to top + 17.
    const int h = r.Height() - hw;
    const int y = r.top + (h * 2) / 3;
    TCanvas* canvas = buffer->Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Polygon({{t - hw, r.top + 2}, {t - hw, y}, {t, r.top + h}, {t + hw, y}, {t + hw, r.top + 2}});
}

// The thumb or the moving cursor from the skin: centred on the ruler's height for
// ttCenter, centred on the entry's y for ttTop; false when the picture is unusable.
bool TKZMScaleSlider3::drawSkinCursor(TBitmap* buffer, const TRect& r, int x, const TRect& source, int yForTop)
{
    if (!usable(source))
        return false;
    // ScaleEntry() is non-null here, since both callers checked the entry first.
    const int top = thumbType_ == ttTop ? yForTop - source.Height() / 2 : r.top + (r.Height() - source.Height()) / 2;
    copyTransparent(EntryPicture(), buffer, placed(x - source.Width() / 2, top, source), source,
                    ScaleEntry()->TransparentColor);
    return true;
}
