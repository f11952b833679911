#pragma once
// The layer's example of a custom control: a colour swatch that paints every pixel
// itself, lights its frame while the pointer is over it and steps its colour with the
// arrow keys. It shows the three things a control usually does: paint, handle messages,
// raise events.
#include "platform/vcl/Controls.h"

#include <algorithm>

class TColorSwatch : public TCustomControl {
public:
    explicit TColorSwatch(TComponent* owner) : TCustomControl(owner)
    {
        SetBounds(0, 0, 40, 30);
        SetColor(clGreen);
        SetTabStop(true);
    }
    bool Hot() const { return hot_; }

    // Every step of the arrow keys (the new colour).
    std::function<void(TObject* Sender, TColor Color)> OnStep;

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(Color());
        c->FillRect(ClientRect());
        c->Brush()->SetColor(hot_ ? clRed : clBlack);
        c->FrameRect(ClientRect());
    }

    void Dispatch(TMessage& m) override
    {
        switch (m.Msg) {
        case WM_ERASEBKGND: // Paint covers every pixel: no erasing, no flicker
            m.Result = 1;
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            TCustomControl::Dispatch(m); // OnMouseEnter / OnMouseLeave
            hot_ = m.Msg == CM_MOUSEENTER;
            Invalidate();
            return;
        case CN_KEYDOWN: // before the key's own handling: arrows are taken here
            if (m.WParam == VK_UP || m.WParam == VK_DOWN) {
                Step(m.WParam == VK_UP ? 0x20 : -0x20);
                m.Result = 1;
                return;
            }
            break;
        default: break;
        }
        TCustomControl::Dispatch(m);
    }

private:
    void Step(int delta)
    {
        const TColor c = ColorToRGB(Color());
        const int g = std::clamp(GetGValue(static_cast<COLORREF>(c)) + delta, 0, 255);
        SetColor(static_cast<TColor>(RGB(GetRValue(static_cast<COLORREF>(c)), g, GetBValue(static_cast<COLORREF>(c)))));
        if (OnStep)
            OnStep(this, Color());
    }
    bool hot_ = false;
};
