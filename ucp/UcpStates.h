#pragma once
// Visual states of the item-view framework and the part of element names they make.
#include "platform/vcl/Sets.h"

#include <string>

// Bits Selected 1, Focused 2, Activated 4 (pointer over it), Disabled 8, Pressed 16.
enum UcpState { usSelected, usFocused, usActivated, usDisabled, usPressed };
using UcpStateFlags = TSet<UcpState>;
// Items have the same five states.
using UcpItemStateFlags = UcpStateFlags;

// Each state of the set in bit order, its name followed by "."; "" for the empty set.
std::string UcpStateToNamePrefix(UcpStateFlags states);
std::string ItemStateToNamePrefix(UcpItemStateFlags states);
