#pragma once
// The timeline's two parent queries, GetParentParametr and GetParentColor: every time-to-
// pixel conversion of the rows and the ruler, the container commands the ruler issues, and
// the colours of cursors, markers and the background. The timeline control owns one and
// installs both queries into the parameter block and into its ruler. The queries see the
// ruler and the timeline through two small interfaces, so they can stand without a window.
#include "controls/timeline/TimeLineParam.h"

class TKZMMarkers3;
class TKZMTimelineSkinData;

// The time ruler as the parent queries read it.
class TKZMTimeScale3 {
public:
    virtual ~TKZMTimeScale3() = default;

    virtual bool ScaleVisible() const = 0;
    virtual bool ScaleEnabled() const = 0;
    virtual double MinPos() const = 0;
    virtual double MaxPos() const = 0;
    virtual double StartView() const = 0;
    virtual double EndView() const = 0;
    virtual double SelectPos() const = 0;
    virtual double MinCursorPos() const = 0;
    virtual double MaxCursorPos() const = 0;
    virtual double MoveCursorPos() const = 0;
    virtual int CursorStyle() const = 0;
    // The moving-cursor mode is on.
    virtual bool MovingCursorMode() const = 0;
    // The ruler's markers, or null.
    virtual const TKZMMarkers3* MarkerList() const = 0;
    // Without clamping.
    virtual int PosToPixel(double pos, bool clamp) const = 0;
    virtual double PixelToPos(int pixel, bool clamp) const = 0;
    virtual int dPosTodPixel(double length) const = 0;
    virtual double dPixelTodPos(int pixels) const = 0;
};

// The timeline control and its line container as the parent queries use them.
class TKZMTimeLineSite {
public:
    virtual ~TKZMTimeLineSite() = default;

    // ---- the container; the queries ask HasContainer before any other container step
    virtual bool HasContainer() const = 0;
    // The bound list: pixel positions of the edges of the selection being changed.
    virtual const TKZMMarkers3* BoundList() const = 0;
    // The container's mouse operation mode; 0 while none runs.
    virtual int OperationMode() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void BeginMoveCursor() = 0;
    virtual void EndMoveCursor() = 0;
    virtual void DrawMoveCursor(double pos) = 0;
    // Marks every row for re-rendering and invalidates the container.
    virtual void RenderAllRows() = 0;
    // The container's alignment search without a selection, start edges first, group 0.
    virtual double FindAlign(double value) = 0;
    // The timeline's skin picture onto the container's buffer; false without a skin entry.
    virtual bool PaintBackground() = 0;

    // ---- the timeline
    virtual void Relayout() = 0;
    virtual void SetMovingCursor(bool moving) = 0;
    virtual bool FullCursor() const = 0;
    virtual bool FullSelBound() const = 0;
    virtual int AlignInterval() const = 0;
    // The timeline's own skin entry, or null when its skin index is -1.
    virtual const TKZMTimelineSkinData* TimelineSkin() const = 0;
    // The skin colour set's button face (used only with a skin entry).
    virtual TColor SkinButtonFace() const = 0;
};

// Codes of ipScale; codes above 10 ask for the pixel of ruler marker code - 10.
enum TKZMTLScaleCode : int {
    scVisible = -5,
    scEnabled = -4,
    scStartViewPixel = -3,
    scEndViewPixel = -2,
    scCursorStyle = -1,
    scStartView = 0,
    scEndView = 1,
    scMinPosPixel = 2,
    scMaxPosPixel = 3,
    scMinPos = 4,
    scMaxPos = 5,
    scSelectPosPixel = 6,
    scMoveCursorPos = 7,
    scSelectPos = 8,
    scMinCursorPos = 9,
    scMaxCursorPos = 10,
};

// Codes of ipCommand; 9 and any other code snap the value as ipSnap does.
enum TKZMTLCommandCode : int {
    ccBeginUpdate = 0,
    ccEndUpdate = 1,
    ccBeginMoveCursor = 2,
    ccEndMoveCursor = 3,
    ccNothing = 4,
    ccCursorLook = 5,    // the cursor's look changed: rows re-render when FullCursor
    ccMoveCursor = 6,    // the moving cursor moved
    ccAlignInterval = 7, // answers AlignInterval
    ccFullCursor = 8,    // answers 1 when FullCursor
    ccFullSelBound = 10, // answers 1 when FullSelBound
};

class TKZMTimeLineQueries {
public:
    // The ruler (null when the timeline has none), the timeline and the parameter block.
    TKZMTimeScale3* Scale = nullptr;
    TKZMTimeLineSite* Site = nullptr;
    TKZMTimeLineParam3* Param = nullptr;

    long double GetParentParametr(TKZMTLIntParam3 kind, double value);
    TColor GetParentColor(TKZMTLIntColorParam3 kind, int index) const;

private:
    double scale(double code) const;
    double command(double code);
    double snap(double value);
    double boundPos(double index) const;
    double markerPos(double index) const;
    double markerFullDraw(double index) const;
    TColor markerColor(int index) const;
    TColor background() const;
};
