#pragma once
// The profile editor: a modal window hosting the editor frame over the program's profile
// list. It tells which profile the user chose, whether the custom profile was used and
// whether profiles were added or deleted; Cancel restores the list as it was. At most one
// editor is open at a time. The main window opens it from entry 0 of its profile box:
//
//   int index = profileIndex;   // the profile to show first
//   ExecuteSWFProfileEditor(ProfileList, index, CustomPreset, ProfilesChanged);
//   if (index >= 0) ... the chosen profile (0: the custom profile); -1: cancelled
//
// and closes it as Cancel with CancelSWFProfileEditor() when Escape is pressed.
#include "platform/vcl/Forms.h"

class TProfileEditorFrame;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinBevel;
class TspSkinButton;

namespace ZQ3 {
class XMLProfileList;
}

class TfrmSWFProfileEditor : public TForm {
public:
    explicit TfrmSWFProfileEditor(TComponent* owner);
    ~TfrmSWFProfileEditor() override;

    TProfileEditorFrame* SWFProfileFrame;
    TspSkinBevel* pnlBorder;
    TspSkinButton* btnOk;
    TspSkinButton* btnCancel;
    TspDynamicSkinForm* spDynamicSkinForm1;
    TsiLang* Lang;
};

// Runs the editor modally on the list, showing profile index first. OK: index becomes
// the chosen profile's list index. Any other end: index becomes -1 and the list is
// restored. Either way customPreset is set when the custom profile (item 0) was shown
// at the end and modified when profiles were added or deleted. While an editor is open
// a second call returns at once and changes nothing.
void ExecuteSWFProfileEditor(ZQ3::XMLProfileList* list, int& index, bool& customPreset, bool& modified);
// Ends the open editor as Cancel; nothing when none is open.
void CancelSWFProfileEditor();
// The open editor, or null.
TfrmSWFProfileEditor* OpenSWFProfileEditor();
