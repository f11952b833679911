/*
 * Lists the SWF files in the skins folder's "html" subfolder. An SWF file counts as a template
 * only when "player/NAME/skin.ini" exists for its name.
 */
#include "app/webpage/PlayerTemplates.h"
#include "platform/win/PathNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace webpage {

namespace {

namespace fs = std::filesystem;

// "*.swf" as the templates' folder was always matched: without regard to case.
bool isSwfName(const std::string& fileName)
{
    // The extension is compared in lower case, so "Intro.SWF" matches.
    std::string extension = fs::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".swf";
}

} // namespace

std::vector<PlayerTemplate> FindPlayerTemplates(const std::string& skinsFolder)
{
    const std::string html = WithTrailingSlash(skinsFolder) + "html/";
    const std::string player = WithTrailingSlash(skinsFolder) + "player/";
    std::vector<PlayerTemplate> templates;
    std::error_code error;
    // An error stops the scan, and the templates found so far are still returned.
    for (fs::directory_iterator it(html, error), end; !error && it != end; it.increment(error)) {
        const std::string fileName = it->path().filename().string();
        std::error_code ignored;
        // An entry whose type cannot be read counts as no regular file and is skipped.
        if (!isSwfName(fileName) || !it->is_regular_file(ignored))
            continue;
        const std::string name = it->path().stem().string();
        const std::string skinFile = player + name + "/skin.ini";
        // The stem gives the name: "Blue.swf" needs a folder "player/Blue/" holding the regular
        // file "skin.ini".
        if (fs::is_directory(player + name, ignored) && fs::is_regular_file(skinFile, ignored))
            templates.push_back({name, skinFile, html + fileName});
    }
    return templates;
}

} // namespace webpage
