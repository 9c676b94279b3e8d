#include "velarin/hal/firmware_source.hpp"

#include <windows.h>

namespace velarin::hal {

HalResult<Bytes> WindowsFirmwareSource::read_firmware_table() const {
    return read_rsmb_table([](std::uint32_t provider, std::uint32_t id, std::uint8_t* buffer, std::uint32_t size) {
        return static_cast<std::uint32_t>(GetSystemFirmwareTable(provider, id, buffer, size));
    });
}

}  // namespace velarin::hal
