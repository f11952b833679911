#pragma once
// Where the timeline control places its children: the ruler in the top row right of the
// head column, the head buttons left of it, the line container below, the horizontal bar
// along the bottom and the vertical bar along the right edge. A plain function of the
// control's size, so the rules can be read and tested without windows.
#include "platform/vcl/Types.h"

#include <vector>

struct TKZMTimeLineLayoutInput {
    int Width = 0;
    int Height = 0;
    // The container's head width.
    int HeadWidth = 0;
    bool HasRuler = false;
    int RulerHeight = 0;
    bool HBarVisible = false;
    int HBarHeight = 0;
    bool VBarVisible = false;
    int VBarWidth = 0;
    // 0 places the one placeholder over the whole head area.
    int ButtonCount = 0;
};

struct TKZMTimeLineLayout {
    TRect Ruler;
    TRect Container;
    TRect HBar;
    // The vertical bar keeps its top at -1, a pixel above the control.
    TRect VBar;
    // One rectangle per head button, or the placeholder's alone.
    std::vector<TRect> Buttons;
};

TKZMTimeLineLayout LayoutTimeLine(const TKZMTimeLineLayoutInput& in);
