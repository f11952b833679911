#pragma once
// The system's mount table and what kind of drive each mount is, in the numbering
// of the drive-type query (DRIVE_FIXED ...).
#include <functional>
#include <string>
#include <vector>

namespace KZMUTILS {

struct TMountEntry {
    std::string device;
    std::string mountPoint;
    std::string fileSystem;
};

// Lines of /proc/self/mounts ("device mount-point type options ..."), with the octal
// escapes of blanks and other special characters undone.
std::vector<TMountEntry> ParseMountTable(const std::string& text);

// The mount that holds an absolute, normalised path: the longest mount point that is
// the path or one of its parents (the later entry when one point is mounted twice);
// null when none holds it.
const TMountEntry* FindMount(const std::vector<TMountEntry>& table, const std::string& path);

// Drive type of a mount; isRemovable tells whether a block device is removable media.
int MountDriveType(const TMountEntry& mount, const std::function<bool(const std::string& device)>& isRemovable);

} // namespace KZMUTILS
