/*
 * This view scrolls and paints inside a container and keeps its timers. UpdateViewportParams
 * recomputes geometry, alternating the layout steps with UpdateScrolls until no scroll bar changes
 * visibility. Scroll offsets follow the bars either at once, aligned to increments, or through the
 * soft-scroll animation. BeginUpdate and EndUpdate nest: while locked, geometry changes are only
 * recorded in viewportValid_, drawing is skipped, and the outermost EndUpdate does the deferred
 * work. Six animations on one connector drive auto-scroll, soft scroll, idle detection, hints and
 * the drag window, and callbacks that run outside code check a lifeGuard_ token before touching
 * the view again.
 */
#include "ucp/UcpView.h"

#include "platform/skin/SkinData.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/Trim.h"
#include "ucp/UcpAnimation.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpItemView.h"
#include "ucp/UcpSelectedItems.h"
#include "ucp/UcpSkinPainter.h"
#include "ucp/private/UcpPlatform.h"
#include "ucp/private/UcpText.h"

#include <algorithm>
#include <cmath>
#include <climits>

namespace {

// A pointer far outside the view (INT_MIN) must not overflow the distance to the band.
int SaturatedGap(int a, int b)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) - b, INT_MIN, INT_MAX));
}

} // namespace

namespace {

constexpr const char* kViewsGroup = "Views";
constexpr const char* kNoCollectionText = "Connect \"Collection\" component to container.";

std::unique_ptr<UcpAnimation> makeAnimation(UcpAnimationConnector* connector, int multiplier, TNotifyEvent tick)
{
    auto animation = std::make_unique<UcpAnimation>();
    animation->Connect(connector);
    animation->SetIntervalMultiplier(multiplier);
    animation->OnTick = std::move(tick);
    return animation;
}

// A scroll step for a pointer d pixels beyond the trigger edge: grows exponentially
// with the distance.
int autoScrollSpeed(int d, const TspSkinScrollBar* bar)
{
    const float page = static_cast<float>(bar->PageSize());
    const float max = static_cast<float>(bar->Max());
    const float min = static_cast<float>(bar->Min());
    if (max == 0.0f)
        return 0;
    const float sign = d < 0 ? -1.0f : 1.0f;
    const float speed =
        sign * std::pow(300.0f, std::abs(static_cast<float>(d)) / 300.0f) * (max - min - page) * 0.05f * page / max;
    if (!std::isfinite(speed))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(speed), -1.0e9f, 1.0e9f));
}

} // namespace

UcpView::UcpView(TComponent* owner)
    : TComponent(owner), backgroundPainter_(std::make_unique<UcpSkinPainter>()),
      bordersPainter_(std::make_unique<UcpSkinPainter>()), connector_(std::make_unique<UcpAnimationConnector>()),
      layouts_(std::make_unique<UcpScLayouts>(this)), hintWindow_(std::make_unique<TspSkinHintWindow>(nullptr))
{
    bordersPainter_->SetDrawClientEnabled(false);
    bordersPainter_->SetRgbaModeEnabled(true);
    // Soft scroll and auto-scroll tick at multiplier 4, idle and hints at 8, and the drag window
    // at 2. All of them go through connector_, which gets its manager only when a container is
    // connected.
    autoScroll_ = makeAnimation(connector_.get(), 4, [this](TObject*) { OnAutoScroll(); });
    softScroll_ = makeAnimation(connector_.get(), 4, [this](TObject*) { OnSoftScroll(); });
    idleAnimation_ = makeAnimation(connector_.get(), 8, [this](TObject*) { OnIdleTick(); });
    hintDelay_ = makeAnimation(connector_.get(), 8, [this](TObject*) { OnStartHintTimerTick(); });
    hintShow_ = makeAnimation(connector_.get(), 8, [this](TObject*) { OnShowHintTimerTick(); });
    dragWindowAnimation_ = makeAnimation(connector_.get(), 2, [this](TObject*) { OnDragWindowTimerTick(); });
    ResetInputState();
    // The prefix is applied without the update lock and viewport invalidation that SetSkinPrefix
    // adds.
    applySkinPrefix("Default");
}

