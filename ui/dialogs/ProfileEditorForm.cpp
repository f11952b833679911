/*
 * Builds the modal profile editor window around a TProfileEditorFrame and runs it. The frame sits
 * at the top, with a bevel line below it and OK and Cancel buttons that end the modal loop with
 * their result. A file-level pointer holds the running editor. ExecuteSWFProfileEditor sets it and
 * the destructor clears it, so CancelSWFProfileEditor and OpenSWFProfileEditor can reach the
 * editor and a second run returns at once.
 */
#include "ui/dialogs/ProfileEditorForm.h"

#include "platform/lang/SiLang.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinStdControls.h"
#include "ui/dialogs/DialogForms.h"
#include "ui/dialogs/ProfileEditorFrame.h"

#include <memory>

namespace {

TfrmSWFProfileEditor* openEditor = nullptr;

// The form's built-in texts; the seventh column is Hungarian.
const std::vector<DialogText>& editorTexts()
{
    static const std::vector<DialogText> texts = {
        {"frmSWFProfileEditor.Caption",
         {"SW FProfile Editor", "Редактор профилей SWF", "SWF-Profileditor", "Éditeur de profils SWF",
          "Editor de perfiles SWF", "Editor dei profili SWF", "SWF-profilszerkesztő"}},
        {"btnOk.Caption", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
        {"btnCancel.Caption", {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "Mégse"}},
    };
    return texts;
}

constexpr int kEditorClientWidth = 550, kEditorClientHeight = 240;

TspSkinButton* makeButton(TfrmSWFProfileEditor* form, const char* name, int left, TModalResult result)
{
    auto* button = new TspSkinButton(form);
    button->Name = name;
    // Both buttons sit at top 202 and are 25 high, inside the 240-high client area. Cancel at 462,
    // 80 wide, leaves an 8-pixel margin at width 550.
    button->SetBounds(left, 202, 80, 25);
    button->SetSkinDataName("resizebutton");
    button->SetParent(form);
    // The buttons stay at the right when the frame widens the window.
    button->SetAnchors({akTop, akRight});
    // Setting the modal result ends ShowModal with it, and ExecuteSWFProfileEditor compares that
    // result with mrOk.
    button->OnClick = [form, result](TObject*) { form->SetModalResult(result); };
    return button;
}

} // namespace

TfrmSWFProfileEditor::TfrmSWFProfileEditor(TComponent* owner) : TForm(owner)
{
    Name = "frmSWFProfileEditor";
    SetBorderStyle(bsSingle);
    SetBorderIcons({});
    SetPosition(poMainFormCenter);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetClientSize(kEditorClientWidth, kEditorClientHeight);

    SWFProfileFrame = new TProfileEditorFrame(this);
    SWFProfileFrame->Name = "SWFProfileFrame";
    SWFProfileFrame->SetParent(this);
    SWFProfileFrame->SetAlign(alTop);

    pnlBorder = new TspSkinBevel(this);
    pnlBorder->Name = "pnlBorder";
    pnlBorder->SetBounds(0, TProfileEditorFrame::kFrameHeight + 4, kEditorClientWidth, 2);
    pnlBorder->SetParent(this);
    pnlBorder->SetAnchors({akLeft, akTop, akRight});

    btnOk = makeButton(this, "btnOk", 376, mrOk);
    btnOk->SetDefault(true);
    btnCancel = makeButton(this, "btnCancel", 462, mrCancel);

    Lang = MakeDialogLang(this, "frmSWFProfileEditor", editorTexts());

    spDynamicSkinForm1 = new TspDynamicSkinForm(this);
    spDynamicSkinForm1->SetSkinData(GlobalSkin());
}

TfrmSWFProfileEditor::~TfrmSWFProfileEditor()
{
    Destroying();
    if (openEditor == this)
        openEditor = nullptr;
}

TfrmSWFProfileEditor* OpenSWFProfileEditor() { return openEditor; }

void ExecuteSWFProfileEditor(ZQ3::XMLProfileList* list, int& index, bool& customPreset, bool& modified)
{
    if (openEditor)
        return;
    // The window lives exactly as long as this call.
    const auto editor = std::make_unique<TfrmSWFProfileEditor>(nullptr);
    // Set before the window is shown, so a nested call or CancelSWFProfileEditor sees this editor.
    // The destructor clears it when the unique_ptr frees the window on return.
    openEditor = editor.get();
    TProfileEditorFrame* frame = editor->SWFProfileFrame;
    // Texts come first because the fills in SetProfileList insert the Custom and Original
    // captions. The list must be set before SelectProfile, which reads profiles from it.
    frame->LoadTexts();
    frame->SetProfileList(list);
    frame->SelectProfile(index);
    if (editor->ShowModal() == mrOk) {
        index = frame->GetSelectedIndex();
    } else {
        index = -1;
        // Any end other than OK reloads the list from the snapshot the frame took in
        // SetProfileList.
        frame->Revert();
    }
    // Both flags can only turn on here, so a true the caller passed in stays true.
    customPreset = customPreset || frame->GetSelectedIndex() == 0;
    modified = modified || frame->Modified();
}

void CancelSWFProfileEditor()
{
    if (openEditor)
        openEditor->SetModalResult(mrCancel);
}
