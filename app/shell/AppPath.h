#pragma once
// Where the program finds its installation data ("AppPath"): the profile set, the
// language file, the help file and the player templates. Folders end with "/".
#include <string>

class KZMRegistry;

// The data folder for a program started from executableDir: the build tree's data
// folder when the program runs from the build tree, the installed "share/reelform/"
// beside the executable's "bin" folder after installation, else the executable's own
// folder.
std::string FindAppPath(const std::string& executableDir);

// "AppPath" from the program's machine settings, FindAppPath by default; always with
// its trailing "/", since file names are joined to it directly.
std::string ReadAppPath(KZMRegistry& machineSettings, const std::string& executableDir);
