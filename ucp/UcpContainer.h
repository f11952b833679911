#pragma once
// The window of the item-view framework: a skinned control hosting one view, one item
// view and one collection, with two skinned scroll bars. It paints through a cached
// picture of its client area (partial repaints redraw one region over it), turns
// messages and input into calls on the view and the item view, and shares one
// animation clock among all containers of the process.
#include "platform/skin/SkinControls.h"
#include "platform/vcl/DragObjects.h"
#include "platform/vcl/LifeGuard.h"
#include "ucp/UcpCollection.h"
#include "ucp/UcpDrawDescriptor.h"

#include <memory>

class TspSkinScrollBar;
class UcpAnimationManager;
class UcpItemView;
class UcpView;

// The drag object of a container: remembers whether the target under the pointer
// accepts, for the drag window. The class library frees it once the drag has ended.
class UcpDragControlObject : public TDragControlObjectEx {
public:
    using TDragControlObjectEx::TDragControlObjectEx;
    TCursor GetDragCursor(bool accepted, int x, int y) override;
    bool Accepted = false;
};

class UcpContainer : public TspSkinControl, public UcpCollectionEvents {
public:
    explicit UcpContainer(TComponent* owner);
    ~UcpContainer() override;

    void SetView(UcpView* view);
    void SetItemView(UcpItemView* itemView);
    void SetCollection(UcpCollection* collection);
    UcpView* GetView() const { return view_; }
    UcpItemView* GetItemView() const { return itemView_; }
    UcpCollection* GetCollection() const { return collection_; }
    TspSkinScrollBar* VerticalScrollBar() const { return vertical_; }
    TspSkinScrollBar* HorizontalScrollBar() const { return horizontal_; }
    UcpAnimationManager* GetAnimationManager() const { return manager_; }

    // The whole window is redrawn at the next paint.
    void Invalidate() override;
    // Only the info's area is redrawn over the cached picture at the next paint; false
    // (and a whole repaint) without a cached picture or when one is already pending.
    virtual bool PartialInvalidate(UcpInvalidateInfo* info);
    // Drops the cached picture and any pending partial repaint: the next paint is whole.
    virtual void InvalidateCache();
    virtual void OnScrollChange(TObject* sender);
    virtual void OnScrollButtonDownClick(TObject* sender);
    virtual void OnScrollButtonUpClick(TObject* sender);
    virtual void OnViewIdle();
    virtual void OnViewIdleReset();
    void OnCollectionBeginUpdate() override;
    void OnCollectionEndUpdate() override;
    void OnCollectionChange(UcpEventDescription* description) override;
    virtual void OnSelectionChanged() {}
    virtual void ShowContextMenu(const TPoint& clientPoint);

    void DoStartDrag(TDragObject*& dragObject) override;
    void DoEndDrag(TObject* target, int x, int y) override;
    void DragDrop(TObject* source, int x, int y) override;
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    // The drag of this container while it runs, or null.
    UcpDragControlObject* GetDragObject() const { return dragObject_; }

    bool HasCache() const { return cache_ != nullptr; }
    bool PartialRepaintPending() const { return pending_ != nullptr; }
    // Containers alive in the process (they share one animation manager).
    static int InstanceCount();

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseWheelHandler(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void ChangeSkinData() override;
    bool AcceptsEntry(const TspDataSkinControl*) const override { return true; }
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    // Brings the cache up to date (whole or partial) and answers it.
    TBitmap* render();
    void drawPlaceholder(TBitmap* bitmap);
    void scrollBy(TspSkinScrollBar* bar, int delta);
    void wheelSteps(int steps, bool towardUser);
    void applySkinData();

    UcpView* view_ = nullptr;
    UcpItemView* itemView_ = nullptr;
    UcpCollection* collection_ = nullptr;
    TspSkinScrollBar* vertical_ = nullptr;
    TspSkinScrollBar* horizontal_ = nullptr;
    std::unique_ptr<TBitmap> cache_;
    std::unique_ptr<UcpInvalidateInfo> pending_;
    UcpAnimationManager* manager_ = nullptr;
    bool mouseTracking_ = false;
    bool mouseDown_ = false;
    TMouseButton lastButton_ = mbLeft;
    TShiftState lastShift_;
    int wheelRemainder_ = 0;
    UcpDragControlObject* dragObject_ = nullptr;
    TLifeGuard lifeGuard_;
};
