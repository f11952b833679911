/*
 * Declares an invalidate area tagged with an item index, and the abstract item view a container
 * holds. The item view is a component and also the owner its sub-control layouts call back. Each
 * Sc* override forwards to a SubControls* virtual, so a subclass reshapes layout behaviour without
 * touching the owner interface. The Do* methods are the entry points the view calls, while the
 * Mouse*, Key*, On* and drag methods are empty hooks a subclass fills in. SetContainer must link a
 * container before focus, capture, invalidation or hints reach anything.
 */
#pragma once
// Paints one item and answers item-level questions for a view: hits, cursor, hint, drag
// window. Hosts sub-control layouts inside items and routes mouse input to them before
// its own hooks. Abstract: a concrete item view supplies DrawItem.
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/LifeGuard.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpStates.h"
#include "ucp/UcpSubControls.h"

#include <memory>
#include <string>

class TDragObject;
class TspSkinData;
class UcpAnimationConnector;
class UcpContainer;
class UcpItem;
class UcpView;

// The area of one item.
class UcpInvalidateInfoItem : public UcpInvalidateInfo {
public:
    // Rectangle-only area; Create checks the index and size, but this constructor does not.
    UcpInvalidateInfoItem(int index, const TRect& area) : UcpInvalidateInfo(area), ItemIndex(index) {}
    // Region-shaped area with its bounding rectangle, the form Clone uses.
    UcpInvalidateInfoItem(HRGN region, const TRect& bounds, int index)
        : UcpInvalidateInfo(region, bounds), ItemIndex(index)
    {
    }
    // None for a negative index or a rectangle less than 1 wide or high.
    static std::unique_ptr<UcpInvalidateInfoItem> Create(int index, const TRect& rect);
    std::unique_ptr<UcpInvalidateInfo> Clone() const override;
    // Index of the item the area belongs to; Create never makes one with a negative index.
    int ItemIndex;
};

class UcpItemView : public TComponent, public UcpSubControlsOwner {
public:
    static constexpr const char* kElementGroup = "ItemViews";
    // The prefix every new item view starts with.
    static constexpr const char* kDefaultSkinPrefix = "Default";

    explicit UcpItemView(TComponent* owner);
    ~UcpItemView() override;

    virtual void DrawItem(UcpItem* item, UcpDrawDescriptor* descriptor, UcpItemStateFlags states) = 0;
    // The point lies in the item rectangle, right and bottom edges excluded.
    virtual bool ItemHitTest(int x, int y, UcpItem* item, const TRect& itemRect);
    // found becomes true only when a layout or the item under the point claims it; otherwise
    // crDefault comes back.
    virtual TCursor GetCursorAt(int x, int y, bool& found);
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void ChangeSkinData();
    // Null unlinks; passing the current container again does nothing.
    virtual void SetContainer(UcpContainer* container);
    // Ignores a blank prefix.
    virtual void SetSkinPrefix(const std::string& prefix);
    virtual void SetCursor(TCursor cursor);
    virtual void SetFocused();
    virtual void RestoreFocus();
    virtual void SetCapture();
    virtual void ReleaseCapture();
    // False while no view is reachable; otherwise the view's PartialInvalidate answer.
    virtual bool Invalidate(UcpInvalidateInfo* info);
    // Each of these lets the layouts handle the event before, or instead of, the matching hook
    // below.
    virtual void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseMove(TShiftState shift, int x, int y);
    virtual void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseLeave();
    // Empty hooks. Apart from leave, the Do* methods call them only while no sub-control capture
    // is held.
    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
    virtual void MouseClick(TMouseButton, TShiftState, int, int) {}
    virtual void MouseDblClick(TMouseButton, TShiftState, int, int) {}
    virtual void MouseEnter(int, int) {}
    virtual void MouseLeave() {}
    virtual void KeyDown(WORD&, bool&) {}
    virtual void KeyUp(WORD&, bool&) {}
    virtual void KeyPress(char32_t&, bool&) {}
    virtual void OnKillFocus() {}
    virtual void OnSelectionChanged() {}
    virtual void OnViewIdle() {}
    virtual void OnViewIdleReset() {}
    virtual void OnStartDrag(TDragObject*) {}
    virtual void OnEndDrag(TObject*, int, int) {}
    virtual void OnDragDrop(TObject*, int, int) {}
    virtual void OnDragOver(TObject*, int, int, TDragState, bool&) {}
    // An empty or blank text makes DoShowHint show nothing.
    virtual std::string GetHintText(int, int) { return {}; }
    virtual void DoShowHint(int x, int y);
    virtual void DoHideHint();
    virtual TSize GetDraggedItemsWindowSize(int) { return {}; }
    virtual void DrawDragInfo(UcpDrawDescriptor*, bool, int, const TRect&, int&) {}
    virtual void SubControlsInvalidate();
    virtual int SubControlsGetActiveLayoutAt(TPoint& point, TRect& layoutRect);
    virtual void SubControlsSetCapture();
    virtual void SubControlsReleaseCapture();
    virtual void SubControlsOnEvent(UcpScEventDescription*) {}
    virtual void SubControlsSetCursor();

    // Layout callbacks, each forwarded to the SubControls* virtual above.
    void ScInvalidate() override { SubControlsInvalidate(); }
    int ScGetActiveLayoutAt(TPoint& point, TRect& rect) override { return SubControlsGetActiveLayoutAt(point, rect); }
    void ScSetCapture() override { SubControlsSetCapture(); }
    void ScReleaseCapture() override { SubControlsReleaseCapture(); }
    void ScOnControlEvent(UcpScEventDescription* d) override { SubControlsOnEvent(d); }
    void ScSetCursor() override { SubControlsSetCursor(); }

    UcpContainer* GetContainer() const { return container_; }
    // The container's view, or null.
    UcpView* GetView() const;
    TspSkinData* GetSkinData() const { return skinData_; }
    const std::string& GetSkinDataName() const { return skinDataName_; }
    const std::string& GetSkinPrefix() const { return skinPrefix_; }
    TCursor GetCursor() const { return cursor_; }
    UcpScLayouts* GetLayouts() const { return layouts_.get(); }
    UcpAnimationConnector* GetAnimationConnector() const { return connector_.get(); }
    bool SubControlsHaveCapture() const { return subControlsCapture_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Protected so a subclass can take its own tokens; the destructor kills it before unlinking.
    TLifeGuard lifeGuard_;

private:
    // Not owned: the destructor does not delete it, only the layouts receive it.
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
    // Never blank: it starts as the default, and SetSkinPrefix refuses blank values.
    std::string skinPrefix_;
    TCursor cursor_ = crDefault;
    // Null, or the container that holds this as its item view and sends it free notification.
    UcpContainer* container_ = nullptr;
    // Attached to the container's animation manager while a container is set, and detached
    // otherwise.
    std::unique_ptr<UcpAnimationConnector> connector_;
    std::unique_ptr<UcpScLayouts> layouts_;
    // While true, the own mouse hooks are bypassed and mouse up goes to the layouts.
    bool subControlsCapture_ = false;
};
