// How the trim bar draws itself: layer by layer into the control image, from its skin
// entry or in plain system colours, asking OnCustomDraw before each element.
#include "app/preview/MultyTrim.h"

#include "controls/timeline/TrimBarSkinData.h"
#include "platform/skin/SkinPicture.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/GdiPlus.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The thumb's plain colours while dragged and while focused.
constexpr TColor kActiveThumbFrame = RGB(0, 0, 128);
// Used as the fill while the thumb is being dragged; kFocusedThumbFill applies only when the thumb
// is active through focus alone, and kActiveThumbFrame outlines it in both cases (see drawThumb).
constexpr TColor kDraggedThumbFill = RGB(133, 147, 181);
constexpr TColor kFocusedThumbFill = RGB(182, 189, 210);

// A skin element drawn in nine parts: its rectangle in the skin picture, the stretched
// client rectangle and the four corner points, both relative to the rectangle.
struct NinePart {
    // All points and the client rectangle are relative to source's top-left corner, which is why
    // withoutCaps shifts them by the same amount it trims from source.left.
    TRect source;
    TRect client;
    TPoint leftTop, rightTop, leftBottom, rightBottom;
};

// The element without its left or right end caps: for a part that runs on past the view.
NinePart withoutCaps(NinePart part, bool left, bool right)
{
    // Dropping the right cap cuts the source back to the client's right edge, so everything right
    // of the client is lost; the right corner points are clamped into the new width. Example:
    // source 40 wide, client 8..32: the source becomes 32 wide and a rightTop.x of 36 becomes 32.
    if (right) {
        const int width = part.client.right;
        part.source.right = part.source.left + width;
        part.rightTop.x = std::min(part.rightTop.x, width);
        part.rightBottom.x = std::min(part.rightBottom.x, width);
    }
    // Dropping the left cap starts the source at the client's left edge and moves every point left
    // by the same cut, clamping the left corners at 0. Example: client 8..32 gives cut 8, client
    // 0..24, and a rightTop.x of 36 becomes 28.
    if (left) {
        const int cut = part.client.left;
        part.source.left += cut;
        part.client.left = 0;
        part.client.right -= cut;
        part.leftTop.x = std::max(0, part.leftTop.x - cut);
        part.leftBottom.x = std::max(0, part.leftBottom.x - cut);
        part.rightTop.x -= cut;
        part.rightBottom.x -= cut;
    }
    return part;
}

// Copies a rectangle of the skin picture, scaled to dest, leaving the transparent colour out.
void copyTransparent(TBitmap* picture, TBitmap* target, const TRect& dest, const TRect& source, TColor transparent)
{
    // A missing picture or an empty rectangle on either side draws nothing.
    if (!picture || dest.IsEmpty() || source.IsEmpty())
        return;
    // TransparentBlt stretches the source rectangle to dest's size while skipping pixels of the
    // transparent colour.
    TransparentBlt(target->Canvas(), dest.left, dest.top, dest.Width(), dest.Height(), picture->Canvas(), source.left,
                   source.top, source.Width(), source.Height(), transparent);
}

// Draws the element stretched into dest: corners kept, edges and client stretched; a
// geometry that does not fit the element stretches it as one picture.
void drawNinePart(TBitmap* picture, TBitmap* target, const TRect& dest, const NinePart& part,
                  std::optional<TColor> transparent)
{
    // Nothing is drawn when the picture is missing or either rectangle is empty.
    if (!picture || dest.IsEmpty() || part.source.IsEmpty())
        return;
    // The element is first assembled at its final size in a scratch bitmap, so the transparent
    // colour is removed once from the finished picture rather than from each of the nine pieces.
    TBitmap image(dest.Width(), dest.Height());
    const TRect whole(0, 0, dest.Width(), dest.Height());
    // An empty client, or a geometry that CheckCorrectSkinRectParam rejects, falls back to one
    // plain stretch of the whole source rectangle.
    if (part.client.IsEmpty() || !CheckCorrectSkinRectParam(part.source, part.client, part.leftTop, part.rightTop,
                                                            part.leftBottom, part.rightBottom))
        image.Canvas()->CopyRect(whole, picture->Canvas(), part.source);
    else
        DrawSkinRect(picture, &image, whole, part.source, part.client, part.leftTop, part.rightTop, part.leftBottom,
                     part.rightBottom);
    // Without a transparent colour the assembled image is drawn opaque over the target.
    if (transparent)
        TransparentBlt(target->Canvas(), dest.left, dest.top, dest.Width(), dest.Height(), image.Canvas(), 0, 0,
                       dest.Width(), dest.Height(), *transparent);
    else
        target->Canvas()->Draw(dest.left, dest.top, &image);
}

