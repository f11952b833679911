#pragma once
// Drawing shared by the skinned controls' plain look (no skin entry).
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <QString>

class TCanvas;

// The colour as a style-sheet name ("#rrggbb").
QString SkinColorName(TColor color);
// A one-pixel sunken frame just inside the rectangle: dark top and left, light bottom and right.
void DrawSunkenFrame(TCanvas* canvas, const TRect& r, TColor light, TColor dark);
