/*
 * Wraps the window-system calls the framework needs: system scroll-bar and wheel settings,
 * scroll-button events, GDI+ text in Tahoma, a measure of where that text's pixels fall, and a
 * layered drag window. The drag window is made by UcpCreateDragWindow, shown by UcpShowDragWindow,
 * filled by UcpShowLayeredPicture and moved by UcpMoveDragWindow. Each of the last three does
 * nothing for a null form. UcpTahomaTextInk draws through UcpDrawTahomaText, so the measured box
 * matches the drawn font, alignment and place.
 */
#include "ucp/private/UcpPlatform.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SystemInfo.h"
#include "platform/vcl/Windowing.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/GdiplusText.h"

#include <algorithm>

int UcpScrollBarExtent(bool vertical) { return GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL); }

int UcpWheelScrollLines()
{
    unsigned lines = 0;
    return SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) ? static_cast<int>(lines) : 3;
}

void UcpBindScrollButtons(TspSkinScrollBar* bar, TNotifyEvent up, TNotifyEvent down)
{
    bar->OnUpButtonClick = std::move(up);
    bar->OnDownButtonClick = std::move(down);
}

void UcpDrawTahomaText(TCanvas* canvas, const std::string& text, const TRect& r, TColor color, bool centred)
{
    if (!canvas || text.empty() || r.IsEmpty())
        return;
    Gdiplus::Graphics graphics(canvas);
    const Gdiplus::Font font("Tahoma", 11.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    format.SetAlignment(centred ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::Color argb;
    // ColorToRGB turns system colour constants into plain RGB first; SetFromCOLORREF then gives an
    // opaque GDI+ colour.
    argb.SetFromCOLORREF(ColorToRGB(color));
    const Gdiplus::SolidBrush brush(argb);
    const Gdiplus::RectF layout{static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                                static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height())};
    // A length of -1 has GDI+ take the string up to its terminator.
    graphics.DrawString(text, -1, &font, layout, &format, &brush);
}

TRect UcpTahomaTextInk(const std::string& text, const TRect& r, bool centred)
{
    if (text.empty() || r.IsEmpty())
        return {};
    // The line written alone, black on white, at the same place in a picture of the rectangle.
    TBitmap alone(r.Width(), r.Height());
    TCanvas* canvas = alone.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, r.Width(), r.Height()));
    UcpDrawTahomaText(canvas, text, TRect(0, 0, r.Width(), r.Height()), clBlack, centred);
    // The box starts inverted (left = width, right = 0), so the first non-white pixel sets all
    // four sides and it stays empty if none is found. For example, in a 100x20 rectangle with ink
    // at x 10..39 and y 5..14, the box becomes (10, 5, 40, 15).
    TRect ink(r.Width(), r.Height(), 0, 0);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (canvas->Pixel(x, y) != clWhite)
                ink = TRect(std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                            std::max(ink.bottom, y + 1));
    if (ink.IsEmpty())
        return {};
    // The box is measured in the bitmap's own coordinates and is shifted back by the rectangle's
    // top-left corner.
    return TRect(r.left + ink.left, r.top + ink.top, r.left + ink.right, r.top + ink.bottom);
}

void UcpBeginDrag(TWinControl* control)
{
    // Passing true starts the drag at once instead of after the mouse moves a threshold distance.
    if (control)
        control->BeginDrag(true, 0);
}

std::unique_ptr<TForm> UcpCreateDragWindow(const TRect& screenRect)
{
    auto window = std::make_unique<TForm>(nullptr);
    window->SetBorderStyle(bsNone);
    window->SetEnabled(false);
    window->SetColor(clBlack);
    window->SetBounds(screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height());
    // Reading Handle creates the window, so the extended styles below can be set before it is
    // shown.
    const HWND handle = window->Handle();
    // WS_EX_LAYERED allows UpdateLayeredWindow to supply per-pixel alpha, WS_EX_TRANSPARENT lets
    // mouse input fall through to the windows beneath, and WS_EX_NOACTIVATE keeps the window from
    // taking activation.
    SetWindowLong(handle, GWL_EXSTYLE,
                  GetWindowLong(handle, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    return window;
}

void UcpShowDragWindow(TForm* window)
{
    if (window)
        ShowWindow(window->Handle(), SW_SHOWNOACTIVATE);
}

void UcpShowLayeredPicture(TForm* window, TBitmap* picture, const TRect* screenRect, int alpha)
{
    if (!window || !picture)
        return;
    // AC_SRC_ALPHA makes the bitmap's own per-pixel alpha count, which must be premultiplied. The
    // constant alpha then scales the whole picture, with 255 leaving it as it is.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<std::uint8_t>(alpha), AC_SRC_ALPHA};
    const TPoint origin(0, 0);
    TPoint position;
    TSize size(picture->Width(), picture->Height());
    if (screenRect)
        position = screenRect->TopLeft();
    // Null position and size pointers leave the window where it is and at its current size.
    UpdateLayeredWindow(window->Handle(), nullptr, screenRect ? &position : nullptr, screenRect ? &size : nullptr,
                        picture->Canvas(), &origin, 0, &blend, ULW_ALPHA);
}

void UcpMoveDragWindow(TForm* window, const TPoint& screenPoint)
{
    if (window)
        SetWindowPos(window->Handle(), HWND_TOPMOST, screenPoint.x, screenPoint.y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}
