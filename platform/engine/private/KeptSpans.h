#pragma once
// The measures of where the media of the files opened last ends, each kept for its file as it
// was measured, so that the converter takes the figure the window's reader took without
// reading the file again (private to the engine).
#include "platform/engine/private/SourceSpan.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <sys/types.h>

namespace kzm::transcode {

// A file as it is now: a measure of it holds while these are unchanged. The hash of its first
// bytes tells apart a file written anew at the same size within the clock's resolution.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modifiedNs = 0;
    std::uint64_t headHash = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The regular file at `path` (which may name an open descriptor, "/proc/self/fd/N"), whose
// first bytes hash to `headHash`; none for anything else.
std::optional<FileIdentity> identityOf(const std::string& path, std::uint64_t headHash);

class KeptSpans {
public:
    // The measures of the whole program.
    static KeptSpans& shared();

    std::optional<SourceSpan> find(const FileIdentity& file);
    // Kept in place of any older measure of the file; the least recently used goes first.
    void keep(const FileIdentity& file, const SourceSpan& span);

private:
    static constexpr std::size_t kKept = 16;
    std::mutex mutex_;
    std::list<std::pair<FileIdentity, SourceSpan>> kept_; // the most recently used first
};

} // namespace kzm::transcode
