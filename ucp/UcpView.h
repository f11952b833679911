/*
 * Holds the view's cached geometry, scroll state, animations, selection model and input state, and
 * sets the order in which input reaches its parts. The container calls the Dispatch methods. These
 * pass mouse input to the item view, then to the sub-control layouts, and last to the view's own
 * steps such as MouseDown, MouseMove and MouseUp; whoever holds the capture decides which of them
 * is skipped. Concrete views supply the pure virtual layout methods, and the Update methods cache
 * their results in the rectangle and size fields that painting and input read. Handlers and
 * callbacks can destroy the view, so methods take a lifeGuard_ token before such calls and stop
 * once the token is no longer alive.
 */
#pragma once
// The abstract view of the item-view framework: geometry of the item area, scroll
// offsets tied to the container's scroll bars, soft scroll, auto-scroll, painting,
// idle notification and the routing of mouse and keyboard input to the item view, the
// sub-controls and itself (press and click selection, gestures, area selection, hover,
// cursor, hints, capture and focus). Concrete views lay the items out.
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/LifeGuard.h"
#include "ucp/UcpCollection.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpStates.h"
#include "ucp/UcpSubControls.h"

#include <functional>
#include <memory>
#include <string>

class TDragObject;
class TForm;
class TspSkinHintWindow;
class TspSkinData;
class UcpAnimation;
class UcpAnimationConnector;
class UcpContainer;
class UcpItem;
class UcpItemView;
class UcpSelectedItems;
class UcpSkinPainter;

enum UcpUpdateScrollMode { usmKeep = 0, usmEnable = 1, usmShowHide = 2 };
enum UcpDragWindowPositionKind { dwpkCenter, dwpkCustom };

// Margins around the items.
class UcpItemsOffsets : public TPersistent {
public:
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

using UcpViewMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using UcpScrollOffsetsEvent = std::function<void(TObject* sender, int offsetX, int offsetY)>;

// Receives collection events and acts as owner of the sub-controls. The Sc overrides below only
// forward to the virtual SubControls methods, so subclasses override those.
class UcpView : public TComponent, public UcpCollectionEvents, public UcpSubControlsOwner {
public:
    // A gesture starts only when the pointer moves more than this many pixels from the press point
    // on either axis. For a press at (10,10), a move to (16,10) starts one (|6| > 5), while a move
    // to (15,10) does not.
    static constexpr int kGestureThreshold = 5;
    static constexpr int kAutoScrollBand = 5;

    explicit UcpView(TComponent* owner);
    ~UcpView() override;

    // ---- update lock
    virtual void BeginUpdate();
    // Recomputes and repaints at the outermost call; ignored while unlocked.
    virtual void EndUpdate();
    virtual bool IsUpdatingLocked() const { return lockCount_ > 0; }

    // ---- layout supplied by concrete views
    virtual UcpItem* GetItemAt(int x, int y, TRect* itemRect) = 0;
    virtual TRect GetItemRect(int index) = 0;
    virtual void MakeVisible(int index, bool focused) = 0;
    // The Compute methods are only queried; the Update methods store their results in
    // backgroundRect_, visibleArea_, visibleItemsRect_ and itemsBound_, which input and painting
    // then read without recomputing.
    virtual TRect ComputeBackgroundRect() = 0;
    virtual TRect ComputeVisibleArea() = 0;
    virtual TRect ComputeVisibleItemsRect() = 0;
    virtual TSize ComputeItemsBound() = 0;
    virtual void DrawItems(UcpDrawDescriptor* descriptor) = 0;

