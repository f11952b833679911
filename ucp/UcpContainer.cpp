/*
 * Hosts one view, one item view and one collection, and connects them. Each link is made through
 * the partner's SetContainer or AttachContainer and kept with a free notification, so a freed
 * partner is unlinked. Painting goes through a cached bitmap: a whole invalidate drops it, and a
 * partial invalidate keeps it and redraws only a cloned region over it at the next Paint. Mouse,
 * wheel, key, focus, cancel and drag messages are turned into calls on the view and the item view.
 * After each call that can reach outside code, a lifeGuard_ token is checked so the method stops
 * if that code freed the container. Every container in the process shares one animation manager,
 * which is counted by instance.
 */
#include "ucp/UcpContainer.h"

#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Regions.h"
#include "platform/vcl/Windowing.h"
#include "ucp/UcpAnimation.h"
#include "ucp/UcpItemView.h"
#include "ucp/UcpView.h"
#include "ucp/private/GdiplusInitializer.h"
#include "ucp/private/UcpPlatform.h"

#include <cstdlib>

namespace {

// Counts live containers: the first one creates gManager and the last one frees it.
int gContainerCount = 0;
UcpAnimationManager* gManager = nullptr;

// Opaque grey used to fill the picture when no view is linked.
constexpr Gdiplus::Color kPlaceholderGrey(255, 127, 127, 127);

} // namespace

int UcpContainer::InstanceCount() { return gContainerCount; }

UcpContainer::UcpContainer(TComponent* owner) : TspSkinControl(owner)
{
    // GDI+ must be running before any drawing; the call is made in every constructor, and its name
    // says it starts only once.
    UcpStartGdiplusOnce();
    if (gContainerCount == 0)
        gManager = new UcpAnimationManager();
    manager_ = gManager;
    ++gContainerCount;

    // Each bar docks to the right or bottom edge, sends its change and button events back to this
    // container, and starts hidden.
    const auto makeBar = [this](TScrollBarKind kind) {
        auto* bar = new TspSkinScrollBar(this);
        bar->SetKind(kind);
        bar->SetParent(this);
        if (kind == sbVertical) {
            bar->SetWidth(UcpScrollBarExtent(true));
            bar->SetAlign(alRight);
        } else {
            bar->SetHeight(UcpScrollBarExtent(false));
            bar->SetAlign(alBottom);
        }
        bar->OnChange = [this](TObject* sender) { OnScrollChange(sender); };
        UcpBindScrollButtons(
            bar, [this](TObject* s) { OnScrollButtonUpClick(s); }, [this](TObject* s) { OnScrollButtonDownClick(s); });
        bar->SetVisible(false);
        return bar;
    };
    vertical_ = makeBar(sbVertical);
    horizontal_ = makeBar(sbHorizontal);
    controlStyle_ = TControlStyle() << csCaptureMouse << csClickEvents << csDoubleClicks;
}

UcpContainer::~UcpContainer()
{
    // Marks the component as destroying, so SetView(nullptr) below skips its Invalidate.
    Destroying();
    cache_.reset();
    pending_.reset();
    SetView(nullptr);
    SetItemView(nullptr);
    SetCollection(nullptr);
    // Tokens made by methods further up the stack now report dead, so those methods stop touching
    // this object.
    lifeGuard_.Die();
    manager_ = nullptr;
    if (--gContainerCount == 0) {
        gManager->Free();
        gManager = nullptr;
    }
}

// ---- links

void UcpContainer::SetView(UcpView* view)
{
    if (view == view_)
        return;
    // Any change of view leaves both bars shown but disabled.
    for (TspSkinScrollBar* bar : {vertical_, horizontal_}) {
        bar->SetVisible(true);
        bar->SetEnabled(false);
    }
    // The old view is scrolled back to the origin, and view_ is cleared before the old view is
    // told, so anything it calls back on this container no longer finds it linked.
    if (UcpView* old = view_) {
        old->SetScrollsPosHard(0, 0);
        view_ = nullptr;
        old->RemoveFreeNotification(this);
        old->SetContainer(nullptr);
    }
    view_ = view;
    if (view) {
        view->FreeNotification(this);
        view->SetContainer(this);
        // The new view takes the container's current skin data.
        view->SetSkinData(SkinData());
    } else if (!ComponentState().Contains(csDestroying)) {
        Invalidate();
    }
}

