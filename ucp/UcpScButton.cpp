/*
 * Draws a skinned push button into a draw descriptor and turns mouse input into event records for
 * the sub-control machinery. Draw runs two passes over the control rectangle. DrawBackground
 * paints the skin element, or a plain framed face, and leaves the content rectangle. DrawContent
 * then lays out an icon and the caption inside it. Both passes choose element names from the
 * states StatesFor derives, and each mouse handler reports a record through HandleEvent and,
 * except for moves, repaints.
 */
#include "ucp/UcpScButton.h"

#include "foundation/ClipString.h"
#include "foundation/DrawingHelpers.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ColorContrast.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpGraphicContainers.h"
#include "ucp/UcpSkinPainter.h"
#include "ucp/private/UcpText.h"

#include <algorithm>

namespace {

// A bar two pixels thick across the middle of the rectangle, and for a plus one down it too.
void drawPlainSign(TCanvas* canvas, const TRect& r, UcpPlainSign sign)
{
    // Black or white, whichever InkStandingOutOver finds stands out from the pixels already under
    // r, so the sign shows on any face.
    const TColor ink = KZMUTILS::InkStandingOutOver(canvas, r, {clBlack, clWhite}, kMarkContrast);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(ink);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The bar covers rows y-1 and y: for r = (0,0,10,10) that is rows 4 and 5 across the full
    // width, and a plus adds columns 4 and 5 top to bottom.
    canvas->FillRect(TRect(r.left, y - 1, r.right, y + 1));
    if (sign == UcpPlainSign::Plus)
        canvas->FillRect(TRect(x - 1, r.top, x + 1, r.bottom));
}

} // namespace

UcpScButton::UcpScButton() : background_(std::make_unique<UcpSkinPainter>()), icon_(std::make_unique<UcpSkinPainter>())
{
    CapturesLeftButton = true;
    CapturesRightButton = true;
    HandlesDblClick = false;
    background_->SetRgbaModeEnabled(true);
    icon_->SetRgbaModeEnabled(true);
    SetSkinPrefix(kDefaultSkinPrefix);
}

// Passing null releases the one reference this button holds.
UcpScButton::~UcpScButton() { SetGraphicContainer(nullptr); }

void UcpScButton::SetGraphicContainer(UcpGraphicContainer* container)
{
    // Returning on the same container keeps the count as it is; releasing first could drop its
    // last reference before AddRef ran.
    if (container == graphicContainer_)
        return;
    if (graphicContainer_)
        graphicContainer_->Release();
    graphicContainer_ = container;
    if (container)
        container->AddRef();
}

void UcpScButton::UpdateSkinData()
{
    const UcpScLayouts* layouts = GetLayouts();
    if (!layouts)
        return;
    for (UcpSkinPainter* painter : {background_.get(), icon_.get()}) {
        painter->SetSkinData(layouts->GetSkinData());
        painter->SetSkinDataName(layouts->GetSkinDataName());
        painter->ChangeSkinData();
    }
}

UcpStateFlags UcpScButton::StatesFor(const TRect& r) const
{
    // Disabled wins over hover and press; an enabled button that is not active in r draws with no
    // state flags.
    if (!Enabled)
        return UcpStateFlags{usDisabled};
    if (!IsActive(r))
        return {};
    if (IsLeftDown(r) || IsRightDown(r))
        return UcpStateFlags{usActivated, usPressed};
    return UcpStateFlags{usActivated};
}

void UcpScButton::Draw(UcpDrawDescriptor* descriptor)
{
    if (!descriptor || descriptor->GetDrawRect().Width() < 1 || descriptor->GetDrawRect().Height() < 1)
        return;
    const TRect r = GetControlRect(descriptor->GetDrawRect());
    const UcpStateFlags states = StatesFor(r);
    TRect content = r;
    // Push and pop give each pass its own draw rectangle and restore the caller's afterwards;
    // content starts as r and keeps whatever the background pass writes into it.
    descriptor->PushState();
    descriptor->GetDrawRect() = r;
    DrawBackground(descriptor, states, content);
    descriptor->PopState();
    descriptor->PushState();
    descriptor->GetDrawRect() = content;
    DrawContent(descriptor, states);
    descriptor->PopState();
}

void UcpScButton::DrawBackground(UcpDrawDescriptor* descriptor, UcpStateFlags states, TRect& contentRect)
{
    background_->SetRectName(
        UcpElementName({kElementGroup, kCommonGroup, GetSkinPrefix(), UcpStateToNamePrefix(states), "Solid"}));
    // A drawn skin element ends the pass, with contentRect as DrawSkinRect left it; otherwise the
    // content uses the whole rectangle.
    if (background_->DrawSkinRect(descriptor, &contentRect))
        return;
    const TRect r = descriptor->GetDrawRect();
    contentRect = r;
    TCanvas* canvas = descriptor->GetBitmap() ? descriptor->GetBitmap()->Canvas() : nullptr;
    if (!canvas || r.IsEmpty())
        return;
    // A grey face on a grey view would leave the button to its frame alone.
    const TColor face =
        KZMUTILS::InkStandingOutOver(canvas, r, {static_cast<TColor>(0x808080), clWhite, clBlack}, kMarkContrast);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(face);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(clBlack);
    canvas->Rectangle(r);
}

