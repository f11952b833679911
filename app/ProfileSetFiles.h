#pragma once
// Where the profile set lives: the program ships its set as "AppLocalized.dll" in the
// installation folder, which the user cannot write to; the set the user saves goes to
// "profiles/swfprofiles.xml" in the user's data folder and is the one read from then on.
#include <string>

namespace ZQ3 {
class XMLProfileList;
}

// The shipped set in the installation folder ("AppPath").
std::string ShippedProfileSetPath(const std::string& appPath);
// The user's saved set in the user's data folder of the program.
std::string SavedProfileSetPath(const std::string& userDataFolder);

// Loads the user's saved set when it exists and can be read, else the shipped set.
// False when neither loads (the list is left as it was).
bool LoadProfileSet(ZQ3::XMLProfileList& list, const std::string& appPath, const std::string& userDataFolder);
// Saves the set as the user's saved set, making its folder; false when it was not written.
// The custom profile (profile 0) holds its settings for the session only: the file gets
// the custom profile of the set a start reads, so that a start finds it unchanged; the
// list itself is left as it is.
bool SaveProfileSet(ZQ3::XMLProfileList& list, const std::string& appPath, const std::string& userDataFolder);
