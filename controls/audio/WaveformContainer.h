#pragma once
// The envelope container with the waveform of a sound file behind the envelope: the file as
// the waveform source (TAudioEditor5) holds it, and optionally the "result", the waveform
// multiplied by the envelope. The X axis counts samples of the file and is labelled in
// samples, milliseconds or video frames (ScaleXStyle 0, 1, 2).
#include "controls/audio/EnvelopeContainer.h"
#include "platform/engine/AudioEditor5.h"
#include "platform/vcl/GdiPlus.h"

#include <cstdint>
#include <memory>
#include <vector>

enum TKZMStyleDrawWaveForm {
    sdwfNone,        // not drawn
    sdwfBorder,      // outline only
    sdwfTransparent, // outline and a fill at alpha 127
    sdwfFull,        // outline and an opaque fill
    sdwfBack,        // as sdwfFull; the result drawn first, behind the file's waveform
};

// What the container reads of its editor's file at every use.
struct TKZMWaveformFile {
    double durationMs = 0;
    std::int32_t sampleRate = 0;
    std::int32_t sampleSize = 0;
    std::int32_t channels = 0;
    std::int64_t startSelect = 0;
    std::int64_t endSelect = 0;
    std::int64_t totalSamples = 0;
};

class TKZMWaveformContainer : public TKZMEnvelopeContainer {
public:
    explicit TKZMWaveformContainer(TComponent* owner);
    ~TKZMWaveformContainer() override;

    TKZMStyleDrawWaveForm ShowWaveForm() const { return showWaveForm_; }
    void SetShowWaveForm(TKZMStyleDrawWaveForm style);
    TKZMStyleDrawWaveForm ShowResultWaveForm() const { return showResult_; }
    void SetShowResultWaveForm(TKZMStyleDrawWaveForm style);
    double FrameRate() const { return frameRate_; }
    // Values that are not positive and finite are ignored.
    void SetFrameRate(double rate);
    // Not owned; forgotten when it is freed. The X range becomes its selection (the whole
    // file without one), now and whenever the editor tells of a decoded file or a new
    // selection.
    TAudioEditor5* AudioEditor() const { return editor_; }
    void SetAudioEditor(TAudioEditor5* editor);

    // 3: the Y range becomes the file's sample range (the stored style stays).
    void SetScaleYStyle(int value) override;
    double InternalToExternalXValue(double x) override;
    double ExternalToInternalXValue(double x) override;

    // The editor's file when it has one (duration and sample rate above 0).
    bool ReadFile(TKZMWaveformFile& file) const;
    // The largest sample value of a sample size: 2^31 - 1 for 24 bits (scaled to 32),
    // 2^(bits - 1) - 1 for 2 to 32 bits; 0 for sizes no array can carry.
    static std::int64_t FullScale(std::int32_t sampleSize);
    // The outlines of the file's waveform and of the result for a value area of that size,
    // 2 x width points each (the upper edge left to right, then the lower edge right to
    // left); the result only with `withResult`. False when the editor gives no usable arrays.
    bool BuildPointLists(int width, int height, bool withResult, std::vector<Gdiplus::Point>& wave,
                         std::vector<Gdiplus::Point>& result);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void ChangeInternalArea(int reason) override;
    int ValueToCaptionValue(int pixel) override;
    std::string XValueToCaption(double value) override;
    void DrawVerticalCaption(TBitmap* bitmap, bool right, bool noText, int style, bool symmetric) override;
    void DrawInternalArea(TBitmap* bitmap) override;
    virtual void DrawPointsArray(Gdiplus::Graphics& graphics, TKZMStyleDrawWaveForm style, int count, TColor fill,
                                 TColor border, const Gdiplus::Point* points);

private:
    void takeEditorRange();
    bool resultShown() const;
    void buildWaveform();
    void dropWaveform() { waveform_.reset(); }

    TKZMStyleDrawWaveForm showWaveForm_ = sdwfNone;
    TKZMStyleDrawWaveForm showResult_ = sdwfNone;
    double frameRate_ = 25.0;
    TAudioEditor5* editor_ = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> waveform_;
};
