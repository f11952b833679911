/*
 * Paints the skinned standard controls, either from their skin entry or in a plain look built from
 * skin colours. TspSkinStateControl follows hover and left-button presses in mouseIn_ and down_,
 * and StateRect turns these into the entry rectangle to draw. Every outside SetBounds call is
 * remembered as the placed bounds. FitToText grows the control from those bounds to whatever
 * TextFitSize the subclass reports, and runs after any caption, font or skin change. Text goes
 * through DrawCaption or DrawItemText, which choose the font through SetTextFont. The gauge, bevel
 * and panel skin images fall back to the default image when DrawEntryPicture fails.
 */
#include "platform/skin/SkinStdControls.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Between a check box's mark and its caption; around the caption for the focus mark.
constexpr int kCaptionGap = 4, kFocusMargin = 2;

TRect whole(const TBitmap* bitmap) { return {0, 0, bitmap->Width(), bitmap->Height()}; }

// Changes the canvas brush colour before filling, and leaves it changed for later drawing on the
// same canvas.
void fill(TBitmap* bitmap, const TRect& r, TColor color)
{
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(r);
}

void setFont(TCanvas* c, const std::string& name, int height, TFontStyles style, TColor color)
{
    c->Font()->SetName(name);
    // A negative VCL font height gives the character height without internal leading, so an entry
    // height of either sign yields the same size.
    c->Font()->SetHeight(-std::abs(height));
    c->Font()->SetStyle(style);
    c->Font()->SetColor(color);
}

} // namespace

bool TspSkinStateControl::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // StateEntry downcasts SkinEntry on the strength of this class check.
    return TspSkinData::IsOfClass(entry, typeid(TspDataSkinStdControl));
}

const TspDataSkinStdControl* TspSkinStateControl::StateEntry() const
{
    // The result can be null, and SetTextFont tests for that. Drawing code that dereferences it
    // runs only with a skin entry.
    return static_cast<const TspDataSkinStdControl*>(SkinEntry());
}

TRect TspSkinStateControl::StateRect(bool checked) const
{
    const TspDataSkinStdControl* e = StateEntry();
    // A state the entry gives no rectangle for (an empty one) is drawn with the normal SkinRect.
    const auto pick = [&](const TRect& r) { return r.IsEmpty() ? e->SkinRect : r; };
    // Checked is tested before Enabled, so a checked control keeps its checked picture even when
    // disabled. The active-checked picture is used only while the control is hovered or pressed,
    // and only if the entry has one.
    if (checked)
        return (mouseIn_ || down_) && !e->ActiveCheckedSkinRect.IsEmpty() ? e->ActiveCheckedSkinRect
                                                                          : pick(e->CheckedSkinRect);
    if (!Enabled())
        return pick(e->DisabledSkinRect);
    // A press with the mouse dragged off the control falls through to the focused or normal
    // picture.
    if (down_ && mouseIn_)
        return pick(e->DownSkinRect);
    if (mouseIn_)
        return pick(e->ActiveSkinRect);
    if (Focused())
        return pick(e->FocusedSkinRect);
    return e->SkinRect;
}

void TspSkinStateControl::DrawCaption(TBitmap* bitmap, const TRect& r, unsigned flags, TColor plainColor)
{
    DrawItemText(bitmap, Caption(), r, flags, plainColor, mouseIn_);
}

void TspSkinStateControl::SetTextFont(TCanvas* c, TColor plainColor, bool hot) const
{
    if (const TspDataSkinStdControl* e = StateEntry()) {
        // Disabled takes priority over hot; hot picks the active colour only for an enabled
        // control.
        const TColor color = !Enabled() ? e->DisabledFontColor : hot ? e->ActiveFontColor : e->FontColor;
        setFont(c, e->FontName, e->FontHeight, e->FontStyle, color);
    } else {
        c->SetFont(Font());
        c->Font()->SetColor(Enabled() ? plainColor : SkinColor("cGrayText", clGrayText));
    }
}

