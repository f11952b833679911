#pragma once
// The name dialog of the profile editor: asks for the name of a new profile. OK is
// enabled exactly while the name is not empty (blanks count as a name).
//
//   std::string name;
//   if (AskProfileName(owner, name) == mrOk)
//       ... name holds the text typed
#include "platform/vcl/Forms.h"

#include <string>

class TsiLang;
class TspDynamicSkinForm;
class TspSkinButton;
class TspSkinEdit;
class TspSkinStdLabel;

class TProfileNameForm : public TForm {
public:
    explicit TProfileNameForm(TComponent* owner);
    ~TProfileNameForm() override;

    TspSkinStdLabel* lblName;
    TspSkinEdit* edName;
    TspSkinButton* btnOk;
    TspSkinButton* btnCancel;
    TspDynamicSkinForm* SkinForm;
    TsiLang* Lang;

    void edNameChange(TObject* sender);
    void btnOkClick(TObject* sender);
    void btnCancelClick(TObject* sender);

protected:
    void DoShow() override;
};

// Shows the dialog, owned by owner and centred on it, with the name in its edit. Answers
// the dialog's modal result; on mrOk the name is replaced by the text typed.
int AskProfileName(TComponent* owner, std::string& name);
