/*
 * Builds, copies and walks item-id lists kept in calloc-allocated blocks, and converts them to and
 * from slash-separated paths. Every walk advances by each item's count and stops at the first
 * count below 2, which both the zero terminator and a damaged count trigger. New lists are created
 * zeroed at their full size, so the functions copy only items and the terminator is already in
 * place.
 */
#include "foundation/ItemIdList.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The items of a list are walked until the terminator; a malformed count (one
// that cannot even hold itself) ends the list there, so a damaged list is read
// as shorter rather than walked forever.
bool isItem(const std::uint8_t* item) { return KZMUTILS::ItemIDSize(item) >= 2; }

// Splits at '/' and drops empty pieces: "/a//b/" gives a and b, while "/" and "" give nothing.
std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

} // namespace

namespace KZMUTILS {

// The lists are byte sequences without alignment: counts are copied byte-wise.
std::uint16_t ItemIDSize(const void* item)
{
    std::uint16_t cb;
    std::memcpy(&cb, item, sizeof cb);
    return cb;
}

void SetItemIDSize(void* item, std::uint16_t size) { std::memcpy(item, &size, sizeof size); }

LPITEMIDLIST CreatePIDL(unsigned size)
{
    // Even a request for 0 or 1 bytes gets room for the terminator.
    if (size < 2)
        size = 2;
    void* block = std::calloc(1, size);
    return static_cast<LPITEMIDLIST>(block);
}

void DisposePIDL(LPITEMIDLIST pidl) { std::free(pidl); }

LPITEMIDLIST NextPIDL(LPCITEMIDLIST item)
{
    if (!item)
        return nullptr;
    auto* bytes = reinterpret_cast<const std::uint8_t*>(item);
    // At the terminator cb is 0, so the same address comes back.
    return reinterpret_cast<LPITEMIDLIST>(const_cast<std::uint8_t*>(bytes + ItemIDSize(bytes)));
}

unsigned PIDLSize(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return 0;
    // Starts with the terminator's 2 bytes; items with counts 5 and 3 give 10.
    unsigned size = 2;
    for (auto* item = reinterpret_cast<const std::uint8_t*>(pidl); isItem(item); item += ItemIDSize(item))
        size += ItemIDSize(item);
    return size;
}

LPITEMIDLIST CopyPIDL(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return nullptr;
    unsigned size = PIDLSize(pidl);
    LPITEMIDLIST copy = CreatePIDL(size);
    if (copy)
        std::memcpy(copy, pidl, size - 2); // the terminator is already zero
    return copy;
}

LPITEMIDLIST CopyITEMID(const SHITEMID* item)
{
    const unsigned size = item ? ItemIDSize(item) : 0;
    if (size < 2)
        return nullptr;
    // The item's bytes are followed by two zero bytes from calloc, which end the new list.
    LPITEMIDLIST copy = CreatePIDL(size + 2u);
    if (copy)
        std::memcpy(copy, item, size);
    return copy;
}

LPITEMIDLIST StripLastID(LPITEMIDLIST pidl)
{
    if (!pidl)
        return nullptr;
    auto* last = reinterpret_cast<std::uint8_t*>(pidl);
    // Keeps the start of each item passed, so the loop ends holding the last one.
    for (auto* item = last; isItem(item); item += ItemIDSize(item))
        last = item;
    return reinterpret_cast<LPITEMIDLIST>(last);
}

LPITEMIDLIST ConcatPIDLs(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    if (!second)
        return nullptr;
    // The first list's terminator is left out: items of 4 and 6 bytes give PIDLSize 12 and
    // firstSize 10, and a second list of size 8 makes an 18-byte block.
    unsigned firstSize = first ? PIDLSize(first) - 2 : 0;
    unsigned secondSize = PIDLSize(second);
    LPITEMIDLIST list = CreatePIDL(firstSize + secondSize);
    if (!list)
        return nullptr;
    auto* bytes = reinterpret_cast<std::uint8_t*>(list);
    if (firstSize)
        std::memcpy(bytes, first, firstSize);
    std::memcpy(bytes + firstSize, second, secondSize - 2);
    return list;
}

LPITEMIDLIST PathToPIDL(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return nullptr;
    std::vector<std::string> parts = components(path);
    unsigned size = 2;
    for (const std::string& part : parts) {
        // cb counts its own 2 bytes in 16 bits, so a component longer than 65533 bytes cannot be
        // stored.
        if (part.size() > 0xFFFF - 2)
            return nullptr;
        // For "/usr/lib": 2 + (3 + 2) + (3 + 2) = 12 bytes.
        size += static_cast<unsigned>(part.size()) + 2;
    }
    LPITEMIDLIST list = CreatePIDL(size);
    if (!list)
        return nullptr;
    auto* out = reinterpret_cast<std::uint8_t*>(list);
    for (const std::string& part : parts) {
        auto cb = static_cast<std::uint16_t>(part.size() + 2);
        SetItemIDSize(out, cb);
        std::memcpy(out + 2, part.data(), part.size());
        out += cb;
    }
    return list;
}

std::string PIDLToPath(LPCITEMIDLIST pidl, const std::string& base)
{
    std::string path = base;
    if (!pidl)
        return path;
    for (auto* item = reinterpret_cast<const std::uint8_t*>(pidl); isItem(item); item += ItemIDSize(item)) {
        // A separator is added only when the path so far does not end in one: base "/" with items
        // usr and lib gives "/usr/lib", and an empty base gives the same.
        if (path.empty() || path.back() != '/')
            path += '/';
        path.append(reinterpret_cast<const char*>(item + 2), ItemIDSize(item) - 2);
    }
    return path;
}

} // namespace KZMUTILS
