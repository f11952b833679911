#pragma once
// The largest block the calling thread asks the heap for while it watches, as the sanitizer
// runtime reports each allocation: how a test sees that a size read from a file is not taken
// on trust before the file is seen to hold that much.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define REELFORM_SANITIZER_HEAP
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define REELFORM_SANITIZER_HEAP
#endif
#endif

#if defined(REELFORM_SANITIZER_HEAP) && __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define REELFORM_ALLOCATIONS_SEEN
#endif

namespace testsupport {

// Watches from its making to its end; other threads' allocations are not counted.
class LargestAllocation {
public:
    // Whether the build's runtime reports allocations (the address and thread sanitizers do);
    // without one, bytes() stays 0.
#ifdef REELFORM_ALLOCATIONS_SEEN
    static constexpr bool kSeen = true;
#else
    static constexpr bool kSeen = false;
#endif

    LargestAllocation()
    {
#ifdef REELFORM_ALLOCATIONS_SEEN
        [[maybe_unused]] static const int hooks = __sanitizer_install_malloc_and_free_hooks(&seen, &freed);
#endif
        watcher() = this;
    }
    ~LargestAllocation() { watcher() = nullptr; }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const { return largest_; }

private:
    static LargestAllocation*& watcher()
    {
        static thread_local LargestAllocation* current = nullptr;
        return current;
    }
    static void seen(const volatile void*, std::size_t size)
    {
        if (LargestAllocation* current = watcher(); current && size > current->largest_)
            current->largest_ = size;
    }
    static void freed(const volatile void*) {}

    std::size_t largest_ = 0;
};

} // namespace testsupport
