// The skinned push button: pictures, groups, actions and its size and focus switches.
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

#include <algorithm>

namespace {

constexpr int kGlyphSpacing = 4;
// Between the edges and a caption.
constexpr int kTextMarginX = 6, kTextMarginY = 2;

void fillFace(TBitmap* bitmap, const TRect& r, TColor color)
{
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(r);
}

} // namespace

// Starts as a 75 by 25 tab stop on the "button" skin entry; image list changes repaint it, and
// action changes reach actionChanged.
TspSkinButton::TspSkinButton(TComponent* owner)
    : TspSkinStateControl(owner), imageLink_(std::make_unique<TChangeLink>()),
      actionLink_(std::make_unique<TBasicActionLink>(this))
{
    SetSkinDataName("button");
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    imageLink_->OnChange = [this](TObject*) { Invalidate(); };
    actionLink_->OnChange = [this](TBasicAction* action) { actionChanged(action); };
}

// Detaching first removes the change link and the free notification, so neither the list nor the
// action calls back into a destroyed button.
TspSkinButton::~TspSkinButton()
{
    actionLink_->SetAction(nullptr);
    SetImageList(nullptr);
}

// Only the current list holds the change link and the free notification, so its changes repaint
// the button and its destruction reaches Notification.
void TspSkinButton::SetImageList(TCustomImageList* imageList)
{
    if (imageList == imageList_)
        return;
    if (imageList_) {
        imageList_->UnRegisterChanges(imageLink_.get());
        imageList_->RemoveFreeNotification(this);
    }
    imageList_ = imageList;
    if (imageList_) {
        imageList_->RegisterChanges(imageLink_.get());
        imageList_->FreeNotification(this);
    }
    Invalidate();
}

void TspSkinButton::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    Invalidate();
}

void TspSkinButton::SetLayout(TspButtonLayout layout)
{
    if (layout == layout_)
        return;
    layout_ = layout;
    Invalidate();
}

// A stuck-down button is released and pressed again under the new group, so SetDown releases any
// button already down in that group.
void TspSkinButton::SetGroupIndex(int groupIndex)
{
    if (groupIndex == groupIndex_)
        return;
    groupIndex_ = groupIndex;
    if (stuckDown_) {
        stuckDown_ = false;
        SetDown(true);
    }
}

// With a nonzero group, pressing releases every other stuck-down button of that group on the same
// parent, so at most one stays down; group 0 buttons stick independently.
void TspSkinButton::SetDown(bool down)
{
    if (down && groupIndex_ != 0 && Parent()) {
        TWinControl* parent = Parent();
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* other = dynamic_cast<TspSkinButton*>(parent->Controls(i));
            if (other && other != this && other->groupIndex_ == groupIndex_ && other->stuckDown_) {
                other->stuckDown_ = false;
                other->Invalidate();
            }
        }
    }
    if (down == stuckDown_)
        return;
    stuckDown_ = down;
    Invalidate();
}

TBasicAction* TspSkinButton::Action() const { return actionLink_->Action(); }

// Setting nullptr only detaches; the button keeps what it last took from an action.
void TspSkinButton::SetAction(TBasicAction* action)
{
    if (action == Action())
        return;
    actionLink_->SetAction(action);
    if (action)
        actionChanged(action);
}

// Only a TAction supplies these values; any other action leaves the button as it is. Checked
// becomes stuck down, which also releases group partners.
void TspSkinButton::actionChanged(TBasicAction* action)
{
    const auto* a = dynamic_cast<const TAction*>(action);
    if (!a)
        return;
    SetCaption(a->Caption());
    SetHint(a->Hint());
    SetEnabled(a->Enabled());
    SetImageIndex(a->ImageIndex());
    SetDown(a->Checked());
}

void TspSkinButton::SetUseSkinSize(bool useSkinSize)
{
    useSkinSize_ = useSkinSize;
    applySkinSize();
}

void TspSkinButton::SetCanFocused(bool canFocused)
{
    canFocused_ = canFocused;
    SetTabStop(canFocused);
}

// An entry width of zero or less means no fixed size, so the bounds stay as they are; otherwise
// the button takes the entry's size at the same position.
void TspSkinButton::applySkinSize()
{
    if (!useSkinSize_ || !StateEntry())
        return;
    const TSize size = FixedEntrySize(SkinData(), *StateEntry());
    if (size.cx > 0)
        SetBounds(Left(), Top(), size.cx, size.cy);
}

void TspSkinButton::ChangeSkinData()
{
    TspSkinStateControl::ChangeSkinData();
    applySkinSize();
}

void TspSkinButton::Notification(TComponent* component, TOperation operation)
{
    TspSkinStateControl::Notification(component, operation);
    // Dropping the pointer keeps hasGlyph and drawContent away from a list that is going away.
    if (operation == opRemove && component == imageList_) {
        imageList_ = nullptr;
        Invalidate();
    }
}

// A grouped button sticks down before the handler runs; an OnClick handler takes the place of
// executing the action.
void TspSkinButton::Click()
{
    if (groupIndex_ != 0)
        SetDown(true);
    if (OnClick)
        OnClick(this);
    else
        actionLink_->Execute();
}

