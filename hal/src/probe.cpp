#include "velarin/hal/probe.hpp"

#include <cstdio>
#include <string>

namespace velarin::hal {

HalError write_msr(std::uint32_t core, std::uint32_t msr, std::uint64_t /*value*/) {
    char register_text[16];
    std::snprintf(register_text, sizeof register_text, "0x%x", static_cast<unsigned>(msr));
    return HalError::access_denied(std::string("écriture MSR ") + register_text + " (cœur " + std::to_string(core) +
                                   ") refusée : PawnIO n'expose que la lecture, aucune écriture n'a été validée "
                                   "sur matériel");
}

HalResult<std::uint64_t> voltage_offset_command(std::uint8_t plane, std::int32_t offset_mv) {
    constexpr std::int32_t kMinimum = -100;
    if (offset_mv < kMinimum || offset_mv > 0) {
        return std::unexpected(HalError::invalid_data("décalage " + std::to_string(offset_mv) +
                                                      " mV hors des bornes [" + std::to_string(kMinimum) + ", 0]"));
    }
    if (plane > 4) {
        return std::unexpected(HalError::invalid_data("plan de tension " + std::to_string(plane) + " inconnu"));
    }
    // Nearest 1/1024 V step; the offset is never positive here, the first branch only for 0.
    const std::int64_t offset = offset_mv;
    const std::int64_t units = offset >= 0 ? (offset * 1024 + 496) / 1000 : -((496 - offset * 1024) / 1000);
    const auto field = static_cast<std::uint32_t>(static_cast<std::uint64_t>(units) << 21);
    return 0x8000001100000000ull | (static_cast<std::uint64_t>(plane) << 40) | field;
}

}  // namespace velarin::hal
