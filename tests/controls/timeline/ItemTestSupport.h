#pragma once
// What the tests of timeline rows, selections and envelopes stand on: a line container
// used as a plain window with a skin object (the rows under test hang on a parameter
// block of the test's own, not on the container's rows), a linear time scale answering
// the parameter query (one position unit per pixel unless told otherwise), and the
// stored skins the generator writes at build time.
#include "controls/timeline/LineContainer.h"
#include "controls/timeline/TimeLineParam.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"

#include <memory>
#include <string>
#include <vector>

namespace timeline_test {

// The ruler's view and range; positions map to pixels linearly.
struct Scale {
    double StartView = 0;
    double EndView = 1000;
    double MinPos = 0;
    double MaxPos = 10000;
    double PixelsPerUnit = 1;
    double SelectPos = 0;
    double MinCursorPos = -1;
    double MaxCursorPos = -1;
    int AlignInterval = 0;
};

// A parameter block on a stand-in container of the size, its query reading the scale.
struct Block {
    explicit Block(int width = 800, int height = 300);
    void UseScale(bool on);
    TKZMTimeLineParam3 Param;
    Scale View;
    std::unique_ptr<TKZMLineContainer3> Container;
    std::vector<TKZMBaseLine3*> Rows;
};

// A stored skin (the first one when no name is given), loaded with the timeline's skin kinds
// registered.
bool LoadStoredSkin(TspSkinData& skin, const std::string& name = "");
// The picture's pixel at the middle of a rectangle.
TColor MiddleOf(TspSkinData& skin, int pictureIndex, const TRect& r);

} // namespace timeline_test
