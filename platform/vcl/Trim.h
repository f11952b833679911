#pragma once
// The class library's Trim: a text without its blanks at either end, where every
// character up to and including the space (tabs, line ends, other control characters)
// counts as blank.
#include <string>
#include <string_view>

inline std::string Trim(std::string_view text)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}
