#pragma once
// The web page that plays a converted video in the Flash player: "index.htm", written
// beside the video together with the player files. The player area is always
// 450 x 370 pixels, whatever the video's size. A current browser has no Flash: the page
// loads the Flash runtime "ruffle.js", which plays the player, or, for H.264 video, which
// that runtime cannot decode, "flv.min.js" and "videoelement.js", which play the video in
// the browser's own video element in the player's place.
#include <cstdint>
#include <string>
#include <vector>

class CHTMLPlayerBuilder {
public:
    // SaveToFile's answer for an empty path.
    static constexpr std::uint32_t kNoPath = 4306;

    explicit CHTMLPlayerBuilder(const std::string& title);

    // Title, size, the player options and NoFlashText back to their defaults; the other
    // texts stay.
    void Reset();
    // The page text, lines ending in CR LF. Every field is escaped for the place it
    // stands in (HTML text, a script string, a URL), so any file name is safe.
    std::string Build() const;
    // Writes the page, replacing an existing file in one step: 0 when written,
    // kNoPath for an empty path, else the system's error number.
    std::uint32_t SaveToFile(const std::string& path) const;

    std::string Title;
    std::string NoFlashText;
    std::string Player; // file name of the player SWF
    std::string File;   // file name of the video
    std::string Theme;  // file name of the template SWF; empty for the player's own look
    std::string Image;  // file name of a picture shown before playing
    std::string TopCaption;
    std::string BottomCaption;
    std::uint32_t Width = 0; // the video's size; the page does not use it
    std::uint32_t Height = 0;
    bool Repeat = false;
    bool Autostart = false;
    // The video is H.264: the browser's video element plays it, not the Flash runtime.
    bool VideoElement = false;

private:
    // The last lines of the body: what plays the video in a current browser.
    std::vector<std::string> RuntimeLines() const;
};
