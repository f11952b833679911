#pragma once
// The frame painter: lays one frame over another.
#include "platform/engine/Com.h"

#include <cstdint>

// The colour that stays transparent in a masked draw (magenta, RGB order).
constexpr std::uint32_t KZM_COLOR_KEY = 0xFF00FF;

class TCKZMVideoFramePainter {
public:
    // Copies `source` onto `destination` with its top-left corner at (x, y), clipped to the
    // destination. Pixels whose colour is the key stay unpainted; with a `mask` frame (of
    // the source's size) the mask's key pixels decide instead.
    HRESULT DrawMasked(IUnknown* destination, std::int32_t x, std::int32_t y, IUnknown* source, IUnknown* mask);
};
