#pragma once
// Small text helpers shared inside the item-view framework.
#include <initializer_list>
#include <string>
#include <string_view>

// Element names: the parts joined by "." (a part may end in "." already, as state
// prefixes do, or be empty).
inline std::string UcpElementName(std::initializer_list<std::string_view> parts)
{
    std::string name;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        if (!name.empty() && name.back() != '.')
            name += '.';
        name += part;
    }
    return name;
}
