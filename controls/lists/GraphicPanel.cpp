/*
 * Draws a panel of graphic items through a GDI+ back buffer and routes mouse input to those items.
 * TBitmapGraphicControl keeps GDI+ running for its lifetime and rebuilds a client-sized buffer on
 * load and resize. Its Paint renders the clipped area into that buffer and then copies the same
 * area to the window. The panel derives a work rectangle and scale factors from its start size and
 * show style, pushes them to every item, and keeps a background cache that is redrawn lazily when
 * marked dirty. Collection events reach ChangeItem through ownLink_, image-list free notifications
 * clear every reference to the list, and mouse messages set each item's hot, pressed and selected
 * statuses.
 */
#include "controls/lists/GraphicPanel.h"

#include "controls/lists/GraphicPanelUtils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"

#include <algorithm>
#include <cmath>

// ---- the paint pipeline

TBitmapGraphicControl::TBitmapGraphicControl(TComponent* owner) : TCustomControl(owner)
{
    // Startup fills token_, and the destructor hands the same token to GdiplusShutdown.
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

TBitmapGraphicControl::~TBitmapGraphicControl()
{
    // The buffer is a GDI+ object, so it is freed before GDI+ shuts down.
    backBuffer_.reset();
    Gdiplus::GdiplusShutdown(token_);
}

void TBitmapGraphicControl::makeBackBuffer()
{
    // A client area with zero width or height leaves no buffer, and Paint then draws nothing.
    backBuffer_.reset();
    if (ClientWidth() > 0 && ClientHeight() > 0)
        backBuffer_ = std::make_unique<Gdiplus::Bitmap>(ClientWidth(), ClientHeight(), Gdiplus::PixelFormat32bppPARGB);
}

void TBitmapGraphicControl::Loaded()
{
    TCustomControl::Loaded();
    makeBackBuffer();
}

void TBitmapGraphicControl::Resize()
{
    TCustomControl::Resize();
    makeBackBuffer();
}

void TBitmapGraphicControl::Dispatch(TMessage& message)
{
    // WM_ERASEBKGND is answered with 0 and not passed on, so the window is not erased before the
    // buffer is copied over it.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 0;
        return;
    }
    TCustomControl::Dispatch(message);
}

void TBitmapGraphicControl::Paint(Gdiplus::Graphics&, const Gdiplus::RectF&) {}

void TBitmapGraphicControl::Paint()
{
    if (!backBuffer_)
        return;
    const TRect clip = Canvas()->ClipRect();
    // The area starts one pixel left of and above the clip and reaches its right and bottom edges.
    // For example, clip (10,20)-(50,60) gives X 9, Y 19, width 41 and height 41.
    const Gdiplus::RectF area{static_cast<float>(clip.left - 1), static_cast<float>(clip.top - 1),
                              static_cast<float>(clip.Width() + 1), static_cast<float>(clip.Height() + 1)};
    {
        // This block ends the buffer's Graphics before the buffer is copied to the window.
        Gdiplus::Graphics graphics(backBuffer_.get());
        Paint(graphics, area);
        if (OnDrawGdi)
            OnDrawGdi(&graphics, area);
    }
    {
        Gdiplus::Graphics window(Canvas()->Handle());
        // The same rectangle is taken from the buffer and placed at the same window position, so
        // only the area outside the buffer is left untouched.
        window.DrawImage(backBuffer_.get(), area.X, area.Y, area.X, area.Y, area.Width, area.Height,
                         Gdiplus::UnitPixel);
    }
    // OnDraw runs after the copy, so it draws straight onto the canvas, over the finished picture.
    if (OnDraw)
        OnDraw(Canvas());
}

// ---- the panel

