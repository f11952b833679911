#pragma once
// Drag objects: what a drag carries between the program's controls.
//
// A drag runs inside the program on the captured mouse, with no drag session of the
// window system: while it runs the layer takes the pointer and the keys, asks the
// control under the pointer through DragOver (dsDragEnter as the pointer comes over
// it, dsDragMove as it moves, dsDragLeave as it leaves and once more before a drop),
// shows the drag object's cursor and pictures, and ends it at a button release (drop),
// Escape, another button or a lost capture (cancel). Tests drive it with mouse events.
#include "platform/vcl/Controls.h"

class TDragObject : public TObject {
public:
    // The cursor to show: crDrag where the target accepts, else crNoDrop.
    virtual TCursor GetDragCursor(bool accepted, int x, int y);
    // The pictures shown under the pointer, or null.
    virtual TDragImageList* GetDragImages();
    virtual void ShowDragImage();
    virtual void HideDragImage();
    // The drag ended; target is null unless the drop was accepted.
    virtual void Finished(TObject* target, int x, int y, bool accepted);

    // The control under the pointer (null over none) and the pointer's place: on the
    // screen and in the target's client area.
    TControl* DragTarget = nullptr;
    TPoint DragPos;
    TPoint DragTargetPos;
    // Set as the drag ends: whether it ended by a drop, and that it is ending.
    bool Dropped = false;
    bool Cancelling = false;
};

// The drag object of a dragged control: its cursor and pictures, and DoEndDrag at the end.
class TDragControlObject : public TDragObject {
public:
    explicit TDragControlObject(TControl* control) : Control(control) {}
    TCursor GetDragCursor(bool accepted, int x, int y) override;
    TDragImageList* GetDragImages() override;
    void Finished(TObject* target, int x, int y, bool accepted) override;

    TControl* Control;
};

// The same, freed by the layer once the drag has ended (after OnEndDrag).
class TDragControlObjectEx : public TDragControlObject {
public:
    using TDragControlObject::TDragControlObject;
};

// The drag running now, or null.
TDragObject* ActiveDragObject();
// The cursor the running drag shows (crDefault when none runs, or before it has moved
// past its threshold).
TCursor ActiveDragCursor();
