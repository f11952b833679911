/*
 * Renders the picture between two transition frames and lists the transitions by id and category.
 * renderTransition clamps the progress, copies one picture outright at either end, and otherwise
 * sends the fades-through and the slides to their own renderers. Every other id goes to
 * renderMask, which asks maskWeight for a weight per pixel and blends with mix. Pixels are 32-bit
 * words read row by row from views the same size as the output. isTransition looks an id up in the
 * catalogue, which is how script parsing rejects unknown effects.
 */
#include "platform/engine/private/Transitions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kzm {

namespace {

enum TransitionId : std::int32_t {
    CrossFade = 1,
    FadeThroughBlack = 2,
    FadeThroughWhite = 3,
    Dissolve = 4,
    WipeRight = 101,
    WipeLeft = 102,
    WipeDown = 103,
    WipeUp = 104,
    SoftWipeRight = 105,
    SlideFromLeft = 201,
    SlideFromRight = 202,
    SlideFromTop = 203,
    SlideFromBottom = 204,
    PushLeft = 205,
    CircleOpen = 301,
    Diamond = 302,
    BarnDoors = 303,
    Checkerboard = 401,
    BlindsHorizontal = 402,
    BlindsVertical = 403,
    RandomTiles = 404,
};

struct Geometry {
    std::int32_t width;
    std::int32_t height;
};

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double weight)
{
    // The weight becomes an integer from 0 to 256, and each of the four bytes, alpha included, is
    // blended on its own. For example, weight 0.5 gives w 128, so bytes 0 and 255 give 127; w 256
    // gives b exactly.
    const int w = static_cast<int>(std::lround(std::clamp(weight, 0.0, 1.0) * 256.0));
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        result |= static_cast<std::uint32_t>(ca + (((cb - ca) * w) >> 8)) << shift;
    }
    return result;
}

// A fixed pseudo-random number in [0, 1) for a position: the same picture every time.
double hashOf(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // Keeps the top 24 bits and divides by 2^24, so the result is below 1.
    return static_cast<double>(h >> 8) / static_cast<double>(1u << 24);
}

