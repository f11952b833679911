#pragma once
// The small window that shows how far the engine has come while it opens (or indexes) a
// source, with a Cancel button. It appears with the first progress report of an open and
// goes when the open is over; at most one exists.
//
// While it shows, the open pumps the message queue at every report, so the rest of the
// user interface stays live: each report is a wait of the window (TNestedWait), so the main
// window is not closed under the open, and refuses another open meanwhile.
#include "platform/lang/SiLang.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Forms.h"

#include <cstdint>

class TfrmProgress : public TForm {
public:
    explicit TfrmProgress(TComponent* owner);
    // A window freed by its owner is no longer the open's window.
    ~TfrmProgress() override;

    TspSkinGauge* ggProgress;
    TspSkinButton* btnCancel;
    TspDynamicSkinForm* spDynamicSkinForm1;
    TsiLang* siLang1;

    // The user pressed Cancel; the window stays until the open is over.
    bool Cancelled() const { return cancelled_; }
    void btnCancelClick(TObject* Sender);

private:
    bool cancelled_ = false;
};

// A progress report of the open (0..100): shows the window (made on the first report),
// moves its gauge (a value outside 0..100 shows a full bar) and handles the messages waiting.
void ShowOpenProgress(std::int32_t percent);
// Whether the user cancelled the open; false without a window.
bool IsOpenProgressCancelled();
// The open is over: a full bar for a moment (unless cancelled), then the window goes.
// Nothing without a window.
void CloseOpenProgress();
// The window of the running open, or null.
TfrmProgress* OpenProgressWindow();
