#pragma once
// The record the timeline family shares: the line container creates and owns one, every
// row and selection holds a pointer to it. Through it an item finds its container, the
// control reported as Sender of events, the list of all rows, the shared geometry and move
// settings, the container's callbacks and the user's drawing events, and the two queries
// (OnGetParametr, OnGetColor) that are the items' only way to the time scale.
#include "controls/timeline/TimelineTypes.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

class TCanvas;
class TControl;
class TObject;
class TKZMBaseLine3;
class TKZMDrawItem3;
class TKZMLineContainer3;
class TKZMSelection3;

// Kinds of the parameter query; kinds 9, 10 and 12 and those above 16 answer -1.
enum TKZMTLIntParam3 : std::uint8_t {
    ipBoundCount = 0,       // entries of the container's bound list
    ipBoundPos = 1,         // bound i while a mouse operation runs, else -1
    ipMarkerLimit = 2,      // 10 + the number of the ruler's markers
    ipScale = 3,            // the ruler's values by code (see TKZMTimeLineQueries)
    ipPosToPixel = 4,       // pixel of a position
    ipLengthToPixels = 5,   // width in pixels of a length
    ipPixelToPos = 6,       // position at a pixel
    ipPixelsToLength = 7,   // length covered by a number of pixels
    ipRelayout = 8,         // lay the timeline out again
    ipCommand = 11,         // container commands and timeline flags by code
    ipMarkerPos = 13,       // value of ruler marker i, -1 when absent or hidden
    ipPaintBackground = 14, // the timeline's skin picture onto the container's buffer
    ipSnap = 15,            // a position snapped to selection edges and markers
    ipMarkerFullDraw = 16,  // 1 when ruler marker i is drawn across the lines
};

// Kinds of the colour query; 2, 5 and those above 7 answer clNone.
enum TKZMTLIntColorParam3 : std::uint8_t {
    icpCursor = 0,
    icpMoveCursor = 1,
    icpFullLine = 3,
    icpMarker = 4, // index: the ruler's marker
    icpBackground = 6,
    icpMoveRect = 7,
};

// Both queries answer extended values; positions keep double precision.
using TKZMTLGetParametrEvent = std::function<long double(TKZMTLIntParam3 kind, double value)>;
using TKZMTLGetColorEvent = std::function<TColor(TKZMTLIntColorParam3 kind, int index)>;
using TKZMTLItemEvent = std::function<void(TKZMDrawItem3* item)>;
// Snapping of a range being moved or resized: move kind 1 start edge, 2 end edge, 3 the
// whole range; true when the values were snapped.
using TKZMTLCheckAlignEvent =
    std::function<bool(double& start, double& end, int alignIndex, int moveKind, bool flag, TKZMSelection3* selection)>;
using TKZMTLItemSelectedEvent = std::function<void(TObject* sender, TKZMDrawItem3* item)>;
using TKZMTLDblClickEvent = std::function<void(TObject* Sender, TKZMDrawItem3* Item, int Param)>;
using TKZMTLBeginDrawEvent =
    std::function<void(TObject* Sender, TKZMDrawItem3* Item, TCanvas* Canvas, const TRect& rc, bool& Accept)>;
using TKZMTLEndDrawEvent = std::function<void(TObject* Sender, TKZMDrawItem3* Item, TCanvas* Canvas, const TRect& rc)>;

struct TKZMTimeLineParam3 {
    // The container that owns the block.
    TKZMLineContainer3* Container = nullptr;
    // Passed as Sender of every event.
    TControl* Owner = nullptr;
    // All lines and groups in display order; a row's position is its global index.
    std::vector<TKZMBaseLine3*>* Items = nullptr;

    TKZMTLGetParametrEvent OnGetParametr;
    TKZMTLGetColorEvent OnGetColor;
    TKZMTLItemEvent OnItemVisible;
    TKZMTLCheckAlignEvent OnCheckAlign;
    TKZMTLItemSelectedEvent OnItemSelected;
    TKZMTLDblClickEvent OnDblClick;
    TKZMTLBeginDrawEvent OnBeginDraw;
    TKZMTLEndDrawEvent OnEndDraw;

    // The range being dragged, -1 when none.
    double DragStart = -1;
    double DragEnd = -1;
    // Draw the drag rectangle also while a selection is resized.
    bool DrawMoveRectIfSelectChange = false;
    // A moved selection stops at the ruler's MinPos / MaxPos.
    bool UseLBoundWhenMoveSelection = true;
    bool UseRBoundWhenMoveSelection = true;
    // The cursor is a snapping target.
    bool AlignToCursor = false;
    // False only while the ruler reports a scroll (a view change that keeps its length).
    bool ViewChanged = true;
    int LineHeight = 60;
    int GroupHeight = 20;
    int HeadWidth = 81;
    int ExpanderWidth = 20;
    int Paragraph = 5;
    // Handed to each envelope a selection adopts.
    bool EnvelopeBorderInPixel = false;
    int TopEnvelopeBorder = 100;
    int BottomEnvelopeBorder = 0;
    TKZMTLLineHeadType HeadStyle = lhtNone;

    // The parameter query, or value itself when none is installed (an item then works on raw values).
    double Parametr(TKZMTLIntParam3 kind, double value) const
    {
        return OnGetParametr ? static_cast<double>(OnGetParametr(kind, value)) : value;
    }
};
