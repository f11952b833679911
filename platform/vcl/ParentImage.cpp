#include "platform/vcl/ParentImage.h"

#include "platform/vcl/Controls.h"

bool DrawParentImage(TControl* control, TCanvas* canvas)
{
    TWinControl* parent = control ? control->Parent() : nullptr;
    if (!parent || !canvas)
        return false;
    // The parent paints in its own coordinates: shift them so the control's corner is the
    // canvas's corner; the parent's drawing must not change the canvas's state.
    const int saved = canvas->SaveState();
    const TPoint origin = canvas->Origin();
    canvas->SetOrigin(Point(origin.x - control->Left(), origin.y - control->Top()));
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas));
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(canvas));
    canvas->RestoreState(saved);
    return true;
}