UcpView::~UcpView()
{
    Destroying();
    // Die runs before the container is unlinked, so tokens taken by callbacks during teardown
    // report the view as gone.
    lifeGuard_.Die();
    SetContainer(nullptr);
    connector_.reset();
    autoScroll_.reset();
    softScroll_.reset();
    idleAnimation_.reset();
    hintDelay_.reset();
    hintShow_.reset();
    dragWindowAnimation_.reset();
    dragWindow_.reset();
    hintWindow_.reset();
    ReleaseSelectedItems();
}

void UcpView::ReleaseSelectedItems() { selectedItems_.reset(); }

UcpItemView* UcpView::ItemView() const { return container_ ? container_->GetItemView() : nullptr; }
UcpCollection* UcpView::Collection() const { return container_ ? container_->GetCollection() : nullptr; }

// ---- update lock

void UcpView::BeginUpdate() { ++lockCount_; }

void UcpView::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. Only the outermost call recomputes a
    // deferred viewport, and it always repaints.
    if (lockCount_ <= 0)
        return;
    if (lockCount_ > 1) {
        --lockCount_;
        return;
    }
    lockCount_ = 0;
    if (!viewportValid_) {
        viewportValid_ = true;
        UpdateViewportParams();
    }
    Invalidate();
}

void UcpView::InvalidateViewportParams()
{
    // Only a locked view records staleness; an unlocked caller recomputes at once, as
    // refreshViewport does.
    if (IsUpdatingLocked())
        viewportValid_ = false;
}

void UcpView::refreshViewport()
{
    if (IsUpdatingLocked()) {
        InvalidateViewportParams();
        return;
    }
    UpdateViewportParams();
    Invalidate();
}

// ---- geometry and scrolling

void UcpView::UpdateViewportParams()
{
    const auto geometry = [this] {
        UpdateBackgroundRect();
        UpdateVisibleArea();
        UpdateVisibleItemsRect();
        UpdateItemsBound();
    };
    // Showing or hiding a scroll bar changes the visible area, so geometry is redone while
    // UpdateScrolls reports a visibility change. This happens at most three times, plus once more
    // after the last run so geometry matches the final bars.
    for (int run = 0; run < 3; ++run) {
        geometry();
        if (!UpdateScrolls())
            return;
    }
    geometry();
}

void UcpView::ComputeScrollRangesX(int& max, int& page)
{
    page = visibleArea_.Width();
    // max never drops below page, so content smaller than the view gives max equal to page and no
    // scrolling.
    max = std::max(itemsBound_.cx, page);
}

void UcpView::ComputeScrollRangesY(int& max, int& page)
{
    page = visibleArea_.Height();
    max = std::max(itemsBound_.cy, page);
}

bool UcpView::UpdateScrolls()
{
    if (!container_)
        return false;
    bool visibilityChanged = false;
    for (const bool vertical : {false, true}) {
        TspSkinScrollBar* bar = vertical ? container_->VerticalScrollBar() : container_->HorizontalScrollBar();
        const int old = bar->Position();
        int max = 0, page = 0;
        if (vertical)
            ComputeScrollRangesY(max, page);
        else
            ComputeScrollRangesX(max, page);
        // last is the highest start position that still shows a full page: max 1000 and page 300
        // give 701. An old position of 900 then becomes 701, and content that fits gives 0. long
        // long keeps max - page + 1 in int range.
        const int last =
            static_cast<int>(std::clamp<long long>(static_cast<long long>(max) - page + 1, INT32_MIN, INT32_MAX));
        const int position = max > page ? std::min(last, old) : 0;
        if (last < bar->Position())
            bar->SetPosition(last);
        bar->SetPageSize(page);
        bar->SetParams(std::min(bar->Position(), max), bar->Min(), max);
        bar->LargeChange = max / 10;
        // SetScrollsPosHard takes the vertical position first; -1 leaves that axis alone.
        if (vertical)
            SetScrollsPosHard(position, -1);
        else
            SetScrollsPosHard(-1, position);
        const bool needed = max > page;
        // usmKeep leaves enabling alone. Only usmShowHide also shows and hides bars, which is what
        // makes UpdateViewportParams run the geometry again.
        if (updateScrollMode_ != usmKeep)
            bar->SetEnabled(needed);
        if (updateScrollMode_ == usmShowHide && bar->Visible() != needed) {
            bar->SetVisible(needed);
            visibilityChanged = true;
        }
    }
    return visibilityChanged;
}

