/*
 * Keeps the single splash window in a file-level pointer and builds it in code: a borderless
 * client holding a panel, with the picture on top and a gauge running from 0 to 100 below it.
 * ShowSplash creates and shows the window once and pumps messages so it paints before start-up
 * goes on. SetSplashProgress moves the gauge and repaints. HideSplash fills the gauge, deletes the
 * form and clears the pointer, so later calls return early and a new ShowSplash can make another.
 */
#include "ui/dialogs/SplashForm.h"

#include "foundation/VersionInfo.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Windowing.h"
#include "ui/dialogs/DialogForms.h"
#include "ui/dialogs/DialogPictures.h"

#include <algorithm>
#include <utility>

namespace {

TSplashForm* splash = nullptr;

constexpr int kPictureWidth = 500, kPictureHeight = 200, kGaugeHeight = 15;

} // namespace

TSplashForm::TSplashForm(TComponent* owner) : TForm(owner)
{
    Name = "SplashForm";
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    // The picture and the gauge are stacked, so the client is 500 by 200 + 15 = 215.
    SetClientSize(kPictureWidth, kPictureHeight + kGaugeHeight);

    pnlSplash = new TCustomControl(this);
    pnlSplash->SetBounds(0, 0, kPictureWidth, kPictureHeight + kGaugeHeight);
    pnlSplash->SetParent(this);

    const std::string exe = Application->ExeName();
    imgSplash = new TDialogImage(this);
    imgSplash->SetPicture(
        SplashPicture(KZMUTILS::GetVersionInfo(exe, "ProductName"), KZMUTILS::GetVersionInfo(exe, "FileDescription")));
    imgSplash->SetParent(pnlSplash);

    ProgressBar = new TspSkinGauge(this);
    ProgressBar->SetBounds(0, kPictureHeight, kPictureWidth, kGaugeHeight);
    ProgressBar->SetRange(0, 100);
    ProgressBar->SetValue(0);
    ProgressBar->SetEnabled(false);
    ProgressBar->SetSkinData(GlobalSkin());
    ProgressBar->SetParent(pnlSplash);
}

void TSplashForm::DoShow()
{
    // Layered and fully opaque.
    HWND window = Handle();
    // The layered bit is ORed into the current extended style, so the other extended styles are
    // kept.
    SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    TForm::DoShow();
}

void ShowSplash()
{
    if (splash)
        return;
    splash = new TSplashForm(nullptr);
    splash->Show();
    // With the gauge already at 0, this only repaints; ProcessMessages then lets the window paint.
    SetSplashProgress(0, false);
    splash->Repaint();
    Application->ProcessMessages();
}

void SetSplashProgress(int value, bool add)
{
    if (!splash)
        return;
    TspSkinGauge* gauge = splash->ProgressBar;
    if (add)
        gauge->SetValue(gauge->Value() + std::max(value, 0));
    else if (value > gauge->Value())
        gauge->SetValue(value);
    splash->Repaint();
}

void HideSplash()
{
    if (!splash)
        return;
    SetSplashProgress(100, false);
    // The pointer is cleared as the form is deleted, so later calls see no window.
    delete std::exchange(splash, nullptr);
}

TSplashForm* SplashForm() { return splash; }
