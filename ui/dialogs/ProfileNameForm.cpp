/*
 * Builds the profile name dialog in code: a label, an edit and OK and Cancel buttons, with its
 * texts coming from the built-in table through MakeDialogLang and a skin form laid over it. Each
 * change to the edit enables OK only while the text is non-empty. OK and Cancel each set the modal
 * result, which ends the modal loop. AskProfileName makes the dialog, puts the caller's name in
 * the edit, shows it modally and copies the text back only on mrOk; the unique_ptr frees the
 * dialog on every path.
 */
#include "ui/dialogs/ProfileNameForm.h"

#include "platform/lang/SiLang.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinStdControls.h"
#include "ui/dialogs/DialogForms.h"

#include <memory>

namespace {

// The form's built-in texts; the seventh column is Hungarian.
const std::vector<DialogText>& nameTexts()
{
    static const std::vector<DialogText> texts = {
        {"ProfileNameForm.Caption",
         {"New Profile", "Новый профиль", "Neues Profil", "Nouveau profil", "Nuevo perfil", "Nuovo profilo",
          "Új profil"}},
        {"lblName.Caption", {"Name", "Имя", "Name", "Nom", "Nombre", "Nome", "Név"}},
        {"btnOk.Caption", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
        {"btnCancel.Caption", {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "Mégse"}},
    };
    return texts;
}

constexpr int kNameClientWidth = 367, kNameClientHeight = 93;

// Puts a button on the shared bottom row at y 56, sized 80 by 25, with its left edge as given: OK
// at 193 ends at 273, which leaves a 6-pixel gap before Cancel at 279.
TspSkinButton* makeButton(TProfileNameForm* form, const char* name, int left)
{
    auto* button = new TspSkinButton(form);
    button->Name = name;
    button->SetBounds(left, 56, 80, 25);
    button->SetSkinDataName("resizebutton");
    button->SetParent(form);
    return button;
}

} // namespace

TProfileNameForm::TProfileNameForm(TComponent* owner) : TForm(owner)
{
    Name = "ProfileNameForm";
    SetBorderStyle(bsDialog);
    SetBorderIcons({});
    SetPosition(poOwnerFormCenter);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetClientSize(kNameClientWidth, kNameClientHeight);

    lblName = new TspSkinStdLabel(this);
    lblName->Name = "lblName";
    lblName->SetBounds(8, 14, 56, 16);
    lblName->SetParent(this);

    edName = new TspSkinEdit(this);
    edName->Name = "edName";
    edName->SetBounds(68, 12, 291, 21);
    edName->SetParent(this);
    edName->OnChange = [this](TObject* sender) { edNameChange(sender); };

    btnOk = makeButton(this, "btnOk", 193);
    // OK starts disabled and is enabled only by edNameChange; as the default button it is the one
    // Enter presses.
    btnOk->SetEnabled(false);
    btnOk->SetDefault(true);
    btnOk->OnClick = [this](TObject* sender) { btnOkClick(sender); };
    btnCancel = makeButton(this, "btnCancel", 279);
    btnCancel->OnClick = [this](TObject* sender) { btnCancelClick(sender); };

    // This is made after the controls, whose Names match the keys of nameTexts.
    Lang = MakeDialogLang(this, "ProfileNameForm", nameTexts());

    SkinForm = new TspDynamicSkinForm(this);
    SkinForm->SetSkinData(GlobalSkin());
}

TProfileNameForm::~TProfileNameForm() { Destroying(); }

void TProfileNameForm::edNameChange(TObject*) { btnOk->SetEnabled(!edName->Text().empty()); }

void TProfileNameForm::btnOkClick(TObject*) { SetModalResult(mrOk); }

void TProfileNameForm::btnCancelClick(TObject*) { SetModalResult(mrCancel); }

void TProfileNameForm::DoShow()
{
    // Focus moves to the edit after the base DoShow, so typing goes straight into the name.
    TForm::DoShow();
    if (edName->CanFocus())
        edName->SetFocus();
}

int AskProfileName(TComponent* owner, std::string& name)
{
    const auto dialog = std::make_unique<TProfileNameForm>(owner);
    dialog->edName->SetText(name);
    const int result = dialog->ShowModal();
    // On any other result the caller's name is left as it was.
    if (result == mrOk)
        name = dialog->edName->Text();
    return result;
}
