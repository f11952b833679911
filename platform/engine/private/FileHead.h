#pragma once
// The first bytes of a file the span's measure reads: the file's size, the bytes its header
// states it holds, and the hash that tells apart a file written anew at the same size and time,
// for which a kept measure no longer holds (private to the engine).
#include "platform/engine/private/ContainerExtent.h"

#include <cstdint>
#include <string>

namespace kzm::transcode {

struct FileHead {
    std::int64_t size = -1;
    ContainerExtent extent;
    std::uint64_t hash = 0; // of the bytes read: a file rewritten at the same size and time differs
};

// The head of the local file at `path`; a size of -1 where it cannot be opened.
FileHead readHead(const std::string& path);

} // namespace kzm::transcode
