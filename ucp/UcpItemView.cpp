/*
 * Implements the item view's links to its container, the container's view, its sub-control layouts
 * and its animation connector. SetContainer links both ways and attaches the connector to the
 * container's animation manager. GetView reaches the view only through the container, so every
 * request to the view is skipped while detached. Mouse entry points give the layouts each event
 * first and guard the item view's own hooks with a life-guard token, because a layout handler may
 * destroy this object. A sub-control capture flag decides whether those own hooks run at all.
 */
#include "ucp/UcpItemView.h"

#include "platform/vcl/Input.h"
#include "platform/vcl/Trim.h"
#include "ucp/UcpAnimation.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpRects.h"
#include "ucp/UcpView.h"

std::unique_ptr<UcpInvalidateInfoItem> UcpInvalidateInfoItem::Create(int index, const TRect& rect)
{
    if (index < 0 || rect.Width() < 1 || rect.Height() < 1)
        return nullptr;
    return std::make_unique<UcpInvalidateInfoItem>(index, rect);
}

std::unique_ptr<UcpInvalidateInfo> UcpInvalidateInfoItem::Clone() const
{
    // Uses the region-and-bounds constructor, so the clone carries the base's region as well as
    // its area and item index.
    return std::make_unique<UcpInvalidateInfoItem>(Region(), Area(), ItemIndex);
}

UcpItemView::UcpItemView(TComponent* owner)
    : TComponent(owner), connector_(std::make_unique<UcpAnimationConnector>()),
      layouts_(std::make_unique<UcpScLayouts>(this))
{
    skinPrefix_ = kDefaultSkinPrefix;
}

UcpItemView::~UcpItemView()
{
    Destroying();
    // Kills the life guard before unlinking, so tokens held by a mouse handler further up the
    // stack report dead and that handler skips this object's hooks.
    lifeGuard_.Die();
    // Unlinking runs while connector_ still exists, because SetContainer(nullptr) detaches the
    // connector; resetting the connector first would leave that call a null pointer.
    SetContainer(nullptr);
    connector_.reset();
    layouts_.reset();
}

UcpView* UcpItemView::GetView() const { return container_ ? container_->GetView() : nullptr; }

bool UcpItemView::ItemHitTest(int x, int y, UcpItem*, const TRect& itemRect)
{
    return UcpPointInRectStrict(itemRect, {x, y});
}

TCursor UcpItemView::GetCursorAt(int x, int y, bool& found)
{
    found = false;
    UcpView* view = GetView();
    if (!view)
        return crDefault;
    // Layouts come first: a layout that claims the point decides the cursor, even over an item.
    if (layouts_->GetCount() > 0) {
        const TCursor cursor = layouts_->GetCursorAt(x, y, found);
        if (found)
            return cursor;
    }
    TRect itemRect;
    // Otherwise the view's item under the point, checked by ItemHitTest, gets cursor_. With no
    // item or a miss, found stays false and the default cursor comes back.
    UcpItem* item = view->GetItemAt(x, y, &itemRect);
    if (item && ItemHitTest(x, y, item, itemRect)) {
        found = true;
        return cursor_;
    }
    return crDefault;
}

void UcpItemView::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    layouts_->SetSkinData(skinData);
    // Runs after every assignment, even of an unchanged pointer, so an override can react to the
    // new data.
    ChangeSkinData();
}

void UcpItemView::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    layouts_->SetSkinDataName(name);
    ChangeSkinData();
}

void UcpItemView::ChangeSkinData() { layouts_->ChangeSkinData(); }

void UcpItemView::SetContainer(UcpContainer* container)
{
    if (container == container_)
        return;
    if (UcpContainer* old = container_) {
        // container_ is cleared before the old container is told, so a re-entrant
        // SetContainer(nullptr) coming from it hits the early return instead of unlinking twice.
        container_ = nullptr;
        old->RemoveFreeNotification(this);
        old->SetItemView(nullptr);
    }
    container_ = container;
    if (!container) {
        connector_->DetachManager();
        return;
    }
    // Free notification makes Notification see opRemove when the container is destroyed, and that
    // unlinks this view.
    container->FreeNotification(this);
    container->SetItemView(this);
    connector_->AttachToManager(container->GetAnimationManager());
}

