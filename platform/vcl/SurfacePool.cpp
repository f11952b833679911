#include "platform/vcl/SurfacePool.h"

#include "platform/vcl/QtInterop.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Below this, the allocator serves a surface from memory it already holds.
constexpr std::size_t kSmallestPooled = 64 * 1024;
// What the pool may keep between paints: a few windows' worth.
constexpr std::size_t kKeptBytes = 48u << 20;
constexpr std::size_t kLargestPooled = 16u << 20;
// The block's size sits in front of its pixels, which stay 64-byte aligned.
constexpr std::size_t kHeader = 64;

class SurfaceBlocks {
public:
    // A block of at least `bytes` pixels: a kept one not much larger, or a new one.
    unsigned char* Take(std::size_t bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::size_t best = kept_.size();
            for (std::size_t i = 0; i < kept_.size(); ++i) {
                const std::size_t size = sizeOf(kept_[i]);
                if (size >= bytes && size <= bytes * 2 && (best == kept_.size() || size < sizeOf(kept_[best])))
                    best = i;
            }
            if (best != kept_.size()) {
                unsigned char* block = kept_[best];
                kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
                keptBytes_ -= sizeOf(block);
                return block;
            }
        }
        // aligned_alloc asks for a whole number of alignments.
        void* block = std::aligned_alloc(kHeader, kHeader + (bytes + kHeader - 1) / kHeader * kHeader);
        if (!block)
            return nullptr;
        *static_cast<std::size_t*>(block) = bytes;
        return static_cast<unsigned char*>(block);
    }

    // A block whose surface went away: kept while within the budget, freed otherwise
    // (the oldest kept blocks first).
    void Give(unsigned char* block)
    {
        const std::size_t size = sizeOf(block);
        std::vector<unsigned char*> freed;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (size <= kLargestPooled) {
                kept_.push_back(block);
                keptBytes_ += size;
                block = nullptr;
            }
            while (keptBytes_ > kKeptBytes) {
                freed.push_back(kept_.front());
                keptBytes_ -= sizeOf(kept_.front());
                kept_.erase(kept_.begin());
            }
        }
        std::free(block);
        for (unsigned char* old : freed)
            std::free(old);
    }

    static unsigned char* Pixels(unsigned char* block) { return block + kHeader; }

private:
    static std::size_t sizeOf(const unsigned char* block) { return *reinterpret_cast<const std::size_t*>(block); }

    std::mutex mutex_;
    std::vector<unsigned char*> kept_;
    std::size_t keptBytes_ = 0;
};

// Surfaces may outlive every other static object (a global picture, a thread's last
// one), so the pool is never destroyed.
SurfaceBlocks& blocks()
{
    static SurfaceBlocks* pool = new SurfaceBlocks;
    return *pool;
}

void giveBack(void* block) { blocks().Give(static_cast<unsigned char*>(block)); }

} // namespace

QImage PooledSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    const std::size_t line = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = line * static_cast<std::size_t>(height);
    if (bytes < kSmallestPooled || bytes > kLargestPooled)
        return QImage(width, height, kSurfaceFormat);
    unsigned char* block = blocks().Take(bytes);
    if (!block)
        return QImage();
    return QImage(SurfaceBlocks::Pixels(block), width, height, static_cast<qsizetype>(line), kSurfaceFormat, giveBack,
                  block);
}
