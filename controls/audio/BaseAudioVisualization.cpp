/*
 * Draws a skinned display frame: a plotting area with up to four scale strips around it, and
 * dashed grid, centre and gain lines inside it. Layout derives three nested rectangles from the
 * skin entry (or from the control's size when there is none): scaleRect_, then internalArea_
 * inside it less the visible strips, then valueArea_. Layout also discards the cached strip
 * bitmaps and grid rows. The next paint rebuilds the strips and, while drawing their captions,
 * refills xGrid_ and yGrid_, which DrawInternalArea then turns into lines, so scales must be drawn
 * before the area. The X scale's steps come from GetXScaleDrawParametr. The Y scale has three
 * styles: decimal steps from YScaleStep (0), whole units counted down from the top (1), and
 * decibels (2).
 */
#include "controls/audio/BaseAudioVisualization.h"
#include "controls/audio/private/AlphaColor.h"

#include "controls/audio/AudioDisplaySkinData.h"
#include "platform/skin/SkinPicture.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Sample text whose height, with tall letters and descenders, is taken as the caption height.
constexpr const char* kMeasureText = "qWeyj1g";
// Guards the label loops against ranges no screen can show.
constexpr int kMaxLabels = 10000;

// A NaN is the only value not equal to itself, so it yields 0.
int clampInt(double value)
{
    if (!(value == value))
        return 0;
    // Clamps to ±2147483647 before the cast, which truncates toward zero: 3e10 gives 2147483647
    // and -2.7 gives -2.
    return static_cast<int>(std::clamp(value, -2147483647.0, 2147483647.0));
}

// With no decimals the value is truncated rather than rounded, so 2.9 prints "2".
std::string decimalText(double value, int decimals)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, decimals > 0 ? value : std::trunc(value));
    // Truncating -0.4 gives -0.0, which prints "-0"; that whole-number caption is shown as "0".
    return std::string(text) == "-0" ? "0" : text;
}

} // namespace

// Picks a tick step of ten to the power trunc(log10(range) - 1), and a top value, the first step
// at or above max. Example: min 0 and max 0.37 give p = -1, step 0.1, one decimal, top 0.3 and
// then 0.4. Max 250 gives step 10 and top 250. An empty, negative or non-finite range only sets
// top to max.
TYScaleStep YScaleStep(double min, double max)
{
    TYScaleStep s;
    const double range = max - min;
    if (!std::isfinite(range) || range <= 0) {
        s.top = max;
        return s;
    }
    // Truncation goes toward zero, so a range of 5 gives p = 0 and step 1, while 0.5 gives p = -1
    // and step 0.1.
    const int p = static_cast<int>(std::trunc(std::log10(range) - 1));
    // Ranges below 1 step by 0.1, 0.01 ...; ranges of 1 and more by whole powers of ten.
    s.step = std::pow(10.0, p);
    s.decimals = p < 0 ? -p : 0;
    s.top = min + s.step * std::trunc(range / s.step);
    // Rounding to a multiple of the step removes float drift such as 0.30000000000000004 from
    // fractional tops.
    s.top = p >= 0 ? std::trunc(s.top) : std::round(s.top / s.step) * s.step;
    if (s.top < max)
        s.top += s.step;
    return s;
}

TBaseAudioVisualization::TBaseAudioVisualization(TComponent* owner) : TspSkinCustomControl(owner)
{
    SetSkinDataName("KZMAudioTransformDisplaySkinData");
}

TBaseAudioVisualization::~TBaseAudioVisualization() = default;

// ---- properties

#define KZM_LAYOUT_SETTER(Name, field)                                                                                 \
    void TBaseAudioVisualization::Set##Name(bool value)                                                                \
    {                                                                                                                  \
        if (value == field)                                                                                            \
            return;                                                                                                    \
        field = value;                                                                                                 \
        Layout();                                                                                                      \
    }
// Each of these setters changes which strips exist, so it reruns Layout to resize the inner area.
KZM_LAYOUT_SETTER(LeftScaleVisible, leftScaleVisible_)
KZM_LAYOUT_SETTER(TopScaleVisible, topScaleVisible_)
KZM_LAYOUT_SETTER(RightScaleVisible, rightScaleVisible_)
KZM_LAYOUT_SETTER(BottomScaleVisible, bottomScaleVisible_)
KZM_LAYOUT_SETTER(GridVisible, gridVisible_)
#undef KZM_LAYOUT_SETTER

void TBaseAudioVisualization::SetCenterLineVisible(bool value)
{
    if (value == centerLineVisible_)
        return;
    // The centre line lies inside the area, so only a repaint is needed.
    centerLineVisible_ = value;
    Invalidate();
}