void UcpContainer::SetItemView(UcpItemView* itemView)
{
    if (itemView == itemView_)
        return;
    // Uses the same unlink-then-link order as SetView.
    if (UcpItemView* old = itemView_) {
        itemView_ = nullptr;
        old->RemoveFreeNotification(this);
        old->SetContainer(nullptr);
    }
    itemView_ = itemView;
    if (itemView) {
        itemView->FreeNotification(this);
        itemView->SetContainer(this);
        itemView->SetSkinData(SkinData());
    }
    // The view is told on connect and on disconnect alike.
    if (view_)
        view_->OnItemViewConnected();
}

void UcpContainer::SetCollection(UcpCollection* collection)
{
    if (collection == collection_)
        return;
    if (UcpCollection* old = collection_) {
        collection_ = nullptr;
        old->RemoveFreeNotification(this);
        old->DetachContainer(this);
    }
    collection_ = collection;
    if (collection) {
        collection->FreeNotification(this);
        collection->AttachContainer(this);
    }
    if (view_)
        view_->OnCollectionConnected();
}

// When a linked component is freed, the matching link is cleared through its setter.
void UcpContainer::Notification(TComponent* component, TOperation operation)
{
    TspSkinControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == view_)
        SetView(nullptr);
    if (component == itemView_)
        SetItemView(nullptr);
    if (component == collection_)
        SetCollection(nullptr);
}

void UcpContainer::applySkinData()
{
    vertical_->SetSkinData(SkinData());
    horizontal_->SetSkinData(SkinData());
    if (view_)
        view_->SetSkinData(SkinData());
    if (itemView_)
        itemView_->SetSkinData(SkinData());
}

// The base is updated first, then the new skin data is pushed to the bars and partners; the cache
// is dropped because it still shows the old skin.
void UcpContainer::ChangeSkinData()
{
    TspSkinControl::ChangeSkinData();
    applySkinData();
    if (view_)
        view_->ChangeSkinData();
    if (itemView_)
        itemView_->ChangeSkinData();
    InvalidateCache();
    Invalidate();
}

// ---- painting

void UcpContainer::Invalidate()
{
    // A whole repaint makes any cached picture or pending region useless.
    TspSkinControl::Invalidate();
    pending_.reset();
    cache_.reset();
}

bool UcpContainer::PartialInvalidate(UcpInvalidateInfo* info)
{
    // A partial repaint needs a cached picture to draw over, and holds only one region at a time.
    // A second partial invalidate before the next Paint finds one pending and falls back to a
    // whole repaint.
    const bool possible = info && cache_ && !pending_;
    pending_.reset();
    if (!possible) {
        Invalidate();
        return false;
    }
    // Calls the base directly, because this class's Invalidate would drop the cache.
    TspSkinControl::Invalidate();
    // The region is cloned, so the caller keeps ownership of info.
    pending_ = info->Clone();
    return true;
}

void UcpContainer::InvalidateCache()
{
    cache_.reset();
    pending_.reset();
}

void UcpContainer::drawPlaceholder(TBitmap* bitmap)
{
    Gdiplus::Graphics graphics(bitmap->Canvas());
    const Gdiplus::SolidBrush grey(kPlaceholderGrey);
    const Gdiplus::Pen black(Gdiplus::Color(255, 0, 0, 0), 1.0f);
    graphics.FillRectangle(&grey, 0.0f, 0.0f, static_cast<Gdiplus::REAL>(Width()),
                           static_cast<Gdiplus::REAL>(Height()));
    // Width-1 and Height-1 keep the one-pixel outline inside the bitmap.
    graphics.DrawRectangle(&black, 0.0f, 0.0f, static_cast<Gdiplus::REAL>(Width() - 1),
                           static_cast<Gdiplus::REAL>(Height() - 1));
}

TBitmap* UcpContainer::render()
{
    // A resize makes the cached picture the wrong size, so everything is redrawn.
    if (cache_ && (cache_->Width() != Width() || cache_->Height() != Height()))
        InvalidateCache();
    // Nothing pending: the cached picture is current.
    if (!pending_ && cache_)
        return cache_.get();
    std::unique_ptr<TBitmap> bitmap = std::move(cache_);
    // A fresh bitmap is always drawn whole, so a stale pending region is dropped. Negative sizes
    // are clamped to 0; a 0-by-0 bitmap is empty, draws nothing and is still cached.
    if (!bitmap) {
        pending_.reset();
        bitmap = std::make_unique<TBitmap>(std::max(Width(), 0), std::max(Height(), 0));
        bitmap->Canvas()->SetFont(Font());
    }
    if (view_ && !bitmap->Empty()) {
        UcpDrawDescriptor descriptor(bitmap.get(), TRect(0, 0, Width(), Height()), pending_.get());
        // The push and pop around the view's drawing keep the clip and other canvas state from
        // staying on the cached bitmap.
        descriptor.PushState();
        // For a partial repaint the clip is narrowed to the pending region, so only that area of
        // the kept picture changes.
        if (pending_)
            ExtSelectClipRgn(bitmap->Canvas(), pending_->Region(), RGN_AND);
        view_->Draw(&descriptor);
        descriptor.PopState();
    } else if (!bitmap->Empty()) {
        drawPlaceholder(bitmap.get());
    }
    pending_.reset();
    cache_ = std::move(bitmap);
    return cache_.get();
}

