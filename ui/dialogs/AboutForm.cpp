#include "ui/dialogs/AboutForm.h"

#include "foundation/FileUtils.h"
#include "foundation/VersionInfo.h"
#include "platform/lang/SiLang.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "ui/DocumentView.h"
#include "ui/dialogs/DialogForms.h"

#include <cstdlib>

TFormAbout* FormAbout = nullptr;

namespace {

// The form's built-in texts; the seventh column is Japanese. "IDS_13": %1 the
// copyright, %2 the version.
const std::vector<DialogText>& aboutTexts()
{
    static const std::vector<DialogText> texts = {
        {"IDS_12",
         {"About ", "О программе ", "Über ", "À propos de ", "Acerca de ", "Informazioni su ", "バージョン情報: "}},
        {"IDS_13",
         {"%1. Version %2", "%1. Версия %2", "%1. Version %2", "%1. Version %2", "%1. Versión %2", "%1. Versione %2",
          "%1. バージョン %2"}},
        {"btnLicense.Caption", {"License", "Лицензия", "Lizenz", "Licence", "Licencia", "Licenza", "ライセンス"}},
        {"btnCredits.Caption",
         {"Credits", "Авторы", "Mitwirkende", "Crédits", "Créditos", "Riconoscimenti", "クレジット"}},
        {"btnClose.Caption", {"Close", "Закрыть", "Schließen", "Fermer", "Cerrar", "Chiudi", "閉じる"}},
    };
    return texts;
}

// Client area that the fixed bounds below assume. The bevel spans all 448 px, and the rightmost
// button ends at 360 + 80 = 440, 8 px in from the right edge.
constexpr int kClientWidth = 448, kClientHeight = 255;
// One value serves as both the view's maximum step and its starting scroll speed.
constexpr int kDocumentSpeed = 37;

// An empty path is refused before the file system is asked. A folder path fails too, because only
// feFile counts.
bool fileExists(const std::string& path) { return !path.empty() && KZMUTILS::FileExists(path) == KZMUTILS::feFile; }

// Every "%n" of the pattern replaced by the n-th value.
std::string format(std::string pattern, const std::string& first, const std::string& second)
{
    for (const auto& [mark, value] : {std::pair<const char*, const std::string&>{"%1", first}, {"%2", second}})
        for (auto at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + value.size()))
            pattern.replace(at, 2, value);
    return pattern;
}

// All buttons share top 224 and size 80×23 and are anchored right and bottom, so resizing keeps
// their distance from those edges. The callers pass lefts 88 apart: 80 px wide plus an 8 px gap.
TspSkinButton* makeButton(TFormAbout* form, const char* name, int left)
{
    auto* button = new TspSkinButton(form);
    button->Name = name;
    button->SetBounds(left, 224, 80, 23);
    button->SetSkinDataName("resizebutton");
    button->SetParent(form);
    button->SetAnchors({akRight, akBottom});
    return button;
}

// The label's width for its caption, in the font it draws with.
int captionWidth(TspSkinStdLabel* label)
{
    // A 1×1 bitmap gives a canvas to measure on without a visible control. When the label's entry
    // is a standard-control entry, the entry's font is used, as that is the font it draws with.
    // The height is forced negative, which in the VCL font model means character height in pixels,
    // whatever sign the entry stores. Two pixels are added as slack.
    TBitmap measure(1, 1);
    TCanvas* canvas = measure.Canvas();
    if (const auto* entry = dynamic_cast<const TspDataSkinStdControl*>(label->SkinEntry())) {
        canvas->Font()->SetName(entry->FontName);
        canvas->Font()->SetHeight(-std::abs(entry->FontHeight));
        canvas->Font()->SetStyle(entry->FontStyle);
    } else {
        canvas->SetFont(label->Font());
    }
    return canvas->TextWidth(label->Caption()) + 2;
}

} // namespace

