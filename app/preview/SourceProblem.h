#pragma once
// Why a source the engine did not open cannot be opened, as far as the file system tells:
// the reason the main window gives the user, so that the user knows what to do about it.
#include <string>

enum TSourceProblem {
    spMissing,     // nothing by that name
    spUnreadable,  // the user may not read it
    spEmpty,       // a file of 0 bytes
    spNoDvdVideo,  // a DVD folder (or one of its tables) without the title's video files
    spPlainFolder, // a folder without any of a DVD's files or its VIDEO_TS folder
    spNotVideo,    // none of these: not a video the engine reads, or a damaged one
};

TSourceProblem SourceProblem(const std::string& path);
