/*
 * Draws a scrolling chart of traffic values with a time axis. Each TKZMTraffSeries holds a fixed
 * number of values that shift left once the series is full. AppendPoints pushes one value into
 * every series, moves the time labels one point step left and may rescale the Y range. Painting
 * runs through CreateControlDefaultImage or CreateControlSkinImage into drawChart, which refreshes
 * the chart rectangle and then draws the Y axis and grid, the time axis with "mm:ss" labels, and
 * the series lines. The time labels are anchored by newestOffset_ and newestTime_; Reset, the
 * correction timer and drawTimeAxis set these back to the right edge and the clock.
 */
#include "controls/audio/TraffGraphic.h"
#include "controls/audio/private/AlphaColor.h"

#include "controls/audio/AudioDisplaySkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/GdiPlus.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Interval of the one-shot correction timer. Fifteen seconds after AppendPoints starts it, the
// time labels are re-anchored to the clock.
constexpr unsigned kCorrectionMs = 15000;
// Rows beyond this distance from the plot are clamped: far-off values stay drawable lines.
constexpr double kFarRows = 1e6;

// The default Clock: system time in seconds since the epoch, fractions included.
double systemSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// "nn:ss" of a UTC time in seconds.
std::string minutesSeconds(double seconds)
{
    // floor, not truncation, so -0.5 s falls in the second before zero.
    const auto whole = static_cast<long long>(std::floor(seconds));
    // Wraps into one day even for negative input: -1 gives 86399, shown as "59:59".
    const long long inDay = ((whole % 86400) + 86400) % 86400;
    char text[8];
    // Minutes of the hour, then seconds: 3725 gives "02:05". The 8-byte buffer holds the five
    // characters and the terminator.
    std::snprintf(text, sizeof text, "%02lld:%02lld", (inDay / 60) % 60, inDay % 60);
    return text;
}

} // namespace

// ---- TKZMTraffSeries

TKZMTraffSeries::TKZMTraffSeries(std::string name, TColor color, int capacity)
    : Name(std::move(name)), Color(color), values_(static_cast<std::size_t>(std::max(capacity, 0)), 0.0)
{
}

double TKZMTraffSeries::Value(int index) const
{
    // An index out of range, including any index into an empty series, reads as 0.0.
    return index >= 0 && index < Capacity() ? values_[static_cast<std::size_t>(index)] : 0.0;
}

void TKZMTraffSeries::Resize(int capacity)
{
    // A negative or unchanged capacity leaves the series as it is.
    if (capacity == Capacity() || capacity < 0)
        return;
    std::vector<double> values(static_cast<std::size_t>(capacity), 0.0);
    // Shrinking keeps the values at indices 0..capacity-1 and drops the later ones: 10 values
    // shrunk to capacity 4 keep indices 0-3. When no value is held, the copy count max(current_ +
    // 1, 0) is 0.
    current_ = std::min(current_, capacity - 1);
    std::copy_n(values_.begin(), std::max(current_ + 1, 0), values.begin());
    values_ = std::move(values);
}

void TKZMTraffSeries::Append(double value)
{
    // A series of capacity 0 stores nothing.
    if (values_.empty())
        return;
    // Once the series is full, every value moves one place left and the oldest falls off. Capacity
    // 3 holding a,b,c becomes b,c,d when d is appended.
    if (current_ + 1 >= Capacity())
        std::rotate(values_.begin(), values_.begin() + 1, values_.end());
    else
        ++current_;
    values_[static_cast<std::size_t>(current_)] = value;
}

// ---- TKZMTraffGraphic

TKZMTraffGraphic::TKZMTraffGraphic(TComponent* owner)
    : TspSkinCustomControl(owner), Clock(systemSeconds), backColor_(clBtnFace)
{
    // The timer starts disabled. AppendPoints enables it, and correctionTimer disables it again
    // after one tick.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(kCorrectionMs);
    timer_->OnTimer = [this](TObject* sender) { correctionTimer(sender); };
    SetSkinDataName("KZMTraffGraphic");
    // This must come before Reset, which takes the label anchor from chartWidth().
    chartRect_ = TRect(0, 0, Width(), Height());
    Reset();
}

