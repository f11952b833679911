#include "tests/support/media/PilotTone.h"

#include <algorithm>
#include <complex>

namespace testmedia {
namespace {

// The tone is read over windows of 25 ms, which hold whole periods of a 440 Hz pilot and of
// the 1 kHz beeps over it, stepped a quarter window at a time.
constexpr double kWindowSeconds = 0.025;
constexpr int kStepsPerWindow = 4;
// A phase this far from the window before's is a jump (the beeps' edges move it by a tenth of
// that); a level below this part of the tone's usual one is a dip.
constexpr double kJumpRadians = 0.5;
constexpr double kDipPart = 0.5;

struct Window {
    double centre = 0; // seconds
    double level = 0;
    double phase = 0;
};

std::vector<Window> windowsOf(const DecodedAudio& sound, double hz)
{
    std::vector<Window> windows;
    const std::size_t frames = sound.channels ? sound.samples.size() / std::size_t(sound.channels) : 0;
    const std::size_t width = std::size_t(std::lround(kWindowSeconds * sound.sampleRate));
    const std::size_t step = std::max<std::size_t>(1, width / kStepsPerWindow);
    for (std::size_t start = 0; width > 0 && start + width <= frames; start += step) {
        std::complex<double> sum;
        for (std::size_t i = start; i < start + width; ++i)
            sum += double(sound.samples[i * std::size_t(sound.channels)]) *
                   std::polar(1.0, -2 * M_PI * hz * double(i) / sound.sampleRate);
        windows.push_back(
            {(double(start) + double(width) / 2) / sound.sampleRate, 2 * std::abs(sum) / double(width), std::arg(sum)});
    }
    return windows;
}

double usualLevel(const std::vector<Window>& windows)
{
    std::vector<double> levels;
    for (const Window& w : windows)
        if (w.level > 0.005)
            levels.push_back(w.level);
    if (levels.empty())
        return 0;
    std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

// Adds `at` as a new place unless it continues the one noted last.
void note(std::vector<double>& places, double at, bool& inPlace)
{
    if (!inPlace)
        places.push_back(at);
    inPlace = true;
}

} // namespace

PilotReading readPilot(const DecodedAudio& sound, double hz)
{
    PilotReading reading;
    const std::vector<Window> windows = windowsOf(sound, hz);
    const double usual = usualLevel(windows);
    if (usual <= 0)
        return reading;
    const double dip = kDipPart * usual;
    std::size_t first = windows.size(), last = 0;
    for (std::size_t k = 0; k < windows.size(); ++k)
        if (windows[k].level >= dip) {
            first = std::min(first, k);
            last = k;
        }
    if (first >= windows.size())
        return reading;
    reading.from = windows[first].centre;
    reading.to = windows[last].centre;
    bool inJump = false, inDip = false;
    for (std::size_t k = first; k <= last; ++k) {
        const bool low = windows[k].level < dip;
        low ? note(reading.dips, windows[k].centre, inDip) : void(inDip = false);
        // against the window just before this one's samples, both of the tone
        const bool comparable = k >= first + kStepsPerWindow && !low && windows[k - kStepsPerWindow].level >= dip;
        const double turn =
            comparable ? std::remainder(windows[k].phase - windows[k - kStepsPerWindow].phase, 2 * M_PI) : 0;
        std::fabs(turn) > kJumpRadians ? note(reading.jumps, windows[k].centre, inJump) : void(inJump = false);
    }
    return reading;
}

} // namespace testmedia
