#pragma once
// The parsed trees of settings files, kept in the process so that reading a value
// costs a stat of the file instead of a parse of it. A tree is handed out again while
// the file keeps its identity (device and inode), size, modification and status-change
// times. A file modified within the last two seconds is not kept: rewrites within one
// step of the file system's clock can keep all of these (inode numbers of replaced
// files come back soon), so only a settled file is trusted to show its next change.
#include "platform/win/SettingsTree.h"

#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unordered_map>

namespace settings {

class ParsedSettingsCache {
public:
    // The one cache of the process, shared by all threads.
    static ParsedSettingsCache& shared();

    // The tree kept for the path when the file is still the one described by info.
    std::shared_ptr<const Key> find(const std::string& path, const struct stat& info);
    // Keeps the tree parsed from the file described by info (nothing when it is not settled).
    void keep(const std::string& path, const struct stat& info, std::shared_ptr<const Key> tree);

private:
    struct Entry {
        struct stat info {};
        std::shared_ptr<const Key> tree;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace settings