TSize TspSkinStateControl::TextExtentOf(const std::string& text, int wrapWidth) const
{
    // A 1x1 scratch bitmap only supplies a canvas carrying the same font as the drawing code, so
    // the measurements match what gets drawn.
    TBitmap measure(1, 1);
    SetTextFont(measure.Canvas(), clBlack, false);
    // The width is at least 1, and a wrap width of 0 or less measures a single line. With
    // DT_CALCRECT, DrawText writes the needed size back into r instead of drawing.
    TRect r{0, 0, std::max(wrapWidth, 1), 0};
    measure.Canvas()->DrawText(text, r, DT_LEFT | DT_CALCRECT | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    return {r.Width(), r.Height()};
}

// Returning the placed size makes FitToText leave a control with no text need where it was placed.
TSize TspSkinStateControl::TextFitSize() const { return {placed_.Width(), placed_.Height()}; }

void TspSkinStateControl::SetBounds(int left, int top, int width, int height)
{
    // Only outside calls record placed_. If SetBounds is reached during FitToText's own resize,
    // fitting_ stops the grown bounds from being stored, so every later fit still measures from
    // the bounds the control was placed at.
    if (!fitting_)
        placed_ = {left, top, left + width, top + height};
    TspSkinCustomControl::SetBounds(left, top, width, height);
}

void TspSkinStateControl::FitToText()
{
    // An aligned control is sized by its parent.
    if (Align() != alNone)
        return;
    const TSize need = TextFitSize();
    const TRect& p = placed_;
    // The control never shrinks below its placed size. For example, placed {10,20,110,40} (100x20)
    // with a need of 130x30 gives width 130 and height 30. Top becomes 20-(30-20)/2=15. Left stays
    // 10, or becomes 110-130=-20 when anchored only on the right.
    const int width = std::max(p.Width(), need.cx), height = std::max(p.Height(), need.cy);
    const bool keepRight = Anchors().Contains(akRight) && !Anchors().Contains(akLeft);
    // Only left and top of fitted are used; the size goes separately as width and height.
    const TRect fitted{keepRight ? p.right - width : p.left, p.top - (height - p.Height()) / 2, 0, 0};
    // Returns early when nothing would change, so no needless resize happens.
    if (fitted.left == Left() && fitted.top == Top() && width == Width() && height == Height())
        return;
    fitting_ = true;
    TspSkinCustomControl::SetBounds(fitted.left, fitted.top, width, height);
    fitting_ = false;
}

void TspSkinStateControl::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // Refits after the base has taken the new entry, because the new entry's font changes the text
    // size.
    FitToText();
}

bool TspSkinStateControl::IsClickKey(const TMessage& message)
{
    constexpr LPARAM kRepeated = 1 << 30, kAlt = 1 << 29;
    // In the key message lParam, bit 30 is set for an auto-repeated key and bit 29 when Alt is
    // held; either one rejects the press.
    return (message.LParam & (kRepeated | kAlt)) == 0;
}

void TspSkinStateControl::DrawItemText(TBitmap* bitmap, const std::string& text, const TRect& r, unsigned flags,
                                       TColor plainColor, bool hot)
{
    TCanvas* c = bitmap->Canvas();
    SetTextFont(c, plainColor, hot);
    c->Brush()->SetStyle(bsClear);
    // DrawText takes its rectangle by reference, so it gets a copy and r stays const.
    TRect textRect = r;
    c->DrawText(text, textRect, flags);
}

void TspSkinStateControl::Dispatch(TMessage& message)
{
    // The base handles the message first, so the caption or font has already changed when
    // FitToText measures it.
    TspSkinCustomControl::Dispatch(message);
    if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED)
        FitToText();
    if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) {
        mouseIn_ = message.Msg == CM_MOUSEENTER;
        Invalidate();
    }
}

void TspSkinStateControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A press on the control also counts as hover, so StateRect shows the down picture at once.
    if (button == mbLeft && Enabled()) {
        down_ = true;
        mouseIn_ = true;
        Invalidate();
    }
    TspSkinCustomControl::MouseDown(button, shift, x, y);
}

void TspSkinStateControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Any left-button release clears down_, even on a disabled control, so a press can never stay
    // stuck.
    if (button == mbLeft) {
        down_ = false;
        Invalidate();
    }
    TspSkinCustomControl::MouseUp(button, shift, x, y);
}

TspSkinCheckRadioBox::TspSkinCheckRadioBox(TComponent* owner) : TspSkinStateControl(owner)
{
    SetSkinDataName("checkbox");
    // fitting_ is still false here, so these bounds become the placed bounds.
    SetBounds(0, 0, 120, 20);
    SetTabStop(true);
}

void TspSkinCheckRadioBox::SetChecked(bool checked)
{
    // Only a real change repaints, but OnClick runs every time.
    if (checked != checked_) {
        checked_ = checked;
        Invalidate();
    }
    if (OnClick)
        OnClick(this);
}

void TspSkinCheckRadioBox::SetRadio(bool radio)
{
    if (radio == radio_)
        return;
    radio_ = radio;
    // The entry name is switched only while it is still the other kind's default, so a custom
    // SkinDataName survives.
    if (SkinDataName() == (radio ? "checkbox" : "radiobox"))
        SetSkinDataName(radio ? "radiobox" : "checkbox");
    Invalidate();
}

// A radio button only ever checks itself, while a check box toggles.
void TspSkinCheckRadioBox::Click() { SetChecked(radio_ ? true : !checked_); }

void TspSkinCheckRadioBox::Dispatch(TMessage& message)
{
    // Only the first, Alt-free press of Space clicks. Result 1 marks the key handled, and the base
    // dispatch is skipped.
    if (message.Msg == CN_KEYDOWN && message.WParam == VK_SPACE && IsClickKey(message)) {
        Click();
        message.Result = 1;
        return;
    }
    TspSkinStateControl::Dispatch(message);
}

void TspSkinCheckRadioBox::SetWordWrap(bool wordWrap)
{
    if (wordWrap == wordWrap_)
        return;
    wordWrap_ = wordWrap;
    // Refits because TextFitSize depends on wordWrap_.
    FitToText();
    Invalidate();
}

TRect TspSkinCheckRadioBox::captionRect() const { return {MarkRect().right + kCaptionGap, 0, Width(), Height()}; }

TSize TspSkinCheckRadioBox::TextFitSize() const
{
    if (Caption().empty())
        return TspSkinStateControl::TextFitSize();
    const int left = captionRect().left;
    // Example: placed width 120 and a 13-pixel mark give left 17, so the text wraps at
    // 120-17-2=101. The result is 17+text width+2 wide and text height+2 high.
    const TSize text = CaptionExtent(wordWrap_ ? Placed().Width() - left - kFocusMargin : 0);
    return {left + text.cx + kFocusMargin, text.cy + 2};
}

TRect TspSkinCheckRadioBox::FocusRect() const
{
    const TRect room = captionRect();
    const TSize text = CaptionExtent(wordWrap_ ? room.Width() - kFocusMargin : 0);
    // The focus mark sits one pixel above the vertically centred text and is clipped to the
    // control.
    const int top = std::max((Height() - text.cy) / 2 - 1, 0);
    return {room.left - 2, top, std::min(room.left + text.cx + 2, Width()), std::min(top + text.cy + 2, Height())};
}

TRect TspSkinCheckRadioBox::MarkRect() const
{
    // With no entry, the mark is a 13x13 box. An entry's mark is at least 1 pixel high.
    const int size = StateEntry() ? std::max(StateEntry()->SkinRect.Height(), 1) : 13;
    const int top = std::max((Height() - size) / 2, 0);
    const int width = StateEntry() ? StateEntry()->SkinRect.Width() : 13;
    return {0, top, width, top + size};
}

