#include "velarin/hal/error.hpp"

#include <cstdio>

namespace velarin::hal {

std::string display_hal_error(const HalError& error) {
    std::string_view prefix;
    switch (error.kind) {
        case HalError::Unavailable:
            prefix = "ressource non disponible : ";
            break;
        case HalError::AccessDenied:
            prefix = "accès refusé : ";
            break;
        case HalError::InvalidData:
            prefix = "données invalides : ";
            break;
    }
    std::string text(prefix);
    text += error.message;
    return text;
}

std::string hex_status(std::uint32_t status) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(status));
    return buffer;
}

std::string ntstatus_suffix(std::uint32_t status) { return "(NTSTATUS " + hex_status(status) + ")"; }

std::string pdh_message(std::string_view step, std::uint32_t status) {
    return std::string(step) + " (PDH " + hex_status(status) + ")";
}

std::string exit_code_text(std::uint32_t code) {
    if (code & 0x80000000u) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "exit code: 0x%x", static_cast<unsigned>(code));
        return buffer;
    }
    return "exit code: " + std::to_string(code);
}

std::string call_failed(std::string_view call) { return std::string(call) + " a échoué"; }

std::string byte_size_text(std::uint64_t bytes) {
    constexpr std::uint64_t kib = 1024, mib = 1024 * 1024;
    if (bytes != 0 && bytes % mib == 0) return std::to_string(bytes / mib) + " Mio";
    if (bytes != 0 && bytes % kib == 0) return std::to_string(bytes / kib) + " Kio";
    return std::to_string(bytes) + " octets";
}

}  // namespace velarin::hal
