#pragma once
// Windowless controls drawn inside an owner's area (a button in a group header, an icon
// in an item). A sub-control places itself in the owner's rectangle by offsets, sizes
// and anchors; sub-controls sit in layouts, and the layouts of one owner route the
// owner's mouse input to the control under the pointer, with hover, presses, capture
// and cursors.
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TspSkinData;
class UcpDrawDescriptor;
class UcpScLayout;
class UcpScLayouts;
class UcpSubControl;

class UcpScEventDescription {
public:
    explicit UcpScEventDescription(UcpSubControl* control) : Control(control) {}
    virtual ~UcpScEventDescription() = default;
    UcpSubControl* Control;
};

class UcpScMouseEventDescription : public UcpScEventDescription {
public:
    enum EventKind : std::uint8_t {
        ekMouseDown = 0,
        ekMouseUp = 1,
        ekMouseMove = 2,
        ekClick = 3,
        ekDblClick = 4,
        ekMouseEnter = 5,
        ekMouseLeave = 6
    };
    UcpScMouseEventDescription(UcpSubControl* control, EventKind kind, TMouseButton button, TShiftState shift, int x,
                               int y)
        : UcpScEventDescription(control), Kind(kind), Button(button), Shift(shift), X(x), Y(y)
    {
    }
    UcpScMouseEventDescription(UcpSubControl* control, EventKind kind)
        : UcpScMouseEventDescription(control, kind, mbLeft, TShiftState(), -1, -1)
    {
    }
    EventKind Kind;
    TMouseButton Button;
    TShiftState Shift;
    int X;
    int Y;
};

class UcpSubControlsOwner {
public:
    virtual ~UcpSubControlsOwner() = default;
    virtual void ScInvalidate() = 0;
    // The layout that applies at the point (-1 for none) and the rectangle it occupies.
    virtual int ScGetActiveLayoutAt(TPoint& point, TRect& rect) = 0;
    virtual void ScSetCapture() = 0;
    virtual void ScReleaseCapture() = 0;
    // The record may be any UcpScEventDescription; owners do not keep it.
    virtual void ScOnControlEvent(UcpScEventDescription* description) = 0;
    virtual void ScSetCursor() = 0;
};

class UcpSubControl {
public:
    static constexpr const char* kElementGroup = "SubControls";
    static constexpr const char* kIconsGroup = "Icons";

    UcpSubControl() = default;
    virtual ~UcpSubControl() = default;
    UcpSubControl(const UcpSubControl&) = delete;
    UcpSubControl& operator=(const UcpSubControl&) = delete;

    // The control's place in the owner rectangle; empty unless that has an area.
    virtual TRect GetControlRect(const TRect& ownerRect) const;
    virtual void Draw(UcpDrawDescriptor*) {}
    virtual void Invalidate();
    // The pointer is over r (and, while captured, the press was too).
    virtual bool IsActive(const TRect& r) const;
    virtual bool IsLeftDown(const TRect& r) const;
    virtual bool IsRightDown(const TRect& r) const;
    virtual void SetLeftOffset(int value) { LeftOffset = value; }
    virtual void SetTopOffset(int value) { TopOffset = value; }
    virtual void SetRightOffset(int value) { RightOffset = value; }
    virtual void SetBottomOffset(int value) { BottomOffset = value; }
    virtual void SetWidth(int value) { Width = value; }
    virtual void SetHeight(int value) { Height = value; }
    virtual void SetOwner(UcpScLayout* owner) { owner_ = owner; }
    virtual void SetSkinPrefix(const std::string& prefix);
    virtual void SetCursor(TCursor cursor);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter(int x, int y);
    virtual void MouseLeave();
    virtual void HandleEvent(UcpScEventDescription* description);
    virtual void UpdateSkinData() {}

    UcpScLayout* GetOwner() const { return owner_; }
    // The owner's layouts, or null.
    UcpScLayouts* GetLayouts() const;
    const std::string& GetSkinPrefix() const { return skinPrefix_; }
    TCursor GetCursor() const { return cursor_; }

