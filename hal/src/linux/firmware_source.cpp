#include "velarin/hal/firmware_source.hpp"

#include "velarin/hal/regular_file.hpp"
#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

LinuxFirmwareSource::LinuxFirmwareSource() : root_(default_sysfs_root()) {}
LinuxFirmwareSource::LinuxFirmwareSource(std::filesystem::path root) : root_(std::move(root)) {}

// The kernel exposes the bare structure table (no 8-byte header); missing, it fails as the
// Windows call does. A file that is there but cannot be read is refused naming the file and what
// is wrong with it: refused by its permissions, not a regular file (a folder, a FIFO, a device)
// or larger than any real table.
HalResult<Bytes> LinuxFirmwareSource::read_firmware_table() const {
    const std::filesystem::path path = root_ / "sys/firmware/dmi/tables/DMI";
    auto content = read_regular_file(path, kMaxFirmwareTableBytes);
    if (!content) {
        const FileReadError& error = content.error();
        switch (error.kind) {
            case FileReadError::NotFound:
                return std::unexpected(HalError::unavailable("table RSMB absente"));
            case FileReadError::PermissionDenied:
                return std::unexpected(HalError::access_denied("lecture de la table RSMB refusée : " + path.string() +
                                                               " : " + error.message));
            case FileReadError::NotRegular:
            case FileReadError::TooLarge:
                return std::unexpected(
                    HalError::invalid_data("table RSMB illisible : " + path.string() + " : " + error.message));
            case FileReadError::Other:
                break;
        }
        return std::unexpected(
            HalError::unavailable("table RSMB illisible : " + path.string() + " : " + error.message));
    }
    return Bytes(content->begin(), content->end());
}

}  // namespace velarin::hal
