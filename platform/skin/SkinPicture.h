#pragma once
// The nine-part copy of a skin picture: a skin element's corners keep their size
// while its edges and middle stretch to the destination.
#include "platform/vcl/Types.h"

class TBitmap;

// Draws part source of the skin bitmap stretched into dest of the destination
// bitmap: the four corners (ending at leftTop, beginning at rightTop, leftBottom,
// rightBottom, all relative to source) keep their size, the edges between them
// and the client rectangle (relative to source) are stretched.
void DrawSkinRect(TBitmap* skin, TBitmap* destination, const TRect& dest, const TRect& source, const TRect& client,
                  const TPoint& leftTop, const TPoint& rightTop, const TPoint& leftBottom, const TPoint& rightBottom);
// The nine-part form with the client rectangle (p1, p2) and the corners it spans.
void DrawSkinRect(TBitmap* skin, TBitmap* destination, const TRect& dest, const TRect& source, const TPoint& p1,
                  const TPoint& p2);
// True when the client rectangle and the points lie within the source's size, bounds included.
bool CheckCorrectSkinRectParam(const TRect& source, const TRect& client, const TPoint& leftTop, const TPoint& rightTop,
                               const TPoint& leftBottom, const TPoint& rightBottom);
