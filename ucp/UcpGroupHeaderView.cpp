/*
 * Implements the headers of a grouped view, with sub-control layouts such as an expand button
 * placed on each header. SetView links the header and the view both ways through free
 * notifications and SetGroupHeaderView. Focus, capture, hints and repaints go through the view.
 * Mouse events reach the layouts first, and then the header's own handlers, unless a sub-control
 * holds capture or the header died meanwhile. UcpStandardGroupHeaderView adds a 20 by 20 expand
 * button, draws a grey rule and a caption, and flips a group's expansion on a click.
 */
#include "ucp/UcpGroupHeaderView.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Trim.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpGroupedView.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpScButton.h"
#include "ucp/UcpSkinPainter.h"
#include "ucp/UcpStandardGroups.h"
#include "ucp/private/UcpPlatform.h"

namespace {

// The grey of the header rule as a TColor. All three channels are 0xAF, so byte order does not
// matter.
constexpr TColor kHeaderGrey = static_cast<TColor>(0xAFAFAF);

} // namespace

// ---- UcpGroupHeaderView

UcpGroupHeaderView::UcpGroupHeaderView(TComponent* owner)
    : TComponent(owner), layouts_(std::make_unique<UcpScLayouts>(this))
{
}

UcpGroupHeaderView::~UcpGroupHeaderView()
{
    Destroying();
    // The life guard dies before the view and layouts go, so a mouse handler still running with a
    // token stops touching this header.
    lifeGuard_.Die();
    SetView(nullptr);
    layouts_.reset();
}

void UcpGroupHeaderView::SetView(UcpGroupedView* view)
{
    if (view == view_)
        return;
    if (UcpGroupedView* old = view_) {
        // view_ is cleared first, so if the old view calls back into SetView it finds nothing to
        // detach.
        view_ = nullptr;
        old->RemoveFreeNotification(this);
        old->SetGroupHeaderView(nullptr);
    }
    view_ = view;
    if (view) {
        view->FreeNotification(this);
        view->SetGroupHeaderView(this);
    }
}

void UcpGroupHeaderView::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // When the linked view is freed, the link is dropped without the view having to call back.
    if (operation == opRemove && component == view_)
        SetView(nullptr);
}

bool UcpGroupHeaderView::GroupHitTest(int x, int y, const TRect& rect, UcpGroup*)
{
    return UcpPointInRect(rect, {x, y});
}

TCursor UcpGroupHeaderView::GetCursorAt(int x, int y, bool& handled)
{
    handled = false;
    if (!view_)
        return crDefault;
    // The sub-controls decide the cursor first. cursor_ is used only when none of them handles the
    // point and a group header lies under it.
    if (layouts_->GetCount() > 0) {
        const TCursor cursor = layouts_->GetCursorAt(x, y, handled);
        if (handled)
            return cursor;
    }
    TRect rect;
    if (view_->GetGroupAt(x, y, true, rect)) {
        handled = true;
        return cursor_;
    }
    return crDefault;
}

void UcpGroupHeaderView::SetSkinPrefix(const std::string& prefix)
{
    if (Trim(prefix).empty() || prefix == skinPrefix_)
        return;
    skinPrefix_ = prefix;
    Invalidate(nullptr);
}

void UcpGroupHeaderView::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    // The view rechecks the pointer where it is now, so a new cursor shows at once.
    SubControlsSetCursor();
}

void UcpGroupHeaderView::SetFocused()
{
    if (view_)
        view_->SetFocused(this);
}

void UcpGroupHeaderView::RestoreFocus()
{
    if (view_)
        view_->SetFocused(view_);
}

void UcpGroupHeaderView::SetCapture()
{
    if (view_)
        view_->SetCapture(this);
}

void UcpGroupHeaderView::ReleaseCapture()
{
    // Capture is released only while this header holds it, so another control's capture is left
    // alone.
    if (view_ && view_->GetCaptureOwner() == this)
        view_->ReleaseCapture();
}

