/*
 * Loads and saves the profile set. Reading prefers the user's saved file and falls back to the
 * shipped one. Saving goes through an XML copy of the list, whose profile 0 is replaced by the
 * custom profile a fresh load would give before the copy is written to the user's folder.
 */
#include "app/ProfileSetFiles.h"

#include "profiles/XMLProfile.h"
#include "profiles/XMLProfileList.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool loadIfFile(ZQ3::XMLProfileList& list, const std::string& path)
{
    std::error_code error;
    // The error_code overload keeps a missing or unreachable path from throwing; such a path
    // simply counts as not a file.
    return fs::is_regular_file(path, error) && list.LoadFromFile(path);
}

void keepStoredCustomProfile(ZQ3::XMLProfileList& list, const std::string& appPath, const std::string& userDataFolder)
{
    ZQ3::XMLProfile* custom = list.GetProfile(0);
    if (!custom)
        return;
    // The stored set is read into a new list made from the custom profile's Create, and only its
    // profile 0 is copied over. When nothing loads, the copy keeps the session's custom profile.
    ZQ3::XMLProfileList stored(custom->Create());
    if (LoadProfileSet(stored, appPath, userDataFolder))
        custom->CopyFrom(stored.GetProfile(0));
}

} // namespace

std::string ShippedProfileSetPath(const std::string& appPath) { return appPath + "AppLocalized.dll"; }

std::string SavedProfileSetPath(const std::string& userDataFolder)
{
    return userDataFolder + "profiles/swfprofiles.xml";
}

bool LoadProfileSet(ZQ3::XMLProfileList& list, const std::string& appPath, const std::string& userDataFolder)
{
    return loadIfFile(list, SavedProfileSetPath(userDataFolder)) || loadIfFile(list, ShippedProfileSetPath(appPath));
}

bool SaveProfileSet(ZQ3::XMLProfileList& list, const std::string& appPath, const std::string& userDataFolder)
{
    // The set is written from a copy, so the list keeps the session's custom settings.
    ZQ3::XMLProfile* custom = list.GetProfile(0);
    std::string xml;
    if (!custom || !list.SaveToXML(xml))
        return false;
    ZQ3::XMLProfileList written(custom->Create());
    if (!written.LoadFromXML(xml))
        return false;
    keepStoredCustomProfile(written, appPath, userDataFolder);
    const fs::path path = SavedProfileSetPath(userDataFolder);
    std::error_code error;
    // Failures are reported through error rather than thrown, and they make the save return false
    // before anything is written.
    fs::create_directories(path.parent_path(), error);
    return !error && written.SaveToFile(path.string());
}