void UcpView::SetUpdateScrollMode(UcpUpdateScrollMode mode)
{
    if (mode == updateScrollMode_)
        return;
    BeginUpdate();
    updateScrollMode_ = mode;
    InvalidateViewportParams();
    EndUpdate();
}

int UcpView::aligned(bool vertical, int target)
{
    if (!container_)
        return vertical ? scrollOffsetY_ : scrollOffsetX_;
    // Negative targets become 0; without a container the current offset is returned unchanged.
    target = std::max(target, 0);
    if (!allowScrollAlignment_)
        return target;
    const TspSkinScrollBar* bar = vertical ? container_->VerticalScrollBar() : container_->HorizontalScrollBar();
    const auto increment = [&](bool forward, int position) {
        return vertical ? GetScrollIncrementSizeY(forward, position) : GetScrollIncrementSizeX(forward, position);
    };
    int position = vertical ? scrollOffsetY_ : scrollOffsetX_;
    const long long limit = static_cast<long long>(bar->Max()) - bar->PageSize() + 1;
    // At or past the start of the last page, the answer is the target plus one forward increment,
    // beyond where stepping would stop.
    if (target >= limit)
        return target + increment(true, target);
    // Stepping starts at the current offset. With SmallChange 20, moving from 0 toward 50 stops at
    // 40, the last step not past the target. Moving from 100 back toward 50 goes 80, 60, 40, the
    // first position at or below the target. A step of the wrong sign ends the walk.
    if (position < target) {
        for (;;) {
            const int step = increment(true, position);
            if (step <= 0 || static_cast<long long>(position) + step > target)
                return position;
            position += step;
        }
    }
    while (position > target) {
        const int step = increment(false, position);
        if (step >= 0)
            break;
        position += step;
    }
    return position;
}

int UcpView::ComputeAlignedScrollOffsetX(int target) { return aligned(false, target); }
int UcpView::ComputeAlignedScrollOffsetY(int target) { return aligned(true, target); }

void UcpView::SetScrollsPosHard(int verticalPosition, int horizontalPosition)
{
    if (!container_)
        return;
    if (verticalPosition >= 0) {
        // The offset is aligned, but the bar keeps the exact position asked for.
        SetScrollOffsetY(ComputeAlignedScrollOffsetY(verticalPosition));
        container_->VerticalScrollBar()->SetPosition(verticalPosition);
    }
    if (horizontalPosition >= 0 && container_) {
        SetScrollOffsetX(ComputeAlignedScrollOffsetX(horizontalPosition));
        container_->HorizontalScrollBar()->SetPosition(horizontalPosition);
    }
}

void UcpView::SetScrollOffsetX(int value)
{
    if (value == scrollOffsetX_)
        return;
    // During an area selection the anchor is in view coordinates, so it moves opposite to the
    // scroll to stay on the same content: scrolling from 0 to 30 moves areaStart_.x by -30.
    if (areaSelection_)
        areaStart_.x += scrollOffsetX_ - value;
    scrollOffsetX_ = value;
    // Any scroll restarts the idle timer.
    ResetIdle();
    OnScrollOffsetChange();
}

void UcpView::SetScrollOffsetY(int value)
{
    if (value == scrollOffsetY_)
        return;
    if (areaSelection_)
        areaStart_.y += scrollOffsetY_ - value;
    scrollOffsetY_ = value;
    ResetIdle();
    OnScrollOffsetChange();
}

void UcpView::OnScrollOffsetChange()
{
    if (container_ && OnScrollOffsetsChanged)
        OnScrollOffsetsChanged(container_, scrollOffsetX_, scrollOffsetY_);
}

int UcpView::GetScrollIncrementSizeX(bool forward, int)
{
    const int step = container_ ? container_->HorizontalScrollBar()->SmallChange : 1;
    return forward ? step : -step;
}

int UcpView::GetScrollIncrementSizeY(bool forward, int)
{
    const int step = container_ ? container_->VerticalScrollBar()->SmallChange : 1;
    return forward ? step : -step;
}

TPoint UcpView::ScrollToGlobal(const TPoint& p) const
{
    if (!container_)
        return p;
    TPoint r = p;
    // An axis whose bar is hidden adds no offset. GlobalToScroll subtracts under the same rule, so
    // the two undo each other.
    if (container_->VerticalScrollBar()->Visible())
        r.y += scrollOffsetY_;
    if (container_->HorizontalScrollBar()->Visible())
        r.x += scrollOffsetX_;
    return r;
}

