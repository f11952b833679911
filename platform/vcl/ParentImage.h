#pragma once
// Transparent painting: a control without a picture of its own for its background shows
// what its parent paints behind it.
class TCanvas;
class TControl;

// Paints the control's parent (its background, its own painting and its graphic children,
// not its windowed children) onto the canvas so that the control's top-left corner falls
// on the canvas's (0, 0). False, with nothing painted, when the control has no parent.
bool DrawParentImage(TControl* control, TCanvas* canvas);
