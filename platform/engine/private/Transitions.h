#pragma once
// The engine's transitions between two pictures and their catalogue (private to the engine).
#include "platform/engine/VideoFrame.h"

#include <cstdint>
#include <vector>

namespace kzm {

struct TransitionEntry {
    std::int32_t id;
    const char* name;
};

struct TransitionCategory {
    const char* name;
    std::vector<TransitionEntry> effects;
};

// Every category with its transitions, in catalogue order.
const std::vector<TransitionCategory>& transitionCatalogue();
bool isTransition(std::int32_t id);

// How many tiles across and down the tiled transitions cut a picture into, unless a script
// says otherwise.
constexpr std::int32_t kTransitionTilesWidth = 8;
constexpr std::int32_t kTransitionTilesHeight = 6;
constexpr std::int32_t kTransitionTilesMax = 256;

// Draws transition `id` at `amount` (0: all `from`, 1: all `to`) into `out`; the three
// pictures have the same size.
void renderTransition(std::int32_t id, const KZMFrameView& from, const KZMFrameView& to, const KZMFrameView& out,
                      double amount, std::int32_t tilesWidth, std::int32_t tilesHeight);

} // namespace kzm
