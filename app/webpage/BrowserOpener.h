#pragma once
// Opens a web address or a local file in the user's browser through the desktop's
// opener. The address travels as one argument: no shell ever reads it.
#include <functional>
#include <string>

namespace webpage {

// Hands a URL ("http://...", "file:///...") to the desktop; true when it was accepted.
using UrlOpener = std::function<bool(const std::string& url)>;

// A web address is opened as it stands, anything else as a local file's path (made
// absolute). An empty address does nothing and answers false.
bool OpenUrlInBrowser(const std::string& address);

// Replaces the desktop's opener (tests record the calls); an empty function restores it.
void SetUrlOpener(UrlOpener opener);

} // namespace webpage
