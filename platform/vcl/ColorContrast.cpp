/*
 * Computes the relative luminance of a colour from its linearised sRGB channels and turns two
 * luminances into a ratio. InkStandingOut scores each ink by its worst ratio over all grounds,
 * works out the ground luminances only once, and stops at the first ink that meets the ratio.
 */
#include "platform/vcl/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Brighter over darker, each offset by 0.05: black and white give 1.05 / 0.05 = 21, and equal
// values give 1.
double luminanceContrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

} // namespace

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
    return luminanceContrast(ColorLuminance(first), ColorLuminance(second));
}

TColor InkStandingOut(const std::vector<TColor>& inks, const std::vector<TColor>& grounds, double ratio)
{
    if (inks.empty())
        return clNone;
    std::vector<double> groundLuminances;
    groundLuminances.reserve(grounds.size());
    for (TColor ground : grounds)
        groundLuminances.push_back(ColorLuminance(ground));
    const auto weakest = [&](TColor ink) {
        const double l = ColorLuminance(ink);
        // 21 is the highest ratio possible, so with no grounds every ink scores 21 and the first
        // ink wins.
        double least = 21.0;
        for (double ground : groundLuminances)
            least = std::min(least, luminanceContrast(l, ground));
        return least;
    };
    TColor best = inks.front();
    double bestContrast = weakest(best);
    for (TColor ink : inks) {
        const double contrast = weakest(ink);
        if (contrast >= ratio)
            return ink;
        if (contrast > bestContrast) {
            best = ink;
            bestContrast = contrast;
        }
    }
    return best;
}
