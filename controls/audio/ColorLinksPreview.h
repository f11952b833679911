#pragma once
// The preview of a colour scheme: a small waveform view painted in the scheme's colours
// (background, grid, a range marker with its flags, the centre line, an analogue and a
// digital waveform, boundaries, a selection with its flags, the cursor, the play cursor
// and the marker's caption). The range marker and the selection are blended over what
// lies below them.
#include "controls/audio/ColorSchemes.h"

class TBitmap;

// Paints the whole bitmap, whatever its size (nothing for an empty one).
void PaintColorLinksPreview(TBitmap* bitmap, const TKZMColorSet& colors);

// Replaces each pixel of the area (clipped to the bitmap) by
// trunc(old × (1 − a) + colour × a) per channel, a = alpha / 255.
void BlendRect(TBitmap* bitmap, int left, int top, int right, int bottom, TColor color, int alpha);
