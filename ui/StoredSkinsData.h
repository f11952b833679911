#pragma once
// The eleven stored skins as compressed-skin bytes, in stored-skin index order.
// The definition is drawn and written by tools/skingen at build time.
#include <cstddef>
#include <vector>

struct StoredSkinBlob {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

const std::vector<StoredSkinBlob>& StoredSkinBlobs();