bool UcpGroupHeaderView::Invalidate(UcpInvalidateInfo* info) { return view_ && view_->PartialInvalidate(info); }

void UcpGroupHeaderView::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The token shows whether the header survived the layouts' handling. If a sub-control's
    // handler freed it, the header's own handler is skipped.
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseDown(button, shift, x, y);
    if (token.Alive() && !subControlsCapture_)
        MouseDown(button, shift, x, y);
}

void UcpGroupHeaderView::DoMouseMove(TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseMove(shift, x, y);
    if (token.Alive() && !subControlsCapture_)
        MouseMove(shift, x, y);
}

void UcpGroupHeaderView::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Mouse-up goes to the layouts only during sub-control capture and to the header otherwise,
    // never to both, unlike the other mouse events.
    if (subControlsCapture_) {
        if (layouts_->GetCount() > 0)
            layouts_->MouseUp(button, shift, x, y);
    } else {
        MouseUp(button, shift, x, y);
    }
}

void UcpGroupHeaderView::DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseDblClick(button, shift, x, y);
    if (token.Alive() && !subControlsCapture_)
        MouseDblClick(button, shift, x, y);
}

void UcpGroupHeaderView::DoMouseLeave()
{
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseLeave();
    // Mouse-leave reaches the header even during sub-control capture.
    if (token.Alive())
        MouseLeave();
}

void UcpGroupHeaderView::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    layouts_->SetSkinData(skinData);
    ChangeSkinData();
}

void UcpGroupHeaderView::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    layouts_->SetSkinDataName(name);
    ChangeSkinData();
}

void UcpGroupHeaderView::ChangeSkinData() { layouts_->ChangeSkinData(); }

void UcpGroupHeaderView::DoShowHint(int x, int y)
{
    const std::string text = Trim(GetHintText(x, y));
    if (view_ && !text.empty())
        view_->ShowHint(x, y, text);
}

int UcpGroupHeaderView::SubControlsGetActiveLayoutAt(TPoint&, TRect& rect)
{
    // The base header has no layout at any point: it returns -1 with an empty rect.
    rect = TRect();
    return -1;
}

void UcpGroupHeaderView::SubControlsSetCapture()
{
    // While the flag is set, presses, moves and double clicks skip the header's own handlers, and
    // mouse-up goes to the layouts alone.
    subControlsCapture_ = true;
    SetCapture();
}

void UcpGroupHeaderView::SubControlsReleaseCapture()
{
    ReleaseCapture();
    subControlsCapture_ = false;
}

void UcpGroupHeaderView::SubControlsSetCursor()
{
    // Nothing is rechecked while any control holds the view's capture or the view has no
    // container.
    if (!view_ || !view_->GetContainer() || view_->GetCaptureOwner())
        return;
    TPoint cursor;
    GetCursorPos(&cursor);
    const TPoint p = view_->GetContainer()->ScreenToClient(cursor);
    view_->CheckCursorPointer(p.x, p.y);
}

// ---- UcpStandardGroupHeaderView

UcpStandardGroupHeaderView::UcpStandardGroupHeaderView(TComponent* owner) : UcpGroupHeaderView(owner)
{
    auto* button = new UcpScButton();
    button->SetLeftOffset(5);
    button->SetTopOffset(0);
    button->SetRightOffset(5);
    button->SetBottomOffset(0);
    button->SetWidth(20);
    button->SetHeight(20);
    // The button starts anchored right with 5 pixels on each side. SetExpandButtonAtLeft swaps the
    // right anchor for a left one.
    button->Anchors = TAnchors{akRight};
    auto* layout = new UcpScLayout();
    layout->Add(button);
    GetLayouts()->Add(layout);
}

