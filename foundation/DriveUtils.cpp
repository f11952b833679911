/*
 * Answers drive questions for paths on a mount-based system. GetDriveType normalises the path,
 * parses /proc/self/mounts, and hands the mount entry that FindMount returns to MountDriveType;
 * isRemovableDevice goes along so the kernel's removable mark can be read. DiskFree first climbs
 * to the nearest existing folder, so a path not created yet still gets the free space of the
 * filesystem it would land on. The drive-part helpers work on the text alone.
 */
#include "foundation/DriveUtils.h"

#include "foundation/MountTable.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace KZMUTILS {

namespace {

// A missing or unreadable file yields the empty text rather than an error; callers take empty as
// "no answer".
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The kernel marks removable media on the disk; a partition inherits its disk's mark.
bool isRemovableDevice(const std::string& device)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(device, error);
    if (error)
        return false;
    const fs::path block = fs::path("/sys/class/block") / resolved.filename();
    // For a partition such as /dev/sda1 the entry's own flag is usually absent, so the second
    // candidate, its parent entry, supplies the disk's flag.
    for (const fs::path& flag : {block / "removable", block / ".." / "removable"}) {
        const std::string value = readText(flag.string());
        // The first non-empty flag decides; one starting with '0' ends the search with false.
        if (!value.empty())
            return value.front() == '1';
    }
    return false;
}

// An absolute path without "." and ".." and links, as far as it exists.
std::string normalised(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error)
        return {};
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    // When resolving fails, the lexical normal form is used instead.
    std::string text = (error ? absolute.lexically_normal() : resolved).string();
    // Strips trailing separators but keeps a lone "/", e.g. "/mnt/usb/" becomes "/mnt/usb".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The path itself or its nearest parent that exists.
std::string nearestExisting(const std::string& path)
{
    fs::path candidate = normalised(path);
    std::error_code error;
    while (!candidate.empty() && !fs::exists(candidate, error)) {
        // The root is its own parent, so this ends the climb when even the root is missing.
        if (candidate == candidate.parent_path())
            return {};
        candidate = candidate.parent_path();
    }
    return candidate.string();
}

bool freeSpace(const std::string& path, std::uint64_t& freeBytes)
{
    struct statvfs info {};
    if (path.empty() || ::statvfs(path.c_str(), &info) != 0)
        return false;
    // f_bavail counts the blocks left to unprivileged users, in units of f_frsize; 1000 blocks of
    // 4096 bytes give 4096000.
    freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return true;
}

bool hasLetterDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Length of the drive part: "C:" or "//server/share".
size_t driveLength(const std::string& path)
{
    if (hasLetterDrive(path))
        return 2;
    // Only a path starting with two separators can hold a server and share.
    if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1]))
        return 0;
    size_t separators = 0;
    for (size_t i = 2; i < path.size(); ++i)
        if (isSeparator(path[i]) && ++separators == 2)
            return i;
    return path.size();
}

} // namespace

int GetDriveType(const std::string& path)
{
    if (path.empty())
        return DRIVE_NO_ROOT_DIR;
    const std::string location = normalised(path);
    const std::vector<TMountEntry> table = ParseMountTable(readText("/proc/self/mounts"));
    const TMountEntry* mount = FindMount(table, location);
    // A path that no mount entry holds is DRIVE_UNKNOWN.
    return mount ? MountDriveType(*mount, isRemovableDevice) : DRIVE_UNKNOWN;
}

std::int64_t DiskFree(const std::string& path)
{
    if (path.empty())
        return 0;
    std::uint64_t freeBytes = 0;
    // An empty normalised path makes freeSpace fail, so the result is -1.
    if (!freeSpace(nearestExisting(path), freeBytes))
        return -1;
    return static_cast<std::int64_t>(freeBytes);
}

bool GetDiskFreeSpace(const std::string& path, std::uint64_t& freeBytes) { return freeSpace(path, freeBytes); }

char FirstDriveFromMask(std::uint32_t mask)
{
    int index = 0;
    for (; index < 26; ++index)
        if (mask & (1u << index))
            break;
    // For mask 0b100 the loop stops at index 2 and gives 'C'; with none of the low 26 bits set,
    // index reaches 26.
    return static_cast<char>('A' + index);
}

// Only the first character is returned: "C:" gives "C", "//server/share" gives "/".
std::string ExtractDrive(const std::string& path) { return driveLength(path) > 0 ? path.substr(0, 1) : std::string(); }

std::string ExcludeDrive(const std::string& path) { return path.substr(driveLength(path)); }

} // namespace KZMUTILS
