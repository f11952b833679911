#pragma once
// The audio controls draw translucent fills and outlines through GDI+: a class-library colour
// (system colours resolved) with an opacity.
#include "platform/vcl/GdiplusTypes.h"

#include <cstdint>

// The colour at this opacity (0 transparent, 255 opaque).
inline Gdiplus::Color AlphaColor(TColor color, std::uint8_t alpha)
{
    const TColor rgb = ColorToRGB(color);
    return Gdiplus::Color(alpha, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
