#include "velarin/hal/firmware_source.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

LinuxFirmwareSource::LinuxFirmwareSource() : root_(default_sysfs_root()) {}
LinuxFirmwareSource::LinuxFirmwareSource(std::filesystem::path root) : root_(std::move(root)) {}

// The kernel exposes the bare structure table (no 8-byte header); missing or unreadable, it
// fails as the Windows call does.
HalResult<Bytes> LinuxFirmwareSource::read_firmware_table() const {
    const std::filesystem::path path = root_ / "sys/firmware/dmi/tables/DMI";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return std::unexpected(HalError::access_denied("lecture de la table RSMB refusée"));
        return std::unexpected(HalError::unavailable("table RSMB absente"));
    }
    Bytes table;
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::unexpected(HalError::access_denied("lecture de la table RSMB refusée"));
        }
        if (got == 0) break;
        table.insert(table.end(), chunk, chunk + got);
    }
    ::close(fd);
    return table;
}

}  // namespace velarin::hal