TKZMTraffGraphic::~TKZMTraffGraphic() = default;

void TKZMTraffGraphic::SetPointsCount(int count)
{
    // At least two points are needed, because the horizontal step divides the plot width by
    // pointsCount_ - 1.
    if (count < 2 || count == pointsCount_)
        return;
    pointsCount_ = count;
    for (auto& s : series_)
        s->Resize(count);
    // Every series is resized to the new count, and the chart's newest index is clamped with them.
    current_ = std::min(current_, count - 1);
    Invalidate();
}

void TKZMTraffGraphic::SetPointToSecond(double pointsPerSecond)
{
    // Non-finite rates are refused. Any accepted change restarts the chart, because the seconds
    // each label spans depend on this rate.
    if (!std::isfinite(pointsPerSecond) || pointsPerSecond == pointToSecond_)
        return;
    pointToSecond_ = pointsPerSecond;
    Reset();
}

void TKZMTraffGraphic::SetMinY(double value)
{
    // While autoSize_ is set, AutoRange owns the range, so a manual bound is ignored.
    if (autoSize_ || !std::isfinite(value) || value == minY_)
        return;
    minY_ = value;
    Invalidate();
}

void TKZMTraffGraphic::SetMaxY(double value)
{
    if (autoSize_ || !std::isfinite(value) || value == maxY_)
        return;
    maxY_ = value;
    Invalidate();
}

void TKZMTraffGraphic::SetAutoSize(bool autoSize)
{
    if (autoSize == autoSize_)
        return;
    autoSize_ = autoSize;
    Invalidate();
}

void TKZMTraffGraphic::SetWidthCaption(int width)
{
    if (width == widthCaption_)
        return;
    widthCaption_ = width;
    Invalidate();
}

void TKZMTraffGraphic::SetHeightCaption(int height)
{
    if (height == heightCaption_)
        return;
    heightCaption_ = height;
    Invalidate();
}

void TKZMTraffGraphic::SetVerticalAxisCaption(const TStrings& captions)
{
    verticalAxisCaption_.Assign(captions);
    Invalidate();
}

void TKZMTraffGraphic::SetBackColor(TColor color)
{
    if (color == backColor_)
        return;
    backColor_ = color;
    // Only the unskinned image paints backColor_, so with a skin entry there is nothing to
    // repaint.
    if (!TraffEntry())
        Invalidate();
}

int TKZMTraffGraphic::CurrentPointsCount() const { return series_.empty() ? 0 : series_.front()->CurrentIndex(); }

int TKZMTraffGraphic::AddSeries(const std::string& name, TColor color, int lineWidth, int skinColorIndex)
{
    // A new series gets pointsCount_ slots and becomes the last index, which is returned.
    auto series = std::make_unique<TKZMTraffSeries>(name, color, pointsCount_);
    series->LineWidth = lineWidth;
    series->SkinColorIndex = skinColorIndex;
    series_.push_back(std::move(series));
    Invalidate();
    return SeriesCount() - 1;
}

void TKZMTraffGraphic::DeleteSeries(int index)
{
    // Series gives null for an index out of range, so such a call does nothing.
    if (!Series(index))
        return;
    series_.erase(series_.begin() + index);
    Invalidate();
}

