/*
 * Finds the folder holding the program's data, starting from the executable's folder. An installed
 * data folder beside it wins, then the build tree's data folder, then the executable folder
 * itself. A value in the machine settings overrides the search.
 */
#include "app/shell/AppPath.h"
#include "platform/win/PathNames.h"

#include "foundation/Registry.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path normalised(const std::string& folder)
{
    std::error_code error;
    const fs::path path = fs::weakly_canonical(fs::absolute(folder, error), error);
    // If the path cannot be made absolute or canonical, the purely lexical form is used instead.
    return error ? fs::path(folder).lexically_normal() : path;
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    // An empty result means no relative path exists; a leading ".." means the path lies outside
    // the folder. The folder itself gives "." and counts as inside.
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

std::string FindAppPath(const std::string& executableDir)
{
    const fs::path exe = normalised(executableDir);
    std::error_code error;
    const fs::path installed = (exe / REELFORM_DATA_FROM_BIN_DIR).lexically_normal();
    if (fs::is_directory(installed, error))
        return WithTrailingSlash(installed.string());
    if (isInside(exe, normalised(REELFORM_BUILD_DIR)))
        return WithTrailingSlash(REELFORM_BUILD_DATA_DIR);
    return WithTrailingSlash(exe.string());
}

std::string ReadAppPath(KZMRegistry& machineSettings, const std::string& executableDir)
{
    return WithTrailingSlash(machineSettings.ReadString("AppPath", FindAppPath(executableDir)));
}
