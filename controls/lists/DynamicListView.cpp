/*
 * Drives the hover animation of the list view. The constructor creates the timer disabled,
 * CM_MOUSEENTER turns it on and CM_MOUSELEAVE turns it off and releases the hovered item. Each
 * tick finds the item under the cursor, moves hovered_ to it if needed, steps its progress and
 * repaints only that row. Delete clears hovered_ before the base removes the item, so a later tick
 * never touches a freed item.
 */
#include "controls/lists/DynamicListView.h"

#include "controls/audio/Mediautils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"

namespace {

// Timer interval in milliseconds. From the 0.4 start, about 60 ticks of 0.01 pass 1.0, so a wrap
// comes after roughly 0.9 s.
constexpr unsigned kHoverInterval = 15;
constexpr double kProgressStep = 0.01;

} // namespace

// ---- item

void TDynamicListItem::SetDefaultProgress(double progress)
{
    // An exactly equal value skips both the assignment and the redraw.
    if (progress == defaultProgress_)
        return;
    // The current progress is reset as well, so a new resting value shows at once, even in the
    // middle of the animation.
    defaultProgress_ = progress_ = progress;
    UpdateImage();
}

void TDynamicListItem::UpdateProgress()
{
    progress_ += kProgressStep;
    // Only a value above 1.0 wraps. For example, 0.995 + 0.01 = 1.005 becomes 0.0.
    if (progress_ > 1.0)
        progress_ = 0.0;
    UpdateImage();
}

void TDynamicListItem::BeginProgress()
{
    // Hovering starts from startProgress_, which can differ from the resting defaultProgress_.
    progress_ = startProgress_;
    UpdateImage();
}

void TDynamicListItem::ResetProgress()
{
    progress_ = defaultProgress_;
    UpdateImage();
}

void TDynamicListItem::DrawIcon(TCanvas* canvas, const TRect& rect)
{
    TStaticListView* view = StaticView();
    if (!view)
        return;
    // Outside icon view every item draws image 0 of the small list at the rect's top-left. There
    // is no per-item image index.
    if (view->ViewStyle() != vsIcon) {
        TCustomImageList* small = view->SmallImages();
        if (small && small->Count() > 0)
            small->Draw(canvas, rect.left, rect.top, 0, true);
        return;
    }
    std::unique_ptr<TBitmap> picture;
    // The frame is converted to a bitmap on every draw and centred. With a rect 0..100 wide and a
    // picture 60 wide, the left edge is 20. With no frame, or a failed conversion, nothing is
    // drawn.
    if (videoFrame_ && ZQ3::VideoDataToBitmap(videoFrame_.get(), picture) && picture)
        canvas->Draw((rect.left + rect.right - picture->Width()) / 2, (rect.top + rect.bottom - picture->Height()) / 2,
                     picture.get());
}

// ---- view

TDynamicListView::TDynamicListView(TComponent* owner) : TStaticListView(owner)
{
    // The timer is owned by the view and stays off until the mouse enters.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(kHoverInterval);
    timer_->OnTimer = [this](TObject* sender) { OnTimer(sender); };
}

TDynamicListView::~TDynamicListView()
{
    // The owned timer is freed only after this body, so it is stopped and unhooked here; otherwise
    // a tick could reach a view that is half destroyed.
    timer_->SetEnabled(false);
    timer_->OnTimer = nullptr;
}

TListItem* TDynamicListView::CreateListItem() { return new TDynamicListItem(Items()); }

void TDynamicListView::Delete(TListItem* item)
{
    // hovered_ is forgotten before the base deletes the item, or the next tick would use a
    // dangling pointer.
    if (item == hovered_)
        hovered_ = nullptr;
    TStaticListView::Delete(item);
}

void TDynamicListView::repaint(TListItem* item) { UpdateItems(item->Index(), item->Index()); }

void TDynamicListView::releaseHovered()
{
    TListItem* item = hovered_;
    if (!item)
        return;
    // An item that is not a TDynamicListItem is only repainted.
    if (auto* dynamic = dynamic_cast<TDynamicListItem*>(item))
        dynamic->ResetProgress();
    repaint(item);
    hovered_ = nullptr;
}

void TDynamicListView::OnTimer(TObject*)
{
    TPoint pointer;
    // The cursor comes in screen coordinates and is turned into client coordinates for GetItemAt.
    GetCursorPos(&pointer);
    const TPoint local = ScreenToClient(pointer);
    auto* item = dynamic_cast<TDynamicListItem*>(GetItemAt(local.x, local.y));
    // Over empty space, or over an item of another type, the hovered item is released.
    if (!item) {
        releaseHovered();
        return;
    }
    // On a switch, the old item goes back to rest and is redrawn, and the new one starts. Every
    // tick, the first one included, then adds a step, so the first frame shows startProgress_ +
    // 0.01.
    if (item != hovered_) {
        if (auto* old = dynamic_cast<TDynamicListItem*>(hovered_))
            old->ResetProgress();
        if (hovered_)
            repaint(hovered_);
        hovered_ = item;
        item->BeginProgress();
    }
    item->UpdateProgress();
    repaint(item);
}

void TDynamicListView::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case CM_MOUSEENTER:
        // The base sees the message first; the timer changes afterwards.
        TStaticListView::Dispatch(message);
        timer_->SetEnabled(true);
        return;
    case CM_MOUSELEAVE:
        TStaticListView::Dispatch(message);
        timer_->SetEnabled(false);
        // Leaving stops the timer first, so no tick can run again after the hovered item has been
        // reset.
        releaseHovered();
        return;
    default: break;
    }
    TStaticListView::Dispatch(message);
}
