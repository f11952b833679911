#include "platform/win/SettingsFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any text either parses into keys that format and parse back to the same text,
// or is refused; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto keys = settings::parseSettings(text);
    if (!keys)
        return 0;
    const std::string once = settings::formatSettings(*keys);
    const auto again = settings::parseSettings(once);
    if (!again || settings::formatSettings(*again) != once)
        __builtin_trap();
    return 0;
}
