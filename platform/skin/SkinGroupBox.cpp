/*
 * Paints the group box in one of two looks, chosen by whether the entry's picture can be drawn.
 * The skin look draws the picture over the whole bitmap and writes the caption in CaptionArea,
 * aligned as the entry says. The plain look draws an etched frame whose top edge sits at half the
 * caption's height, fills the caption area with the face colour and centres the caption in it.
 * Both looks share CaptionArea and setCaptionFont, so layout and font follow the same entry.
 */
#include "platform/skin/SkinGroupBox.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"

#include <algorithm>

namespace {

constexpr int kPlainCaptionIndent = 8;

// The control's entry cast to the panel kind, or null when the control has none.
const TspDataSkinPanelControl* panelEntry(const TspSkinControl& control)
{
    return static_cast<const TspDataSkinPanelControl*>(control.SkinEntry());
}

} // namespace

TspSkinGroupBox::TspSkinGroupBox(TComponent* owner) : TspSkinPanel(owner)
{
    SetSkinDataName("groupbox");
    SetBounds(0, 0, 185, 105);
}

void TspSkinGroupBox::setCaptionFont(TCanvas* canvas) const
{
    if (const TspDataSkinPanelControl* e = panelEntry(*this)) {
        canvas->Font()->SetName(e->FontName);
        // A negative height asks for the character height, whatever sign the entry stores.
        canvas->Font()->SetHeight(-std::abs(e->FontHeight));
        canvas->Font()->SetStyle(e->FontStyle);
        canvas->Font()->SetColor(e->FontColor);
    } else {
        canvas->SetFont(Font());
        canvas->Font()->SetColor(SkinColor("cBtnText", clBtnText));
    }
}

int TspSkinGroupBox::captionHeight(TCanvas* canvas) const
{
    // TextHeight measures with the canvas's current font, so the font must be set first.
    setCaptionFont(canvas);
    return canvas->TextHeight("Ag");
}

TRect TspSkinGroupBox::CaptionArea() const
{
    if (const TspDataSkinPanelControl* e = panelEntry(*this); e && !e->CaptionRect.IsEmpty()) {
        // The caption band keeps its right gap to the box's right side as the box widens. E.g.
        // SkinRect 100 wide, CaptionRect.right 90, box 185 wide: the gap is 10 and the area ends
        // at 175. The max keeps the right end from passing the left end in a narrow box.
        const int rightMargin = std::max(0, e->SkinRect.Width() - e->CaptionRect.right);
        return {e->CaptionRect.left, e->CaptionRect.top, std::max(e->CaptionRect.left, Width() - rightMargin),
                e->CaptionRect.bottom};
    }
    // The 1x1 bitmap only supplies a canvas to measure on.
    TBitmap measure(1, 1);
    const int height = captionHeight(measure.Canvas());
    // The 4 pixels pad the text. E.g. 40-pixel text gives an area from 8 to 52, clipped to the
    // box's width.
    const int width = Caption().empty() ? 0 : measure.Canvas()->TextWidth(Caption()) + 4;
    return {kPlainCaptionIndent, 0, std::min(Width(), kPlainCaptionIndent + width), height};
}

void TspSkinGroupBox::CreateControlDefaultImage(TBitmap* bitmap)
{
    DrawParentBackground(bitmap);
    const TRect caption = CaptionArea();
    const TRect frame{0, caption.Height() / 2, bitmap->Width(), bitmap->Height()};
    const TColor light = SkinColor("cBtnHighLight", clBtnHighlight), dark = SkinColor("cBtnShadow", clBtnShadow);
    // Etched: a sunken line and a raised one a pixel inside it.
    DrawPlainFrame(bitmap, {frame.left, frame.top, frame.right - 1, frame.bottom - 1}, light, dark, true);
    DrawPlainFrame(bitmap, {frame.left + 1, frame.top + 1, frame.right, frame.bottom}, light, dark, false);
    if (Caption().empty())
        return;
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
    // The face-colour fill hides the frame's top lines behind the caption.
    c->FillRect(caption);
    setCaptionFont(c);
    c->Brush()->SetStyle(bsClear);
    TRect text = caption;
    c->DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TspSkinGroupBox::CreateControlSkinImage(TBitmap* bitmap)
{
    const TspDataSkinPanelControl* e = panelEntry(*this);
    // Falls back to the plain look when the picture cannot be drawn.
    if (!DrawEntryPicture(SkinData(), *e, e->SkinRect, bitmap, {0, 0, bitmap->Width(), bitmap->Height()})) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    TCanvas* c = bitmap->Canvas();
    setCaptionFont(c);
    c->Brush()->SetStyle(bsClear);
    // Any other alignment value leaves the caption left-aligned.
    const unsigned align = e->Alignment == "tacenter"         ? DT_CENTER
                           : e->Alignment == "tarightjustify" ? DT_RIGHT
                                                              : DT_LEFT;
    TRect text = CaptionArea();
    c->DrawText(Caption(), text, align | DT_VCENTER | DT_SINGLELINE);
}
