#pragma once
// A skinned line chart of rates over time, as a network traffic monitor shows them: series
// of a fixed number of points that scroll left as values are appended, a Y range that
// follows the data (plain units, units of 1024 or 1024²) and wall-clock time labels.
// Skin entry: "traffgraphic" (TKZMTraffGraphicSkinData), SkinDataName "KZMTraffGraphic".
#include "platform/skin/SkinControls.h"
#include "platform/vcl/Strings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKZMTraffGraphicSkinData;
class TTimer;

// One line of the chart: a value per point, indexes 0..current filled.
class TKZMTraffSeries {
public:
    TKZMTraffSeries(std::string name, TColor color, int capacity);

    std::string Name;
    TColor Color;
    // >= 0: the colour at that index of the skin's colour table.
    int SkinColorIndex = -1;
    int LineWidth = 1;
    bool Visible = true;

    int Capacity() const { return static_cast<int>(values_.size()); }
    int CurrentIndex() const { return current_; }
    // 0 for an index outside the capacity.
    double Value(int index) const;
    // A new capacity: the values up to the current index are kept (the current index
    // lowered to the last place).
    void Resize(int capacity);
    void Reset() { current_ = -1; }
    // The value at the next place; when full, every value moves one place left first.
    void Append(double value);

private:
    std::vector<double> values_;
    int current_ = -1;
};

class TKZMTraffGraphic : public TspSkinCustomControl {
public:
    explicit TKZMTraffGraphic(TComponent* owner);
    ~TKZMTraffGraphic() override;

    int PointsCount() const { return pointsCount_; }
    // Values below 2 are ignored (a chart needs two points to span its width).
    void SetPointsCount(int count);
    double PointToSecond() const { return pointToSecond_; }
    void SetPointToSecond(double pointsPerSecond);
    double MinY() const { return minY_; }
    double MaxY() const { return maxY_; }
    // Both ignored while AutoSize is on, and for a value that is not finite.
    void SetMinY(double value);
    void SetMaxY(double value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    int WidthCaption() const { return widthCaption_; }
    void SetWidthCaption(int width);
    int HeightCaption() const { return heightCaption_; }
    void SetHeightCaption(int height);
    // Line 0: the unit of plain values, line 1 of units of 1024, line 2 of units of 1024².
    const TStringList& VerticalAxisCaption() const { return verticalAxisCaption_; }
    void SetVerticalAxisCaption(const TStrings& captions);
    std::string StringAdditionY;
    // While on, the time labels are put back on the clock 15 s after values start coming.
    bool UseTimerForCorrection = true;
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor color);

    int SeriesCount() const { return static_cast<int>(series_.size()); }
    // The first series' current index, 0 without series.
    int CurrentPointsCount() const;
    // The chart's current index (-1: no data yet).
    int CurrentIndex() const { return current_; }
    // 0 plain, 1 values / 1024, 2 values / 1024².
    int UnitIndex() const { return unit_; }

    // A new visible series; its index.
    int AddSeries(const std::string& name, TColor color, int lineWidth = 1, int skinColorIndex = -1);
    void DeleteSeries(int index);
    // Null for an index outside the list.
    TKZMTraffSeries* Series(int index) const;
    // One new point in every series: values[i] for series i (0 where the list is short).
    // The newest time label moves left with the points; with AutoSize the range follows.
    void AppendPoints(const std::vector<double>& values);
    // No data; the time labels start again from now.
    void Reset();
    // The Y range and unit from the data (run after appends with AutoSize, and when the
    // skin changes).
    void AutoRange();

    // The clock of the time labels, seconds since 1970 (UTC); tests set their own.
    std::function<double()> Clock;

    // The chart rectangle and the plot area inside it (control coordinates).
    TRect ChartRect() const { return chartRect_; }
    TRect PlotRect() const;
    // The column of value index i (0..current), the newest at the plot's right edge even
    // while the chart fills.
    double PointX(int i) const;
    // The row of a value; NaN for a value that is not finite.
    double ValueY(double value) const;
    // A Y label: the truncated value for unit 0, else one decimal, always with a point.
    static std::string YLabelText(double value, int unit);

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void ChangeSkinData() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void Resize() override;

private:
    const TKZMTraffGraphicSkinData* TraffEntry() const;
    void updateChartRect();
    int chartWidth() const;
    void drawChart(TBitmap* bitmap);
    TRect labelPlace(const TCanvas* canvas, const std::string& text, const TRect& box) const;
    void drawLabel(TCanvas* canvas, const std::string& text, const TRect& box) const;
    void drawYAxis(TBitmap* bitmap);
    void drawTimeAxis(TBitmap* bitmap);
    void drawSeries(TBitmap* bitmap);
    void correctionTimer(TObject* sender);

    std::vector<std::unique_ptr<TKZMTraffSeries>> series_;
    int pointsCount_ = 10;
    double pointToSecond_ = 0.0;
    double minY_ = 0.0;
    double maxY_ = 100.0;
    bool autoSize_ = true;
    int widthCaption_ = 20;
    int heightCaption_ = 20;
    TStringList verticalAxisCaption_;
    TColor backColor_;
    TRect chartRect_;
    int current_ = -1;
    int unit_ = 0;
    int labelWidth_ = 10;
    double secondsPerLabel_ = 1.0;
    double newestOffset_ = 0.0;
    double carry_ = 0.0;
    double newestTime_ = 0.0;
    TTimer* timer_ = nullptr;
};