TKZMCustomGraphicPanel::TKZMCustomGraphicPanel(TComponent* owner)
    : TBitmapGraphicControl(owner), backgroundImage_(std::make_unique<TPicture>()),
      controls_(std::make_unique<TKZMGraphicControls>(this)), backgroundLink_(std::make_unique<TChangeLink>()),
      ownLink_(std::make_unique<TKZMLink>())
{
    SetColor(clWhite);
    SetShowHint(true);
    // A new panel picture and a change in the background image list both mark the cache dirty and
    // repaint the panel.
    backgroundImage_->OnChange = [this](TObject*) {
        setBackgroundImage();
        Invalidate();
    };
    backgroundLink_->OnChange = [this](TObject*) {
        setBackgroundImage();
        Invalidate();
    };
    // The panel subscribes to its own collection, so ChangeItem sees every add, remove, change and
    // image-list swap of the items.
    ownLink_->Callback = [this](TKZMLink* link) { ChangeItem(link); };
    controls_->FreeItemsNotification(ownLink_.get());
}

TKZMCustomGraphicPanel::~TKZMCustomGraphicPanel()
{
    // Destroying marks the panel as being destroyed; Notification checks that state and skips
    // Invalidate while the watched lists are let go.
    Destroying();
    // The panel unsubscribes and drops its free notifications before the collection is freed, so
    // no list or item calls back into a panel that is going away.
    controls_->RemoveFreeItemsNotification(ownLink_.get());
    for (TCustomImageList* list : watched_)
        list->RemoveFreeNotification(this);
    watched_.clear();
    controls_.reset();
    cache_.reset();
}

void TKZMCustomGraphicPanel::SetStartWidth(int width)
{
    if (width == startWidth_)
        return;
    // The work rectangle must be recomputed before the scales, because ssKeepAspect scales are
    // read from workRect_.
    startWidth_ = width;
    SetWorkRect();
    SetProportionSize();
    Invalidate();
}

void TKZMCustomGraphicPanel::SetStartHeight(int height)
{
    if (height == startHeight_)
        return;
    startHeight_ = height;
    SetWorkRect();
    SetProportionSize();
    Invalidate();
}

void TKZMCustomGraphicPanel::SetShowStyle(TShowStyle style)
{
    if (style == showStyle_)
        return;
    showStyle_ = style;
    SetWorkRect();
    SetProportionSize();
    Invalidate();
}

void TKZMCustomGraphicPanel::SetSmoothing(SmoothingQualityMode smoothing)
{
    if (smoothing == smoothing_)
        return;
    smoothing_ = smoothing;
    // Any mode other than the two named ones gives SmoothingModeNone.
    smoothingMode_ = smoothing == sqmHighSpeed     ? Gdiplus::SmoothingModeHighSpeed
                     : smoothing == sqmHighQuality ? Gdiplus::SmoothingModeHighQuality
                                                   : Gdiplus::SmoothingModeNone;
    Invalidate();
}

void TKZMCustomGraphicPanel::SetBackgroundImage(const TPicture* picture)
{
    backgroundImage_->Assign(picture);
    setBackgroundImage();
    Invalidate();
}

void TKZMCustomGraphicPanel::SetBackgroundImageIndex(int index)
{
    if (index == backgroundImageIndex_)
        return;
    backgroundImageIndex_ = index;
    setBackgroundImage();
    Invalidate();
}

void TKZMCustomGraphicPanel::SetBackgroundImages(TCustomImageList* list)
{
    if (list == backgroundImages_)
        return;
    // Only the change link moves to the new list. The old list stays in watched_.
    if (backgroundLink_->Sender)
        backgroundLink_->Sender->UnRegisterChanges(backgroundLink_.get());
    backgroundImages_ = list;
    if (list) {
        // The list is watched for freeing as well as registered for changes, so Notification can
        // clear it.
        watch(list);
        list->RegisterChanges(backgroundLink_.get());
    }
    setBackgroundImage();
    Invalidate();
}

