#include "velarin/hal/firmware_source.hpp"

#include "velarin/hal/regular_file.hpp"
#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

LinuxFirmwareSource::LinuxFirmwareSource() : root_(default_sysfs_root()) {}
LinuxFirmwareSource::LinuxFirmwareSource(std::filesystem::path root) : root_(std::move(root)) {}

// The kernel exposes the bare structure table (no 8-byte header); missing, it fails as the
// Windows call does, and a file that cannot be read (refused, not a regular file, larger than any
// real table) is refused naming the file.
HalResult<Bytes> LinuxFirmwareSource::read_firmware_table() const {
    const std::filesystem::path path = root_ / "sys/firmware/dmi/tables/DMI";
    auto content = read_regular_file(path, kMaxFirmwareTableBytes);
    if (!content) {
        if (content.error().kind == FileReadError::NotFound)
            return std::unexpected(HalError::unavailable("table RSMB absente"));
        return std::unexpected(
            HalError::access_denied("lecture de la table RSMB refusée : " + path.string() + " : " + content.error().message));
    }
    return Bytes(content->begin(), content->end());
}

}  // namespace velarin::hal
