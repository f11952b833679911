#pragma once
// Painting helpers of the program's controls: the nine-part skin-picture copy that
// keeps a skin element's corners while stretching it, single-line aligned text,
// dashed lines, frames, rectangle equality and colour arithmetic.
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <string>

class TBitmap;
class TCanvas;
class TFont;

// Placement of a text inside a rectangle.
enum TKZMAlignStyle {
    alsNone,
    alsLeftTop,
    alsCenterTop,
    alsRightTop,
    alsLeftCenter,
    alsCenterCenter,
    alsRightCenter,
    alsLeftBottom,
    alsCenterBottom,
    alsRightBottom,
};

// Draws part source of the skin bitmap stretched into dest of the destination
// bitmap: the four corners (ending at leftTop, beginning at rightTop, leftBottom,
// rightBottom, all relative to source) keep their size, the edges between them
// and the client rectangle (relative to source) are stretched.
void DrawSkinRect(TBitmap* skin, TBitmap* destination, const TRect& dest, const TRect& source, const TRect& client,
                  const TPoint& leftTop, const TPoint& rightTop, const TPoint& leftBottom,
                  const TPoint& rightBottom);
// The nine-part form with the client rectangle (p1, p2) and the corners it spans.
void DrawSkinRect(TBitmap* skin, TBitmap* destination, const TRect& dest, const TRect& source, const TPoint& p1,
                  const TPoint& p2);
// True when the client rectangle and the points lie within the source's size, bounds included.
bool CheckCorrectSkinRectParam(const TRect& source, const TRect& client, const TPoint& leftTop,
                               const TPoint& rightTop, const TPoint& leftBottom, const TPoint& rightBottom);

// One line of text in the font, placed in the rectangle and clipped to it.
void DrawAlignText(TCanvas* canvas, const std::string& text, const TRect& rect, const TFont* font,
                   TKZMAlignStyle align);
// Dashed lines in the canvas's background colour (BkColor): a vertical one a pixel
// wide, a horizontal one two pixels high; a dash below 1 draws a solid line.
void DrawDotVertLineRect(TCanvas* canvas, int x, int top, int bottom, int dash);
void DrawDotHorizontLineRect(TCanvas* canvas, int y, int left, int right, int dash);
// One-pixel frame: flat in the colour, else raised in the button highlight and shadow colours.
void DrawFrameRect(TCanvas* canvas, TColor color, bool flat, const TRect& rect);
bool CompareRect(const TRect& a, const TRect& b);
// Red, green and blue each plus the delta, clamped to 0..255 (system colours resolved first).
TColor ColorChannelsChange(TColor color, int delta);

namespace KZMUTILS {

TColor ColorChannelsChange(TColor color, int delta);
TColor ColorChannelsChange(TColor color, int redDelta, int greenDelta, int blueDelta);
// Per channel the mean of both colours, truncated.
TColor ColorChannelsCombine(TColor first, TColor second);

} // namespace KZMUTILS
