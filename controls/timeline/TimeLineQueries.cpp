/*
 * Answers the rows' parameter and colour queries from the ruler (Scale) and the hosting Site.
 * GetParentParametr sends each kind to the ruler's conversions or to helpers for bounds, scale
 * codes, commands, snapping and markers, and GetParentColor picks skin colours with fixed
 * defaults. Double arguments that name indices or codes first go through integerArgument. Without
 * a Scale every parameter query returns its value unchanged, and most of the work on the container
 * also needs Site->HasContainer().
 */
#include "controls/timeline/TimeLineQueries.h"

#include "controls/timeline/Markers.h"
#include "controls/timeline/TimelineSkinData.h"
#include "foundation/DrawingHelpers.h"

#include <climits>
#include <cmath>

namespace {

// An integer argument: the value truncated toward zero; beyond int it saturates, and a
// value that is no number is no index at all.
int integerArgument(double value)
{
    if (std::isnan(value))
        return INT_MIN;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    // Example: 3.7 gives 3 and -2.9 gives -2.
    return static_cast<int>(std::trunc(value));
}

const TKZMMarker3* visibleMarker(const TKZMMarkers3* markers, int index)
{
    const TKZMMarker3* marker = markers ? markers->GetMarker(index) : nullptr;
    return marker && marker->Visible() ? marker : nullptr;
}

} // namespace

long double TKZMTimeLineQueries::GetParentParametr(TKZMTLIntParam3 kind, double value)
{
    // Without a ruler the value comes back unchanged, as Parametr does when no query is installed.
    if (!Scale)
        return value;
    switch (kind) {
    case ipBoundCount: {
        const TKZMMarkers3* bounds = Site && Site->HasContainer() ? Site->BoundList() : nullptr;
        return bounds ? bounds->Count() : 0;
    }
    case ipBoundPos: return boundPos(value);
    case ipMarkerLimit: {
        const TKZMMarkers3* markers = Scale->MarkerList();
        // The 10 offset matches scale(), where code n reads marker n - 10.
        return 10 + (markers ? markers->Count() : 0);
    }
    case ipScale: return scale(value);
    case ipPosToPixel: return Scale->PosToPixel(value, false);
    case ipLengthToPixels: return Scale->dPosTodPixel(value);
    // Pixels are truncated first: 12.8 reads as pixel 12.
    case ipPixelToPos: return Scale->PixelToPos(integerArgument(value), false);
    case ipPixelsToLength: return Scale->dPixelTodPos(integerArgument(value));
    case ipRelayout:
        if (Site)
            Site->Relayout();
        // A relayout always answers -1, whether or not a Site exists.
        return -1;
    case ipCommand: return command(value);
    case ipMarkerPos: return markerPos(value);
    case ipPaintBackground: return Site && Site->HasContainer() && Site->PaintBackground() ? 1 : 0;
    case ipSnap: return snap(value);
    case ipMarkerFullDraw: return markerFullDraw(value);
    default: return -1;
    }
}

double TKZMTimeLineQueries::boundPos(double index) const
{
    // The query answers -1 outside a mouse operation (OperationMode 0), without a container, or
    // for an index that is not in the list.
    if (!Site || !Site->HasContainer() || Site->OperationMode() == 0)
        return -1;
    const TKZMMarker3* bound = Site->BoundList() ? Site->BoundList()->GetMarker(integerArgument(index)) : nullptr;
    return bound ? bound->Value() : -1;
}

double TKZMTimeLineQueries::scale(double code) const
{
    const TKZMTimeScale3& s = *Scale;
    // The negative codes are compared exactly; -1.5 is no code of its own.
    if (code == double(scVisible))
        return s.ScaleVisible() ? 1 : 0;
    if (code == double(scEnabled))
        return s.ScaleEnabled() ? 1 : 0;
    if (code == double(scStartViewPixel))
        return s.PosToPixel(s.StartView(), false);
    if (code == double(scEndViewPixel))
        return s.PosToPixel(s.EndView(), false);
    if (code == double(scCursorStyle))
        return s.CursorStyle();
    const int n = integerArgument(code);
    switch (n) {
    case scStartView: return s.StartView();
    case scEndView: return s.EndView();
    case scMinPosPixel: return s.PosToPixel(s.MinPos(), false);
    case scMaxPosPixel: return s.PosToPixel(s.MaxPos(), false);
    case scMinPos: return s.MinPos();
    case scMaxPos: return s.MaxPos();
    case scSelectPosPixel: return s.PosToPixel(s.SelectPos(), false);
    case scMoveCursorPos: return s.MovingCursorMode() ? s.MoveCursorPos() : -1;
    case scSelectPos: return s.SelectPos();
    case scMinCursorPos: return s.MinCursorPos();
    case scMaxCursorPos: return s.MaxCursorPos();
    default: break;
    }
    // Codes above the named ones address markers: code n gives the pixel of marker n - 10, or -1
    // when that marker is absent or hidden.
    if (n > scMaxCursorPos) {
        const TKZMMarker3* marker = visibleMarker(s.MarkerList(), n - 10);
        return marker ? s.PosToPixel(marker->Value(), false) : -1;
    }
    // Any other code is taken as a position and converted to its pixel.
    return s.PosToPixel(code, false);
}

