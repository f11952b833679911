/*
 * TRegistry reproduces registry-style access over the SettingsHive that its root key selects. Its
 * only state is the root, the requested access, whether a key is open, the access it was opened
 * with, and the open key's path joined by backslashes. Each call looks up the hive and splits the
 * current path again. Reads throw ERegistryException when CanQuery fails or the stored type or
 * size does not fit, writes throw through Write, and deletes report failure as false or 0.
 */
#include "platform/win/Registry.h"

#include "platform/win/SettingsStore.h"

#include <cstring>

namespace {

using settings::SettingsHive;
using settings::Value;
using settings::ValueType;

std::string quotedName(const char* format, const std::string& name)
{
    std::string text = format;
    // Only the first "%s" is replaced; each caller passes a format holding exactly one.
    text.replace(text.find("%s"), 2, name);
    return text;
}

[[noreturn]] void readError(const std::string& name)
{
    throw ERegistryException(quotedName("Invalid data type for '%s'", name));
}

[[noreturn]] void getDataError(const std::string& name)
{
    throw ERegistryException(quotedName("Failed to get data for '%s'", name));
}

[[noreturn]] void setDataError(const std::string& name)
{
    throw ERegistryException(quotedName("Failed to set data for '%s'", name));
}

std::string joinPath(const std::vector<std::string>& parts)
{
    std::string path;
    for (const auto& part : parts)
        path += (path.empty() ? "" : "\\") + part;
    return path;
}

// Reads into a buffer of the given size, as the registry does: larger data fails.
Value fixedSizeData(const std::optional<SettingsHive>& hive, const std::vector<std::string>& path,
                    const std::string& name, std::size_t bufferSize)
{
    const auto value = hive ? hive->value(path, name) : std::nullopt;
    // Unlike ReadString, a missing hive or value throws here. ReadInteger passes a buffer of 4
    // bytes and ReadFloat one of 8.
    if (!value || value->registrySize() > bufferSize)
        getDataError(name);
    return *value;
}

} // namespace

void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    root_ = root;
}

