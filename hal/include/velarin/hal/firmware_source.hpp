// The platform's firmware-table source: the Windows firmware-table call, or on Linux the
// structure table that the kernel exposes under sysfs.
#pragma once

#include <filesystem>

#include "velarin/hal/smbios.hpp"

namespace velarin::hal {

// The largest firmware table read from a file (far above any real one).
inline constexpr std::size_t kMaxFirmwareTableBytes = std::size_t{16} << 20;

#ifdef _WIN32
// GetSystemFirmwareTable('RSMB'). No state.
class WindowsFirmwareSource final : public FirmwareTableSource {
public:
    HalResult<Bytes> read_firmware_table() const override;
};
using PlatformFirmwareSource = WindowsFirmwareSource;
#else
// <root>/sys/firmware/dmi/tables/DMI: the bare structure table. The root defaults to
// default_sysfs_root().
class LinuxFirmwareSource final : public FirmwareTableSource {
public:
    LinuxFirmwareSource();
    explicit LinuxFirmwareSource(std::filesystem::path root);
    HalResult<Bytes> read_firmware_table() const override;

private:
    std::filesystem::path root_;
};
using PlatformFirmwareSource = LinuxFirmwareSource;
#endif

}  // namespace velarin::hal
