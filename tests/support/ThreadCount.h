#pragma once
// The threads this process runs now, as the kernel lists them: a test that frees an
// object owning a worker checks that the worker has ended with it.
#include <filesystem>

namespace testsupport {

inline int LiveThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

} // namespace testsupport
