/*
 * Gives the two base kinds of custom-drawn control the canvas their drawing goes to. A windowed
 * control paints on a canvas handed to PaintWindow, and falls back to its own window's canvas
 * outside a paint. A graphic control has no window and borrows its parent's surface, shifted to
 * its own place.
 */
#include "platform/vcl/Controls.h"

#include "platform/vcl/QtInterop.h"
#include "platform/vcl/private/ControlWidget.h"

// ---------------------------------------------------------------- TCustomControl, TGraphicControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

TCanvas* TCustomControl::Canvas() { return paintCanvas_ ? paintCanvas_ : WindowCanvas(); }

void TCustomControl::PaintWindow(TCanvas* canvas)
{
    TCanvas* own = WindowCanvas();
    // A canvas equal to the window's own is not stored, so Canvas() keeps going through
    // WindowCanvas(); the field is cleared after Paint so no foreign canvas outlives the paint.
    paintCanvas_ = canvas == own ? nullptr : canvas;
    Paint();
    paintCanvas_ = nullptr;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCanvas* TGraphicControl::Canvas()
{
    // While painting_ is set, the canvas keeps what the paint set up. Otherwise it is re-aimed at
    // each call: at the parent window's surface, or at no surface when the parent has no handle,
    // with the origin at the control's left and top.
    if (!painting_) {
        canvas_.SetSurface(Parent() && Parent()->HandleAllocated() ? Parent()->WindowCanvas()->Surface() : nullptr);
        canvas_.SetOrigin(Point(Left(), Top()));
        canvas_.ResetClip();
    }
    return &canvas_;
}