void UcpContainer::Paint()
{
    const auto token = lifeGuard_.MakeToken();
    TBitmap* picture = render();
    // The view's Draw may free the container; the picture is drawn only if it is still alive.
    if (token.Alive() && picture && !picture->Empty())
        Canvas()->Draw(0, 0, picture);
}

// The skin framework's image paths draw the same cached picture that Paint shows.
void UcpContainer::CreateControlDefaultImage(TBitmap* bitmap)
{
    TBitmap* picture = render();
    if (picture && !picture->Empty())
        bitmap->Canvas()->Draw(0, 0, picture);
}

void UcpContainer::CreateControlSkinImage(TBitmap* bitmap) { CreateControlDefaultImage(bitmap); }

void UcpContainer::Resize()
{
    // With a view, the view handles the new size itself; without one, the placeholder is redrawn
    // at the new size.
    if (view_)
        view_->OnResize();
    else
        Invalidate();
    TspSkinControl::Resize();
}

// ---- input

void UcpContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    mouseDown_ = true;
    // The button and shift are kept so CM_ENABLEDCHANGED can send a matching MouseUp if the
    // control's enabled state changes mid-press.
    lastButton_ = button;
    lastShift_ = shift;
    const auto token = lifeGuard_.MakeToken();
    if (view_)
        view_->DispatchMouseDown(button, shift, x, y);
    // A click leaves the view itself focused when the control can take focus, doesn't have it yet,
    // and the view has no focused object.
    if (token.Alive() && view_ && CanFocus() && !Focused() && !view_->GetFocusedObject())
        view_->SetFocused(view_);
    if (token.Alive())
        TspSkinControl::MouseDown(button, shift, x, y);
}

void UcpContainer::MouseMove(TShiftState shift, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    // The first move after entering, or after WM_MOUSELEAVE clears the flag, asks Windows for a
    // leave message and sends the view its enter before the move.
    if (!mouseTracking_) {
        mouseTracking_ = true;
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = Handle();
        TrackMouseEvent(&track);
        if (view_)
            view_->DispatchMouseEnter(x, y);
    }
    if (token.Alive() && view_)
        view_->DispatchMouseMove(shift, x, y);
    if (token.Alive())
        TspSkinControl::MouseMove(shift, x, y);
}

void UcpContainer::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    mouseDown_ = false;
    const auto token = lifeGuard_.MakeToken();
    if (view_)
        view_->DispatchMouseUp(button, shift, x, y);
    if (token.Alive())
        TspSkinControl::MouseUp(button, shift, x, y);
}

void UcpContainer::scrollBy(TspSkinScrollBar* bar, int delta) { bar->SetPosition(bar->Position() + delta); }

// The vertical bar is used when it is usable, else the horizontal one. A positive WheelStepSize
// moves by that many units once, whatever steps is. Otherwise the count of view increments is
// steps times |WheelStepSize|, or times the system wheel lines when it is 0. For example, -2 with
// steps 1 gives two increments.
void UcpContainer::wheelSteps(int steps, bool towardUser)
{
    if (!view_)
        return;
    const bool verticalUsable = vertical_->Visible() && vertical_->Enabled();
    const bool horizontalUsable = horizontal_->Visible() && horizontal_->Enabled();
    if (!verticalUsable && !horizontalUsable)
        return;
    TspSkinScrollBar* bar = verticalUsable ? vertical_ : horizontal_;
    if (view_->WheelStepSize > 0) {
        scrollBy(bar, towardUser ? view_->WheelStepSize : -view_->WheelStepSize);
        return;
    }
    const int count = steps * (view_->WheelStepSize != 0 ? std::abs(view_->WheelStepSize) : UcpWheelScrollLines());
    // view_ is checked on each pass because a scroll can unlink the view.
    for (int i = 0; i < count && view_; ++i) {
        const int increment = bar == vertical_ ? view_->GetScrollIncrementSizeY(towardUser, bar->Position())
                                               : view_->GetScrollIncrementSizeX(towardUser, bar->Position());
        scrollBy(bar, increment);
    }
}