UcpScButton* UcpStandardGroupHeaderView::GetExpandButton() const
{
    const UcpScLayout* layout = GetLayouts()->GetLayout(0);
    // The expand button is the first sub-control of the first layout, as the constructor adds it.
    return layout ? dynamic_cast<UcpScButton*>(layout->GetSubControl(0)) : nullptr;
}

void UcpStandardGroupHeaderView::SetExpandButtonAtLeft(bool atLeft)
{
    if (atLeft == expandButtonAtLeft_)
        return;
    expandButtonAtLeft_ = atLeft;
    if (UcpScButton* button = GetExpandButton()) {
        if (atLeft)
            button->Anchors = (button->Anchors - TAnchors{akRight}) + TAnchors{akLeft};
        else
            button->Anchors = (button->Anchors - TAnchors{akLeft}) + TAnchors{akRight};
    }
}

TRect UcpStandardGroupHeaderView::CaptionRect(const TRect& r) const
{
    // Right and bottom are pulled in by one pixel, then the side facing the button stops 3 pixels
    // short of it. Example: a header at 0..200 with the button at 175..195 gets a caption right of
    // 172.
    TRect text(r.left, r.top, r.left + r.Width() - 1, r.top + r.Height() - 1);
    const UcpScButton* button = GetExpandButton();
    if (!button)
        return text;
    const TRect b = button->GetControlRect(r);
    if (expandButtonAtLeft_)
        text.left = b.right + 3;
    else
        text.right = b.left - 3;
    return text;
}

void UcpStandardGroupHeaderView::DrawGroupHeader(UcpGroup* group, UcpDrawDescriptor* descriptor)
{
    if (!group || !descriptor || !descriptor->GetBitmap())
        return;
    const TRect r = descriptor->GetDrawRect();
    TCanvas* canvas = descriptor->GetBitmap()->Canvas();
    {
        Gdiplus::Graphics graphics(canvas);
        const Gdiplus::Pen grey(Gdiplus::Color(255, 175, 175, 175), 1.0f);
        graphics.DrawLine(&grey, r.left, r.bottom, r.right, r.bottom);
    }
    const auto* standard = dynamic_cast<const UcpStandardGroup*>(group);
    const std::string text = standard ? standard->GetCaption() : std::string();
    const TRect caption = CaptionRect(r);
    // The ink is chosen for the ground under the letters: the view's frame line the header
    // starts on is none of it.
    UcpDrawTahomaText(
        canvas, text, caption,
        UcpTextColor(GetSkinData(), GetSkinDataName(), canvas, UcpTahomaTextInk(text, caption, false), kHeaderGrey),
        false);
    if (UcpScButton* button = GetExpandButton()) {
        // The icon and the plain sign follow the group's expanded state on every paint.
        button->IconName = group->GetExpanded() ? "IconExpanded" : "IconCollapsed";
        button->PlainSign = group->GetExpanded() ? UcpPlainSign::Minus : UcpPlainSign::Plus;
        button->Draw(descriptor);
    }
}

int UcpStandardGroupHeaderView::SubControlsGetActiveLayoutAt(TPoint& point, TRect& rect)
{
    rect = TRect();
    if (!GetView())
        return -1;
    // Layout 0 counts as active anywhere once there is a view, and GetGroupAt fills rect for the
    // point.
    GetView()->GetGroupAt(point.x, point.y, true, rect);
    return 0;
}

void UcpStandardGroupHeaderView::SubControlsOnEvent(UcpScEventDescription* description)
{
    const auto* mouse = dynamic_cast<const UcpScMouseEventDescription*>(description);
    // Only clicks flip a group; other mouse events and events that are not mouse events are
    // ignored.
    if (!mouse || mouse->Kind != UcpScMouseEventDescription::ekClick || !GetView())
        return;
    TRect rect;
    // The group is looked up again at the click point and its expansion flipped.
    if (UcpGroup* group = GetView()->GetGroupAt(mouse->X, mouse->Y, true, rect))
        group->SetExpanded(!group->GetExpanded());
}
