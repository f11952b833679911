/*
 * Turns each array of samples into per-channel levels with kzm::channelPeaks, keeps a peak per
 * channel that falls by kPeakFall at each array unless the level is higher, and repaints a bar and
 * peak mark per channel. TAudioVisualization passes arrays on only between Start and Stop.
 */
#include "platform/engine/AudioVisualization.h"

#include "platform/engine/private/PcmConvert.h"
#include "platform/vcl/Canvas.h"

#include <algorithm>
#include <cmath>

TKZMLevelMeter::TKZMLevelMeter(TComponent* owner) : TCustomControl(owner) {}

void TKZMLevelMeter::ShowSamples(const KZMSampleArray* samples)
{
    if (!samples || samples->empty()) {
        levels_.clear();
        peaks_.clear();
    } else {
        levels_ = kzm::channelPeaks(*samples);
        // Resizing keeps existing peaks and starts new channels at 0; a peak of 0.8 with a new
        // level of 0.3 becomes max(0.3, 0.75) = 0.75.
        peaks_.resize(levels_.size(), 0.0);
        for (std::size_t i = 0; i < levels_.size(); ++i)
            peaks_[i] = std::max(levels_[i], peaks_[i] - kPeakFall);
    }
    Invalidate();
}

void TKZMLevelMeter::Paint()
{
    TCanvas* canvas = Canvas();
    const int width = ClientWidth();
    const int height = ClientHeight();
    canvas->Brush()->SetColor(kBackColor);
    canvas->FillRect(TRect(0, 0, width, height));
    const int channels = static_cast<int>(levels_.size());
    if (channels == 0 || width <= 0)
        return;
    // One row a channel, a pixel of gap between rows; the bar runs from the left.
    for (int c = 0; c < channels; ++c) {
        const int top = c * height / channels;
        // Height 100, two channels: rows 0..48 and 50..98 are filled, rows 49 and 99 stay as gaps;
        // top + 1 keeps every row at least one pixel high.
        const int bottom = std::max(top + 1, (c + 1) * height / channels - (channels > 1 ? 1 : 0));
        const int filled = static_cast<int>(std::lround(levels_[std::size_t(c)] * width));
        canvas->Brush()->SetColor(kBarColor);
        canvas->FillRect(TRect(0, top, filled, bottom));
        const int mark = std::clamp(static_cast<int>(std::lround(peaks_[std::size_t(c)] * width)) - 2, 0, width - 2);
        // The two-pixel mark ends at the peak's pixel and stays inside the width; a zero peak
        // draws no mark.
        if (peaks_[std::size_t(c)] > 0.0) {
            canvas->Brush()->SetColor(kPeakColor);
            canvas->FillRect(TRect(mark, top, mark + 2, bottom));
        }
    }
}

void TAudioVisualization::Stop()
{
    started_ = false;
    ShowSamples(nullptr);
}

void TAudioVisualization::Render(const KZMSampleArray* samples)
{
    if (started_)
        ShowSamples(samples);
}
