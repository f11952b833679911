#pragma once
// Level meters: a bar per channel filled to the channel's peak in the latest samples,
// with a peak mark that holds the highest level and falls back slowly.
#include "platform/engine/AudioData.h"
#include "platform/vcl/Controls.h"

#include <vector>

class TKZMLevelMeter : public TCustomControl {
public:
    explicit TKZMLevelMeter(TComponent* owner);

    // Levels (0 .. 1) of each channel, as last shown, and the peak marks.
    const std::vector<double>& Levels() const { return levels_; }
    const std::vector<double>& Peaks() const { return peaks_; }

    // The part of full scale a peak mark falls at each new array.
    static constexpr double kPeakFall = 0.05;
    static constexpr TColor kBackColor = 0x000000;
    static constexpr TColor kBarColor = 0x00C000;  // green
    static constexpr TColor kPeakColor = 0x0000FF; // red

protected:
    // Shows the samples' levels (null or empty: clears the meter).
    void ShowSamples(const KZMSampleArray* samples);
    void Paint() override;

private:
    std::vector<double> levels_;
    std::vector<double> peaks_;
};

// Started and stopped by its player, and given what plays through Render.
class TAudioVisualization : public TKZMLevelMeter {
public:
    explicit TAudioVisualization(TComponent* owner) : TKZMLevelMeter(owner) {}
    void Start() { started_ = true; }
    // Stops and clears.
    void Stop();
    bool IsStarted() const { return started_; }
    // Shows the samples while started.
    void Render(const KZMSampleArray* samples);

private:
    bool started_ = false;
};

// Shows every array it is sent; none clears it.
class TAudioVisualization3Type2 : public TKZMLevelMeter {
public:
    explicit TAudioVisualization3Type2(TComponent* owner) : TKZMLevelMeter(owner) {}
    void SendAudioArray(const KZMSampleArray* samples) { ShowSamples(samples); }
};