// A rectangle of the source's size with its top-left corner at (left, top).
TRect placed(int left, int top, const TRect& source)
{
    return {left, top, left + source.Width(), top + source.Height()};
}

// Integer halving puts the extra pixel of an odd size right and below: a 9-wide source centred at
// x 50 spans 46..55.
TRect centredAt(int x, int y, const TRect& source)
{
    return placed(x - source.Width() / 2, y - source.Height() / 2, source);
}

// Brush and pen get the same colour, so the polygon's outline does not show as a separate border.
void fillShape(TCanvas* canvas, TColor color, const std::vector<TPoint>& points)
{
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(color);
    canvas->Polygon(points);
}

// Only the brush is set, because FillRect draws no outline.
void fill(TCanvas* canvas, TColor color, const TRect& r)
{
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

// Lays the image over the target's rectangle: out = image x (1 - k) + below x k; pixels of
// the transparent colour stay as they are.
void blendOver(TBitmap* target, TBitmap* image, const TRect& r, double k, TColor transparent)
{
    // Adding 0.5 before the cast rounds to the nearest byte: k 0.2, over 100, below 200 gives 80 +
    // 40 + 0.5 = 120.5, stored as 120.
    const auto channel = [k](unsigned char over, unsigned char below) {
        return static_cast<unsigned char>(over * (1 - k) + below * k + 0.5);
    };
    // Rows and columns are clipped to the target bitmap, and the image is read at (x - r.left, y -
    // r.top), so the image must cover r.
    for (int y = std::max(0, r.top); y < std::min(r.bottom, target->Height()); ++y) {
        unsigned char* below = target->ScanLine(y);
        const unsigned char* over = image->ScanLine(y - r.top);
        for (int x = std::max(0, r.left); x < std::min(r.right, target->Width()); ++x) {
            const unsigned char* o = over + 4 * (x - r.left);
            unsigned char* b = below + 4 * x;
            // Pixels are read as four bytes with blue first, so RGB(o[2], o[1], o[0]) rebuilds the
            // colour for the comparison with the transparent colour.
            if (static_cast<TColor>(RGB(o[2], o[1], o[0])) == ColorToRGB(transparent))
                continue;
            // Only the three colour bytes are blended; the target's fourth byte keeps its value.
            for (int c = 0; c < 3; ++c)
                b[c] = channel(o[c], b[c]);
        }
    }
}

} // namespace

// The skinned and the plain image both come from drawControlImage, which chooses per element
// between the skin entry and system colours.
void TKZMMultyTrim::CreateControlDefaultImage(TBitmap* bitmap) { drawControlImage(bitmap); }

void TKZMMultyTrim::CreateControlSkinImage(TBitmap* bitmap) { drawControlImage(bitmap); }

// Without a handler every element is drawn; a handler that clears DefaultDraw suppresses the
// built-in drawing of that one element.
bool TKZMMultyTrim::customDraw(MTTypeDraw type, int index, bool upScale, TCanvas* canvas, const TRect& rc)
{
    bool defaultDraw = true;
    if (OnCustomDraw)
        OnCustomDraw(this, type, index, upScale, canvas, rc, defaultDraw);
    return defaultDraw;
}

// Layers are painted back to front: the full band, then the funnel and zoom handles with the view
// band, and only then markers and thumbs, so these lie over every selection on both bands.
void TKZMMultyTrim::drawControlImage(TBitmap* bitmap)
{
    // In zoom mode the whole bitmap is cleared first, because the two bands do not fill it.
    if (showZoom_) {
        // Between the two bands the parent shows through.
        fill(bitmap->Canvas(), ColorToRGB(Parent() ? Parent()->Color() : SkinColor("cBtnFace", clBtnFace)),
             {0, 0, bitmap->Width(), bitmap->Height()});
    }
    drawBand(bitmap, true);
    if (showZoom_) {
        drawZoom(bitmap);
        drawBand(bitmap, false);
    }
    drawMarkers(bitmap, true);
    drawThumb(bitmap, true);
    if (showZoom_) {
        drawMarkers(bitmap, false);
        drawThumb(bitmap, false);
    }
}

