#pragma once
// Opens a web address or a local file (the written page) in the user's browser through
// the desktop's opener. The address travels as one argument: no shell ever reads it.
#include "app/shell/ShellLinks.h"

#include <string>

namespace webpage {

// A web address is handed on as it stands, anything else as a local file's path (made
// absolute) in the form of a file URL. An empty address does nothing and answers false;
// otherwise the answer is the opener's.
bool OpenUrlInBrowser(const std::string& address, const TAddressOpener& opener = OpenWithDesktop);

} // namespace webpage
