/*
 * Retire ignores null, hides the control, takes ownership and, unless the owner is being
 * destroyed, posts kFreeMessage.
 */
#include "controls/lists/RetiredControls.h"

void TRetiredControls::Retire(TControl* control)
{
    if (!control)
        return;
    control->Hide();
    retired_.emplace_back(control);
    if (!owner_->ComponentState().Contains(csDestroying))
        PostMessage(owner_->Handle(), kFreeMessage);
}
