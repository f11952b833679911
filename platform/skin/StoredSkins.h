#pragma once
// Skins kept inside the program: compressed skin archives (see SkinArchive.h)
// held in memory, one alone or in an indexed list.
#include <string>
#include <vector>

class TspCompressedStoredSkin {
public:
    // The ini file's name inside the archive, and the archive's own file name.
    std::string FileName = "skin.ini";
    std::string CompressedFileName = "skin.skn";

    bool Empty() const { return data_.empty(); }
    const std::string& Data() const { return data_; }
    void SetData(std::string archiveBytes) { data_ = std::move(archiveBytes); }
    // Reads the archive bytes of a file; false (and empty) when it cannot be read.
    bool LoadFromCompressFile(const std::string& path);
    void Clear() { data_.clear(); }

private:
    std::string data_;
};

class TspCompressedSkinList {
public:
    struct Item {
        std::string Name;
        TspCompressedStoredSkin Skin;
    };

    int Count() const { return static_cast<int>(items_.size()); }
    // The item at an index, or null outside 0..Count()-1.
    const Item* Get(int index) const;
    void Add(const std::string& name, std::string archiveBytes);
    void Clear() { items_.clear(); }

private:
    std::vector<Item> items_;
};