void UcpContainer::MouseWheelHandler(TMessage& message)
{
    // A notch or more is one step; smaller deltas (touchpads) add up to a notch.
    constexpr int notch = WHEEL_DELTA;
    const int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
    const auto token = lifeGuard_.MakeToken();
    if (std::abs(delta) >= notch) {
        wheelRemainder_ = 0;
        wheelSteps(1, delta < 0);
    } else {
        // Touchpad deltas of 40, 40 and 40 with a notch of 120 add up to 120 on the third message.
        // That gives one step with towardUser false, and the remainder returns to 0.
        wheelRemainder_ += delta;
        if (std::abs(wheelRemainder_) >= notch) {
            const bool towardUser = wheelRemainder_ < 0;
            // Only one notch is taken off, so the excess carries over: a remainder of -130 gives
            // one step and leaves -10.
            wheelRemainder_ += towardUser ? notch : -notch;
            wheelSteps(1, towardUser);
        }
    }
    if (token.Alive())
        TspSkinControl::MouseWheelHandler(message);
}

void UcpContainer::OnScrollChange(TObject* sender)
{
    if (view_)
        view_->OnScrollChange(sender);
}

void UcpContainer::OnScrollButtonUpClick(TObject* sender)
{
    if (!view_)
        return;
    // The sender is one of the bars bound in the constructor; the vertical bar takes the view's Y
    // increment and the other its X increment.
    auto* bar = static_cast<TspSkinScrollBar*>(sender);
    scrollBy(bar, bar == vertical_ ? view_->GetScrollIncrementSizeY(true, bar->Position())
                                   : view_->GetScrollIncrementSizeX(true, bar->Position()));
}

void UcpContainer::OnScrollButtonDownClick(TObject* sender)
{
    if (!view_)
        return;
    auto* bar = static_cast<TspSkinScrollBar*>(sender);
    scrollBy(bar, bar == vertical_ ? view_->GetScrollIncrementSizeY(false, bar->Position())
                                   : view_->GetScrollIncrementSizeX(false, bar->Position()));
}

void UcpContainer::ShowContextMenu(const TPoint& clientPoint)
{
    const auto token = lifeGuard_.MakeToken();
    bool handled = false;
    // The handler can claim the event by setting handled, and then no menu is shown; a menu is
    // also skipped without AutoPopup.
    if (OnContextPopup)
        OnContextPopup(this, clientPoint, handled);
    TPopupMenu* menu = token.Alive() ? PopupMenu() : nullptr;
    if (handled || !menu || !menu->AutoPopup)
        return;
    // Cancel mode reaches Dispatch's WM_CANCELMODE case, so the view drops its pressed state
    // before the menu opens.
    SendCancelMode(this);
    if (token.Alive() && itemView_)
        itemView_->DoHideHint();
    if (!token.Alive())
        return;
    menu->PopupComponent = this;
    const TPoint screen = ClientToScreen(clientPoint);
    menu->Popup(screen.x, screen.y);
}

