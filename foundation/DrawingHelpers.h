#pragma once
// Painting helpers of the program's controls: single-line aligned text, dashed lines,
// frames, rectangle equality and colour arithmetic. The nine-part skin-picture copy
// lives with the skin layer (platform/skin/SkinPicture.h) and is reached from here too.
#include "platform/skin/SkinPicture.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <string>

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
