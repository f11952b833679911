#pragma once
// Skin pictures composed at one size (nine-part copies, blended elements), kept for the
// next paint of the same part at the same size: a skinned list then pays one copy per
// row instead of a composition. A picture is kept under the change stamp of the graphic
// it was composed from, so a skin change (new graphics) or a changed graphic (a new
// stamp) never shows an old picture. The oldest pictures go first once the kept pixels
// would exceed the byte limit; a picture larger than the limit is composed and not kept.
#include "platform/vcl/Types.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

class TBitmap;

struct TspComposedPictureKey {
    std::uint64_t SourceStamp = 0; // TGraphic::ChangeStamp of the graphic composed from
    TRect Part;                    // the element in that graphic
    TRect Client;                  // the part's stretched middle, relative to the part
    TPoint LeftTop, RightTop, LeftBottom, RightBottom; // the corners' inner points, likewise
    TSize Size;                    // of the composed picture
    int Look = 0; // how it is composed: 0 the nine-part copy of DrawSkinRect, others as callers count them

    friend bool operator==(const TspComposedPictureKey&, const TspComposedPictureKey&) = default;
};

class TspComposedPictureCache {
public:
    explicit TspComposedPictureCache(std::size_t byteLimit);
    ~TspComposedPictureCache();
    TspComposedPictureCache(const TspComposedPictureCache&) = delete;
    TspComposedPictureCache& operator=(const TspComposedPictureCache&) = delete;

    // The one cache the skinned controls share.
    static TspComposedPictureCache& Shared();

    // The kept picture of the key, else a new one of the key's size (32-bit, white)
    // filled by compose(TBitmap&) and kept. Null for an empty size.
    template <class Compose>
    std::shared_ptr<TBitmap> Picture(const TspComposedPictureKey& key, Compose&& compose)
    {
        if (std::shared_ptr<TBitmap> kept = find(key))
            return kept;
        std::shared_ptr<TBitmap> picture = create(key.Size);
        if (picture) {
            compose(*picture);
            keep(key, picture);
        }
        return picture;
    }

    // Drops the oldest pictures until the rest fit the new limit.
    void SetByteLimit(std::size_t byteLimit);
    std::size_t ByteLimit() const;
    // Pixel bytes of the kept pictures.
    std::size_t Bytes() const;
    std::size_t Count() const;
    void Clear();

private:
    struct KeyHash {
        std::size_t operator()(const TspComposedPictureKey& key) const;
    };
    struct Entry {
        TspComposedPictureKey key;
        std::shared_ptr<TBitmap> picture;
        std::size_t bytes;
    };
    using Order = std::list<Entry>; // most recently used first

    std::shared_ptr<TBitmap> find(const TspComposedPictureKey& key);
    static std::shared_ptr<TBitmap> create(const TSize& size);
    void keep(const TspComposedPictureKey& key, const std::shared_ptr<TBitmap>& picture);
    void trimTo(std::size_t byteLimit);

    mutable std::mutex mutex_;
    std::size_t byteLimit_;
    std::size_t bytes_ = 0;
    Order order_;
    std::unordered_map<TspComposedPictureKey, Order::iterator, KeyHash> index_;
};
