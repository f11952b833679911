#pragma once
// What the framework asks of the window system beyond plain drawing, in one place:
// scroll-bar sizes, the wheel's line count, scroll-bar arrow buttons, text, the drag
// and its window.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <string>

class TBitmap;
class TCanvas;
class TForm;
class TspSkinScrollBar;
class TWinControl;

// The width of a vertical (or height of a horizontal) scroll bar.
int UcpScrollBarExtent(bool vertical);
// Lines one wheel notch scrolls (3 when the system does not say).
int UcpWheelScrollLines();
// The bar's arrow buttons call up and down.
void UcpBindScrollButtons(TspSkinScrollBar* bar, TNotifyEvent up, TNotifyEvent down);
// One line in "Tahoma" 11 pt, centred vertically; centred or at the left horizontally.
void UcpDrawTahomaText(TCanvas* canvas, const std::string& text, const TRect& r, TColor color, bool centred);
// The box the letters of that line take in the rectangle: the ground the text is read on,
// without the frame lines and separators around it. Empty when no letter shows.
TRect UcpTahomaTextInk(const std::string& text, const TRect& r, bool centred);
// Starts the in-program drag of the control at once.
void UcpBeginDrag(TWinControl* control);
// The drag window: a borderless, disabled, black form that never takes the focus or
// the mouse and shows a picture with per-pixel alpha, at the screen rectangle.
std::unique_ptr<TForm> UcpCreateDragWindow(const TRect& screenRect);
void UcpShowDragWindow(TForm* window);
// Shows the premultiplied picture with the constant alpha (moved and sized to the
// screen rectangle when given).
void UcpShowLayeredPicture(TForm* window, TBitmap* picture, const TRect* screenRect, int alpha);
// Moves it above other windows without activating it.
void UcpMoveDragWindow(TForm* window, const TPoint& screenPoint);
