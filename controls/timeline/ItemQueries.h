#pragma once
// How timeline items reach the time scale and the container through their parameter
// block. Without a block, or without its parameter query (a container that no timeline
// created), every conversion answers its input.
#include "controls/timeline/TimeLineParam.h"

class TspSkinData;

namespace timeline {

// The block's parameter query, or the value itself.
double Param(const TKZMTimeLineParam3* block, TKZMTLIntParam3 kind, double value);
// The ruler's value of an ipScale code (view start 0, view end 1, MinPos 4, MaxPos 5 ...);
// fallback without a query.
double Scale(const TKZMTimeLineParam3* block, int code, double fallback);
bool HasQuery(const TKZMTimeLineParam3* block);

// A double as a pixel: truncated toward zero, saturated at +-2^29, 0 for NaN.
int Pixels(double value);
// The same, rounded to the nearest pixel.
int RoundedPixels(double value);

// The skin object of the container that holds the items, or null.
TspSkinData* ContainerSkin(const TKZMTimeLineParam3* block);

} // namespace timeline