void TspSkinCheckRadioBox::drawCaption(TBitmap* bitmap, TColor plainColor)
{
    TRect room = captionRect();
    if (!wordWrap_) {
        DrawCaption(bitmap, room, DT_LEFT | DT_VCENTER | DT_SINGLELINE, plainColor);
        return;
    }
    // DT_VCENTER works only on single lines, so wrapped text is centred by moving its top down
    // half the spare height.
    room.right -= kFocusMargin;
    room.top += std::max(0, (room.Height() - CaptionExtent(room.Width()).cy) / 2);
    DrawCaption(bitmap, room, DT_LEFT | DT_WORDBREAK, plainColor);
}

void TspSkinCheckRadioBox::CreateControlDefaultImage(TBitmap* bitmap)
{
    DrawParentBackground(bitmap);
    const TRect box = MarkRect();
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(SkinColor("cWindow", clWindow));
    c->Pen()->SetColor(SkinColor("cBtnShadow", clBtnShadow));
    if (radio_)
        c->Ellipse(box);
    else
        c->Rectangle(box);
    // The checked mark is a square in the text colour, inset 3 pixels inside the box or circle.
    if (checked_) {
        c->Brush()->SetColor(SkinColor("cWindowText", clWindowText));
        c->FillRect({box.left + 3, box.top + 3, box.right - 3, box.bottom - 3});
    }
    drawCaption(bitmap, SkinColor("cBtnText", clBtnText));
}

void TspSkinCheckRadioBox::CreateControlSkinImage(TBitmap* bitmap)
{
    DrawParentBackground(bitmap);
    const TRect box = MarkRect();
    // A disabled control takes its mark from CheckImageRect, chosen by the checked state; an
    // enabled one takes it from StateRect.
    const TRect mark = Enabled() ? StateRect(checked_) : StateEntry()->CheckImageRect(checked_ ? 1 : 0, false, false);
    DrawEntryPicture(SkinData(), *StateEntry(), mark, bitmap, box);
    // Plain colour 0 is passed because this path has an entry, whose font supplies the colour.
    drawCaption(bitmap, 0);
}

TspSkinStdLabel::TspSkinStdLabel(TComponent* owner) : TspSkinStateControl(owner)
{
    SetSkinDataName("stdlabel");
    SetBounds(0, 0, 80, 16);
}

void TspSkinStdLabel::SetAlignment(TAlignment alignment)
{
    if (alignment_ == alignment)
        return;
    alignment_ = alignment;
    Invalidate();
}

void TspSkinStdLabel::SetLayout(TTextLayout layout)
{
    if (layout_ == layout)
        return;
    layout_ = layout;
    Invalidate();
}

void TspSkinStdLabel::SetWordWrap(bool wordWrap)
{
    if (wordWrap_ == wordWrap)
        return;
    wordWrap_ = wordWrap;
    FitToText();
    Invalidate();
}

TSize TspSkinStdLabel::TextFitSize() const
{
    // Wrapped text keeps the placed width and grows only in height. Unwrapped text takes its
    // one-line size.
    return wordWrap_ ? TSize{Placed().Width(), CaptionExtent(Placed().Width()).cy} : CaptionExtent();
}

void TspSkinStdLabel::SetUseSkinFont(bool useSkinFont)
{
    if (useSkinFont_ == useSkinFont)
        return;
    useSkinFont_ = useSkinFont;
    Invalidate();
}

void TspSkinStdLabel::CreateControlDefaultImage(TBitmap* bitmap)
{
    DrawParentBackground(bitmap);
    drawText(bitmap);
}

// Skin and default images are the same. drawText chooses the font from UseSkinFont.
void TspSkinStdLabel::CreateControlSkinImage(TBitmap* bitmap) { CreateControlDefaultImage(bitmap); }

