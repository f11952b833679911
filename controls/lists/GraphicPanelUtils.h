#pragma once
// Conversions of the graphic panel: class-library colours and pictures into the drawing
// interface's colours and bitmaps.
#include "platform/vcl/Colors.h"
#include "platform/vcl/GdiPlus.h"

#include <memory>

class TGraphic;
class TCustomImageList;

// Opaque ARGB from the three low bytes of 0x00BBGGRR; system colours are not resolved,
// clNone gives white.
Gdiplus::ARGB TColorToColor(TColor color);
// The picture as a new bitmap, null for no picture or one that cannot be converted.
std::unique_ptr<Gdiplus::Bitmap> TGraphicToBitmap(const TGraphic* graphic);
// The list's picture at the index, null outside the list.
std::unique_ptr<Gdiplus::Bitmap> TGraphicToBitmap(const TCustomImageList* list, int index);
