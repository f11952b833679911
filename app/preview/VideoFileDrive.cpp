// The optical drive behind a source: its kind, its device and its region state.
#include "app/preview/VideoFile.h"

#include "foundation/DriveUtils.h"
#include "foundation/MountTable.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <scsi/sg.h>
#include <sstream>
#include <sys/ioctl.h>
#include <unistd.h>

int KZMDriveAccess::DriveType(const std::string& path) { return KZMUTILS::GetDriveType(path); }

std::string KZMDriveAccess::DriveOf(const std::string& path)
{
    // Reads the process's mount table and finds the mount holding the resolved path.
    // weakly_canonical lets a path whose end does not exist yet still resolve; its error is
    // ignored.
    std::ifstream mounts("/proc/self/mounts");
    std::stringstream text;
    text << mounts.rdbuf();
    const auto table = KZMUTILS::ParseMountTable(text.str());
    std::error_code ignored;
    const auto* mount = KZMUTILS::FindMount(table, std::filesystem::weakly_canonical(path, ignored).string());
    // Empty when no mount holds the path.
    return mount ? mount->device : std::string();
}

std::uint8_t KZMDriveAccess::RegionMask(const std::string& drive) { return GetDriveRegionMask(drive); }

namespace {

bool RunThroughSgIo(int device, const std::array<std::uint8_t, 12>& command, std::span<std::uint8_t> answer)
{
    // The command is copied because sg_io_hdr takes a pointer it may write through.
    std::array<std::uint8_t, 12> block = command;
    unsigned char sense[96] = {};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmd_len = block.size();
    io.cmdp = block.data();
    io.dxfer_direction = SG_DXFER_FROM_DEV;
    io.dxfer_len = static_cast<unsigned>(answer.size());
    io.dxferp = answer.data();
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    io.timeout = 6000; // milliseconds
    // Success needs the ioctl and the SCSI, host and driver statuses all to report zero.
    return ::ioctl(device, SG_IO, &io) == 0 && io.status == 0 && io.host_status == 0 && io.driver_status == 0;
}

} // namespace

std::uint8_t GetDriveRegionMask(const std::string& drive) { return GetDriveRegionMask(drive, RunThroughSgIo); }

std::uint8_t GetDriveRegionMask(const std::string& drive, const ScsiReadCommand& run)
{
    if (drive.empty())
        return 0;
    // Opened read-only and non-blocking; when the open fails, the mask is 0.
    const int fd = ::open(drive.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    // REPORT KEY; the allocation length (bytes 8-9) is big-endian like every SCSI field.
    const std::array<std::uint8_t, 12> command{0xA4, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x08, 0};
    std::array<std::uint8_t, 8> answer{};
    // The device is closed whether or not the command ran. The answer starts zeroed, so a failure
    // gives 0 and a success gives byte 5 of the answer.
    const bool ok = run(fd, command, answer);
    ::close(fd);
    return ok ? answer[5] : 0;
}
