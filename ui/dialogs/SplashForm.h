#pragma once
// The splash window: the product picture with a gauge, on the screen while start-up
// makes the main window and the dialogs. At most one exists; the three functions drive
// it and do nothing without it.
//
//   ShowSplash();
//   SetSplashProgress(30, false);   // ... make the main window ...
//   SetSplashProgress(60, false);
//   HideSplash();                   // 100, then the window goes
#include "platform/vcl/Forms.h"

class TDialogImage;
class TspSkinGauge;

class TSplashForm : public TForm {
public:
    explicit TSplashForm(TComponent* owner);

    TCustomControl* pnlSplash;
    TDialogImage* imgSplash;
    TspSkinGauge* ProgressBar;

protected:
    void DoShow() override;
};

// Makes and shows the splash window (nothing when it exists) with its gauge at 0.
void ShowSplash();
// The gauge rises to value, or by value with add; it never goes back.
void SetSplashProgress(int value, bool add);
// Fills the gauge and frees the window.
void HideSplash();
// The splash window, or null.
TSplashForm* SplashForm();
