/*
 * Places settings files on disk and serves each registry root from an ordered list of them.
 * forRoot builds a SettingsHive whose layers are read front to back, and the first layer holding
 * the key or value answers; name listings merge all layers. Changes go through
 * SettingsFile::update to writeTarget, the last writable layer scanning from the back, while
 * removals run on every writable layer. Deletions check success by reading the layers again, so a
 * layer that cannot be written and still holds the item makes them fail.
 */
#include "platform/win/SettingsStore.h"

#include "platform/win/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <unordered_set>

namespace settings {

namespace {

constexpr const char* kMakerFolder = "Brightmill";
constexpr const char* kMachineFolder = "/etc/xdg/Brightmill";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder()
{
    // HOME takes priority over the password database. With neither, settings fall back to the
    // filesystem root.
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string userFolder()
{
    const std::string config = environment("XDG_CONFIG_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    const std::string base = (!config.empty() && config.front() == '/') ? config : homeFolder() + "/.config";
    return base + "/" + kMakerFolder;
}

// Names of several layers, each once, in the spelling and order first met.
class NameList {
public:
    void add(const std::string& name)
    {
        // foldName decides which spellings count as the same name. The first spelling added is
        // kept, and later ones are dropped.
        if (folded_.insert(foldName(name)).second)
            names_.push_back(name);
    }
    std::vector<std::string> take() { return std::move(names_); }

private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> folded_;
};

} // namespace

SettingsLocations settingsLocations()
{
    // When this variable is set, all four files share that one folder. Otherwise user files sit in
    // the XDG config folder and machine files in the fixed system folder.
    const std::string single = environment("REELFORM_SETTINGS_DIR");
    const std::string user = single.empty() ? userFolder() : single;
    const std::string machine = single.empty() ? std::string(kMachineFolder) : single;
    return {user + "/current-user.settings", machine + "/local-machine.settings",
            user + "/local-machine-overlay.settings", machine + "/classes-root.settings"};
}

std::optional<SettingsHive> SettingsHive::forRoot(std::uint32_t root)
{
    const SettingsLocations places = settingsLocations();
    switch (root) {
    case HKEY_CURRENT_USER: return SettingsHive({SettingsFile(places.currentUser)}, false);
    case HKEY_LOCAL_MACHINE:
        // The overlay in the user folder comes first, so its values shadow the machine file's.
        // writeTarget still prefers the machine file whenever it can be written.
        return SettingsHive({SettingsFile(places.localMachineOverlay), SettingsFile(places.localMachine)}, false);
    // Classes root alone is built with true as the second argument.
    case HKEY_CLASSES_ROOT: return SettingsHive({SettingsFile(places.classesRoot)}, true);
    // Any other root value gets no hive.
    default: return std::nullopt;
    }
}

std::vector<std::shared_ptr<const Key>> SettingsHive::loadLayers() const
{
    std::vector<std::shared_ptr<const Key>> trees;
    trees.reserve(layers_.size());
    // Each call loads every layer afresh. load serves an unchanged file from the shared parse
    // cache.
    for (const auto& layer : layers_)
        trees.push_back(layer.load());
    return trees;
}

const SettingsFile* SettingsHive::writeTarget() const
{
    if (readOnly_)
        return nullptr;
    // The last layer is the hive's own file; the ones before it catch what it refuses.
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer)
        if (layer->writable())
            return &*layer;
    return nullptr;
}

bool SettingsHive::keyExists(const KeyPath& path) const
{
    for (const auto& tree : loadLayers())
        if (findKey(*tree, path))
            return true;
    return false;
}

std::optional<Value> SettingsHive::value(const KeyPath& path, const std::string& name) const
{
    for (const auto& tree : loadLayers()) {
        const Key* key = findKey(*tree, path);
        if (const Value* found = key ? key->value(name) : nullptr)
            return *found;
    }
    return std::nullopt;
}

std::vector<std::string> SettingsHive::valueNames(const KeyPath& path) const
{
    NameList names;
    // The layers are walked from the last back, so the hive's own file sets the order and
    // spelling, and names found only in earlier layers follow.
    const auto trees = loadLayers();
    for (auto tree = trees.rbegin(); tree != trees.rend(); ++tree)
        if (const Key* key = findKey(**tree, path))
            for (const auto& entry : key->values())
                names.add(entry.first);
    return names.take();
}

std::vector<std::string> SettingsHive::subkeyNames(const KeyPath& path) const
{
    NameList names;
    const auto trees = loadLayers();
    for (auto tree = trees.rbegin(); tree != trees.rend(); ++tree)
        if (const Key* key = findKey(**tree, path))
            for (const auto& child : key->children())
                names.add(child->name());
    return names.take();
}

bool SettingsHive::createKey(const KeyPath& path) const
{
    // A key present in any layer already counts, and nothing is written.
    if (keyExists(path))
        return true;
    const SettingsFile* target = writeTarget();
    return target && target->update([&](Key& root) {
        ensureKey(root, path);
        return true;
    });
}

bool SettingsHive::setValue(const KeyPath& path, const std::string& name, const Value& value) const
{
    const SettingsFile* target = writeTarget();
    if (!target || !target->update([&](Key& root) {
            ensureKey(root, path).setValue(name, value);
            return true;
        }))
        return false;
    // An older copy in a layer read before the target would hide the new value.
    for (const auto& layer : layers_) {
        if (&layer == target)
            break;
        // Only layers before the target are cleaned. The removal answers false when nothing was
        // removed, so update leaves such files unwritten.
        if (layer.writable())
            layer.update([&](Key& root) {
                Key* key = findKey(root, path);
                return key && key->removeValue(name);
            });
    }
    return true;
}

void SettingsHive::removeEverywhere(const std::function<bool(Key&)>& removal) const
{
    if (readOnly_)
        return;
    for (const auto& layer : layers_)
        if (layer.writable())
            layer.update(removal);
}

bool SettingsHive::deleteValue(const KeyPath& path, const std::string& name) const
{
    // A value absent from every layer answers false without touching any file.
    if (!value(path, name))
        return false;
    removeEverywhere([&](Key& root) {
        Key* key = findKey(root, path);
        return key && key->removeValue(name);
    });
    // The layers are read again: a value still held by a layer that could not be written makes the
    // delete fail.
    return !value(path, name);
}

int SettingsHive::deleteValues(const KeyPath& path, const std::vector<std::string>& names) const
{
    std::vector<std::string> present;
    for (const std::string& name : names)
        if (value(path, name))
            present.push_back(name);
    if (present.empty())
        return 0;
    removeEverywhere([&](Key& root) {
        Key* key = findKey(root, path);
        bool removed = false;
        // removeValue runs before the ||, so every name is removed even after an earlier removal
        // succeeded.
        for (const std::string& name : present)
            removed = (key && key->removeValue(name)) || removed;
        return removed;
    });
    // Counts the names that were present before and are gone after. A name kept by an unwritable
    // layer is not counted.
    return static_cast<int>(
        std::count_if(present.begin(), present.end(), [&](const std::string& name) { return !value(path, name); }));
}

bool SettingsHive::deleteKey(const KeyPath& path) const
{
    // The empty path, which is the root itself, is never deleted.
    if (path.empty() || !keyExists(path))
        return false;
    removeEverywhere([&](Key& root) { return removeKey(root, path); });
    return !keyExists(path);
}

} // namespace settings