void TBaseAudioVisualization::SetGainLineVisible(bool value)
{
    if (value == gainLineVisible_)
        return;
    gainLineVisible_ = value;
    Invalidate();
}

void TBaseAudioVisualization::SetUseSkinsDraw(bool value)
{
    if (value == useSkinsDraw_)
        return;
    useSkinsDraw_ = value;
    // The base ChangeInternalArea ignores its argument and only invalidates.
    ChangeInternalArea(2);
}

void TBaseAudioVisualization::SetSymmetricYScale(bool value)
{
    if (value == symmetricYScale_)
        return;
    symmetricYScale_ = value;
    // Only the Y strips' captions depend on symmetry, so only the left and right caches are
    // dropped; they are rebuilt at the next paint.
    dropScales(false, true);
    ChangeInternalArea(3);
}

void TBaseAudioVisualization::SetMinScaleWidth(int value)
{
    if (value == minScaleWidth_)
        return;
    // Drops the Y strips so the next paint rebuilds them.
    minScaleWidth_ = value;
    dropScales(false, true);
    ChangeInternalArea(3);
}

void TBaseAudioVisualization::SetMinScaleXValue(double value)
{
    // Rejects NaN, infinities and any value not below the current maximum, so min < max always
    // holds. To move both limits above the old maximum, set the maximum first.
    if (!std::isfinite(value) || !(value < maxScaleX_))
        return;
    // X values appear only in the top and bottom strips, so only those caches are dropped.
    minScaleX_ = value;
    dropScales(true, false);
    ChangeInternalArea(3);
}

void TBaseAudioVisualization::SetMaxScaleXValue(double value)
{
    if (!std::isfinite(value) || !(value > minScaleX_))
        return;
    maxScaleX_ = value;
    dropScales(true, false);
    ChangeInternalArea(3);
}

void TBaseAudioVisualization::SetMinScaleYValue(double value)
{
    if (!std::isfinite(value) || !(value < maxScaleY_))
        return;
    // Y limits change the label widths and the lowering of the top row, so the full Layout runs.
    minScaleY_ = value;
    Layout();
}

void TBaseAudioVisualization::SetMaxScaleYValue(double value)
{
    if (!std::isfinite(value) || !(value > minScaleY_))
        return;
    maxScaleY_ = value;
    Layout();
}

void TBaseAudioVisualization::SetScaleXLogarithmic(bool value)
{
    if (value == scaleXLogarithmic_)
        return;
    // Switching drops the X strips because their captions then come from XPixelToCaption instead
    // of the stepped value.
    scaleXLogarithmic_ = value;
    dropScales(true, false);
    ChangeInternalArea(1);
}

void TBaseAudioVisualization::SetScaleXStyle(int value)
{
    if (value == scaleXStyle_)
        return;
    scaleXStyle_ = value;
    dropScales(true, false);
    Invalidate();
}

void TBaseAudioVisualization::SetScaleYStyle(int value)
{
    if (value == scaleYStyle_)
        return;
    scaleYStyle_ = value;
    Layout();
}

// Layout reads this after setting valueArea_, so it is the value area's bottom row.
int TBaseAudioVisualization::GetMaxMoveY() const { return valueArea_.bottom; }

void TBaseAudioVisualization::ChangeInternalArea(int) { Invalidate(); }

std::string TBaseAudioVisualization::XValueToCaption(double value) { return decimalText(value, xDecimals_); }

TXScaleDrawParams TBaseAudioVisualization::GetXScaleDrawParametr() { return {}; }

// The cast is unchecked; AcceptsEntry below recognises only this skin data type.
const TKZMAudioTransformDisplaySkinData* TBaseAudioVisualization::DisplayEntry() const
{
    return static_cast<const TKZMAudioTransformDisplaySkinData*>(SkinEntry());
}

bool TBaseAudioVisualization::AcceptsEntry(const TspDataSkinControl* entry) const
{
    return dynamic_cast<const TKZMAudioTransformDisplaySkinData*>(entry) != nullptr;
}

void TBaseAudioVisualization::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // The rectangles are built from the skin entry's parts, so a new skin needs a new layout.
    Layout();
}

void TBaseAudioVisualization::Resize()
{
    TspSkinCustomControl::Resize();
    // The rectangles stretch with the control's size.
    Layout();
}

// ---- layout