void TKZMCustomGraphicPanel::watch(TCustomImageList* list)
{
    // A null list or one that is already watched is ignored, so each list is registered for free
    // notification at most once.
    if (!list || std::find(watched_.begin(), watched_.end(), list) != watched_.end())
        return;
    list->FreeNotification(this);
    watched_.push_back(list);
}

void TKZMCustomGraphicPanel::unwatch(TCustomImageList* list)
{
    // A list that is not watched needs no unregistering.
    const auto found = std::find(watched_.begin(), watched_.end(), list);
    if (found == watched_.end())
        return;
    watched_.erase(found);
    list->RemoveFreeNotification(this);
}

bool TKZMCustomGraphicPanel::listInUse(const TCustomImageList* list) const
{
    // The scan covers every item's icon and background lists. The panel's own background list is
    // checked by the caller.
    for (int i = 0; i < controls_->Count(); ++i) {
        const TKZMGraphicControl* item = controls_->GetGraphicControl(i);
        if (item->IconImages() == list || item->BackgroundImages() == list)
            return true;
    }
    return false;
}

// ---- layout

void TKZMCustomGraphicPanel::layOut(int width, int height)
{
    // The layout size can differ from the client size, because GetSnapShot lays out for a bitmap.
    // The order of the steps matters: the cache is sized first, then the work rectangle is set,
    // then the scales are derived from it.
    layoutWidth_ = width;
    layoutHeight_ = height;
    setBackgroundImage();
    SetWorkRect();
    SetProportionSize();
}

void TKZMCustomGraphicPanel::Loaded()
{
    TBitmapGraphicControl::Loaded();
    // For the scaling styles, a negative start size is taken from the client size at load, so the
    // designed size becomes the reference.
    if (showStyle_ == ssKeepAspect || showStyle_ == ssProportional) {
        if (startWidth_ < 0)
            startWidth_ = ClientWidth();
        if (startHeight_ < 0)
            startHeight_ = ClientHeight();
    }
    layOut(ClientWidth(), ClientHeight());
}

void TKZMCustomGraphicPanel::Resize()
{
    TBitmapGraphicControl::Resize();
    // controls_ is null once the destructor has freed it, and layout is skipped then.
    if (controls_)
        layOut(ClientWidth(), ClientHeight());
}

Gdiplus::RectF TKZMCustomGraphicPanel::GetMaxProportionRect() const
{
    const float w = static_cast<float>(layoutWidth_), h = static_cast<float>(layoutHeight_);
    // r is height over width, and the callers make sure both start sizes are positive. For
    // example, layout 400x300 with start 200x100 (r 0.5) gives (0,50,400,200), and layout 400x100
    // gives (100,0,200,100).
    const float r = static_cast<float>(startHeight_) / static_cast<float>(startWidth_);
    if (h >= w * r)
        return {0, (h - w * r) * 0.5f, w, w * r};
    return {(w - h / r) * 0.5f, 0, h / r, h};
}

// A start size of 0 or less gives no proportion to keep: the items are not scaled.
void TKZMCustomGraphicPanel::SetWorkRect()
{
    // By default the whole layout area is the work area.
    workRect_ = {0, 0, static_cast<float>(layoutWidth_), static_cast<float>(layoutHeight_)};
    if (showStyle_ == ssKeepAspect && startWidth_ > 0 && startHeight_ > 0)
        workRect_ = GetMaxProportionRect();
}

void TKZMCustomGraphicPanel::GetProportionSize(float& scaleX, float& scaleY) const
{
    // ssProportional scales each axis on its own: layout 400x300 with start 200x100 gives 2 and 3.
    // ssKeepAspect divides the letterboxed work rectangle instead: 400/200 and 200/100 both give
    // 2.
    scaleX = scaleY = 1.0f;
    if (showStyle_ == ssProportional) {
        if (startWidth_ > 0)
            scaleX = static_cast<float>(layoutWidth_) / static_cast<float>(startWidth_);
        if (startHeight_ > 0)
            scaleY = static_cast<float>(layoutHeight_) / static_cast<float>(startHeight_);
    } else if (showStyle_ == ssKeepAspect && startWidth_ > 0 && startHeight_ > 0) {
        scaleX = workRect_.Width / static_cast<float>(startWidth_);
        scaleY = workRect_.Height / static_cast<float>(startHeight_);
    }
}

