#pragma once
// Version comparison and the user's standard folders.
#include <string>

// 0 when the versions are equal; -k when the first is lower at its k-th number, +k
// when it is higher. Numbers are separated by "." or ","; a missing or unreadable
// number counts as 0.
int CompareVersions(const std::string& first, const std::string& second);

namespace CN_Useful {

// The user's folder of that shell-folder name ("AppData", "Local AppData", "Cache",
// "Desktop", "Personal", "My Pictures", "My Music", "My Video", "Fonts") with a
// trailing "/"; empty for a name it does not know.
std::string AxGetShellFolder(const std::string& valueName);

} // namespace CN_Useful
