#pragma once
// How a box a user must find (a check box) shows on what is around it: each of its four
// sides against the ground it sits on.
#include "tests/support/PixelContrast.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pixel_contrast {

// A box's sides are the outermost pixels of its rectangle, each compared with the ground under
// it: the same place painted without the box (a window, a row). A side stands out by the median
// of its pixels' contrasts, so that a rounded corner does not count; the box by its weakest
// side. A box not drawn, or a side in its ground's own colour, stands out 1:1.
struct OutlineShowing {
    std::string weakestSide;
    double contrast = 1.0;
    bool StandsOut(double ratio = kMarkVisible) const { return contrast >= ratio; }
};

inline OutlineShowing OutlineOnGround(TBitmap& withBox, TBitmap& ground, const TRect& box)
{
    struct Side {
        const char* name;
        int x, y, dx, dy, length; // the first pixel and the step along the side
    };
    const Side sides[] = {
        {"top", box.left, box.top, 1, 0, box.Width()},
        {"bottom", box.left, box.bottom - 1, 1, 0, box.Width()},
        {"left", box.left, box.top, 0, 1, box.Height()},
        {"right", box.right - 1, box.top, 0, 1, box.Height()},
    };
    OutlineShowing showing;
    for (const Side& side : sides) {
        std::vector<double> contrasts;
        for (int i = 0; i < side.length; ++i) {
            const int x = side.x + i * side.dx, y = side.y + i * side.dy;
            if (x >= 0 && y >= 0 && x < withBox.Width() && y < withBox.Height())
                contrasts.push_back(Ratio(withBox.Canvas()->Pixel(x, y), ground.Canvas()->Pixel(x, y)));
        }
        if (contrasts.empty())
            return {side.name, 1.0};
        std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
        if (showing.weakestSide.empty() || contrasts[contrasts.size() / 2] < showing.contrast)
            showing = {side.name, contrasts[contrasts.size() / 2]};
    }
    return showing;
}

// A ground of one colour, as large as the picture: a row's, where the box sits inside a row.
inline std::unique_ptr<TBitmap> PlainGround(TBitmap& picture, TColor colour)
{
    auto ground = std::make_unique<TBitmap>(picture.Width(), picture.Height());
    ground->Canvas()->Brush()->SetColor(colour);
    ground->Canvas()->FillRect({0, 0, picture.Width(), picture.Height()});
    return ground;
}

} // namespace pixel_contrast