void UcpItemView::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == container_)
        SetContainer(nullptr);
}

void UcpItemView::SetSkinPrefix(const std::string& prefix)
{
    // Trimming only decides whether the prefix is blank; an accepted prefix is stored untrimmed.
    // Any change repaints with no particular invalidate info.
    if (Trim(prefix).empty() || prefix == skinPrefix_)
        return;
    skinPrefix_ = prefix;
    Invalidate(nullptr);
}

void UcpItemView::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    // Re-checks the pointer at the current mouse position, so the new cursor shows without waiting
    // for a move.
    SubControlsSetCursor();
}

void UcpItemView::SetFocused()
{
    if (UcpView* view = GetView())
        view->SetFocused(this);
}

void UcpItemView::RestoreFocus()
{
    // Hands focus back to the view itself.
    if (UcpView* view = GetView())
        view->SetFocused(view);
}

void UcpItemView::SetCapture()
{
    if (UcpView* view = GetView())
        view->SetCapture(this);
}

void UcpItemView::ReleaseCapture()
{
    UcpView* view = GetView();
    // Releases only a capture this item view holds, leaving another owner's capture alone.
    if (view && view->GetCaptureOwner() == this)
        view->ReleaseCapture();
}

bool UcpItemView::Invalidate(UcpInvalidateInfo* info)
{
    UcpView* view = GetView();
    return view && view->PartialInvalidate(info);
}

void UcpItemView::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The token is taken before the layouts run. If a layout handler destroys this view, the
    // destructor's Die makes Alive false and the own hook is skipped. While sub-controls hold
    // capture, the press belongs to them alone.
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseDown(button, shift, x, y);
    if (token.Alive() && !subControlsCapture_)
        MouseDown(button, shift, x, y);
}

void UcpItemView::DoMouseMove(TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseMove(shift, x, y);
    if (token.Alive() && !subControlsCapture_)
        MouseMove(shift, x, y);
}

void UcpItemView::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Exactly one side gets the release: the own hook when sub-controls hold no capture, otherwise
    // the layouts. With a single call, no token is needed.
    if (!subControlsCapture_)
        MouseUp(button, shift, x, y);
    else if (layouts_->GetCount() > 0)
        layouts_->MouseUp(button, shift, x, y);
}

void UcpItemView::DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseDblClick(button, shift, x, y);
    if (token.Alive() && !subControlsCapture_)
        MouseDblClick(button, shift, x, y);
}

void UcpItemView::DoMouseLeave()
{
    const auto token = lifeGuard_.MakeToken();
    if (layouts_->GetCount() > 0)
        layouts_->MouseLeave();
    // Leave reaches the own hook even during a sub-control capture.
    if (token.Alive())
        MouseLeave();
}

void UcpItemView::DoShowHint(int x, int y)
{
    UcpView* view = GetView();
    const std::string text = Trim(GetHintText(x, y));
    // Whitespace-only hint text shows nothing; a hint appears 20 pixels below the point.
    if (view && !text.empty())
        view->ShowHint(x, y + 20, text);
}

void UcpItemView::DoHideHint()
{
    if (UcpView* view = GetView())
        view->HideHint();
}

void UcpItemView::SubControlsInvalidate() { Invalidate(nullptr); }

int UcpItemView::SubControlsGetActiveLayoutAt(TPoint&, TRect& layoutRect)
{
    // The base class has no active layout: it reports an empty rectangle and index -1.
    layoutRect = TRect();
    return -1;
}

void UcpItemView::SubControlsSetCapture()
{
    // The flag is raised before the view capture is taken and lowered only after it is released,
    // so it spans the whole capture.
    subControlsCapture_ = true;
    SetCapture();
}

void UcpItemView::SubControlsReleaseCapture()
{
    ReleaseCapture();
    subControlsCapture_ = false;
}

void UcpItemView::SubControlsSetCursor()
{
    UcpView* view = GetView();
    // Skipped while anything holds the view's capture. A non-null view implies container_ is set,
    // since GetView goes through it, so the conversion below always has a container.
    if (!view || view->GetCaptureOwner())
        return;
    TPoint cursor;
    GetCursorPos(&cursor);
    const TPoint p = container_->ScreenToClient(cursor);
    view->CheckCursorPointer(p.x, p.y);
}
