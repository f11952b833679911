#pragma once
// Item-id lists: a sequence of items, each a 16-bit byte count cb (counting
// itself) followed by cb - 2 bytes of data, ended by a 16-bit zero. An absolute
// list starts at the desktop, the root of the file system; each item holds one
// path component. Every list returned here belongs to the caller, who gives it
// back with DisposePIDL.
#include <cstdint>
#include <string>

struct SHITEMID {
    std::uint16_t cb;
    std::uint8_t abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

namespace KZMUTILS {

// The byte count of an item, and setting it. Items lie at any byte address, so their
// counts are read and written through these, never through SHITEMID::cb.
std::uint16_t ItemIDSize(const void* item);
void SetItemIDSize(void* item, std::uint16_t size);

// A new zeroed block of the size (at least the terminator's two bytes), or null.
LPITEMIDLIST CreatePIDL(unsigned size);
void DisposePIDL(LPITEMIDLIST pidl);
// The item after this one (the item's address plus its cb); null for null.
LPITEMIDLIST NextPIDL(LPCITEMIDLIST item);
// Total size in bytes including the terminator; 0 for null.
unsigned PIDLSize(LPCITEMIDLIST pidl);
LPITEMIDLIST CopyPIDL(LPCITEMIDLIST pidl);
// A new list of the one item followed by a terminator; null for null or an empty item.
LPITEMIDLIST CopyITEMID(const SHITEMID* item);
// The last item of the list (inside the list itself); the list when it is empty; null for null.
LPITEMIDLIST StripLastID(LPITEMIDLIST pidl);
// A new list: the items of the first (may be null) followed by the whole second.
LPITEMIDLIST ConcatPIDLs(LPCITEMIDLIST first, LPCITEMIDLIST second);

// The absolute list of an absolute path ("/" gives the empty list); null for a
// relative or empty path.
LPITEMIDLIST PathToPIDL(const std::string& path);
// The path components of a list joined under a base folder ("/" for absolute lists).
std::string PIDLToPath(LPCITEMIDLIST pidl, const std::string& base = "/");

} // namespace KZMUTILS