void TBaseAudioVisualization::Layout()
{
    const TKZMAudioTransformDisplaySkinData* entry = DisplayEntry();
    TCanvas* canvas = Canvas();
    const int w = Width(), h = Height();
    const bool anyScale = leftScaleVisible_ || topScaleVisible_ || rightScaleVisible_ || bottomScaleVisible_;
    if (entry) {
        canvas->Font()->SetName(entry->FontName);
        // A font height below 1 falls back to 12.
        canvas->Font()->SetHeight(entry->FontHeight < 1 ? 12 : entry->FontHeight);
        canvas->Font()->SetStyle(entry->FontStyle);
        canvas->Font()->SetColor(entry->FontColor);
        const int sw = entry->SkinRect.Width(), sh = entry->SkinRect.Height();
        const TRect& rs = entry->RectForScale;
        // Keeps the skin's left and top offsets and its right and bottom margins while stretching
        // to the control: with a skin 200 wide, RectForScale.right 190 and a control 300 wide, the
        // right edge is 290.
        scaleRect_ = TRect(rs.left, rs.top, w - (sw - rs.right), h - (sh - rs.bottom));
        if (!anyScale) {
            const TRect& c = entry->ClientRect;
            internalArea_ = TRect(c.left, c.top, w - (sw - c.right), h - (sh - c.bottom));
        } else {
            internalArea_ = scaleRect_;
            // Each visible scale pulls in the inner edge by its skin piece's margins: the offset
            // of its first point plus the part of the piece beyond its second point.
            if (leftScaleVisible_)
                internalArea_.left += entry->LSLTPoint.x + (entry->LeftScaleRect.Width() - entry->LSRPPoint.x);
            if (topScaleVisible_)
                internalArea_.top += entry->TSLTPoint.y + (entry->TopScaleRect.Height() - entry->TSRPPoint.y);
            if (rightScaleVisible_)
                internalArea_.right -= entry->RSLTPoint.x + (entry->RightScaleRect.Width() - entry->RSRPPoint.x);
            if (bottomScaleVisible_)
                internalArea_.bottom -= entry->BSLTPoint.y + (entry->BottomScaleRect.Height() - entry->BSRPPoint.y);
        }
    } else {
        // Without a skin the area keeps a one-pixel frame.
        scaleRect_ = TRect(0, 0, w, h);
        internalArea_ = TRect(1, 1, w - 1, h - 1);
    }
    const int decimals = YScaleStep(minScaleY_, maxScaleY_).decimals;
    // The Y strip is as wide as the wider end label plus 7 pixels (the tick gap yLabel leaves),
    // and at least minScaleWidth_. Labels of 18 and 6 pixels give 25.
    const int yScaleWidth = std::max(std::max(canvas->TextWidth(decimalText(maxScaleY_, decimals)),
                                              canvas->TextWidth(decimalText(minScaleY_, decimals))) +
                                         7,
                                     minScaleWidth_);
    captionHeight_ = canvas->TextHeight(kMeasureText);
    if (leftScaleVisible_)
        internalArea_.left += yScaleWidth;
    if (topScaleVisible_)
        internalArea_.top += captionHeight_ + 7;
    if (rightScaleVisible_)
        internalArea_.right -= yScaleWidth;
    if (bottomScaleVisible_)
        internalArea_.bottom -= captionHeight_ + 7;
    // Half a caption height is kept above and below the value area, so labels centred on the end
    // rows stay inside the inner area.
    valueArea_ = TRect(internalArea_.left, internalArea_.top + captionHeight_ / 2 - 1, internalArea_.right,
                       internalArea_.bottom - captionHeight_ / 2 + 1);
    if (scaleYStyle_ == 0 && !symmetricYScale_) {
        // Lower the maximum's row so that the rounded top label sits at the former top row.
        const TYScaleStep s = YScaleStep(minScaleY_, maxScaleY_);
        const double extra = s.decimals == 0 ? std::trunc(s.top - maxScaleY_) : s.top - maxScaleY_;
        // Example: min 0, max 245 gives top 250 and extra 5; with a value area from 10 to 210, the
        // top moves down by 200 * 5 / 245, which is 4 pixels.
        valueArea_.top += clampInt((GetMaxMoveY() - valueArea_.top) * extra / (maxScaleY_ - minScaleY_));
    }
    // The geometry has changed, so every cached strip and grid row is discarded; the next paint
    // rebuilds them.
    dropScales(true, true);
    xGrid_.clear();
    yGrid_.clear();
    ChangeInternalArea(0);
}

void TBaseAudioVisualization::dropScales(bool horizontal, bool vertical)
{
    if (horizontal) {
        top_.reset();
        bottom_.reset();
    }
    if (vertical) {
        left_.reset();
        right_.reset();
    }
}

// ---- painting

void TBaseAudioVisualization::CreateControlDefaultImage(TBitmap* bitmap)
{
    // Order matters: the scales fill xGrid_ and yGrid_, which DrawInternalArea then draws.
    TspSkinCustomControl::CreateControlDefaultImage(bitmap);
    drawScales(bitmap);
    DrawInternalArea(bitmap);
}

