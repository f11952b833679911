#include "controls/timeline/ItemQueries.h"

#include "controls/timeline/LineContainerLink.h"

#include <algorithm>
#include <cmath>

namespace timeline {

double Param(const TKZMTimeLineParam3* block, TKZMTLIntParam3 kind, double value)
{
    return block ? block->Parametr(kind, value) : value;
}

double Scale(const TKZMTimeLineParam3* block, int code, double fallback)
{
    return HasQuery(block) ? block->Parametr(ipScale, code) : fallback;
}

bool HasQuery(const TKZMTimeLineParam3* block) { return block && block->OnGetParametr; }

int Pixels(double value)
{
    if (std::isnan(value))
        return 0;
    // Far beyond any screen, and small enough that a width between two such pixels fits an int.
    constexpr double high = 1 << 29, low = -high;
    return static_cast<int>(std::trunc(std::clamp(value, low, high)));
}

int RoundedPixels(double value) { return Pixels(std::round(value)); }

TspSkinData* ContainerSkin(const TKZMTimeLineParam3* block)
{
    return block && block->Container ? ContainerSkinData(block->Container) : nullptr;
}

} // namespace timeline
