/*
 * Keeps compressed skin archives as raw bytes in memory, either read whole from a file or handed
 * in, and keeps named archives in a list indexed from zero.
 */
#include "platform/skin/StoredSkins.h"

#include <fstream>
#include <sstream>

bool TspCompressedStoredSkin::LoadFromCompressFile(const std::string& path)
{
    data_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    data_ = bytes.str();
    // An empty file counts as a failure, the same as an unreadable one.
    return !data_.empty();
}

const TspCompressedSkinList::Item* TspCompressedSkinList::Get(int index) const
{
    return index >= 0 && index < Count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

void TspCompressedSkinList::Add(const std::string& name, std::string archiveBytes)
{
    Item item;
    item.Name = name;
    item.Skin.SetData(std::move(archiveBytes));
    items_.push_back(std::move(item));
}
