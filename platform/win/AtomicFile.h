#pragma once
// Writing files so that a crash, a full disk or a concurrent reader never sees a half
// of them: the bytes go to a temporary file beside the target, are flushed to the disk
// and then renamed over the target in one step.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace files {

// The entry a write to the path lands on: the path itself, or the end of the chain of
// symbolic links starting there, which may be missing. Nothing when the chain cannot
// be followed: a loop, more than 40 links, or an entry on the way that cannot be read.
std::optional<std::string> FollowLinks(const std::string& path);

// Writes all the bytes to an open descriptor, going on after interruptions and short
// writes; false on an error.
bool WriteAll(int fd, const char* data, std::size_t size);

// For writers that produce a file bit by bit: a new empty temporary file beside the entry a
// write to the path lands on (`target`, see FollowLinks), open for writing (the descriptor;
// -1 on failure), its path in `temporary`. Stale temporary files of the target go first, as
// for ReplaceFile.
int CreateBeside(const std::string& path, std::string& target, std::string& temporary);

// Puts a written temporary file (from CreateBeside) in the target's place: gives it the mode,
// or without one that of the file it replaces, flushes it to the disk and renames it over
// the target. False (the target untouched, the temporary file removed) when anything fails.
bool MoveOver(const std::string& temporary, const std::string& target, std::optional<mode_t> mode = std::nullopt);

// Replaces the file at the path with the bytes. A symbolic link is written through: its
// target is replaced in the target's folder and the link stays (a link that cannot be
// followed is replaced itself). The new file gets the given mode; without one, the mode
// of the file it replaces, or the usual mode of a new file when there is none. False
// (and the target untouched, no temporary file left) when anything fails.
//
// Temporary files are named "<target>.tmp-<process id>-<n>". A crash inside the save
// leaves one behind; each save first removes those of its target whose writer no longer
// runs or that are older than a minute.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::optional<mode_t> mode = std::nullopt);

} // namespace files
