// The main window's way to the profile editor: entry 0 of the profile box, and Escape,
// which cancels an open editor from any window.
#include "app/MainForm.h"
#include "ui/dialogs/ProfileEditorForm.h"

bool TfrmMain::RunProfileEditor(int& profileIndex)
{
    ExecuteSWFProfileEditor(profileList_.get(), profileIndex, customPreset_, profilesChanged_);
    return profileIndex >= 0;
}

void TfrmMain::CancelProfileEditor() { CancelSWFProfileEditor(); }