TFormAbout::TFormAbout(TComponent* owner) : TForm(owner)
{
    Name = "FormAbout";
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    SetPosition(poMainFormCenter);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetClientSize(kClientWidth, kClientHeight);
    // Lets the form's KeyDown see Escape before the focused control does.
    KeyPreview = true;

    Panel = new TspSkinPanel(this);
    Panel->SetSkinDataName("flatpanel");
    Panel->SetBounds(2, 8, 438, 164);
    Panel->SetParent(this);
    Panel->SetAnchors({akLeft, akTop, akRight, akBottom});

    KZMDocumentView = new TKZMDocumentView(this);
    KZMDocumentView->SetParent(Panel);
    // The view fills the panel less 2 px on each side: 438 − 4 = 434 wide and 164 − 4 = 160 high.
    KZMDocumentView->SetBounds(2, 2, Panel->Width() - 4, Panel->Height() - 4);
    KZMDocumentView->SetAnchors({akLeft, akTop, akRight, akBottom});
    KZMDocumentView->Font()->SetName("Arial");
    KZMDocumentView->Font()->SetHeight(-12);
    KZMDocumentView->Font()->SetCharset(204);
    KZMDocumentView->SetMaxStep(kDocumentSpeed);
    KZMDocumentView->SetScrollSpeed(kDocumentSpeed);

    labCopyright = new TspSkinStdLabel(this);
    labCopyright->SetBounds(0, 189, 80, 16);
    labCopyright->SetParent(this);
    labCopyright->SetAnchors({akLeft, akBottom});

    Bevel = new TspSkinBevel(this);
    Bevel->SetBounds(0, 209, kClientWidth, 2);
    Bevel->SetParent(this);
    Bevel->SetAnchors({akLeft, akRight, akBottom});

    btnLicense = makeButton(this, "btnLicense", 184);
    btnCredits = makeButton(this, "btnCredits", 272);
    btnClose = makeButton(this, "btnClose", 360);
    btnClose->SetDefault(true);
    btnLicense->OnClick = [this](TObject* sender) { btnLicenseClick(sender); };
    btnCredits->OnClick = [this](TObject* sender) { btnCreditsClick(sender); };
    btnClose->OnClick = [this](TObject*) { Close(); };

    Lang = MakeDialogLang(this, "FormAbout", aboutTexts());
    Lang->OnChangeLanguage = [this](TObject*) { UpdateTexts(); };

    const DialogSkin skin = MakeDialogSkin(this);
    DynamicSkinForm = skin.Form;
    FormShadow = skin.Shadow;
}

TFormAbout::~TFormAbout()
{
    Destroying();
    // Without this, a language change during teardown could still call UpdateTexts on this form.
    // The global is reset only when it points at this form, so a pointer to another instance
    // survives.
    Lang->OnChangeLanguage = nullptr;
    if (FormAbout == this)
        FormAbout = nullptr;
}

void TFormAbout::SetDocuments(const std::string& credits, const std::string& licence)
{
    // A path is kept only if it differs and names an existing file. An empty or missing path
    // leaves the previous one, so passing "" never clears a document.
    if (credits != credits_ && fileExists(credits))
        credits_ = credits;
    if (licence != licence_ && fileExists(licence))
        licence_ = licence;
}

void TFormAbout::UpdateTexts()
{
    const std::string exe = Application->ExeName();
    // Version values come from the running program's file. The label is then sized to its text and
    // centred: a 200 px caption gives left 448/2 − 200/2 = 124.
    labCopyright->SetCaption(format(Lang->GetTextOrDefault("IDS_13"), KZMUTILS::GetVersionInfo(exe, "LegalCopyright"),
                                    KZMUTILS::GetVersionInfo(exe, "FileVersion")));
    labCopyright->SetWidth(captionWidth(labCopyright));
    labCopyright->SetLeft(ClientWidth() / 2 - labCopyright->Width() / 2);
    SetCaption(Lang->GetTextOrDefault("IDS_12") + KZMUTILS::GetVersionInfo(exe, "ProductName"));
}

void TFormAbout::UpdateButtons()
{
    // Checked at every showing, so a file deleted after SetDocuments disables its button.
    btnCredits->SetEnabled(fileExists(credits_));
    btnLicense->SetEnabled(fileExists(licence_));
}

void TFormAbout::DoShow()
{
    UpdateTexts();
    UpdateButtons();
    // UpdateButtons must run first because the choice reads the buttons' enabled state. Credits
    // come before the licence; with neither, the view is disabled and nothing is loaded.
    const std::string& shown = btnCredits->Enabled() ? credits_ : btnLicense->Enabled() ? licence_ : std::string();
    KZMDocumentView->SetEnabled(!shown.empty());
    if (!shown.empty()) {
        KZMDocumentView->FileName = shown;
        KZMDocumentView->Execute();
    }
    TForm::DoShow();
}

void TFormAbout::showDocument(const std::string& path)
{
    // A view paused by hand would be set running again by a toggle: it is stopped, so
    // that the chosen document always loads and scrolls from the bottom.
    if (KZMDocumentView->Enabled() || path.empty())
        KZMDocumentView->Stop();
    else
        KZMDocumentView->SetEnabled(true);
    KZMDocumentView->FileName = path;
    KZMDocumentView->Execute();
}

void TFormAbout::btnCreditsClick(TObject*) { showDocument(credits_); }

void TFormAbout::btnLicenseClick(TObject*) { showDocument(licence_); }

void TFormAbout::DoClose(TCloseAction& action)
{
    // Stopped, not toggled: the next showing starts the document afresh.
    KZMDocumentView->Stop();
    TForm::DoClose(action);
}

bool TFormAbout::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The wheel only changes the view's scroll speed. True is returned whatever the base returns,
    // so the wheel always counts as handled.
    KZMDocumentView->UpdateScrollSpeedOnMouseWheel(wheelDelta);
    TForm::DoMouseWheel(shift, wheelDelta, mousePos);
    return true;
}

void TFormAbout::KeyDown(WORD& key, TShiftState shift)
{
    // The base runs first so an OnKeyDown handler still sees Escape. Zeroing the key then stops
    // any further handling of it.
    TForm::KeyDown(key, shift);
    if (key == VK_ESCAPE) { // the Close button is the cancel button
        key = 0;
        Close();
    }
}
