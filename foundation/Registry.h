#pragma once
// Typed settings under one registry key. Every operation opens the key, does its one
// job and closes it again. Reads never fail: a missing key or value, or a value
// stored with another type, gives the caller's default. Writes create the key path;
// where the key cannot be opened for writing or the store refuses the value they do
// nothing.
#include "platform/win/Registry.h"

#include <memory>
#include <string>
#include <vector>

class TStrings;

class KZMRegistry {
public:
    KZMRegistry(HKEY root, const std::string& key);
    ~KZMRegistry();
    KZMRegistry(const KZMRegistry&) = delete;
    KZMRegistry& operator=(const KZMRegistry&) = delete;

    std::string ReadString(const std::string& name, const std::string& fallback);
    int ReadInteger(const std::string& name, int fallback);
    // Any stored integer other than 0 is true.
    bool ReadBool(const std::string& name, bool fallback);
    double ReadFloat(const std::string& name, double fallback);

    // The key's value names, in stored order; empty when the key is missing.
    void ReadNames(TStrings& list);
    // The key's subkey names; the key is created when missing and the store allows it.
    void ReadSubKeys(TStrings& list);
    bool ValueExists(const std::string& name);
    bool KeyExists(const std::string& subkey);

    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    // Stored as the integer 0 or 1.
    void WriteBool(const std::string& name, bool value);
    // Stored as the 8 bytes of the double.
    void WriteFloat(const std::string& name, double value);

    bool DeleteValue(const std::string& name);
    // Deletes several values in one change of the store (a long list costs one rewrite,
    // not one per value); answers how many were deleted.
    int DeleteValues(const std::vector<std::string>& names);
    // Deletes the subkey with everything below it.
    bool DeleteKey(const std::string& subkey);

private:
    template <typename T, typename Reader>
    T ReadOrDefault(const std::string& name, T fallback, Reader read);
    template <typename Writer>
    void WriteWith(Writer write);

    std::unique_ptr<TRegistry> registry;
    std::string key;
};
