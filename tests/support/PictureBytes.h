#pragma once
// Picture files built byte by byte: headers that announce a size their bytes do not hold.
#include <cstdint>
#include <string>

namespace testsupport {

inline std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : bytes) {
        crc ^= ch;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string Chunk(const std::string& typeAndData)
{
    return BigEndian(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData + BigEndian(Crc32(typeAndData));
}

// A PNG that declares its size and holds no pixels.
inline std::string PngHeaderOnly(std::uint32_t w, std::uint32_t h)
{
    const std::string ihdr = "IHDR" + BigEndian(w) + BigEndian(h) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk(ihdr) + Chunk("IDAT") + Chunk("IEND");
}

inline std::string LittleEndian(std::uint32_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(v >> (8 * i));
    return out;
}

// A bitmap with the short 12-byte header, 24 bits a pixel, its pixels at `offset` (a
// negative height stores the rows top-down).
inline std::string CoreBitmap(int width, int height, const std::string& pixels, std::uint32_t offset = 26)
{
    const std::string header = LittleEndian(12, 4) + LittleEndian(static_cast<std::uint32_t>(width), 2) +
                               LittleEndian(static_cast<std::uint32_t>(height), 2) + LittleEndian(1, 2) +
                               LittleEndian(24, 2);
    return "BM" + LittleEndian(static_cast<std::uint32_t>(26 + pixels.size()), 4) + LittleEndian(0, 4) +
           LittleEndian(offset, 4) + header + pixels;
}

} // namespace testsupport