void TKZMCustomGraphicPanel::SetProportionSize()
{
    float scaleX = 1, scaleY = 1;
    GetProportionSize(scaleX, scaleY);
    // The collection update brackets the loop of per-item scale and offset changes.
    controls_->BeginUpdate();
    for (int i = 0; i < controls_->Count(); ++i) {
        TKZMGraphicControl* item = controls_->GetGraphicControl(i);
        item->SetAspect(0, scaleX);
        item->SetAspect(1, scaleY);
        item->SetOffset(0, workRect_.X);
        item->SetOffset(1, workRect_.Y);
    }
    controls_->EndUpdate();
}

// ---- background cache

void TKZMCustomGraphicPanel::setBackgroundImage()
{
    // The cache is always marked dirty. It is dropped when there is no picture and no list image,
    // or when the layout is empty. It is kept when its size matches the layout and is otherwise
    // replaced by a blank bitmap.
    cacheDirty_ = true;
    const bool picture = backgroundImage_->Graphic() && !backgroundImage_->Graphic()->Empty();
    if ((!picture && (!backgroundImages_ || backgroundImageIndex_ == -1)) || layoutWidth_ <= 0 || layoutHeight_ <= 0) {
        cache_.reset();
        return;
    }
    if (cache_ && static_cast<int>(cache_->GetWidth()) == layoutWidth_ &&
        static_cast<int>(cache_->GetHeight()) == layoutHeight_)
        return;
    cache_ = std::make_unique<Gdiplus::Bitmap>(layoutWidth_, layoutHeight_, Gdiplus::PixelFormat32bppPARGB);
}

std::unique_ptr<Gdiplus::Bitmap> TKZMCustomGraphicPanel::backgroundPicture() const
{
    // The panel's own picture wins over the image list.
    if (backgroundImage_->Graphic() && !backgroundImage_->Graphic()->Empty())
        return TGraphicToBitmap(backgroundImage_->Graphic());
    if (backgroundImageIndex_ != -1)
        return TGraphicToBitmap(backgroundImages_, backgroundImageIndex_);
    return nullptr;
}

void TKZMCustomGraphicPanel::refreshCache()
{
    // Nothing is drawn when the cache is clean or when there is no cache.
    if (!cacheDirty_ || !cache_)
        return;
    Gdiplus::Graphics graphics(cache_.get());
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetSmoothingMode(smoothingMode_);
    // With clNone the cache is not cleared first, and the picture is drawn over what it already
    // holds.
    if (Color() != clNone)
        graphics.Clear(Gdiplus::Color(TColorToColor(Color())));
    // The picture is stretched into the work rectangle, not the whole layout.
    if (const auto picture = backgroundPicture())
        graphics.DrawImage(picture.get(), workRect_);
    cacheDirty_ = false;
}

// ---- painting

void TKZMCustomGraphicPanel::Paint(Gdiplus::Graphics& graphics, const Gdiplus::RectF& area)
{
    // While updating_ is set, nothing is drawn into the buffer at all.
    if (updating_)
        return;
    refreshCache();
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetSmoothingMode(smoothingMode_);
    if (cache_) {
        // Only the requested area is copied from the cache, at the same offsets. Without a cache
        // the area is filled with the panel colour.
        graphics.DrawImage(cache_.get(), area.X, area.Y, area.X, area.Y, area.Width, area.Height, Gdiplus::UnitPixel);
    } else {
        const Gdiplus::SolidBrush brush{Gdiplus::Color(TColorToColor(Color()))};
        graphics.FillRectangle(&brush, area.X, area.Y, area.Width, area.Height);
    }
    for (int i = 0; i < controls_->Count(); ++i) {
        TKZMGraphicControl* item = controls_->GetGraphicControl(i);
        const Gdiplus::RectF& r = item->BackgroundRect();
        // Only items whose background rectangle overlaps the area are painted. They are painted in
        // collection order, so later items cover earlier ones.
        if (area.X + area.Width > r.X && area.Y + area.Height > r.Y && area.X < r.X + r.Width &&
            area.Y < r.Y + r.Height)
            item->Paint(graphics);
    }
}

