/*
 * Tests drive classification and disk-space helpers. A hand-written mount table is parsed, each
 * path is matched to the mount that holds it, and that mount is classified with a removable-device
 * predicate supplied by the test, so no real system table is needed. GetDriveType, DiskFree and
 * GetDiskFreeSpace are then checked on a real temporary folder, and the drive-letter helpers on
 * tables of masks and paths.
 */
#include "foundation/DriveUtils.h"
#include "foundation/MountTable.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace KZMUTILS;

TEST(DriveUtils, MountTableKinds)
{
    // Spaces in mount points are written as the octal escape \040, as in the system mount table,
    // and the path cases expect it decoded to a real space.
    const std::string table = "/dev/vda1 / ext4 rw 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "tmpfs /tmp tmpfs rw 0 0\n"
                              "/dev/sdb1 /media/my\\040stick vfat rw 0 0\n"
                              "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                              "/dev/loop3 /mnt/image iso9660 ro 0 0\n"
                              "server:/export /mnt/nfs nfs4 rw 0 0\n"
                              "//server/share /mnt/smb cifs rw 0 0\n"
                              "user@host:/ /mnt/ssh fuse.sshfs rw 0 0\n"
                              "/dev/sdc1 /mnt/disk xfs rw 0 0\n"
                              "/dev/sdd1 /mnt/disk xfs rw 0 0\n"
                              "garbage\n"
                              "overlay /var/lib/docker/x overlay rw 0 0\n";
    const std::vector<TMountEntry> mounts = ParseMountTable(table);
    // Thirteen lines are given; only the malformed "garbage" line is dropped, leaving 12 entries.
    ASSERT_EQ(mounts.size(), 12u);
    // Only /dev/sdb1 is reported removable, so the vfat file system type alone does not make a
    // mount removable.
    const auto removable = [](const std::string& device) { return device == "/dev/sdb1"; };
    // /tmpfile shares the text /tmp but must match / because mounts match whole path components. A
    // loop-mounted iso9660 image counts as a CD-ROM, the network and fuse.sshfs types are remote,
    // proc is unknown and overlay is fixed.
    const std::pair<const char*, int> cases[] = {
        {"/home/user/clip.avi", DRIVE_FIXED},
        {"/", DRIVE_FIXED},
        {"/proc/self", DRIVE_UNKNOWN},
        {"/tmp/x", DRIVE_RAMDISK},
        {"/tmpfile", DRIVE_FIXED},
        {"/media/my stick/VIDEO_TS/VIDEO_TS.IFO", DRIVE_REMOVABLE},
        {"/media/cdrom/VIDEO_TS", DRIVE_CDROM},
        {"/mnt/image", DRIVE_CDROM},
        {"/mnt/nfs/a", DRIVE_REMOTE},
        {"/mnt/smb/a", DRIVE_REMOTE},
        {"/mnt/ssh", DRIVE_REMOTE},
        {"/var/lib/docker/x/y", DRIVE_FIXED},
    };
    for (const auto& [path, type] : cases) {
        const TMountEntry* mount = FindMount(mounts, path);
        ASSERT_NE(mount, nullptr) << path;
        EXPECT_EQ(MountDriveType(*mount, removable), type) << path;
    }
    // Both /dev/sdc1 and /dev/sdd1 are mounted on /mnt/disk; the later entry hides the earlier
    // one.
    EXPECT_EQ(FindMount(mounts, "/mnt/disk/file")->device, "/dev/sdd1"); // mounted over
    // A relative path and an empty table both give no mount.
    EXPECT_EQ(FindMount(mounts, "relative"), nullptr);
    EXPECT_EQ(FindMount({}, "/"), nullptr);
}

TEST(DriveUtils, DriveTypeOfRealPaths)
{
    testsupport::TempDir dir;
    // An empty path has no root.
    EXPECT_EQ(GetDriveType(""), DRIVE_NO_ROOT_DIR);
    const int temp = GetDriveType(dir.path());
    EXPECT_TRUE(temp == DRIVE_FIXED || temp == DRIVE_RAMDISK) << temp;
    // A path not yet created must be classified like the temporary folder it would sit in.
    EXPECT_EQ(GetDriveType(dir.file("not/yet/made.flv")), temp);
    EXPECT_EQ(GetDriveType("/proc/self/status"), DRIVE_UNKNOWN);
}

TEST(DriveUtils, FreeSpace)
{
    testsupport::TempDir dir;
    // An empty path reports no free space, while a folder that does not exist yet still reports
    // some.
    EXPECT_EQ(DiskFree(""), 0);
    EXPECT_GT(DiskFree(dir.path()), 0);
    EXPECT_GT(DiskFree(dir.file("missing/folder")), 0);
    std::uint64_t bytes = 0;
    EXPECT_TRUE(GetDiskFreeSpace(dir.path(), bytes));
    EXPECT_GT(bytes, 0u);
    // The 7 is a marker: the failing calls below must leave the output untouched.
    bytes = 7;
    EXPECT_FALSE(GetDiskFreeSpace(dir.file("missing"), bytes));
    EXPECT_FALSE(GetDiskFreeSpace("", bytes));
    EXPECT_EQ(bytes, 7u);
}

TEST(DriveUtils, DriveLettersAndDriveParts)
{
    // Bit 0 is 'A', and the lowest set bit wins, so mask 12 (bits 2 and 3) gives 'C'. A zero mask,
    // or a lowest bit past 'Z' at bit 26, gives '[', the character after 'Z'.
    const std::pair<std::uint32_t, char> masks[] = {{0, '['},        {1, 'A'},        {4, 'C'},         {12, 'C'},
                                                    {1u << 25, 'Z'}, {1u << 26, '['}, {0xFFFFFFFF, 'A'}};
    for (const auto& [mask, letter] : masks)
        EXPECT_EQ(FirstDriveFromMask(mask), letter) << mask;
    struct Case {
        const char* path;
        const char* drive;
        const char* rest;
    };
    // For UNC paths in either slash style, the drive part is the leading separator and the rest
    // starts after the server and share. The letter keeps its case ("d"), and "1:" has no drive
    // because 1 is not a letter.
    const Case cases[] = {
        {"C:\\movies\\clip.avi", "C", "\\movies\\clip.avi"},
        {"d:", "d", ""},
        {"\\\\server\\share\\dir\\f", "\\", "\\dir\\f"},
        {"//server/share/dir", "/", "/dir"},
        {"//server/share", "/", ""},
        {"/home/user/clip.avi", "", "/home/user/clip.avi"},
        {"", "", ""},
        {"1:", "", "1:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractDrive(c.path), c.drive) << c.path;
        EXPECT_EQ(ExcludeDrive(c.path), c.rest) << c.path;
    }
}
