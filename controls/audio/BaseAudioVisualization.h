#pragma once
// The skinned graph the audio editing controls draw on: a value area framed by up to four
// scale strips (left and right: Y values; top and bottom: X values), a dashed grid, a centre
// line and two gain lines. Descendants draw the contents through DrawInternalArea and give
// the X scale through GetXScaleDrawParametr. Skin entry "audiotransformdisplay"
// (TKZMAudioTransformDisplaySkinData), SkinDataName "KZMAudioTransformDisplaySkinData".
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TKZMAudioTransformDisplaySkinData;

// The X labels of a scale strip: offsets and steps in pixels, values in X units.
struct TXScaleDrawParams {
    int firstOffset = 0;
    int labelStep = 0;
    int minorStep = 0;
    int labelWidth = 0;
    double firstValue = 0.0;
    double valueStep = 0.0;
};

// The Y label step of style 0: a power of ten (0.1, 0.01 ... for ranges below 1), the top
// label T (the range's maximum rounded up to the step) and the decimals a label needs.
struct TYScaleStep {
    double step = 1.0;
    double top = 0.0;
    int decimals = 0;
};
TYScaleStep YScaleStep(double min, double max);

class TBaseAudioVisualization : public TspSkinCustomControl {
public:
    explicit TBaseAudioVisualization(TComponent* owner);
    ~TBaseAudioVisualization() override;

    bool LeftScaleVisible() const { return leftScaleVisible_; }
    void SetLeftScaleVisible(bool value);
    bool TopScaleVisible() const { return topScaleVisible_; }
    void SetTopScaleVisible(bool value);
    bool RightScaleVisible() const { return rightScaleVisible_; }
    void SetRightScaleVisible(bool value);
    bool BottomScaleVisible() const { return bottomScaleVisible_; }
    void SetBottomScaleVisible(bool value);
    bool GridVisible() const { return gridVisible_; }
    void SetGridVisible(bool value);
    bool CenterLineVisible() const { return centerLineVisible_; }
    void SetCenterLineVisible(bool value);
    bool GainLineVisible() const { return gainLineVisible_; }
    void SetGainLineVisible(bool value);
    bool UseSkinsDraw() const { return useSkinsDraw_; }
    void SetUseSkinsDraw(bool value);
    bool SymmetricYScale() const { return symmetricYScale_; }
    void SetSymmetricYScale(bool value);
    int MinScaleWidth() const { return minScaleWidth_; }
    void SetMinScaleWidth(int value);
    int ScaleXStyle() const { return scaleXStyle_; }
    // 0 linear values, 1 attenuation in whole units, 2 decibels; others draw no Y scale.
    int ScaleYStyle() const { return scaleYStyle_; }
    double MinScaleXValue() const { return minScaleX_; }
    double MaxScaleXValue() const { return maxScaleX_; }
    double MinScaleYValue() const { return minScaleY_; }
    double MaxScaleYValue() const { return maxScaleY_; }
    bool ScaleXLogarithmic() const { return scaleXLogarithmic_; }

    // Range setters take only finite values that keep minimum below maximum.
    virtual void SetMinScaleXValue(double value);
    virtual void SetMaxScaleXValue(double value);
    virtual void SetMinScaleYValue(double value);
    virtual void SetMaxScaleYValue(double value);
    virtual void SetScaleXLogarithmic(bool value);
    virtual void SetScaleXStyle(int value);
    virtual void SetScaleYStyle(int value);

    // The lowest row a value may take.
    virtual int GetMaxMoveY() const;
    TRect ScaleRect() const { return scaleRect_; }
    TRect InternalArea() const { return internalArea_; }
    TRect ValueArea() const { return valueArea_; }
    // Grid positions drawn: X from the value area's left, Y from the internal area's top.
    const std::vector<int>& XGrid() const { return xGrid_; }
    const std::vector<int>& YGrid() const { return yGrid_; }

protected:
    // 0 layout, 1 X mapping kind, 2 drawing of the area, 3 scale range or shape changed.
    virtual void ChangeInternalArea(int reason);
    virtual int ValueToCaptionValue(int value) { return value; }
    virtual std::string XValueToCaption(double value);
    virtual std::string XPixelToCaption(double pixel) { return XValueToCaption(pixel); }
    // The base has no X scale: every value 0, so no X labels are drawn.
    virtual TXScaleDrawParams GetXScaleDrawParametr();
    virtual void DrawVerticalCaption(TBitmap* bitmap, bool right, bool noText, int style, bool symmetric);
    virtual void DrawHorizontalCaption(TBitmap* bitmap, bool bottom, bool noText);
    virtual void DrawInternalArea(TBitmap* bitmap);

    const TKZMAudioTransformDisplaySkinData* DisplayEntry() const;
    int CaptionHeight() const { return captionHeight_; }
    // Decimals of the X labels (set by descendants' X scale parameters).
    int xDecimals_ = 0;

    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void ChangeSkinData() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Resize() override;
    // Runs the layout.
    void Layout();

private:
    void dropScales(bool horizontal, bool vertical);
    void drawScales(TBitmap* bitmap);
    void drawTopStrip(TBitmap* bitmap);
    void drawBottomStrip(TBitmap* bitmap);
    void drawLeftStrip(TBitmap* bitmap);
    void drawRightStrip(TBitmap* bitmap);
    std::unique_ptr<TBitmap> newStrip(int width, int height, const TRect& skinPart, const TPoint& p1, const TPoint& p2);
    void prepareCanvas(TBitmap* bitmap);
    void drawYStyle0(TBitmap* bitmap, bool right, bool noText, bool symmetric, double zeroRow, int range,
                     int topOffset);
    void drawYStyle1(TBitmap* bitmap, bool right, bool noText, int range, int topOffset);
    void drawYStyle2(TBitmap* bitmap, bool right, bool noText, bool symmetric, int range, int topOffset);
    void yTick(TBitmap* bitmap, bool right, int row, int length);
    void yLabel(TBitmap* bitmap, bool right, int top, int bottom, const std::string& text);

    bool leftScaleVisible_ = false, topScaleVisible_ = false, rightScaleVisible_ = false, bottomScaleVisible_ = false;
    bool gridVisible_ = true, centerLineVisible_ = true, gainLineVisible_ = true, useSkinsDraw_ = true;
    bool symmetricYScale_ = false;
    int scaleXStyle_ = 0, scaleYStyle_ = 0, minScaleWidth_ = 0;
    double minScaleX_ = 0.0, maxScaleX_ = 2.0, minScaleY_ = 0.0, maxScaleY_ = 2.0;
    bool scaleXLogarithmic_ = false;

    std::unique_ptr<TBitmap> left_, right_, top_, bottom_;
    TRect scaleRect_, internalArea_, valueArea_;
    int captionHeight_ = 0;
    std::vector<int> xGrid_, yGrid_;
};