TPoint UcpView::GlobalToScroll(const TPoint& p) const
{
    if (!container_)
        return p;
    TPoint r = p;
    if (container_->VerticalScrollBar()->Visible())
        r.y -= scrollOffsetY_;
    if (container_->HorizontalScrollBar()->Visible())
        r.x -= scrollOffsetX_;
    return r;
}

void UcpView::Invalidate()
{
    if (container_)
        container_->Invalidate();
}

bool UcpView::PartialInvalidate(UcpInvalidateInfo* info)
{
    // The answer is false when partial invalidation is off or there is no container; otherwise it
    // is the container's answer.
    if (!allowPartialInvalidation_ || !container_)
        return false;
    return container_->PartialInvalidate(info);
}

void UcpView::OnScrollChange(TObject*)
{
    if (!container_)
        return;
    // A bar moved past its last page comes back to it (the bar itself stops at Max).
    for (TspSkinScrollBar* bar : {container_->HorizontalScrollBar(), container_->VerticalScrollBar()}) {
        const long long last = std::max<long long>(static_cast<long long>(bar->Max()) - bar->PageSize() + 1, 0);
        if (bar->PageSize() > 0 && bar->Position() > last) {
            bar->SetPosition(static_cast<int>(last));
            return;
        }
    }
    // Soft scroll runs only with alignment off and inertion above 1. When the animation has a
    // manager, it moves the offsets over later ticks; without one, the offsets jump at once below.
    if (allowSoftScroll_ && !allowScrollAlignment_ && softScrollInertion_ > 1) {
        if (softScroll_->GetState() != uasPlaying)
            softScroll_->Play();
        if (softScroll_->GetManager())
            return;
    }
    SetScrollOffsetX(ComputeAlignedScrollOffsetX(container_->HorizontalScrollBar()->Position()));
    SetScrollOffsetY(ComputeAlignedScrollOffsetY(container_->VerticalScrollBar()->Position()));
    Invalidate();
}

void UcpView::OnSoftScroll()
{
    if (!container_ || softScrollInertion_ <= 1) {
        StopSoftScrollAnimation();
        return;
    }
    const float inertion = static_cast<float>(softScrollInertion_);
    // Each tick covers 1/inertion of the gap, rounded away from zero so every tick moves at least
    // a pixel: with inertion 4, a gap of 100 gives steps of 25, 19, 14 and so on.
    const float dx = static_cast<float>(container_->HorizontalScrollBar()->Position() - scrollOffsetX_) / inertion;
    const float dy = static_cast<float>(container_->VerticalScrollBar()->Position() - scrollOffsetY_) / inertion;
    // Within a pixel of the bars on both axes the animation ends, and StopSoftScrollAnimation
    // snaps the offsets to the bar positions.
    if (std::abs(dx) <= 1.0f / inertion && std::abs(dy) <= 1.0f / inertion) {
        StopSoftScrollAnimation();
        return;
    }
    const auto step = [](float d) {
        const int magnitude = static_cast<int>(std::ceil(std::abs(d)));
        return d > 0 ? magnitude : d < 0 ? -magnitude : 0;
    };
    SetScrollOffsetX(scrollOffsetX_ + step(dx));
    SetScrollOffsetY(scrollOffsetY_ + step(dy));
    Invalidate();
}

void UcpView::StopSoftScrollAnimation()
{
    if (container_) {
        SetScrollOffsetX(container_->HorizontalScrollBar()->Position());
        SetScrollOffsetY(container_->VerticalScrollBar()->Position());
    }
    softScroll_->Stop();
    Invalidate();
}

