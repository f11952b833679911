/*
 * Parses the text of the kernel's mount table into entries, finds the entry whose mount point
 * holds a path, and assigns a mount a drive type. ParseMountTable splits each line at whitespace
 * before undoing the octal escapes, so a name with blanks stays one field. FindMount and
 * MountDriveType only read the parsed entries.
 */
#include "foundation/MountTable.h"

#include "foundation/DriveUtils.h"

#include <set>
#include <sstream>

namespace KZMUTILS {

namespace {

// The kernel writes blanks, tabs, newlines and backslashes in names as \ooo.
std::string unescapeOctal(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // i + 3 < size makes sure all three digits exist: "My\040Disk" becomes "My Disk", and a
        // backslash without three octal digits after it is kept as it is.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                result += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

bool holds(const std::string& mountPoint, const std::string& path)
{
    // The root holds every absolute path; any other mount point must be followed by the end of the
    // path or a '/', so "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
    if (mountPoint == "/")
        return !path.empty() && path.front() == '/';
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

const std::set<std::string>& networkFileSystems()
{
    static const std::set<std::string> names{
        "nfs",         "nfs4",        "cifs",           "smb3",      "smbfs",          "ncpfs", "afs",
        "coda",        "9p",          "ceph",           "glusterfs", "lustre",         "davfs", "fuse.sshfs",
        "fuse.rclone", "fuse.davfs2", "fuse.glusterfs", "fuse.s3fs", "fuse.gvfsd-fuse"};
    return names;
}

const std::set<std::string>& virtualFileSystems()
{
    static const std::set<std::string> names{
        "proc",    "sysfs",   "devtmpfs",    "devpts",   "cgroup", "cgroup2",    "securityfs",
        "debugfs", "tracefs", "pstore",      "bpf",      "mqueue", "hugetlbfs",  "configfs",
        "fusectl", "autofs",  "binfmt_misc", "efivarfs", "nsfs",   "rpc_pipefs", "selinuxfs"};
    return names;
}

} // namespace

std::vector<TMountEntry> ParseMountTable(const std::string& text)
{
    std::vector<TMountEntry> table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        TMountEntry entry;
        // Lines with fewer than three fields are skipped; options and later fields are not read,
        // and the file-system type keeps any escapes.
        if (fields >> entry.device >> entry.mountPoint >> entry.fileSystem) {
            entry.device = unescapeOctal(entry.device);
            entry.mountPoint = unescapeOctal(entry.mountPoint);
            table.push_back(entry);
        }
    }
    return table;
}

const TMountEntry* FindMount(const std::vector<TMountEntry>& table, const std::string& path)
{
    const TMountEntry* best = nullptr;
    for (const TMountEntry& entry : table)
        if (holds(entry.mountPoint, path) && (!best || entry.mountPoint.size() >= best->mountPoint.size()))
            best = &entry;
    return best;
}

int MountDriveType(const TMountEntry& mount, const std::function<bool(const std::string& device)>& isRemovable)
{
    const std::string& type = mount.fileSystem;
    // The order of the tests decides overlaps: a network type wins over everything, a CD device
    // over tmpfs, and removable media are asked about only for /dev/ devices not caught by the
    // virtual types. An empty isRemovable counts as not removable.
    if (networkFileSystems().count(type))
        return DRIVE_REMOTE;
    if (type == "iso9660" || startsWith(mount.device, "/dev/sr") || startsWith(mount.device, "/dev/cdrom"))
        return DRIVE_CDROM;
    if (type == "tmpfs" || type == "ramfs")
        return DRIVE_RAMDISK;
    if (virtualFileSystems().count(type))
        return DRIVE_UNKNOWN;
    if (startsWith(mount.device, "/dev/") && isRemovable && isRemovable(mount.device))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

} // namespace KZMUTILS
