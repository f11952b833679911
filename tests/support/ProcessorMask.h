#pragma once
// Keeping the calling thread, and so every thread and program it starts, on some of the
// processors: how a test or a benchmark sees what a program does on fewer of them.
#include <sched.h>

namespace testsupport {

// The processors the calling thread may run on.
inline cpu_set_t allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        CPU_SET(0, &set);
    return set;
}

// The first `count` processors of a set.
inline cpu_set_t firstOf(const cpu_set_t& set, int count)
{
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&first) < count; ++cpu)
        if (CPU_ISSET(cpu, &set))
            CPU_SET(cpu, &first);
    return first;
}

// Keeps the calling thread on the given processors while it lives; the mask before comes back
// whatever happens meanwhile.
class ProcessorMask {
public:
    explicit ProcessorMask(const cpu_set_t& set) : before_(allowedProcessors())
    {
        applied_ = sched_setaffinity(0, sizeof set, &set) == 0;
    }
    ~ProcessorMask() { sched_setaffinity(0, sizeof before_, &before_); }
    ProcessorMask(const ProcessorMask&) = delete;
    ProcessorMask& operator=(const ProcessorMask&) = delete;
    bool applied() const { return applied_; }

private:
    cpu_set_t before_;
    bool applied_ = false;
};

} // namespace testsupport