void UcpView::UpdateAutoScrollState(int x, int y)
{
    autoScrollStepX_ = autoScrollStepY_ = 0;
    if (container_ && allowAutoScroll_) {
        // The trigger rectangle is the visible area shrunk by kAutoScrollBand on each side. A
        // pointer outside it scrolls only if the bar can still move that way; above or left of it,
        // the gap and the step are negative.
        const TRect trigger(visibleArea_.left + kAutoScrollBand, visibleArea_.top + kAutoScrollBand,
                            visibleArea_.right - kAutoScrollBand, visibleArea_.bottom - kAutoScrollBand);
        const TspSkinScrollBar* v = container_->VerticalScrollBar();
        if (v->Enabled() && v->Visible()) {
            if (y < trigger.top && v->Position() > v->Min())
                autoScrollStepY_ = autoScrollSpeed(SaturatedGap(y, trigger.top), v);
            else if (y > trigger.bottom && v->Position() < v->Max() - v->PageSize())
                autoScrollStepY_ = autoScrollSpeed(SaturatedGap(y, trigger.bottom), v);
        }
        const TspSkinScrollBar* h = container_->HorizontalScrollBar();
        if (h->Enabled() && h->Visible()) {
            if (x < trigger.left && h->Position() > h->Min())
                autoScrollStepX_ = autoScrollSpeed(SaturatedGap(x, trigger.left), h);
            else if (x > trigger.right && h->Position() < h->Max() - h->PageSize())
                autoScrollStepX_ = autoScrollSpeed(SaturatedGap(x, trigger.right), h);
        }
    }
    if (autoScrollStepX_ != 0 || autoScrollStepY_ != 0) {
        // Play is called only when not already playing, so a pointer that keeps moving does not
        // restart the animation.
        if (autoScroll_->GetState() != uasPlaying)
            autoScroll_->Play();
    } else {
        autoScroll_->Stop();
    }
}

void UcpView::OnAutoScroll()
{
    if (!container_)
        return;
    // Both bar moves are batched under one update lock, so the viewport is recomputed and
    // repainted once per tick.
    BeginUpdate();
    if (autoScrollStepX_ != 0) {
        TspSkinScrollBar* h = container_->HorizontalScrollBar();
        h->SetPosition(h->Position() + autoScrollStepX_);
    }
    if (autoScrollStepY_ != 0 && container_) {
        TspSkinScrollBar* v = container_->VerticalScrollBar();
        v->SetPosition(v->Position() + autoScrollStepY_);
    }
    EndUpdate();
}

void UcpView::StopAutoScroll()
{
    autoScrollStepX_ = autoScrollStepY_ = 0;
    autoScroll_->Stop();
}

// ---- settings

void UcpView::SetSoftScrollInertion(int value)
{
    // Values below 1 are ignored; 1 turns soft scrolling off, since OnScrollChange needs more than
    // 1.
    if (value >= 1)
        softScrollInertion_ = value;
}

void UcpView::SetIdleInterval(int milliseconds)
{
    // Negative intervals are ignored; 0 makes the first idle tick declare idleness.
    if (milliseconds >= 0)
        idleInterval_ = milliseconds;
}

void UcpView::SetSkinPrefix(const std::string& prefix)
{
    // A blank or unchanged prefix is ignored.
    if (Trim(prefix).empty() || prefix == skinPrefix_)
        return;
    BeginUpdate();
    applySkinPrefix(prefix);
    InvalidateViewportParams();
    EndUpdate();
}

void UcpView::applySkinPrefix(const std::string& prefix)
{
    skinPrefix_ = prefix;
    backgroundPainter_->SetRectName(UcpElementName({kViewsGroup, prefix, "Background"}));
    bordersPainter_->SetRectName(UcpElementName({kViewsGroup, prefix, "Borders"}));
}

void UcpView::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    SubControlsSetCursor();
}

UcpSelectedItems* UcpView::CreateSelectedItems() { return new UcpSelectedItems(this); }

UcpSelectedItems* UcpView::GetSelectedItems()
{
    // The selected items are made on first use through the virtual CreateSelectedItems.
    if (!selectedItems_)
        selectedItems_.reset(CreateSelectedItems());
    return selectedItems_.get();
}

void UcpView::SetSkinData(TspSkinData* skinData)
{
    skinData_ = skinData;
    hintWindow_->SetSkinData(skinData);
    backgroundPainter_->SetSkinData(skinData);
    bordersPainter_->SetSkinData(skinData);
    layouts_->SetSkinData(skinData);
    ChangeSkinData();
}

void UcpView::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    backgroundPainter_->SetSkinDataName(name);
    bordersPainter_->SetSkinDataName(name);
    layouts_->SetSkinDataName(name);
    ChangeSkinData();
}