    // ---- geometry and scrolling
    virtual TPoint ScrollToGlobal(const TPoint& p) const;
    virtual TPoint GlobalToScroll(const TPoint& p) const;
    // A negative position leaves that axis alone.
    virtual void SetScrollsPosHard(int verticalPosition, int horizontalPosition);
    virtual void UpdateBackgroundRect() { backgroundRect_ = ComputeBackgroundRect(); }
    virtual void UpdateVisibleArea() { visibleArea_ = ComputeVisibleArea(); }
    virtual void UpdateVisibleItemsRect() { visibleItemsRect_ = ComputeVisibleItemsRect(); }
    virtual void UpdateItemsBound() { itemsBound_ = ComputeItemsBound(); }
    virtual void UpdateViewportParams();
    // True when a scroll bar changed visibility.
    virtual bool UpdateScrolls();
    virtual void ComputeScrollRangesX(int& max, int& page);
    virtual void ComputeScrollRangesY(int& max, int& page);
    virtual int ComputeAlignedScrollOffsetX(int target);
    virtual int ComputeAlignedScrollOffsetY(int target);
    virtual void SetScrollOffsetX(int value);
    virtual void SetScrollOffsetY(int value);
    virtual int GetScrollIncrementSizeX(bool forward, int position);
    virtual int GetScrollIncrementSizeY(bool forward, int position);
    virtual void SetUpdateScrollMode(UcpUpdateScrollMode mode);
    virtual void InvalidateViewportParams();
    virtual void Invalidate();
    virtual bool PartialInvalidate(UcpInvalidateInfo* info);
    virtual void UpdateAutoScrollState(int x, int y);
    virtual void StopAutoScroll();
    virtual void StopSoftScrollAnimation();

    // ---- settings
    virtual void SetAllowAreaSelection(bool v) { allowAreaSelection_ = v; }
    virtual void SetAllowDragDrop(bool v) { allowDragDrop_ = v; }
    virtual void SetAllowSoftScroll(bool v) { allowSoftScroll_ = v; }
    virtual void SetAllowSelectionClear(bool v) { allowSelectionClear_ = v; }
    virtual void SetAllowScrollAlignment(bool v) { allowScrollAlignment_ = v; }
    virtual void SetAllowShowDragInfo(bool v) { allowShowDragInfo_ = v; }
    virtual void SetAllowMakeFocusedVisible(bool v) { allowMakeFocusedVisible_ = v; }
    virtual void SetAllowActivatedItemState(bool v) { allowActivatedItemState_ = v; }
    bool GetAllowAreaSelection() const { return allowAreaSelection_; }
    bool GetAllowDragDrop() const { return allowDragDrop_; }
    bool GetAllowSoftScroll() const { return allowSoftScroll_; }
    bool GetAllowSelectionClear() const { return allowSelectionClear_; }
    bool GetAllowScrollAlignment() const { return allowScrollAlignment_; }
    bool GetAllowShowDragInfo() const { return allowShowDragInfo_; }
    bool GetAllowMakeFocusedVisible() const { return allowMakeFocusedVisible_; }
    bool GetAllowActivatedItemState() const { return allowActivatedItemState_; }
    // Values below 1 are ignored.
    virtual void SetSoftScrollInertion(int value);
    // Negative values are ignored.
    virtual void SetIdleInterval(int milliseconds);
    virtual void SetSkinPrefix(const std::string& prefix);
    virtual void SetContainer(UcpContainer* container);
    virtual void SetCursor(TCursor cursor);
    // The selection this view paints (created on first use); a grouped view's is the same
    // object as its GroupedSelection(), so selecting through either shows alike. It keeps a
    // selection of the view's own until SetGlobal(true) makes it share the collection's.
    virtual UcpSelectedItems* GetSelectedItems();
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void ChangeSkinData();

