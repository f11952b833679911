/*
 * Implements the shared row behavior: the painted height, a row rectangle offset by the
 * container's top and the row's indent, the mouse state set on press and cleared on release, and
 * the scroll-into-view request.
 */
#include "controls/timeline/BaseLine.h"

#include "controls/timeline/LineContainerLink.h"

TKZMBaseLine3::TKZMBaseLine3() { drawRect_ = viewRect_ = TRect(0, 0, 0, 0); }

// A row that is updating reports its stored height, even while it is visible.
int TKZMBaseLine3::GetHeight() const { return visible_ && !Updating() ? viewRect_.Height() : height_; }

TRect TKZMBaseLine3::GetItemRect(bool)
{
    TRect r = drawRect_;
    const TWinControl* container = Container();
    // Without a container the offset is 0, and the rect stays in container coordinates.
    const int top = container ? container->Top() : 0;
    r.top += top;
    r.bottom += top;
    r.left += indent_;
    r.right += indent_;
    return r;
}

int TKZMBaseLine3::MouseDown(TMouseButton button, TShiftState, int, int)
{
    MouseState = button == mbRight ? 2 : 7;
    // Returns -1 on both press and release.
    return -1;
}

int TKZMBaseLine3::MouseUp(TMouseButton, TShiftState, int, int)
{
    MouseState = 0;
    return -1;
}

void TKZMBaseLine3::MakeVisible()
{
    // Does nothing without a param or a container.
    if (param_ && param_->Container)
        ContainerMakeVisible(param_->Container, this);
}