void UcpView::ChangeSkinData()
{
    BeginUpdate();
    // The control index is looked up again by name, or set to -1 without skin data. The painters
    // and layouts reload, and the viewport is recomputed when the lock ends.
    skinControlIndex_ = skinData_ ? skinData_->GetControlIndex(skinDataName_) : -1;
    backgroundPainter_->ChangeSkinData();
    bordersPainter_->ChangeSkinData();
    layouts_->ChangeSkinData();
    InvalidateViewportParams();
    EndUpdate();
}

// ---- links

void UcpView::SetContainer(UcpContainer* container)
{
    if (container == container_)
        return;
    // A capture is dropped while the old container is still linked.
    if (container_ && captureCount_ > 0)
        DropCapture();
    UcpContainer* old = container_;
    // container_ stays null while the old container is unlinked, so anything it calls back during
    // SetView(nullptr) sees a view without a container.
    container_ = nullptr;
    // The update lock taken by OnCollectionBeginUpdate is given back here, with lockCount_ kept at
    // 0 or above.
    if (collectionLock_) {
        collectionLock_ = false;
        --lockCount_;
        if (lockCount_ < 0)
            lockCount_ = 0;
    }
    if (old) {
        old->RemoveFreeNotification(this);
        old->SetView(nullptr);
    }
    container_ = container;
    if (container) {
        // FreeNotification makes the container's removal reach Notification, which unlinks it.
        container->FreeNotification(this);
        container->SetView(this);
    }
    if (!ComponentState().Contains(csDestroying))
        OnContainerConnected();
}

void UcpView::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == container_)
        SetContainer(nullptr);
}

void UcpView::OnCollectionBeginUpdate()
{
    GetSelectedItems()->OnCollectionBeginUpdate();
    // collectionLock_ makes repeated begin notifications take a single update lock, which the
    // matching end releases once.
    if (!collectionLock_) {
        collectionLock_ = true;
        BeginUpdate();
    }
}

void UcpView::OnCollectionEndUpdate()
{
    GetSelectedItems()->OnCollectionEndUpdate();
    if (collectionLock_) {
        collectionLock_ = false;
        EndUpdate();
    }
}

void UcpView::OnCollectionChange(UcpEventDescription* description)
{
    // The token tells whether the view outlived the selected items' handler before it refreshes.
    const auto token = lifeGuard_.MakeToken();
    GetSelectedItems()->OnCollectionChange(description);
    if (token.Alive())
        refreshViewport();
}

void UcpView::OnCollectionConnected()
{
    const auto token = lifeGuard_.MakeToken();
    GetSelectedItems()->OnCollectionConnected();
    if (token.Alive())
        refreshViewport();
}

void UcpView::OnItemViewConnected()
{
    // A capture owned by anything other than the view is dropped when a new item view connects.
    if (captureCount_ > 0 && captureOwner_ != this)
        DropCapture();
    refreshViewport();
}

void UcpView::OnContainerConnected()
{
    if (container_) {
        connector_->AttachToManager(container_->GetAnimationManager());
        SetSkinData(container_->SkinData());
        ResetIdle();
    } else {
        connector_->DetachManager();
    }
    refreshViewport();
}

void UcpView::OnResize()
{
    // This works like refreshViewport, except that a resize also restarts the idle timer when not
    // locked.
    if (IsUpdatingLocked()) {
        InvalidateViewportParams();
        return;
    }
    ResetIdle();
    UpdateViewportParams();
    Invalidate();
}

void UcpView::OnSelectionChanged(UcpEventDescription* description)
{
    const auto token = lifeGuard_.MakeToken();
    // Each later step checks the token, since the focus scroll and each handler run code that may
    // end the view.
    if (allowMakeFocusedVisible_)
        MakeFocusedVisible(description);
    if (token.Alive() && OnSelectionChange)
        OnSelectionChange(this, description);
    if (token.Alive() && container_)
        container_->OnSelectionChanged();
    if (token.Alive() && ItemView())
        ItemView()->OnSelectionChanged();
    if (token.Alive() && !IsUpdatingLocked())
        Invalidate();
}

void UcpView::MakeFocusedVisible(UcpEventDescription* description)
{
    const auto* change = dynamic_cast<const UcpSelectionChangeEventDesc*>(description);
    // Only focus changes with a real index scroll the focused item into view; other selection
    // changes leave the scroll alone.
    if (change && change->Kind == sckFocusChanged && change->Index >= 0)
        MakeVisible(change->Index, true);
}