void UcpContainer::Dispatch(TMessage& m)
{
    const auto token = lifeGuard_.MakeToken();
    switch (m.Msg) {
    case WM_SETFOCUS:
        if (view_ && !view_->GetFocusedObject())
            view_->SetFocused(view_);
        break;
    case WM_KILLFOCUS:
        if (itemView_)
            itemView_->DoHideHint();
        if (token.Alive() && view_)
            view_->DispatchKillFocus();
        break;
    // Background erasing is claimed as done, since Paint covers the whole client area from the
    // cached picture.
    case WM_ERASEBKGND: m.Result = 1; return;
    case WM_CANCELMODE:
        mouseDown_ = false;
        if (itemView_)
            itemView_->DoHideHint();
        if (token.Alive() && view_)
            view_->DispatchCancelMode();
        break;
    // With a position other than (-1, -1), the message returns without the base's handling. The
    // (-1, -1) case, which Windows uses for a keyboard request, goes on to the base.
    case WM_CONTEXTMENU:
        if (GET_X_LPARAM(m.LParam) != -1 || GET_Y_LPARAM(m.LParam) != -1)
            return;
        break;
    case WM_LBUTTONDBLCLK:
        if (view_)
            view_->DispatchMouseDblClick(mbLeft, KeysToShiftState(m.WParam), GET_X_LPARAM(m.LParam),
                                         GET_Y_LPARAM(m.LParam));
        // Double clicks go only to the view; the base never sees them.
        return;
    case WM_MOUSELEAVE:
        // Cleared so the next MouseMove asks for tracking again and sends a fresh enter.
        mouseTracking_ = false;
        if (view_)
            view_->DispatchMouseLeave();
        break;
    case CM_ENABLEDCHANGED:
        TspSkinControl::Dispatch(m);
        // The base runs first. If the button was still down, the view gets a MouseUp with the
        // remembered button at the current cursor position, so it never stays pressed.
        if (token.Alive() && view_ && mouseDown_) {
            mouseDown_ = false;
            TPoint cursor;
            GetCursorPos(&cursor);
            const TPoint p = ScreenToClient(cursor);
            view_->DispatchMouseUp(lastButton_, lastShift_, p.x, p.y);
        }
        if (token.Alive())
            Invalidate();
        return;
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR: {
        bool handled = false;
        if (view_) {
            if (m.Msg == CN_CHAR) {
                char32_t key = static_cast<char32_t>(m.WParam);
                view_->DispatchKeyPress(key, handled);
            } else {
                WORD key = static_cast<WORD>(m.WParam);
                if (m.Msg == CN_KEYDOWN)
                    view_->DispatchKeyDown(key, handled);
                else
                    view_->DispatchKeyUp(key, handled);
            }
        }
        // Keys the view handles are answered with Result 1 and kept from the base.
        if (handled) {
            m.Result = 1;
            return;
        }
        break;
    }
    default: break;
    }
    if (token.Alive())
        TspSkinControl::Dispatch(m);
}

void UcpContainer::OnViewIdle()
{
    // The collection is told before the item view.
    if (collection_)
        collection_->OnViewIdle(this);
    if (itemView_)
        itemView_->OnViewIdle();
}

void UcpContainer::OnViewIdleReset()
{
    if (collection_)
        collection_->OnViewIdleReset(this);
    if (itemView_)
        itemView_->OnViewIdleReset();
}

void UcpContainer::OnCollectionBeginUpdate()
{
    if (view_)
        view_->OnCollectionBeginUpdate();
}

void UcpContainer::OnCollectionEndUpdate()
{
    if (view_)
        view_->OnCollectionEndUpdate();
}

void UcpContainer::OnCollectionChange(UcpEventDescription* description)
{
    if (view_)
        view_->OnCollectionChange(description);
}

// ---- drag and drop

TCursor UcpDragControlObject::GetDragCursor(bool accepted, int x, int y)
{
    // Records whether the target under the pointer accepts, for the drag window.
    Accepted = accepted;
    return TDragControlObjectEx::GetDragCursor(accepted, x, y);
}

void UcpContainer::DoStartDrag(TDragObject*& dragObject)
{
    // dragObject_ is set before the base runs, so GetDragObject answers during the base's handling
    // and the view's hooks.
    dragObject_ = new UcpDragControlObject(this);
    dragObject = dragObject_;
    const auto token = lifeGuard_.MakeToken();
    TspSkinControl::DoStartDrag(dragObject);
    if (token.Alive() && view_)
        view_->OnStartDrag(dragObject);
    if (token.Alive() && itemView_)
        itemView_->OnStartDrag(dragObject);
}

void UcpContainer::DoEndDrag(TObject* target, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    TspSkinControl::DoEndDrag(target, x, y);
    if (!token.Alive())
        return;
    // The class library frees the drag object once the drag has ended; only the pointer is cleared
    // here.
    dragObject_ = nullptr;
    if (view_)
        view_->OnEndDrag(target, x, y);
    if (token.Alive() && itemView_)
        itemView_->OnEndDrag(target, x, y);
}

void UcpContainer::DragDrop(TObject* source, int x, int y)
{
    const auto token = lifeGuard_.MakeToken();
    TspSkinControl::DragDrop(source, x, y);
    if (token.Alive() && view_)
        view_->OnDragDrop(source, x, y);
    if (token.Alive() && itemView_)
        itemView_->OnDragDrop(source, x, y);
}

void UcpContainer::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    const auto token = lifeGuard_.MakeToken();
    TspSkinControl::DragOver(source, x, y, state, accept);
    if (token.Alive() && view_)
        view_->OnDragOver(source, x, y, state, accept);
    if (token.Alive() && itemView_)
        itemView_->OnDragOver(source, x, y, state, accept);
}
