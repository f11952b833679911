#pragma once
// Group header views: the abstract component a grouped view uses to paint group headers
// and to route mouse, keyboard, hint and cursor requests that fall on a header, and the
// standard one: a caption, a separator line and an expand/collapse button.
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/LifeGuard.h"
#include "ucp/UcpDrawDescriptor.h"
#include "ucp/UcpSubControls.h"

#include <memory>
#include <string>

class TspSkinData;
class UcpGroup;
class UcpGroupedView;
class UcpScButton;

class UcpGroupHeaderView : public TComponent, public UcpSubControlsOwner {
public:
    explicit UcpGroupHeaderView(TComponent* owner);
    ~UcpGroupHeaderView() override;

    virtual void DrawGroupHeader(UcpGroup* group, UcpDrawDescriptor* descriptor) = 0;
    // Edges included.
    virtual bool GroupHitTest(int x, int y, const TRect& rect, UcpGroup* group);
    virtual TCursor GetCursorAt(int x, int y, bool& handled);
    virtual void SetSkinPrefix(const std::string& prefix);
    virtual void SetCursor(TCursor cursor);
    virtual void SetFocused();
    virtual void RestoreFocus();
    virtual void SetCapture();
    virtual void ReleaseCapture();
    virtual bool Invalidate(UcpInvalidateInfo* info);
    virtual void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseMove(TShiftState shift, int x, int y);
    virtual void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseLeave();
    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
    virtual void MouseDblClick(TMouseButton, TShiftState, int, int) {}
    virtual void MouseEnter(int, int) {}
    virtual void MouseLeave() {}
    virtual void KeyDown(WORD&, bool&) {}
    virtual void KeyUp(WORD&, bool&) {}
    virtual void KeyPress(char32_t&, bool&) {}
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual void ChangeSkinData();
    virtual void SetView(UcpGroupedView* view);
    virtual void OnKillFocus() {}
    virtual std::string GetHintText(int, int) { return {}; }
    virtual void DoShowHint(int x, int y);
    virtual void SubControlsInvalidate() { Invalidate(nullptr); }
    virtual int SubControlsGetActiveLayoutAt(TPoint&, TRect& rect);
    virtual void SubControlsSetCapture();
    virtual void SubControlsReleaseCapture();
    virtual void SubControlsOnEvent(UcpScEventDescription*) {}
    virtual void SubControlsSetCursor();

    void ScInvalidate() override { SubControlsInvalidate(); }
    int ScGetActiveLayoutAt(TPoint& point, TRect& rect) override { return SubControlsGetActiveLayoutAt(point, rect); }
    void ScSetCapture() override { SubControlsSetCapture(); }
    void ScReleaseCapture() override { SubControlsReleaseCapture(); }
    void ScOnControlEvent(UcpScEventDescription* d) override { SubControlsOnEvent(d); }
    void ScSetCursor() override { SubControlsSetCursor(); }

    UcpGroupedView* GetView() const { return view_; }
    TspSkinData* GetSkinData() const { return skinData_; }
    const std::string& GetSkinDataName() const { return skinDataName_; }
    const std::string& GetSkinPrefix() const { return skinPrefix_; }
    TCursor GetCursor() const { return cursor_; }
    UcpScLayouts* GetLayouts() const { return layouts_.get(); }
    bool SubControlsHaveCapture() const { return subControlsCapture_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    TLifeGuard lifeGuard_;

private:
    TspSkinData* skinData_ = nullptr;
    UcpGroupedView* view_ = nullptr;
    std::string skinDataName_;
    std::string skinPrefix_ = "Default";
    TCursor cursor_ = crDefault;
    bool subControlsCapture_ = false;
    std::unique_ptr<UcpScLayouts> layouts_;
};

// Separator line and caption in "Tahoma" (grey, or the entry's font colour, readable on its
// ground either way), and the expand button ("IconExpanded" / "IconCollapsed") that toggles
// its group.
class UcpStandardGroupHeaderView : public UcpGroupHeaderView {
public:
    explicit UcpStandardGroupHeaderView(TComponent* owner);

    void DrawGroupHeader(UcpGroup* group, UcpDrawDescriptor* descriptor) override;
    int SubControlsGetActiveLayoutAt(TPoint& point, TRect& rect) override;
    void SubControlsOnEvent(UcpScEventDescription* description) override;
    virtual void SetExpandButtonAtLeft(bool atLeft);

    bool GetExpandButtonAtLeft() const { return expandButtonAtLeft_; }
    // The first control of the first layout when it is a button.
    UcpScButton* GetExpandButton() const;
    // Where the caption goes inside the header rectangle.
    TRect CaptionRect(const TRect& headerRect) const;

private:
    bool expandButtonAtLeft_ = false;
};