void TspSkinStdLabel::drawText(TBitmap* bitmap)
{
    const unsigned across = alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
    const unsigned lines = wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
    TRect r = whole(bitmap);
    // The block of lines is measured first, then placed as Layout says.
    TRect block = r;
    TCanvas* c = bitmap->Canvas();
    if (useSkinFont_)
        SetTextFont(c, SkinColor("cBtnText", clBtnText), false);
    else
        c->SetFont(Font());
    // DT_CALCRECT measures the block of lines into block without drawing.
    c->DrawText(Caption(), block, across | lines | DT_CALCRECT);
    const int spare = std::max(0, r.Height() - block.Height());
    // Example: a 40-pixel label with a 16-pixel block has 24 spare pixels, so its top moves 12 for
    // tlCenter and 24 for tlBottom.
    r.top += layout_ == tlCenter ? spare / 2 : layout_ == tlBottom ? spare : 0;
    if (useSkinFont_) {
        // DrawCaption passes the hover state, so a skin-font label takes the active colour while
        // hovered.
        DrawCaption(bitmap, r, across | lines, SkinColor("cBtnText", clBtnText));
        return;
    }
    c->Brush()->SetStyle(bsClear);
    c->DrawText(Caption(), r, across | lines);
}

TspSkinGauge::TspSkinGauge(TComponent* owner) : TspSkinStateControl(owner)
{
    SetSkinDataName("gauge");
    SetBounds(0, 0, 150, 16);
}

void TspSkinGauge::SetRange(int minValue, int maxValue)
{
    // Rejecting min>=max keeps the divisor in filled above zero. An unchanged range does not
    // repaint.
    if (minValue >= maxValue || (minValue == min_ && maxValue == max_))
        return;
    min_ = minValue;
    max_ = maxValue;
    // Clamps the old value into the new range.
    value_ = std::clamp(value_, min_, max_);
    Invalidate();
}

void TspSkinGauge::SetValue(int value)
{
    value = std::clamp(value, min_, max_);
    if (value == value_)
        return;
    value_ = value;
    Invalidate();
}

int TspSkinGauge::filled(int width) const
{
    // 64-bit arithmetic keeps the product and the range from overflowing. Example: width 100,
    // range 0..200, value 50 gives 100*50/200=25.
    return static_cast<int>(static_cast<long long>(width) * (value_ - min_) / (static_cast<long long>(max_) - min_));
}

void TspSkinGauge::SetShowProgressText(bool show)
{
    if (show == showProgressText_)
        return;
    showProgressText_ = show;
    Invalidate();
}

void TspSkinGauge::CreateControlDefaultImage(TBitmap* bitmap)
{
    const TRect r = whole(bitmap);
    fill(bitmap, r, SkinColor("cWindow", clWindow));
    DrawPlainFrame(bitmap, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow), true);
    // The filled bar stays inside the one-pixel frame.
    const TRect inner{1, 1, r.right - 1, r.bottom - 1};
    fill(bitmap, {inner.left, inner.top, inner.left + filled(inner.Width()), inner.bottom},
         SkinColor("cHighLight", clHighlight));
    drawProgressText(bitmap);
}

void TspSkinGauge::CreateControlSkinImage(TBitmap* bitmap)
{
    const TRect r = whole(bitmap);
    const TspDataSkinStdControl& e = *StateEntry();
    if (!DrawEntryPicture(SkinData(), e, e.SkinRect, bitmap, r)) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    // The right and bottom margins copy the entry's margins outside its client rect, so the inner
    // area stretches with the control. Example: SkinRect 100 wide with client right 96 leaves 4
    // pixels, so a 150-wide gauge gets inner right 146.
    const TRect inner{e.ClientRect.left, e.ClientRect.top, r.right - (e.SkinRect.Width() - e.ClientRect.right),
                      r.bottom - (e.SkinRect.Height() - e.ClientRect.bottom)};
    const int width = filled(inner.Width());
    if (width > 0 && !e.ItemRect.IsEmpty()) {
        // A temporary entry whose client rect and corner points come from the item points lets the
        // bar picture stretch over just the filled width.
        TspDataSkinStdControl bar("", "gauge");
        bar.PictureIndex = e.PictureIndex;
        bar.ClientRect = {e.ItemLeftTopPoint, e.ItemRightBottomPoint};
        bar.LeftTopPoint = e.ItemLeftTopPoint;
        bar.RightTopPoint = {e.ItemRightBottomPoint.x, e.ItemLeftTopPoint.y};
        bar.LeftBottomPoint = {e.ItemLeftTopPoint.x, e.ItemRightBottomPoint.y};
        bar.RightBottomPoint = e.ItemRightBottomPoint;
        DrawEntryPicture(SkinData(), bar, e.ItemRect, bitmap,
                         {inner.left, inner.top, inner.left + width, inner.bottom});
    }
    drawProgressText(bitmap);
}

