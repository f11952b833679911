#include "platform/lang/LanguageFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any text either is refused or reads into a file that writes out and reads back to
// the same text; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = lang::ParseLanguageText(std::string(reinterpret_cast<const char*>(data), size));
    if (!file)
        return 0;
    const std::string once = lang::WriteLanguageText(*file);
    const auto again = lang::ParseLanguageText(once);
    if (!again || lang::WriteLanguageText(*again) != once)
        __builtin_trap();
    return 0;
}
