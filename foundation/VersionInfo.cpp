/*
 * Answers version queries from a table of key and value pairs compiled into the program. Only a
 * path that is the running executable itself gets those values. GetVersionInfo looks up one key
 * exactly. FileVersion reads the "FileVersion" entry and can cut it to its leading numbers.
 */
#include "foundation/VersionInfo.h"

#include "foundation/FileUtils.h"

#include "reelform_version.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace KZMUTILS {

namespace {

constexpr const char* kNoVersion = "0.0.0.0";

// The block compiled into the program, in the order the keys are looked up.
constexpr std::array<std::pair<const char*, const char*>, 9> kVersionBlock{{
    {"LegalCopyright", REELFORM_LEGAL_COPYRIGHT},
    {"ProductName", REELFORM_PRODUCT_NAME},
    {"FileVersion", REELFORM_FILE_VERSION},
    {"FileDescription", REELFORM_FILE_DESCRIPTION},
    {"CompanyName", REELFORM_COMPANY_NAME},
    {"InternalName", REELFORM_INTERNAL_NAME},
    {"Language", REELFORM_LANGUAGE_NAME},
    {"OriginalFileName", REELFORM_ORIGINAL_FILENAME},
    {"ProductVersion", REELFORM_PRODUCT_VERSION},
}};

// Only the running program carries a version block on this system.
bool isOwnExecutable(const std::string& file)
{
    std::error_code error;
    // /proc/self/exe names the running executable, and equivalent compares file identity, so links
    // and other paths to the same file also match. A missing file sets the error and gives false.
    return std::filesystem::equivalent(file, "/proc/self/exe", error) && !error;
}

} // namespace

std::string GetVersionInfo(const std::string& file, const std::string& key)
{
    if (FileExists(file) != feFile || !isOwnExecutable(file))
        return kNoVersion;
    for (const auto& [name, value] : kVersionBlock)
        if (key == name)
            return value;
    return kNoVersion;
}

std::string FileVersion(const std::string& file) { return GetVersionInfo(file, "FileVersion"); }

std::string FileVersion(const std::string& file, std::int32_t kind)
{
    const std::string version = FileVersion(file);
    std::array<long, 4> parts{};
    const int read = std::sscanf(version.c_str(), "%ld.%ld.%ld.%ld", &parts[0], &parts[1], &parts[2], &parts[3]);
    // A version that does not begin with a number is returned as it stands, whatever the kind.
    if (read < 1)
        return version;
    switch (kind) {
    case 1: return std::to_string(parts[0]);
    case 2: return std::to_string(parts[0]) + "." + std::to_string(parts[1]);
    case 3: return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
    default: return version;
    }
}

} // namespace KZMUTILS
