#pragma once
// The settings store behind the registry roots. Each root is a stack of settings
// files read first to last:
//   HKEY_CURRENT_USER   the user's file;
//   HKEY_LOCAL_MACHINE  the user's overlay, then the machine file; changes go to the
//                       machine file when it can be written, else to the overlay;
//   HKEY_CLASSES_ROOT   the machine's classes file, read only.
// Locations: REELFORM_SETTINGS_DIR names one folder for all files when set;
// otherwise the user's files live in $XDG_CONFIG_HOME/Brightmill (default
// ~/.config/Brightmill) and the machine's in /etc/xdg/Brightmill.
#include "platform/win/SettingsFile.h"
#include "platform/win/SettingsTree.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace settings {

struct SettingsLocations {
    std::string currentUser;
    std::string localMachine;
    std::string localMachineOverlay;
    std::string classesRoot;
};

// Resolved from the environment at each call.
SettingsLocations settingsLocations();

class SettingsHive {
public:
    // The hive of a registry root handle; nothing for a root the store does not keep.
    static std::optional<SettingsHive> forRoot(std::uint32_t root);

    bool keyExists(const KeyPath& path) const;
    std::optional<Value> value(const KeyPath& path, const std::string& name) const;
    std::vector<std::string> valueNames(const KeyPath& path) const;
    std::vector<std::string> subkeyNames(const KeyPath& path) const;

    bool canWrite() const { return writeTarget() != nullptr; }
    // True when the key exists afterwards.
    bool createKey(const KeyPath& path) const;
    bool setValue(const KeyPath& path, const std::string& name, const Value& value) const;
    // True when the value (key) existed and is gone now.
    bool deleteValue(const KeyPath& path, const std::string& name) const;
    // Deletes the values of those names in one change of each file; answers how many
    // existed and are gone now.
    int deleteValues(const KeyPath& path, const std::vector<std::string>& names) const;
    bool deleteKey(const KeyPath& path) const;

private:
    SettingsHive(std::vector<SettingsFile> layers, bool readOnly) : layers_(std::move(layers)), readOnly_(readOnly) {}

    std::vector<std::shared_ptr<const Key>> loadLayers() const;
    const SettingsFile* writeTarget() const;
    // Applies the removal to every writable layer that holds the item.
    void removeEverywhere(const std::function<bool(Key&)>& removal) const;

    std::vector<SettingsFile> layers_; // read order: first wins
    bool readOnly_;
};

} // namespace settings
