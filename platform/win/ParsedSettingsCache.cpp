/*
 * Guards one map from path to stat result and parsed tree with a mutex. find returns the tree only
 * when every compared stat field still matches. keep refuses files that are not settled and erases
 * their older entry, and it empties the map when a seventeenth path arrives.
 */
#include "platform/win/ParsedSettingsCache.h"

#include <ctime>

namespace settings {

namespace {

// A process reads a handful of settings files; paths beyond this many (tests, changed
// locations) drop the whole cache rather than let it grow.
constexpr std::size_t kMaxFiles = 16;
constexpr std::time_t kSettledAfterSeconds = 2;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool sameVersion(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
           sameTime(a.st_ctim, b.st_ctim);
}

// Example: modified at second 10, a keep at second 11 gives 1 < 2 and is refused, while one at
// second 12 is accepted. A modification time in the future never counts as settled.
bool settled(const struct stat& info) { return std::time(nullptr) - info.st_mtim.tv_sec >= kSettledAfterSeconds; }

} // namespace

ParsedSettingsCache& ParsedSettingsCache::shared()
{
    static ParsedSettingsCache cache;
    return cache;
}

std::shared_ptr<const Key> ParsedSettingsCache::find(const std::string& path, const struct stat& info)
{
    const std::lock_guard guard(mutex_);
    const auto found = entries_.find(path);
    if (found == entries_.end() || !sameVersion(found->second.info, info))
        return nullptr;
    return found->second.tree;
}

void ParsedSettingsCache::keep(const std::string& path, const struct stat& info, std::shared_ptr<const Key> tree)
{
    const std::lock_guard guard(mutex_);
    if (!settled(info)) {
        entries_.erase(path);
        return;
    }
    // Replacing the entry of a path already kept never clears the other entries.
    if (entries_.size() >= kMaxFiles && !entries_.contains(path))
        entries_.clear();
    entries_[path] = Entry{info, std::move(tree)};
}

} // namespace settings
