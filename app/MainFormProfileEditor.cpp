// The main window's way to the profile editor: entry 0 of the profile box, and Escape,
// which cancels an open editor from any window.
#include "app/MainForm.h"

bool TfrmMain::RunProfileEditor(int& profileIndex)
{
    // The profile editor is not part of this program yet: the choice stays as it was.
    profileIndex = -1;
    return false;
}

void TfrmMain::CancelProfileEditor() {}
