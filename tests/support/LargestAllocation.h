#pragma once
// The largest block the calling thread asks the heap for while it watches: how a test sees that
// a size read from a file is not taken on trust before the file is seen to hold that much.
// Under the address and thread sanitizers their runtime reports each allocation; in other builds
// the test programs' own global operator new does (LargestAllocation.cpp), which sees the blocks
// the standard library's containers and strings take, though not those taken by malloc.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define REELFORM_SANITIZER_HEAP
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define REELFORM_SANITIZER_HEAP
#endif
#endif

namespace testsupport {

// Watches from its making to its end; other threads' allocations are not counted.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const { return largest_; }

private:
    std::size_t largest_ = 0;
};

} // namespace testsupport