void UcpScButton::DrawContent(UcpDrawDescriptor* descriptor, UcpStateFlags states)
{
    TBitmap* bitmap = descriptor->GetBitmap();
    if (!bitmap)
        return;
    TCanvas* canvas = bitmap->Canvas();
    const TRect r = descriptor->GetDrawRect();
    const int w = r.Width(), h = r.Height();
    // An icon slot is laid out when a container, an icon name or a plain sign is set; only the
    // container supplies a picture.
    const bool hasIcon = graphicContainer_ || !IconName.empty() || PlainSign != UcpPlainSign::None;
    TGraphic* picture = graphicContainer_ ? graphicContainer_->GetGraphic() : nullptr;
    int iconWidth = 0, iconHeight = 0;
    bool plainSign = false;
    if (picture) {
        iconWidth = picture->Width();
        iconHeight = picture->Height();
    } else if (hasIcon) {
        icon_->SetRectName(
            UcpElementName({kElementGroup, kIconsGroup, IconName, UcpStateToNamePrefix(states), "Solid"}));
        const TPoint bounds = icon_->GetSkinRectBounds();
        iconWidth = bounds.x;
        iconHeight = bounds.y;
        // The plain sign is used only when the skin element has no size; it is square, half the
        // shorter side, so a 40x20 rectangle gives a 10x10 sign.
        plainSign = (iconWidth <= 0 || iconHeight <= 0) && PlainSign != UcpPlainSign::None;
        if (plainSign)
            iconWidth = iconHeight = std::min(w, h) / 2;
    }
    int contentWidth = canvas->TextWidth(Caption);
    if (hasIcon)
        contentWidth += Spacing + iconWidth;
    int x = 0;
    // Icon, Spacing and caption are placed as one block, and only a block that fits is aligned: w
    // 100 and block 60 give x 20 centred, 40 right, 0 left.
    if (contentWidth < w)
        x = Alignment == 2 ? (w - contentWidth) / 2 : Alignment == 1 ? w - contentWidth : 0;
    if (hasIcon) {
        const TPoint at(r.left + x, r.top + (h - iconHeight) / 2);
        if (picture) {
            if (!picture->Empty())
                canvas->Draw(at.x, at.y, picture);
        } else if (plainSign) {
            drawPlainSign(canvas, TRect(at.x, at.y, at.x + iconWidth, at.y + iconHeight), PlainSign);
        } else if (iconWidth > 0 && iconHeight > 0) {
            descriptor->PushState();
            descriptor->GetDrawRect() = TRect(at.x, at.y, at.x + iconWidth, at.y + iconHeight);
            icon_->DrawSkinRect(descriptor);
            descriptor->PopState();
        }
        // The caption starts past the icon slot even when the picture was empty or nothing was
        // drawn in it.
        x += Spacing + iconWidth;
    }
    if (x >= w || Caption.empty())
        return;
    std::string text = Caption;
    // Clipped to the width left after the icon; TextRect also clips to r.
    if (canvas->TextWidth(text) > w - x)
        text = KZMUTILS::ClipString(text, canvas, w - x);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(r, r.left + x, r.top + (h - canvas->TextHeight(text)) / 2, text);
}

void UcpScButton::report(UcpScMouseEventDescription::EventKind kind, TMouseButton button, TShiftState shift, int x,
                         int y)
{
    UcpScMouseEventDescription record(this, kind, button, shift, x, y);
    HandleEvent(&record);
}

void UcpScButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    report(UcpScMouseEventDescription::ekMouseDown, button, shift, x, y);
    Invalidate();
}

void UcpScButton::MouseMove(TShiftState shift, int x, int y)
{
    report(UcpScMouseEventDescription::ekMouseMove, mbLeft, shift, x, y);
}

void UcpScButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    report(UcpScMouseEventDescription::ekMouseUp, button, shift, x, y);
    // The up record is handled first; a click follows only when the active layout is this button's
    // owner and the button is still active and held down in its rectangle within that layout.
    const UcpScLayouts* layouts = GetLayouts();
    if (layouts && layouts->ActiveLayoutIndex() >= 0 && !layouts->ActiveLayoutRect().IsEmpty() &&
        layouts->GetLayout(layouts->ActiveLayoutIndex()) == GetOwner()) {
        const TRect r = GetControlRect(layouts->ActiveLayoutRect());
        if (IsActive(r) && (IsLeftDown(r) || IsRightDown(r)))
            report(UcpScMouseEventDescription::ekClick, button, shift, x, y);
    }
    Invalidate();
}

void UcpScButton::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    report(UcpScMouseEventDescription::ekDblClick, button, shift, x, y);
    Invalidate();
}

void UcpScButton::MouseEnter(int x, int y)
{
    report(UcpScMouseEventDescription::ekMouseEnter, mbLeft, TShiftState(), x, y);
    Invalidate();
}

void UcpScButton::MouseLeave()
{
    // A leave carries no position, so -1, -1 is passed.
    report(UcpScMouseEventDescription::ekMouseLeave, mbLeft, TShiftState(), -1, -1);
    Invalidate();
}