TKZMTraffSeries* TKZMTraffGraphic::Series(int index) const
{
    return index >= 0 && index < SeriesCount() ? series_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TKZMTraffGraphic::AppendPoints(const std::vector<double>& values)
{
    // Value i goes to series i. Series without a value get 0.0, and extra values are dropped.
    for (std::size_t i = 0; i < series_.size(); ++i)
        series_[i]->Append(i < values.size() ? values[i] : 0.0);
    // current_ stays at the last slot once the chart is full, in step with the series, which now
    // shift.
    current_ = std::min(current_ + 1, pointsCount_ - 1);
    // The points move one step left, and the time labels with them.
    newestOffset_ -= static_cast<double>(PlotRect().Width()) / (pointsCount_ - 1);
    // Only the first append of a run starts the correction timer; later appends find it already
    // enabled.
    if (UseTimerForCorrection && !timer_->Enabled())
        timer_->SetEnabled(true);
    if (autoSize_)
        AutoRange();
    Invalidate();
}

void TKZMTraffGraphic::Reset()
{
    for (auto& s : series_)
        s->Reset();
    // -1 marks that there are no points: drawSeries draws nothing and AutoRange sets a zero range.
    current_ = -1;
    // The newest time label starts at the right edge of the plot, stamped with the current clock.
    newestOffset_ = chartWidth();
    carry_ = 0.0;
    newestTime_ = Clock ? Clock() : 0.0;
    // A range the user set stays; only a range that follows the data starts again.
    if (autoSize_) {
        minY_ = maxY_ = 0.0;
        unit_ = 0;
    }
    Invalidate();
}

void TKZMTraffGraphic::AutoRange()
{
    if (series_.empty())
        return;
    if (current_ < 0) {
        minY_ = maxY_ = 0.0;
        unit_ = 0;
        return;
    }
    double hi = series_.front()->Value(0);
    double lo = hi;
    for (const auto& s : series_)
        for (int i = 0; i <= current_; ++i) {
            const double v = s->Value(i);
            if (std::isfinite(v)) {
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
    // Non-finite extremes give the range 0..0.
    if (!std::isfinite(hi) || !std::isfinite(lo))
        hi = lo = 0.0;
    minY_ = lo;
    // The maximum grows at least twofold and shrinks only below half, so the scale does not jump
    // with every point. With maxY_ 1000, a peak of 1500 gives 2000 and a peak of 2500 gives 2500.
    // With maxY_ 2000, a peak of 1200 keeps 2000 and a peak of 900 gives 900.
    if (hi > maxY_)
        maxY_ = hi < 2 * maxY_ ? 2 * maxY_ : hi;
    else if (hi < 0.5 * maxY_)
        maxY_ = hi;
    // Unit 0, 1 or 2 divides the labels by 1, 1024 or 1024². From 1024³ up, unit_ keeps its
    // previous value.
    if (maxY_ < 1024.0)
        unit_ = 0;
    else if (maxY_ < 1024.0 * 1024)
        unit_ = 1;
    else if (maxY_ < 1024.0 * 1024 * 1024)
        unit_ = 2;
}

TRect TKZMTraffGraphic::PlotRect() const
{
    // Caption columns sit on both sides of the plot, and the caption row below it.
    return TRect(chartRect_.left + widthCaption_, chartRect_.top, chartRect_.right - widthCaption_,
                 chartRect_.bottom - heightCaption_);
}

double TKZMTraffGraphic::PointX(int i) const
{
    const TRect plot = PlotRect();
    // Example with 5 points: the step is a quarter of the plot. With current_ 1 the shift is 3, so
    // points 0 and 1 land at 3 and 4 steps, which is the right edge.
    const double step = static_cast<double>(plot.Width()) / (pointsCount_ - 1);
    // While the chart fills, the newest point sits at the right edge.
    const int shift = current_ >= pointsCount_ - 1 ? 0 : pointsCount_ - 1 - current_;
    return plot.left + step * (shift + i);
}

double TKZMTraffGraphic::ValueY(double value) const
{
    // NaN serves as a gap marker; drawSeries skips it, which breaks the line.
    if (!std::isfinite(value))
        return std::nan("");
    const TRect plot = PlotRect();
    const double range = maxY_ - minY_;
    // A zero or inverted range puts every value on the bottom edge.
    const double rows = range > 0 ? (value - minY_) * plot.Height() / range : 0.0;
    return plot.bottom - std::clamp(rows, -kFarRows, kFarRows);
}

bool TKZMTraffGraphic::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // Only traffic-graphic entries are accepted, and TraffEntry's static_cast depends on this.
    return dynamic_cast<const TKZMTraffGraphicSkinData*>(entry) != nullptr;
}

const TKZMTraffGraphicSkinData* TKZMTraffGraphic::TraffEntry() const
{
    return static_cast<const TKZMTraffGraphicSkinData*>(SkinEntry());
}

void TKZMTraffGraphic::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // The new entry's geometry is applied before the range is recomputed and the control repaints.
    updateChartRect();
    AutoRange();
    Invalidate();
}

void TKZMTraffGraphic::Resize()
{
    TspSkinCustomControl::Resize();
    updateChartRect();
}

void TKZMTraffGraphic::updateChartRect()
{
    const TKZMTraffGraphicSkinData* entry = TraffEntry();
    if (!entry) {
        chartRect_ = TRect(0, 0, Width(), Height());
        return;
    }
    // Left and top come from LeftTopPoint. Right and bottom keep the skin picture's margins beyond
    // RightBottomPoint, so the chart stretches with the control: SkinRect width 200,
    // RightBottomPoint.x 180 and control width 500 give right 480.
    chartRect_ = TRect(entry->LeftTopPoint.x, entry->LeftTopPoint.y,
                       Width() - (entry->SkinRect.Width() - entry->RightBottomPoint.x),
                       Height() - (entry->SkinRect.Height() - entry->RightBottomPoint.y));
}

// The plot width: the chart width less a caption column on each side.
int TKZMTraffGraphic::chartWidth() const { return chartRect_.Width() - 2 * widthCaption_; }

void TKZMTraffGraphic::correctionTimer(TObject*)
{
    // Fires once. It re-anchors the newest label at the right edge with the current clock,
    // dropping the drift that builds up from adding secondsPerLabel_ one step at a time.
    timer_->SetEnabled(false);
    newestOffset_ = chartWidth();
    newestTime_ = Clock ? Clock() : 0.0;
    Invalidate();
}

void TKZMTraffGraphic::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(backColor_);
    // The unskinned image is the back colour alone, with the chart drawn on top.
    canvas->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    drawChart(bitmap);
}

