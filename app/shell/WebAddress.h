#pragma once
#include <string>

// Whether the text is a complete http or https address with a host.
bool IsWebAddress(const std::string& address);
