#pragma once
// One settings file on disk. Reads always see the file as it is now; every change is
// made under an exclusive lock on "<file>.lock", applied to a fresh read of the file,
// and written to a temporary file beside it that replaces the file in one rename, so
// several processes can change one file without losing each other's values. A file
// that cannot be read or parsed is never overwritten: the next change moves it aside
// as "<file>.damaged-<UTC time>" and starts from an empty store. A symbolic link at the
// path is followed: its target is read and replaced; a link that cannot be followed
// (a loop) counts as damaged and is moved aside itself.
#include "platform/win/SettingsTree.h"

#include <functional>
#include <memory>
#include <string>

namespace settings {

class SettingsFile {
public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The stored keys; empty when the file is missing, unreadable or damaged. The tree
    // of an unchanged file is parsed once and shared (ParsedSettingsCache).
    std::shared_ptr<const Key> load() const;

    // Whether update() can replace the file: it is a writable regular file in a
    // writable folder, or it is missing and its folder is or can be made writable, or
    // it is damaged beyond reading (unreadable, a link loop) and its folder lets it be
    // moved aside.
    bool writable() const;

    // Runs the change on the current contents under the lock and writes the result
    // when the change answers true. False when the file could not be written.
    bool update(const std::function<bool(Key&)>& change) const;

private:
    std::string path_;
};

} // namespace settings
