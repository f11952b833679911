#pragma once
// Regions of the window system: areas of rectangles and rounded rectangles, combined,
// selected as a canvas's clip and set as a window's shape.
//
// A canvas's clip is a region kept by SaveDC and RestoreDC. Regions given to a canvas
// are in its logical coordinates (a control's own canvas: its client coordinates). A
// window's region (SetWindowRgn) is in the window's coordinates: the window shows and
// takes the mouse only inside it; the window system owns the region from then on.
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Messages.h"

struct HRGN__;
using HRGN = HRGN__*;

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
// What a region holds, as the region calls answer: a failure, nothing, one rectangle,
// more than one.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// The rectangle from (left, top) to (right, bottom), both exclusive.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// The same with corners rounded by an ellipse of the width and height.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
// dest := a combined with b by the mode (RGN_COPY: a); dest may be a or b. The result
// says what dest holds.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
// Frees the region; false for one that is not (or no longer) a region.
bool DeleteObject(HRGN region);

// Copies the canvas's clip into the region: 1, or 0 when the canvas has none; -1 on failure.
int GetClipRgn(HDC dc, HRGN region);
// Makes a copy of the region the clip (null: no clip).
int SelectClipRgn(HDC dc, HRGN region);
// Combines the clip with the region by the mode (a canvas without a clip reaches its
// whole surface); null is allowed only with RGN_COPY and removes the clip.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);

// Shapes the window by the region (null: the whole window again); non-zero on success.
int SetWindowRgn(HWND window, HRGN region, bool redraw);