    int GetSoftScrollInertion() const { return softScrollInertion_; }
    int GetIdleInterval() const { return idleInterval_; }
    const std::string& GetSkinPrefix() const { return skinPrefix_; }
    const std::string& GetSkinDataName() const { return skinDataName_; }
    TspSkinData* GetSkinData() const { return skinData_; }
    int GetSkinControlIndex() const { return skinControlIndex_; }
    UcpContainer* GetContainer() const { return container_; }
    // Returns the address of the embedded member, so the pointer stays usable for as long as the
    // view exists and edits through it change the view's margins directly.
    UcpItemsOffsets* GetItemsOffsets() { return &itemsOffsets_; }
    TCursor GetCursor() const { return cursor_; }
    UcpUpdateScrollMode GetUpdateScrollMode() const { return updateScrollMode_; }
    int GetScrollOffsetX() const { return scrollOffsetX_; }
    int GetScrollOffsetY() const { return scrollOffsetY_; }
    TPoint GetAutoScrollSteps() const { return {autoScrollStepX_, autoScrollStepY_}; }
    const TRect& GetBackgroundRect() const { return backgroundRect_; }
    const TRect& GetVisibleArea() const { return visibleArea_; }
    const TRect& GetVisibleItemsRect() const { return visibleItemsRect_; }
    const TSize& GetItemsBound() const { return itemsBound_; }
    bool IsIdle() const { return idle_; }
    UcpSkinPainter* GetBackgroundPainter() const { return backgroundPainter_.get(); }
    UcpSkinPainter* GetBordersPainter() const { return bordersPainter_.get(); }
    UcpScLayouts* GetLayouts() const { return layouts_.get(); }
    UcpAnimation* GetSoftScrollAnimation() const { return softScroll_.get(); }
    UcpAnimation* GetAutoScrollAnimation() const { return autoScroll_.get(); }
    UcpAnimation* GetIdleAnimation() const { return idleAnimation_.get(); }
    UcpAnimation* GetHintDelayAnimation() const { return hintDelay_.get(); }
    UcpAnimation* GetHintShowAnimation() const { return hintShow_.get(); }
    UcpAnimation* GetDragWindowAnimation() const { return dragWindowAnimation_.get(); }
    UcpAnimationConnector* GetAnimationConnector() const { return connector_.get(); }

    // ---- painting
    virtual void Draw(UcpDrawDescriptor* descriptor);
    virtual void DrawBackground(UcpDrawDescriptor* descriptor);
    virtual void DrawBeforeItems(UcpDrawDescriptor*) {}
    virtual void DrawAfterItems(UcpDrawDescriptor* descriptor);
    virtual void DrawBorders(UcpDrawDescriptor* descriptor);
    virtual void DrawAreaSelection(UcpDrawDescriptor* descriptor);

    // ---- idle
    virtual void ResetIdle();
    virtual void DoOnIdle();
    virtual void DoOnIdleReset();

    // ---- input (called by the container)
    virtual void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DispatchMouseMove(TShiftState shift, int x, int y);
    virtual void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DispatchMouseEnter(int x, int y);
    virtual void DispatchMouseLeave();
    virtual void DispatchShowHint(int x, int y);
    virtual void DispatchKeyDown(WORD& key, bool& handled);
    virtual void DispatchKeyUp(WORD& key, bool& handled);
    virtual void DispatchKeyPress(char32_t& key, bool& handled);
    virtual void DispatchKillFocus();
    // The container lost the mouse (capture taken away, window deactivated, a menu
    // opened): presses, gestures, area selection and capture are forgotten.
    virtual void DispatchCancelMode();
    // Shows the drag window only when allowShowDragInfo_ is set; OnEndDrag hides it under the same
    // condition.
    virtual void OnStartDrag(TDragObject* dragObject);
    virtual void OnEndDrag(TObject* target, int x, int y);
    virtual void OnDragDrop(TObject*, int, int) {}
    virtual void OnDragOver(TObject*, int, int, TDragState, bool&) {}