void TBaseAudioVisualization::CreateControlSkinImage(TBitmap* bitmap)
{
    TspSkinCustomControl::CreateControlSkinImage(bitmap);
    drawScales(bitmap);
    DrawInternalArea(bitmap);
}

void TBaseAudioVisualization::drawScales(TBitmap* bitmap)
{
    // The X strips go first because they reach into the corners, and the Y strips are drawn over
    // those corners.
    drawTopStrip(bitmap);
    drawBottomStrip(bitmap);
    drawLeftStrip(bitmap);
    drawRightStrip(bitmap);
}

// Returns null for an empty size. Otherwise it paints the skin's piece for this scale through
// DrawSkinRect with the piece's two points, or, without a skin picture, fills the strip with the
// control's brush colour.
std::unique_ptr<TBitmap> TBaseAudioVisualization::newStrip(int width, int height, const TRect& skinPart,
                                                           const TPoint& p1, const TPoint& p2)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto strip = std::make_unique<TBitmap>(width, height);
    TBitmap* picture = DisplayEntry() ? EntryPicture() : nullptr;
    if (picture)
        DrawSkinRect(picture, strip.get(), TRect(0, 0, width, height), skinPart, p1, p2);
    else {
        strip->Canvas()->Brush()->SetColor(Canvas()->Brush()->Color());
        strip->Canvas()->FillRect(TRect(0, 0, width, height));
    }
    return strip;
}

void TBaseAudioVisualization::drawTopStrip(TBitmap* bitmap)
{
    // Also runs with no top scale when the grid is on and no bottom scale will collect the X grid;
    // the caption pass then fills xGrid_ without drawing text.
    if (internalArea_.Width() <= 0 || !(topScaleVisible_ || (gridVisible_ && !bottomScaleVisible_ && xGrid_.empty())))
        return;
    const TKZMAudioTransformDisplaySkinData* entry = DisplayEntry();
    // A strip is built once per layout, and only when there is room above the inner area.
    if (!top_ && topScaleVisible_ && internalArea_.top > scaleRect_.top) {
        int width = internalArea_.Width();
        // The strip spans the corners over the visible Y scales; this matches the leftOffset
        // DrawHorizontalCaption uses and the draw position below.
        if (leftScaleVisible_)
            width += internalArea_.left - scaleRect_.left;
        if (rightScaleVisible_)
            width += scaleRect_.right - internalArea_.right;
        top_ = newStrip(width, internalArea_.top - scaleRect_.top, entry ? entry->TopScaleRect : TRect(),
                        entry ? entry->TSLTPoint : TPoint(), entry ? entry->TSRPPoint : TPoint());
    }
    // Unlike the bottom strip, this runs on every paint, even with no strip, so xGrid_ is refilled
    // each time.
    DrawHorizontalCaption(top_.get(), false, !topScaleVisible_);
    if (top_)
        bitmap->Canvas()->Draw(leftScaleVisible_ ? scaleRect_.left : internalArea_.left, scaleRect_.top, top_.get());
}

void TBaseAudioVisualization::drawBottomStrip(TBitmap* bitmap)
{
    if (!bottomScaleVisible_ || internalArea_.Width() <= 0)
        return;
    const TKZMAudioTransformDisplaySkinData* entry = DisplayEntry();
    if (!bottom_ && scaleRect_.bottom > internalArea_.bottom) {
        int width = internalArea_.Width();
        if (leftScaleVisible_)
            width += internalArea_.left - scaleRect_.left;
        if (rightScaleVisible_)
            width += scaleRect_.right - internalArea_.right;
        bottom_ =
            newStrip(width, scaleRect_.bottom - internalArea_.bottom + 1, entry ? entry->BottomScaleRect : TRect(),
                     entry ? entry->BSLTPoint : TPoint(), entry ? entry->BSRPPoint : TPoint());
        // Bottom captions are drawn only once, when the strip is built.
        DrawHorizontalCaption(bottom_.get(), true, false);
    }
    if (bottom_)
        bitmap->Canvas()->Draw(leftScaleVisible_ ? scaleRect_.left : internalArea_.left, internalArea_.bottom,
                               bottom_.get());
}

