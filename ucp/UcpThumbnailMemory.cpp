/*
 * Held thumbnails sit in a recency list, newest at the front, with a map from item to list node so
 * Touch and Forget find entries without a scan; bytes_ is the sum of their bytes.
 */
#include "ucp/UcpThumbnailMemory.h"

std::vector<UcpImageFileItem*> UcpThumbnailMemory::Hold(UcpImageFileItem* item, std::size_t bytes)
{
    Forget(item);
    recent_.push_front({item, bytes});
    where_[item] = recent_.begin();
    bytes_ += bytes;
    std::vector<UcpImageFileItem*> released;
    // The newest entry is never let go, even when it alone passes the limit.
    while (bytes_ > limit_ && recent_.size() > 1) {
        const Held oldest = recent_.back();
        released.push_back(oldest.item);
        Forget(oldest.item);
    }
    return released;
}

void UcpThumbnailMemory::Touch(const UcpImageFileItem* item)
{
    const auto it = where_.find(item);
    if (it != where_.end())
        recent_.splice(recent_.begin(), recent_, it->second);
}

void UcpThumbnailMemory::Forget(const UcpImageFileItem* item)
{
    const auto it = where_.find(item);
    if (it == where_.end())
        return;
    bytes_ -= it->second->bytes;
    recent_.erase(it->second);
    where_.erase(it);
}

void UcpThumbnailMemory::Clear()
{
    recent_.clear();
    where_.clear();
    bytes_ = 0;
}
