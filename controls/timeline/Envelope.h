#pragma once
// A value curve over a timeline selection (a volume or an effect level along it): points
// sorted by x, where x is a position from the selection's start (time-ruler units, so the
// curve follows the ruler's zoom) and y a value between MinY and MaxY. The selection gives
// the envelope its rectangle, forwards the mouse to it and paints it over its own skin.
#include "controls/timeline/TimeLineParam.h"
#include "platform/vcl/LifeGuard.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKZMEnvelope3;
class TKZMEnvelopeSkinData;
namespace Gdiplus {
class Graphics;
}

struct TKZMPoint {
    TKZMPoint() = default;
    TKZMPoint(double px, double py) : x(px), y(py) {}
    double x = 0;
    double y = 0;
};

enum TKZMTLEnvelopeType : std::uint8_t {
    etConstant = 0, // one value over the whole selection (two points)
    etLine = 1,     // a straight line between two end points
    etPolyLine = 2, // straight segments between any number of points
    etBezier = 3,   // a smooth curve through the midpoints of the polyline
};

// Hit codes of an envelope (shared with the selection's codes).
constexpr int kEnvelopeHitPoint = 2003;
constexpr int kEnvelopeHitCurve = 2004;

using TKZMEnvelopePointEvent = std::function<void(TKZMEnvelope3* envelope, int pointIndex)>;

class TKZMEnvelope3 {
public:
    explicit TKZMEnvelope3(TKZMTLEnvelopeType type);
    TKZMEnvelope3(const TKZMEnvelope3&) = delete;
    TKZMEnvelope3& operator=(const TKZMEnvelope3&) = delete;

    // ---- points; an index out of range reads 0 and changes nothing
    int GetCountNew() const { return static_cast<int>(points_.size()); }
    double GetValueX(int index) const;
    double GetValueY(int index) const;
    TKZMPoint GetValue(int index) const;
    // Keeps the list sorted: a point moved onto its left neighbour lands one unit right
    // of it; one moved past a neighbour is re-sorted.
    void SetValueX(int index, double x);
    void SetValueY(int index, double y);
    void SetValue(int index, const TKZMPoint& point);
    // The new point's index; -1 for a third point of a constant or line envelope.
    int AddPoint(double x, double y);
    // Tells OnDeletePoint first.
    void DeletePoint(int index);
    // Keeps the two end points, both at the middle of MinY..MaxY.
    void Clear();
    // Where x would be inserted: 0 at or before the first point, the count past the last.
    int FindIndex(double x, bool inUnits);

    // ---- evaluation: inUnits takes a position and gives a value; otherwise x is a pixel
    // from the rectangle's left and the result a pixel y
    double GetCurrentValue(double x, bool inUnits);
    double GetEnvelopeValue(double x) { return GetCurrentValue(x, true); }
    double LineValueBetweenPoint(int first, int second, double x, bool inUnits) const;
    double BezierValueBetweenPoint(double x, bool inUnits);
    // Bracket a left-to-right series of Bezier reads that continue where the last ended.
    void StartReadEnv();
    void EndReadEnv();
    // Value and pixel y in the rectangle; a rectangle without height or MinY = MaxY map
    // everything to the bottom and to MinY.
    double EnvelopeToPoint(double value) const;
    double PointToEnvelope(double y) const;
    int EnvelopeLenToPointLen(double valueLength) const;
    double PointLenToEnvelopeLen(int pixels) const;

    // ---- the mouse, in the selection's painted area
    int HitTest(const TPoint& point);
    // The point's index after the move, or -1 when it was dragged away and removed.
    int SetPointValueByCoordinate(int index, int x, int y);
    int AddPointByCoordinate(int x, int y);
    int InternalAddPointByCoordinate(int x, int y);
    void StartMoveLine(int x, int y);
    void MoveLine(int x, int y);
    void EndMoveLine() {}
    // The end of a gesture: tells OnChangePoint about the changed points.
    void SendMouseEvent();

    // ---- the selection's start (false) or end (true) edge moves; the curve keeps its shape
    void BeginExternChange(bool endMoves);
    void EndExternChange();