double TKZMTimeLineQueries::command(double code)
{
    const bool container = Site && Site->HasContainer();
    // Codes that are not commands go to snap, so a plain position comes back snapped.
    switch (integerArgument(code)) {
    case ccBeginUpdate:
        if (container)
            Site->BeginUpdate();
        return 0;
    case ccEndUpdate:
        if (container)
            Site->EndUpdate();
        return 0;
    case ccBeginMoveCursor:
    case ccEndMoveCursor: {
        const bool begin = integerArgument(code) == ccBeginMoveCursor;
        // The moving flag is set on the Site even when there is no container; the begin and end
        // calls need one.
        if (Site)
            Site->SetMovingCursor(begin);
        if (container)
            begin ? Site->BeginMoveCursor() : Site->EndMoveCursor();
        return 0;
    }
    case ccNothing: return 0;
    case ccCursorLook:
        // A change of cursor look repaints every row when the cursor is drawn full, then draws the
        // moving cursor as ccMoveCursor does.
        if (container && Site->FullCursor())
            Site->RenderAllRows();
        [[fallthrough]];
    case ccMoveCursor:
        if (container)
            Site->DrawMoveCursor(Scale->MoveCursorPos());
        return 0;
    case ccAlignInterval: return Site ? Site->AlignInterval() : 0;
    case ccFullCursor: return Site && Site->FullCursor() ? 1 : 0;
    case ccFullSelBound: return Site && Site->FullSelBound() ? 1 : 0;
    default: return snap(code);
    }
}

double TKZMTimeLineQueries::snap(double value)
{
    if (!Site || !Site->HasContainer())
        return value;
    // The cursor never snaps to itself, whatever the block says.
    bool alignToCursor = false;
    if (Param)
        std::swap(alignToCursor, Param->AlignToCursor);
    const double snapped = Site->FindAlign(value);
    if (Param)
        Param->AlignToCursor = alignToCursor;
    return snapped;
}

double TKZMTimeLineQueries::markerPos(double index) const
{
    // Hidden markers read as -1 here, while markerFullDraw reads any marker.
    const TKZMMarker3* marker = visibleMarker(Scale->MarkerList(), integerArgument(index));
    return marker ? marker->Value() : -1;
}

double TKZMTimeLineQueries::markerFullDraw(double index) const
{
    const TKZMMarkers3* markers = Scale->MarkerList();
    const TKZMMarker3* marker = markers ? markers->GetMarker(integerArgument(index)) : nullptr;
    return marker && marker->FullDraw() ? 1 : 0;
}

TColor TKZMTimeLineQueries::GetParentColor(TKZMTLIntColorParam3 kind, int index) const
{
    // Without a skin, the fixed colours below apply.
    const TKZMTimelineSkinData* skin = Site ? Site->TimelineSkin() : nullptr;
    switch (kind) {
    case icpCursor: return skin ? skin->CursorColor : clGreen;
    case icpMoveCursor: return skin ? skin->MoveCursorColor : clGreen;
    case icpFullLine: return skin ? skin->FullLineColor : clGreen;
    case icpMarker: return markerColor(index);
    case icpBackground: return background();
    case icpMoveRect: return skin ? skin->MoveRectColor : clBtnShadow;
    default: return clNone;
    }
}

TColor TKZMTimeLineQueries::markerColor(int index) const
{
    const TKZMMarkers3* markers = Scale ? Scale->MarkerList() : nullptr;
    const TKZMMarker3* marker = markers ? markers->GetMarker(index) : nullptr;
    // An index with no marker gets the background colour.
    if (!marker)
        return background();
    const TKZMTimelineSkinData* skin = Site ? Site->TimelineSkin() : nullptr;
    // The active look comes first, also for a fixed marker.
    if (index == markers->ActivedMarker())
        return skin ? skin->ActivedMarkerColor : clRed;
    if (marker->Fixed)
        return skin ? skin->FixedMarkerColor : clBlue;
    return skin ? skin->MarkerColor : clGreen;
}

TColor TKZMTimeLineQueries::background() const
{
    const TKZMTimelineSkinData* skin = Site ? Site->TimelineSkin() : nullptr;
    // The skin's button face, or clBtnFace without a skin, is passed to ColorChannelsChange with
    // -25.
    return ColorChannelsChange(skin ? Site->SkinButtonFace() : clBtnFace, -25);
}
