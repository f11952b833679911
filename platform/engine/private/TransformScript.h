#pragma once
// A parsed transforms script (private to the engine): the steps that run in order on the
// working picture.
#include "platform/engine/private/AnimatedText.h"
#include "platform/engine/private/Timeline.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kzm {

// "ImageTransform-TransformResize": a missing size keeps the picture's.
struct ResizeStep {
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
    bool smooth = true;
};

// "ImageCompose-Render": transition `effectId` from source 1 (else the working picture) to
// source 2.
struct ComposeStep {
    std::int32_t effectId = 0;
    std::int32_t tilesWidth = 0;
    std::int32_t tilesHeight = 0;
    Timeline timeline;
};

// "ImagePaint-DrawAnimatedText".
struct TextStep {
    AnimatedTextStyle style;
    Timeline timeline;
};

using TransformStep = std::variant<ResizeStep, ComposeStep, TextStep>;

struct TransformScript {
    std::vector<TransformStep> steps;
};

// Limits of what a script may ask for.
constexpr std::size_t kScriptMaxBytes = 1u << 20;
constexpr std::size_t kScriptMaxSteps = 64;
constexpr std::int32_t kScriptMaxSide = 4096;
// The largest working picture, and the pixels all steps of one run may produce together.
constexpr std::int64_t kScriptMaxPixels = std::int64_t(kScriptMaxSide) * kScriptMaxSide / 4;
constexpr std::int64_t kScriptMaxWork = 16 * kScriptMaxPixels;

// Empty for a text that is not a well-formed "transforms" document of known elements and
// transitions, or that passes the limits above.
std::optional<TransformScript> parseTransformScript(const std::string& text);

} // namespace kzm