// ---- painting

void UcpView::Draw(UcpDrawDescriptor* descriptor)
{
    // Nothing is drawn while updates are locked, when geometry may be stale.
    if (IsUpdatingLocked() || !descriptor)
        return;
    const auto step = [descriptor](auto&& draw) {
        descriptor->PushState();
        draw();
        descriptor->PopState();
    };
    step([&] { DrawBackground(descriptor); });
    step([&] { DrawBeforeItems(descriptor); });
    step([&] { DrawItems(descriptor); });
    step([&] { DrawAfterItems(descriptor); });
    step([&] { DrawBorders(descriptor); });
}

void UcpView::drawGreyPlaceholder(UcpDrawDescriptor* descriptor)
{
    const TRect r = descriptor->GetDrawRect();
    Gdiplus::Graphics graphics(descriptor->GetBitmap()->Canvas());
    const Gdiplus::SolidBrush grey(Gdiplus::Color(255, 127, 127, 127));
    const Gdiplus::Pen black(Gdiplus::Color(255, 0, 0, 0), 1.0f);
    graphics.FillRectangle(&grey, static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                           static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
    // Width and height minus 1 keep the one-pixel frame inside the rectangle.
    graphics.DrawRectangle(&black, static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                           static_cast<Gdiplus::REAL>(r.Width() - 1), static_cast<Gdiplus::REAL>(r.Height() - 1));
}

void UcpView::DrawBackground(UcpDrawDescriptor* descriptor)
{
    if (!descriptor->GetBitmap())
        return;
    // The grey placeholder appears when the skin painter draws nothing. Without a container, a
    // notice is written over the visible area.
    if (!backgroundPainter_->DrawSkinRect(descriptor))
        drawGreyPlaceholder(descriptor);
    if (!container_)
        UcpDrawTahomaText(descriptor->GetBitmap()->Canvas(), kNoCollectionText,
                          TRect(0, 0, visibleArea_.Width(), visibleArea_.Height()), clWhite, true);
}

void UcpView::DrawAfterItems(UcpDrawDescriptor* descriptor)
{
    if (areaSelection_)
        DrawAreaSelection(descriptor);
}

void UcpView::DrawAreaSelection(UcpDrawDescriptor* descriptor)
{
    if (!descriptor->GetBitmap())
        return;
    const TRect r = ComputeAreaSelectionBound();
    Gdiplus::Graphics graphics(descriptor->GetBitmap()->Canvas());
    // Fill and frame both have alpha 127, so items show through the selection.
    const Gdiplus::SolidBrush fill(Gdiplus::Color(127, 143, 143, 143));
    const Gdiplus::Pen frame(Gdiplus::Color(127, 207, 207, 207), 1.0f);
    graphics.FillRectangle(&fill, static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                           static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
    graphics.DrawRectangle(&frame, static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                           static_cast<Gdiplus::REAL>(r.Width()), static_cast<Gdiplus::REAL>(r.Height()));
}

void UcpView::DrawBorders(UcpDrawDescriptor* descriptor)
{
    // Borders are drawn over the background rectangle, whatever rect the descriptor held before.
    descriptor->GetDrawRect() = backgroundRect_;
    bordersPainter_->DrawSkinRect(descriptor);
}

// ---- idle

void UcpView::ResetIdle()
{
    idle_ = false;
    // Calling Stop and then Play restarts the idle animation's time from zero.
    idleAnimation_->Stop();
    idleAnimation_->Play();
    DoOnIdleReset();
}

void UcpView::OnIdleTick()
{
    // Each tick compares the elapsed animation time with idleInterval_. Once the interval is
    // reached the animation stops, so idleness is reported once until the next ResetIdle.
    if (idleAnimation_->GetTime() < idleInterval_)
        return;
    idleAnimation_->Stop();
    idle_ = true;
    DoOnIdle();
}

void UcpView::DoOnIdle()
{
    const auto token = lifeGuard_.MakeToken();
    // The container hears first; the token guards the OnIdle handler in case that call ended the
    // view.
    if (container_)
        container_->OnViewIdle();
    if (token.Alive() && OnIdle)
        OnIdle(this);
}

void UcpView::DoOnIdleReset()
{
    if (container_)
        container_->OnViewIdleReset();
}