// The weight of `to` at a pixel for the transitions that choose per pixel.
double maskWeight(std::int32_t id, std::int32_t x, std::int32_t y, Geometry g, double p, std::int32_t tilesW,
                  std::int32_t tilesH)
{
    const double w = g.width;
    const double h = g.height;
    const double tileW = w / tilesW;
    const double tileH = h / tilesH;
    // The tile index is clamped so that rounding at the right or bottom edge cannot give an index
    // equal to tilesW or tilesH.
    const auto tileX = std::min<std::int32_t>(tilesW - 1, static_cast<std::int32_t>(x / tileW));
    const auto tileY = std::min<std::int32_t>(tilesH - 1, static_cast<std::int32_t>(y / tileH));
    switch (id) {
    // A pixel switches once its fixed hash falls below the progress, so about a fraction p of the
    // pixels show `to`.
    case Dissolve: return hashOf(x, y) < p ? 1.0 : 0.0;
    case WipeRight: return x < p * w ? 1.0 : 0.0;
    case WipeLeft: return x >= (1.0 - p) * w ? 1.0 : 0.0;
    case WipeDown: return y < p * h ? 1.0 : 0.0;
    case WipeUp: return y >= (1.0 - p) * h ? 1.0 : 0.0;
    case SoftWipeRight: {
        const double band = 0.25 * w;
        // The soft edge is a quarter of the width wide. With width 100 and p 0.5, the weight is
        // (62.5 - x) / 25: 1 up to x 37.5, 0.5 at x 50 and 0 from x 62.5.
        return std::clamp((p * (w + band) - x) / band, 0.0, 1.0);
    }
    case CircleOpen: {
        const double dx = x + 0.5 - w / 2;
        const double dy = y + 0.5 - h / 2;
        // The radius grows to the half-diagonal, so the corners are covered as p nears 1, and the
        // edge is softened over one pixel.
        return std::clamp(p * std::hypot(w / 2, h / 2) - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
    }
    case Diamond: return std::fabs(x + 0.5 - w / 2) / w + std::fabs(y + 0.5 - h / 2) / h < p ? 1.0 : 0.0;
    case BarnDoors: return std::fabs(x + 0.5 - w / 2) < p * w / 2 ? 1.0 : 0.0;
    case Checkerboard: {
        const bool first = (tileX + tileY) % 2 == 0;
        // Even tiles fill during the first half and odd ones during the second. At p 0.25, even
        // tiles have local 0.5 and fill their left half, while odd tiles have local -0.5 and show
        // none.
        const double local = first ? 2.0 * p : 2.0 * p - 1.0;
        return x - tileX * tileW < local * tileW ? 1.0 : 0.0;
    }
    case BlindsHorizontal: return y - tileY * tileH < p * tileH ? 1.0 : 0.0;
    case BlindsVertical: return x - tileX * tileW < p * tileW ? 1.0 : 0.0;
    case RandomTiles:
        return hashOf(static_cast<std::uint32_t>(tileX), static_cast<std::uint32_t>(tileY)) < p ? 1.0 : 0.0;
    // CrossFade and any id not listed here blend the whole picture uniformly by p.
    default: return p;
    }
}

void renderMask(std::int32_t id, const KZMFrameView& from, const KZMFrameView& to, const KZMFrameView& out, double p,
                std::int32_t tilesW, std::int32_t tilesH)
{
    const Geometry g{out.width, out.height};
    for (std::int32_t y = 0; y < out.height; ++y) {
        const std::uint32_t* a = from.row(y);
        const std::uint32_t* b = to.row(y);
        std::uint32_t* o = out.row(y);
        // from and to are read at out's width and height, so both must be at least as large as
        // out.
        for (std::int32_t x = 0; x < out.width; ++x)
            o[x] = mix(a[x], b[x], maskWeight(id, x, y, g, p, tilesW, tilesH));
    }
}

void renderFadeThrough(std::uint32_t between, const KZMFrameView& from, const KZMFrameView& to, const KZMFrameView& out,
                       double p)
{
    const bool first = p < 0.5;
    const KZMFrameView& picture = first ? from : to;
    // In the first half `from` moves toward the colour, and in the second the colour gives way to
    // `to`. At p 0.25 the weight is 0.5 toward the colour.
    const double weight = first ? 2.0 * p : 2.0 - 2.0 * p;
    for (std::int32_t y = 0; y < out.height; ++y) {
        const std::uint32_t* s = picture.row(y);
        std::uint32_t* o = out.row(y);
        for (std::int32_t x = 0; x < out.width; ++x)
            o[x] = mix(s[x], (s[x] & 0xFF000000u) | between, weight);
    }
}

// A pixel of `to` shifted by (dx, dy) where it covers the picture, else of `from` shifted
// by (fromDx, fromDy).
void renderShift(const KZMFrameView& from, const KZMFrameView& to, const KZMFrameView& out, std::int32_t dx,
                 std::int32_t dy, std::int32_t fromDx, std::int32_t fromDy)
{
    for (std::int32_t y = 0; y < out.height; ++y) {
        std::uint32_t* o = out.row(y);
        for (std::int32_t x = 0; x < out.width; ++x) {
            const std::int32_t tx = x - dx;
            const std::int32_t ty = y - dy;
            if (tx >= 0 && tx < out.width && ty >= 0 && ty < out.height) {
                o[x] = to.row(ty)[tx];
                continue;
            }
            // Positions that `from` does not reach either are clamped to its nearest edge pixel.
            const std::int32_t fx = std::clamp(x - fromDx, 0, out.width - 1);
            const std::int32_t fy = std::clamp(y - fromDy, 0, out.height - 1);
            o[x] = from.row(fy)[fx];
        }
    }
}

void copyPicture(const KZMFrameView& source, const KZMFrameView& out)
{
    for (std::int32_t y = 0; y < out.height; ++y)
        std::memcpy(out.row(y), source.row(y), static_cast<std::size_t>(out.width) * 4);
}

} // namespace