    // ---- input steps
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    // Applies press selection to the hit item and decides whether the click on release may still
    // collapse the selection.
    virtual void AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // Reached from MouseMove once a held button passes kGestureThreshold; it starts either a drag
    // of selected items or an area selection.
    virtual void MouseDrag(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Reached from MouseUp while the press point of that button is still recorded.
    virtual void MouseClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter(int, int) {}
    virtual void MouseLeave();
    virtual void KeyDown(WORD&, bool&) {}
    virtual void KeyUp(WORD&, bool&) {}
    virtual void KeyPress(char32_t&, bool&) {}
    // EndAreaSelection calls this while areaStart_ and areaEnd_ still hold the final points, so an
    // override can read the rectangle through ComputeAreaSelectionBound.
    virtual void AreaSelectionSelectItems() {}
    virtual void DoItemMouseClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoItemMouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void StartAreaSelection(int x, int y);
    virtual void UpdateAreaSelection(int x, int y);
    virtual void EndAreaSelection();
    // Normalises the two corners so that left is not greater than right and top is not greater
    // than bottom, whatever direction the user dragged in.
    virtual TRect ComputeAreaSelectionBound() const;

    // ---- queries
    virtual UcpItemStateFlags GetItemState(int index, const TRect& itemRect);
    virtual int GetActiveItemIndex(TRect* itemRect);
    virtual bool IsItemActive(int index, const TRect& itemRect);
    // True when the item under the point differs from the one under hover_; an x below zero stands
    // for no point.
    virtual bool IsActiveItemChanged(int x, int y);
    // Asks the item view, then the layouts, then falls back to cursor_ inside the background
    // rectangle.
    virtual TCursor GetCursorAt(int x, int y, bool& handled);

    // ---- services for item views and header views
    // Refused while another owner holds the capture or without a container.
    virtual bool SetCapture(TObject* owner);
    // Counted: only the call that brings the count down from one drops the capture.
    virtual void ReleaseCapture();
    virtual void SetFocused(TObject* object);
    virtual void ShowHint(int x, int y, const std::string& text);
    // The translucent window that follows the cursor while items are dragged.
    virtual void ShowDragInfo();
    virtual void HideDragInfo();
    // Gives the position of the cursor inside the drag window.
    virtual TSize GetDragWindowOffsets(TSize size) const;
    TForm* GetDragWindow() const { return dragWindow_.get(); }
    int GetDraggedItemIndex() const { return draggedIndex_; }
    bool GetDropAccepted() const { return dropAccepted_; }
    virtual void HideHint();
    virtual void CheckCursorPointer(int x, int y);
    TObject* GetCaptureOwner() const { return captureOwner_; }
    int GetCaptureCount() const { return captureCount_; }
    TObject* GetFocusedObject() const { return focused_; }
    bool IsAreaSelectionActive() const { return areaSelection_; }
    TPoint GetAreaSelectionStart() const { return areaStart_; }
    TPoint GetAreaSelectionEnd() const { return areaEnd_; }
    TPoint GetHoverPoint() const { return hover_; }
    TPoint GetLeftPressPoint() const { return leftPress_; }
    TPoint GetRightPressPoint() const { return rightPress_; }
    // Index of the item last pressed by AfterMouseDown, or -1.
    int GetAnchorIndex() const { return anchorIndex_; }
    // While set, MouseClick leaves the selection as it is instead of collapsing it to the clicked
    // item.
    bool IsSelectionSettled() const { return selectionSettled_; }
    TShiftState GetPressShift() const { return pressShift_; }
    // The hint text on show, empty while none shows.
    const std::string& GetShownHint() const { return shownHint_; }
    TspSkinHintWindow* GetHintWindow() const { return hintWindow_.get(); }

    // ---- notifications
    void OnCollectionBeginUpdate() override;
    void OnCollectionEndUpdate() override;
    void OnCollectionChange(UcpEventDescription* description) override;
    virtual void OnSelectionChanged(UcpEventDescription* description);
    virtual void MakeFocusedVisible(UcpEventDescription* description);
    virtual void OnCollectionConnected();
    virtual void OnItemViewConnected();
    virtual void OnContainerConnected();
    virtual void OnScrollChange(TObject* sender);
    virtual void OnScrollOffsetChange();
    virtual void OnResize();

    // ---- sub-control owner
    virtual void SubControlsInvalidate() { Invalidate(); }
    // The base view has no layouts of its own: it returns -1 and an empty rectangle.
    virtual int SubControlsGetActiveLayoutAt(TPoint&, TRect& rect);
    virtual void SubControlsSetCapture();
    virtual void SubControlsReleaseCapture();
    virtual void SubControlsOnEvent(UcpScEventDescription*) {}
    virtual void SubControlsSetCursor();
    // The six Sc methods implement the sub-control owner interface by calling the matching virtual
    // SubControls method.
    void ScInvalidate() override { SubControlsInvalidate(); }
    int ScGetActiveLayoutAt(TPoint& point, TRect& rect) override { return SubControlsGetActiveLayoutAt(point, rect); }
    void ScSetCapture() override { SubControlsSetCapture(); }
    void ScReleaseCapture() override { SubControlsReleaseCapture(); }
    void ScOnControlEvent(UcpScEventDescription* d) override { SubControlsOnEvent(d); }
    void ScSetCursor() override { SubControlsSetCursor(); }

    // ---- animation handlers
    virtual void OnAutoScroll();
    virtual void OnSoftScroll();
    virtual void OnIdleTick();
    virtual void OnStartHintTimerTick();
    virtual void OnShowHintTimerTick();
    virtual void OnDragWindowTimerTick();

    int WheelStepSize = 0;
    // With dwpkCenter the cursor sits in the middle of the drag window. With dwpkCustom,
    // DragWindowOffsetX and DragWindowOffsetY give the cursor's place inside it.
    UcpDragWindowPositionKind DragWindowPosition = dwpkCenter;
    int DragWindowOffsetX = 0;
    int DragWindowOffsetY = 0;
    UcpChangeEvent OnSelectionChange;
    // Fired at the end of every MouseClick that gets that far, even when the click hit no item.
    UcpViewMouseEvent OnClick;
    UcpViewMouseEvent OnDblClick;
    TNotifyEvent OnIdle;
    UcpScrollOffsetsEvent OnScrollOffsetsChanged;

protected:
    // Factory for the model that GetSelectedItems creates on first use.
    virtual UcpSelectedItems* CreateSelectedItems();
    void Notification(TComponent* component, TOperation operation) override;
    // The container's item view and collection, or null.
    UcpItemView* ItemView() const;
    UcpCollection* Collection() const;
    // Container, collection and item view all present.
    bool CanRouteInput() const;
    // The item under the point that the item view's hit test accepts, or null.
    UcpItem* HitItem(int x, int y, TRect* itemRect);
    // The scroll offset the point of the container client area lies at.
    TPoint MousePosition() const;
    // Clears every press, hover, capture, focus, area and drag field to its idle value. Only
    // fields change: no OS capture call, no repaint and no notification.
    void ResetInputState();
    // Frees the selection model without reporting (a view that is going).
    void ReleaseSelectedItems();
    void SetSelectionSettled(bool settled) { selectionSettled_ = settled; }
    void SetAnchorIndex(int index) { anchorIndex_ = index; }
    void SetHoverPoint(const TPoint& point) { hover_ = point; }
    bool SubControlsHaveCapture() const { return subControlsCapture_; }
    // Forgets the whole capture at once, whatever the count was, and releases the OS mouse capture
    // only when the container's window holds it.
    void DropCapture();
    // Gives out tokens before calls that can run outside code. A token that is no longer alive
    // means the view was destroyed during the call, so no member may be touched after that.
    TLifeGuard lifeGuard_;

private:
    int aligned(bool vertical, int target);
    void applySkinPrefix(const std::string& prefix);
    void refreshViewport();
    void startAnimations();
    void drawGreyPlaceholder(UcpDrawDescriptor* descriptor);

    // -1 until a skin control index is assigned.
    TspSkinData* skinData_ = nullptr;
    int skinControlIndex_ = -1;
    std::unique_ptr<UcpSkinPainter> backgroundPainter_;
    std::unique_ptr<UcpSkinPainter> bordersPainter_;
    TRect backgroundRect_;
    TRect visibleArea_;
    TRect visibleItemsRect_;
    TSize itemsBound_;
    int lockCount_ = 0;
    bool viewportValid_ = true;
    bool collectionLock_ = false;
    UcpUpdateScrollMode updateScrollMode_ = usmShowHide;
    // Current scroll position in pixels on each axis.
    int scrollOffsetX_ = 0;
    int scrollOffsetY_ = 0;
    int autoScrollStepX_ = 0;
    int autoScrollStepY_ = 0;
    std::unique_ptr<UcpAnimationConnector> connector_;
    std::unique_ptr<UcpAnimation> autoScroll_;
    std::unique_ptr<UcpAnimation> softScroll_;
    std::unique_ptr<UcpAnimation> idleAnimation_;
    std::unique_ptr<UcpAnimation> hintDelay_;
    std::unique_ptr<UcpAnimation> hintShow_;
    std::unique_ptr<UcpAnimation> dragWindowAnimation_;
    // Exists only between ShowDragInfo and HideDragInfo; ShowDragInfo does nothing while it
    // exists.
    std::unique_ptr<TForm> dragWindow_;
    bool idle_ = true;
    // Sub-control layouts. The mouse dispatchers forward to them only when their count is above
    // zero.
    std::unique_ptr<UcpScLayouts> layouts_;
    // Created lazily by GetSelectedItems through CreateSelectedItems.
    std::unique_ptr<UcpSelectedItems> selectedItems_;
    UcpItemsOffsets itemsOffsets_;
    UcpContainer* container_ = nullptr;
    std::string skinDataName_;
    std::string skinPrefix_;
    TCursor cursor_ = crDefault;
    // Set by ShowHint and cleared by HideHint.
    std::string shownHint_;
    std::unique_ptr<TspSkinHintWindow> hintWindow_;

    // Defaults: area selection, drag and drop, soft scroll, selection clearing and making the
    // focused item visible are on; scroll alignment, drag info and the activated item state are
    // off.
    bool allowAreaSelection_ = true;
    bool allowDragDrop_ = true;
    bool allowPartialInvalidation_ = true;
    bool allowAutoScroll_ = true;
    bool allowSoftScroll_ = true;
    bool allowSelectionClear_ = true;
    bool allowScrollAlignment_ = false;
    bool allowShowDragInfo_ = false;
    bool allowMakeFocusedVisible_ = true;
    bool allowActivatedItemState_ = false;
    // Default 5; SetSoftScrollInertion rejects values below 1.
    int softScrollInertion_ = 5;
    // Milliseconds; default 500.
    int idleInterval_ = 500;

    // input state
    TPoint leftPress_{-1, -1};
    TPoint rightPress_{-1, -1};
    TPoint hover_{-1, -1};
    // Modifier keys of the last press. GetItemState reads them while an area selection runs to
    // decide between adding, toggling and replacing.
    TShiftState pressShift_;
    bool selectionSettled_ = false;
    // The button driving the current gesture, or 255 when none does.
    int draggingButton_ = 255;
    int anchorIndex_ = -1;
    // captureOwner_ is who holds the capture; captureCount_ counts nested SetCapture calls by that
    // owner.
    TObject* captureOwner_ = nullptr;
    int captureCount_ = 0;
    // While set, the dispatchers send the view's own mouse input to the layouts instead of
    // MouseDown and MouseUp.
    bool subControlsCapture_ = false;
    // Either an item view or a view; the key dispatchers choose the target by dynamic_cast, and
    // any other object receives nothing.
    TObject* focused_ = nullptr;
    // areaButton_ is the button that started the area selection; only its release ends it. The two
    // points are (-1,-1) when no area selection is active.
    bool areaSelection_ = false;
    TMouseButton areaButton_ = mbLeft;
    TPoint areaStart_{-1, -1};
    TPoint areaEnd_{-1, -1};
    // Press point that began a drag of selected items; ShowDragInfo uses it to find the dragged
    // item.
    TPoint dragStart_{-1, -1};
    // Whether the current drop target accepts, as last seen by OnDragWindowTimerTick; it goes back
    // to true when the drag window is hidden.
    bool dropAccepted_ = true;
    // Index of the item under dragStart_, and that item's rectangle placed inside the drag window
    // so that the grab point is centred.
    int draggedIndex_ = -1;
    TRect draggedRect_;
    // Draws the item view's drag picture into the window (at the screen rectangle when given).
    void updateDraggedItemsWindow(bool accepted, const TRect* screenRect);
};
