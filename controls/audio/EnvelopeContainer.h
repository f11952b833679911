#pragma once
// An editable envelope on the audio graph: a curve of values over the X range whose points
// live in the engine's spline builder. The user adds points (Ctrl+click or double-click on
// the curve), drags points and segments, and deletes middle points (right click, or by
// dragging them well out of the area).
#include "controls/audio/BaseAudioVisualization.h"
#include "platform/engine/SplineBuild.h"

#include <functional>

class TKZMEnvelopeContainer : public TBaseAudioVisualization {
public:
    explicit TKZMEnvelopeContainer(TComponent* owner);
    ~TKZMEnvelopeContainer() override;

    std::int32_t EnvelopeType() const { return envelopeType_; }
    void SetEnvelopeType(std::int32_t type);
    bool CanMovePointHorizontal = true;
    bool CanMovePoint = true;
    bool CanAddPoint = true;
    bool EnvelopeVisible() const { return envelopeVisible_; }
    void SetEnvelopeVisible(bool visible);
    bool SymmetricEnvelope() const { return symmetricEnvelope_; }
    void SetSymmetricEnvelope(bool symmetric);
    double MinEnvelopeValue() const { return minEnvelope_; }
    double MaxEnvelopeValue() const { return maxEnvelope_; }
    void SetMinEnvelopeValue(double value) { SetEnvelopeValueRange(value, maxEnvelope_); }
    void SetMaxEnvelopeValue(double value) { SetEnvelopeValueRange(minEnvelope_, value); }
    // A minimum above the maximum becomes maximum - 1; values that are not finite are ignored.
    void SetEnvelopeValueRange(double min, double max);
    // >= 1: the spline's X runs 0..EnvelopeWidth over the X range.
    int EnvelopeWidth() const { return envelopeWidth_; }
    void SetEnvelopeWidth(int width);

    // Asked while a point moves; clearing accept refuses the move.
    std::function<void(TObject* sender, int pointIndex, double x, double y, bool& Acsept)> OnChangedPoint;
    // Told when a drag ends, with the point's stored values.
    std::function<void(TObject* sender, int pointIndex, double x, double y)> OnChangePoint;

    // 0 nothing, 1 a point, -1 a mirrored point, 2 the curve (pointIndex: the segment's left
    // point), -2 the mirrored curve.
    virtual int HitTest(int x, int y, int& pointIndex);
    virtual double InternalToExternalXValue(double x) { return x; }
    virtual double InternalToExternalYValue(double y);
    virtual double ExternalToInternalXValue(double x) { return x; }
    virtual double ExternalToInternalYValue(double y);
    // Converts from external values when isInternal is false.
    virtual void SetPoint(int index, double x, double y, bool isInternal);
    // Converts from external values when isExternal is true.
    virtual void AddPoint(double x, double y, bool isExternal);

    double XPixelToValue(double pixel) const;
    int XValueToPixel(double x) const;
    double YPixelToValue(double pixel) const;
    double YValueToPixel(double value) const;
    double ToEnvelopeValue(double x) const;
    double FromEnvelopeValue(double x) const;

    int GetPointCount() const;
    double GetPointXValue(int index, bool isInternal);
    double GetPointYValue(int index, bool isInternal);
    void SetPointXValue(int index, double x, bool isInternal);
    void SetPointYValue(int index, double y, bool isInternal);
    void AddPixelPoint(int x, int y);
    void DeletePoint(int index);
    // Two points at the edges, value 0.
    void Clear();

    int GetMaxMoveY() const override;
    // Set while a mouse press adds or deletes a point.
    bool AddingOrDeleting() const { return addOrDelete_; }
    int DragMode() const { return mode_; }
    int ActivePoint() const { return active_; }
    IKZMSplineBuild* Spline() const { return spline_.get(); }

protected:
    void ChangeInternalArea(int reason) override;
    int ValueToCaptionValue(int value) override;
    std::string XPixelToCaption(double pixel) override;
    TXScaleDrawParams GetXScaleDrawParametr() override;
    void DrawVerticalCaption(TBitmap* bitmap, bool right, bool noText, int style, bool symmetric) override;
    void DrawInternalArea(TBitmap* bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Dispatch(TMessage& message) override;

private:
    bool readPoint(int index, double& x, double& y) const;
    double splineX(double x, bool drawing) const;
    double splineValue(double x, bool drawing) const;
    int mirrored(int row) const;
    int middleRow() const;
    void dragPoint(int& x, int& y);
    void dragSegment(int& x, int& y);
    void fitPointsToRange();

    KZMComPtr<IKZMSplineBuild> spline_;
    std::int32_t envelopeType_ = SplineType_Default;
    bool envelopeVisible_ = true;
    bool symmetricEnvelope_ = false;
    double minEnvelope_ = 0.0;
    double maxEnvelope_ = 1.0;
    int envelopeWidth_ = -1;
    int mode_ = 0;
    int active_ = -1;
    int lastX_ = 0, lastY_ = 0;
    bool addOrDelete_ = false;
};
