#pragma once
// Item identifier lists owned by the test that made them.
#include "foundation/ItemIdList.h"

#include <memory>
#include <string>

namespace pidltest {

struct PidlDeleter {
    void operator()(ITEMIDLIST* p) const { KZMUTILS::DisposePIDL(p); }
};
using Pidl = std::unique_ptr<ITEMIDLIST, PidlDeleter>;

inline Pidl fromPath(const std::string& path) { return Pidl(KZMUTILS::PathToPIDL(path)); }

} // namespace pidltest
