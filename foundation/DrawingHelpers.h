#pragma once
// Painting helpers of the program's controls: single-line aligned text, dashed lines,
// frames, rectangle equality and colour arithmetic. The nine-part skin-picture copy
// lives with the skin layer (platform/skin/SkinPicture.h) and is reached from here too.
#include "platform/skin/SkinPicture.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <string>
#include <vector>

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
// The same over a painted ground, in the colour ReadableTextColorOver picks for the pixels
// the text goes over: the font's own, else one of the others, black or white.
void DrawReadableAlignText(TCanvas* canvas, const std::string& text, const TRect& rect, const TFont* font,
                           TKZMAlignStyle align, const std::vector<TColor>& others = {});
// Dashed lines in the canvas's background colour (BkColor): a vertical one a pixel
// wide, a horizontal one two pixels high; a dash below 1 draws a solid line.
void DrawDotVertLineRect(TCanvas* canvas, int x, int top, int bottom, int dash);
void DrawDotHorizontLineRect(TCanvas* canvas, int y, int left, int right, int dash);
// One-pixel frame: flat in the colour, else raised in the button highlight and shadow colours.
void DrawFrameRect(TCanvas* canvas, TColor color, bool flat, const TRect& rect);
bool CompareRect(const TRect& a, const TRect& b);
// A check box without a skin picture: a square outline in the colour at (left, top) of the
// size, and for the checked (1) or grayed (2) state a tick, in the colour or grey.
void DrawPlainCheckBox(TCanvas* canvas, int left, int top, int width, int height, int state, TColor color);
// Red, green and blue each plus the delta, clamped to 0..255 (system colours resolved first).
TColor ColorChannelsChange(TColor color, int delta);

namespace KZMUTILS {

TColor ColorChannelsChange(TColor color, int delta);
TColor ColorChannelsChange(TColor color, int redDelta, int greenDelta, int blueDelta);
// Per channel the mean of both colours, truncated.
TColor ColorChannelsCombine(TColor first, TColor second);
// The text colour to write on the ground: the wanted one while it stands out from the ground
// 4.5:1, else black or white, whichever does (InkStandingOut).
TColor ReadableTextColor(TColor wanted, TColor ground);
// ReadableTextColor against the canvas's pixel at (x, y); the wanted colour off the surface.
TColor ReadableTextColorOn(const TCanvas* canvas, int x, int y, TColor wanted);
// The colour a text reads in over the canvas's pixels in the box (every other one looked
// at), by InkStandingOut: the wanted one when it stands out 4.5:1 from each of them, else the
// first of the others that does, else black or white when one does, else whichever of all
// these stands out most; the wanted colour when the box lies off the surface.
TColor ReadableTextColorOver(const TCanvas* canvas, const TRect& box, TColor wanted,
                             const std::vector<TColor>& others = {});
// The ink that stands out by the ratio from the canvas's pixels in the box (every other one
// looked at), by InkStandingOut; the first ink when the box lies off the surface.
TColor InkStandingOutOver(const TCanvas* canvas, const TRect& box, const std::vector<TColor>& inks, double ratio);
// How far two colours stand apart in brightness: 1 for the same, 21 for black and white.
double ContrastRatio(TColor first, TColor second);

} // namespace KZMUTILS