void TKZMCustomGraphicPanel::GetSnapShot(TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    // The panel is laid out for the bitmap's size, painted whole, and then laid out for the client
    // again, so the cache is resized twice.
    layOut(bitmap->Width(), bitmap->Height());
    {
        Gdiplus::Graphics graphics(bitmap->Canvas()->Handle());
        Paint(graphics, {0, 0, static_cast<float>(bitmap->Width()), static_cast<float>(bitmap->Height())});
    }
    layOut(ClientWidth(), ClientHeight());
}

void TKZMCustomGraphicPanel::NeedTextRect(TKZMGraphicControl* control, const std::string& text, Gdiplus::RectF& bounds)
{
    if (!control)
        return;
    // The text is measured against a Graphics made on the window canvas.
    Gdiplus::Graphics graphics(Canvas()->Handle());
    int fitted = 0, lines = 0;
    control->NeedTextRect(graphics, text, bounds, fitted, lines);
}

// ---- items, statuses and input

bool TKZMCustomGraphicPanel::ControlContainsPoint(TKZMGraphicControl* control, float x, float y)
{
    // Hidden and disabled items never hit, and the right and bottom edges are outside.
    // OnControlMouseEnter can veto each hit test, and it runs on every test, including every mouse
    // move.
    if (!control || !control->Visible() || !control->Enabled())
        return false;
    const Gdiplus::RectF& r = control->BackgroundRect();
    if (!(r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height))
        return false;
    bool enter = true;
    if (OnControlMouseEnter)
        OnControlMouseEnter(control, static_cast<int>(x), static_cast<int>(y), enter);
    return enter;
}

bool TKZMCustomGraphicPanel::IsActiveControl(TKZMGraphicControl* control)
{
    TPoint p;
    // The screen position of the cursor is turned into client coordinates before the hit test.
    GetCursorPos(&p);
    p = ScreenToClient(p);
    return ControlContainsPoint(control, static_cast<float>(p.x), static_cast<float>(p.y));
}

void TKZMCustomGraphicPanel::RepaintControl(TKZMGraphicControl* control)
{
    if (!control)
        return;
    const Gdiplus::RectF& r = control->BackgroundRect();
    // The invalidated rectangle reaches one pixel past the item on each side. The float edges are
    // truncated.
    InvalidateRect(TRect(static_cast<int>(r.X - 1), static_cast<int>(r.Y - 1), static_cast<int>(r.X + r.Width + 1),
                         static_cast<int>(r.Y + r.Height + 1)));
}

void TKZMCustomGraphicPanel::ChangeStatus(TKZMGraphicControl* control, TControlStatuses oldStatuses)
{
    if (OnChangeStatus)
        OnChangeStatus(control, oldStatuses);
}

void TKZMCustomGraphicPanel::setStatuses(TKZMGraphicControl* control, TControlStatuses statuses)
{
    const TControlStatuses old = control->Statuses();
    // Only a real difference is stored and reported. SetStatuses sends no change notification, so
    // any repaint is left to the OnChangeStatus handler.
    if (old == statuses)
        return;
    control->SetStatuses(statuses);
    ChangeStatus(control, old);
}

void TKZMCustomGraphicPanel::performSetCursor()
{
    // WM_SETCURSOR with HTCLIENT is sent to this control's own Dispatch, so the cursor follows the
    // hovered item at once.
    Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(HandleAllocated() ? Handle() : nullptr), HTCLIENT);
}

