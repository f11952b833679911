#include "ucp/private/UcpPlatform.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Canvas.h"

int UcpScrollBarExtent(bool) { return 16; }

int UcpWheelScrollLines() { return 3; }

void UcpBindScrollButtons(TspSkinScrollBar*, TNotifyEvent, TNotifyEvent) {}

void UcpPopupContextMenu(TWinControl*, const TPoint&) {}

void UcpDrawTahomaText(TCanvas* canvas, const std::string& text, const TRect& r, TColor color, bool centred)
{
    if (!canvas || text.empty() || r.IsEmpty())
        return;
    const int saved = canvas->SaveState();
    canvas->Font()->SetName("Tahoma");
    canvas->Font()->SetSize(11);
    canvas->Font()->SetStyle(TFontStyles());
    canvas->Font()->SetColor(color);
    canvas->Brush()->SetStyle(bsClear);
    TRect box = r;
    canvas->DrawText(text, box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (centred ? DT_CENTER : DT_LEFT));
    canvas->RestoreState(saved);
}

void UcpBeginDrag(TWinControl*) {}

void UcpShowHintWindow(UcpView*, const TPoint&, const std::string&) {}

void UcpHideHintWindow(UcpView*) {}
