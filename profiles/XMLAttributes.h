#pragma once
// Attribute readers shared by the profile, profile-set and final-action elements.
// Both take the node by value and never raise: a failure gives the default.
#include <cstdint>
#include <string>

#include "foundation/XMLWrapper.h"

namespace ZQ3 {

// The attribute's text scanned as a decimal integer: leading white space skipped, an
// optional sign, digits, anything after them ignored. A missing attribute, a text that
// does not begin with a number or a number outside the 32-bit range gives the default.
int32_t GetIntAttribute(XML::XMLNodeWrapper node, const std::string& name, int32_t defaultValue);

// The attribute's text when present, otherwise the default.
std::string GetStringAttribute(XML::XMLNodeWrapper node, const std::string& name, const std::string& defaultValue);

} // namespace ZQ3