void TBaseAudioVisualization::drawLeftStrip(TBitmap* bitmap)
{
    // As with the top strip, this also runs to collect Y grid rows when the grid is on, there is
    // no right scale and yGrid_ is empty.
    if (internalArea_.Height() <= 0 || !(leftScaleVisible_ || (gridVisible_ && !rightScaleVisible_ && yGrid_.empty())))
        return;
    const TKZMAudioTransformDisplaySkinData* entry = DisplayEntry();
    bool created = false;
    if (!left_ && leftScaleVisible_ && internalArea_.left > scaleRect_.left) {
        int height = internalArea_.Height();
        if (topScaleVisible_)
            height += internalArea_.top - scaleRect_.top;
        if (bottomScaleVisible_)
            height += scaleRect_.bottom - internalArea_.bottom + 1;
        left_ = newStrip(internalArea_.left - scaleRect_.left, height, entry ? entry->LeftScaleRect : TRect(),
                         entry ? entry->LSLTPoint : TPoint(), entry ? entry->LSRPPoint : TPoint());
        created = true;
    }
    // Captions are drawn when the strip is new or when grid rows are owed; otherwise the cached
    // strip is reused as is.
    if (created || (gridVisible_ && yGrid_.empty()))
        DrawVerticalCaption(left_.get(), false, !leftScaleVisible_, scaleYStyle_, false);
    if (left_)
        bitmap->Canvas()->Draw(scaleRect_.left, topScaleVisible_ ? scaleRect_.top : internalArea_.top, left_.get());
}

void TBaseAudioVisualization::drawRightStrip(TBitmap* bitmap)
{
    if (!rightScaleVisible_ || internalArea_.Height() <= 0)
        return;
    const TKZMAudioTransformDisplaySkinData* entry = DisplayEntry();
    if (!right_ && scaleRect_.right > internalArea_.right) {
        int height = internalArea_.Height();
        if (topScaleVisible_)
            height += internalArea_.top - scaleRect_.top;
        if (bottomScaleVisible_)
            height += scaleRect_.bottom - internalArea_.bottom + 1;
        right_ = newStrip(scaleRect_.right - internalArea_.right, height, entry ? entry->RightScaleRect : TRect(),
                          entry ? entry->RSLTPoint : TPoint(), entry ? entry->RSRPPoint : TPoint());
        DrawVerticalCaption(right_.get(), true, false, scaleYStyle_, false);
    }
    if (right_)
        bitmap->Canvas()->Draw(internalArea_.right, topScaleVisible_ ? scaleRect_.top : internalArea_.top,
                               right_.get());
}

void TBaseAudioVisualization::prepareCanvas(TBitmap* bitmap)
{
    // Accepts null so that a caption pass can run only to collect grid positions.
    if (!bitmap)
        return;
    TCanvas* canvas = bitmap->Canvas();
    canvas->SetFont(Canvas()->Font());
    // A clear brush keeps the skin background behind the caption text.
    canvas->Brush()->SetStyle(bsClear);
}

// ---- the X scale

void TBaseAudioVisualization::DrawHorizontalCaption(TBitmap* bitmap, bool bottom, bool noText)
{
    prepareCanvas(bitmap);
    const int leftOffset = leftScaleVisible_ ? internalArea_.left - scaleRect_.left : 0;
    const TXScaleDrawParams p = GetXScaleDrawParametr();
    const int width = internalArea_.Width();
    // Without a step in pixels there is no X scale (the base gives none).
    if (p.labelStep <= 0 || width <= 0)
        return;
    // The X grid holds at most 20 lines: width 400, first offset 10 and label step 50 give 390 /
    // 50 + 1 = 8.
    const int count = std::min(20, (width - p.firstOffset) / p.labelStep + 1);
    // xGrid_ is cleared only when the grid is on; otherwise it stays empty from Layout.
    if (gridVisible_ && count >= 1)
        xGrid_.clear();
    const TColor tick = ColorToRGB(cl3DDkShadow);
    double value = p.firstValue;
    int labels = 0;
    // Stops half a label width short of the right edge, and after kMaxLabels labels at most.
    for (int x = p.firstOffset; x < width - p.labelWidth / 2 && labels < kMaxLabels;
         x += p.labelStep, value += p.valueStep, ++labels) {
        if (gridVisible_ && static_cast<int>(xGrid_.size()) < count)
            xGrid_.push_back(x);
        if (noText || !bitmap)
            continue;
        TCanvas* canvas = bitmap->Canvas();
        // On a logarithmic scale the caption is derived from the pixel column; otherwise it is the
        // running value, which grows by valueStep per label.
        const std::string caption = scaleXLogarithmic_ ? XPixelToCaption(valueArea_.left + x) : XValueToCaption(value);
        // Centred under its tick, but moved inside the graph's span rather than cut at the
        // strip's ends or hidden under the Y scales, which are drawn over its corners.
        const int textWidth = canvas->TextWidth(caption);
        // Example: leftOffset 30, width 300, a caption 40 wide at tick 0 gives max(30, min(10,
        // 290)) = 30, so the caption starts at the graph's left edge.
        const int left = std::max(leftOffset, std::min(leftOffset + x - textWidth / 2, leftOffset + width - textWidth));
        // The text keeps 7 pixels clear on the graph side, room for the 6-pixel ticks.
        TRect box(left, bottom ? 7 : 0, left + textWidth, bottom ? bitmap->Height() : bitmap->Height() - 7);
        canvas->DrawText(caption, box, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(tick);
        const int h = bitmap->Height();
        // Major ticks are 6 pixels long and one pixel wide, on the strip's edge next to the graph.
        canvas->FillRect(bottom ? TRect(leftOffset + x - 1, 0, leftOffset + x, 6)
                                : TRect(leftOffset + x - 1, h - 6, leftOffset + x, h));
        if (p.minorStep > 0) {
            // Minor ticks, 4 pixels long, fill the space up to the next label. For the first label
            // they start one label step earlier: x 20, step 50 and minor 10 give columns -20
            // through 60.
            for (int m = (labels == 0 ? x - p.labelStep : x) + p.minorStep; m < x + p.labelStep - p.minorStep + 1;
                 m += p.minorStep)
                canvas->FillRect(bottom ? TRect(leftOffset + m - 1, 0, leftOffset + m, 4)
                                        : TRect(leftOffset + m - 1, h - 4, leftOffset + m, h));
        }
        // Restores the clear brush for the next caption.
        canvas->Brush()->SetStyle(bsClear);
    }
}

// ---- the Y scale

void TBaseAudioVisualization::yTick(TBitmap* bitmap, bool right, int row, int length)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(ColorToRGB(cl3DDkShadow));
    const int w = bitmap->Width();
    // On a right strip the tick starts at its left edge, and on a left strip it ends at its right
    // edge; either way it touches the graph.
    canvas->FillRect(right ? TRect(0, row, length, row + 1) : TRect(w - length, row, w, row + 1));
    canvas->Brush()->SetStyle(bsClear);
}