    // ---- appearance and state
    TKZMTLEnvelopeType Type() const { return type_; }
    void SetType(TKZMTLEnvelopeType type);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Selected() const { return selected_; }
    void SetSelected(bool selected);
    int LineWidth() const { return lineWidth_; }
    void SetLineWidth(int width);
    int PointRadius() const { return pointRadius_; }
    // Ignored unless above 0.
    void SetPointRadius(int radius);
    double MinY() const { return minY_; }
    double MaxY() const { return maxY_; }
    void SetMinY(double value);
    void SetMaxY(double value);
    bool EnvelopeBorderInPixel() const { return borderInPixel_; }
    int TopEnvelopeBorder() const { return topBorder_; }
    int BottomEnvelopeBorder() const { return bottomBorder_; }
    void SetEnvelopeBorderInPixel(bool inPixel) { SetBounds(inPixel, topBorder_, bottomBorder_); }
    void SetTopEnvelopeBorder(int top) { SetBounds(borderInPixel_, top, bottomBorder_); }
    void SetBottomEnvelopeBorder(int bottom) { SetBounds(borderInPixel_, topBorder_, bottom); }
    // The MaxY and MinY lines above the rectangle's bottom, in pixels or percent of its height.
    void SetBounds(bool inPixel, int top, int bottom);
    const std::string& SkinName() const { return skinName_; }
    void SetSkinName(const std::string& name);
    void GetSkinData();
    const TKZMEnvelopeSkinData* SkinData() const { return skinData_; }
    // The ruler's scale changed: the next width change does not edit points.
    void Zoom();
    void RedrawMe(bool rebuildCurve);
    void RecalculateRect(TRect& rect) const;
    void SetDrawRect(const TRect& rect);
    const TRect& Rect() const { return rect_; }
    const TRect& RawRect() const { return rawRect_; }
    void Draw(Gdiplus::Graphics* graphics, int unused);

    TKZMTimeLineParam3* Param() const { return param_; }
    void SetParam(TKZMTimeLineParam3* param) { param_ = param; }

    int HitPoint() const { return hitPoint_; }
    int MovingIndex() const { return movingIndex_; }
    int LastIndex() const { return lastIndex_; }
    int EdgeDirection() const { return edgeDirection_; }
    int SampleCount() const { return static_cast<int>(bezierX_.size()); }
    bool CurveStale() const { return curveStale_; }
    bool ZoomPending() const { return zoomPending_; }
    int LineMoveState() const { return lineMoveState_; }

    // Bezier samples per inner point; a value of 1 or less draws the polyline.
    int StepsPerSegment = 32;
    // Upper pixel limit while points are dragged (the selection sets 0).
    int DragTopLimit = 0;

    TKZMEnvelopePointEvent OnAddPoint, OnDeletePoint, OnChangePoint;
    // Asks the selection to paint again.
    std::function<void(TKZMEnvelope3* envelope)> OnRedraw;

private:
    double toUnits(double pixels) const;
    double toPixels(double length) const;
    double position(int pixel) const;
    double pixel(double position) const;
    bool twoPointKind() const;
    void insertPoint(int index, const TKZMPoint& point);
    // The curve's value at a position, without moving any cursor.
    double valueAt(double x) const;
    // The polyline's value at x as if the point at skip were not there: the curve a
    // moving edge point follows.
    double valueWithout(double x, int skip) const;
    double curvePixelY(double pixelX) const;
    void createBezierArray();
    void resize(int oldWidth);
    void followEndEdge(int oldWidth);
    void followStartEdge(int oldWidth);
    void placeMovingPoint(int moving, double x, bool endMoves);
    // False when the envelope was deleted by a handler it told.
    bool straighten();
    // False when the envelope was deleted by the handler it told.
    bool tell(const TKZMEnvelopePointEvent& event, int index);
    bool deletePoint(int index);
    bool removePointsFrom(int first, int last);
    void drawCurve(Gdiplus::Graphics* graphics, int first, unsigned colour);
    void drawPoints(Gdiplus::Graphics* graphics, int first, unsigned colour) const;

    TKZMTLEnvelopeType type_;
    bool visible_ = true;
    bool enabled_ = true;
    bool selected_ = false;
    bool zoomPending_ = false;
    bool curveStale_ = true;
    bool readMode_ = false;
    bool borderInPixel_ = true;
    int topBorder_ = 100;
    int bottomBorder_ = 0;
    int lineMoveState_ = 0;
    int readCursor_ = 0;
    int skipDirection_ = 0;
    int hitPoint_ = -1;
    int movingIndex_ = -1;
    int lastIndex_ = -1;
    int edgeDirection_ = 0;
    int lineWidth_ = 2;
    int pointRadius_ = 3;
    int savedX_ = 0;
    double savedY_ = 0;
    // The pressed segment: pixel y of its two ends, the mouse y at the press.
    int segmentY1_ = 0, segmentY2_ = 0, segmentMouseY_ = 0;
    int changedA_ = -1, changedB_ = -1;
    double minY_ = 0;
    double maxY_ = 1.0;
    double visLeft_ = 0, visRight_ = 0;
    TRect rect_;
    TRect rawRect_;
    TKZMTimeLineParam3* param_ = nullptr;
    std::vector<TKZMPoint> points_;
    std::vector<double> bezierX_, bezierY_;
    std::string skinName_ = "envelope";
    const TKZMEnvelopeSkinData* skinData_ = nullptr;
    TLifeGuard lifeGuard_;
};
