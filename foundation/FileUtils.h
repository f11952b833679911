#pragma once
// Files, folders and temporary files. Paths are UTF-8 with "/" as separator; a folder
// may be given with or without its trailing "/". Failures are answered by the result
// (0, false, the empty text), never by an exception.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace KZMUTILS {

// FileExists answers one of these.
enum TFileExistsResult : std::int16_t {
    feNone = 0,   // nothing of that name exists
    feFile = 1,   // the path names a file
    feFolder = 2, // the path names a folder
};

// Copy flags.
constexpr std::uint32_t COPY_FILE_FAIL_IF_EXISTS = 0x1;

// Why a copy-progress routine is called, and what it may answer.
constexpr std::uint32_t CALLBACK_CHUNK_FINISHED = 0;
constexpr std::uint32_t CALLBACK_STREAM_SWITCH = 1;
constexpr std::uint32_t PROGRESS_CONTINUE = 0;
constexpr std::uint32_t PROGRESS_CANCEL = 1; // stop and remove the partial copy
constexpr std::uint32_t PROGRESS_STOP = 2;   // the same here: a copy cannot be resumed
constexpr std::uint32_t PROGRESS_QUIET = 3;  // go on without further calls

struct TCopyProgress {
    std::uint64_t TotalFileSize = 0;
    std::uint64_t TotalBytesTransferred = 0;
    std::uint64_t StreamSize = 0;
    std::uint64_t StreamBytesTransferred = 0;
    std::uint32_t StreamNumber = 1;
    std::uint32_t CallbackReason = CALLBACK_STREAM_SWITCH;
    int SourceFile = -1; // descriptors of the copy in progress
    int DestinationFile = -1;
};
using TCopyProgressRoutine = std::function<std::uint32_t(const TCopyProgress&)>;

std::int16_t FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Size of a file in bytes; 0 when there is none.
std::uint64_t FileSize(const std::string& path);
// Total size of the files in the folder and its subfolders.
std::int64_t DirectorySize(const std::string& folder);
// True for a folder without entries and for a folder that does not exist.
bool IsDirectoryEmpty(const std::string& folder);
int FileCount(const std::string& folder, bool recursive);

// Copies one file in chunks, reporting each to the routine; setting *cancel stops
// the copy. A failed or cancelled copy leaves no partial destination behind.
bool CopyFile(const std::string& source, const std::string& destination, const TCopyProgressRoutine& progress = {},
              const bool* cancel = nullptr, std::uint32_t flags = 0);
// Copies the folder tree; the routine sees the progress of the whole tree. Stops at
// the first entry that cannot be copied.
bool CopyDirectory(const std::string& source, const std::string& destination, const TCopyProgressRoutine& progress = {},
                   const bool* cancel = nullptr, std::uint32_t flags = 0);
// Deletes the folder's contents and, unless contentsOnly, the folder; true when
// everything is gone. Links inside are removed, never followed.
bool DeleteDirectory(const std::string& folder, bool contentsOnly);

// folder/base_001ext, the first such name (up to 099) that does not exist yet; empty
// when all are taken.
std::string GenerateFileName(const std::string& folder, const std::string& baseName, const std::string& extension);
// False when the name holds a character that file names may not hold: \ / : * ? " < > |
bool CheckFileName(const std::string& name);
bool ValidFileTime(std::uint64_t fileTime);
// "1023 bytes", "5 kb", "5.07 Mb", "1.00 Gb".
std::string MinimizeFileSize(std::int64_t size);

// The system's temporary folder with a trailing "/".
bool GetTempPath(std::string& path);
// Creates a new empty file "KZM....tmp" in the temporary folder and gives its name.
bool GetTempFileName(std::string& path);

} // namespace KZMUTILS