void TKZMMultyTrim::drawBand(TBitmap* bitmap, bool upScale)
{
    // The handler's answer for the background also decides the hover mark, while selections are
    // drawn whatever it answers.
    const bool background = customDraw(mtdBackground, 0, upScale, bitmap->Canvas(), upScale ? fullBand_ : viewBand_);
    if (background)
        drawBackground(bitmap, upScale);
    drawSelections(bitmap, upScale);
    if (background)
        drawHoverMark(bitmap, upScale);
}

// The skin background is drawn once at the control's width and cached; if drawing the entry
// picture fails, null is returned, nothing is cached and the next call tries again.
TBitmap* TKZMMultyTrim::background()
{
    const TKZMMultyTrimSkinData* entry = TrimEntry();
    if (!background_ && entry) {
        auto image = std::make_unique<TBitmap>(Width(), entry->SkinRect.Height());
        const TRect whole(0, 0, Width(), entry->SkinRect.Height());
        if (!DrawEntryPicture(SkinData(), *entry, entry->SkinRect, image.get(), whole))
            return nullptr;
        background_ = std::move(image);
    }
    return background_.get();
}

void TKZMMultyTrim::drawBackground(TBitmap* bitmap, bool upScale)
{
    TCanvas* canvas = bitmap->Canvas();
    const TRect band = upScale ? fullBand_ : viewBand_;
    const TKZMMultyTrimSkinData* entry = TrimEntry();
    // The skin picture is used only when the entry has a non-empty SkinRect; otherwise the plain
    // look is drawn.
    TBitmap* image = entry && !entry->SkinRect.IsEmpty() ? background() : nullptr;
    if (!image) {
        fill(canvas, ColorToRGB(clBtnFace), band);
        canvas->Brush()->SetColor(ColorToRGB(clBtnShadow));
        canvas->FrameRect(band);
        // A sunken groove two pixels high along the middle.
        const int top = band.top + band.Height() / 2 - 1, right = band.Width() - 4;
        fill(canvas, ColorToRGB(clBtnShadow), {4, top, right, top + 1});
        fill(canvas, ColorToRGB(clBtnShadow), {4, top, 5, top + 2});
        fill(canvas, ColorToRGB(clBtnHighlight), {5, top + 1, right, top + 2});
        fill(canvas, ColorToRGB(clBtnHighlight), {right - 1, top, right, top + 2});
        return;
    }
    const int width = image->Width();
    // Without zoom the picture is drawn whole at the band's top. In zoom mode it is split at
    // TrackArea: the full band gets rows 0 to TrackArea.bottom and the view band rows
    // TrackArea.top to the picture's bottom, so the track rows appear on both bands.
    if (!showZoom_)
        canvas->Draw(0, band.top, image);
    else if (upScale)
        canvas->CopyRect({0, band.top, width, band.top + entry->TrackArea.bottom}, image->Canvas(),
                         {0, 0, width, entry->TrackArea.bottom});
    else
        canvas->CopyRect({0, band.top, width, band.bottom}, image->Canvas(),
                         {0, entry->TrackArea.top, width, entry->SkinRect.Height()});
}

void TKZMMultyTrim::drawSelections(TBitmap* bitmap, bool upScale)
{
    // Selections are painted in list order, so a later one covers an earlier one where they
    // overlap.
    for (int i = 0; i < Selections.GetCount(); ++i) {
        const TKZMMTSelection& s = *Selections.GetSelection(i);
        if (TrimEntry())
            drawSkinSelection(bitmap, upScale, i, s);
        else
            drawPlainSelection(bitmap, upScale, i, s);
    }
}