void TspSkinGauge::drawProgressText(TBitmap* bitmap)
{
    if (showProgressText_)
        DrawCaption(bitmap, whole(bitmap), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    SkinColor("cWindowText", clWindowText));
}

TspSkinBevel::TspSkinBevel(TComponent* owner) : TspSkinStateControl(owner)
{
    SetSkinDataName("bevel");
    SetBounds(0, 0, 50, 50);
}

void TspSkinBevel::CreateControlDefaultImage(TBitmap* bitmap)
{
    const TRect r = whole(bitmap);
    DrawParentBackground(bitmap);
    DrawPlainFrame(bitmap, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow), true);
}

void TspSkinBevel::CreateControlSkinImage(TBitmap* bitmap)
{
    // Falls back to the plain frame when the picture cannot be drawn.
    if (!DrawEntryPicture(SkinData(), *StateEntry(), StateEntry()->SkinRect, bitmap, whole(bitmap)))
        CreateControlDefaultImage(bitmap);
}

TspSkinPanel::TspSkinPanel(TComponent* owner) : TspSkinCustomControl(owner)
{
    SetSkinDataName("panel");
    SetBounds(0, 0, 185, 41);
}

bool TspSkinPanel::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // This check lets CreateControlSkinImage cast the entry to the panel data class.
    return TspSkinData::IsOfClass(entry, typeid(TspDataSkinPanelControl));
}

void TspSkinPanel::SetBorderStyle(TspSkinBorderStyle style)
{
    if (borderStyle_ == style)
        return;
    borderStyle_ = style;
    Invalidate();
}

void TspSkinPanel::DrawPlainBorder(TBitmap* bitmap, const TRect& r)
{
    const TColor light = SkinColor("cBtnHighLight", clBtnHighlight), dark = SkinColor("cBtnShadow", clBtnShadow);
    switch (borderStyle_) {
    // A flat frame uses the dark colour on both sides. Raised and lowered differ only in the last
    // argument.
    case TspSkinBorderStyle::bvFrame: DrawPlainFrame(bitmap, r, dark, dark, false); break;
    case TspSkinBorderStyle::bvRaised: DrawPlainFrame(bitmap, r, light, dark, false); break;
    case TspSkinBorderStyle::bvLowered: DrawPlainFrame(bitmap, r, light, dark, true); break;
    case TspSkinBorderStyle::bvNone: break;
    }
}

void TspSkinPanel::CreateControlDefaultImage(TBitmap* bitmap)
{
    const TRect r = whole(bitmap);
    fill(bitmap, r, SkinColor("cBtnFace", clBtnFace));
    DrawPlainBorder(bitmap, r);
    TCanvas* c = bitmap->Canvas();
    c->SetFont(Font());
    c->Font()->SetColor(SkinColor("cBtnText", clBtnText));
    c->Brush()->SetStyle(bsClear);
    TRect text = r;
    c->DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TspSkinPanel::CreateControlSkinImage(TBitmap* bitmap)
{
    const auto& e = static_cast<const TspDataSkinPanelControl&>(*SkinEntry());
    const TRect r = whole(bitmap);
    if (!DrawEntryPicture(SkinData(), e, e.SkinRect, bitmap, r)) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    TCanvas* c = bitmap->Canvas();
    setFont(c, e.FontName, e.FontHeight, e.FontStyle, e.FontColor);
    c->Brush()->SetStyle(bsClear);
    // Any alignment text other than the two lower-case names centres the caption.
    const unsigned align = e.Alignment == "taleftjustify"    ? DT_LEFT
                           : e.Alignment == "tarightjustify" ? DT_RIGHT
                                                             : DT_CENTER;
    TRect text = r;
    c->DrawText(Caption(), text, align | DT_VCENTER | DT_SINGLELINE);
}
