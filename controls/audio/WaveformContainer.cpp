/*
 * Shows the waveform of the file held by a TAudioEditor5 behind the envelope editor of the base
 * container, optionally with the "result", each sample scaled by the envelope's spline gain. Every
 * use reads the file anew through ReadFile; X values are sample indexes, converted to milliseconds
 * or frames only for captions and external values. Editor events, style changes and area changes
 * drop a cached ARGB bitmap of the outlines. DrawInternalArea rebuilds that bitmap lazily from the
 * editor's per-pixel min/max arrays via BuildPointLists and paints it between the base background
 * and the envelope.
 */
#include "controls/audio/WaveformContainer.h"
#include "controls/audio/private/AlphaColor.h"

#include "controls/audio/AudioDisplaySkinData.h"
#include "foundation/TimeUtils.h"
#include "platform/engine/HRCheck.h"
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Saturating conversions: labels of absurd values must not overflow.
std::int64_t roundTo64(double value)
{
    // Only NaN fails `value == value`, so NaN becomes 0; ±9.2e18 lies just inside the int64 range,
    // so llround cannot overflow.
    if (!(value == value))
        return 0;
    return std::llround(std::clamp(value, -9.2e18, 9.2e18));
}

std::int32_t truncTo32(double value)
{
    if (!(value == value))
        return 0;
    // The bounds are exactly the int32 range and trunc rounds toward zero: 3.9 gives 3, -3.9 gives
    // -3.
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

std::int32_t clampTo32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The row of a sample value: the middle less the value's share of half the height (rounded
// as MulDiv rounds, in 64 bits).
int rowOf(int height, std::int64_t value, std::int64_t fullScale)
{
    const int half = height / 2;
    // Positive values rise above the middle. For height 101, half is 50; a value of fullScale/2
    // gives row 25, and -fullScale gives row 100. Callers pass only fullScale > 0.
    return half - static_cast<int>(std::llround(double(half) * double(value) / double(fullScale)));
}

// Samples a pixel per channel below which one trace is drawn instead of a band, by rate.
double singleTraceThreshold(std::int32_t sampleRate)
{
    // Below 8000 Hz the threshold is 12, from 8000 to 23000 Hz it is 25, above 23000 Hz it is 40.
    if (sampleRate < 8000)
        return 12;
    return sampleRate > 23000 ? 40 : 25;
}

} // namespace

TKZMWaveformContainer::TKZMWaveformContainer(TComponent* owner) : TKZMEnvelopeContainer(owner) {}

TKZMWaveformContainer::~TKZMWaveformContainer()
{
    // Detaching the editor removes this control's watcher and free notification before the object
    // is gone.
    Destroying();
    SetAudioEditor(nullptr);
}

// ---- properties

void TKZMWaveformContainer::SetShowWaveForm(TKZMStyleDrawWaveForm style)
{
    if (style == showWaveForm_)
        return;
    showWaveForm_ = style;
    dropWaveform();
    Invalidate();
}

void TKZMWaveformContainer::SetShowResultWaveForm(TKZMStyleDrawWaveForm style)
{
    if (style == showResult_)
        return;
    showResult_ = style;
    // The result is drawn only with a visible envelope, so otherwise the cached picture is
    // unaffected.
    if (!EnvelopeVisible())
        return;
    dropWaveform();
    Invalidate();
}

void TKZMWaveformContainer::SetFrameRate(double rate)
{
    // `!(rate > 0)` also rejects NaN, and isfinite rejects infinity; the rate is a divisor in
    // ExternalToInternalXValue.
    if (!(rate > 0) || !std::isfinite(rate))
        return;
    frameRate_ = rate;
    Invalidate();
}

void TKZMWaveformContainer::SetAudioEditor(TAudioEditor5* editor)
{
    if (editor != editor_) {
        if (editor_) {
            editor_->RemoveWatcher(this);
            editor_->RemoveFreeNotification(this);
        }
        editor_ = editor;
        dropWaveform();
        if (!editor_)
            return;
        editor_->FreeNotification(this);
        // Every event drops the cached picture; a closed file only repaints, and any other event
        // takes the editor's range again.
        editor_->AddWatcher(this, [this](TAudioEditor5*, TAudioEditor5Event event) {
            dropWaveform();
            if (event == aeFileClosed)
                Invalidate();
            else
                takeEditorRange();
        });
    }
    // Also reached for the same editor, so setting it again refreshes the X range.
    takeEditorRange();
}

