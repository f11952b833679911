#include "controls/timeline/ItemQueries.h"

#include "controls/timeline/LineContainerLink.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(value, low, high)));
}

int RoundedPixels(double value) { return Pixels(std::round(value)); }

TspSkinData* ContainerSkin(const TKZMTimeLineParam3* block)
{
    return block && block->Container ? ContainerSkinData(block->Container) : nullptr;
}

} // namespace timeline
