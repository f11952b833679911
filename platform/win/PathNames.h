#pragma once
// Small helpers on '/'-separated path texts.
#include <string>

// The folder with one '/' at its end (an empty text stays empty).
std::string WithTrailingSlash(const std::string& folder);
// The last part of the path: what follows its last '/' (the whole text when it has none).
std::string NameOf(const std::string& path);
// The folder part of the path with its '/' at the end (empty when the path has no '/').
std::string FolderOf(const std::string& path);
// The folder holding the entry as a path to open: no '/' at its end, "." for a bare
// name, "/" for an entry of the root.
std::string ContainingFolder(const std::string& path);