void TKZMMultyTrim::drawPlainSelection(TBitmap* bitmap, bool upScale, int index, const TKZMMTSelection& s)
{
    TCanvas* canvas = bitmap->Canvas();
    const TRect band = upScale ? fullBand_ : viewBand_;
    // With clamp on, a position outside the band's range is pinned to that band's end instead of
    // being drawn off the track.
    const auto pixel = [&](int v) { return ValueToPixel(v, upScale ? mtbFull : mtbView, true, true); };
    const int a = pixel(s.SPos()), b = pixel(s.EPos()), fadeIn = pixel(s.FIN()), fadeOut = pixel(s.FOUT());
    const int bar = selectBarHeight();
    // The bar is centred vertically: a band at top 0 and 30 high with a 10-pixel bar gives rows 10
    // to 20.
    const int top = band.top + (band.Height() - bar) / 2, bottom = band.top + (band.Height() + bar) / 2;
    const auto part = [&](MTTypeDraw type, int from, int to, TColor color) {
        const TRect rc(from, top, to, bottom);
        if (customDraw(type, index, upScale, canvas, rc))
            fill(canvas, color, rc);
    };
    // With fades the span splits into three parts, fade in and fade out in red and the body
    // between the fade points in green; without fades the whole span is red.
    if (s.UseFade()) {
        part(mtdFadeIn, a, fadeIn, clRed);
        part(mtdFadeOut, fadeOut, b, clRed);
        part(mtdSelection, fadeIn, fadeOut, clGreen);
    } else {
        part(mtdSelection, a, b, clRed);
    }
    // The boundary handles are drawn only with ShowBoundaryThumb. Each is a half-thumb-wide
    // pennant on the outer side of its edge, square at the top and slanting back to the edge over
    // the lower half of the band.
    if (!showBoundaryThumb_)
        return;
    const int w = ThumbWidth() / 2, h = band.Height(), y = band.top;
    const TColor face = ColorToRGB(clBtnFace);
    if (customDraw(mtdLeftBoundary, index, upScale, canvas, {a - ThumbWidth() / 2, y, a, y + h}))
        fillShape(canvas, face, {{a, y}, {a - w, y}, {a - w, y + h / 2}, {a, y + h}, {a, y}});
    if (customDraw(mtdRightBoundary, index, upScale, canvas, {b, y, b + ThumbWidth() / 2, y + h}))
        fillShape(canvas, face, {{b, y}, {b + w, y}, {b + w, y + h / 2}, {b, y + h}, {b, y}});
}

void TKZMMultyTrim::drawSkinSelection(TBitmap* bitmap, bool upScale, int index, const TKZMMTSelection& s)
{
    const TKZMMultyTrimSkinData& e = *TrimEntry();
    const auto pixel = [&](int v) { return ValueToPixel(v, upScale ? mtbFull : mtbView, true, true); };
    // The middle row of the track, moved down to the view band when upScale is false.
    const int middle = (track_.top + track_.bottom) / 2 + viewShift(upScale);
    const NinePart selection{e.SelectionRect, e.ClSelRect, e.LTSelPoint, e.RTSelPoint, e.LBSelPoint, e.RBSelPoint};
    const NinePart fade{e.FadeRect, e.ClFadeRect, e.LTFadePoint, e.RTFadePoint, e.LBFadePoint, e.RBFadePoint};
    const auto element = [&](MTTypeDraw type, int from, int to, const NinePart& part, int height, bool caps) {
        const TRect rc(pixel(from), middle - height / 2, pixel(to), middle - height / 2 + height);
        // A part that lies wholly left of column 1 or right of the control is skipped without
        // asking OnCustomDraw.
        if (rc.right < 1 || rc.left > Width() || !customDraw(type, index, upScale, bitmap->Canvas(), rc))
            return;
        // On the view band a part that runs on past the view's ends shows no end cap there.
        const bool openLeft = !caps || (!upScale && from < startView_);
        const bool openRight = !caps || (!upScale && to > endView_);
        drawNinePart(EntryPicture(), bitmap, rc, withoutCaps(part, openLeft, openRight), std::nullopt);
    };
    const int selectionHeight = e.SelectionRect.Height(), fadeHeight = e.FadeRect.Height();
    // With fades, both fade spans use the SelectionRect element at FadeRect's height and the body
    // between the fade points uses the FadeRect element at SelectionRect's height, drawn without
    // caps on either side.
    if (s.UseFade()) {
        element(mtdFadeIn, s.SPos(), s.FIN(), selection, fadeHeight, true);
        element(mtdFadeOut, s.FOUT(), s.EPos(), selection, fadeHeight, true);
        element(mtdSelection, s.FIN(), s.FOUT(), fade, selectionHeight, false);
    } else {
        element(mtdSelection, s.SPos(), s.EPos(), fade, selectionHeight, true);
    }
    if (showBoundaryThumb_)
        drawSkinHandles(bitmap, upScale, index, s);
}

