#pragma once
// The drag running inside the program; private to the layer.
#include "platform/vcl/Controls.h"

// Starts the control's drag (nothing while another one runs).
void StartDrag(TControl* control, bool immediate, int threshold);
// Ends the running drag: a drop where the target accepts, else a cancel.
void FinishDrag(bool drop);
// The control being dragged, or null.
TControl* DraggedControl();
class TDragImageList;
// A drag picture list is being freed: the drag shows none from now on.
void ForgetDragImages(TDragImageList* images);
// A control is being freed: the drag forgets it (a dragged one ends without events).
void ForgetDragControl(TControl* control);
