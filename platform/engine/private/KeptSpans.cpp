/*
 * Keeps a small most-recently-used list of spans keyed by a file's identity, one for the whole
 * program, guarded by a single mutex.
 */
#include "platform/engine/private/KeptSpans.h"

#include <sys/stat.h>

namespace kzm::transcode {

std::optional<FileIdentity> identityOf(const std::string& path, std::uint64_t headHash)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The modification time is folded into nanoseconds, so a file rewritten within the same second
    // still differs.
    return FileIdentity{status.st_dev, status.st_ino, status.st_size,
                        std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, headHash};
}

KeptSpans& KeptSpans::shared()
{
    static KeptSpans kept;
    return kept;
}

std::optional<SourceSpan> KeptSpans::find(const FileIdentity& file)
{
    const std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->first == file) {
            // splice moves the entry to the front without invalidating `it`, so it can still be
            // returned.
            kept_.splice(kept_.begin(), kept_, it);
            return it->second;
        }
    return std::nullopt;
}

void KeptSpans::keep(const FileIdentity& file, const SourceSpan& span)
{
    const std::lock_guard lock(mutex_);
    std::erase_if(kept_, [&](const auto& entry) { return entry.first == file; });
    kept_.emplace_front(file, span);
    // Each call adds one entry after removing any for the same file, so the list stays at most
    // kKept long, losing the least recently used from the back.
    if (kept_.size() > kKept)
        kept_.pop_back();
}

} // namespace kzm::transcode
