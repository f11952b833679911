#pragma once
// A view that hit-tests, selects and paints by group position and hosts a group header
// view, to which input, hints and cursors over headers go.
#include "ucp/UcpGroups.h"
#include "ucp/UcpView.h"

class UcpGroupHeaderView;
class UcpSelectedItemsGrouped;

class UcpGroupedView : public UcpView {
public:
    explicit UcpGroupedView(TComponent* owner);
    ~UcpGroupedView() override;

    // With headerOnly only a header strip counts; rect receives the header or group rectangle.
    virtual UcpGroup* GetGroupAt(int x, int y, bool headerOnly, TRect& rect) = 0;
    virtual void MakeVisibleGrouped(UcpGroupedItemInfo info, bool focused) = 0;
    virtual UcpGroupedItemInfo GetItemAtGrouped(int x, int y, TRect* itemRect) = 0;
    virtual TRect GetItemRectGrouped(UcpGroupedItemInfo info) = 0;
    virtual UcpGroupedItemInfo GetActiveItemIndexGrouped(TRect* itemRect);
    virtual bool IsItemActiveGrouped(UcpGroupedItemInfo info, const TRect& itemRect);
    virtual UcpItemStateFlags GetItemStateGrouped(UcpGroupedItemInfo info, const TRect& itemRect);
    virtual void SetGroupHeaderView(UcpGroupHeaderView* headerView);
    // The nearest visible, expanded, non-empty group below (above) the index; -1 for none.
    virtual int FindPrevGroupIndex(int index);
    virtual int FindNextGroupIndex(int index);
    // Edges included.
    virtual bool GroupHitTest(int x, int y, const TRect& rect, UcpGroup* group);

    UcpGroupHeaderView* GetGroupHeaderView() const { return headerView_; }
    UcpGroupedItemInfo GetLastPressedGrouped() const { return lastPressed_; }
    UcpGroupedCollection* GroupedCollection() const;
    UcpSelectedItemsGrouped* GroupedSelection();
    // The item at a group position, or null.
    UcpItem* ItemAtGrouped(UcpGroupedItemInfo info) const;

    TCursor GetCursorAt(int x, int y, bool& handled) override;
    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;
    void MakeFocusedVisible(UcpEventDescription* description) override;
    bool IsActiveItemChanged(int x, int y) override;
    void AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseMove(TShiftState shift, int x, int y) override;
    void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseEnter(int x, int y) override;
    void DispatchMouseLeave() override;
    void DispatchShowHint(int x, int y) override;
    void DispatchKeyDown(WORD& key, bool& handled) override;
    void DispatchKeyUp(WORD& key, bool& handled) override;
    void DispatchKeyPress(char32_t& key, bool& handled) override;
    void DispatchKillFocus() override;

protected:
    UcpSelectedItems* CreateSelectedItems() override;
    void Notification(TComponent* component, TOperation operation) override;
    // The grouped position under the point that passes the item view's hit test.
    UcpGroupedItemInfo HitGrouped(int x, int y, TRect* itemRect);
    // The grouped anchor a Shift selection extends from.
    void SetLastPressedGrouped(UcpGroupedItemInfo info) { lastPressed_ = info; }

private:
    bool headerHasCapture() const;
    UcpGroupHeaderView* headerView_ = nullptr;
    UcpGroupedItemInfo lastPressed_;
};
