#pragma once
// The class library's registry access object, kept in the settings store
// (platform/win/SettingsStore.h): a root, an access mask and at most one open key.
// Key paths use backslashes; value and key names compare without regard to case.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace settings {
struct Value;
}

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t STANDARD_RIGHTS_READ = 0x20000;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// Raised by typed reads of a missing value or one of another type, and by writes
// the store refuses.
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistry {
public:
    // Root HKEY_CURRENT_USER, the given access mask, no key open.
    explicit TRegistry(std::uint32_t access = KEY_ALL_ACCESS) : access_(access) {}
    ~TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return root_; }
    // Closes the open key.
    void SetRootKey(HKEY root);
    std::uint32_t Access() const { return access_; }
    void SetAccess(std::uint32_t access) { access_ = access; }
    // Path of the open key below the root ("" also for none; see KeyIsOpen).
    const std::string& CurrentPath() const { return currentPath_; }
    bool KeyIsOpen() const { return open_; }

    // A key starting with a backslash is taken from the root, any other from the open
    // key (or the root when none is open). Opening with write rights fails where the
    // store cannot be written; creating needs a writable store whatever the mask.
    bool OpenKey(const std::string& key, bool canCreate);
    // Sets the access mask to KEY_READ and opens the key without creating it.
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();

    // Below the open key (or the root).
    bool KeyExists(const std::string& key) const;
    bool DeleteKey(const std::string& key);

    // On the open key.
    bool ValueExists(const std::string& name) const;
    std::vector<std::string> GetValueNames() const;
    std::vector<std::string> GetKeyNames() const;

    // A missing string value reads as the empty text; a missing value of the other
    // kinds raises "Failed to get data for '<name>'", as does data larger than the
    // kind holds; a value of another type raises "Invalid data type for '<name>'".
    std::string ReadString(const std::string& name) const;
    int ReadInteger(const std::string& name) const;
    bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
    double ReadFloat(const std::string& name) const;

    // Raise "Failed to set data for '<name>'" when the store refuses.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteFloat(const std::string& name, double value);
    bool DeleteValue(const std::string& name);
    // Deletes several values of the open key at once; answers how many were deleted.
    int DeleteValues(const std::vector<std::string>& names);

private:
    std::vector<std::string> PathOf(const std::string& key) const;
    bool CanQuery() const { return open_ && (openAccess_ & KEY_QUERY_VALUE); }
    bool CanSet() const { return open_ && (openAccess_ & KEY_SET_VALUE); }
    void Write(const std::string& name, const settings::Value& value);

    HKEY root_ = HKEY_CURRENT_USER;
    std::uint32_t access_;
    bool open_ = false;
    std::uint32_t openAccess_ = 0;
    std::string currentPath_;
};
