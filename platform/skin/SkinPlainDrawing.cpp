/*
 * Helpers for the plain look: a colour's style-sheet name through Qt, and a sunken frame drawn as
 * one pen path.
 */
#include "platform/skin/SkinPlainDrawing.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/QtInterop.h"

QString SkinColorName(TColor color) { return ToQColor(color).name(); }

void DrawSunkenFrame(TCanvas* canvas, const TRect& r, TColor light, TColor dark)
{
    canvas->Pen()->SetColor(dark);
    canvas->MoveTo(r.left, r.bottom - 1);
    canvas->LineTo(r.left, r.top);
    canvas->LineTo(r.right - 1, r.top);
    // Switching pens midway gives dark top and left, light bottom and right.
    canvas->Pen()->SetColor(light);
    canvas->LineTo(r.right - 1, r.bottom - 1);
    canvas->LineTo(r.left - 1, r.bottom - 1);
}
