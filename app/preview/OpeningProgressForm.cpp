/*
 * Runs at most one progress window for an open, through the file-level pointer openProgress.
 * ShowOpenProgress makes and shows the window on the first report and pumps messages after each
 * report. The Cancel button only sets a flag, which IsOpenProgressCancelled reports.
 * CloseOpenProgress shows a full bar briefly, then frees the window. If the owner frees the window
 * first, the window's destructor clears the pointer.
 */
#include "app/preview/OpeningProgressForm.h"

#include "platform/vcl/Threads.h"
#include "ui/LanguageDataModule.h"
#include "ui/SkinDataModule.h"

#include <utility>

namespace {

// How long a full bar stays on screen when an open is over.
constexpr unsigned kFullBarPauseMs = 200;

// The one open window, or null; set by ShowOpenProgress and cleared by CloseOpenProgress or by the
// window's destructor.
TfrmProgress* openProgress = nullptr;

// Caption texts, one per built-in language. The first is the text shown before any switch, and the
// whole list goes to siLang1.
const std::vector<std::string> kCaption = {"Open dvd movie, please wait ...",
                                           "Открытие DVD-фильма, подождите ...",
                                           "DVD-Film wird geöffnet, bitte warten ...",
                                           "Ouverture du film DVD, veuillez patienter ...",
                                           "Abriendo la película DVD, espere por favor ...",
                                           "Apertura del film DVD, attendere prego ...",
                                           "DVD-film megnyitása, kérem várjon ..."};
const std::vector<std::string> kCancel = {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "Mégse"};

} // namespace

TfrmProgress::TfrmProgress(TComponent* owner)
    : TForm(owner), ggProgress(new TspSkinGauge(this)), btnCancel(new TspSkinButton(this)),
      spDynamicSkinForm1(new TspDynamicSkinForm(this)),
      siLang1(new TsiLang(this, "TfrmProgress", BuiltInLanguageNames()))
{
    Name = "frmProgress";
    SetCaption(kCaption.front());
    SetBorderStyle(bsDialog);
    SetBorderIcons({});
    SetPosition(poMainFormCenter);
    Font()->SetName("Tahoma");
    SetClientSize(440, 110);

    ggProgress->Name = "ggProgress";
    ggProgress->SetParent(this);
    ggProgress->SetBounds(8, 24, 409, 20);
    ggProgress->SetRange(0, 100);

    btnCancel->Name = "btnCancel";
    btnCancel->SetParent(this);
    btnCancel->SetBounds(180, 58, 75, 25);
    btnCancel->SetCaption(kCancel.front());
    btnCancel->OnClick = [this](TObject* sender) { btnCancelClick(sender); };

    spDynamicSkinForm1->Name = "spDynamicSkinForm1";
    spDynamicSkinForm1->SetSkinData(SkinData ? &SkinData->GlobalSkinData : nullptr);

    siLang1->Name = "siLang1";
    // Registers both captions with their texts so the language dispatcher can switch them; without
    // LanguageData the first texts stay.
    siLang1->AddProperty(Name + ".Caption", kCaption.front(), kCaption);
    siLang1->AddProperty("btnCancel.Caption", kCancel.front(), kCancel);
    if (LanguageData)
        siLang1->SetLangDispatcher(LanguageData->LangDispatcher);
}

TfrmProgress::~TfrmProgress()
{
    if (openProgress == this)
        openProgress = nullptr;
}

void TfrmProgress::btnCancelClick(TObject*) { cancelled_ = true; }

void ShowOpenProgress(std::int32_t percent)
{
    // Owned by the main form, so the main form frees it if no close comes first.
    if (!openProgress)
        openProgress = new TfrmProgress(Application->MainForm());
    TfrmProgress* window = openProgress;
    if (!window->Visible()) {
        window->Show();
        window->Repaint();
    }
    // The gauge's maximum, 100 as the constructor sets it.
    const int full = window->ggProgress->MaxValue();
    // Compared without sign: a negative report shows a full bar too.
    const bool inRange = static_cast<std::uint32_t>(percent) < static_cast<std::uint32_t>(full);
    // E.g. a report of 40 shows 40, while 100 and 150 both show the full 100.
    window->ggProgress->SetValue(inRange ? percent : full);
    window->Repaint();
    // Lives until the function returns, so the whole ProcessMessages call runs inside the wait.
    const TNestedWait wait;
    Application->ProcessMessages();
}

bool IsOpenProgressCancelled() { return openProgress && openProgress->Cancelled(); }

void CloseOpenProgress()
{
    if (!openProgress)
        return;
    // A cancelled open or a hidden window skips the full-bar pause.
    if (!openProgress->Cancelled() && openProgress->Visible()) {
        openProgress->ggProgress->SetValue(openProgress->ggProgress->MaxValue());
        const TNestedWait wait;
        Application->ProcessMessages();
        // Blocks the calling thread for kFullBarPauseMs with no messages handled.
        Sleep(kFullBarPauseMs);
    }
    // The pointer is cleared before the delete, so IsOpenProgressCancelled and the destructor no
    // longer see this window while it goes.
    TfrmProgress* window = std::exchange(openProgress, nullptr);
    auto* owner = dynamic_cast<TCustomForm*>(window->Owner());
    window->Close();
    delete window;
    // Repaints the owner once the window is gone.
    if (owner)
        owner->Repaint();
}

TfrmProgress* OpenProgressWindow() { return openProgress; }
