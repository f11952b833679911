#pragma once
// What fuzz targets that read numbers from their input share: the input taken a value at a
// time, and a check that stops the run where a property fails.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    // The next value of the input, as its bytes are stored; false when too few are left.
    template <typename T>
    bool take(T& value)
    {
        if (size < sizeof value)
            return false;
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
        return true;
    }
};

inline void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace fuzzing
