/*
 * Shows a hint's text in a tool-tip window without a frame. CalcHintRect measures the wrapped text
 * with the canvas, and ActivateHint stores the text as the caption, places and shows the window.
 * Paint then draws the caption inside a frame and a margin.
 */
#include "platform/vcl/HintWindow.h"

#include "platform/vcl/QtInterop.h"
#include "platform/vcl/private/ControlWidget.h"

#include <algorithm>

namespace {

constexpr unsigned kTextFlags = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;
constexpr int kMargin = 3;

} // namespace

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner)
{
    SetVisible(false);
    SetColor(clInfoBk);
    Font()->SetColor(clInfoText);
}

void THintWindow::CreateWidget()
{
    widget_ = new ControlWidget(this, nullptr);
    // No parent and the tool-tip flags make this a top-level window; showing without activating
    // leaves the focus where it was.
    widget_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
}

void THintWindow::VisibleChanged()
{
    if (Visible()) {
        // The widget is made on the first show, so it exists before show is called.
        HandleNeeded();
        widget_->show();
    } else if (widget_) {
        widget_->hide();
    }
    TCustomControl::VisibleChanged();
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*)
{
    // Measures inside the margins and is at least 1 pixel wide: maxWidth 300 gives 294, and the
    // result adds the 3-pixel margin back on each side.
    TRect r(0, 0, std::max(1, maxWidth - 2 * kMargin), 0);
    Canvas()->SetFont(Font());
    Canvas()->DrawText(hint, r, kTextFlags | DT_CALCRECT);
    return TRect(0, 0, r.right + 2 * kMargin, r.bottom + 2 * kMargin);
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& hint)
{
    SetCaption(hint);
    SetBoundsRect(rect);
    Show();
    Invalidate();
}

void THintWindow::ActivateHintData(const TRect& rect, const std::string& hint, void*) { ActivateHint(rect, hint); }

void THintWindow::ReleaseHandle() { Hide(); }

bool THintWindow::Showing() const { return Visible() && widget_ && widget_->isVisible(); }

void THintWindow::Paint()
{
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Brush()->SetColor(clInfoText);
    c->FrameRect(ClientRect());
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    TRect text = ClientRect();
    // Inset by the same margin as CalcHintRect, so the text wraps where it was measured.
    InflateRect(&text, -kMargin, -kMargin);
    c->DrawText(Caption(), text, kTextFlags);
    c->Brush()->SetStyle(bsSolid);
}