void TKZMMultyTrim::drawSkinHandles(TBitmap* bitmap, bool upScale, int index, const TKZMMTSelection& s)
{
    const TKZMMultyTrimSkinData& e = *TrimEntry();
    const auto pixel = [&](int v) { return ValueToPixel(v, upScale ? mtbFull : mtbView, true, true); };
    const int shift = viewShift(upScale);
    // Handles sit at the skin's fixed rows, moved down by viewShift for the view band; a locked
    // edge or fade point gets no handle.
    const int boundaryTop = e.YForBoundaryRect + shift;
    if (!s.LockSPos) {
        // The left handle lies wholly left of the start pixel and the right handle wholly right of
        // the end pixel.
        const TRect rc = placed(pixel(s.SPos()) - e.LeftBoundaryRect.Width(), boundaryTop, e.LeftBoundaryRect);
        if (customDraw(mtdLeftBoundary, index, upScale, bitmap->Canvas(), rc))
            copyTransparent(EntryPicture(), bitmap, rc, e.LeftBoundaryRect, e.TransparentColor);
    }
    if (!s.LockEPos) {
        const TRect rc = placed(pixel(s.EPos()), boundaryTop, e.RightBoundaryRect);
        if (customDraw(mtdRightBoundary, index, upScale, bitmap->Canvas(), rc))
            copyTransparent(EntryPicture(), bitmap, rc, e.RightBoundaryRect, e.TransparentColor);
    }
    if (!s.UseFade())
        return;
    // Fade handles are centred on their fade points and are drawn without asking OnCustomDraw.
    const int fadeTop = e.YForFadeRect + shift;
    if (!s.LockFIN)
        copyTransparent(EntryPicture(), bitmap,
                        placed(pixel(s.FIN()) - e.LeftFadeRect.Width() / 2, fadeTop, e.LeftFadeRect), e.LeftFadeRect,
                        e.TransparentColor);
    if (!s.LockFOUT)
        copyTransparent(EntryPicture(), bitmap,
                        placed(pixel(s.FOUT()) - e.RightFadeRect.Width() / 2, fadeTop, e.RightFadeRect),
                        e.RightFadeRect, e.TransparentColor);
}

void TKZMMultyTrim::drawHoverMark(TBitmap* bitmap, bool upScale)
{
    // Nothing is drawn without a hover value or when it lies below the band's lower end, MinValue
    // on the full band and StartView on the view band; only the lower end is tested here.
    if (!hoverValue_ || *hoverValue_ < (upScale ? minValue_ : startView_))
        return;
    const int x = ValueToPixel(*hoverValue_, upScale ? mtbFull : mtbView, false, true);
    const TRect band = upScale ? fullBand_ : viewBand_;
    if (const TKZMMultyTrimSkinData* e = TrimEntry()) {
        // The skin mark is ResizeBorderRect stretched to two pixels wide and the track's height.
        const int top = band.top + (upScale ? track_.top : 0);
        copyTransparent(EntryPicture(), bitmap, {x - 1, top, x + 1, top + track_.Height()}, e->ResizeBorderRect,
                        e->TransparentColor);
        return;
    }
    // Without a skin the mark is a red line two pixels wide inside the selection bar.
    const int middle = band.top + band.Height() / 2, half = selectBarHeight() / 2;
    fill(bitmap->Canvas(), clRed, {x - 1, middle - half + 1, x + 1, middle + half});
}

void TKZMMultyTrim::drawMarkers(TBitmap* bitmap, bool upScale)
{
    TCanvas* canvas = bitmap->Canvas();
    const TKZMMultyTrimSkinData* e = TrimEntry();
    const TRect band = upScale ? fullBand_ : viewBand_;
    for (int i = 0; i < Markers.GetCount(); ++i) {
        const TKZMMTMarker& marker = *Markers.GetMarker(i);
        // The view band is drawn without clamping, so markers outside MinValue..MaxValue are
        // skipped there; the full band draws every marker.
        if (!upScale && (marker.Value() < minValue_ || marker.Value() > maxValue_))
            continue;
        const int x = ValueToPixel(marker.Value(), upScale ? mtbFull : mtbView, false, true);
        if (e) {
            // A fixed marker keeps its own picture even when selected; otherwise the selected
            // marker gets the active picture.
            const TRect& source = marker.Fixed()         ? e->FixedMarkerRect
                                  : i == selectedMarker_ ? e->ActiveMarkerRect
                                                         : e->MarkerRect;
            const TRect rc = centredAt(x, e->YForMarker + viewShift(upScale), source);
            if (customDraw(mtdMarker, i, upScale, canvas, rc))
                copyTransparent(EntryPicture(), bitmap, rc, source, e->TransparentColor);
            continue;
        }
        const int middle = band.top + band.Height() / 2, half = selectBarHeight() / 2;
        // Without a skin a marker is a diamond as tall and as wide as the selection bar, centred
        // on its value.
        if (customDraw(mtdMarker, i, upScale, canvas, {x - half, middle - half, x + half, middle + half}))
            fillShape(canvas, SkinColor("cBtnFace", clBtnFace),
                      {{x, middle - half}, {x + half, middle}, {x, middle + half}, {x - half, middle}});
    }
}

