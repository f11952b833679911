#pragma once
// What the program's command line asks for: the converter's thread mode ("-th:N") and
// the source to open at start (a media file, or a DVD-Video folder).
#include <functional>
#include <string>
#include <vector>

// The value of the last argument containing "-th:" (in any letter case): the digit that
// is the argument's fifth character, or -1 when that is no digit. -1 without such an
// argument.
int ParseThreadSwitch(const std::vector<std::string>& arguments);

// The first argument naming an existing file that canOpen accepts. The first argument
// naming a folder ends the search: its "VIDEO_TS.IFO", else its "VIDEO_TS/VIDEO_TS.IFO",
// else nothing. Empty when nothing matches. A relative path is taken from the working
// folder the program was started in, and the source comes back as a full path.
std::string GetCommandLineSource(const std::vector<std::string>& arguments,
                                 const std::function<bool(const std::string& path)>& canOpen);

// The first argument that is no switch (no "-th:" in it, not starting with "-"): the
// source the user named, whether it can be opened or not, as a full path. Empty when none.
std::string GetNamedCommandLineSource(const std::vector<std::string>& arguments);
