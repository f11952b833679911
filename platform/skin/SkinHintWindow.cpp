#include "platform/skin/SkinHintWindow.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"

#include <QWidget>

#include <algorithm>
#include <typeinfo>

namespace {

constexpr unsigned kTextFlags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
// Left, top, right and bottom space of the plain look.
const TRect kPlainMargins{3, 1, 3, 1};

} // namespace

TspSkinHintWindow::TspSkinHintWindow(TComponent* owner) : TspSkinControl(owner)
{
    SetSkinDataName("hint");
    SetVisible(false);
    SetTabStop(false);
}

bool TspSkinHintWindow::AcceptsEntry(const TspDataSkinControl* entry) const
{
    return TspSkinData::IsOfClass(entry, typeid(TspDataSkinPanelControl));
}

const TspDataSkinPanelControl* TspSkinHintWindow::hintEntry() const
{
    return static_cast<const TspDataSkinPanelControl*>(SkinEntry());
}

void TspSkinHintWindow::CreateWnd()
{
    TspSkinControl::CreateWnd();
    // A hint window of its own (not placed on a parent) floats above the others.
    QWidget* w = Widget();
    if (!w || Parent())
        return;
    w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
}

TRect TspSkinHintWindow::margins() const
{
    const TspDataSkinPanelControl* e = hintEntry();
    if (!e || e->ClientRect.IsEmpty() || !EntryPictureStretches(*e, e->SkinRect))
        return kPlainMargins;
    return {e->ClientRect.left, e->ClientRect.top, e->SkinRect.Width() - e->ClientRect.right,
            e->SkinRect.Height() - e->ClientRect.bottom};
}

void TspSkinHintWindow::setTextFont(TCanvas* c) const
{
    if (const TspDataSkinPanelControl* e = hintEntry()) {
        c->Font()->SetName(e->FontName);
        c->Font()->SetHeight(-std::abs(e->FontHeight));
        c->Font()->SetStyle(e->FontStyle);
        c->Font()->SetColor(e->FontColor);
    } else {
        c->SetFont(Font());
        c->Font()->SetColor(SkinColor("cInfoText", clInfoText));
    }
}

TRect TspSkinHintWindow::CalcHintRect(int maxWidth, const std::string& text, void*)
{
    TBitmap measure(1, 1);
    setTextFont(measure.Canvas());
    TRect r{0, 0, std::max(maxWidth, 1), 0};
    measure.Canvas()->DrawText(text, r, kTextFlags | DT_CALCRECT);
    const TRect m = margins();
    return {0, 0, r.Width() + m.left + m.right, r.Height() + m.top + m.bottom};
}

void TspSkinHintWindow::ActivateHint(const TRect& rect, const std::string& text)
{
    SetCaption(text);
    SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
    SetVisible(true);
    // A window of its own is shown by the window system's call, without activation.
    if (!Parent())
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    Invalidate();
}

void TspSkinHintWindow::ReleaseHandle() { SetVisible(false); }

bool TspSkinHintWindow::Showing() const { return Visible(); }

void TspSkinHintWindow::drawText(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    setTextFont(c);
    c->Brush()->SetStyle(bsClear);
    const TRect m = margins();
    TRect r{m.left, m.top, bitmap->Width() - m.right, bitmap->Height() - m.bottom};
    c->DrawText(Caption(), r, kTextFlags);
}

void TspSkinHintWindow::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(SkinColor("cInfoBk", clInfoBk));
    c->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect({0, 0, bitmap->Width(), bitmap->Height()});
    drawText(bitmap);
}

void TspSkinHintWindow::CreateControlSkinImage(TBitmap* bitmap)
{
    const TspDataSkinPanelControl& e = *hintEntry();
    if (!DrawEntryPicture(SkinData(), e, e.SkinRect, bitmap, {0, 0, bitmap->Width(), bitmap->Height()})) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    drawText(bitmap);
}