    bool CapturesLeftButton = false;
    bool CapturesRightButton = false;
    // Without it a double click counts as a second press.
    bool HandlesDblClick = true;
    // A value >= 0 is pixels; -p is p percent of the owner rectangle's width or height.
    int LeftOffset = 0;
    int TopOffset = 0;
    int RightOffset = 0;
    int BottomOffset = 0;
    int Width = 20;
    int Height = 20;
    TAnchors Anchors;

private:
    UcpSubControlsOwner* ownerInterface() const;
    UcpScLayout* owner_ = nullptr;
    std::string skinPrefix_;
    TCursor cursor_ = crDefault;
};

class UcpScLayout {
public:
    UcpScLayout() = default;
    virtual ~UcpScLayout();
    UcpScLayout(const UcpScLayout&) = delete;
    UcpScLayout& operator=(const UcpScLayout&) = delete;

    virtual void Draw(UcpDrawDescriptor* descriptor);
    // The layout owns the controls added.
    virtual int Add(UcpSubControl* control);
    virtual void Insert(int index, UcpSubControl* control);
    // Hands the control back without freeing it.
    virtual UcpSubControl* Extract(int index);
    virtual void Delete(int index);
    virtual void Clear();
    virtual void Move(int from, int to);
    virtual UcpSubControl* GetSubControl(int index) const;
    virtual int GetCount() const { return static_cast<int>(controls_.size()); }
    virtual void SetOwner(UcpScLayouts* owner) { owner_ = owner; }
    UcpScLayouts* GetOwner() const { return owner_; }
    int IndexOf(const UcpSubControl* control) const;
    void UpdateSkinData();

private:
    std::vector<std::unique_ptr<UcpSubControl>> controls_;
    UcpScLayouts* owner_ = nullptr;
};

class UcpScLayouts {
public:
    explicit UcpScLayouts(UcpSubControlsOwner* owner);
    virtual ~UcpScLayouts();
    UcpScLayouts(const UcpScLayouts&) = delete;
    UcpScLayouts& operator=(const UcpScLayouts&) = delete;

    virtual int Add(UcpScLayout* layout);
    virtual void Insert(int index, UcpScLayout* layout);
    virtual UcpScLayout* Extract(int index);
    virtual void Delete(int index);
    virtual void Clear();
    virtual void Move(int from, int to);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseLeave();
    virtual UcpSubControl* GetSubControlAt(int x, int y, const TRect& layoutRect, int layoutIndex) const;
    virtual TCursor GetCursorAt(int x, int y, bool& found);
    virtual void ChangeSkinData();
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual UcpScLayout* GetLayout(int index) const;
    virtual int GetCount() const { return static_cast<int>(layouts_.size()); }

    UcpSubControlsOwner* GetOwner() const { return owner_; }
    TspSkinData* GetSkinData() const { return skinData_; }
    const std::string& GetSkinDataName() const { return skinDataName_; }
    bool IsCaptured() const { return captured_; }
    TMouseButton CapturedButton() const { return capturedButton_; }
    TPoint CapturePoint() const { return capturePoint_; }
    TPoint LastMousePoint() const { return lastMouse_; }
    bool LeftDown() const { return leftDown_; }
    bool RightDown() const { return rightDown_; }
    TPoint LeftDownPoint() const { return leftDownPoint_; }
    TPoint RightDownPoint() const { return rightDownPoint_; }
    // Valid only while an event is being routed.
    int ActiveLayoutIndex() const { return activeIndex_; }
    TRect ActiveLayoutRect() const { return activeRect_; }
    // Forgets the presses and the capture (the owner lost the mouse).
    void ResetInput();

private:
    // The control under the point through the owner's active layout there.
    UcpSubControl* controlAt(const TPoint& p, int* layoutIndex, TRect* layoutRect) const;
    void resetActive();
    void forgetPress(TMouseButton button);
    std::vector<std::unique_ptr<UcpScLayout>> layouts_;
    bool leftDown_ = false;
    bool rightDown_ = false;
    TPoint leftDownPoint_;
    TPoint rightDownPoint_;
    TPoint lastMouse_{-1, -1};
    UcpSubControlsOwner* owner_;
    bool captured_ = false;
    TMouseButton capturedButton_ = mbLeft;
    TPoint capturePoint_{-1, -1};
    int activeIndex_ = -1;
    TRect activeRect_;
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
};
