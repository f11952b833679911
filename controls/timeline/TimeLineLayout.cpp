#include "controls/timeline/TimeLineLayout.h"

#include <algorithm>

namespace {

// A control too small for its parts gets empty rectangles, never negative sizes.
TRect sized(int left, int top, int right, int bottom)
{
    return TRect(left, top, std::max(left, right), std::max(top, bottom));
}

} // namespace

TKZMTimeLineLayout LayoutTimeLine(const TKZMTimeLineLayoutInput& in)
{
    TKZMTimeLineLayout out;
    const int hw = std::max(in.HeadWidth, 0);
    // Without a ruler the head row is a third of the head column high.
    const int top = in.HasRuler ? in.RulerHeight : hw / 3;
    const int hbar = in.HBarVisible ? in.HBarHeight : 0;
    const int vbar = in.VBarVisible ? in.VBarWidth : 0;

    out.Container = sized(0, top, in.Width - vbar, in.Height - hbar);
    out.Ruler = sized(hw, 0, out.Container.right, in.RulerHeight);
    if (in.HBarVisible)
        out.HBar = sized(0, in.Height - hbar, in.Width - vbar, in.Height);
    if (in.VBarVisible)
        out.VBar = sized(in.Width - vbar, -1, in.Width, -1 + in.Height - hbar);

    if (in.ButtonCount < 1) {
        out.Buttons.push_back(sized(0, 0, hw, top));
        return out;
    }
    // Equal widths side by side; the last one takes what the division leaves.
    const int each = hw / in.ButtonCount;
    for (int i = 0; i < in.ButtonCount; ++i)
        out.Buttons.push_back(sized(i * each, 0, i * each + each, top));
    out.Buttons.back().right = std::max(out.Buttons.back().left, hw);
    return out;
}