void TKZMTraffGraphic::CreateControlSkinImage(TBitmap* bitmap)
{
    // The base paints the skin first; the entry's font then applies to all chart text.
    TspSkinCustomControl::CreateControlSkinImage(bitmap);
    if (const TKZMTraffGraphicSkinData* entry = TraffEntry()) {
        TFont* font = bitmap->Canvas()->Font();
        font->SetName(entry->FontName);
        font->SetStyle(entry->FontStyle);
        font->SetHeight(entry->FontHeight);
        font->SetColor(entry->FontColor);
    }
    drawChart(bitmap);
}

void TKZMTraffGraphic::drawChart(TBitmap* bitmap)
{
    // The geometry is refreshed before every paint, so a resize or a skin change is drawn at the
    // current size.
    updateChartRect();
    drawYAxis(bitmap);
    drawTimeAxis(bitmap);
    drawSeries(bitmap);
}

std::string TKZMTraffGraphic::YLabelText(double value, int unit)
{
    char text[400];
    // Locale-free: the point is the separator whatever the user's settings.
    const auto written = unit != 0
                             ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1)
                             : std::to_chars(text, text + sizeof text, std::trunc(value), std::chars_format::fixed, 0);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

// Where a label goes: centred on its box; a label wider than the box is moved inside the
// chart rather than cut at the control's edge.
TRect TKZMTraffGraphic::labelPlace(const TCanvas* canvas, const std::string& text, const TRect& box) const
{
    const int width = canvas->TextWidth(text);
    // Example: with the chart starting at 10, a 60-wide text in box 0..40 would start at -10 and
    // is moved to 10.
    const int left = std::max(chartRect_.left, std::min((box.left + box.right - width) / 2, chartRect_.right - width));
    return TRect(left, box.top, left + width, box.bottom);
}