const std::vector<TransitionCategory>& transitionCatalogue()
{
    // Built once, on the first call; both isTransition and the parser's checks read this list.
    static const std::vector<TransitionCategory> catalogue{
        {"Fades",
         {{CrossFade, "Cross fade"},
          {FadeThroughBlack, "Fade through black"},
          {FadeThroughWhite, "Fade through white"},
          {Dissolve, "Dissolve"}}},
        {"Wipes",
         {{WipeRight, "Wipe right"},
          {WipeLeft, "Wipe left"},
          {WipeDown, "Wipe down"},
          {WipeUp, "Wipe up"},
          {SoftWipeRight, "Soft wipe right"}}},
        {"Slides",
         {{SlideFromLeft, "Slide in from the left"},
          {SlideFromRight, "Slide in from the right"},
          {SlideFromTop, "Slide in from the top"},
          {SlideFromBottom, "Slide in from the bottom"},
          {PushLeft, "Push left"}}},
        {"Shapes", {{CircleOpen, "Circle"}, {Diamond, "Diamond"}, {BarnDoors, "Barn doors"}}},
        {"Tiles",
         {{Checkerboard, "Checkerboard"},
          {BlindsHorizontal, "Blinds"},
          {BlindsVertical, "Vertical blinds"},
          {RandomTiles, "Random tiles"}}},
    };
    return catalogue;
}

bool isTransition(std::int32_t id)
{
    for (const auto& category : transitionCatalogue())
        for (const auto& effect : category.effects)
            if (effect.id == id)
                return true;
    return false;
}

void renderTransition(std::int32_t id, const KZMFrameView& from, const KZMFrameView& to, const KZMFrameView& out,
                      double amount, std::int32_t tilesWidth, std::int32_t tilesHeight)
{
    const double p = std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 1.0);
    // A NaN progress counts as 0. At either end the matching picture is copied with no blending.
    if (p <= 0.0 || p >= 1.0) {
        copyPicture(p <= 0.0 ? from : to, out);
        return;
    }
    // Tiles are limited to the output's size, so each tile is at least one pixel wide and tall.
    const std::int32_t tilesW = std::clamp(tilesWidth, 1, std::min(kTransitionTilesMax, out.width));
    const std::int32_t tilesH = std::clamp(tilesHeight, 1, std::min(kTransitionTilesMax, out.height));
    const auto across = static_cast<std::int32_t>(std::lround((1.0 - p) * out.width));
    const auto down = static_cast<std::int32_t>(std::lround((1.0 - p) * out.height));
    switch (id) {
    case FadeThroughBlack: return renderFadeThrough(0x000000u, from, to, out, p);
    case FadeThroughWhite: return renderFadeThrough(0xFFFFFFu, from, to, out, p);
    // With width 100 and p 0.25, across is 75, so `to` columns 75 to 99 appear at x 0 to 24,
    // entering from the left.
    case SlideFromLeft: return renderShift(from, to, out, -across, 0, 0, 0);
    case SlideFromRight: return renderShift(from, to, out, across, 0, 0, 0);
    case SlideFromTop: return renderShift(from, to, out, 0, -down, 0, 0);
    case SlideFromBottom: return renderShift(from, to, out, 0, down, 0, 0);
    // `to` enters from the right while `from` moves left with it. With width 100 and p 0.3, across
    // is 70, and x below 70 shows `from` at x + 30.
    case PushLeft: return renderShift(from, to, out, across, 0, across - out.width, 0);
    default: return renderMask(id, from, to, out, p, tilesW, tilesH);
    }
}

} // namespace kzm
