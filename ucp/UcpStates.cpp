/*
 * Builds a name prefix from a state set: each state present, in enum order, adds its name and a
 * dot, so Selected with Disabled gives "Selected.Disabled.".
 */
#include "ucp/UcpStates.h"

namespace {

constexpr const char* kStateNames[] = {"Selected", "Focused", "Activated", "Disabled", "Pressed"};

} // namespace

std::string UcpStateToNamePrefix(UcpStateFlags states)
{
    std::string prefix;
    for (int state = usSelected; state <= usPressed; ++state)
        if (states.Contains(static_cast<UcpState>(state)))
            prefix += std::string(kStateNames[state]) + ".";
    return prefix;
}

std::string ItemStateToNamePrefix(UcpItemStateFlags states) { return UcpStateToNamePrefix(states); }