void TKZMMultyTrim::drawThumb(TBitmap* bitmap, bool upScale)
{
    if (!showThumb_)
        return;
    const int x = thumbPixel(upScale ? mtbFull : mtbView);
    // On the view band the thumb is hidden when the value is outside the range or its pixel lies
    // off the track.
    if (!upScale && (value_ < minValue_ || value_ > maxValue_ || x < track_.left || x > track_.right))
        return;
    const int width = ThumbWidth(), shift = viewShift(upScale);
    const TRect r(x - width / 2, thumbTop_ + shift, x - width / 2 + width, thumbBottom_ + shift);
    // The thumb counts as active while dragged, or while focused when CanFocused is set.
    const bool active = thumbDrag_ || (Focused() && canFocused_);
    if (TrimEntry()) {
        drawSkinThumb(bitmap, r, active, upScale);
        return;
    }
    if (!customDraw(mtdThumb, 0, upScale, bitmap->Canvas(), r))
        return;
    const TColor face = thumbDrag_ ? kDraggedThumbFill : active ? kFocusedThumbFill : ColorToRGB(clBtnFace);
    fill(bitmap->Canvas(), face, r);
    bitmap->Canvas()->Brush()->SetColor(active ? kActiveThumbFrame : ColorToRGB(clBtnShadow));
    bitmap->Canvas()->FrameRect(r);
}

void TKZMMultyTrim::drawSkinThumb(TBitmap* bitmap, const TRect& r, bool active, bool upScale)
{
    const TKZMMultyTrimSkinData& e = *TrimEntry();
    const TRect& source = thumbType_ == ttCenter ? (active ? e.ActiveButtonRect : e.ButtonRect)
                                                 : (active ? e.ActiveSmallButtonRect : e.SmallButtonRect);
    TBitmap* picture = EntryPicture();
    if (r.IsEmpty() || source.IsEmpty() || !picture)
        return;
    // The thumb is built in its own bitmap, so OnCustomDraw receives that canvas and a rectangle
    // at the origin rather than the control's canvas.
    TBitmap image(r.Width(), r.Height());
    const TRect whole(0, 0, r.Width(), r.Height());
    if (!customDraw(mtdThumb, 0, upScale, image.Canvas(), whole))
        return;
    image.Canvas()->CopyRect(whole, picture->Canvas(), source);
    // k is the share of what lies below: AlphaBlendValue 255 gives k 0 and an opaque thumb, 128
    // gives k about 0.5.
    if (alphaBlend_)
        blendOver(bitmap, &image, r, 1.0 - alphaBlendValue_ / 255.0, e.TransparentColor);
    else
        TransparentBlt(bitmap->Canvas(), r.left, r.top, r.Width(), r.Height(), image.Canvas(), 0, 0, r.Width(),
                       r.Height(), e.TransparentColor);
}

