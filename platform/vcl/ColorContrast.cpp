#include "platform/vcl/ColorContrast.h"

#include <algorithm>
#include <cmath>

double ColorLuminance(TColor color)
{
    const auto rgb = static_cast<COLORREF>(ColorToRGB(color));
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(rgb)) + 0.7152 * linear(GetGValue(rgb)) + 0.0722 * linear(GetBValue(rgb));
}

double ColorContrast(TColor first, TColor second)
{
    const double a = ColorLuminance(first), b = ColorLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