void TKZMWaveformContainer::takeEditorRange()
{
    if (!editor_)
        return;
    auto position = editor_->Position();
    const auto start = HRCHECK_GET(position.get(), IEditor5Position, StartSelect);
    const auto end = HRCHECK_GET(position.get(), IEditor5Position, EndSelect);
    // Without a selection the range runs from the caret to the file's end: start = end = 500 with
    // 48000 samples total gives 500..48000.
    const double max = double(start == end ? HRCHECK_GET(position.get(), IEditor5Position, TotalSamples) : end);
    // The order keeps both bounds when the new range lies wholly right of the old one.
    if (double(start) >= MaxScaleXValue()) {
        // E.g. old range 0..1000, new 2000..3000: max becomes 3000 before min rises to 2000, so
        // min never passes max in between.
        SetMaxScaleXValue(max);
        SetMinScaleXValue(double(start));
    } else {
        SetMinScaleXValue(double(start));
        SetMaxScaleXValue(max);
    }
    Layout();
}

void TKZMWaveformContainer::Notification(TComponent* component, TOperation operation)
{
    TKZMEnvelopeContainer::Notification(component, operation);
    // The editor is being freed: its watchers go with it.
    if (operation == opRemove && component == editor_) {
        editor_ = nullptr;
        // The cached picture came from the freed editor.
        dropWaveform();
    }
}

bool TKZMWaveformContainer::ReadFile(TKZMWaveformFile& file) const
{
    // Reset first, so every false return leaves all fields at 0.
    file = {};
    if (!editor_)
        return false;
    auto info = editor_->FileInfo();
    file.durationMs = HRCHECK_GET(info.get(), IEditor5FileInfo, Duration);
    // Without a file the rate is 0 and every caption would divide by it.
    if (!(file.durationMs > 0))
        return false;
    file.sampleRate = HRCHECK_GET(info.get(), IEditor5FileInfo, SampleRate);
    file.sampleSize = HRCHECK_GET(info.get(), IEditor5FileInfo, SampleSize);
    file.channels = HRCHECK_GET(info.get(), IEditor5FileInfo, Channels);
    auto position = editor_->Position();
    file.startSelect = HRCHECK_GET(position.get(), IEditor5Position, StartSelect);
    file.endSelect = HRCHECK_GET(position.get(), IEditor5Position, EndSelect);
    file.totalSamples = HRCHECK_GET(position.get(), IEditor5Position, TotalSamples);
    // True only with a positive rate, so callers may divide by sampleRate.
    return file.sampleRate > 0;
}

std::int64_t TKZMWaveformContainer::FullScale(std::int32_t sampleSize)
{
    if (sampleSize == 24)
        return 2147483647;
    if (sampleSize < 2 || sampleSize > 32)
        return 0;
    // 16 bits gives 32767 and 8 bits 127; for 32 bits the shift by 31 still fits in 64 bits.
    return (std::int64_t(1) << (sampleSize - 1)) - 1;
}

void TKZMWaveformContainer::SetScaleYStyle(int value)
{
    TKZMWaveformFile file;
    // Style 3 needs a readable file of a supported size; otherwise the base class takes the value,
    // 3 included.
    const std::int64_t fullScale = value == 3 && ReadFile(file) ? FullScale(file.sampleSize) : 0;
    if (fullScale <= 0) {
        TKZMEnvelopeContainer::SetScaleYStyle(value);
        return;
    }
    // Same ordering as for X: with min 40000 and fullScale 32767, min goes to 0 before max drops
    // to 32767.
    if (double(fullScale) > MinScaleYValue()) {
        SetMaxScaleYValue(double(fullScale));
        SetMinScaleYValue(0);
    } else {
        SetMinScaleYValue(0);
        SetMaxScaleYValue(double(fullScale));
    }
}

// ---- units

double TKZMWaveformContainer::InternalToExternalXValue(double x)
{
    TKZMWaveformFile file;
    if (!ReadFile(file))
        return x;
    // Style 1: 48000 samples at 48000 Hz give 1000 ms; style 2: the same at 25 fps give 25 frames.
    // Without a file values pass unchanged.
    switch (ScaleXStyle()) {
    case 1: return x * 1000 / file.sampleRate;
    case 2: return x * frameRate_ / file.sampleRate;
    default: return x;
    }
}

double TKZMWaveformContainer::ExternalToInternalXValue(double x)
{
    TKZMWaveformFile file;
    if (!ReadFile(file))
        return x;
    switch (ScaleXStyle()) {
    // Inverse of InternalToExternalXValue: 1000 ms at 44100 Hz give 44100 samples.
    case 1: return x * file.sampleRate * 0.001;
    case 2: return x * file.sampleRate / frameRate_;
    default: return x;
    }
}

