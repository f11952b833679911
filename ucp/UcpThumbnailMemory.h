#pragma once
// The memory the thumbnails of a file collection's items may take: the items that hold one,
// from the most recently shown to the least, and their bytes. When a new thumbnail would pass
// the limit, the least recently shown ones are let go (the item asks again when next shown).
#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

class UcpImageFileItem;

class UcpThumbnailMemory {
public:
    explicit UcpThumbnailMemory(std::size_t limit) : limit_(limit) {}

    // The item now holds a thumbnail of that many bytes and is the most recently shown. The
    // answer: the items whose thumbnails are to be let go, least recently shown first.
    std::vector<UcpImageFileItem*> Hold(UcpImageFileItem* item, std::size_t bytes);
    // The item's thumbnail was shown.
    void Touch(const UcpImageFileItem* item);
    // The item holds no thumbnail any more, or is going.
    void Forget(const UcpImageFileItem* item);
    void Clear();
    std::size_t Bytes() const { return bytes_; }
    std::size_t Limit() const { return limit_; }
    void SetLimit(std::size_t limit) { limit_ = limit; }

private:
    struct Held {
        UcpImageFileItem* item;
        std::size_t bytes;
    };
    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::list<Held> recent_;
    std::unordered_map<const UcpImageFileItem*, std::list<Held>::iterator> where_;
};
