#pragma once
// Drives: kind, free space and the drive part of paths. On this system a "drive" is
// the mount that holds a path.
#include <cstdint>
#include <string>

namespace KZMUTILS {

enum TDriveType : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

// Kind of the drive (mount) that holds the path, even when the path itself does not
// exist yet; DRIVE_NO_ROOT_DIR for an empty path.
int GetDriveType(const std::string& path);

// Bytes free for the user on the drive that holds the path; 0 for an empty path,
// -1 when the drive cannot be asked.
std::int64_t DiskFree(const std::string& path);
// Bytes free for the user on the drive of an existing path; false when it cannot be asked.
bool GetDiskFreeSpace(const std::string& path, std::uint64_t& freeBytes);

// 'A' plus the index of the lowest set bit of the 26 lowest bits; '[' when none is set.
char FirstDriveFromMask(std::uint32_t mask);
// First character of the path's drive part ("C:" or the server and share of a
// network path written with two leading separators); empty when there is none.
std::string ExtractDrive(const std::string& path);
// The path without its drive part.
std::string ExcludeDrive(const std::string& path);

} // namespace KZMUTILS