std::string TKZMWaveformContainer::XValueToCaption(double value)
{
    TKZMWaveformFile file;
    if (ScaleXStyle() == 0 || !ReadFile(file))
        return TKZMEnvelopeContainer::XValueToCaption(value);
    if (ScaleXStyle() == 1)
        return KZMUTILS::TimeToStr(truncTo32(value * 1000 / file.sampleRate), 1);
    // Frames rounded from the exact rate (29.97 stays 29.97) in 64 bits.
    return std::to_string(roundTo64(value * frameRate_ / file.sampleRate));
}

int TKZMWaveformContainer::ValueToCaptionValue(int pixel)
{
    TKZMWaveformFile file;
    if (ScaleXStyle() == 0 || !ReadFile(file))
        return TKZMEnvelopeContainer::ValueToCaptionValue(pixel);
    const TRect area = ValueArea();
    // Pixels outside the value area take the range's ends instead of extrapolating.
    const double v = pixel < area.left    ? MinScaleXValue()
                     : pixel > area.right ? MaxScaleXValue()
                                          : XPixelToValue(pixel);
    if (ScaleXStyle() == 1)
        return truncTo32(v * 1000 / file.sampleRate);
    // Milliseconds are truncated, frames rounded and then clamped to int32.
    return clampTo32(roundTo64(v * frameRate_ / file.sampleRate));
}

void TKZMWaveformContainer::DrawVerticalCaption(TBitmap* bitmap, bool right, bool noText, int style, bool symmetric)
{
    // The base class receives caption style 3 as style 0.
    TKZMEnvelopeContainer::DrawVerticalCaption(bitmap, right, noText, style == 3 ? 0 : style, symmetric);
}

// ---- changes

void TKZMWaveformContainer::ChangeInternalArea(int reason)
{
    // While a point or segment is dragged the result keeps its shape until the drag ends.
    if (DragMode() == 0 || reason == 3 || AddingOrDeleting())
        dropWaveform();
    // The base class runs after the cache is dropped, so a repaint rebuilds from the new area.
    TKZMEnvelopeContainer::ChangeInternalArea(reason);
}

// ---- the waveform

bool TKZMWaveformContainer::resultShown() const { return showResult_ != sdwfNone && Spline() && EnvelopeVisible(); }

bool TKZMWaveformContainer::BuildPointLists(int width, int height, bool withResult, std::vector<Gdiplus::Point>& wave,
                                            std::vector<Gdiplus::Point>& result)
{
    // Both lists are emptied so a false return leaves them empty.
    wave.clear();
    result.clear();
    TKZMWaveformFile file;
    const std::int64_t fullScale = ReadFile(file) ? FullScale(file.sampleSize) : 0;
    // fullScale is 0 both without a file and for unsupported sample sizes.
    if (width < 1 || height < 1 || fullScale <= 0 || file.channels < 1)
        return false;
    std::vector<std::int32_t> minima, maxima;
    // Sample bounds become milliseconds for the editor: 0..44100 at 44100 Hz ask for 0..1000 ms,
    // one min/max per pixel column.
    const double fromMs = MinScaleXValue() / file.sampleRate * 1000;
    const double toMs = MaxScaleXValue() / file.sampleRate * 1000;
    editor_->GetMinMaxPointArray(fromMs, toMs, width, minima, maxima);
    // Arrays shorter than asked are no arrays.
    const std::size_t needed = std::size_t(width) * (file.channels >= 2 ? 2 : 1);
    // With two or more channels the second channel's values follow the first at offset width, so 2
    // x width entries are needed; further channels are ignored.
    if (minima.size() < needed || maxima.size() < needed)
        return false;
    const double perPixel = (MaxScaleXValue() - MinScaleXValue()) / width / file.channels;
    // perPixel counts samples per pixel and channel. E.g. 4410 samples over 441 px in 16-bit
    // stereo: perPixel 5, times 2 bytes is 10 < 25 at 44100 Hz, so one trace.
    const bool singleTrace = singleTraceThreshold(file.sampleRate) > (file.sampleSize / 8) * perPixel;
    const std::size_t w = std::size_t(width);
    wave.resize(2 * w);
    if (withResult && Spline())
        result.resize(2 * w);
    const TRect area = ValueArea();
    for (std::size_t i = 0; i < w; ++i) {
        // 64-bit values keep clamping against ±fullScale (up to 2^31 - 1) free of overflow.
        std::int64_t hi = maxima[i], lo = minima[i];
        if (file.channels >= 2) {
            hi = std::max(hi, std::int64_t(maxima[i + w]));
            // A single trace sets the lower edge to the upper one, so the band collapses to a
            // line; mono files are unaffected.
            lo = singleTrace ? hi : std::min(lo, std::int64_t(minima[i + w]));
        }
        // Values beyond full scale (INT_MIN of a 16-bit file, say) stay inside the area.
        hi = std::clamp(hi, -fullScale, fullScale);
        lo = std::clamp(lo, -fullScale, fullScale);
        const int x = int(i);
        wave[i] = {x, rowOf(height, hi, fullScale)};
        // The lower edge is stored mirrored: for w = 3, column 0's lower point sits at index 5 and
        // column 2's at 3, so the list walks round the band once.
        wave[2 * w - 1 - i] = {x, rowOf(height, lo, fullScale)};
        if (result.empty())
            continue;
        double gain = 0;
        // x is relative to the area, so area.left turns it back into a control pixel before
        // converting to an X value.
        Spline()->Calc(ToEnvelopeValue(XPixelToValue(area.left + x)), &gain);
        const auto scaled = [&](std::int64_t v) {
            const double product = std::trunc(double(v) * gain);
            // NaN gives 0, and the product is clamped to full scale: gain 2 on 30000 with
            // fullScale 32767 gives 32767.
            return product == product ? std::int64_t(std::clamp(product, -double(fullScale), double(fullScale))) : 0;
        };
        result[i] = {x, rowOf(height, scaled(hi), fullScale)};
        result[2 * w - 1 - i] = {x, rowOf(height, scaled(lo), fullScale)};
    }
    return true;
}