std::vector<std::string> TRegistry::PathOf(const std::string& key) const
{
    std::vector<std::string> path;
    // A key without a leading backslash is relative to the open key: with "Software\App" open,
    // "Sub" gives Software, App, Sub, while "\Other" starts from the root.
    if (open_ && (key.empty() || key.front() != '\\'))
        path = settings::splitKeyPath(currentPath_);
    for (auto& part : settings::splitKeyPath(key))
        path.push_back(std::move(part));
    return path;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const auto hive = SettingsHive::forRoot(root_);
    if (!hive)
        return false;
    const auto path = PathOf(key);
    // Depth and write permission are checked before the hive is changed, so an open that is
    // refused creates no keys.
    if (path.size() > settings::kMaxKeyDepth)
        return false;
    const bool wantsWrite = (access_ & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
    if (wantsWrite && !hive->canWrite())
        return false;
    const bool opened = canCreate ? hive->createKey(path) : hive->keyExists(path);
    if (!opened)
        return false;
    // The old key closes only after success, and PathOf has already read it, so a failed open
    // keeps the previous key open.
    CloseKey();
    open_ = true;
    openAccess_ = access_;
    currentPath_ = joinPath(path);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    // The access stays KEY_READ for later OpenKey calls as well.
    SetAccess(KEY_READ);
    return OpenKey(key, false);
}

void TRegistry::CloseKey()
{
    open_ = false;
    openAccess_ = 0;
    currentPath_.clear();
}

bool TRegistry::KeyExists(const std::string& key) const
{
    const auto hive = SettingsHive::forRoot(root_);
    return hive && hive->keyExists(PathOf(key));
}

bool TRegistry::DeleteKey(const std::string& key)
{
    // An empty name never deletes the open key itself.
    const auto hive = SettingsHive::forRoot(root_);
    // Works with or without an open key, resolving the name the way OpenKey does.
    return hive && !settings::splitKeyPath(key).empty() && hive->deleteKey(PathOf(key));
}

bool TRegistry::ValueExists(const std::string& name) const
{
    const auto hive = SettingsHive::forRoot(root_);
    return CanQuery() && hive && hive->value(settings::splitKeyPath(currentPath_), name).has_value();
}

std::vector<std::string> TRegistry::GetValueNames() const
{
    const auto hive = SettingsHive::forRoot(root_);
    if (!CanQuery() || !hive)
        return {};
    return hive->valueNames(settings::splitKeyPath(currentPath_));
}

std::vector<std::string> TRegistry::GetKeyNames() const
{
    const auto hive = SettingsHive::forRoot(root_);
    // Listing subkeys depends on the access the key was opened with, not on the current access_.
    if (!open_ || !(openAccess_ & KEY_ENUMERATE_SUB_KEYS) || !hive)
        return {};
    return hive->subkeyNames(settings::splitKeyPath(currentPath_));
}

std::string TRegistry::ReadString(const std::string& name) const
{
    if (!CanQuery())
        getDataError(name);
    const auto hive = SettingsHive::forRoot(root_);
    const auto value = hive ? hive->value(settings::splitKeyPath(currentPath_), name) : std::nullopt;
    // A missing value reads as an empty string rather than throwing.
    if (!value)
        return {};
    if (value->type != ValueType::String && value->type != ValueType::ExpandString)
        readError(name);
    // The registry's text ends at its first zero.
    return value->data.substr(0, value->data.find('\0'));
}

int TRegistry::ReadInteger(const std::string& name) const
{
    if (!CanQuery())
        getDataError(name);
    const Value value =
        fixedSizeData(SettingsHive::forRoot(root_), settings::splitKeyPath(currentPath_), name, sizeof(std::int32_t));
    if (value.type != ValueType::DWord)
        readError(name);
    // The 32-bit value is reinterpreted as signed, so 4294967295 reads back as -1.
    return static_cast<std::int32_t>(value.asDword());
}

double TRegistry::ReadFloat(const std::string& name) const
{
    if (!CanQuery())
        getDataError(name);
    const Value value =
        fixedSizeData(SettingsHive::forRoot(root_), settings::splitKeyPath(currentPath_), name, sizeof(double));
    // A float is stored as its 8 raw bytes in the machine's byte order, the way WriteFloat writes
    // it.
    if (value.type != ValueType::Binary || value.data.size() != sizeof(double))
        readError(name);
    double number = 0;
    std::memcpy(&number, value.data.data(), sizeof number);
    return number;
}

void TRegistry::Write(const std::string& name, const Value& value)
{
    const auto hive = SettingsHive::forRoot(root_);
    if (!CanSet() || !hive || !hive->setValue(settings::splitKeyPath(currentPath_), name, value))
        setDataError(name);
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    Write(name, Value{ValueType::String, value});
}

void TRegistry::WriteInteger(const std::string& name, int value)
{
    // A negative number is stored as its bit pattern, -1 as 0xFFFFFFFF, which ReadInteger turns
    // back into -1.
    Write(name, Value::dword(static_cast<std::uint32_t>(value)));
}

void TRegistry::WriteFloat(const std::string& name, double value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    Write(name, Value{ValueType::Binary, std::move(bytes)});
}

bool TRegistry::DeleteValue(const std::string& name)
{
    const auto hive = SettingsHive::forRoot(root_);
    return CanSet() && hive && hive->deleteValue(settings::splitKeyPath(currentPath_), name);
}

int TRegistry::DeleteValues(const std::vector<std::string>& names)
{
    const auto hive = SettingsHive::forRoot(root_);
    // The count comes from the hive; it is 0 when values cannot be set or there is no hive.
    return CanSet() && hive ? hive->deleteValues(settings::splitKeyPath(currentPath_), names) : 0;
}
