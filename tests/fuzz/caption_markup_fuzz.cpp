#include "controls/lists/CaptionMarkup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Any caption parses without crashing: the plain text is never longer than the caption,
// every run lies inside it, and a plain text without tags parses to itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string caption(reinterpret_cast<const char*>(data), size);
    std::vector<TStringColor> runs;
    const std::string plain = ParseCaptionMarkup(caption, &runs);
    if (plain.size() > caption.size())
        __builtin_trap();
    for (const TStringColor& run : runs)
        if (run.Start < 1 || run.Length < 1 || run.Start - 1 + run.Length > static_cast<int>(plain.size()))
            __builtin_trap();
    if (caption.find('<') == std::string::npos && (plain != caption || !runs.empty()))
        __builtin_trap();
    return 0;
}