void TKZMCustomGraphicPanel::SetControlCursor(TKZMGraphicControl* control)
{
    // Cursor 0 leaves the panel's own cursor in place.
    if (control && control->Cursor() != 0 && Visible())
        ::SetCursor(CursorOfIndex(control->Cursor()));
}

void TKZMCustomGraphicPanel::forget(TCollectionItem* item)
{
    // All four held item pointers are cleared, so none of them points at an item that has left the
    // collection.
    for (TKZMGraphicControl** held : {&pressed_, &clicked_, &hovered_, &lastHit_})
        if (*held == item)
            *held = nullptr;
}

void TKZMCustomGraphicPanel::ChangeItem(TKZMLink* link)
{
    auto* item = static_cast<TKZMGraphicControl*>(link->Item);
    switch (link->Kind) {
    case kLinkChanged:
        // A null item means the whole collection changed, which repaints everything. A single item
        // is repainted only outside updates.
        if (!item) {
            Invalidate();
        } else if (!updating_) {
            RepaintControl(item);
            performSetCursor();
        }
        break;
    case kLinkAdded: {
        float scaleX = 1, scaleY = 1;
        GetProportionSize(scaleX, scaleY);
        // BeginUpdate keeps the new item from reporting each of these setters back to the
        // collection.
        item->BeginUpdate();
        item->SetAspect(0, scaleX);
        item->SetAspect(1, scaleY);
        item->SetOffset(0, workRect_.X);
        item->SetOffset(1, workRect_.Y);
        item->EndUpdate();
        break;
    }
    case kLinkRemoved: forget(item); break;
    case kLinkImageList: {
        auto* old = static_cast<TCustomImageList*>(link->OldValue);
        // The old list is unwatched only when neither the panel background nor any item still uses
        // it. A null new list is ignored by watch.
        if (old && old != backgroundImages_ && !listInUse(old))
            unwatch(old);
        watch(static_cast<TCustomImageList*>(link->NewValue));
        break;
    }
    default: break;
    }
}

void TKZMCustomGraphicPanel::Notification(TComponent* component, TOperation operation)
{
    TBitmapGraphicControl::Notification(component, operation);
    // Only removals matter here.
    if (operation != opRemove)
        return;
    // The list is half gone: it is found among the watched ones, never asked anything.
    const auto found = std::find_if(watched_.begin(), watched_.end(),
                                    [component](TCustomImageList* list) { return list == component; });
    if (found == watched_.end())
        return;
    TCustomImageList* list = *found;
    watched_.erase(found);
    // The panel's background list and every item's references to the list are dropped. The repaint
    // is skipped while the panel itself is being destroyed.
    if (list == backgroundImages_)
        backgroundImages_ = nullptr;
    if (controls_)
        for (int i = 0; i < controls_->Count(); ++i)
            controls_->GetGraphicControl(i)->RemoveImageList(list);
    if (!ComponentState().Contains(csDestroying))
        Invalidate();
}

void TKZMCustomGraphicPanel::MouseMove(TShiftState shift, int x, int y)
{
    TBitmapGraphicControl::MouseMove(shift, x, y);
    // Each move redoes the hit test. Overlapping items can all become hot, and lastHit_ ends as
    // the last item in collection order that contains the point. Items that are missed lose hot
    // and pressed.
    lastHit_ = nullptr;
    for (int i = 0; i < controls_->Count(); ++i) {
        TKZMGraphicControl* item = controls_->GetGraphicControl(i);
        TControlStatuses statuses = item->Statuses();
        if (ControlContainsPoint(item, static_cast<float>(x), static_cast<float>(y))) {
            lastHit_ = item;
            setStatuses(item, statuses << cstHot);
        } else {
            setStatuses(item, statuses >> cstHot >> cstPressed);
        }
    }
    // The hint is cancelled when the hovered item changes, so the next hint belongs to the new
    // item.
    if (lastHit_ != hovered_) {
        hovered_ = lastHit_;
        Application->CancelHint();
    }
    performSetCursor();
}

