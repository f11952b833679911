#pragma once
// JPEG and PNG files to and from 32-bit pixels (blue, green, red, alpha bytes in
// memory; rows top-down). Corrupt, truncated or oversized input gives false or an
// empty result, never a crash and never an exit of the program.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ImageCodecs {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra; // width * 4 bytes a row, rows top-down
};

// Largest picture decoded or encoded, in pixels; larger ones are refused.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// A JPEG file of the pixels at the quality (1-100); empty on failure.
std::vector<std::uint8_t> EncodeJpeg(const Pixels& pixels, int quality = 85);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Pixels& out);

// A PNG file of the pixels, with their alpha when withAlpha; empty on failure.
std::vector<std::uint8_t> EncodePng(const Pixels& pixels, bool withAlpha);
bool DecodePng(const std::uint8_t* data, std::size_t size, Pixels& out);

} // namespace ImageCodecs
