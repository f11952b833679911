#include "tests/support/LargestAllocation.h"

#include <cstdlib>
#include <new>

#ifdef REELFORM_SANITIZER_HEAP
#include <sanitizer/allocator_interface.h>
#endif

namespace testsupport {
namespace {

// The watching object's largest block, on this thread. Initialised as a constant, so the heap
// may read it before anything else in the program has run.
thread_local std::size_t* largestWatched = nullptr;

void noteAllocation(std::size_t bytes)
{
    if (largestWatched && bytes > *largestWatched)
        *largestWatched = bytes;
}

} // namespace

LargestAllocation::LargestAllocation()
{
#ifdef REELFORM_SANITIZER_HEAP
    [[maybe_unused]] static const int hooks = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, std::size_t bytes) { noteAllocation(bytes); }, [](const volatile void*) {});
#endif
    largestWatched = &largest_;
}

LargestAllocation::~LargestAllocation()
{
    largestWatched = nullptr;
}

} // namespace testsupport

#ifndef REELFORM_SANITIZER_HEAP
// The standard library's array, sized and non-throwing forms of operator new and delete come
// through these (its aligned forms keep to their own calls). A sanitizer brings operator new and
// delete of its own, which blocks from these must not be handed to, so its builds keep them and
// count through its hooks.
void* operator new(std::size_t bytes)
{
    testsupport::noteAllocation(bytes);
    for (;;) {
        if (void* block = std::malloc(bytes != 0 ? bytes : 1))
            return block;
        if (const std::new_handler handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#endif
