#pragma once
// The player templates installed under the program's "skins" folder. A template is an
// SWF file "html/NAME.swf" whose look also exists as the skin "player/NAME/skin.ini";
// that skin dresses the preview while the template is chosen.
#include <string>
#include <vector>

namespace webpage {

struct PlayerTemplate {
    std::string Name;         // the SWF file's name without its extension
    std::string SkinFile;     // full path of "player/NAME/skin.ini"
    std::string TemplateFile; // full path of "html/NAME.swf"
};

// The templates in the skins folder ("AppPath" + "skins"), in the order the file
// system lists the SWF files; an SWF file without its skin is no template. A missing
// folder gives none.
std::vector<PlayerTemplate> FindPlayerTemplates(const std::string& skinsFolder);

} // namespace webpage
