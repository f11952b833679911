#pragma once
// How the engine's controls show a frame (private to the engine): fitted into an area
// with its display aspect, centred, and drawn on a canvas.
#include "platform/engine/Com.h"

class TCanvas;

namespace kzm {

struct PictureArea {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// The largest area of that aspect (display width over height) centred in the area; the
// whole area for an aspect that is not positive.
PictureArea fitPicture(const PictureArea& area, double aspect);
// Draws the 32-bit frame scaled into the area; nothing for no frame.
void drawFrame(TCanvas& canvas, IUnknown* frame, const PictureArea& area);

} // namespace kzm