void TKZMCustomGraphicPanel::Click()
{
    // clicked_ is null when the release was not over the pressed item.
    if (OnClick)
        OnClick(this, clicked_);
}

void TKZMCustomGraphicPanel::DblClick()
{
    if (OnDblClick)
        OnDblClick(this, clicked_);
}

void TKZMCustomGraphicPanel::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONDOWN: {
        const float x = static_cast<float>(GET_X_LPARAM(message.LParam));
        const float y = static_cast<float>(GET_Y_LPARAM(message.LParam));
        // A hit item gains pressed, selected and hot, and every other item loses all three, so
        // selection follows the last press. break then hands the message on to the base handling.
        pressed_ = nullptr;
        for (int i = 0; i < controls_->Count(); ++i) {
            TKZMGraphicControl* item = controls_->GetGraphicControl(i);
            TControlStatuses statuses = item->Statuses();
            if (ControlContainsPoint(item, x, y)) {
                pressed_ = item;
                setStatuses(item, statuses << cstPressed << cstSelected << cstHot);
            } else {
                setStatuses(item, statuses >> cstPressed >> cstSelected >> cstHot);
            }
        }
        performSetCursor();
        break;
    }
    case WM_LBUTTONUP: {
        const float x = static_cast<float>(GET_X_LPARAM(message.LParam));
        const float y = static_cast<float>(GET_Y_LPARAM(message.LParam));
        lastHit_ = nullptr;
        for (int i = 0; i < controls_->Count(); ++i) {
            TKZMGraphicControl* item = controls_->GetGraphicControl(i);
            TControlStatuses statuses = item->Statuses();
            if (ControlContainsPoint(item, x, y)) {
                lastHit_ = item;
                setStatuses(item, (statuses >> cstPressed) << cstHot);
            } else {
                setStatuses(item, statuses >> cstPressed >> cstHot);
            }
        }
        // A click counts only when the release is over the item that was pressed. Pressing A and
        // releasing on B leaves clicked_ null.
        clicked_ = lastHit_ && lastHit_ == pressed_ ? lastHit_ : nullptr;
        performSetCursor();
        pressed_ = nullptr;
        break;
    }
    case WM_MOUSELEAVE:
        for (int i = 0; i < controls_->Count(); ++i) {
            TKZMGraphicControl* item = controls_->GetGraphicControl(i);
            TControlStatuses statuses = item->Statuses();
            setStatuses(item, statuses >> cstHot >> cstPressed);
        }
        // Leaving the panel clears hot and pressed on every item, and the message is not passed
        // on.
        message.Result = 0;
        return;
    case CM_HINTSHOW: {
        auto* info = reinterpret_cast<THintInfo*>(message.LParam);
        // Result 1 refuses the hint and 0 lets it show. A hovered item shows its own hint or none
        // at all. With no hovered item, the panel's hint shows unless ShowOnlyControlsHint is set.
        message.Result = 1;
        if (hovered_) {
            if (hovered_->ShowHint() && !hovered_->Hint().empty()) {
                if (info)
                    info->HintStr = hovered_->Hint();
                message.Result = 0;
            }
        } else if (!ShowOnlyControlsHint) {
            message.Result = 0;
        }
        return;
    }
    case WM_SETCURSOR:
        // The hovered item's cursor is set and the message is handled here. Otherwise the base
        // handling picks the panel's cursor.
        if (hovered_ && hovered_->Cursor() != 0 && Visible()) {
            SetControlCursor(hovered_);
            message.Result = 1;
            return;
        }
        break;
    default: break;
    }
    TBitmapGraphicControl::Dispatch(message);
}
