#pragma once
// Writes the web page of a finished conversion into the video's folder: the player
// files from the installation's "player" folder ("swfobject.js", "brx_player.swf"), the
// files a current browser needs to play the page (every file of "player/browser/"), the
// chosen template's SWF and "index.htm".
#include "app/webpage/PlayerTemplates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace webpage {

inline constexpr const char* kPageTitle = "Brightmill FLV Player";
inline constexpr const char* kPlayerFile = "brx_player.swf";
inline constexpr const char* kScriptFile = "swfobject.js";
inline constexpr const char* kPageFile = "index.htm";
// The folder below "player" whose files go beside every page.
inline constexpr const char* kBrowserRuntimeFolder = "browser/";
// The language text (main window) that introduces the list of files a page lacks.
inline constexpr const char* kPageFailedText = "MsgHtmlPageFailed";

struct WebPageRequest {
    std::string AppPath;    // the installation folder ("AppPath"); its "player" folder holds the player files
    std::string OutputFile; // the converted video; the page goes into its folder
    const PlayerTemplate* Template = nullptr; // none: the page has no theme and the player its own look
    bool Repeat = false;
    bool Autostart = false;
    std::uint32_t Width = 0; // the video's size
    std::uint32_t Height = 0;
};

struct WebPageResult {
    std::string PagePath;            // the folder of the video + "index.htm"
    std::vector<std::string> Failed; // names of the files that could not be copied or written
    // The page and every file it needs are in place: only then can it be offered.
    bool Complete() const { return Failed.empty(); }
};

WebPageResult BuildHtmlPage(const WebPageRequest& request);

} // namespace webpage
