/*
 * Walks an ASF file's top-level objects from its start and answers whether either index object is
 * among them. Each object's 24-byte head, a 16-byte ID then a 64-bit size, is read, and the walk
 * moves on by that size. The first object must be the header. A failed read, a size under 24, or
 * 64 objects without an index each answer false.
 */
#include "platform/engine/private/AsfIndex.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace kzm {
namespace {

using Guid = std::array<std::uint8_t, 16>;
// Top-level object ids as stored in the file.
constexpr Guid kHeader{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kSimpleIndex{0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11,
                            0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xCB};
constexpr Guid kIndex{0xD3, 0x29, 0xE2, 0xD6, 0xDA, 0x35, 0xD1, 0x11, 0x90, 0x34, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xBE};
constexpr int kMaxObjects = 64;

} // namespace

bool asfHasIndex(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::uint64_t offset = 0;
    for (int i = 0; i < kMaxObjects && file; ++i) {
        std::array<std::uint8_t, 24> head{};
        file.seekg(static_cast<std::streamoff>(offset));
        if (!file.read(reinterpret_cast<char*>(head.data()), head.size()))
            return false;
        Guid id;
        std::memcpy(id.data(), head.data(), id.size());
        if (i == 0 && id != kHeader)
            return false;
        if (id == kSimpleIndex || id == kIndex)
            return true;
        std::uint64_t size = 0;
        // The size is the 8 bytes after the ID, little-endian: the loop shifts in byte 23 first,
        // so that byte ends up highest.
        for (int b = 7; b >= 0; --b)
            size = size << 8 | head[16 + b];
        if (size < 24)
            return false; // a streamed file leaves the data size open: nothing follows
        offset += size;
    }
    return false;
}

} // namespace kzm