void TKZMTraffGraphic::drawLabel(TCanvas* canvas, const std::string& text, const TRect& box) const
{
    TRect r = labelPlace(canvas, text, box);
    // DT_NOCLIP keeps a text that is wider than its box whole.
    canvas->DrawText(text, r, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
}

void TKZMTraffGraphic::drawYAxis(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    const TKZMTraffGraphicSkinData* entry = TraffEntry();
    const TRect plot = PlotRect();
    canvas->Pen()->SetColor(entry ? entry->AxisColor : clBlack);
    canvas->Pen()->SetWidth(entry ? entry->AxisWidth : 1);
    // Vertical axes are drawn at both plot edges and run up to the chart top.
    canvas->MoveTo(plot.left, plot.bottom);
    canvas->LineTo(plot.left, chartRect_.top);
    canvas->MoveTo(plot.right, plot.bottom);
    canvas->LineTo(plot.right, chartRect_.top);
    if (entry) {
        canvas->Pen()->SetColor(entry->GridColor);
        canvas->Pen()->SetWidth(entry->GridWidth);
    }
    // Grid lines go up from the bottom every b rows, where b is a fifth of the plot height, and
    // stop b rows below the top. The k-th line is labelled minY_ plus k fifths of the range, in
    // the chosen unit.
    const int b = (chartRect_.Height() - heightCaption_) / 5;
    if (b <= 0)
        return;
    const double scale = unit_ == 2 ? 1024.0 * 1024 : unit_ == 1 ? 1024.0 : 1.0;
    const double labelStep = (maxY_ - minY_) * 0.2 / scale;
    const double first = minY_ / scale;
    // A clear brush, so the labels do not paint over the grid lines.
    canvas->Brush()->SetStyle(bsClear);
    const int textHeight = canvas->TextHeight("0");
    int k = 1;
    for (int y = plot.bottom - b; y >= chartRect_.top + b; y -= b, ++k) {
        canvas->MoveTo(plot.left, y);
        canvas->LineTo(plot.right, y);
        const std::string label = YLabelText(first + k * labelStep, unit_);
        // Each label appears in both caption columns.
        for (int left : {chartRect_.left, chartRect_.right - widthCaption_})
            drawLabel(canvas, label, TRect(left, y - textHeight / 2, left + widthCaption_ - 1, y - textHeight / 2 + textHeight));
    }
    // The unit caption is the unit_-th string, drawn in bold at the top of each caption column
    // when the list is that long. The saved style is restored afterwards.
    if (unit_ < verticalAxisCaption_.Count()) {
        const TFontStyles plain = canvas->Font()->Style();
        TFontStyles bold = plain;
        canvas->Font()->SetStyle(bold << fsBold);
        for (int left : {chartRect_.left, chartRect_.right - widthCaption_})
            drawLabel(canvas, verticalAxisCaption_[unit_],
                      TRect(left, chartRect_.top, left + widthCaption_ - 1, chartRect_.top + textHeight));
        canvas->Font()->SetStyle(plain);
    }
}

void TKZMTraffGraphic::drawTimeAxis(TBitmap* bitmap)
{
    const int width = chartWidth();
    if (width < 1)
        return;
    TCanvas* canvas = bitmap->Canvas();
    const TKZMTraffGraphicSkinData* entry = TraffEntry();
    const TRect plot = PlotRect();
    canvas->Pen()->SetColor(entry ? entry->AxisColor : clBlack);
    canvas->Pen()->SetWidth(entry ? entry->AxisWidth : 1);
    canvas->MoveTo(plot.left, plot.bottom);
    canvas->LineTo(plot.right, plot.bottom);
    if (entry) {
        canvas->Pen()->SetColor(entry->GridColor);
        canvas->Pen()->SetWidth(entry->GridWidth);
    }
    // Two widths of "00:00" give the spacing between time labels. The minimum of 1 makes sure the
    // loops advance.
    labelWidth_ = std::max(2 * canvas->TextWidth("00:00"), 1);
    // No labels are drawn without a positive width and rate.
    if (width * pointToSecond_ <= 0)
        return;
    // The seconds that one label spacing spans: 60-pixel labels on a 300-pixel plot of 100 points
    // at 1 point per second span 20 s.
    secondsPerLabel_ = labelWidth_ * static_cast<double>(pointsCount_) / (width * pointToSecond_);
    // As appends move the newest label left, a new label is added at the right each time a whole
    // spacing opens. With width 300 and spacing 60, an offset of 239 becomes 299 and the time
    // gains 20 s.
    while (width - labelWidth_ > newestOffset_) {
        newestOffset_ += labelWidth_;
        newestTime_ += secondsPerLabel_;
    }
    // When the anchor is off the left edge, or within a pixel of the right edge, it is taken
    // afresh from the clock and the correction timer is no longer needed.
    if (newestOffset_ < 0 || std::abs(newestOffset_ - width) < 1) {
        timer_->SetEnabled(false);
        newestOffset_ = width;
        newestTime_ = Clock ? Clock() : 0.0;
    }
    canvas->Brush()->SetStyle(bsClear);
    double left = newestOffset_;
    double time = newestTime_;
    // The labels go from the newest leftwards; one moved inside the chart onto the label right
    // of it is left out, as is one that would touch it.
    constexpr int kLabelGap = 4;
    int freeRight = INT_MAX;
    // The fractional part of the offset is summed over paints. When the sum reaches 1, this paint
    // draws every box one pixel further right.
    carry_ += left - std::trunc(left);
    const int nudge = carry_ >= 1 ? 1 : 0;
    if (nudge)
        carry_ -= 1;
    // The guard caps the loop at 10000 labels; the loop normally ends when a box passes the left
    // edge.
    for (int guard = 0; guard < 10000; ++guard) {
        const int boxLeft = static_cast<int>(std::trunc(left)) + nudge;
        const int boxRight = static_cast<int>(std::trunc(left + labelWidth_)) + nudge;
        if (boxRight <= 0)
            break;
        // The box is centred on the label's position and shifted by the left caption column.
        TRect box(widthCaption_ + boxLeft - labelWidth_ / 2, plot.bottom + 1,
                  widthCaption_ + boxRight - labelWidth_ / 2, plot.bottom + heightCaption_);
        const std::string label = minutesSeconds(time);
        // A label is drawn only if its placed right edge stays at least 4 pixels left of the label
        // drawn before it.
        if (const TRect place = labelPlace(canvas, label, box); place.right + kLabelGap <= freeRight) {
            drawLabel(canvas, label, box);
            freeRight = place.left;
        }
        // A grid line is drawn at each label position that lies inside the plot.
        if (boxRight > 0 && boxRight < chartRect_.right - 2 * widthCaption_) {
            canvas->MoveTo(plot.left + boxRight, plot.bottom);
            canvas->LineTo(plot.left + boxRight, chartRect_.top);
        }
        left -= labelWidth_;
        time -= secondsPerLabel_;
    }
}

void TKZMTraffGraphic::drawSeries(TBitmap* bitmap)
{
    // With no points yet there is nothing to draw.
    if (current_ < 0)
        return;
    Gdiplus::Graphics graphics(bitmap->Canvas()->Handle());
    // Lines are drawn anti-aliased through GDI+ on the canvas's device context.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const TRect plot = PlotRect();
    for (const auto& s : series_) {
        if (!s->Visible)
            continue;
        // A skin colour index counts only when skin data exists; otherwise the series' own colour
        // is used.
        const bool skinColor = s->SkinColorIndex >= 0 && SkinData();
        const TColor color = skinColor ? SkinData()->SkinColors().Color(s->SkinColorIndex) : s->Color;
        Gdiplus::Pen pen(AlphaColor(color, 127), static_cast<Gdiplus::REAL>(s->LineWidth));
        bool havePrevious = false;
        double px = 0, py = 0;
        for (int i = 0; i <= std::min(current_, pointsCount_ - 1); ++i) {
            const double x = PointX(i);
            const double y = ValueY(s->Value(i));
            // A point past the right edge, or a NaN value, ends the current line; drawing starts
            // again at the next drawable point.
            if (x > plot.right + 0.5 || std::isnan(y)) {
                havePrevious = false;
                continue;
            }
            if (havePrevious)
                graphics.DrawLine(&pen, static_cast<Gdiplus::REAL>(px), static_cast<Gdiplus::REAL>(py),
                                  static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
            px = x;
            py = y;
            havePrevious = true;
        }
    }
}
