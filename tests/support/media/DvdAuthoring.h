#pragma once
#include "tests/support/media/TestClip.h"

#include <string>
#include <vector>

namespace testmedia {

// Authors a DVD-Video folder (VIDEO_TS inside `folder`) with dvdauthor from a DVD-compliant
// MPEG-2 program stream made at test time (ClipRecipe::dvd). The audio track is tagged with
// the two-letter language `language`; `chapters` ("0,0.5,1") splits the title into cells.
// Returns an empty string on success, else the reason.
std::string authorDvd(const std::string& folder, double seconds = 1.0, const std::string& language = "en",
                      const std::string& chapters = "");
// The same from a program stream made from `recipe` (a ClipRecipe::dvd with more set).
std::string authorDvd(const std::string& folder, const ClipRecipe& recipe, const std::string& language = "en",
                      const std::string& chapters = "");

// Authors a DVD-Video folder whose one title plays the DVD-compliant program streams `streams`
// (ClipRecipe::dvd) one after another, each a cell of its own whose clock is its stream's:
// separate recordings joined into one title, the clock starting anew at each.
std::string authorDvdTitle(const std::string& folder, const std::vector<std::string>& streams,
                           const std::string& language = "en");

// Marks the first packs of the title's VOB as scrambled, as an encrypted disc reads
// without its keys.
bool scrambleTitle(const std::string& folder);

} // namespace testmedia
