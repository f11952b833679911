/*
 * Keeps composed skin pictures in a cache bounded by pixel bytes, least recently used first out. A
 * list ordered most recently used first holds the entries, and a hash map from key to list
 * iterator finds them. find moves a hit to the front; keep adds at the front after dropping
 * entries from the back until the new one fits. Each step that reads or changes the entries takes
 * the one mutex; Picture composes outside it, so two callers may compose the same key, and the
 * second keep is then ignored.
 */
#include "platform/skin/SkinPictureCache.h"

#include "platform/vcl/Bitmap.h"

#include <functional>

namespace {

// Enough for the rows, cells and frames of a few large skinned windows.
constexpr std::size_t kSharedByteLimit = 32u << 20;

// Four bytes per pixel, as for the 32-bit pictures create makes: a 200 by 20 row costs 16000
// bytes. Casting before multiplying keeps a large size from overflowing int.
std::size_t pixelBytes(const TSize& size)
{
    return static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy) * 4u;
}

} // namespace

std::size_t TspComposedPictureCache::KeyHash::operator()(const TspComposedPictureKey& key) const
{
    // Starts from the source stamp and folds in every field operator== compares, in a fixed order,
    // so equal keys always hash equally.
    std::size_t hash = std::hash<std::uint64_t>()(key.SourceStamp);
    const auto mix = [&hash](int value) {
        hash ^= std::hash<int>()(value) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    };
    for (const TRect& r : {key.Part, key.Client}) {
        mix(r.left);
        mix(r.top);
        mix(r.right);
        mix(r.bottom);
    }
    for (const TPoint& p : {key.LeftTop, key.RightTop, key.LeftBottom, key.RightBottom}) {
        mix(p.x);
        mix(p.y);
    }
    mix(key.Size.cx);
    mix(key.Size.cy);
    mix(key.Look);
    return hash;
}

TspComposedPictureCache::TspComposedPictureCache(std::size_t byteLimit) : byteLimit_(byteLimit) {}

TspComposedPictureCache::~TspComposedPictureCache() = default;

// Built on first use with kSharedByteLimit, 32u << 20 = 33554432 bytes.
TspComposedPictureCache& TspComposedPictureCache::Shared()
{
    static TspComposedPictureCache shared(kSharedByteLimit);
    return shared;
}

std::shared_ptr<TBitmap> TspComposedPictureCache::find(const TspComposedPictureKey& key)
{
    const std::lock_guard lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    // splice relinks the hit to the front without copying it or invalidating the iterator stored
    // in index_.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->picture;
}

std::shared_ptr<TBitmap> TspComposedPictureCache::create(const TSize& size)
{
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    auto picture = std::make_shared<TBitmap>(size.cx, size.cy);
    // The bitmap can refuse a size, so its dimensions are checked after construction; a refused
    // size gives null and nothing is composed or kept.
    if (picture->Width() != size.cx || picture->Height() != size.cy)
        return nullptr; // a size the bitmap refused
    picture->SetPixelFormat(pf32bit);
    return picture;
}

void TspComposedPictureCache::keep(const TspComposedPictureKey& key, const std::shared_ptr<TBitmap>& picture)
{
    const std::size_t bytes = pixelBytes(key.Size);
    const std::lock_guard lock(mutex_);
    // A picture larger than the whole limit could never fit, so it is handed back unkept; for a
    // key already kept, the first picture stays.
    if (bytes > byteLimit_ || index_.contains(key))
        return;
    // bytes <= byteLimit_ here, so this cannot wrap: limit 100, held 90, new 30 trims until at
    // most 70 remain.
    trimTo(byteLimit_ - bytes);
    order_.push_front(Entry{key, picture, bytes});
    // std::list iterators stay valid through splice and other erasures, so index_ and order_ stay
    // in step.
    index_.emplace(key, order_.begin());
    bytes_ += bytes;
}

void TspComposedPictureCache::trimTo(std::size_t byteLimit)
{
    // Evicts from the back, the least recently used end, erasing the map entry while the key it
    // reads still exists.
    while (bytes_ > byteLimit && !order_.empty()) {
        bytes_ -= order_.back().bytes;
        index_.erase(order_.back().key);
        order_.pop_back();
    }
}

void TspComposedPictureCache::SetByteLimit(std::size_t byteLimit)
{
    const std::lock_guard lock(mutex_);
    byteLimit_ = byteLimit;
    trimTo(byteLimit);
}

std::size_t TspComposedPictureCache::ByteLimit() const
{
    const std::lock_guard lock(mutex_);
    return byteLimit_;
}

std::size_t TspComposedPictureCache::Bytes() const
{
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t TspComposedPictureCache::Count() const
{
    const std::lock_guard lock(mutex_);
    return order_.size();
}

void TspComposedPictureCache::Clear()
{
    const std::lock_guard lock(mutex_);
    // Trims to zero bytes; the limit itself is unchanged.
    trimTo(0);
}
