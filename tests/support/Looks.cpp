/*
 * Scans the build's stored-skin directory for ".skn" files and returns their stems in name order;
 * EveryLook puts the plain look's empty name before them, and the other two turn a name into its
 * file path or message word.
 */
#include "tests/support/Looks.h"

#include <algorithm>
#include <filesystem>

namespace testsupport {

std::vector<std::string> StoredSkinNames()
{
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(REELFORM_STORED_SKINS_DIR))
        if (file.path().extension() == ".skn")
            names.push_back(file.path().stem().string());
    // The directory iterator gives entries in no set order, so sorting keeps the list the same
    // from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> EveryLook()
{
    std::vector<std::string> looks = StoredSkinNames();
    looks.insert(looks.begin(), "");
    return looks;
}

std::string StoredSkinFile(const std::string& name)
{
    return std::string(REELFORM_STORED_SKINS_DIR) + "/" + name + ".skn";
}

std::string LookName(const std::string& look) { return look.empty() ? "plain" : look; }

} // namespace testsupport