void TKZMWaveformContainer::DrawPointsArray(Gdiplus::Graphics& graphics, TKZMStyleDrawWaveForm style, int count,
                                            TColor fill, TColor border, const Gdiplus::Point* points)
{
    Gdiplus::Pen pen(AlphaColor(border, 255), 1.0f);
    if (style != sdwfBorder) {
        // Border style skips the fill; Transparent fills at alpha 127, the others opaque; the
        // outline is always opaque.
        Gdiplus::SolidBrush brush(AlphaColor(fill, style == sdwfTransparent ? 127 : 255));
        graphics.FillClosedCurve(&brush, points, count);
    }
    graphics.DrawClosedCurve(&pen, points, count);
}

void TKZMWaveformContainer::buildWaveform()
{
    const TRect area = ValueArea();
    const bool withResult = resultShown();
    std::vector<Gdiplus::Point> wave, result;
    // No arrays leaves waveform_ null, so the next paint tries again.
    if (!BuildPointLists(area.Width(), area.Height(), withResult, wave, result))
        return;
    // ARGB keeps the fill's alpha when the bitmap is drawn over the background.
    waveform_ = std::make_unique<Gdiplus::Bitmap>(area.Width(), area.Height(), Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(waveform_.get());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const TKZMAudioTransformDisplaySkinData* entry = DisplayEntry();
    const TColor resultFill = entry ? entry->ResultWaveForm : TColor(0xFF0000);
    const TColor resultBorder = entry ? entry->ResultWaveFormBorder : TColor(0x0000FF);
    const int count = int(wave.size());
    // sdwfBack puts the result under the waveform; other result styles go on top of it.
    if (!result.empty() && showResult_ == sdwfBack)
        DrawPointsArray(graphics, showResult_, count, resultFill, resultBorder, result.data());
    if (showWaveForm_ != sdwfNone) {
        // With a skin, a waveform shown alone takes the result's colours.
        const bool alone = showResult_ == sdwfNone;
        const TColor fill = entry ? (alone ? entry->ResultWaveForm : entry->WaveForm) : TColor(0x00FFFF);
        const TColor border = entry ? (alone ? entry->ResultWaveFormBorder : entry->WaveFormBorder) : TColor(0x008000);
        DrawPointsArray(graphics, showWaveForm_, count, fill, border, wave.data());
    }
    if (!result.empty() && showResult_ != sdwfBack)
        DrawPointsArray(graphics, showResult_, count, resultFill, resultBorder, result.data());
}

void TKZMWaveformContainer::DrawInternalArea(TBitmap* bitmap)
{
    // Background first, then the cached waveform, then the envelope over both.
    TBaseAudioVisualization::DrawInternalArea(bitmap);
    TKZMWaveformFile file;
    if ((showWaveForm_ != sdwfNone || resultShown()) && ReadFile(file)) {
        // Built lazily; each dropWaveform leads to a rebuild here.
        if (!waveform_)
            buildWaveform();
        if (waveform_) {
            Gdiplus::Graphics graphics(bitmap->Canvas()->Handle());
            graphics.DrawImage(waveform_.get(), ValueArea().left, ValueArea().top);
        }
    }
    if (Spline() && EnvelopeVisible())
        TKZMEnvelopeContainer::DrawInternalArea(bitmap);
}