void TKZMMultyTrim::drawZoom(TBitmap* bitmap)
{
    // The funnel is drawn first so the zoom handles and area lie over it.
    drawFunnel(bitmap);
    TCanvas* canvas = bitmap->Canvas();
    const int start = zoomArea_.left, end = zoomArea_.right;
    if (const TKZMMultyTrimSkinData* e = TrimEntry()) {
        const int y = e->YForChangeZoomArea;
        // The start handle ends at the zoom area's left edge and the end handle begins at its
        // right edge, both centred on the skin's YForChangeZoomArea row.
        const TRect left = placed(start - e->ZoomRectLeft.Width(), y - e->ZoomRectLeft.Height() / 2, e->ZoomRectLeft);
        const TRect right = placed(end, y - e->ZoomRectRight.Height() / 2, e->ZoomRectRight);
        if (customDraw(mtdViewStart, 0, true, canvas, left))
            copyTransparent(EntryPicture(), bitmap, left, e->ZoomRectLeft, e->TransparentColor);
        if (customDraw(mtdViewEnd, 0, true, canvas, right))
            copyTransparent(EntryPicture(), bitmap, right, e->ZoomRectRight, e->TransparentColor);
        if (customDraw(mtdZoomArea, 0, true, canvas, zoomArea_))
            drawSkinZoomArea(bitmap);
        return;
    }
    // Without a skin the handles are half-thumb-wide shapes outside the zoom area, running from
    // row 0 to the full band's height.
    const int w = ThumbWidth() / 2, h = fullBand_.Height();
    const TColor face = SkinColor("cBtnFace", clBtnFace);
    if (customDraw(mtdViewStart, 0, true, canvas, {start - ThumbWidth() / 2, 0, start, h}))
        fillShape(canvas, face, {{start, 0}, {start - w, h / 2}, {start - w, h}, {start, h}});
    if (customDraw(mtdViewEnd, 0, true, canvas, {end, 0, end + ThumbWidth() / 2, h}))
        fillShape(canvas, face, {{end, 0}, {end + w, h / 2}, {end + w, h}, {end, h}});
    if (customDraw(mtdZoomArea, 0, true, canvas, zoomArea_))
        fill(canvas, face, zoomArea_);
}

void TKZMMultyTrim::drawFunnel(TBitmap* bitmap)
{
    const TKZMMultyTrimSkinData* e = TrimEntry();
    // The funnel joins the zoom area's top corners to the track's ends at the view band's top, so
    // it widens the view onto the whole lower track; only its two slanted sides are outlined.
    const TRect rc(track_.left, zoomArea_.top, track_.right, viewBand_.top);
    if (!customDraw(mtdZoomFunnel, 0, true, bitmap->Canvas(), rc))
        return;
    Gdiplus::Color inside, border;
    // Without a skin entry both the fill and the outline use the button face colour.
    inside.SetFromCOLORREF(e ? e->TriangleColor : ColorToRGB(clBtnFace));
    border.SetFromCOLORREF(e ? e->TriangleBorderColor : ColorToRGB(clBtnFace));
    const auto at = [](int x, int y) { return Gdiplus::PointF{static_cast<float>(x), static_cast<float>(y)}; };
    const Gdiplus::PointF shape[] = {at(zoomArea_.left, zoomArea_.top), at(track_.left, viewBand_.top),
                                     at(track_.right, viewBand_.top), at(zoomArea_.right, zoomArea_.top)};
    Gdiplus::Graphics graphics(bitmap->Canvas());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::SolidBrush brush(inside);
    graphics.FillPolygon(&brush, shape, 4);
    const Gdiplus::Pen pen(border, 1.0f);
    graphics.DrawLine(&pen, shape[0].X, shape[0].Y, shape[1].X, shape[1].Y);
    graphics.DrawLine(&pen, shape[3].X, shape[3].Y, shape[2].X, shape[2].Y);
}

void TKZMMultyTrim::drawSkinZoomArea(TBitmap* bitmap)
{
    const TKZMMultyTrimSkinData& e = *TrimEntry();
    const TRect& source = e.ZoomMoveRect;
    const TRect area = zoomArea_;
    if (source.IsEmpty() || area.IsEmpty())
        return;
    // ends is the width of the element's fixed left and right parts: source 30 wide with
    // LTZMPoint.x 6 and RBZMPoint.x 24 gives 30 + 6 - 24 = 12, so areas at least 12 wide get the
    // nine-part drawing.
    const int ends = source.Width() + e.LTZMPoint.x - e.RBZMPoint.x;
    if (area.Width() >= ends) {
        drawNinePart(EntryPicture(), bitmap, area,
                     {source, e.ClZMRect, e.LTZMPoint, e.RTZMPoint, e.LBZMPoint, e.RBZMPoint}, e.TransparentColor);
        return;
    }
    // Too narrow for the element's ends: each half of it into one half of the area.
    const int half = area.Width() / 2, sourceHalf = source.Width() / 2;
    copyTransparent(EntryPicture(), bitmap, {area.left, area.top, area.left + half, area.bottom},
                    {source.left, source.top, source.left + sourceHalf, source.bottom}, e.TransparentColor);
    copyTransparent(EntryPicture(), bitmap, {area.left + half, area.top, area.right, area.bottom},
                    {source.left + sourceHalf, source.top, source.right, source.bottom}, e.TransparentColor);
}