void TspSkinButton::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONDBLCLK:
        // A push button takes the second press of a double click as a press of its own: two
        // quick clicks are two clicks (Start, then Stop at once), not one lost in a double click.
        message.Msg = WM_LBUTTONDOWN;
        break;
    case CN_KEYDOWN:
        // Space or Enter, when IsClickKey accepts the message, clicks the button and marks the
        // message handled, so the base class never sees it.
        if (IsClickKey(message) && (message.WParam == VK_SPACE || message.WParam == VK_RETURN)) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    // Every dialog key stops here; only Enter on a focusable default button clicks.
    case CM_DIALOGKEY:
        if (default_ && message.WParam == VK_RETURN && CanFocus()) {
            Click();
            message.Result = 1;
        }
        return;
    default: break;
    }
    TspSkinStateControl::Dispatch(message);
}

// A plain caption fits with 6 px at each side and 2 px above and below, so a 40 by 13 caption
// gives 52 by 17; all other cases use the base fit.
TSize TspSkinButton::TextFitSize() const
{
    const bool fixedSize = useSkinSize_ && StateEntry() && FixedEntrySize(SkinData(), *StateEntry()).cx > 0;
    if (Caption().empty() || hasGlyph() || fixedSize)
        return TspSkinStateControl::TextFitSize();
    const TSize text = CaptionExtent();
    return {text.cx + 2 * kTextMarginX, text.cy + 2 * kTextMarginY};
}

bool TspSkinButton::hasGlyph() const { return imageList_ && imageIndex_ >= 0 && imageIndex_ < imageList_->Count(); }

void TspSkinButton::drawContent(TBitmap* bitmap, const TRect& r, TColor plainColor)
{
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (!hasGlyph()) {
        DrawCaption(bitmap, r, centred, plainColor);
        return;
    }
    // Without a caption the glyph is centred; with one, the glyph, a 4 px gap and the text form
    // one block centred along the layout axis.
    const int gw = imageList_->Width(), gh = imageList_->Height();
    TCanvas* c = bitmap->Canvas();
    int gx = r.left + (r.Width() - gw) / 2, gy = r.top + (r.Height() - gh) / 2;
    TRect text = r;
    if (!Caption().empty()) {
        SetTextFont(c, plainColor, MouseIn());
        const int tw = c->TextWidth(Caption()), th = c->TextHeight(Caption());
        const bool vertical = layout_ == blGlyphTop || layout_ == blGlyphBottom;
        // For blGlyphLeft, a 16 px glyph and 40 px of text in a 75 px face make a 60 px block
        // starting at 7, so the text starts at 27.
        const int block = vertical ? gh + kGlyphSpacing + th : gw + kGlyphSpacing + tw;
        const int start = vertical ? r.top + (r.Height() - block) / 2 : r.left + (r.Width() - block) / 2;
        switch (layout_) {
        case blGlyphTop:
            gy = start;
            text = {r.left, gy + gh + kGlyphSpacing, r.right, gy + gh + kGlyphSpacing + th};
            break;
        case blGlyphBottom:
            text = {r.left, start, r.right, start + th};
            gy = start + th + kGlyphSpacing;
            break;
        case blGlyphLeft:
            gx = start;
            text = {gx + gw + kGlyphSpacing, r.top, gx + gw + kGlyphSpacing + tw, r.bottom};
            break;
        case blGlyphRight:
            text = {start, r.top, start + tw, r.bottom};
            gx = start + tw + kGlyphSpacing;
            break;
        }
        DrawCaption(bitmap, text, centred, plainColor);
    }
    imageList_->Draw(c, gx, gy, imageIndex_, Enabled());
}

// Without a skin entry the face uses skin colours and a plain frame, drawn sunk while pressed with
// the mouse inside or while stuck down.
void TspSkinButton::CreateControlDefaultImage(TBitmap* bitmap)
{
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    fillFace(bitmap, r, SkinColor("cBtnFace", clBtnFace));
    DrawPlainFrame(bitmap, r, SkinColor("cBtnHighLight", clBtnHighlight), SkinColor("cBtnShadow", clBtnShadow),
                   (Pressed() && MouseIn()) || stuckDown_);
    drawContent(bitmap, r, SkinColor("cBtnText", clBtnText));
}

void TspSkinButton::CreateControlSkinImage(TBitmap* bitmap)
{
    const TRect r{0, 0, bitmap->Width(), bitmap->Height()};
    const TspDataSkinStdControl& e = *StateEntry();
    // An enabled stuck-down button uses the entry's down picture when it has one; if the picture
    // cannot be drawn, the face colour fills instead.
    const TRect part = stuckDown_ && Enabled() && !e.DownSkinRect.IsEmpty() ? e.DownSkinRect : StateRect();
    if (!DrawEntryPicture(SkinData(), e, part, bitmap, r))
        fillFace(bitmap, r, SkinColor("cBtnFace", clBtnFace));
    drawContent(bitmap, r, 0);
}