void TBaseAudioVisualization::yLabel(TBitmap* bitmap, bool right, int top, int bottom, const std::string& text)
{
    // Leaves the same 7-pixel tick gap on the graph side and centres the text in the remaining
    // width.
    TRect box(right ? 7 : 0, top, right ? bitmap->Width() : bitmap->Width() - 7, bottom);
    bitmap->Canvas()->DrawText(text, box, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

void TBaseAudioVisualization::DrawVerticalCaption(TBitmap* bitmap, bool right, bool noText, int style, bool symmetric)
{
    prepareCanvas(bitmap);
    // When the top scale is shown, the Y strip starts at scaleRect_.top, so every row shifts down
    // by the top strip's height.
    const int topOffset = topScaleVisible_ ? internalArea_.top - scaleRect_.top : 0;
    if (symmetricYScale_)
        symmetric = true;
    const int height = internalArea_.Height();
    // Example: height 200 and caption height 14 give zero row 193 and range 186, or, when
    // symmetric, zero row 100 and range 93 each way.
    const double zeroRow = symmetric ? height / 2 : height - captionHeight_ / 2;
    const int range = symmetric ? (height - captionHeight_) / 2 : height - captionHeight_;
    if (range <= 0)
        return;
    // Each style refills the Y grid from scratch; other style values draw nothing and leave it
    // empty.
    yGrid_.clear();
    const bool text = !noText && bitmap;
    switch (style) {
    case 0: drawYStyle0(bitmap, right, !text, symmetric, zeroRow, range, topOffset); break;
    case 1: drawYStyle1(bitmap, right, !text, range, topOffset); break;
    case 2: drawYStyle2(bitmap, right, !text, symmetric, range, topOffset); break;
    default: break;
    }
}

void TBaseAudioVisualization::drawYStyle0(TBitmap* bitmap, bool right, bool noText, bool symmetric, double zeroRow,
                                          int range, int topOffset)
{
    // Labels are kept at least two text heights apart.
    const int th2 = 2 * Canvas()->TextHeight(kMeasureText);
    // A symmetric scale runs from 0 up to the maximum and is mirrored below the middle.
    const double minY = symmetricYScale_ ? 0.0 : minScaleY_;
    const TYScaleStep s = YScaleStep(minY, maxScaleY_);
    const double span = s.top - minY;
    double n = std::max(1.0, std::trunc(span / s.step));
    double labelStep = s.step;
    // Widens the label step one base step at a time until each step gets at least 2 pixels,
    // stopping (and undoing the last widening) once the step would exceed the span. A span of 250
    // in steps of 10 over 30 pixels gives 1.2 pixels, so the step becomes 20 with 12 steps of 2.5
    // pixels.
    while (range / n < 2) {
        labelStep += s.step;
        if (span >= labelStep)
            n = std::max(1.0, std::trunc(span / labelStep));
        else {
            labelStep -= s.step;
            break;
        }
    }
    const double pixelsPerStep = range / n;
    if (!(pixelsPerStep > 0))
        return;
    zeroRow += topOffset;
    double value = s.decimals == 0 ? std::trunc(minY) : minY;
    // Starting one spacing back ensures the row at zero always gets a label.
    double lastLabel = -th2;
    int labels = 0;
    // The +2 slack lets accumulated float error still reach the top row.
    for (double pos = 0.0; pos <= range + 2 && labels < kMaxLabels;
         pos += pixelsPerStep, value += labelStep, ++labels) {
        // Rows that are too close to the last label get only a 4-pixel tick. At 7.44 pixels per
        // step and a spacing of 28, every fourth row is labelled.
        if (pos - lastLabel < th2) {
            if (!noText) {
                yTick(bitmap, right, clampInt(zeroRow - pos) - 1, 4);
                if (symmetric)
                    yTick(bitmap, right, clampInt(zeroRow + pos), 4);
            }
            continue;
        }
        lastLabel = std::trunc(pos);
        // Grid rows are stored relative to internalArea_.top, which DrawInternalArea adds back.
        yGrid_.push_back(clampInt(zeroRow - pos - topOffset));
        if (symmetric)
            yGrid_.push_back(clampInt(zeroRow + pos - topOffset));
        if (noText)
            continue;
        const std::string caption = decimalText(value, s.decimals);
        // The label box is one text height tall, centred on its row.
        yLabel(bitmap, right, clampInt(zeroRow - pos - th2 / 4), clampInt(zeroRow - pos + th2 / 4 + 1), caption);
        yTick(bitmap, right, clampInt(zeroRow - pos) - 1, 6);
        if (symmetric) {
            // Only a symmetric Y scale negates the mirrored label; a forced symmetric layout
            // repeats the same value.
            const std::string mirrored = symmetricYScale_ ? decimalText(-value, s.decimals) : caption;
            yLabel(bitmap, right, clampInt(zeroRow + pos - th2 / 4), clampInt(zeroRow + pos + th2 / 4 + 1), mirrored);
            yTick(bitmap, right, clampInt(zeroRow + pos), 6);
        }
    }
}

void TBaseAudioVisualization::drawYStyle1(TBitmap* bitmap, bool right, bool noText, int range, int topOffset)
{
    const int th2 = 2 * Canvas()->TextHeight(kMeasureText);
    const int quarter = captionHeight_ / 4;
    // The rows run half a caption height lower, to the bottom of the scale.
    range += captionHeight_ / 2;
    const int units = clampInt(std::trunc(maxScaleY_ - minScaleY_));
    // MulDiv gives the rounded a*b/c. perLabel is the number of units between labels and minor is
    // the pixels per unit: 60 units, spacing 28 and range 200 give 8 units and a minor tick every
    // 3 pixels.
    const int perLabel = MulDiv(units, th2, range);
    const int minor = perLabel != 0 ? th2 / perLabel : 0;
    for (int y = quarter; y <= range + quarter && static_cast<int>(yGrid_.size()) < kMaxLabels; y += th2) {
        // Values count down from 0 at the top; at 28 pixels in, that example gives -8.
        const int value = -MulDiv(units, y - quarter, range);
        yGrid_.push_back(y);
        if (noText)
            continue;
        yTick(bitmap, right, y + topOffset, 6);
        for (int k = minor; minor > 0 && k < th2 - minor && y + k + 1 <= quarter + range; k += minor)
            yTick(bitmap, right, y + topOffset + k, 4);
        yLabel(bitmap, right, y + topOffset - th2 / 4, y + topOffset + th2 / 4 + 1, std::to_string(value));
    }
    // A scale with no rows or more than 19 draws no horizontal grid.
    if (yGrid_.empty() || yGrid_.size() > 19)
        yGrid_.clear();
}

void TBaseAudioVisualization::drawYStyle2(TBitmap* bitmap, bool right, bool noText, bool symmetric, int range,
                                          int topOffset)
{
    const int th2 = 2 * Canvas()->TextHeight(kMeasureText);
    const int half = captionHeight_ / 2;
    const double max = maxScaleY_;
    // Walks down from the maximum in linear steps of perStep value units per label spacing.
    const int perStep = MulDiv(clampInt(std::trunc(max)), th2, range);
    long long current = static_cast<long long>(std::clamp(std::trunc(max), -9e18, 9e18));
    double lastDb = 1.0, db = 0.0;
    int prevY = -th2;
    // Decibels use 20*log10 for the symmetric (amplitude) layout and 10*log10 otherwise; the
    // exponent undoes the same factor.
    const double factor = symmetric ? 20.0 : 10.0;
    const double exponent = symmetric ? 0.05 : 0.1;
    const int height = internalArea_.Height();
    for (int y = 0; y <= range && static_cast<int>(yGrid_.size()) < kMaxLabels; y += th2) {
        double level = 0.0;
        // Each row's level is rounded up to a whole dB. When there is no room for another label or
        // the value reaches 0, the row jumps to the bottom of the range, and the loop then ends
        // after it.
        if (range >= y + th2 && current > 0 && max > 0) {
            db = std::ceil(std::log10(current / max) * factor);
            level = std::trunc(std::pow(10.0, db * exponent) * max);
            current -= perStep;
        } else
            y = range;
        // A row is drawn only when its dB value is new and not above 0, or at the bottom. Starting
        // lastDb at 1 ensures the 0 dB row is drawn. With factor 20 and max 100, current 90 gives
        // -0.9, rounded up to 0, and is skipped; 80 gives -1.
        if (!((db <= 0 && std::abs(db - lastDb) > 0.0001) || level == 0))
            continue;
        // In the symmetric layout the bottom row is the centre, so a mirrored copy would overlap
        // it.
        const bool infinite = level == 0 || range < y + th2;
        if (!noText) {
            yTick(bitmap, right, topOffset + y + half, 6);
            if (symmetric && !infinite)
                yTick(bitmap, right, topOffset + height - half - y, 6);
            // Puts one minor tick at each whole dB skipped: from 0 dB at row 0 to -3 dB at row 84,
            // ticks go at 28 and 56.
            const int steps = clampInt(std::abs(std::trunc(lastDb - db)));
            const int s = steps != 0 ? MulDiv(y - prevY, 1, steps) : 0;
            for (int row = prevY + s; s > 0 && row < y; row += s) {
                yTick(bitmap, right, topOffset + row + half, 4);
                if (symmetric)
                    yTick(bitmap, right, topOffset + height - half - row, 4);
            }
            const std::string caption = infinite ? "-\u221E" : std::to_string(clampInt(std::trunc(db)));
            yLabel(bitmap, right, half + topOffset + y - th2 / 4, half + topOffset + y + th2 / 4 + 1, caption);
            if (symmetric && !infinite)
                yLabel(bitmap, right, topOffset + height - half - y - th2 / 4,
                       topOffset + height - half - y + th2 / 4 + 1, caption);
        }
        prevY = y;
        yGrid_.push_back(half + y);
        if (symmetric)
            yGrid_.push_back(height - half - y);
        lastDb = db;
    }
}

// ---- the area

void TBaseAudioVisualization::DrawInternalArea(TBitmap* bitmap)
{
    // Skips the GDI+ setup when there is nothing to draw.
    if (xGrid_.empty() && yGrid_.empty() && !centerLineVisible_ && !gainLineVisible_)
        return;
    // Skin colours are used only when useSkinsDraw_ is set and a skin is present; otherwise a
    // fixed translucent colour is used.
    const TKZMAudioTransformDisplaySkinData* entry = useSkinsDraw_ ? DisplayEntry() : nullptr;
    Gdiplus::Graphics graphics(bitmap->Canvas()->Handle());
    Gdiplus::Pen pen(entry ? AlphaColor(entry->GridLinesColor, 50) : Gdiplus::Color(0x320000FFu), 1.0f);
    const Gdiplus::REAL dashes[] = {5.0f, 5.0f};
    // The same dashed pen draws the grid, the centre line and the gain lines.
    pen.SetDashPattern(dashes, 2);
    auto line = [&](int x1, int y1, int x2, int y2) { graphics.DrawLine(&pen, x1, y1, x2, y2); };
    // X grid offsets count from valueArea_.left, and the lines span the inner area's full height.
    for (int x : xGrid_)
        line(valueArea_.left + x, internalArea_.top, valueArea_.left + x, internalArea_.bottom);
    for (int y : yGrid_)
        line(valueArea_.left, internalArea_.top + y, valueArea_.right, internalArea_.top + y);
    if (centerLineVisible_) {
        // Without a skin the centre line keeps the grid colour; with one it is opaque.
        if (entry)
            pen.SetColor(AlphaColor(entry->CentralLineColor, 255));
        const int middle = valueArea_.top + (valueArea_.bottom - valueArea_.top) / 2;
        line(valueArea_.left, middle, valueArea_.right, middle);
    }
    if (gainLineVisible_) {
        if (entry)
            pen.SetColor(AlphaColor(entry->GainColor, 255));
        // The gain lines mark the value area's top and bottom edges.
        line(valueArea_.left, valueArea_.top, valueArea_.right, valueArea_.top);
        line(valueArea_.left, valueArea_.bottom, valueArea_.right, valueArea_.bottom);
    }
}
